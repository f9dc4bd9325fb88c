#pragma once

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace receitasim {

struct BatchMeta {
    std::string protocol;
    long long sequence = 0; // reception order
    std::string receivedAt;
    std::string tpInsc, nrInsc;
    std::string transmitter; // CNPJ of the TLS client certificate
    bool stuck = false;      // fault: stays "in processing" forever
    bool processed = false;
};

// The state directory: one folder per batch with the request, its metadata, the answer and
// the state records its processing produced. Every file is written to a temporary name and
// renamed, so a crash leaves either the old or the new version.
class BatchStore {
public:
    explicit BatchStore(std::filesystem::path dir);

    // Registers a received batch and returns its meta with a fresh protocol (X.AAAAMM.N).
    BatchMeta receive(const std::string& environment, const std::string& receivedAt,
                      const std::string& tpInsc, const std::string& nrInsc,
                      const std::string& transmitter, bool stuck, const std::string& request);
    std::optional<BatchMeta> meta(const std::string& protocol) const;
    std::string request(const std::string& protocol) const;
    std::optional<std::string> answer(const std::string& protocol) const;
    // Commits a processed batch: answer first, then the records file that marks it done.
    void saveProcessed(const std::string& protocol, const std::string& answer,
                       long long processingSequence, const std::vector<std::string>& records);
    std::vector<BatchMeta> batches() const;
    // State records of every processed batch in processing order (for the replay).
    std::vector<std::string> recordsInProcessingOrder(long long* lastSequence) const;
    void reset();

    static bool isProtocol(const std::string& text);
    static void writeAtomically(const std::filesystem::path& file, const std::string& content);

private:
    void load();
    std::filesystem::path folderOf(const std::string& protocol) const;

    std::filesystem::path m_dir;
    mutable std::mutex m_mutex;
    std::map<std::string, BatchMeta> m_batches;
    long long m_lastSequence = 0;
};

} // namespace receitasim

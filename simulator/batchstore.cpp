/*
 * Persists each received batch in its own folder under dir/batches: request.xml and meta are
 * written on reception, answer.xml and done on processing. Construction scans the folders once
 * into an in-memory map. A folder counts as received only when its meta has a numeric sequence,
 * and as processed only when done exists. Reception sequence numbers come from m_lastSequence
 * under the mutex, while the processing sequence stored in done is supplied by the caller, so
 * recordsInProcessingOrder can return the state records in the order they were produced.
 */
#include "simulator/batchstore.h"

#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

namespace receitasim {

namespace fs = std::filesystem;

namespace {

std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

// Splits each line at its first equals sign; lines without one are skipped, and a repeated key
// keeps its last value.
std::map<std::string, std::string> readFields(const fs::path& file) {
    std::map<std::string, std::string> fields;
    std::istringstream in(readFile(file));
    std::string line;
    while (std::getline(in, line))
        if (const size_t eq = line.find('='); eq != std::string::npos)
            fields[line.substr(0, eq)] = line.substr(eq + 1);
    return fields;
}

std::string metaText(const BatchMeta& meta) {
    return "protocol=" + meta.protocol + "\nsequence=" + std::to_string(meta.sequence) +
           "\nreceivedAt=" + meta.receivedAt + "\ntpInsc=" + meta.tpInsc +
           "\nnrInsc=" + meta.nrInsc + "\ntransmitter=" + meta.transmitter +
           "\nstuck=" + (meta.stuck ? "1" : "0") + "\n";
}

} // namespace

BatchStore::BatchStore(fs::path dir) : m_dir(std::move(dir)) {
    fs::create_directories(m_dir / "batches");
    load();
}

bool BatchStore::isProtocol(const std::string& text) {
    // One digit from 1 to 4, a dot, six digits, a dot, then 1 to 19 digits: 2.123456.5 matches,
    // while a folder named tmp does not.
    static const std::regex pattern(R"([1-4]\.[0-9]{6}\.[0-9]{1,19})");
    return std::regex_match(text, pattern);
}

// The temporary name carries the calling thread's id, so two threads writing the same file never
// share a temporary, and rename then replaces the target in one step. A failed flush throws before
// the rename and leaves the old file in place.
void BatchStore::writeAtomically(const fs::path& file, const std::string& content) {
    std::ostringstream suffix;
    suffix << ".tmp" << std::this_thread::get_id();
    const fs::path temporary = file.string() + suffix.str();
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << content;
        if (!out.flush())
            throw std::runtime_error("falha ao gravar " + temporary.string());
    }
    fs::rename(temporary, file);
}

fs::path BatchStore::folderOf(const std::string& protocol) const {
    return m_dir / "batches" / protocol;
}

void BatchStore::load() {
    for (const auto& entry : fs::directory_iterator(m_dir / "batches")) {
        const std::string protocol = entry.path().filename().string();
        // Names that are not protocols, and folders without meta, are skipped.
        if (!isProtocol(protocol) || !fs::exists(entry.path() / "meta"))
            continue;
        auto fields = readFields(entry.path() / "meta");
        // A folder without a complete meta file never got its 201: it was not received.
        if (fields["sequence"].empty() ||
            fields["sequence"].find_first_not_of("0123456789") != std::string::npos)
            continue;
        // processed is taken from the presence of done, which saveProcessed writes last.
        BatchMeta meta{protocol,
                       std::stoll(fields["sequence"]),
                       fields["receivedAt"],
                       fields["tpInsc"],
                       fields["nrInsc"],
                       fields["transmitter"],
                       fields["stuck"] == "1",
                       fs::exists(entry.path() / "done")};
        // Keeping the highest sequence lets receive continue the numbering after a restart.
        m_lastSequence = std::max(m_lastSequence, meta.sequence);
        m_batches[protocol] = meta;
    }
}

BatchMeta BatchStore::receive(const std::string& environment, const std::string& receivedAt,
                              const std::string& tpInsc, const std::string& nrInsc,
                              const std::string& transmitter, bool stuck,
                              const std::string& request) {
    BatchMeta meta;
    {
        std::lock_guard lock(m_mutex);
        // Only the counter needs the lock; the files are written without it because the folder
        // belongs to this new sequence.
        meta.sequence = ++m_lastSequence;
    }
    // receivedAt is AAAA-MM-DDT...; the protocol carries AAAAMM.
    meta.protocol = environment + "." + receivedAt.substr(0, 4) + receivedAt.substr(5, 2) + "." +
                    std::to_string(meta.sequence);
    meta.receivedAt = receivedAt;
    meta.tpInsc = tpInsc;
    meta.nrInsc = nrInsc;
    meta.transmitter = transmitter;
    meta.stuck = stuck;
    // request.xml is written before meta, so a meta file, which load requires, implies that the
    // request exists. For example, environment 1 with receivedAt AAAA-MM-... and sequence 5 gives
    // protocol 1.AAAAMM.5.
    const fs::path folder = folderOf(meta.protocol);
    fs::create_directories(folder);
    writeAtomically(folder / "request.xml", request);
    writeAtomically(folder / "meta", metaText(meta));
    std::lock_guard lock(m_mutex);
    // The batch becomes visible to meta and batches only after both files exist.
    m_batches[meta.protocol] = meta;
    return meta;
}

std::optional<BatchMeta> BatchStore::meta(const std::string& protocol) const {
    std::lock_guard lock(m_mutex);
    auto found = m_batches.find(protocol);
    if (found == m_batches.end())
        return std::nullopt;
    return found->second;
}

std::string BatchStore::request(const std::string& protocol) const {
    return readFile(folderOf(protocol) / "request.xml");
}

// There is no answer until saveProcessed has marked the batch processed.
std::optional<std::string> BatchStore::answer(const std::string& protocol) const {
    const auto found = meta(protocol);
    if (!found || !found->processed)
        return std::nullopt;
    return readFile(folderOf(protocol) / "answer.xml");
}

void BatchStore::saveProcessed(const std::string& protocol, const std::string& answer,
                               long long processingSequence,
                               const std::vector<std::string>& records) {
    const fs::path folder = folderOf(protocol);
    // answer.xml goes first: by the time done exists, which load and recordsInProcessingOrder use
    // as the processed mark, the answer is already on disk.
    writeAtomically(folder / "answer.xml", answer);
    // done holds sequence=N on its first line, followed by one state record per line.
    std::string done = "sequence=" + std::to_string(processingSequence) + "\n";
    for (const std::string& record : records)
        done += record + "\n";
    writeAtomically(folder / "done", done);
    std::lock_guard lock(m_mutex);
    m_batches[protocol].processed = true;
}

std::vector<BatchMeta> BatchStore::batches() const {
    std::lock_guard lock(m_mutex);
    std::vector<BatchMeta> out;
    for (const auto& [protocol, meta] : m_batches)
        out.push_back(meta);
    // Sorted by reception sequence, because the map orders by protocol text.
    std::sort(out.begin(), out.end(),
              [](const BatchMeta& a, const BatchMeta& b) { return a.sequence < b.sequence; });
    return out;
}

std::vector<std::string> BatchStore::recordsInProcessingOrder(long long* lastSequence) const {
    std::vector<std::pair<long long, std::vector<std::string>>> done;
    // Only batches marked processed are read; batches() takes the lock, and the file reads run
    // without it.
    for (const BatchMeta& meta : batches()) {
        if (!meta.processed)
            continue;
        std::istringstream in(readFile(folderOf(meta.protocol) / "done"));
        std::string line;
        std::getline(in, line);
        // Parses the number after the equals sign on the first line.
        const long long sequence = std::stoll(line.substr(line.find('=') + 1));
        std::vector<std::string> records;
        while (std::getline(in, line))
            if (!line.empty())
                records.push_back(line);
        done.emplace_back(sequence, std::move(records));
    }
    // Processing order can differ from reception order, so the records are sorted by the
    // processing sequence stored in done.
    std::sort(done.begin(), done.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> out;
    *lastSequence = 0;
    for (auto& [sequence, records] : done) {
        *lastSequence = sequence;
        out.insert(out.end(), records.begin(), records.end());
    }
    return out;
}

void BatchStore::reset() {
    std::lock_guard lock(m_mutex);
    // Deletes every stored batch and restarts the reception numbering from 1.
    fs::remove_all(m_dir / "batches");
    fs::create_directories(m_dir / "batches");
    m_batches.clear();
    m_lastSequence = 0;
}

} // namespace receitasim

#pragma once

#include "simulator/batchstore.h"
#include "simulator/eventinfo.h"
#include "simulator/registry.h"
#include "simulator/returnbuilder.h"

#include <libxml/tree.h>
#include <openssl/x509.h>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace receitasim {

class SchemaSet;
class XmlSigner;

// The Receita's processing of received batches: each event's schema, signature, signer and
// business rules, in file order, against the registry; returns signed return events.
class BatchProcessor {
public:
    BatchProcessor(const SchemaSet& schemas, X509_STORE* trusted, const XmlSigner& signer,
                   BatchStore& store, std::string environment);

    // Rebuilds the registry from the processed batches of the state directory.
    void replay();
    // Processes a layout 2.x batch already received; stores and returns the answer.
    std::string processAsync(const BatchMeta& meta);
    // Processes a layout 1.x batch synchronously (wrapper elements "evento" with @id);
    // returns (wrapper id, signed R-5001/R-5011) pairs.
    std::vector<BatchAnswer::Item> processLayout1(const BatchMeta& meta, xmlNode* eventos);

    // Closes a batch whose processing failed with cdResposta 99, so that clients stop waiting.
    void failBatch(const std::string& protocol);

    // The answer to a consultation while the batch is still in processing.
    std::string pendingAnswer(const BatchMeta& meta) const;

    // Asked once per totalizer with a tax figure; true adds 1,00 to it (the wrongtotal fault).
    void setTotalSkew(std::function<bool()> skew) { m_skewTotal = std::move(skew); }

    // Copy of every receipt, taken under the processing lock.
    std::vector<Receipt> receipts();
    void reset();

    static std::string now(); // xs:dateTime, local time without zone

private:
    struct Outcome {
        BatchAnswer::Item item;
        bool refused = false;
    };
    Outcome processEvent(xmlNode* wrapper, const std::string& wrapperId, const BatchMeta& meta,
                         bool layout1, std::vector<std::string>& records);
    void closeFailedBatch(const std::string& protocol);
    std::string nextReceipt(const std::string& type, const std::string& processedAt);
    // Totals group of the return (R-2010, R-2050, R-2055, R-2060 in R-9001, R-40xx in R-9005,
    // the period's sums in R-9011 and R-9015); remembers the event's amounts in the receipt.
    std::string totalsFor(const EventInfo& info, Receipt& receipt) const;
    bool takeSkew() const;

    const SchemaSet& m_schemas;
    X509_STORE* m_trusted;
    const XmlSigner& m_signer;
    BatchStore& m_store;
    std::string m_environment;
    Registry m_registry;
    long long m_receiptSequence = 0;
    long long m_processingSequence = 0;
    std::function<bool()> m_skewTotal;
    std::mutex m_mutex; // one batch at a time: the registry is the Receita's single truth
};

} // namespace receitasim

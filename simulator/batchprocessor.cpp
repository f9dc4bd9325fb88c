/*
 * Simulates the Receita's handling of received event batches. processAsync and processLayout1 take
 * the processing mutex and run each wrapper through processEvent. processEvent checks structure,
 * layout version, schema, Id, signature, signer and contributor in that order, then asks the
 * Registry for duplicates and business rules before it issues a receipt. The state records of each
 * accepted event are collected and passed to BatchStore::saveProcessed with a fresh processing
 * sequence, so replay can later rebuild the same registry. The receipt and processing counters
 * live only in memory and are recomputed by replay; failBatch closes a batch with code 99 and then
 * replays to drop changes that were never saved.
 */
#include "simulator/batchprocessor.h"

#include "common/datetime.h"
#include "simulator/certificateinfo.h"
#include "simulator/contribution.h"
#include "simulator/inscription.h"
#include "simulator/schemaset.h"
#include "simulator/withholding.h"
#include "simulator/xmldocument.h"
#include "simulator/xmlsignature.h"

#include <openssl/evp.h>

namespace receitasim {

namespace {

// One shared static occurrence; callers copy it and edit the copy's text, so the static stays
// unchanged for the next event.
const Occurrence& schemaOccurrence() {
    static const Occurrence o{"SIM001", "Evento com erro de estrutura (schema).", {}, 1};
    return o;
}

// Digests the canonical event bytes with SHA-256 and returns them in Base64; a 32-byte digest
// encodes to 44 characters plus the terminator EVP_EncodeBlock writes, which fits the 64-byte
// buffer.
std::string sha256Base64(const std::string& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
    unsigned char text[64] = {};
    EVP_EncodeBlock(text, digest, static_cast<int>(length));
    return reinterpret_cast<const char*>(text);
}

// R-5001 names an establishment (CNPJ or CNO, 14 digits): the event's own, else the head office.
void fillEstablishment(const EventInfo& info, ReturnData& data) {
    // Scans every descendant element, so the establishment may sit at any depth; the first
    // nrInscEstab whose sibling tpInscEstab is 1 or 4 and whose text has 14 characters wins.
    std::vector<xmlNode*> nodes;
    collectElements(info.element, nodes);
    for (xmlNode* node : nodes) {
        if (localName(node) != "nrInscEstab")
            continue;
        const std::string type = textAt(node->parent, "tpInscEstab");
        if ((type == "1" || type == "4") && textOf(node).size() == 14) {
            data.establishmentType = type;
            data.establishment = textOf(node);
            return;
        }
    }
    // Fallback when no such establishment exists: a 14-character nrInsc is used as it is,
    // otherwise the head office CNPJ is derived from its first 8 characters.
    data.establishmentType = "1";
    data.establishment =
        info.nrInsc.size() == 14 ? info.nrInsc : headOfficeCnpj(info.nrInsc.substr(0, 8));
}

// The signer must be the contributor itself: its e-CNPJ (same root) or, for a person, its
// e-CPF. Proxies registered at the Receita cannot be known here and are refused.
std::string signerProblem(const EventInfo& info, X509* signer) {
    // For tpInsc 1 only the first 8 characters are compared, so any certificate with the same root
    // passes; an empty certificate CNPJ always fails and is reported as ausente.
    if (info.tpInsc == "1") {
        const std::string cnpj = CertificateInfo::cnpj(signer);
        if (!cnpj.empty() && cnpj.substr(0, 8) == info.nrInsc.substr(0, 8))
            return {};
        return "O certificado do assinante (CNPJ " + (cnpj.empty() ? "ausente" : cnpj) +
               ") nao pertence ao contribuinte do evento.";
    }
    // Any other tpInsc needs the certificate CPF to equal nrInsc exactly.
    if (CertificateInfo::cpf(signer) == info.nrInsc)
        return {};
    return "O certificado do assinante nao e o e-CPF do contribuinte do evento.";
}

// Layout 1 answers R-2099 with R-5011 and every other event type with R-5001.
std::string layout1ReturnFor(const std::string& type) {
    return type == "R-2099" ? "R-5011" : "R-5001";
}

} // namespace

BatchProcessor::BatchProcessor(const SchemaSet& schemas, X509_STORE* trusted,
                               const XmlSigner& signer, BatchStore& store, std::string environment)
    : m_schemas(schemas), m_trusted(trusted), m_signer(signer), m_store(store),
      m_environment(std::move(environment)) {}

// Index 10 is the character right after the ten-character date; setting it to T gives the
// date-time separator that xs:dateTime requires.
std::string BatchProcessor::now() {
    std::string text = orvix::DateTime::now().toIso();
    text[10] = 'T';
    return text;
}

// Holds the mutex for the whole rebuild. recordsInProcessingOrder also sets m_processingSequence
// to the last stored processing sequence, so the next batch continues after it.
void BatchProcessor::replay() {
    std::lock_guard lock(m_mutex);
    m_registry.clear();
    for (const std::string& record : m_store.recordsInProcessingOrder(&m_processingSequence))
        m_registry.apply(record);
    // The receipt counter restarts from the highest leading number among the rebuilt receipts:
    // stoll stops at the first dash, so 12-10-AAAA-MMDD-12 counts as 12.
    m_receiptSequence = 0;
    for (const Receipt* r : m_registry.receipts())
        m_receiptSequence = std::max(m_receiptSequence, std::stoll(r->number));
}

// Clears only the in-memory state; the stored batches are not touched here.
void BatchProcessor::reset() {
    std::lock_guard lock(m_mutex);
    m_registry.clear();
    m_receiptSequence = 0;
    m_processingSequence = 0;
}

// Called with the mutex held. For example, sequence 7, type R-2010 and processedAt AAAA-MM-DDT...
// give 7-10-AAAA-MMDD-7; the type contributes only its last two characters.
std::string BatchProcessor::nextReceipt(const std::string& type, const std::string& processedAt) {
    const long long sequence = ++m_receiptSequence;
    // Five groups as the layouts' receipt pattern: N-TT-AAAA-MMDD-N.
    return std::to_string(sequence) + "-" + type.substr(type.size() - 2) + "-" +
           processedAt.substr(0, 4) + "-" + processedAt.substr(5, 2) + processedAt.substr(8, 2) +
           "-" + std::to_string(sequence);
}

BatchProcessor::Outcome BatchProcessor::processEvent(xmlNode* wrapper, const std::string& wrapperId,
                                                     const BatchMeta& meta, bool layout1,
                                                     std::vector<std::string>& records) {
    // The data starts with the batch's values and placeholders (event type R-0000, hash ---, the
    // first 36 characters of the wrapper Id), so an event refused before it is read still gets a
    // return.
    Outcome outcome;
    outcome.item.id = wrapperId;
    ReturnData data;
    data.protocol = meta.protocol;
    data.receivedAt = meta.receivedAt;
    data.processedAt = now();
    data.tpInsc = meta.tpInsc;
    data.nrInsc = meta.nrInsc;
    data.eventId = wrapperId.substr(0, 36);
    data.eventType = "R-0000";
    data.hash = "---";

    // Every exit goes through finish. An event counts as refused exactly when no receipt was set,
    // so a duplicate, which carries the existing receipt, counts as accepted; an unknown event
    // type falls back to R-5001 or R-9001.
    auto finish = [&](std::vector<Occurrence> occurrences) {
        data.occurrences = std::move(occurrences);
        outcome.refused = data.receipt.empty();
        if (data.returnType.empty())
            data.returnType = layout1 ? "R-5001" : "R-9001";
        outcome.item.signedReturn = ReturnBuilder::buildReturn(data, m_signer);
        return outcome;
    };

    auto children = childElements(wrapper);
    // The wrapper must hold exactly one element, and that element must be named Reinf; anything
    // else is a schema refusal with the placeholders still in place.
    if (children.size() != 1 || localName(children[0]) != "Reinf")
        return finish({schemaOccurrence()});
    // The event is copied into its own document, and validation and the signature check then run
    // on that document.
    XmlDocument event = XmlDocument::copyOf(children[0]);
    EventInfo info = readEvent(event.root());
    // The return type is set as soon as the event kind is known, so even the version refusal below
    // uses the matching return type.
    if (info.kind) {
        data.eventType = info.type();
        data.returnType =
            layout1 ? layout1ReturnFor(info.type()) : ReturnBuilder::returnTypeFor(info.type());
    }
    // Layout 1 accepts only namespace version v1_05_01, and layout 2 only v2_01_02.
    const bool expectedLayout = info.version == (layout1 ? "v1_05_01" : "v2_01_02");
    if (!info.kind || !expectedLayout) {
        Occurrence o = schemaOccurrence();
        o.text = "Tipo de evento ou versao de leiaute nao reconhecido pelo namespace.";
        return finish({o});
    }
    std::vector<Occurrence> problems;
    // Each schema error becomes its own occurrence, with the error text appended to the shared
    // SIM001 text.
    for (const std::string& error : m_schemas.validate(event.get())) {
        Occurrence o = schemaOccurrence();
        o.text += " " + error;
        problems.push_back(o);
    }
    if (!problems.empty())
        return finish(problems);
    // The schema guarantees the header fields from here on.
    if (info.kind->family != EventFamily::Table)
        data.perApur = info.perApur;
    // An R-9005 return keeps perApur only when it has 7 characters (AAAA-MM); other lengths are
    // dropped.
    if (!data.perApur.empty() && data.returnType == "R-9005" && data.perApur.size() != 7)
        data.perApur.clear();
    // From here on the return carries the event's own data, so the remaining refusals report its
    // real Id, contributor and hash instead of the placeholders.
    data.tpInsc = info.tpInsc;
    data.nrInsc = info.nrInsc;
    data.eventId = info.id;
    data.fechRet = info.fechRet;
    data.hash = sha256Base64(event.canonical());
    if (layout1)
        fillEstablishment(info, data);

    // The event's Id must equal the wrapper attribute exactly, while the placeholder used only its
    // first 36 characters.
    if (info.id != wrapperId)
        return finish({{"SIM002", "O Id do evento difere do atributo Id do lote.", "Id", 1}});
    // The signature must reference the event Id and be checked against m_trusted; the signer
    // certificate it yields is then matched to the contributor.
    SignatureCheck signature = SignatureVerifier(m_trusted).verify(event.get(), info.id);
    if (!signature.ok())
        return finish({{"SIM010", signature.problem, "Signature", 1}});
    if (const std::string problem = signerProblem(info, signature.signer.get()); !problem.empty())
        return finish({{"SIM011", problem, "Signature", 1}});
    // Only layout 2 compares the event's contributor with the batch's contributor.
    if (!layout1 && contributorKey(meta.tpInsc, meta.nrInsc) != info.contributor())
        return finish({{"SIM012", "O contribuinte do evento difere do contribuinte do lote.",
                        "ideContri", 1}});

    // A duplicate is answered with the receipt and hash that were first issued; it consumes no
    // receipt number and adds no records.
    if (const Receipt* existing = m_registry.duplicateOf(info)) {
        outcome.item.duplicate = true;
        data.receipt = existing->number;
        data.hash = existing->hash;
        return finish({});
    }
    // The business rules see the processing year-month (the first 7 characters of processedAt) and
    // the environment.
    Registry::Context context{data.processedAt.substr(0, 7), m_environment};
    problems = m_registry.check(info, context);
    if (!problems.empty())
        return finish(problems);

    // The receipt number is taken only after every check has passed, so refused events leave no
    // gap in the sequence.
    data.receipt = nextReceipt(info.type(), data.processedAt);
    Receipt receipt;
    receipt.number = data.receipt;
    receipt.type = info.type();
    receipt.contributor = info.contributor();
    receipt.perApur = info.perApur;
    receipt.eventId = info.id;
    receipt.hash = data.hash;
    receipt.key = info.key;
    receipt.protocol = meta.protocol;
    receipt.receivedAt = meta.receivedAt;
    // Totals are computed before accept because totalsFor writes the event's amounts into
    // receipt.totals, which the registry then keeps for later closing events.
    if (!layout1)
        data.totals = totalsFor(info, receipt);
    const auto added = m_registry.accept(info, receipt);
    // The records of the accepted event go into the batch's list; they are stored only when the
    // whole batch is saved.
    records.insert(records.end(), added.begin(), added.end());
    return finish({});
}

bool BatchProcessor::takeSkew() const {
    // Returns false when no callback was set. Callers evaluate it last in their condition, so the
    // callback is asked only when there is a tax figure.
    return m_skewTotal && m_skewTotal();
}

std::string BatchProcessor::totalsFor(const EventInfo& info, Receipt& receipt) const {
    // The leading receipt number, zero-padded to 8 digits: receipt 42-... gives 00000042, and
    // numbers of 8 or more digits stay as they are.
    std::string dctf = receipt.number.substr(0, receipt.number.find('-'));
    dctf.insert(0, dctf.size() < 8 ? 8 - dctf.size() : 0, '0');
    if (info.type() == "R-2010") {
        // The amounts read here are encoded into receipt.totals, so an R-2099 of the same period
        // can sum them later without the event XML.
        xmlNode* provider = path(info.element, "infoServTom/ideEstabObra/idePrestServ");
        const ServiceTotal total{
            textAt(provider, "cnpjPrestador"),     textAt(provider, "vlrTotalBaseRet"),
            textAt(provider, "vlrTotalRetPrinc"),  textAt(provider, "vlrTotalRetAdic"),
            textAt(provider, "vlrTotalNRetPrinc"), textAt(provider, "vlrTotalNRetAdic")};
        receipt.totals = total.encode();
        return ReturnBuilder::serviceTotals(
            textAt(info.element, "infoServTom/ideEstabObra/nrInscEstab"), total,
            ReturnBuilder::hasContribution(total) && takeSkew());
    }
    // The contribution lines depend on the contributor's classTrib for that period, which is
    // looked up in the registry.
    if (info.type() == "R-2050" || info.type() == "R-2055" || info.type() == "R-2060") {
        const ContributorFacts contributor{info.tpInsc,
                                           m_registry.classTrib(info.contributor(), info.perApur)};
        const std::vector<ContributionLine> lines = contributionLines(info, contributor);
        receipt.totals = encodeContributionLines(lines);
        return contributionTotals(info, lines, hasContribution(lines) && takeSkew());
    }
    if (info.type() == "R-2099") {
        // R-2099 adds up the stored totals of every active R-2010, R-2050, R-2055 and R-2060 of
        // the same contributor and period; the skew is considered if any of them has a
        // contribution.
        std::vector<ServiceTotal> totals;
        bool contribution = false;
        for (const Receipt* r :
             m_registry.activeReceipts(info.contributor(), "R-2010", info.perApur)) {
            totals.push_back(ServiceTotal::decode(r->totals));
            contribution |= ReturnBuilder::hasContribution(totals.back());
        }
        std::vector<ContributionLine> lines;
        for (const char* type : {"R-2050", "R-2055", "R-2060"})
            for (const Receipt* r :
                 m_registry.activeReceipts(info.contributor(), type, info.perApur))
                for (ContributionLine& line : decodeContributionLines(r->totals))
                    lines.push_back(std::move(line));
        contribution |= hasContribution(lines);
        return ReturnBuilder::closingTotals(totals, lines, dctf, contribution && takeSkew());
    }
    // Periodic 4000-family events store their withholding lines; the skew is asked for only when
    // there is at least one line.
    if (info.kind->family == EventFamily::Periodic4000) {
        const std::vector<WithholdingLine> lines = withholdingLines(info);
        receipt.totals = encodeLines(lines);
        return withholdingTotals(info, lines, !lines.empty() && takeSkew());
    }
    // An R-4099 with fechRet 1 gets no totals. Otherwise movement becomes true as soon as one
    // active receipt exists, even when its lines are empty.
    if (info.type() == "R-4099" && info.fechRet != "1") {
        std::vector<WithholdingLine> lines;
        bool movement = false;
        for (const char* type : {"R-4010", "R-4020", "R-4040", "R-4080"})
            for (const Receipt* r :
                 m_registry.activeReceipts(info.contributor(), type, info.perApur)) {
                movement = true;
                for (WithholdingLine& line : decodeLines(r->totals))
                    lines.push_back(std::move(line));
            }
        return withholdingClosingTotals(lines, movement, dctf, !lines.empty() && takeSkew());
    }
    // Other event types have no totals group.
    return {};
}

std::string BatchProcessor::processAsync(const BatchMeta& meta) {
    std::lock_guard lock(m_mutex);
    // The request is read again from the store by protocol, so this works for any batch received
    // earlier.
    const XmlDocument request = XmlDocument::parse(m_store.request(meta.protocol));
    BatchAnswer answer;
    answer.tpInsc = meta.tpInsc;
    answer.nrInsc = meta.nrInsc;
    answer.protocol = meta.protocol;
    answer.receivedAt = meta.receivedAt;
    answer.processed = true;
    std::vector<std::string> records;
    bool anyRefused = false;
    for (xmlNode* wrapper : childElements(path(request.root(), "envioLoteEventos/eventos"))) {
        // Layout 2 wrappers carry the Id attribute with a capital I; layout 1 uses a lowercase id.
        Outcome outcome = processEvent(wrapper, attribute(wrapper, "Id"), meta, false, records);
        anyRefused |= outcome.refused;
        answer.events.push_back(std::move(outcome.item));
    }
    // Code 2 means every event was accepted and 3 that at least one was refused; an empty batch
    // gets 2.
    answer.status.cdResposta = anyRefused ? 3 : 2;
    answer.status.descResposta = anyRefused
                                     ? "Lote processado. Possui um ou mais eventos com ocorrencias."
                                     : "Lote processado com sucesso.";
    const std::string xml = ReturnBuilder::buildBatchAnswer(answer);
    // Saving under the mutex with the incremented processing sequence keeps the stored order equal
    // to the order in which the registry saw the events.
    m_store.saveProcessed(meta.protocol, xml, ++m_processingSequence, records);
    return xml;
}

std::vector<BatchAnswer::Item> BatchProcessor::processLayout1(const BatchMeta& meta,
                                                              xmlNode* eventos) {
    std::lock_guard lock(m_mutex);
    std::vector<std::string> records;
    std::vector<BatchAnswer::Item> items;
    for (xmlNode* wrapper : childElements(eventos))
        items.push_back(processEvent(wrapper, attribute(wrapper, "id"), meta, true, records).item);
    // Layout 1 answers synchronously, so an empty answer is stored together with the records and
    // the processing sequence.
    m_store.saveProcessed(meta.protocol, "", ++m_processingSequence, records);
    return items;
}

void BatchProcessor::failBatch(const std::string& protocol) {
    {
        // The mutex is released before replay because replay takes it again, and std::mutex is not
        // recursive.
        std::lock_guard lock(m_mutex);
        closeFailedBatch(protocol);
    }
    // Changes of the events processed before the failure were never stored: forget them.
    replay();
}

void BatchProcessor::closeFailedBatch(const std::string& protocol) {
    // The caller must hold the mutex. An unknown protocol is ignored; a known one is saved with
    // status 99, no events and no records, which uses up one processing sequence.
    const auto meta = m_store.meta(protocol);
    if (!meta)
        return;
    BatchAnswer answer;
    answer.tpInsc = meta->tpInsc;
    answer.nrInsc = meta->nrInsc;
    answer.protocol = meta->protocol;
    answer.receivedAt = meta->receivedAt;
    answer.status = {99, "Erro interno na EFD-REINF ao processar o lote.", {}};
    m_store.saveProcessed(protocol, ReturnBuilder::buildBatchAnswer(answer), ++m_processingSequence,
                          {});
}

std::vector<Receipt> BatchProcessor::receipts() {
    std::lock_guard lock(m_mutex);
    std::vector<Receipt> out;
    // Receipts are copied so that callers hold no pointers into the registry after the lock is
    // released.
    for (const Receipt* r : m_registry.receipts())
        out.push_back(*r);
    return out;
}

std::string BatchProcessor::pendingAnswer(const BatchMeta& meta) const {
    // Reads only the meta, takes no lock and stores nothing.
    BatchAnswer answer;
    answer.tpInsc = meta.tpInsc;
    answer.nrInsc = meta.nrInsc;
    answer.protocol = meta.protocol;
    answer.receivedAt = meta.receivedAt;
    answer.status = {1, "Lote em processamento.", {}};
    return ReturnBuilder::buildBatchAnswer(answer);
}

} // namespace receitasim

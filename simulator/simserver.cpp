/*
 * Runs the simulated HTTPS service. Impl owns the schemas, trust store, signer, batch store,
 * processor and fault plan. Every route first passes through screen, which checks the client
 * certificate and may take an armed fault. After that, receive, consult, the SOAP handler or
 * control runs. Received batches are stored, then either processed on the request thread (sync
 * with zero delay) or queued by due time for one worker thread. SimServer only forwards to Impl:
 * bind must come before serve, and stop may run more than once because the destructor calls it
 * too.
 */
#include "simulator/simserver.h"

#include "simulator/batchprocessor.h"
#include "simulator/batchstore.h"
#include "simulator/certificateinfo.h"
#include "simulator/returnbuilder.h"
#include "simulator/schemaset.h"
#include "simulator/soapservice.h"
#include "simulator/xmldocument.h"
#include "simulator/xmlsignature.h"

#include <httplib.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <condition_variable>
#include <iostream>
#include <map>
#include <random>
#include <sstream>
#include <thread>

namespace receitasim {

namespace {

// Root namespace a REST batch must carry. receive refuses any other namespace with SIM051 and does
// not run schema validation on it.
constexpr const char* BatchNamespace =
    "http://www.reinf.esocial.gov.br/schemas/envioLoteEventosAssincrono/v1_00_00";
constexpr const char* XmlType = "application/xml; charset=utf-8";
// Session id context for TLS resumption. The "sizeof - 1" below leaves out the literal's
// terminating NUL.
const unsigned char SessionContext[] = "receita-sim";

// Returning 1 lets the handshake finish even when the chain fails. OpenSSL still records the
// failure, and screen reads it through SSL_get_verify_result.
int acceptAnyCertificate(int, X509_STORE_CTX*) {
    return 1; // the verdict is read after the handshake to answer 495/496 over HTTP
}

// Escapes quotes and backslashes for a JSON string value and drops bytes below 0x20 instead of
// escaping them. For example, a"b followed by a newline becomes a\"b. Bytes at or above 0x80 pass
// through because the test is on unsigned char.
std::string jsonEscape(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        if (static_cast<unsigned char>(c) >= 0x20)
            out += c;
    }
    return out;
}

} // namespace

class SimServer::Impl {
public:
    explicit Impl(SimConfig config);
    ~Impl() { stop(); }

    int bind();
    void serve() { m_server->listen_after_bind(); }
    void stop();

    // Declaration order is construction order. The initializer list builds m_processor from
    // m_schemas, m_trusted, m_signer and m_store, so those must stay declared above it.
    SimConfig m_config;
    SchemaSet m_schemas;
    X509StorePtr m_trusted;
    std::unique_ptr<XmlSigner> m_signer;
    BatchStore m_store;
    BatchProcessor m_processor;
    FaultPlan m_faults;
    // Delay given to newly received batches. It is atomic because control requests change it while
    // other request threads read it.
    std::atomic<int> m_delayMs;
    // Control "sync": with the delay at 0 a batch is processed before its reception answers.
    std::atomic<bool> m_sync{false};
    std::unique_ptr<httplib::SSLServer> m_server;
    // Set by bind. A failed bind stores a non-positive value before throwing.
    int m_port = 0;

    // Asynchronous processing: batches wait for their due time in a queue.
    std::thread m_worker;
    // Guards m_queue and m_stopping. Every change to either is followed by a notify on
    // m_queueChanged.
    std::mutex m_queueMutex;
    std::condition_variable m_queueChanged;
    // Ordered by due time, so begin() is always the next batch to process. It is a multimap
    // because several batches can share a due time.
    std::multimap<std::chrono::steady_clock::time_point, std::string> m_queue;
    bool m_stopping = false;

private:
    void routes();
    void workerLoop();
    void enqueue(const std::string& protocol, std::chrono::milliseconds delay);
    void processDueNow();
    void processBatch(const std::string& protocol);
    httplib::Server::HandlerResponse screen(const httplib::Request& req, httplib::Response& res);
    bool applyFault(const Fault& fault, const httplib::Request& req, httplib::Response& res);
    bool loseAnswer(const Fault& fault, const httplib::Request& req, httplib::Response& res);
    static void dropConnection(const httplib::Request& req, httplib::Response& res);
    void receive(const httplib::Request& req, httplib::Response& res);
    void consult(const httplib::Request& req, httplib::Response& res);
    void control(const httplib::Request& req, httplib::Response& res);
    void refuseBatch(httplib::Response& res, int http, int cdResposta,
                     const std::string& transmitter, const std::vector<Occurrence>& occurrences,
                     const std::string& description, const std::string& tpInsc = "1",
                     const std::string& nrInsc = "");
    std::string transmitterOf(const httplib::Request& req) const;
    std::string stateJson();
};

SimServer::Impl::Impl(SimConfig config)
    : m_config(std::move(config)), m_schemas(m_config.schemasDir),
      m_trusted(CertificateInfo::trustStore(m_config.caFile)),
      m_signer(XmlSigner::fromPemFiles(m_config.certFile, m_config.keyFile)),
      m_store(m_config.stateDir),
      m_processor(m_schemas, m_trusted.get(), *m_signer, m_store, m_config.environment),
      m_delayMs(m_config.processingDelayMs) {
    for (const Fault& fault : m_config.faults)
        m_faults.add(fault);
    // The processor calls this whenever it needs to know whether to skew totals. Each call asks
    // the fault plan for an "all"-scope Totals fault.
    m_processor.setTotalSkew(
        [this] { return m_faults.take("all", FaultStage::Totals).has_value(); });
    // Runs before the re-queue loop and before the worker thread exists, so no queued processing
    // can overlap it.
    m_processor.replay();

    // These paths are copied into the lambda so the TLS setup callback does not reach back into
    // m_config.
    const std::string cert = m_config.certFile, key = m_config.keyFile, ca = m_config.caFile;
    m_server = std::make_unique<httplib::SSLServer>([cert, key, ca](SSL_CTX& ctx) {
        SSL_CTX_set_min_proto_version(&ctx, TLS1_2_VERSION);
        // Returning false makes is_valid() fail, and the constructor then throws. The CA file
        // serves both as the verification store and as the list of acceptable client issuers.
        if (SSL_CTX_use_certificate_chain_file(&ctx, cert.c_str()) != 1 ||
            SSL_CTX_use_PrivateKey_file(&ctx, key.c_str(), SSL_FILETYPE_PEM) != 1 ||
            SSL_CTX_load_verify_locations(&ctx, ca.c_str(), nullptr) != 1)
            return false;
        SSL_CTX_set_client_CA_list(&ctx, SSL_load_client_CA_file(ca.c_str()));
        // SSL_VERIFY_PEER without FAIL_IF_NO_PEER_CERT admits clients that send no certificate.
        // screen then answers them with 496.
        SSL_CTX_set_verify(&ctx, SSL_VERIFY_PEER, acceptAnyCertificate);
        // Without it a client resuming its TLS session after a timeout fails the handshake.
        SSL_CTX_set_session_id_context(&ctx, SessionContext, sizeof SessionContext - 1);
        return true;
    });
    if (!m_server->is_valid())
        throw std::runtime_error("configuracao TLS invalida (certificado, chave ou AC)");
    m_server->set_tcp_nodelay(true);
    // httplib rejects bodies larger than maxBodyBytes before any handler sees them.
    m_server->set_payload_max_length(m_config.maxBodyBytes);
    m_server->set_keep_alive_max_count(1000);
    routes();

    // Batches received before a restart are processed again after their delay.
    for (const BatchMeta& meta : m_store.batches())
        if (!meta.processed && !meta.stuck && meta.tpInsc.size())
            enqueue(meta.protocol, std::chrono::milliseconds(m_delayMs.load()));
    // Started last, so an exception thrown earlier in the constructor leaves no thread to join.
    m_worker = std::thread([this] { workerLoop(); });
}

int SimServer::Impl::bind() {
    // Port 0 lets httplib choose a free port. For a fixed port, a failed bind yields -1. Either
    // way a non-positive result throws.
    m_port = m_config.port == 0
                 ? m_server->bind_to_any_port(m_config.host)
                 : (m_server->bind_to_port(m_config.host, m_config.port) ? m_config.port : -1);
    if (m_port <= 0)
        throw std::runtime_error("nao foi possivel escutar em " + m_config.host + ":" +
                                 std::to_string(m_config.port));
    return m_port;
}

// m_stopping is tested and set under the lock, so a second call returns at once. The notify wakes
// the worker from either kind of wait. The join then waits for any batch the worker is processing.
void SimServer::Impl::stop() {
    {
        std::lock_guard lock(m_queueMutex);
        if (m_stopping)
            return;
        m_stopping = true;
    }
    m_queueChanged.notify_all();
    if (m_server)
        m_server->stop();
    if (m_worker.joinable())
        m_worker.join();
}

void SimServer::Impl::enqueue(const std::string& protocol, std::chrono::milliseconds delay) {
    {
        std::lock_guard lock(m_queueMutex);
        m_queue.emplace(std::chrono::steady_clock::now() + delay, protocol);
    }
    m_queueChanged.notify_all();
}

// Holds the lock except while a batch is processed. Every wake-up re-reads m_stopping and the head
// of the queue. This covers spurious wake-ups and entries added with an earlier due time during a
// timed wait. The entry is erased before unlocking, so nothing else can hand the same entry out
// again.
void SimServer::Impl::workerLoop() {
    std::unique_lock lock(m_queueMutex);
    while (!m_stopping) {
        if (m_queue.empty()) {
            m_queueChanged.wait(lock);
            continue;
        }
        auto first = m_queue.begin();
        if (first->first > std::chrono::steady_clock::now()) {
            m_queueChanged.wait_until(lock, first->first);
            continue;
        }
        // Copied before the erase, which invalidates the element.
        const std::string protocol = first->second;
        m_queue.erase(first);
        lock.unlock();
        processBatch(protocol);
        lock.lock();
    }
}

// Re-reads the metadata and skips batches already processed, so a protocol handled in sync mode or
// queued twice runs once. Exceptions are logged and passed to failBatch instead of escaping the
// worker thread, where an uncaught exception would call std::terminate.
void SimServer::Impl::processBatch(const std::string& protocol) {
    try {
        if (auto meta = m_store.meta(protocol); meta && !meta->processed)
            m_processor.processAsync(*meta);
    } catch (const std::exception& e) {
        std::cerr << "receita-sim: falha ao processar " << protocol << ": " << e.what() << "\n";
        m_processor.failBatch(protocol);
    }
}

// Moves every queued entry to time_point::min, so the worker treats all of them as due and drains
// them. Equal keys keep insertion order, so the earlier order survives. The notify cuts short a
// pending wait_until.
void SimServer::Impl::processDueNow() {
    std::unique_lock lock(m_queueMutex);
    std::multimap<std::chrono::steady_clock::time_point, std::string> due;
    for (auto& [time, protocol] : m_queue)
        due.emplace(std::chrono::steady_clock::time_point::min(), protocol);
    m_queue = std::move(due);
    lock.unlock();
    m_queueChanged.notify_all();
}

std::string SimServer::Impl::transmitterOf(const httplib::Request& req) const {
    // The get1 variant returns an owned reference, which is why X509_free follows. Callers reach
    // this after screen has confirmed a peer certificate; the exception handler checks req.ssl
    // first.
    X509* peer = SSL_get1_peer_certificate(req.ssl);
    const std::string cnpj = CertificateInfo::cnpj(peer);
    X509_free(peer);
    return cnpj;
}

// Every request: a client certificate issued by the configured CA and currently valid (the
// manual's 495/496), then any armed fault of the request's scope.
httplib::Server::HandlerResponse SimServer::Impl::screen(const httplib::Request& req,
                                                         httplib::Response& res) {
    X509* peer = req.ssl ? SSL_get1_peer_certificate(req.ssl) : nullptr;
    // With no TLS object, verdict falls back to X509_V_ERR_UNSPECIFIED. endEntity rejects CA
    // certificates, for which X509_check_ca is nonzero.
    const long verdict = req.ssl ? SSL_get_verify_result(req.ssl) : X509_V_ERR_UNSPECIFIED;
    const bool endEntity = peer && X509_check_ca(peer) == 0;
    // After the free, only the pointer value is tested, never dereferenced.
    X509_free(peer);
    if (!peer) {
        res.status = 496;
        res.set_content("Certificado digital do cliente nao informado.\n", "text/plain");
        return httplib::Server::HandlerResponse::Handled;
    }
    if (verdict != X509_V_OK || !endEntity) {
        res.status = 495;
        res.set_content(std::string("Certificado digital nao aceito: ") +
                            X509_verify_cert_error_string(verdict) + "\n",
                        "text/plain");
        return httplib::Server::HandlerResponse::Handled;
    }
    // Scope comes from the path. /_control paths get none, so armed faults never affect control
    // requests.
    std::string scope;
    if (req.path.rfind("/recepcao/", 0) == 0)
        scope = "recepcao";
    else if (req.path.rfind("/consulta/", 0) == 0)
        scope = "consulta";
    else if (req.path.find(".svc") != std::string::npos)
        scope = "soap";
    if (scope.empty())
        return httplib::Server::HandlerResponse::Unhandled;
    // A fault is taken only for a scoped path. When applyFault returns false (Delay, or kinds that
    // act on the batch), the route's handler still runs.
    if (auto fault = m_faults.take(scope); fault && applyFault(*fault, req, res))
        return httplib::Server::HandlerResponse::Handled;
    return httplib::Server::HandlerResponse::Unhandled;
}

// Returns true when the fault replaces the normal answer.
bool SimServer::Impl::applyFault(const Fault& fault, const httplib::Request& req,
                                 httplib::Response& res) {
    switch (fault.kind) {
    case FaultKind::Delay:
        // Sleeps on the request thread, then lets the normal answer proceed.
        std::this_thread::sleep_for(std::chrono::milliseconds(fault.delayMs));
        return false;
    case FaultKind::Http500:
        refuseBatch(res, 500, 99, transmitterOf(req), {{"SIM500", "Erro interno simulado.", "", 1}},
                    "Erro interno na EFD-REINF. Identificador: SIM-" +
                        std::to_string(std::random_device{}() % 1000000));
        return true;
    case FaultKind::Http422:
        refuseBatch(res, 422, 7, transmitterOf(req),
                    {{"SIM422", "Ocorrencia simulada no lote.", "", 1}},
                    "Lote nao recebido: possui ocorrencias.");
        return true;
    case FaultKind::NotXml:
        res.status = 200;
        res.set_content("<html><body>Servico indisponivel</body></html>", "text/html");
        return true;
    case FaultKind::Truncated: {
        BatchAnswer answer;
        answer.tpInsc = "1";
        // Uses the first eight characters of the transmitter as nrInsc.
        answer.nrInsc = transmitterOf(req).substr(0, 8);
        answer.status = {1, "Lote em processamento.", {}};
        const std::string xml = ReturnBuilder::buildBatchAnswer(answer);
        // Keeps the status a real answer would have, but cuts the body in half so it cannot be
        // parsed.
        res.status = req.method == "POST" ? 201 : 200;
        res.set_content(xml.substr(0, xml.size() / 2), XmlType);
        return true;
    }
    case FaultKind::Reset:
        dropConnection(req, res);
        return true;
    case FaultKind::Huge: {
        // Here delayMs counts padding blocks, not milliseconds. Each block is 5 + 1019 + 4 = 1028
        // bytes, so delayMs 1000 gives a body of about 1 MB.
        const std::string padding = "<!-- " + std::string(1019, 'x') + " -->";
        std::string body = "<?xml version=\"1.0\"?><retorno>";
        body.reserve(static_cast<size_t>(fault.delayMs) * 1024 + 64);
        for (int i = 0; i < fault.delayMs; ++i)
            body += padding;
        body += "</retorno>";
        res.status = 200;
        res.set_content(std::move(body), XmlType);
        return true;
    }
    default:
        return false; // the others act on the received batch
    }
}

// A zero linger timeout makes the eventual close of this socket abort the connection instead of
// closing it gracefully. shutdown stops both directions at once, so the client receives no answer
// bytes.
void SimServer::Impl::dropConnection(const httplib::Request& req, httplib::Response& res) {
    const int fd = SSL_get_fd(req.ssl);
    linger hard{1, 0};
    setsockopt(fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    ::shutdown(fd, SHUT_RDWR);
    res.status = 500;
}

// The batch is stored and will be processed; only its answer goes wrong.
bool SimServer::Impl::loseAnswer(const Fault& fault, const httplib::Request& req,
                                 httplib::Response& res) {
    switch (fault.kind) {
    case FaultKind::StoredTimeout:
        std::this_thread::sleep_for(std::chrono::milliseconds(fault.delayMs));
        return false; // answers normally, to a client that may have given up
    case FaultKind::StoredReset:
        dropConnection(req, res);
        return true;
    case FaultKind::StoredGarbage:
        res.status = 201;
        // A 201 status with a body cut mid-tag.
        res.set_content("<retornoLoteEventosAssincrono><status><cdResp", XmlType);
        return true;
    case FaultKind::StoredHttp500:
        res.status = 500;
        res.set_content("Erro interno na EFD-REINF.", "text/plain");
        return true;
    default:
        return false;
    }
}

// When nrInsc is empty, the first eight characters of the transmitter stand in. For example,
// transmitter 12345678000199 gives nrInsc 12345678.
void SimServer::Impl::refuseBatch(httplib::Response& res, int http, int cdResposta,
                                  const std::string& transmitter,
                                  const std::vector<Occurrence>& occurrences,
                                  const std::string& description, const std::string& tpInsc,
                                  const std::string& nrInsc) {
    BatchAnswer answer;
    answer.tpInsc = tpInsc;
    answer.nrInsc = nrInsc.empty() ? transmitter.substr(0, 8) : nrInsc;
    answer.status = {cdResposta, description, occurrences};
    res.status = http;
    res.set_content(ReturnBuilder::buildBatchAnswer(answer), XmlType);
}

// Checks run in this order: content type (415), parseable XML (415), DTD (422 SIM050), namespace
// or schema (422). Then the batch is stored, processed or queued, possibly hit by a Stored-stage
// fault, and finally answered 201.
void SimServer::Impl::receive(const httplib::Request& req, httplib::Response& res) {
    const std::string transmitter = transmitterOf(req);
    std::string type = req.get_header_value("Content-Type");
    std::transform(type.begin(), type.end(), type.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    // The comparison is a case-insensitive prefix match, so "Application/XML; charset=utf-8"
    // passes.
    if (type.rfind("application/xml", 0) != 0) {
        res.status = 415;
        res.set_content("Media type deve ser application/xml.\n", "text/plain");
        return;
    }
    XmlDocument doc = XmlDocument::parse(req.body);
    if (doc.error() == XmlDocument::ParseError::NotXml) {
        res.status = 415;
        res.set_content("O conteudo informado nao e um XML: " + doc.errorText() + "\n",
                        "text/plain");
        return;
    }
    if (doc.error() == XmlDocument::ParseError::HasDtd)
        return refuseBatch(res, 422, 7, transmitter, {{"SIM050", doc.errorText(), "", 1}},
                           "Lote nao recebido: possui ocorrencias.");
    std::vector<Occurrence> problems;
    // Schema validation runs only when the namespace matches. The result is either a single SIM051
    // or any number of SIM052 occurrences.
    if (namespaceOf(doc.root()) != BatchNamespace)
        problems.push_back({"SIM051", "Namespace ou versao do lote invalido.", "Reinf", 1});
    else
        for (const std::string& error : m_schemas.validate(doc.get()))
            problems.push_back({"SIM052", "Lote com erro de estrutura (schema): " + error, "", 1});
    const std::string tpInsc = textAt(doc.root(), "envioLoteEventos/ideContribuinte/tpInsc");
    const std::string nrInsc = textAt(doc.root(), "envioLoteEventos/ideContribuinte/nrInsc");
    // The batch's own tpInsc and nrInsc are echoed only for schema errors with a non-empty tpInsc.
    // Otherwise refuseBatch falls back to tpInsc "1" and the transmitter's eight-character root.
    if (!problems.empty())
        return problems.front().code == "SIM052" && !tpInsc.empty()
                   ? refuseBatch(res, 422, 7, transmitter, problems,
                                 "Lote nao recebido: possui ocorrencias.", tpInsc, nrInsc)
                   : refuseBatch(res, 422, 7, transmitter, problems,
                                 "Lote nao recebido: possui ocorrencias.");

    // A Batch-stage fault stores the batch as stuck and never queues it. The restart re-queue
    // skips stuck batches too, so the batch stays pending.
    const bool stuck = m_faults.take("recepcao", FaultStage::Batch).has_value();
    const BatchMeta meta = m_store.receive(m_config.environment, BatchProcessor::now(), tpInsc,
                                           nrInsc, transmitter, stuck, req.body);
    // Processing happens inline only when sync is on and the delay is 0. With sync on and a
    // positive delay, the batch is still queued.
    if (!stuck && m_sync && m_delayMs.load() == 0)
        processBatch(meta.protocol);
    else if (!stuck)
        enqueue(meta.protocol, std::chrono::milliseconds(m_delayMs.load()));
    // Checked after storing and queuing, so the batch is processed even when the client receives a
    // broken answer.
    if (auto fault = m_faults.take("recepcao", FaultStage::Stored);
        fault && loseAnswer(*fault, req, res))
        return;
    BatchAnswer answer;
    answer.tpInsc = tpInsc;
    answer.nrInsc = nrInsc;
    answer.protocol = meta.protocol;
    answer.receivedAt = meta.receivedAt;
    answer.status = {1, "Lote recebido com sucesso e em processamento.", {}};
    res.status = 201;
    res.set_content(ReturnBuilder::buildBatchAnswer(answer), XmlType);
}

void SimServer::Impl::consult(const httplib::Request& req, httplib::Response& res) {
    const std::string transmitter = transmitterOf(req);
    const std::string protocol = req.matches[1];
    // A malformed protocol is refused with cdResposta 8 before any store lookup.
    if (!BatchStore::isProtocol(protocol))
        return refuseBatch(res, 422, 8, transmitter,
                           {{"SIM080", "Numero de protocolo em formato invalido.", "protocolo", 1}},
                           "A consulta possui ocorrencias e nao foi executada.");
    const auto meta = m_store.meta(protocol);
    // A batch is visible to its transmitter and to its contributor only.
    const bool visible =
        meta && (meta->transmitter.substr(0, 8) == transmitter.substr(0, 8) ||
                 (meta->tpInsc == "1" && meta->nrInsc.substr(0, 8) == transmitter.substr(0, 8)));
    if (!visible)
        return refuseBatch(res, 404, 9, transmitter, {}, "Lote nao encontrado.");
    res.status = 200;
    // A stored answer exists once the batch is processed. Until then, pendingAnswer builds one
    // from the metadata.
    if (auto answer = m_store.answer(protocol))
        res.set_content(*answer, XmlType);
    else
        res.set_content(m_processor.pendingAnswer(*meta), XmlType);
}

// Snapshot of delay, armed faults, batches and receipts as one JSON object. Receipt status is
// written as the integer value of its enum.
std::string SimServer::Impl::stateJson() {
    std::ostringstream out;
    out << "{\"processingDelayMs\":" << m_delayMs.load() << ",\"faults\":[";
    const auto faults = m_faults.list();
    for (size_t i = 0; i < faults.size(); ++i)
        out << (i ? "," : "") << "\"" << faults[i].toString() << "\"";
    out << "],\"batches\":[";
    const auto batches = m_store.batches();
    for (size_t i = 0; i < batches.size(); ++i)
        out << (i ? "," : "") << "{\"protocol\":\"" << batches[i].protocol << "\",\"receivedAt\":\""
            << batches[i].receivedAt << "\",\"nrInsc\":\"" << jsonEscape(batches[i].nrInsc)
            << "\",\"processed\":" << (batches[i].processed ? "true" : "false") << "}";
    out << "],\"receipts\":[";
    const auto receipts = m_processor.receipts();
    for (size_t i = 0; i < receipts.size(); ++i) {
        const Receipt& r = receipts[i];
        out << (i ? "," : "") << "{\"receipt\":\"" << r.number << "\",\"type\":\"" << r.type
            << "\",\"contributor\":\"" << r.contributor << "\",\"perApur\":\"" << r.perApur
            << "\",\"eventId\":\"" << jsonEscape(r.eventId)
            << "\",\"status\":" << static_cast<int>(r.status) << "}";
    }
    out << "]}\n";
    return out.str();
}

void SimServer::Impl::control(const httplib::Request& req, httplib::Response& res) {
    const std::string action = req.matches[1];
    // Dispatches on the captured action and the HTTP method. Any other combination ends in the
    // final 404 with an empty body.
    if (action == "state" && req.method == "GET") {
        res.set_content(stateJson(), "application/json");
    } else if (action == "reset" && req.method == "POST") {
        {
            // The queue is cleared before the store and processor are reset.
            std::lock_guard lock(m_queueMutex);
            m_queue.clear();
        }
        m_store.reset();
        m_processor.reset();
        m_faults.clear();
        res.set_content("{\"reset\":true}\n", "application/json");
    } else if (action == "faults" && req.method == "POST" && !req.body.empty()) {
        auto fault = Fault::parse(req.body);
        if (!fault) {
            res.status = 400;
            res.set_content("falha invalida: " + req.body + "\n", "text/plain");
            return;
        }
        m_faults.add(*fault);
        res.set_content("{\"fault\":\"" + fault->toString() + "\"}\n", "application/json");
    } else if (action == "faults" && (req.method == "DELETE" || req.body.empty())) {
        m_faults.clear();
        res.set_content("{\"faults\":[]}\n", "application/json");
    } else if (action == "delay" && req.method == "POST") {
        try {
            // std::stoi reads a leading number and ignores what follows, so "250ms" sets 250. Text
            // with no leading number throws and gets an empty 400.
            m_delayMs = std::stoi(req.body);
        } catch (const std::exception&) {
            res.status = 400;
            return;
        }
        res.set_content("{\"processingDelayMs\":" + std::to_string(m_delayMs) + "}\n",
                        "application/json");
    } else if (action == "sync" && req.method == "POST" && (req.body == "1" || req.body == "0")) {
        m_sync = req.body == "1";
        res.set_content(std::string("{\"sync\":") + (m_sync ? "true" : "false") + "}\n",
                        "application/json");
    } else if (action == "process" && req.method == "POST") {
        processDueNow();
        res.set_content("{\"process\":true}\n", "application/json");
    } else {
        res.status = 404;
    }
}

void SimServer::Impl::routes() {
    // The screen runs inside each route, after httplib has read the body: answering from a
    // pre-routing handler would leave an unread body on a kept-alive connection.
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;
    // Wraps a handler so screen runs first. The handler runs only when screen leaves the request
    // Unhandled.
    auto guarded = [this](Handler handler) {
        return [this, handler](const httplib::Request& req, httplib::Response& res) {
            if (screen(req, res) == httplib::Server::HandlerResponse::Unhandled)
                handler(req, res);
        };
    };
    m_server->Post("/recepcao/lotes",
                   guarded([this](const auto& req, auto& res) { receive(req, res); }));
    // The capture group becomes req.matches[1] in consult.
    m_server->Get(R"(/consulta/lotes/([^/]+))",
                  guarded([this](const auto& req, auto& res) { consult(req, res); }));
    // SoapService writes the status and body. The header is set afterwards, so the SOAP content
    // type replaces any other.
    auto soap = guarded([this](const httplib::Request& req, httplib::Response& res) {
        SoapService::handle(req.body, transmitterOf(req), m_schemas, m_processor, m_store,
                            *m_signer, m_config.environment, res.status, res.body);
        res.set_header("Content-Type", "text/xml; charset=utf-8");
    });
    m_server->Post("/RecepcaoLoteReinf.svc", soap);
    m_server->Post("/WsREINF/RecepcaoLoteReinf.svc", soap);
    auto control = guarded([this](const auto& req, auto& res) { this->control(req, res); });
    // The \w+ capture becomes the action read by control.
    m_server->Get(R"(/_control/(\w+))", control);
    m_server->Post(R"(/_control/(\w+))", control);
    m_server->Delete(R"(/_control/(\w+))", control);
    // Any exception escaping a handler is logged and answered as a 500 batch refusal. Without TLS,
    // a fixed all-zero transmitter stands in for the certificate's.
    m_server->set_exception_handler(
        [this](const httplib::Request& req, httplib::Response& res, std::exception_ptr ep) {
            std::string what = "erro desconhecido";
            try {
                std::rethrow_exception(ep);
            } catch (const std::exception& e) {
                what = e.what();
            } catch (...) {
            }
            std::cerr << "receita-sim: " << req.method << " " << req.path << ": " << what << "\n";
            refuseBatch(res, 500, 99, req.ssl ? transmitterOf(req) : "00000000",
                        {{"SIM500", "Erro interno.", "", 1}},
                        "Erro interno na EFD-REINF. Identificador: SIM-" +
                            std::to_string(std::random_device{}() % 1000000));
        });
}

// Every public method forwards to Impl. port() returns 0 until bind succeeds.
SimServer::SimServer(SimConfig config) : m_impl(std::make_unique<Impl>(std::move(config))) {}
SimServer::~SimServer() = default;
int SimServer::bind() {
    return m_impl->bind();
}
void SimServer::serve() {
    m_impl->serve();
}
void SimServer::stop() {
    m_impl->stop();
}
int SimServer::port() const {
    return m_impl->m_port;
}

} // namespace receitasim

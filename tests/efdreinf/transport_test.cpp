// The client against a local mutual-TLS server: batch envelopes as sent on the wire, a kept
// connection, refused client certificate, untrusted server, timeout and retry.
#include "efdreinf/batch.h"
#include "efdreinf/certificate.h"
#include "efdreinf/client.h"
#include "efdreinf/error.h"
#include "efdreinf/samples.h"
#include "efdreinf/schemavalidator.h"
#include "efdreinf/xmldoc.h"
#include "tests/efdreinf/efdreinf_testenv.h"

#include <httplib.h>
#include <openssl/ssl.h>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

using namespace efdreinf;

namespace {

const std::string Reception =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Reinf xmlns=\"http://www.reinf.esocial.gov.br/"
    "schemas/retornoLoteEventosAssincrono/v1_00_00\"><retornoLoteEventosAssincrono>"
    "<ideContribuinte><tpInsc>1</tpInsc><nrInsc>11222333</nrInsc></ideContribuinte><status>"
    "<cdResposta>1</cdResposta><descResposta>Lote recebido.</descResposta></status>"
    "<dadosRecepcaoLote><dhRecepcao>2024-06-01T10:20:31</dhRecepcao><versaoAplicativoRecepcao>"
    "1.0</versaoAplicativoRecepcao><protocoloEnvio>2.202406.77</protocoloEnvio>"
    "</dadosRecepcaoLote></retornoLoteEventosAssincrono></Reinf>";

// HTTPS server on a free loopback port that demands a client certificate of the test CA.
class MutualTlsServer {
public:
    MutualTlsServer()
        : m_server((efdtest::certsDir() / "server.crt").c_str(),
                   (efdtest::certsDir() / "server.key").c_str(),
                   (efdtest::certsDir() / "ca.crt").c_str()) {
        SSL_CTX* ctx = m_server.ssl_context();
        // SSL_VERIFY_FAIL_IF_NO_PEER_CERT makes the handshake fail when the client presents no
        // certificate. Client certificates are checked against the ca.crt passed to the
        // constructor.
        SSL_CTX_set_verify(ctx, SSL_VERIFY_PEER | SSL_VERIFY_FAIL_IF_NO_PEER_CERT, nullptr);
        static const unsigned char context[] = "efdreinf-test";
        // OpenSSL needs a session id context when peer verification is on; without one, a resumed
        // session is refused. sizeof - 1 drops the terminating NUL.
        SSL_CTX_set_session_id_context(ctx, context, sizeof context - 1);
        m_server.set_tcp_nodelay(true);
        // The OS picks a free loopback port, and a separate thread serves requests.
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        // Waits until the server is listening, so the first request cannot race its start-up.
        while (!m_server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~MutualTlsServer() {
        // stop makes listen_after_bind return, which lets the thread be joined.
        m_server.stop();
        m_thread.join();
    }
    httplib::SSLServer& http() { return m_server; }
    std::string baseUrl() const { return "https://127.0.0.1:" + std::to_string(m_port); }

private:
    httplib::SSLServer m_server;
    int m_port = 0;
    std::thread m_thread;
};

// HTTP proxy that tunnels CONNECT requests to a loopback port, one tunnel at a time.
class ConnectProxy {
public:
    ConnectProxy() {
        // Binds to port 0 on loopback, then reads back the port the OS chose with getsockname.
        m_listen = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof addr;
        bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        listen(m_listen, 4);
        getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &length);
        m_port = ntohs(addr.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~ConnectProxy() {
        // The flag is set first, then the listening socket is shut down. This makes a blocked
        // accept return so that serve's loop ends before the join.
        m_stop = true;
        shutdown(m_listen, SHUT_RDWR);
        close(m_listen);
        m_thread.join();
    }
    int port() const { return m_port; }
    int tunnels() const { return m_tunnels; }

private:
    // Serves one client at a time: the next accept happens only after the current tunnel closes.
    void serve() {
        for (int client; !m_stop && (client = accept(m_listen, nullptr, nullptr)) >= 0;) {
            tunnel(client);
            close(client);
        }
    }
    void tunnel(int client) {
        std::string request;
        char c;
        // Reads one byte at a time up to the blank line ending the headers, so no tunnelled byte
        // is consumed with the request. Requests other than CONNECT are dropped.
        while (request.find("\r\n\r\n") == std::string::npos && read(client, &c, 1) == 1)
            request += c;
        if (request.rfind("CONNECT ", 0) != 0)
            return;
        const std::string target = request.substr(8, request.find(' ', 8) - 8);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port =
            htons(static_cast<uint16_t>(std::stoi(target.substr(target.rfind(':') + 1))));
        const int upstream = socket(AF_INET, SOCK_STREAM, 0);
        if (connect(upstream, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
            // Counts a tunnel only when the upstream connection succeeded.
            ++m_tunnels;
            const std::string ok = "HTTP/1.1 200 Connection established\r\n\r\n";
            if (write(client, ok.data(), ok.size()) > 0)
                pump(client, upstream);
        }
        close(upstream);
    }
    // Copies bytes both ways. The 100 ms poll timeout lets m_stop be checked again regularly. The
    // loop ends when either side closes (read returns 0) or a write is short.
    void pump(int a, int b) {
        pollfd fds[2] = {{a, POLLIN, 0}, {b, POLLIN, 0}};
        char buffer[16384];
        while (!m_stop) {
            if (poll(fds, 2, 100) <= 0)
                continue;
            for (int i = 0; i < 2; ++i) {
                if (!(fds[i].revents & (POLLIN | POLLHUP)))
                    continue;
                const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
                if (n <= 0 || write(fds[1 - i].fd, buffer, static_cast<std::size_t>(n)) != n)
                    return;
            }
        }
    }
    int m_listen = -1;
    int m_port = 0;
    // Both atomics are shared between the test thread and the serve thread.
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_tunnels{0};
    std::thread m_thread;
};

// The contributor number is 14 digits. The batch header shows its first eight, 11222333, as the
// first transport test checks. The 50 ms retry interval keeps the retry tests quick.
ClientConfig clientConfig(const std::string& baseUrl, Layout layout = Layout::V2_01_02) {
    ClientConfig c;
    c.pfxPath = efdtest::clientPfx().string();
    c.pfxPassword = efdtest::pfxPassword();
    c.environment = Environment::Restricted;
    c.layout = layout;
    c.contributorNumber = "11222333000181";
    c.schemaFolder = efdtest::schemasDir();
    c.baseUrl = baseUrl;
    c.caBundle = (efdtest::certsDir() / "ca.crt").string();
    c.retryIntervalMs = 50;
    return c;
}

// Returns the TransportError message. An unexpected success returns "(no error)", which then fails
// the caller's search instead of throwing. Other exception types propagate.
std::string transportError(Client& client) {
    try {
        client.send();
    } catch (const TransportError& e) {
        return e.what();
    }
    return "(no error)";
}

// Verifies the signature inside the whole document the event travels in, batch or SOAP envelope.
// This checks that the surrounding markup does not disturb it.
int verifyInPlace(const std::string& document, EventType type, Layout layout) {
    efdtest::TempDir dir;
    efdtest::writeFile(dir.path() / "doc.xml", document);
    std::string output;
    const int rc = efdtest::run(
        "xmlsec1 --verify --trusted-pem '" + (efdtest::certsDir() / "ca.crt").string() +
            "' --id-attr:id '" + eventNamespace(type, layout) + ":" + eventTypeInfo(type).element +
            "' '" + (dir.path() / "doc.xml").string() + "'",
        &output);
    EXPECT_EQ(rc, 0) << output;
    return rc;
}

TEST(Transport, SendsTheAsyncBatchOverMutualTlsOnOneConnection) {
    MutualTlsServer server;
    std::mutex mutex;
    std::vector<std::string> bodies, contentTypes;
    std::vector<int> remotePorts;
    bool clientCertificateSeen = false;
    // The handler runs on a server thread, so the mutex guards the shared vectors.
    server.http().Post("/recepcao/lotes", [&](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard lock(mutex);
        bodies.push_back(req.body);
        contentTypes.push_back(req.get_header_value("Content-Type"));
        remotePorts.push_back(req.remote_port);
        // The caller owns the returned certificate, so it is released with X509_free.
        X509* peer = SSL_get_peer_certificate(req.ssl);
        clientCertificateSeen = peer != nullptr;
        X509_free(peer);
        res.status = 201;
        res.set_content(Reception, "application/xml");
    });
    Client client(clientConfig(server.baseUrl()));
    client.addEvent(sampleEvent(EventType::R2010));
    client.addEvent(sampleEvent(EventType::R4020));
    const Exchange first = client.send();
    const Exchange second = client.send();

    EXPECT_TRUE(clientCertificateSeen);
    ASSERT_EQ(bodies.size(), 2u);
    // The same client port on both requests means one TCP connection was reused.
    EXPECT_EQ(remotePorts[0], remotePorts[1]) << "the connection is kept between sends";
    EXPECT_EQ(contentTypes[0], "application/xml");
    EXPECT_EQ(first.response.status, 201);
    EXPECT_EQ(client.lastRawAnswer(), Reception);
    ASSERT_TRUE(first.answer.has_value()) << first.answerError;
    EXPECT_EQ(first.answer->protocoloEnvio, "2.202406.77");
    EXPECT_EQ(first.url, server.baseUrl() + "/recepcao/lotes");

    // What went on the wire: a valid asynchronous batch whose events still verify in place.
    const std::string& batch = bodies[0];
    // The body the server received must match byte for byte the requestXml that the Exchange
    // reports.
    EXPECT_EQ(batch, first.requestXml);
    SchemaValidator validator(efdtest::schemasDir());
    for (const auto& issue : validator.validate(batch))
        ADD_FAILURE() << SchemaValidator::formatIssue(issue);
    EXPECT_NE(batch.find("<nrInsc>11222333</nrInsc></ideContribuinte>"), std::string::npos);
    ASSERT_EQ(first.events.size(), 2u);
    EXPECT_NE(batch.find("<evento Id=\"" + first.events[0].id + "\"><Reinf"), std::string::npos);
    EXPECT_NE(first.events[0].id, first.events[1].id);
    // Checks the first event's signature while it is embedded in the batch.
    verifyInPlace(batch, EventType::R2010, Layout::V2_01_02);
}

TEST(Transport, SendsTheLayout1SoapBatchWithItsAction) {
    MutualTlsServer server;
    std::string body, action;
    server.http().Post("/WsREINF/RecepcaoLoteReinf.svc",
                       [&](const httplib::Request& req, httplib::Response& res) {
                           body = req.body;
                           action = req.get_header_value("SOAPAction");
                           res.set_content("<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/"
                                           "soap/envelope/\"><s:Body><s:Fault><faultcode>s:Server"
                                           "</faultcode><faultstring>indisponível</faultstring>"
                                           "</s:Fault></s:Body></s:Envelope>",
                                           "text/xml");
                       });
    Client client(clientConfig(server.baseUrl(), Layout::V1_05_01));
    client.addEvent(sampleEvent(EventType::R2060, Layout::V1_05_01));
    const Exchange exchange = client.send();
    // The SOAPAction header value must include its surrounding double quotes.
    EXPECT_EQ(action, "\"http://sped.fazenda.gov.br/RecepcaoLoteReinf/ReceberLoteEventos\"");
    ASSERT_TRUE(exchange.answer.has_value());
    // A SOAP fault is parsed as an answer of kind SoapFault and is not raised as a transport
    // error.
    EXPECT_EQ(exchange.answer->kind, Answer::Kind::SoapFault);

    // The batch inside the envelope is valid and the event's signature verifies in place:
    // no namespace of the envelope leaks into the event's canonical form.
    XmlDocPtr doc = parseXml<std::runtime_error>(body, "soap");
    // Four firstElementChild steps below the envelope root: Body, the operation element, its inner
    // element, then Reinf.
    xmlNode* reinf = firstElementChild(
        firstElementChild(firstElementChild(firstElementChild(xmlDocGetRootElement(doc.get())))));
    ASSERT_EQ(localName(reinf), "Reinf");
    // Uses the patched copy, because the 1.x batch schema needs the xmldsig file placed beside it.
    SchemaValidator validator(efdtest::patchedSchemasDir());
    for (const auto& issue : validator.validate(serializeNode(doc.get(), reinf)))
        ADD_FAILURE() << SchemaValidator::formatIssue(issue);
    verifyInPlace(body, EventType::R2060, Layout::V1_05_01);
}

TEST(Transport, GoesThroughTheConfiguredProxy) {
    MutualTlsServer server;
    server.http().Post("/recepcao/lotes", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(Reception, "application/xml");
    });
    ConnectProxy proxy;
    {
        ClientConfig config = clientConfig(server.baseUrl());
        config.proxy.host = "127.0.0.1";
        config.proxy.port = proxy.port();
        Client client(config);
        client.addEvent(sampleEvent(EventType::R2098));
        const Exchange exchange = client.send();
        ASSERT_TRUE(exchange.answer.has_value());
        EXPECT_EQ(exchange.answer->protocoloEnvio, "2.202406.77");
    }
    // Exactly one CONNECT tunnel was opened for the send.
    EXPECT_EQ(proxy.tunnels(), 1);
}

TEST(Transport, RefusedWithoutClientCertificate) {
    MutualTlsServer server;
    server.http().Post("/recepcao/lotes", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(Reception, "application/xml");
    });
    // These settings carry no client certificate, so the server's handshake refuses every attempt.
    TransportSettings settings;
    settings.caBundle = (efdtest::certsDir() / "ca.crt").string();
    settings.retryIntervalMs = 10;
    Transport transport(settings);
    try {
        transport.post(server.baseUrl() + "/recepcao/lotes", "<x/>", "application/xml");
        FAIL() << "a server demanding a client certificate answered";
    } catch (const TransportError& e) {
        // The message must report two attempts ("após 2 tentativa(s)"), showing that a refused
        // handshake is retried once.
        EXPECT_NE(std::string(e.what()).find("após 2 tentativa(s)"), std::string::npos) << e.what();
    }
}

TEST(Transport, RefusesAnUntrustedServer) {
    MutualTlsServer server;
    std::atomic<int> requests{0};
    server.http().Post("/recepcao/lotes", [&](const httplib::Request&, httplib::Response& res) {
        ++requests;
        res.set_content(Reception, "application/xml");
    });
    ClientConfig config = clientConfig(server.baseUrl());
    // The bundle does not hold the CA that issued the server certificate, so verification fails
    // before any request reaches the handler.
    config.caBundle = (efdtest::certsDir() / "other-client.crt").string(); // not the server's CA
    Client client(config);
    client.addEvent(sampleEvent(EventType::R2098));
    const std::string error = transportError(client);
    EXPECT_NE(error.find("Falha na comunicação"), std::string::npos) << error;
    EXPECT_EQ(requests, 0);
    // Nothing was received, so no raw answer is recorded.
    EXPECT_EQ(client.lastRawAnswer(), "");
}

TEST(Transport, RetriesAfterATimeoutOnTheSameConnection) {
    MutualTlsServer server;
    std::atomic<int> requests{0};
    std::vector<std::string> bodies;
    std::mutex bodiesMutex;
    // The first answer is held until the client has given up on it and retried.
    std::promise<void> release;
    // The shared_future is copied into the handler, so each request can wait on the same release.
    std::shared_future<void> released = release.get_future().share();
    server.http().Post("/recepcao/lotes",
                       [&, released](const httplib::Request& req, httplib::Response& res) {
                           {
                               std::lock_guard lock(bodiesMutex);
                               bodies.push_back(req.body);
                           }
                           // Only the first request blocks. Once the client's 300 ms timeout
                           // expires it retries, and the second request is answered at once.
                           if (++requests == 1)
                               released.wait();
                           res.set_content(Reception, "application/xml");
                       });
    ClientConfig config = clientConfig(server.baseUrl());
    config.timeoutMs = 300;
    Client client(config);
    client.addEvent(sampleEvent(EventType::R2098));
    const Exchange exchange = client.send();
    // Releasing after send returns frees the blocked handler thread, so the server's destructor
    // can stop and join it.
    release.set_value();
    EXPECT_EQ(requests, 2);
    ASSERT_EQ(bodies.size(), 2u);
    EXPECT_EQ(bodies[0], bodies[1]) << "a retry must post the same batch";
    ASSERT_TRUE(exchange.answer.has_value());
    EXPECT_EQ(exchange.answer->protocoloEnvio, "2.202406.77");
    // After a timeout, the next send on the same client still goes through.
    EXPECT_NO_THROW(client.send());
}

TEST(Transport, GivesUpAfterTheLastAttempt) {
    MutualTlsServer server;
    std::atomic<int> requests{0};
    // No answer leaves before the client has given up on every attempt.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    server.http().Post("/recepcao/lotes",
                       [&, released](const httplib::Request&, httplib::Response& res) {
                           ++requests;
                           // Every request blocks. Two 200 ms timeouts pass, then send throws a
                           // TransportError reporting both attempts.
                           released.wait();
                           res.set_content(Reception, "application/xml");
                       });
    ClientConfig config = clientConfig(server.baseUrl());
    config.timeoutMs = 200;
    Client client(config);
    client.addEvent(sampleEvent(EventType::R2098));
    const std::string error = transportError(client);
    // Released before the checks, so the blocked handlers end and the server can shut down even if
    // a check fails.
    release.set_value();
    EXPECT_NE(error.find("após 2 tentativa(s)"), std::string::npos) << error;
    EXPECT_EQ(requests, 2);
}

TEST(Transport, ConsultsAProtocolWithGet) {
    MutualTlsServer server;
    std::string path;
    // The regex route accepts any protocol after /consulta/lotes/. The test then compares the
    // exact path.
    server.http().Get(R"(/consulta/lotes/(.+))",
                      [&](const httplib::Request& req, httplib::Response& res) {
                          path = req.path;
                          res.set_content(Reception, "application/xml");
                      });
    Client client(clientConfig(server.baseUrl()));
    const Exchange exchange = client.consult("2.202406.77");
    EXPECT_EQ(path, "/consulta/lotes/2.202406.77");
    ASSERT_TRUE(exchange.answer.has_value());
    EXPECT_EQ(exchange.answer->statusCode, "1");
}

TEST(Transport, ConsultsALayout1ClosingResult) {
    MutualTlsServer server;
    std::string body, action;
    server.http().Post("/WsREINFConsultas/ConsultasReinf.svc", [&](const httplib::Request& req,
                                                                   httplib::Response& res) {
        body = req.body;
        action = req.get_header_value("SOAPAction");
        res.set_content(
            "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body>"
            "<ConsultaResultadoFechamento2099Response xmlns=\"http://sped.fazenda.gov.br/\">"
            "<ConsultaResultadoFechamento2099Result><Reinf xmlns=\"http://www.reinf.esocial."
            "gov.br/schemas/evtTotalContrib/v1_05_01\"><evtTotalContrib id=\"ID1\">"
            "<ideEvento><perApur>2018-05</perApur></ideEvento><ideContri><tpInsc>1</tpInsc>"
            "<nrInsc>11222333</nrInsc></ideContri><ideRecRetorno><ideStatus><cdRetorno>2"
            "</cdRetorno><descRetorno>EM PROCESSAMENTO</descRetorno></ideStatus>"
            "</ideRecRetorno><infoRecEv><nrProtEntr>1.8.99</nrProtEntr><dhProcess>"
            "2018-06-01T10:00:00</dhProcess><tpEv>2099</tpEv><idEv>ID2</idEv><hash>h</hash>"
            "</infoRecEv></evtTotalContrib></Reinf></ConsultaResultadoFechamento2099Result>"
            "</ConsultaResultadoFechamento2099Response></s:Body></s:Envelope>",
            "text/xml");
    });
    Client client(clientConfig(server.baseUrl(), Layout::V1_05_01));
    const Exchange exchange = client.consult("1.8.99");
    EXPECT_EQ(action,
              "\"http://sped.fazenda.gov.br/ConsultasReinf/ConsultaResultadoFechamento2099\"");
    // The request body must carry tpInsc, nrInsc (the first eight digits of the contributor
    // number) and the closing protocol, in that order.
    EXPECT_NE(body.find("<tpInsc>1</tpInsc><nrInsc>11222333</nrInsc><numeroProtocoloFechamento>"
                        "1.8.99</numeroProtocoloFechamento>"),
              std::string::npos)
        << body;
    ASSERT_TRUE(exchange.answer.has_value()) << exchange.answerError;
    // The single evtTotalContrib in the answer becomes one return entry, holding its kind, return
    // code and protocol.
    ASSERT_EQ(exchange.answer->returns.size(), 1u);
    EXPECT_EQ(exchange.answer->returns[0].kind, "evtTotalContrib");
    EXPECT_EQ(exchange.answer->returns[0].cdRetorno, "2");
    EXPECT_EQ(exchange.answer->returns[0].nrProtEntr, "1.8.99");
}

// No request is made here; only URL composition is tested. The environment picks the official host
// unless baseUrl is set, and configure replaces the whole configuration.
TEST(Client, UsesTheOfficialEndpointsUnlessOverridden) {
    ClientConfig config;
    config.environment = Environment::Production;
    Client client(config);
    EXPECT_EQ(client.receptionUrl(), "https://reinf.receita.economia.gov.br/recepcao/lotes");
    config.environment = Environment::Restricted;
    client.configure(config);
    EXPECT_EQ(client.consultationUrl("1.2.3"),
              "https://pre-reinf.receita.economia.gov.br/consulta/lotes/1.2.3");
    config.baseUrl = "https://127.0.0.1:9";
    client.configure(config);
    EXPECT_EQ(client.receptionUrl(), "https://127.0.0.1:9/recepcao/lotes");
}

// Validation runs before signing: a three-digit CNPJ makes send throw ValidationError.
TEST(Client, RefusesBeforeSigningWhenAnEventIsInvalid) {
    Client client(clientConfig("https://127.0.0.1:9"));
    auto event = std::get<R2010>(sampleEvent(EventType::R2010));
    event.cnpjPrestador = "123";
    client.addEvent(event);
    EXPECT_THROW(client.send(), ValidationError);
    client.clearEvents();
    // With no events left, send must throw a ReinfError.
    EXPECT_THROW(client.send(), ReinfError);
    // Every event of an asynchronous batch belongs to the batch's contributor.
    auto other = std::get<R2098>(sampleEvent(EventType::R2098));
    other.ideContri.nrInsc = "44555666000181";
    client.addEvent(other);
    EXPECT_THROW(client.send(), ValidationError);
}

// A schema refusal must come before sending, in the alert format: TAG path, then the event ID.
TEST(Client, ReportsSchemaErrorsInTheAlertFormatBeforeSending) {
    Client client(clientConfig("https://127.0.0.1:9"));
    auto event = std::get<R1070>(sampleEvent(EventType::R1070));
    event.infoSusp[0].indSusp = "07"; // two digits, but not a code of the layout
    client.addEvent(event);
    try {
        client.send();
        FAIL() << "an event the schema refuses was sent";
    } catch (const SchemaError& e) {
        EXPECT_NE(std::string(e.what()).find(
                      "TAG:Reinf/evtTabProcesso/infoProcesso/alteracao/ideProcesso/infoSusp/"
                      "indSusp ID:ID111222333000000"),
                  std::string::npos)
            << e.what();
    }
}

TEST(Client, RefusesAnExpiredCertificateBeforeSending) {
    ClientConfig config = clientConfig("https://127.0.0.1:9");
    config.pfxPath = (efdtest::certsDir() / "client-expired.pfx").string();
    Client client(config);
    client.addEvent(sampleEvent(EventType::R2098));
    // An expired certificate is refused with a CertificateError before anything is sent.
    EXPECT_THROW(client.send(), CertificateError);
}

TEST(Batch, RefusesEmptyAndOversizedBatches) {
    // Both an empty list and MaxEventsAsyncBatch + 1 events are refused. The events here are
    // default-constructed, so the refusal comes from the count alone.
    EXPECT_THROW(asyncBatchXml(1, "11222333", {}), ReinfError);
    std::vector<SignedEvent> many(MaxEventsAsyncBatch + 1);
    EXPECT_THROW(asyncBatchXml(1, "11222333", many), ReinfError);
}

} // namespace

// The server answers 2 MiB, while the limit is 64 × 1024 = 65536 bytes, the number the message
// must contain. Exceeding the limit while reading must not cause a retry, so exactly one request
// arrives.
TEST(Transport, AnAnswerOverTheLimitIsRefusedWhileReadingAndNotRetried) {
    MutualTlsServer server;
    std::atomic<int> requests{0};
    server.http().Post("/recepcao/lotes", [&](const httplib::Request&, httplib::Response& res) {
        ++requests;
        res.set_content(std::string(2 * 1024 * 1024, 'x'), "application/xml");
    });
    ClientConfig config = clientConfig(server.baseUrl());
    config.maxAnswerBytes = 64 * 1024;
    Client client(config);
    client.addEvent(sampleEvent(EventType::R2098));
    const std::string error = transportError(client);
    EXPECT_NE(error.find("excede o limite de 65536 bytes"), std::string::npos) << error;
    EXPECT_EQ(requests, 1);
}

// Another company's certificate signs only as a proxy the settings name; the refusal comes
// before anything is signed and names both CNPJs.
TEST(Transport, AnotherCompanysCertificateSignsOnlyAsAnAuthorisedProxy) {
    ClientConfig config = clientConfig("https://127.0.0.1:1");
    config.pfxPath = (efdtest::certsDir() / "other-client.pfx").string();
    // The other certificate's CNPJ must be 14 characters, so the search for it in the message
    // below is meaningful.
    const std::string outro = Certificate::loadPkcs12(config.pfxPath, config.pfxPassword)->cnpj();
    ASSERT_EQ(outro.size(), 14u);
    {
        Client client(config);
        client.addEvent(sampleEvent(EventType::R2098));
        try {
            // generate builds and signs without sending. It must throw naming both the
            // certificate's CNPJ and the contributor's.
            client.generate();
            FAIL() << "signed with another company's certificate";
        } catch (const CertificateError& e) {
            const std::string text = e.what();
            EXPECT_NE(text.find(outro), std::string::npos) << text;
            EXPECT_NE(text.find("11222333000181"), std::string::npos) << text;
        }
    }
    // Listing the other CNPJ as an authorised signer lets the same certificate sign.
    config.authorisedSigners = {outro};
    Client client(config);
    client.addEvent(sampleEvent(EventType::R2098));
    EXPECT_NO_THROW(client.generate());
}

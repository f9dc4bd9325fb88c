#pragma once

#include "efdreinf/answers.h"
#include "efdreinf/eventpipeline.h"
#include "efdreinf/events.h"
#include "efdreinf/layout.h"
#include "efdreinf/transport.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace efdreinf {

class XmlSigner;
class SchemaValidator;

struct ClientConfig {
    std::string pfxPath, pfxPassword;
    Environment environment = Environment::Restricted;
    Layout layout = Layout::V2_01_02;
    int contributorType = 1;            // 1 CNPJ, 2 CPF
    std::string contributorNumber;      // full digits; the root rule is applied for the batch
    std::string contributorNatJur;      // legal nature: public bodies keep the full CNPJ
    std::filesystem::path schemaFolder; // official XSD package; empty: no validation
    std::string alertFormat = "TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%.";
    std::string baseUrl;  // overrides the official endpoint of the environment
    std::string caBundle; // trusted CAs of the server (PEM); empty: system store
    long timeoutMs = 5000;
    int attempts = 2;
    long retryIntervalMs = 2000;
    ProxySettings proxy;
    std::size_t maxAnswerBytes = DefaultMaxAnswerBytes;
    // CNPJs whose certificates may sign for any contributor (authorised proxies).
    std::vector<std::string> authorisedSigners;
};

// What one exchange sent and got back. The raw answer is always kept; `answer` is empty when
// the text could not be read (`answerError` says why).
struct Exchange {
    std::vector<SignedEvent> events; // empty for a consultation
    std::string requestXml;
    std::string url;
    HttpResponse response;
    std::optional<Answer> answer;
    std::string answerError;
};

// The component the transmitter drives: configure, clear, add events, send one batch, read
// the answer, consult a protocol.
class Client {
public:
    explicit Client(ClientConfig config = {});
    ~Client();
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    // New settings take effect at the next use; certificate and connection are reloaded
    // only when their settings changed.
    void configure(ClientConfig config);
    const ClientConfig& config() const { return m_config; }

    // Where event Ids come from; without one they are made from the signing second and the
    // event's key, which only a single signer at a modest pace keeps unique.
    void setIdAllocator(EventIdAllocator allocator) { m_idAllocator = std::move(allocator); }

    void clearEvents();
    void addEvent(Event event);
    const std::vector<Event>& events() const { return m_events; }

    // Id, XML, signature and schema validation of every event added; throws on any refusal.
    std::vector<SignedEvent> generate();
    // Generates the events and sends them as one batch (asynchronous envelope for 2.x, SOAP
    // for 1.x). Generation and transport errors raise; an unreadable answer does not.
    Exchange send();
    // The two halves of send: the signed batch, ready to post, and its posting. A batch
    // prepared once may be posted again as it stands (same bytes, same event Ids).
    Exchange prepareBatch();
    Exchange post(Exchange prepared);
    // Batches of several events built one event at a time: `sign` generates, signs and
    // validates one event (throws on any refusal, so the caller knows which one), and
    // `prepareBatch(events)` wraps events signed that way into a batch ready to post.
    SignedEvent sign(const Event& event);
    Exchange prepareBatch(std::vector<SignedEvent> events);
    // Layout 2.x: the batch consultation by protocol. Layout 1.x: the R-2099 closing result.
    Exchange consult(const std::string& protocol);

    const std::string& lastRawAnswer() const { return m_lastRawAnswer; }
    std::string receptionUrl() const;
    std::string consultationUrl(const std::string& protocol) const;
    std::string batchContributorNumber() const;

private:
    const XmlSigner& signer();
    void checkContributor() const;
    void checkContributor(const Event& event) const;
    SchemaValidator* validator();
    void checkSigner(const XmlSigner& signer) const;
    Transport& transport();
    Exchange exchange(Exchange request, const std::string& contentType,
                      const std::string& soapAction);

    ClientConfig m_config;
    std::vector<Event> m_events;
    EventIdAllocator m_idAllocator;
    std::unique_ptr<XmlSigner> m_signer;
    std::unique_ptr<SchemaValidator> m_validator;
    std::unique_ptr<Transport> m_transport;
    std::string m_lastRawAnswer;
};

// Lib/Schemas/Reinf beside the running executable, where the official package is installed.
std::filesystem::path defaultSchemaFolder();

// Official base address of the web service for the environment and layout.
std::string officialBaseUrl(Environment environment, Layout layout);

} // namespace efdreinf

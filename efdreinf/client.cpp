/*
 * Implements the Client that turns queued events into signed, validated batches and exchanges them
 * with the web service. The signer, schema validator and transport are created on first use and
 * kept until configure sees a change in the settings each one was built from. Both generate and
 * sign go through validator, signer and checkSigner before buildSignedEvent. prepareBatch builds
 * the request document for the layout, and exchange sends it, stores the raw body and parses it
 * without letting a parse error escape. Layout V2_01_02 uses REST paths and the 2.x envelope, and
 * every other layout uses the SOAP services.
 */
#include "efdreinf/client.h"

#include "efdreinf/batch.h"
#include "efdreinf/error.h"
#include "efdreinf/eventid.h"
#include "efdreinf/schemavalidator.h"
#include "efdreinf/signer.h"

namespace efdreinf {

// If /proc/self/exe cannot be read, the folder is taken relative to the working directory.
// Otherwise an executable at /opt/app/bin/tool gives /opt/app/bin/Lib/Schemas/Reinf.
std::filesystem::path defaultSchemaFolder() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return (ec ? std::filesystem::current_path() : exe.parent_path()) / "Lib" / "Schemas" / "Reinf";
}

std::string officialBaseUrl(Environment environment, Layout layout) {
    const bool production = environment == Environment::Production;
    if (layout == Layout::V2_01_02)
        return production ? "https://reinf.receita.economia.gov.br"
                          : "https://pre-reinf.receita.economia.gov.br";
    return production ? "https://reinf.receita.fazenda.gov.br"
                      : "https://preprodefdreinf.receita.fazenda.gov.br";
}

Client::Client(ClientConfig config) : m_config(std::move(config)) {}

Client::~Client() = default;

// Each cached object is dropped only when a setting it was built from changes. The signer depends
// on the certificate path and password, the validator on the schema folder, and the transport on
// the fields passed into TransportSettings. alertFormat is not compared here, because validator()
// applies it again on every call.
void Client::configure(ClientConfig config) {
    const ClientConfig& old = m_config;
    if (config.pfxPath != old.pfxPath || config.pfxPassword != old.pfxPassword)
        m_signer.reset();
    if (config.schemaFolder != old.schemaFolder)
        m_validator.reset();
    if (config.pfxPath != old.pfxPath || config.pfxPassword != old.pfxPassword ||
        config.caBundle != old.caBundle || config.layout != old.layout ||
        config.timeoutMs != old.timeoutMs || config.attempts != old.attempts ||
        config.retryIntervalMs != old.retryIntervalMs || config.proxy.host != old.proxy.host ||
        config.proxy.port != old.proxy.port || config.proxy.user != old.proxy.user ||
        config.proxy.password != old.proxy.password || config.maxAnswerBytes != old.maxAnswerBytes)
        m_transport.reset();
    // This assignment comes last because old refers to m_config. Replacing m_config earlier would
    // compare the new settings with themselves.
    m_config = std::move(config);
}

void Client::clearEvents() {
    m_events.clear();
}

void Client::addEvent(Event event) {
    m_events.push_back(std::move(event));
}

// An empty pfxPath is refused before anything is loaded. The file is read only when the signer is
// created, but validity is checked on every call.
const XmlSigner& Client::signer() {
    if (m_config.pfxPath.empty())
        throw CertificateError("Certificado digital não configurado.");
    if (!m_signer)
        m_signer = std::make_unique<XmlSigner>(
            Certificate::loadPkcs12(m_config.pfxPath, m_config.pfxPassword));
    m_signer->certificate().checkValidity(); // it may have expired since it was loaded
    return *m_signer;
}

Transport& Client::transport() {
    // TransportSettings copies the config at creation time. configure resets the transport, so
    // changed settings reach the next one created.
    if (!m_transport)
        m_transport = std::make_unique<Transport>(
            TransportSettings{m_config.pfxPath, m_config.pfxPassword, m_config.caBundle,
                              m_config.layout, m_config.timeoutMs, m_config.attempts,
                              m_config.retryIntervalMs, m_config.proxy, m_config.maxAnswerBytes});
    return *m_transport;
}

// Returns null when no schema folder is set; the pipeline receives that pointer as it is. The
// alert format is applied on every call, so a configure that changed only the format still takes
// effect.
SchemaValidator* Client::validator() {
    if (!m_validator && !m_config.schemaFolder.empty())
        m_validator = std::make_unique<SchemaValidator>(m_config.schemaFolder);
    if (m_validator)
        m_validator->setAlertFormat(m_config.alertFormat);
    return m_validator.get();
}

// All events share one timestamp, taken after the signer is ready and the signer's CNPJ is
// accepted. Any exception from buildSignedEvent aborts the whole call, so a partial list is never
// returned.
std::vector<SignedEvent> Client::generate() {
    if (m_events.empty())
        throw ReinfError("Nenhum evento para gerar.");
    SchemaValidator* schemas = validator();
    const XmlSigner& eventSigner = signer();
    checkSigner(eventSigner);
    const auto now = orvix::DateTime::now();
    std::vector<SignedEvent> out;
    out.reserve(m_events.size());
    for (const Event& event : m_events)
        out.push_back(buildSignedEvent(event, m_config.layout, m_config.environment,
                                       eventIdFor(event, now, m_idAllocator), now, eventSigner,
                                       schemas));
    return out;
}

// The per-event contributor check runs only for 2.x, whose batch names a single contributor.
// Layout 1.x skips it.
SignedEvent Client::sign(const Event& event) {
    if (m_config.layout == Layout::V2_01_02)
        checkContributor(event);
    SchemaValidator* schemas = validator();
    const XmlSigner& eventSigner = signer();
    checkSigner(eventSigner);
    const auto now = orvix::DateTime::now();
    return buildSignedEvent(event, m_config.layout, m_config.environment,
                            eventIdFor(event, now, m_idAllocator), now, eventSigner, schemas);
}

// The events are wrapped as given, with no new signature and no contributor check. Their XML is
// embedded in the request unchanged.
Exchange Client::prepareBatch(std::vector<SignedEvent> events) {
    Exchange request;
    request.url = receptionUrl();
    request.requestXml =
        m_config.layout == Layout::V2_01_02
            ? asyncBatchXml(m_config.contributorType, batchContributorNumber(), events)
            : layout1BatchSoap(events);
    request.events = std::move(events);
    return request;
}

std::string Client::batchContributorNumber() const {
    return contributorNumber(m_config.contributorType, m_config.contributorNumber,
                             m_config.contributorNatJur);
}

// A non-empty baseUrl replaces only the host part. The path for the layout is still appended after
// it.
std::string Client::receptionUrl() const {
    const std::string base = m_config.baseUrl.empty()
                                 ? officialBaseUrl(m_config.environment, m_config.layout)
                                 : m_config.baseUrl;
    return base + (m_config.layout == Layout::V2_01_02 ? "/recepcao/lotes"
                                                       : "/WsREINF/RecepcaoLoteReinf.svc");
}

// In 2.x the protocol goes into the URL path. In 1.x the address is fixed and the protocol travels
// in the SOAP body.
std::string Client::consultationUrl(const std::string& protocol) const {
    const std::string base = m_config.baseUrl.empty()
                                 ? officialBaseUrl(m_config.environment, m_config.layout)
                                 : m_config.baseUrl;
    if (m_config.layout == Layout::V2_01_02)
        return base + "/consulta/lotes/" + protocol;
    return base + "/WsREINFConsultas/ConsultasReinf.svc";
}

// An empty requestXml selects GET; otherwise the body is POSTed with the given content type and
// SOAPAction. Transport exceptions propagate. A ReinfError from parseAnswer is kept in answerError
// and leaves answer unset.
Exchange Client::exchange(Exchange request, const std::string& contentType,
                          const std::string& soapAction) {
    m_lastRawAnswer.clear(); // a failed exchange must not leave the previous answer behind
    request.response =
        request.requestXml.empty()
            ? transport().get(request.url)
            : transport().post(request.url, request.requestXml, contentType, soapAction);
    m_lastRawAnswer = request.response.body;
    try {
        request.answer = parseAnswer(request.response.body);
    } catch (const ReinfError& e) {
        request.answerError = e.what();
    }
    return request;
}

void Client::checkContributor() const {
    for (const Event& event : m_events)
        checkContributor(event);
}

// Both numbers pass through contributorNumber with their own type and legal nature, so the
// comparison uses the form the batch would write. The inscription type must also match.
void Client::checkContributor(const Event& event) const {
    const IdeContri& c = eventBase(event).ideContri;
    if (c.tpInsc != m_config.contributorType ||
        contributorNumber(c.tpInsc, c.nrInsc, c.natJur) != batchContributorNumber())
        throw ValidationError("O evento " + std::string(eventTypeInfo(eventTypeOf(event)).code) +
                              " pertence a outro contribuinte (" + c.nrInsc + ") que o do lote (" +
                              m_config.contributorNumber + ").");
}

// A certificate of another company signs only as a proxy the settings name.
void Client::checkSigner(const XmlSigner& eventSigner) const {
    const std::string signerCnpj = eventSigner.certificate().cnpj();
    if (signerCnpj.empty() || m_config.contributorType != 1)
        return; // not an e-CNPJ: nothing to compare
    // Only the first eight digits, the CNPJ root, are compared. For example, signer 12345678000190
    // and contributor 12345678000271 both start with 12345678 and pass. A proxy must match the
    // signer's full CNPJ exactly.
    const std::string contributor = m_config.contributorNumber;
    if (signerCnpj.substr(0, 8) == contributor.substr(0, 8))
        return;
    for (const std::string& proxy : m_config.authorisedSigners)
        if (proxy == signerCnpj)
            return;
    throw CertificateError("O certificado digital é do CNPJ " + signerCnpj +
                           ", que não pertence ao contribuinte " + contributor +
                           " nem está configurado como procurador autorizado (procurador_cnpj).");
}

Exchange Client::send() {
    return post(prepareBatch());
}

Exchange Client::post(Exchange prepared) {
    // A 2.x post sends application/xml with no SOAPAction. A 1.x post sends SOAP text/xml with the
    // ReceberLoteEventos action. The prepared request is sent as it stands.
    const bool layout2 = m_config.layout == Layout::V2_01_02;
    return exchange(std::move(prepared), layout2 ? "application/xml" : "text/xml; charset=utf-8",
                    layout2 ? std::string() : std::string(Layout1BatchAction));
}

Exchange Client::prepareBatch() {
    Exchange request;
    request.url = receptionUrl();
    if (m_config.layout == Layout::V2_01_02) {
        // Every queued event is checked before anything is signed, so a contributor mismatch fails
        // before the certificate is even loaded.
        checkContributor(); // the batch names one contributor for all its events
        request.events = generate();
        request.requestXml =
            asyncBatchXml(m_config.contributorType, batchContributorNumber(), request.events);
        return request;
    }
    request.events = generate();
    request.requestXml = layout1BatchSoap(request.events);
    return request;
}

Exchange Client::consult(const std::string& protocol) {
    if (protocol.empty())
        throw ReinfError("Informe o número do protocolo a consultar.");
    Exchange request;
    request.url = consultationUrl(protocol);
    // In 2.x the request body stays empty, so exchange issues a GET on the URL that carries the
    // protocol.
    if (m_config.layout == Layout::V2_01_02)
        return exchange(std::move(request), {}, {});
    request.requestXml =
        layout1ClosingQuerySoap(m_config.contributorType, batchContributorNumber(), protocol);
    return exchange(std::move(request), "text/xml; charset=utf-8", Layout1ClosingQueryAction);
}

} // namespace efdreinf

/*
 * Support code for tests that talk to the simulated Reinf reception service over TLS. RunningSim
 * starts a SimServer on a background thread, and Client sends HTTPS requests to it with an
 * optional client certificate. Events builds unsigned event XML from EventFields, signs it with a
 * key read from a PFX file, and wraps signed events into REST or SOAP batches. parseAnswer,
 * returnProblem, waitProcessed and sendAndWait read the replies, so a test can post a batch and
 * then poll its protocol until processing ends.
 */
#include "tests/simulator/simtestsupport.h"

#include "tests/support/wait.h"

#include "common/datetime.h"
#include "simulator/schemaset.h"
#include "simulator/xmldocument.h"

#include <openssl/pkcs12.h>
#include <openssl/provider.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace simtest {

namespace fs = std::filesystem;

// Counts from today's date and formats it as year-month, so an offset of -1 gives the previous
// month's period.
std::string monthOffset(int offset) {
    return orvix::DateTime::today().addMonths(offset).format("yyyy-mm");
}

RunningSim::RunningSim(const std::string& stateDir, int delayMs,
                       std::vector<receitasim::Fault> faults) {
    receitasim::SimConfig config;
    config.caFile = certsDir() + "/ca.crt";
    config.certFile = certsDir() + "/server.crt";
    config.keyFile = certsDir() + "/server.key";
    config.stateDir = stateDir;
    config.schemasDir = schemasDir();
    config.processingDelayMs = delayMs;
    config.faults = std::move(faults);
    config.maxBodyBytes = 1024 * 1024;
    m_server = std::make_unique<receitasim::SimServer>(config);
    // The port must be bound before the serving thread starts, so url() has a known port as soon
    // as the constructor returns.
    m_port = m_server->bind();
    m_thread = std::thread([this] { m_server->serve(); });
}

RunningSim::~RunningSim() {
    // Stopping the server before the join lets serve() return; joining first would block forever.
    m_server->stop();
    m_thread.join();
}

std::string RunningSim::url(const std::string& path) const {
    return "https://127.0.0.1:" + std::to_string(m_port) + path;
}

namespace {

// Every chunk is appended to the std::string given as the write target. Returning the full byte
// count tells curl the chunk was consumed, and a shorter count would abort the transfer.
size_t collect(char* data, size_t size, size_t count, void* out) {
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

} // namespace

// An empty pfxName gives a client with no certificate, which only checks the server against the
// test CA.
Client::Client(const std::string& pfxName, long timeoutMs) : m_curl(curl_easy_init()) {
    m_pfx = certsDir() + "/" + pfxName;
    const std::string ca = certsDir() + "/ca.crt";
    curl_easy_setopt(m_curl, CURLOPT_CAINFO, ca.c_str());
    if (!pfxName.empty()) {
        curl_easy_setopt(m_curl, CURLOPT_SSLCERTTYPE, "P12");
        curl_easy_setopt(m_curl, CURLOPT_SSLCERT, m_pfx.c_str());
        const std::string password = pfxPassword();
        // curl copies string options, so password can go out of scope right after this call. m_pfx
        // is still kept as a member for the path.
        curl_easy_setopt(m_curl, CURLOPT_KEYPASSWD, password.c_str());
    }
    curl_easy_setopt(m_curl, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(m_curl, CURLOPT_WRITEFUNCTION, collect);
}

Client::~Client() {
    curl_easy_cleanup(m_curl);
}

// The curl handle is reused across calls, so each call sets its own URL, write target and headers.
// Method-specific options are then reset so a later GET does not inherit a custom verb.
HttpResult Client::send(const std::string& method, const std::string& url, const std::string& body,
                        const std::string& contentType) {
    HttpResult result;
    curl_easy_setopt(m_curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(m_curl, CURLOPT_WRITEDATA, &result.body);
    curl_slist* headers = nullptr;
    if (method == "GET") {
        curl_easy_setopt(m_curl, CURLOPT_HTTPGET, 1L);
    } else {
        curl_easy_setopt(m_curl, CURLOPT_CUSTOMREQUEST,
                         method == "POST" ? nullptr : method.c_str());
        curl_easy_setopt(m_curl, CURLOPT_POST, 1L);
        // POSTFIELDS does not copy the data, so body must stay alive until curl_easy_perform
        // returns; it does, because it is a parameter of this call.
        curl_easy_setopt(m_curl, CURLOPT_POSTFIELDS, body.data());
        curl_easy_setopt(m_curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
        headers = curl_slist_append(headers, ("Content-Type: " + contentType).c_str());
    }
    curl_easy_setopt(m_curl, CURLOPT_HTTPHEADER, headers);
    result.curlCode = curl_easy_perform(m_curl);
    curl_easy_getinfo(m_curl, CURLINFO_RESPONSE_CODE, &result.status);
    // The custom verb and header list are cleared from the handle before the list is freed, so the
    // handle never points at freed memory.
    curl_easy_setopt(m_curl, CURLOPT_CUSTOMREQUEST, nullptr);
    curl_easy_setopt(m_curl, CURLOPT_HTTPHEADER, nullptr);
    curl_slist_free_all(headers);
    return result;
}

HttpResult Client::post(const std::string& url, const std::string& body,
                        const std::string& contentType) {
    return send("POST", url, body, contentType);
}

HttpResult Client::get(const std::string& url) {
    // A GET sends no body and no Content-Type header.
    return send("GET", url, {}, {});
}

std::unique_ptr<receitasim::XmlSigner> signerFromPfx(const std::string& pfxName) {
    // The static initializer loads the provider only once per process, on the first call. The
    // result is kept only to trigger that load.
    static OSSL_PROVIDER* legacy = OSSL_PROVIDER_try_load(nullptr, "legacy", 1);
    (void)legacy;
    FILE* in = std::fopen((certsDir() + "/" + pfxName).c_str(), "rb");
    if (!in)
        throw std::runtime_error("PFX ausente: " + pfxName);
    PKCS12* p12 = d2i_PKCS12_fp(in, nullptr);
    std::fclose(in);
    EVP_PKEY* key = nullptr;
    X509* cert = nullptr;
    STACK_OF(X509)* chain = nullptr;
    // A missing or unparsable PKCS12 structure and a wrong password both end in the same "PFX
    // ilegivel" error.
    const bool ok = p12 && PKCS12_parse(p12, pfxPassword().c_str(), &key, &cert, &chain) == 1;
    PKCS12_free(p12);
    if (!ok)
        throw std::runtime_error("PFX ilegivel: " + pfxName);
    // The signer is built from the key and certificate before the local references are released,
    // and the chain is discarded.
    auto signer = std::make_unique<receitasim::XmlSigner>(key, cert);
    EVP_PKEY_free(key);
    X509_free(cert);
    sk_X509_pop_free(chain, X509_free);
    return signer;
}

namespace {

constexpr const char* Ns = "http://www.reinf.esocial.gov.br/schemas/";

// Opens the Reinf root in the schema's layout namespace and the event element with its id. close()
// must be given the same element name to balance it.
std::string open(const std::string& schema, const std::string& element, const std::string& id) {
    return "<Reinf xmlns=\"" + std::string(Ns) + schema + "/v2_01_02\"><" + element + " id=\"" +
           id + "\">";
}

std::string close(const std::string& element) {
    return "</" + element + "></Reinf>";
}

// An empty value leaves the element out entirely. This lets a test omit optional fields, such as
// nrRecibo on a first send, by leaving them blank.
std::string tag(const std::string& name, const std::string& value) {
    return value.empty() ? std::string() : "<" + name + ">" + value + "</" + name + ">";
}

// A caller-supplied id is kept as is, for example to resend an event with the same id; otherwise a
// fresh one is generated.
std::string idOr(const EventFields& s) {
    return s.id.empty() ? Events::newId(s.nrInsc, s.tpInsc) : s.id;
}

std::string contributor(const EventFields& s) {
    return "<ideContri><tpInsc>" + s.tpInsc + "</tpInsc><nrInsc>" + s.nrInsc +
           "</nrInsc></ideContri>";
}

std::string tableHeader(const EventFields& s) {
    return "<ideEvento>" + tag("tpAmb", s.tpAmb) +
           "<procEmi>1</procEmi><verProc>orvix-test</verProc></ideEvento>" + contributor(s);
}

std::string periodicHeader(const EventFields& s) {
    return "<ideEvento>" + tag("indRetif", s.indRetif) + tag("nrRecibo", s.nrRecibo) +
           tag("perApur", s.perApur) + tag("tpAmb", s.tpAmb) +
           "<procEmi>1</procEmi><verProc>orvix-test</verProc></ideEvento>" + contributor(s);
}

std::string closingHeader(const EventFields& s) {
    return "<ideEvento>" + tag("perApur", s.perApur) + tag("tpAmb", s.tpAmb) +
           "<procEmi>1</procEmi><verProc>orvix-test</verProc></ideEvento>" + contributor(s);
}

std::string responsible() {
    return "<ideRespInf><nmResp>MARIA DA SILVA</nmResp><cpfResp>12345678909</cpfResp></ideRespInf>";
}

} // namespace

// The id is built as "ID" + tpInsc + nrInsc forced to 14 characters + the per-process stamp + a
// five-digit sequence. For example, nrInsc "11222333" becomes "11222333000000", and the 123rd call
// contributes "00123".
std::string Events::newId(const std::string& nrInsc, const std::string& tpInsc) {
    // The atomic counter keeps ids distinct when events are built from several threads. It wraps
    // after 99999 because of the modulo.
    static std::atomic<unsigned> sequence{1};
    std::string number = nrInsc;
    number.resize(14, '0');
    char seq[8];
    std::snprintf(seq, sizeof seq, "%05u", sequence++ % 100000u);
    // The second varies per process so ids stay unique across test runs on one state.
    static const std::string stamp = [] {
        std::random_device random;
        char text[16];
        std::snprintf(text, sizeof text, "20261201%02u%02u%02u", random() % 24, random() % 60,
                      random() % 60);
        return std::string(text);
    }();
    return "ID" + tpInsc + number + stamp + seq;
}

std::string Events::r1000(const EventFields& s) {
    const std::string period = "<idePeriodo>" + tag("iniValid", s.iniValid) +
                               tag("fimValid", s.fimValid) + "</idePeriodo>";
    const std::string cadastro =
        "<infoCadastro>" + tag("classTrib", s.classTrib) +
        "<indEscrituracao>1</indEscrituracao>"
        "<indDesoneracao>0</indDesoneracao><indAcordoIsenMulta>0</indAcordoIsenMulta>"
        "<indSitPJ>0</indSitPJ><contato><nmCtt>MARIA DA SILVA</nmCtt>"
        "<cpfCtt>12345678909</cpfCtt></contato></infoCadastro>";
    // For an "exclusao" operation only the validity period is sent. Any other operation also
    // carries the registration block.
    std::string body = period;
    if (s.operation != "exclusao")
        body += cadastro;
    if (!s.newIniValid.empty())
        body += "<novaValidade>" + tag("iniValid", s.newIniValid) + "</novaValidade>";
    // s.operation becomes the element name that wraps the body inside infoContri.
    return open("evtInfoContribuinte", "evtInfoContri", idOr(s)) + tableHeader(s) +
           "<infoContri><" + s.operation + ">" + body + "</" + s.operation + "></infoContri>" +
           close("evtInfoContri");
}

std::string Events::r2010(const EventFields& s) {
    // When vlrTotalRet is left empty, the establishment total equals the item retention. Setting
    // it separately lets a test make the two disagree.
    const std::string totalRet = s.vlrTotalRet.empty() ? s.vlrRetencao : s.vlrTotalRet;
    return open("evtTomadorServicos", "evtServTom", idOr(s)) + periodicHeader(s) +
           "<infoServTom><ideEstabObra><tpInscEstab>1</tpInscEstab>"
           "<nrInscEstab>11222333000181</nrInscEstab><indObra>0</indObra><idePrestServ>" +
           tag("cnpjPrestador", s.cnpjPrestador) + tag("vlrTotalBruto", s.vlrBruto) +
           tag("vlrTotalBaseRet", s.vlrBase) + tag("vlrTotalRetPrinc", totalRet) +
           "<indCPRB>0</indCPRB><nfs><serie>1</serie><numDocto>123</numDocto>" +
           tag("dtEmissaoNF", s.perApur + "-10") + tag("vlrBruto", s.vlrBruto) +
           "<infoTpServ><tpServico>100000001</tpServico>" + tag("vlrBaseRet", s.vlrBase) +
           tag("vlrRetencao", s.vlrRetencao) + tag("vlrRetSub", s.vlrRetSub) +
           "</infoTpServ></nfs></idePrestServ>"
           "</ideEstabObra></infoServTom>" +
           close("evtServTom");
}

std::string Events::r2050(const EventFields& s) {
    return open("evtInfoProdRural", "evtComProd", idOr(s)) + periodicHeader(s) +
           "<infoComProd><ideEstab><tpInscEstab>1</tpInscEstab>"
           "<nrInscEstab>11222333000181</nrInscEstab><vlrRecBrutaTotal>5000,00</vlrRecBrutaTotal>"
           "<vlrCPApur>100,00</vlrCPApur><vlrRatApur>10,00</vlrRatApur>"
           "<vlrSenarApur>20,00</vlrSenarApur><vlrSenarSuspTotal>5,00</vlrSenarSuspTotal>"
           "<tipoCom><indCom>1</indCom><vlrRecBruta>5000,00</vlrRecBruta></tipoCom>"
           "</ideEstab></infoComProd>" +
           close("evtComProd");
}

std::string Events::r2055(const EventFields& s) {
    return open("evt2055AquisicaoProdRural", "evtAqProd", idOr(s)) + periodicHeader(s) +
           "<infoAquisProd><ideEstabAdquir><tpInscAdq>1</tpInscAdq>"
           "<nrInscAdq>11222333000181</nrInscAdq><ideProdutor><tpInscProd>2</tpInscProd>"
           "<nrInscProd>12345678909</nrInscProd>"
           "<detAquis><indAquis>1</indAquis><vlrBruto>1000,00</vlrBruto>"
           "<vlrCPDescPR>12,00</vlrCPDescPR><vlrRatDescPR>1,00</vlrRatDescPR>"
           "<vlrSenarDesc>2,00</vlrSenarDesc></detAquis>"
           "<detAquis><indAquis>2</indAquis><vlrBruto>500,00</vlrBruto>"
           "<vlrCPDescPR>6,00</vlrCPDescPR><vlrRatDescPR>0,50</vlrRatDescPR>"
           "<vlrSenarDesc>1,00</vlrSenarDesc></detAquis>"
           "</ideProdutor></ideEstabAdquir></infoAquisProd>" +
           close("evtAqProd");
}

std::string Events::r2060(const EventFields& s) {
    return open("evtInfoCPRB", "evtCPRB", idOr(s)) + periodicHeader(s) +
           "<infoCPRB><ideEstab><tpInscEstab>1</tpInscEstab>"
           "<nrInscEstab>11222333000181</nrInscEstab><vlrRecBrutaTotal>2000,00</vlrRecBrutaTotal>"
           "<vlrCPApurTotal>60,00</vlrCPApurTotal>"
           "<tipoCod><codAtivEcon>00000025</codAtivEcon><vlrRecBrutaAtiv>1000,00</vlrRecBrutaAtiv>"
           "<vlrExcRecBruta>0,00</vlrExcRecBruta><vlrAdicRecBruta>0,00</vlrAdicRecBruta>"
           "<vlrBcCPRB>1000,00</vlrBcCPRB><vlrCPRBapur>45,00</vlrCPRBapur></tipoCod>"
           "<tipoCod><codAtivEcon>00000200</codAtivEcon><vlrRecBrutaAtiv>1000,00</vlrRecBrutaAtiv>"
           "<vlrExcRecBruta>0,00</vlrExcRecBruta><vlrAdicRecBruta>0,00</vlrAdicRecBruta>"
           "<vlrBcCPRB>1000,00</vlrBcCPRB><vlrCPRBapur>15,00</vlrCPRBapur></tipoCod>"
           "</ideEstab></infoCPRB>" +
           close("evtCPRB");
}

std::string Events::r2098(const EventFields& s) {
    return open("evtReabreEvPer", "evtReabreEvPer", idOr(s)) + closingHeader(s) +
           close("evtReabreEvPer");
}

std::string Events::r2099(const EventFields& s) {
    // Empty flags2010 or flagsRural drop their elements. The service-provider and
    // sports-association flags are always sent as N.
    return open("evtFechamento", "evtFechaEvPer", idOr(s)) + closingHeader(s) + responsible() +
           "<infoFech>" + tag("evtServTm", s.flags2010) +
           "<evtServPr>N</evtServPr><evtAssDespRec>N</evtAssDespRec>"
           "<evtAssDespRep>N</evtAssDespRep>" +
           tag("evtComProd", s.flagsRural) + tag("evtCPRB", s.flagsRural) +
           tag("evtAquis", s.flagsRural) + "</infoFech>" + close("evtFechaEvPer");
}

std::string Events::r4020(const EventFields& s) {
    return open("evt4020PagtoBeneficiarioPJ", "evtRetPJ", idOr(s)) + periodicHeader(s) +
           "<ideEstab><tpInscEstab>1</tpInscEstab><nrInscEstab>11222333000181</nrInscEstab>"
           "<ideBenef>" +
           tag("cnpjBenef", s.cnpjBenef) + "<idePgto><natRend>15001</natRend><infoPgto>" +
           tag("dtFG", s.perApur + "-05") + tag("vlrBruto", s.vlrBruto) +
           "<retencoes><vlrBaseIR>1000,00</vlrBaseIR><vlrIR>15,00</vlrIR></retencoes>"
           "</infoPgto></idePgto></ideBenef></ideEstab>" +
           close("evtRetPJ");
}

// vlrIR is a separate argument so a test can vary or omit the tax amount through tag().
std::string Events::r4040(const EventFields& s, const std::string& vlrIR) {
    return open("evt4040PagtoBenefNaoIdentificado", "evtBenefNId", idOr(s)) + periodicHeader(s) +
           "<ideEstab><tpInscEstab>1</tpInscEstab><nrInscEstab>11222333000181</nrInscEstab>"
           "<ideNat><natRend>19009</natRend><infoPgto>" +
           tag("dtFG", s.perApur + "-09") +
           "<vlrLiq>6500,00</vlrLiq><vlrBaseIR>10000,00</vlrBaseIR>" + tag("vlrIR", vlrIR) +
           "<descr>Premios sorteados</descr></infoPgto></ideNat></ideEstab>" + close("evtBenefNId");
}

std::string Events::r4099(const EventFields& s) {
    return open("evt4099FechamentoDirf", "evtFech", idOr(s)) + closingHeader(s) + responsible() +
           "<infoFech>" + tag("fechRet", s.fechRet) + "</infoFech>" + close("evtFech");
}

std::string Events::r9000(const EventFields& s) {
    // The excluded event's receipt comes from nrRecibo, and its type from excludedType.
    return open("evtExclusao", "evtExclusao", idOr(s)) + tableHeader(s) + "<infoExclusao>" +
           tag("tpEvento", s.excludedType) + tag("nrRecEvt", s.nrRecibo) +
           tag("perApur", s.perApur) + "</infoExclusao>" + close("evtExclusao");
}

// Each occurrence of the layout version is replaced in turn. Because the replacement has the same
// eight-character length and does not contain the pattern, the search can resume at the same
// position without looping.
std::string Events::toLayout1(std::string eventXml) {
    for (size_t at = eventXml.find("v2_01_02"); at != std::string::npos;
         at = eventXml.find("v2_01_02", at))
        eventXml.replace(at, 8, "v1_05_01");
    return eventXml;
}

// Takes the value of the first lowercase id attribute, which for the builders above is the event
// element's id. For example, '<evtServTom id="ID1...">' yields "ID1...".
std::string Events::idOf(const std::string& eventXml) {
    const size_t at = eventXml.find(" id=\"") + 5;
    return eventXml.substr(at, eventXml.find('"', at) - at);
}

std::string Events::sign(const std::string& eventXml, const std::string& pfxName) {
    // Signers are cached per PFX name for the whole process, so each file is read and parsed only
    // once.
    static std::map<std::string, std::unique_ptr<receitasim::XmlSigner>> signers;
    auto& signer = signers[pfxName];
    if (!signer)
        signer = signerFromPfx(pfxName);
    receitasim::XmlDocument doc = receitasim::XmlDocument::parse(eventXml);
    // The XML is parsed first so a badly built event fails here with a readable message instead of
    // failing inside the signer.
    if (!doc.isValid())
        throw std::runtime_error("evento de teste mal formado: " + doc.errorText());
    signer->sign(doc.get(), idOf(eventXml));
    // The signature references the event element by the id read from the unsigned text.
    return doc.serialize(false);
}

// The asynchronous REST batch puts each signed event under an evento element whose Id matches the
// event's own id. The contributor type is fixed at 1, and only the number varies.
std::string Events::batch(const std::vector<std::string>& signedEvents, const std::string& nrInsc) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Reinf xmlns=\"http://www.reinf."
                      "esocial.gov.br/schemas/envioLoteEventosAssincrono/v1_00_00\">"
                      "<envioLoteEventos><ideContribuinte><tpInsc>1</tpInsc><nrInsc>" +
                      nrInsc + "</nrInsc></ideContribuinte><eventos>";
    for (const std::string& event : signedEvents)
        xml += "<evento Id=\"" + idOf(event) + "\">" + event + "</evento>";
    return xml + "</eventos></envioLoteEventos></Reinf>";
}

// The SOAP batch uses a lowercase id on evento and the v1_05_01 namespace, matching events
// converted with toLayout1.
std::string Events::soapBatch(const std::vector<std::string>& signedEvents) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?><soapenv:Envelope "
                      "xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\" "
                      "xmlns:sped=\"http://sped.fazenda.gov.br/\"><soapenv:Body>"
                      "<sped:ReceberLoteEventos><sped:loteEventos><Reinf xmlns=\"http://www."
                      "reinf.esocial.gov.br/schemas/envioLoteEventos/v1_05_01\"><loteEventos>";
    for (const std::string& event : signedEvents)
        xml += "<evento id=\"" + idOf(event) + "\">" + event + "</evento>";
    return xml + "</loteEventos></Reinf></sped:loteEventos></sped:ReceberLoteEventos>"
                 "</soapenv:Body></soapenv:Envelope>";
}

// Invalid XML yields a default Answer. A missing cdResposta becomes -1, which waitProcessed treats
// as finished.
Answer parseAnswer(const std::string& xml) {
    using namespace receitasim;
    Answer answer;
    XmlDocument doc = XmlDocument::parse(xml);
    if (!doc.isValid())
        return answer;
    xmlNode* root = path(doc.root(), "retornoLoteEventosAssincrono");
    const std::string code = textAt(root, "status/cdResposta");
    answer.cdResposta = code.empty() ? -1 : std::stoi(code);
    answer.protocol = textAt(root, "dadosRecepcaoLote/protocoloEnvio");
    // Collects the batch-level occurrence codes, which explain why a whole batch was refused.
    for (xmlNode* o : childElements(path(root, "status/ocorrencias")))
        answer.codes.push_back(textAt(o, "codigo"));
    for (xmlNode* event : childElements(path(root, "retornoEventos"))) {
        EventResult result;
        result.id = attribute(event, "Id");
        result.duplicate = attribute(event, "evtDupl") == "true";
        xmlNode* reinf = path(event, "retornoEvento/Reinf");
        xmlNode* ret = childElements(reinf).empty() ? nullptr : childElements(reinf)[0];
        const std::string ns = namespaceOf(ret);
        // The return type is chosen from the namespace of the first child of retornoEvento/Reinf.
        // Anything that is not evtTotal, evtRet or evtTotalContrib, including an event with no
        // such child, is labelled R-9015.
        result.returnType = ns.find("/evtTotal/") != std::string::npos          ? "R-9001"
                            : ns.find("/evtRet/") != std::string::npos          ? "R-9005"
                            : ns.find("/evtTotalContrib/") != std::string::npos ? "R-9011"
                                                                                : "R-9015";
        result.cdRetorno = textAt(ret, "ideRecRetorno/ideStatus/cdRetorno");
        result.receipt = textAt(ret, "infoRecEv/nrRecArqBase");
        // Only regOcorrs children of ideStatus are collected, so other status fields are not
        // mistaken for error codes.
        for (xmlNode* o : childElements(path(ret, "ideRecRetorno/ideStatus")))
            if (localName(o) == "regOcorrs")
                result.codes.push_back(textAt(o, "codResp"));
        if (reinf)
            result.document = XmlDocument::copyOf(reinf).serialize();
        answer.events.push_back(result);
    }
    return answer;
}

// An empty result means the document is well formed, valid against the schemas and correctly
// signed. Otherwise the first problem found is returned.
std::string returnProblem(const std::string& document) {
    using namespace receitasim;
    // The schemas and trust store are loaded once on first use and shared by every later call.
    static SchemaSet schemas(schemasDir());
    static X509StorePtr trusted = CertificateInfo::trustStore(certsDir() + "/ca.crt");
    XmlDocument doc = XmlDocument::parse(document);
    if (!doc.isValid())
        return "not XML";
    const auto errors = schemas.validate(doc.get());
    if (!errors.empty())
        return errors.front();
    // The signed element is the root's first child, and its id attribute names the reference that
    // is checked.
    const std::string id = attribute(childElements(doc.root()).at(0), "id");
    // The server certificate is no e-CNPJ: only its key usage may be reported.
    const SignatureCheck check = SignatureVerifier(trusted.get()).verify(doc.get(), id);
    // A key-usage complaint is tolerated because the server certificate is not an e-CNPJ; any
    // other signature problem is reported.
    if (!check.ok() && check.problem.find("Uso da chave") == std::string::npos)
        return check.problem;
    return {};
}

Answer waitProcessed(Client& client, const RunningSim& sim, const std::string& protocol) {
    Answer answer;
    orvix::test::waitUntil(
        [&] {
            answer = parseAnswer(client.get(sim.url("/consulta/lotes/" + protocol)).body);
            // A cdResposta of 1 means still in progress, so polling continues. Any other code, or
            // -1 for an unreadable reply, ends the wait with that answer.
            return answer.cdResposta != 1;
        },
        "batch " + protocol + " to be processed");
    return answer;
}

Answer sendAndWait(Client& client, const RunningSim& sim, const std::string& batchXml) {
    const HttpResult sent = client.post(sim.url("/recepcao/lotes"), batchXml);
    const Answer received = parseAnswer(sent.body);
    // A reception that was not accepted with 201 has no protocol to poll, so the immediate reply
    // is returned, carrying its status and occurrence codes.
    if (sent.status != 201)
        return received;
    return waitProcessed(client, sim, received.protocol);
}

} // namespace simtest

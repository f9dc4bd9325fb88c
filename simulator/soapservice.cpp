/*
 * Handles synchronous SOAP batch reception. The envelope is parsed, and the Reinf element under
 * Body/ReceberLoteEventos/loteEventos is copied into its own document for schema validation. The
 * batch is then stored and processed in the same call, and the answer is a signed
 * retornoLoteEventos inside a SOAP envelope. Parse and envelope errors give a SOAP fault with
 * status 500. Schema errors and success give status 200 with cdStatus 401 or 201.
 */
#include "simulator/soapservice.h"

#include "simulator/batchprocessor.h"
#include "simulator/returnbuilder.h"
#include "simulator/schemaset.h"
#include "simulator/xmldocument.h"
#include "simulator/xmlsignature.h"

namespace receitasim {

namespace {

constexpr const char* SoapNs = "http://schemas.xmlsoap.org/soap/envelope/";
constexpr const char* ServiceNs = "http://sped.fazenda.gov.br/";
constexpr const char* BatchNs = "http://www.reinf.esocial.gov.br/schemas/envioLoteEventos/v1_05_01";
constexpr const char* AnswerNs =
    "http://www.reinf.esocial.gov.br/schemas/retornoLoteEventos/v1_05_01";

std::string envelope(const std::string& content) {
    return std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?><s:Envelope xmlns:s=\"") +
           SoapNs + "\"><s:Body>" + content + "</s:Body></s:Envelope>";
}

// The fault code is always s:Client, even though the HTTP status that goes with it is 500.
std::string fault(const std::string& text) {
    return envelope("<s:Fault><faultcode>s:Client</faultcode><faultstring>" + xmlEscape(text) +
                    "</faultstring></s:Fault>");
}

// The answer is built as text, parsed back so signer.sign can sign the element carrying id, then
// serialized into the envelope. Each error is cut to its first 255 characters. Signed event
// returns are inserted unescaped because they are already XML.
std::string answer(const std::string& transmitter, const std::string& cdStatus,
                   const std::string& description, const std::vector<std::string>& errors,
                   const std::vector<BatchAnswer::Item>& events, const XmlSigner& signer) {
    const std::string id = ReturnBuilder::returnId("1", transmitter);
    std::string xml = std::string("<Reinf xmlns=\"") + AnswerNs + "\"><retornoLoteEventos id=\"" +
                      id + "\"><ideTransmissor><IdTransmissor>" + xmlEscape(transmitter) +
                      "</IdTransmissor></ideTransmissor><status><cdStatus>" + cdStatus +
                      "</cdStatus><descRetorno>" + xmlEscape(description) + "</descRetorno>";
    if (!errors.empty()) {
        xml += "<dadosRegistroOcorrenciaLote>";
        for (const std::string& error : errors)
            xml += "<ocorrencias><tipo>2</tipo><codigo>SIM052</codigo><descricao>" +
                   xmlEscape(error.substr(0, 255)) + "</descricao></ocorrencias>";
        xml += "</dadosRegistroOcorrenciaLote>";
    }
    xml += "</status>";
    if (!events.empty()) {
        xml += "<retornoEventos>";
        for (const BatchAnswer::Item& item : events)
            xml += "<evento id=\"" + xmlEscape(item.id) + "\">" + item.signedReturn + "</evento>";
        xml += "</retornoEventos>";
    }
    xml += "</retornoLoteEventos></Reinf>";
    XmlDocument doc = XmlDocument::parse(xml);
    signer.sign(doc.get(), id);
    return envelope(std::string("<ReceberLoteEventosResponse xmlns=\"") + ServiceNs +
                    "\"><ReceberLoteEventosResult>" + doc.serialize(false) +
                    "</ReceberLoteEventosResult></ReceberLoteEventosResponse>");
}

} // namespace

void SoapService::handle(const std::string& body, const std::string& transmitter,
                         const SchemaSet& schemas, BatchProcessor& processor, BatchStore& store,
                         const XmlSigner& signer, const std::string& environment, int& status,
                         std::string& response) {
    // Starts at 500, so both early returns answer with a fault and status 500.
    status = 500;
    XmlDocument doc = XmlDocument::parse(body);
    if (!doc.isValid()) {
        response = fault(doc.errorText());
        return;
    }
    xmlNode* envelopeNode = doc.root();
    xmlNode* batch = path(envelopeNode, "Body/ReceberLoteEventos/loteEventos/Reinf");
    if (localName(envelopeNode) != "Envelope" || namespaceOf(envelopeNode) != SoapNs || !batch) {
        response = fault("Mensagem SOAP sem ReceberLoteEventos/loteEventos/Reinf.");
        return;
    }
    // Validated as a standalone copy because validate picks its schema from the root namespace,
    // and the envelope's root is the SOAP namespace.
    XmlDocument standalone = XmlDocument::copyOf(batch);
    std::vector<std::string> errors =
        namespaceOf(batch) == BatchNs
            ? schemas.validate(standalone.get())
            : std::vector<std::string>{"Namespace ou versao do lote invalido."};
    status = 200;
    if (!errors.empty()) {
        response = answer(transmitter, "401", "Lote incorreto - erro de estrutura (schema).",
                          errors, {}, signer);
        return;
    }
    // Stored with tpInsc "1", the transmitter's first eight characters as nrInsc, and never stuck.
    const BatchMeta meta = store.receive(environment, BatchProcessor::now(), "1",
                                         transmitter.substr(0, 8), transmitter, false, body);
    const auto events = processor.processLayout1(meta, path(standalone.root(), "loteEventos"));
    response = answer(transmitter, "201", "Lote processado.", {}, events, signer);
}

} // namespace receitasim

/*
 * Builds the request documents that carry signed events to the web service: the 2.x asynchronous
 * batch, the 1.x SOAP batch and the 1.x closing-result query. Each batch builder checks the event
 * count first, then writes a fixed XML declaration and namespace wrappers by plain string
 * concatenation. appendEvents places each event inside an evento element after
 * withoutXmlDeclaration strips the event's own declaration. No parser touches the events, so their
 * signed text reaches the output unchanged.
 */
#include "efdreinf/batch.h"

#include "efdreinf/error.h"
#include "efdreinf/xmlbuilder.h"

namespace efdreinf {

namespace {

constexpr const char* AsyncBatchNs =
    "http://www.reinf.esocial.gov.br/schemas/envioLoteEventosAssincrono/v1_00_00";
constexpr const char* Layout1BatchNs =
    "http://www.reinf.esocial.gov.br/schemas/envioLoteEventos/v1_05_01";
constexpr const char* SoapNs = "http://schemas.xmlsoap.org/soap/envelope/";
constexpr const char* SpedNs = "http://sped.fazenda.gov.br/";

// An empty list and a list above the layout's limit are both refused. For example, 51 events
// against MaxEventsAsyncBatch (50) raise a ReinfError that names both numbers.
void checkCount(const std::vector<SignedEvent>& events, std::size_t max) {
    if (events.empty())
        throw ReinfError("Nenhum evento para enviar no lote.");
    if (events.size() > max)
        throw ReinfError("O lote aceita no máximo " + std::to_string(max) + " eventos (" +
                         std::to_string(events.size()) + " informados).");
}

// idName is "Id" for the 2.x batch and "id" for the 1.x batch. Only the attribute value is
// escaped. The event body is appended as raw text, because escaping it would change the bytes its
// signature covers.
void appendEvents(std::string& out, const std::vector<SignedEvent>& events, const char* idName) {
    for (const auto& e : events) {
        out += "<evento ";
        out += idName;
        out += "=\"";
        appendEscaped(out, e.id, XmlEscaping::Attribute);
        out += "\">";
        out += withoutXmlDeclaration(e.xml);
        out += "</evento>";
    }
}

} // namespace

std::string_view withoutXmlDeclaration(std::string_view xml) {
    // A declaration is removed only when the text starts exactly with "<?xml". If "?>" is missing,
    // nothing is removed, and the trim loop stops at the leading '<'.
    if (xml.substr(0, 5) == "<?xml") {
        const auto end = xml.find("?>");
        if (end != std::string_view::npos)
            xml.remove_prefix(end + 2);
    }
    // Only line breaks and spaces are trimmed, so the event root follows the evento tag directly.
    // Tabs are left in place.
    while (!xml.empty() && (xml.front() == '\n' || xml.front() == '\r' || xml.front() == ' '))
        xml.remove_prefix(1);
    return xml;
}

std::string asyncBatchXml(int tpInsc, const std::string& nrInsc,
                          const std::vector<SignedEvent>& events) {
    checkCount(events, MaxEventsAsyncBatch);
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Reinf xmlns=\"";
    out += AsyncBatchNs;
    out += "\"><envioLoteEventos><ideContribuinte><tpInsc>" + std::to_string(tpInsc) +
           "</tpInsc><nrInsc>" + nrInsc + "</nrInsc></ideContribuinte><eventos>";
    appendEvents(out, events, "Id");
    out += "</eventos></envioLoteEventos></Reinf>";
    return out;
}

std::string layout1BatchSoap(const std::vector<SignedEvent>& events) {
    // The 1.x limit is MaxEventsLayout1Batch (100). Events are tagged with a lowercase "id"
    // attribute.
    checkCount(events, MaxEventsLayout1Batch);
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Envelope xmlns=\"";
    out += SoapNs;
    out += "\"><Body><ReceberLoteEventos xmlns=\"";
    out += SpedNs;
    out += "\"><loteEventos><Reinf xmlns=\"";
    out += Layout1BatchNs;
    out += "\"><loteEventos>";
    appendEvents(out, events, "id");
    out += "</loteEventos></Reinf></loteEventos></ReceberLoteEventos></Body></Envelope>";
    return out;
}

std::string layout1ClosingQuerySoap(int tpInsc, const std::string& nrInsc,
                                    const std::string& protocol) {
    std::string escaped;
    // Only the protocol is escaped. tpInsc is written as a number, and nrInsc is inserted as
    // given.
    appendEscaped(escaped, protocol, XmlEscaping::Attribute);
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Envelope xmlns=\"") + SoapNs +
           "\"><Body><ConsultaResultadoFechamento2099 xmlns=\"" + SpedNs + "\"><tpInsc>" +
           std::to_string(tpInsc) + "</tpInsc><nrInsc>" + nrInsc +
           "</nrInsc><numeroProtocoloFechamento>" + escaped +
           "</numeroProtocoloFechamento></ConsultaResultadoFechamento2099></Body></Envelope>";
}

} // namespace efdreinf

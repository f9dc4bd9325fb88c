#include "efdreinf/answers.h"

#include "efdreinf/error.h"
#include "efdreinf/xmldoc.h"

#include <array>
#include <sstream>

namespace efdreinf {

namespace {

constexpr std::array<std::string_view, 4> ReturnKinds{"evtTotal", "evtRet", "evtTotalContrib",
                                                      "evtRetCons"};

bool isReturnKind(std::string_view name) {
    for (auto kind : ReturnKinds)
        if (kind == name)
            return true;
    return false;
}

// Depth-first search for the first element with one of the names.
xmlNode* findElement(xmlNode* node, std::initializer_list<std::string_view> names) {
    for (xmlNode* c = firstElementChild(node); c; c = nextElement(c)) {
        for (auto name : names)
            if (localName(c) == name)
                return c;
        if (xmlNode* found = findElement(c, names))
            return found;
    }
    return nullptr;
}

void collectReturns(xmlDoc* doc, xmlNode* node, std::vector<ReturnEvent>& out);

ReturnEvent readReturn(xmlDoc* doc, xmlNode* event) {
    ReturnEvent r;
    r.kind = std::string(localName(event));
    r.id = attribute(event, "id");
    r.perApur = childText(childNamed(event, "ideEvento"), "perApur");
    xmlNode* contri = childNamed(event, "ideContri");
    r.tpInsc = childText(contri, "tpInsc");
    r.nrInsc = childText(contri, "nrInsc");
    xmlNode* status = childNamed(childNamed(event, "ideRecRetorno"), "ideStatus");
    r.cdRetorno = childText(status, "cdRetorno");
    r.descRetorno = childText(status, "descRetorno");
    for (xmlNode* o = firstElementChild(status); o; o = nextElement(o)) {
        if (localName(o) != "regOcorrs")
            continue;
        r.ocorrencias.push_back({childText(o, "tpOcorr"), childText(o, "localErroAviso"),
                                 childText(o, "codResp"), childText(o, "dscResp")});
    }
    xmlNode* info = childNamed(event, "infoRecEv");
    r.nrRecArqBase = childText(info, "nrRecArqBase");
    r.nrProtEntr = childText(info, "nrProtEntr");
    r.nrProtLote = childText(info, "nrProtLote");
    r.dhRecepcao = childText(info, "dhRecepcao");
    r.dhProcess = childText(info, "dhProcess");
    r.tpEv = childText(info, "tpEv");
    r.idEv = childText(info, "idEv");
    r.hash = childText(info, "hash");
    r.fechRet = childText(info, "fechRet");
    if (r.nrRecArqBase.empty()) // layout 1.x keeps the receipt in the totals group
        for (const char* group : {"infoTotal", "infoTotalContrib"})
            if (xmlNode* totals = childNamed(event, group); totals && r.nrRecArqBase.empty())
                r.nrRecArqBase = childText(totals, "nrRecArqBase");
    // The return's own Reinf root (with its signature) when there is one.
    xmlNode* outer = event->parent && event->parent->type == XML_ELEMENT_NODE &&
                             localName(event->parent) == "Reinf"
                         ? event->parent
                         : event;
    r.xml = serializeNode(doc, outer);
    return r;
}

void collectReturns(xmlDoc* doc, xmlNode* node, std::vector<ReturnEvent>& out) {
    for (xmlNode* c = firstElementChild(node); c; c = nextElement(c)) {
        if (isReturnKind(localName(c)))
            out.push_back(readReturn(doc, c));
        else
            collectReturns(doc, c, out);
    }
}

void readEvents(xmlDoc* doc, xmlNode* retornoEventos, Answer& answer) {
    for (xmlNode* e = firstElementChild(retornoEventos); e; e = nextElement(e)) {
        if (localName(e) != "evento")
            continue;
        EventResult result;
        result.id = attribute(e, "Id");
        if (result.id.empty())
            result.id = attribute(e, "id");
        result.duplicate = attribute(e, "evtDupl") == "true" || attribute(e, "evtDupl") == "1";
        collectReturns(doc, e, result.returns);
        answer.events.push_back(std::move(result));
    }
}

void readAsyncBatch(xmlDoc* doc, xmlNode* node, Answer& answer) {
    answer.kind = Answer::Kind::AsyncBatch;
    xmlNode* contri = childNamed(node, "ideContribuinte");
    answer.tpInsc = childText(contri, "tpInsc");
    answer.nrInsc = childText(contri, "nrInsc");
    xmlNode* status = childNamed(node, "status");
    answer.statusCode = childText(status, "cdResposta");
    answer.statusDescription = childText(status, "descResposta");
    for (xmlNode* o = firstElementChild(childNamed(status, "ocorrencias")); o; o = nextElement(o))
        answer.occurrences.push_back({childText(o, "tipo"), childText(o, "codigo"),
                                      childText(o, "descricao"), childText(o, "localizacao")});
    xmlNode* reception = childNamed(node, "dadosRecepcaoLote");
    answer.dhRecepcao = childText(reception, "dhRecepcao");
    answer.versaoAplicativoRecepcao = childText(reception, "versaoAplicativoRecepcao");
    answer.protocoloEnvio = childText(reception, "protocoloEnvio");
    answer.versaoAplicativoProcessamentoLote =
        childText(childNamed(node, "dadosProcessamentoLote"), "versaoAplicativoProcessamentoLote");
    readEvents(doc, childNamed(node, "retornoEventos"), answer);
}

void readLayout1Batch(xmlDoc* doc, xmlNode* node, Answer& answer) {
    answer.kind = Answer::Kind::Layout1Batch;
    answer.idTransmissor = childText(childNamed(node, "ideTransmissor"), "IdTransmissor");
    xmlNode* status = childNamed(node, "status");
    answer.statusCode = childText(status, "cdStatus");
    answer.statusDescription = childText(status, "descRetorno");
    xmlNode* occurrences =
        childNamed(childNamed(status, "dadosRegistroOcorrenciaLote"), "ocorrencias");
    for (xmlNode* o = occurrences; o; o = nextElement(o))
        if (localName(o) == "ocorrencias")
            answer.occurrences.push_back({childText(o, "tipo"), childText(o, "codigo"),
                                          childText(o, "descricao"),
                                          childText(o, "localizacaoErroAviso")});
    readEvents(doc, childNamed(node, "retornoEventos"), answer);
}

} // namespace

const ReturnEvent* EventResult::find(std::string_view kind) const {
    for (const auto& r : returns)
        if (r.kind == kind)
            return &r;
    return nullptr;
}

std::vector<const ReturnEvent*> Answer::allReturns() const {
    std::vector<const ReturnEvent*> out;
    for (const auto& e : events)
        for (const auto& r : e.returns)
            out.push_back(&r);
    for (const auto& r : returns)
        out.push_back(&r);
    return out;
}

Answer parseAnswer(std::string_view text) {
    XmlDocPtr doc = parseXml<AnswerError>(text, "Resposta da EFD-Reinf ilegível");
    Answer answer;
    answer.raw = std::string(text);
    xmlNode* root = xmlDocGetRootElement(doc.get());
    if (xmlNode* fault = localName(root) == "Envelope" ? findElement(root, {"Fault"}) : nullptr) {
        answer.kind = Answer::Kind::SoapFault;
        answer.statusCode = childText(fault, "faultcode");
        answer.statusDescription = childText(fault, "faultstring");
        return answer;
    }
    if (xmlNode* batch = localName(root) == "retornoLoteEventosAssincrono"
                             ? root
                             : findElement(root, {"retornoLoteEventosAssincrono"})) {
        readAsyncBatch(doc.get(), batch, answer);
        return answer;
    }
    if (xmlNode* batch = findElement(root, {"retornoLoteEventos"})) {
        readLayout1Batch(doc.get(), batch, answer);
        return answer;
    }
    if (isReturnKind(localName(root)))
        answer.returns.push_back(readReturn(doc.get(), root));
    else
        collectReturns(doc.get(), root, answer.returns);
    if (answer.returns.empty())
        throw AnswerError("Resposta da EFD-Reinf não reconhecida (elemento " +
                          std::string(localName(root)) + ").");
    answer.kind = Answer::Kind::ReturnEvents;
    return answer;
}

namespace {

void line(std::ostringstream& out, const std::string& indent, const char* name,
          const std::string& value) {
    if (!value.empty())
        out << indent << name << ": " << value << "\n";
}

void describeReturn(std::ostringstream& out, const ReturnEvent& r, const std::string& indent) {
    out << indent << r.kind << " " << r.id << "\n";
    const std::string in = indent + "  ";
    line(out, in, "perApur", r.perApur);
    line(out, in, "cdRetorno", r.cdRetorno);
    line(out, in, "descRetorno", r.descRetorno);
    for (const auto& o : r.ocorrencias)
        out << in << "ocorrência " << o.tpOcorr << " " << o.codResp << " - " << o.dscResp
            << (o.localErroAviso.empty() ? "" : " (" + o.localErroAviso + ")") << "\n";
    line(out, in, "nrRecArqBase", r.nrRecArqBase);
    line(out, in, "nrProtEntr", r.nrProtEntr);
    line(out, in, "nrProtLote", r.nrProtLote);
    line(out, in, "dhRecepcao", r.dhRecepcao);
    line(out, in, "dhProcess", r.dhProcess);
    line(out, in, "tpEv", r.tpEv);
    line(out, in, "idEv", r.idEv);
    line(out, in, "hash", r.hash);
    line(out, in, "fechRet", r.fechRet);
}

} // namespace

std::string describeAnswer(const Answer& answer) {
    static constexpr const char* KindNames[] = {"lote assíncrono (2.x)", "lote (1.x)",
                                                "eventos de retorno", "falha SOAP"};
    std::ostringstream out;
    out << "tipo: " << KindNames[static_cast<int>(answer.kind)] << "\n";
    line(out, "", "contribuinte", answer.tpInsc.empty() ? "" : answer.tpInsc + " " + answer.nrInsc);
    line(out, "", "transmissor", answer.idTransmissor);
    line(out, "", "status", answer.statusCode);
    line(out, "", "descrição", answer.statusDescription);
    for (const auto& o : answer.occurrences)
        out << "ocorrência " << o.tipo << " " << o.codigo << " - " << o.descricao
            << (o.localizacao.empty() ? "" : " (" + o.localizacao + ")") << "\n";
    line(out, "", "dhRecepcao", answer.dhRecepcao);
    line(out, "", "versaoAplicativoRecepcao", answer.versaoAplicativoRecepcao);
    line(out, "", "protocoloEnvio", answer.protocoloEnvio);
    line(out, "", "versaoAplicativoProcessamentoLote", answer.versaoAplicativoProcessamentoLote);
    for (const auto& e : answer.events) {
        out << "evento " << e.id << (e.duplicate ? " (duplicado)" : "") << "\n";
        for (const auto& r : e.returns)
            describeReturn(out, r, "  ");
    }
    for (const auto& r : answer.returns)
        describeReturn(out, r, "");
    return out.str();
}

} // namespace efdreinf

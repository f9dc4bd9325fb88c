/*
 * Parses a text reply of the EFD-Reinf service into an Answer. It tells apart a SOAP fault, an
 * asynchronous batch reply, a layout 1.x batch reply and bare return events, then reads status,
 * occurrences and each event's returns with their totals. A return is found by element name
 * anywhere below its event, and it keeps its own serialized XML. describeAnswer renders a parsed
 * Answer as indented text. eventHash recomputes the base64 SHA-256 of one event of a sent batch
 * after canonicalizing it as a document of its own. A malformed or unrecognized reply raises
 * AnswerError, while eventHash gives empty text on failure.
 */
#include "efdreinf/answers.h"

#include "efdreinf/error.h"
#include "efdreinf/xmldoc.h"

#include <libxml/c14n.h>
#include <openssl/evp.h>

#include <array>
#include <sstream>

namespace efdreinf {

namespace {

// The return element names that readReturn reads; collectReturns stops descending when it reaches
// one of these.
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

// An absent element gives nullopt. Present text that Decimal::tryParse rejects throws AnswerError
// naming the element and its text.
std::optional<orvix::Decimal> amount(xmlNode* node, const char* name) {
    xmlNode* value = childNamed(node, name);
    if (!value)
        return std::nullopt;
    auto parsed = orvix::Decimal::tryParse(childText(node, name));
    if (!parsed)
        throw AnswerError("Valor inválido em " + std::string(name) +
                          " do totalizador: " + childText(node, name) + ".");
    return parsed;
}

// R-2000 series groups: CR element, value, suspended value, base and counterpart.
struct ContributionGroup {
    // A null base or counterpart means the group has no such child; those line fields are then
    // left unset.
    const char *group, *code, *value, *suspended, *base, *counterpart;
};
constexpr ContributionGroup ContributionGroups[] = {
    {"RComl", "CRComl", "vlrCRComl", "vlrCRComlSusp", nullptr, nullptr},
    {"RAquis", "CRAquis", "vlrCRAquis", "vlrCRAquisSusp", nullptr, nullptr},
    {"RCPRB", "CRCPRB", "vlrCRCPRB", "vlrCRCPRBSusp", nullptr, nullptr},
    {"RRecRepAD", "CRRecRepAD", "vlrCRRecRepAD", "vlrCRRecRepADSusp", "vlrTotalRep",
     "cnpjAssocDesp"},
    {"RRecEspetDesp", "CRRecEspetDesp", "vlrCRRecEspetDesp", "vlrCRRecEspetDespSusp",
     "vlrReceitaTotal", nullptr},
};

constexpr std::pair<std::string_view, const char*> Periods[] = {{"Men", "mensal"},
                                                                {"Qui", "quinzenal"},
                                                                {"Dec", "decendial"},
                                                                {"Sem", "semanal"},
                                                                {"Dia", "diario"}};

// Groups below an establishment (R-9001 ideEstab) or the closing's infoTotalContrib.
void readContributionTotals(xmlNode* parent, const TotalLine& where, std::vector<TotalLine>& out) {
    // Every line starts as a copy of `where`, so establishment data reaches each line. Children
    // matching no known group are skipped. RTom adds one line per infoCRTom, with the provider and
    // base shared. RPrest adds a single line, and each table group adds one.
    for (xmlNode* g = firstElementChild(parent); g; g = nextElement(g)) {
        const std::string_view name = localName(g);
        if (name == "RTom") {
            TotalLine line = where;
            line.group = "RTom";
            line.counterpart = childText(g, "cnpjPrestador");
            line.base = amount(g, "vlrTotalBaseRet");
            for (xmlNode* cr = firstElementChild(g); cr; cr = nextElement(cr)) {
                if (localName(cr) != "infoCRTom")
                    continue;
                TotalLine byCode = line;
                byCode.code = childText(cr, "CRTom");
                // A missing value counts as zero, while a missing suspended value stays unset.
                byCode.informed = amount(cr, "vlrCRTom").value_or(orvix::Decimal());
                byCode.suspended = amount(cr, "vlrCRTomSusp");
                out.push_back(std::move(byCode));
            }
        } else if (name == "RPrest") {
            TotalLine line = where;
            line.group = "RPrest";
            line.counterpart = childText(g, "nrInscTomador");
            line.base = amount(g, "vlrTotalBaseRet");
            line.informed = amount(g, "vlrTotalRetPrinc").value_or(orvix::Decimal());
            line.suspended = amount(g, "vlrTotalNRetPrinc");
            out.push_back(std::move(line));
        } else {
            for (const ContributionGroup& c : ContributionGroups) {
                if (name != c.group)
                    continue;
                TotalLine line = where;
                line.group = c.group;
                line.code = childText(g, c.code);
                line.informed = amount(g, c.value).value_or(orvix::Decimal());
                line.suspended = amount(g, c.suspended);
                if (c.base)
                    line.base = amount(g, c.base);
                if (c.counterpart)
                    line.counterpart = childText(g, c.counterpart);
                out.push_back(std::move(line));
            }
        }
    }
}

// totApurXxx groups of R-9005 (with totApurTribXxx) and R-9015 (flat, with the DCTF figures).
void readWithholdingTotals(xmlNode* parent, const TotalLine& where, std::vector<TotalLine>& out) {
    for (xmlNode* g = firstElementChild(parent); g; g = nextElement(g)) {
        const std::string_view name = localName(g);
        // Only "totApur" plus exactly three letters qualifies, as in "totApurMen". The suffix
        // "Men" then builds the child names perApurMen, CRMen, vlrBaseCRMen and so on.
        if (name.substr(0, 7) != "totApur" || name.size() != 10)
            continue;
        const std::string s(name.substr(7));
        TotalLine line = where;
        line.group = std::string(name);
        // A suffix not in Periods leaves `period` empty without an error.
        for (const auto& [suffix, period] : Periods)
            if (suffix == s)
                line.period = period;
        const std::string number = childText(g, ("perApur" + s).c_str());
        // The period number takes at most two digits: "3" gives 3 and empty gives 0, while "123"
        // or "1a" throws.
        if (number.size() > 2 || number.find_first_not_of("0123456789") != std::string::npos)
            throw AnswerError("Período inválido no totalizador: " + number + ".");
        line.periodNumber = number.empty() ? 0 : std::stoi(number);
        line.code = childText(g, ("CR" + s).c_str());
        line.nature = childText(g, "natRend");
        line.base = amount(g, ("vlrBaseCR" + s).c_str());
        line.suspendedBase = amount(g, ("vlrBaseCR" + s + "Susp").c_str());
        xmlNode* tax = childNamed(g, ("totApurTrib" + s).c_str());
        // Figures are read from the nested totApurTribXxx group when one exists; otherwise they
        // come from the group itself, as in the flat layout.
        xmlNode* figures = tax ? tax : g;
        const std::string v = "vlrCR" + s;
        line.informed = amount(figures, (v + "Inf").c_str()).value_or(orvix::Decimal());
        line.calculated = amount(figures, (v + "Calc").c_str());
        line.suspended = amount(figures, (v + "SuspInf").c_str());
        line.suspendedCalculated = amount(figures, (v + "SuspCalc").c_str());
        if (!line.suspendedCalculated) // the schema spells the fortnight's one vlrCRQuisSuspCalc
            line.suspendedCalculated = amount(figures, "vlrCRQuisSuspCalc");
        line.dctf = amount(figures, (v + "DCTF").c_str());
        line.suspendedDctf = amount(figures, (v + "SuspDCTF").c_str());
        out.push_back(std::move(line));
    }
}

// Lines under infoTotal carry the establishment's inscription and beneficiary. An infoTotal
// without ideEstab returns at once, so infoTotalContrib and infoCR_CNR are then not read either.
void readTotals(xmlNode* event, ReturnEvent& r) {
    if (xmlNode* info = childNamed(event, "infoTotal")) {
        xmlNode* estab = childNamed(info, "ideEstab");
        if (!estab)
            return;
        TotalLine where;
        where.tpInsc = childText(estab, "tpInsc");
        where.nrInsc = childText(estab, "nrInsc");
        where.counterpart = childText(estab, "nrInscBenef");
        readContributionTotals(estab, where, r.totals);
        readWithholdingTotals(estab, where, r.totals);
    }
    // Lines from these groups start with an empty `where`. When both groups are present,
    // indExistInfo and identEscritDCTF keep the values of the later one.
    for (const char* group : {"infoTotalContrib", "infoCR_CNR"}) {
        if (xmlNode* info = childNamed(event, group)) {
            r.indExistInfo = childText(info, "indExistInfo");
            r.identEscritDCTF = childText(info, "identEscritDCTF");
            readContributionTotals(info, {}, r.totals);
            readWithholdingTotals(info, {}, r.totals);
        }
    }
}

// Fills identification, status, occurrences, receipt data and totals from fixed child paths of the
// return element.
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
    // Each regOcorrs child of ideStatus becomes one occurrence, in document order; other children
    // are ignored.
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
    readTotals(event, r);
    // The return's own Reinf root (with its signature) when there is one.
    xmlNode* outer = event->parent && event->parent->type == XML_ELEMENT_NODE &&
                             localName(event->parent) == "Reinf"
                         ? event->parent
                         : event;
    r.xml = serializeNode(doc, outer);
    return r;
}

// Returns found here are not searched into, so a return nested inside another return is not
// collected separately.
void collectReturns(xmlDoc* doc, xmlNode* node, std::vector<ReturnEvent>& out) {
    for (xmlNode* c = firstElementChild(node); c; c = nextElement(c)) {
        if (isReturnKind(localName(c)))
            out.push_back(readReturn(doc, c));
        else
            collectReturns(doc, c, out);
    }
}

void readEvents(xmlDoc* doc, xmlNode* retornoEventos, Answer& answer) {
    // Only "evento" children are read, and each yields one EventResult, even when it holds no
    // return.
    for (xmlNode* e = firstElementChild(retornoEventos); e; e = nextElement(e)) {
        if (localName(e) != "evento")
            continue;
        EventResult result;
        result.id = attribute(e, "Id");
        // The id comes from the "Id" attribute, or from "id" when "Id" is empty.
        if (result.id.empty())
            result.id = attribute(e, "id");
        // Only "true" or "1" marks the event as a duplicate; any other value or no attribute means
        // not a duplicate.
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
    // Every element child of "ocorrencias" is read as an occurrence, whatever its name.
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
    // The loop starts at the first "ocorrencias" element itself and walks its following siblings,
    // keeping only those also named "ocorrencias".
    for (xmlNode* o = occurrences; o; o = nextElement(o))
        if (localName(o) == "ocorrencias")
            answer.occurrences.push_back({childText(o, "tipo"), childText(o, "codigo"),
                                          childText(o, "descricao"),
                                          childText(o, "localizacaoErroAviso")});
    readEvents(doc, childNamed(node, "retornoEventos"), answer);
}

} // namespace

// Gives the first return of the given kind, or nullptr; later returns of the same kind are not
// reachable through this call.
const ReturnEvent* EventResult::find(std::string_view kind) const {
    for (const auto& r : returns)
        if (r.kind == kind)
            return &r;
    return nullptr;
}

// Event returns come first in event order, then top-level returns. The pointers stay valid only
// while the Answer's vectors are unchanged.
std::vector<const ReturnEvent*> Answer::allReturns() const {
    std::vector<const ReturnEvent*> out;
    for (const auto& e : events)
        for (const auto& r : e.returns)
            out.push_back(&r);
    for (const auto& r : returns)
        out.push_back(&r);
    return out;
}

// The checks run in order and the first match wins: a SOAP Envelope holding a Fault, an
// asynchronous batch as root or below it, a layout 1.x batch, then bare return events. The raw
// text is kept in every case.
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
    // A root that is itself a return is read as one; otherwise returns are searched for below the
    // root.
    if (isReturnKind(localName(root)))
        answer.returns.push_back(readReturn(doc.get(), root));
    else
        collectReturns(doc.get(), root, answer.returns);
    // Finding no return is an error, so an unrecognized reply never comes back as an empty Answer.
    if (answer.returns.empty())
        throw AnswerError("Resposta da EFD-Reinf não reconhecida (elemento " +
                          std::string(localName(root)) + ").");
    answer.kind = Answer::Kind::ReturnEvents;
    return answer;
}

namespace {

// Writes "name: value" only for non-empty values, so absent data leaves no line.
void line(std::ostringstream& out, const std::string& indent, const char* name,
          const std::string& value) {
    if (!value.empty())
        out << indent << name << ": " << value << "\n";
}

// Returns listed under an event get two more spaces of indent than top-level ones.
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
    line(out, in, "indExistInfo", r.indExistInfo);
    line(out, in, "identEscritDCTF", r.identEscritDCTF);
    for (const TotalLine& t : r.totals) {
        out << in << "total " << t.group << " CR " << t.code;
        if (!t.nature.empty())
            out << " natureza " << t.nature;
        if (t.periodNumber)
            out << " período " << t.periodNumber;
        if (!t.nrInsc.empty())
            out << " estab " << t.nrInsc;
        if (!t.counterpart.empty())
            out << " " << t.counterpart;
        // Amounts are shown with two decimals. `informed` is always printed because it defaults to
        // zero, while the other amounts appear only when set.
        if (t.base)
            out << " base " << t.base->toString(2);
        out << " informado " << t.informed.toString(2);
        if (t.calculated)
            out << " calculado " << t.calculated->toString(2);
        if (t.suspended)
            out << " suspenso " << t.suspended->toString(2);
        out << "\n";
    }
}

} // namespace

std::string describeAnswer(const Answer& answer) {
    // Indexed by the numeric value of Answer::Kind, so the order of these names must match the
    // order of that enum's enumerators.
    static constexpr const char* KindNames[] = {"lote assíncrono (2.x)", "lote (1.x)",
                                                "eventos de retorno", "falha SOAP"};
    std::ostringstream out;
    out << "tipo: " << KindNames[static_cast<int>(answer.kind)] << "\n";
    // The contribuinte line appears only when tpInsc is set.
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

namespace {

// Depth-first search for the "evento" whose "Id" equals eventId; unlike readEvents, a lowercase
// "id" is not considered.
xmlNode* eventElement(xmlNode* node, const std::string& eventId) {
    for (xmlNode* child = firstElementChild(node); child; child = nextElement(child)) {
        if (localName(child) == "evento" && attribute(child, "Id") == eventId)
            return child;
        if (xmlNode* found = eventElement(child, eventId))
            return found;
    }
    return nullptr;
}

} // namespace

// Gives empty text when the batch does not parse, the id is empty, the event is missing or has no
// child element, or canonicalization or digesting fails.
std::string eventHash(std::string_view batchXml, const std::string& eventId) {
    std::string error;
    XmlDocPtr batch = parseUntrusted(batchXml, error);
    if (!batch || eventId.empty())
        return {};
    xmlNode* wrapper = eventElement(xmlDocGetRootElement(batch.get()), eventId);
    // The signed event is the first element child of its "evento" wrapper.
    xmlNode* reinf = firstElementChild(wrapper);
    if (!reinf)
        return {};
    // The event as a document of its own, as the Receita takes it out of the batch.
    XmlDocPtr event = parseUntrusted(serializeNode(batch.get(), reinf), error);
    if (!event)
        return {};
    xmlChar* canonical = nullptr;
    // Canonical XML 1.0 of the whole reparsed event, with comments left out.
    const int size =
        xmlC14NDocDumpMemory(event.get(), nullptr, XML_C14N_1_0, nullptr, 0, &canonical);
    if (size <= 0) {
        // The canonical buffer is freed on this failure path, and after digesting whether or not
        // the digest succeeded.
        xmlFree(canonical);
        return {};
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    const int digested = EVP_Digest(canonical, static_cast<std::size_t>(size), digest, &length,
                                    EVP_sha256(), nullptr);
    xmlFree(canonical);
    if (digested != 1)
        return {};
    // Base64 needs 4 characters per 3 bytes, rounded up, plus a terminator; a 32-byte SHA-256
    // digest gives 44 characters. EVP_EncodeBlock ends its output with NUL, so the buffer converts
    // straight to a string.
    unsigned char text[4 * ((EVP_MAX_MD_SIZE + 2) / 3) + 1] = {};
    EVP_EncodeBlock(text, digest, static_cast<int>(length));
    return reinterpret_cast<const char*>(text);
}

} // namespace efdreinf

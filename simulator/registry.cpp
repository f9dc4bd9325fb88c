/*
 * Validates incoming tax events against what the registry already holds, and records the events it
 * accepts. The registry holds receipts indexed three ways, table records keyed
 * contributor|type|key with their validity periods, and the set of closed
 * contributor|series|period entries. check is read-only. It runs the identity, inscription and
 * group-key checks on every event, then dispatches on the event family to the table, periodic,
 * closing or exclusion rules. accept turns an accepted event into tab-separated records and feeds
 * each one to apply. apply is also the only way state changes, so replaying stored records through
 * apply after clear rebuilds the same registry.
 */
#include "simulator/registry.h"

#include "common/decimal.h"
#include "simulator/inscription.h"
#include "simulator/xmldocument.h"

#include <algorithm>
#include <sstream>

namespace receitasim {

namespace {

// Message codes are the simulator's own (the official catalogue is not published with the
// layouts); every text names the rule of the layout annex it enforces.
struct Rule {
    // Pairs a simulator message code with its text; each constant below is passed to add, which
    // copies both into an Occurrence.
    const char* code;
    const char* text;
};

const Rule IdInvalido{"SIM101", "REGRA_VALIDA_ID_EVENTO: a identificacao do evento (Id) nao "
                                "corresponde ao tipo e numero de inscricao do contribuinte ou "
                                "contem data invalida."};
const Rule TpAmbInvalido{"SIM103", "O tipo de ambiente informado (tpAmb) difere do ambiente de "
                                   "recepcao."};
const Rule InscricaoInvalida{"SIM104", "Numero de inscricao (CNPJ/CPF) invalido: digito "
                                       "verificador nao confere."};
const Rule SemContribuinte{"SIM110", "REGRA_EXISTE_INFO_CONTRIBUINTE: nao ha evento de "
                                     "informacoes do contribuinte (R-1000) vigente para o "
                                     "periodo de apuracao informado."};
const Rule PeriodoFuturo{"SIM111", "O periodo de apuracao nao pode ser posterior ao mes "
                                   "corrente."};
const Rule PeriodoConflitante{"SIM120", "REGRA_INFO_PERIODO_CONFLITANTE: o periodo de validade "
                                        "informado conflita com periodo ja existente."};
const Rule RegistroInexistente{"SIM121", "REGRA_TABGERAL_EXISTE_REGISTRO_ALTERADO: nao existe "
                                         "registro com o periodo de validade informado."};
const Rule ExclusaoTabela{"SIM122", "REGRA_TAB_PERMITE_EXCLUSAO: o registro nao existe ou ha "
                                    "eventos enviados que fazem referencia a ele."};
const Rule ProcessoInexistente{"SIM125", "REGRA_EXISTE_INFO_PROCESSO: o processo (e o codigo de "
                                         "suspensao, se informado) nao consta da tabela de "
                                         "processos (R-1070) vigente no periodo de apuracao."};
const Rule DataFutura{"SIM123", "REGRA_TAB_VALIDA_DT_FUTURA: inicio ou fim de validade "
                                "posterior a data de envio do evento."};
const Rule ValidadeInvertida{"SIM124", "O fim de validade nao pode ser anterior ao inicio."};
const Rule EventoDuplicado{"SIM130", "Ja existe evento ativo com a mesma chave para este "
                                     "periodo de apuracao; envie uma retificacao "
                                     "(REGRA_EVE_VALIDO_PREST / REGRA_VALIDA_BENEF)."};
const Rule ReciboObrigatorio{"SIM131", "O numero do recibo (nrRecibo) e obrigatorio na "
                                       "retificacao (indRetif = 2)."};
const Rule RetificacaoInvalida{"SIM132", "REGRA_EVE_IND_RETIFICACAO: o recibo informado nao se "
                                         "refere a evento valido do mesmo tipo, periodo de "
                                         "apuracao e chave."};
const Rule PeriodoFechado{"SIM133", "O movimento do periodo de apuracao esta encerrado; envie "
                                    "a reabertura (R-2098 ou R-4099 com fechRet = 1) antes."};
const Rule ValoresInconsistentes{"SIM140", "Valores inconsistentes: o total informado difere "
                                           "da soma dos valores detalhados."};
const Rule RetencaoExcessiva{"SIM141", "O valor da retencao excede 11% da base de calculo."};
const Rule DataForaPeriodo{"SIM142", "A data informada nao pertence ao periodo de apuracao."};
const Rule ChaveRepetida{"SIM170", "Chave do grupo repetida: o leiaute admite uma unica ocorrencia "
                                   "do grupo para cada valor da sua chave."};
const Rule FechamentoRepetido{"SIM150", "O movimento do periodo de apuracao ja esta encerrado."};
const Rule IndicativoFechamento{"SIM151", "Indicativo do fechamento inconsistente com os "
                                          "eventos recebidos no periodo de apuracao."};
const Rule ReaberturaSemFechamento2000{
    "SIM152", "REGRA_REABERT_VALIDA_PER_APUR_2000: nao existe fechamento (R-2099) valido para o "
              "periodo de apuracao informado."};
const Rule ReaberturaSemFechamento4000{
    "SIM153", "REGRA_REABERT_VALIDA_PER_APUR_4000: o movimento da serie R-4000 nao esta "
              "fechado no periodo de apuracao informado."};
const Rule FechamentoSemEventos{"SIM154", "Nao ha eventos da serie R-4000 no periodo de "
                                          "apuracao a encerrar."};
const Rule TipoNaoExcluivel{"SIM160", "REGRA_EVE_PERMITE_EXCLUSAO: o tipo de evento informado nao "
                                      "pode ser excluido pelo R-9000."};
const Rule ReciboInexistente{"SIM161", "O recibo informado nao corresponde a evento ativo do "
                                       "contribuinte, do mesmo tipo e periodo de apuracao."};
const Rule ExclusaoPeriodoFechado{"SIM162", "REGRA_EVE_PERMITE_EXCLUSAO: o movimento do periodo "
                                            "esta encerrado; envie a reabertura antes."};

// Appends one occurrence. The location is free text naming the offending field, a path or a
// field=value pair, and is empty when omitted.
void add(std::vector<Occurrence>& out, const Rule& rule, const std::string& location = {}) {
    out.push_back({rule.code, rule.text, location, 1});
}

// Splits a record on tabs. std::getline stops without yielding a field after a final tab, so a
// record ending in an empty field comes back one field short; apply supplies defaults for those
// trailing fields.
std::vector<std::string> split(const std::string& line) {
    std::vector<std::string> fields;
    std::string field;
    std::istringstream in(line);
    while (std::getline(in, field, '\t'))
        fields.push_back(field);
    return fields;
}

// Joins fields with tabs. The separator depends on the line built so far, so an empty first field
// would swallow the next separator; every caller here starts with a non-empty record tag.
std::string join(std::initializer_list<std::string> fields) {
    std::string line;
    for (const std::string& field : fields)
        line += (line.empty() ? "" : "\t") + field;
    return line;
}

// Fields holding a CNPJ or CPF whatever their context.
const std::set<std::string> CnpjFields = {"cnpjPrestador", "cnpjBenef",   "cnpjFont",
                                          "cnpjSoftHouse", "cnpjEFR",     "cnpjOrigRecurso",
                                          "cnpjAssocDesp", "nrInscFciScp"};
// Fields checked as CPF by their name alone, wherever they appear.
const std::set<std::string> CpfFields = {"cpfCtt", "cpfBenef", "cpfDep", "cpfResp"};

// A number field whose type is given by its tpInsc-like sibling: 1 CNPJ, 2 CPF.
std::string typeSiblingOf(xmlNode* node) {
    // Only names starting with nrInsc have a sibling: nrInscEstab reads tpInscEstab from the same
    // parent, and plain nrInsc reads tpInsc. Any other name yields an empty type.
    const std::string name = localName(node);
    if (name.rfind("nrInsc", 0) != 0)
        return {};
    const std::string suffix = name.substr(6);
    return textOf(child(node->parent, "tpInsc" + suffix));
}

// Walks every element under the event. Named CNPJ and CPF fields are always checked. An nrInsc
// field is checked only when its length matches the type its sibling gives, 14 characters for type
// 1 and 11 for type 2, so a number of any other length passes unchecked. Each invalid field adds
// one occurrence.
void checkInscriptions(xmlNode* element, std::vector<Occurrence>& out) {
    std::vector<xmlNode*> nodes;
    collectElements(element, nodes);
    for (xmlNode* node : nodes) {
        const std::string name = localName(node);
        const std::string value = textOf(node);
        bool valid = true;
        if (CnpjFields.count(name))
            valid = isValidCnpj(value);
        else if (CpfFields.count(name))
            valid = isValidCpf(value);
        else if (const std::string type = typeSiblingOf(node); value.size() == 14 && type == "1")
            valid = isValidCnpj(value);
        else if (value.size() == 11 && type == "2")
            valid = isValidCpf(value);
        if (!valid)
            add(out, InscricaoInvalida, name + "=" + value);
    }
}

// Missing or unparsable text yields a default-constructed Decimal, which is what the totals checks
// compare and sum in its place.
orvix::Decimal amount(xmlNode* node, const char* name) {
    return orvix::Decimal::tryParse(textAt(node, name)).value_or(orvix::Decimal());
}

// Where an occurrence of one invoice lies, as the Receita writes it: the path from the root
// with the 1-based positions of the repeated groups ("nfs[3]/infoTpServ[1]/vlrRetencao"), so
// that the contributor can tell which invoice of the provider is wrong.
std::string invoiceLocation(int invoice, const std::string& below) {
    // invoice is the 1-based position among nfs siblings, and below is appended unchanged: invoice
    // 3 with dtEmissaoNF gives .../idePrestServ/nfs[3]/dtEmissaoNF.
    return "/Reinf/evtServTom/infoServTom/ideEstabObra/idePrestServ/nfs[" +
           std::to_string(invoice) + "]/" + below;
}

// R-2010: provider totals equal the sums of their invoices, the retention net of what
// subcontractors withheld; retention at most 11 % (one cent of rounding tolerated).
void checkServiceAmounts(const EventInfo& event, std::vector<Occurrence>& out) {
    // Returns without any occurrence when the provider group is absent.
    xmlNode* provider = path(event.element, "infoServTom/ideEstabObra/idePrestServ");
    if (!provider)
        return;
    orvix::Decimal gross, base, retention, additional, notRetained, additionalNotRetained;
    int invoicePosition = 0;
    // Non-nfs children are skipped before counting, so positions count invoices only.
    for (xmlNode* invoice : childElements(provider)) {
        if (localName(invoice) != "nfs")
            continue;
        ++invoicePosition;
        gross += amount(invoice, "vlrBruto");
        // The first seven characters of the issue date must equal the whole perApur, not a prefix
        // of it; each invoice outside the period adds its own occurrence.
        if (textAt(invoice, "dtEmissaoNF").substr(0, 7) != event.perApur)
            add(out, DataForaPeriodo, invoiceLocation(invoicePosition, "dtEmissaoNF"));
        int servicePosition = 0;
        for (xmlNode* service : childElements(invoice)) {
            if (localName(service) != "infoTpServ")
                continue;
            ++servicePosition;
            const orvix::Decimal serviceBase = amount(service, "vlrBaseRet");
            const orvix::Decimal serviceRetention = amount(service, "vlrRetencao");
            base += serviceBase;
            // Subcontractor retention is subtracted here, so vlrTotalRetPrinc must equal the net
            // retention, not the sum of vlrRetencao.
            retention += serviceRetention - amount(service, "vlrRetSub");
            additional += amount(service, "vlrAdicional");
            notRetained += amount(service, "vlrNRetPrinc");
            additionalNotRetained += amount(service, "vlrNRetAdic");
            // Tolerance trace: a base of 1000.00 gives 110.00, and the added cent allows 110.01. A
            // retention of 110.02 is reported at nfs[n]/infoTpServ[m]/vlrRetencao, with m counting
            // infoTpServ groups within that invoice.
            if (serviceRetention > (serviceBase * orvix::Decimal::fromString("0.11")).rounded(2) +
                                       orvix::Decimal::fromString("0.01"))
                add(out, RetencaoExcessiva,
                    invoiceLocation(invoicePosition, "infoTpServ[" +
                                                         std::to_string(servicePosition) +
                                                         "]/vlrRetencao"));
        }
    }
    // Each provider total is compared with its exact sum, and every mismatch adds its own
    // occurrence, so up to six can be added.
    if (amount(provider, "vlrTotalBruto") != gross)
        add(out, ValoresInconsistentes, "vlrTotalBruto");
    if (amount(provider, "vlrTotalBaseRet") != base)
        add(out, ValoresInconsistentes, "vlrTotalBaseRet");
    if (amount(provider, "vlrTotalRetPrinc") != retention)
        add(out, ValoresInconsistentes, "vlrTotalRetPrinc");
    if (amount(provider, "vlrTotalRetAdic") != additional)
        add(out, ValoresInconsistentes, "vlrTotalRetAdic");
    if (amount(provider, "vlrTotalNRetPrinc") != notRetained)
        add(out, ValoresInconsistentes, "vlrTotalNRetPrinc");
    if (amount(provider, "vlrTotalNRetAdic") != additionalNotRetained)
        add(out, ValoresInconsistentes, "vlrTotalNRetAdic");
}

// Sum of `field` over the children of `parent` named `group` (absent amounts count as zero).
orvix::Decimal sumOf(xmlNode* parent, const char* group, const char* field) {
    orvix::Decimal total;
    for (xmlNode* node : childElements(parent))
        if (localName(node) == group)
            total += amount(node, field);
    return total;
}

// R-2050: the establishment's gross revenue is the sum of its kinds of sale.
void checkRuralSaleAmounts(const EventInfo& event, std::vector<Occurrence>& out) {
    // Nothing is checked when ideEstab is absent. With no tipoCom groups the sum stays at its
    // default, and vlrRecBrutaTotal must match that.
    xmlNode* establishment = path(event.element, "infoComProd/ideEstab");
    if (establishment &&
        amount(establishment, "vlrRecBrutaTotal") != sumOf(establishment, "tipoCom", "vlrRecBruta"))
        add(out, ValoresInconsistentes, "infoComProd/ideEstab/vlrRecBrutaTotal");
}

// R-2060: the contribution total is the sum of the activities'; each activity's exclusions and
// additions are the sums of its adjustments of that kind.
void checkCprbAmounts(const EventInfo& event, std::vector<Occurrence>& out) {
    xmlNode* establishment = path(event.element, "infoCPRB/ideEstab");
    if (!establishment)
        return;
    // The establishment total is checked before the per-activity sums, and the loop below runs
    // even when this check fails.
    if (amount(establishment, "vlrCPApurTotal") != sumOf(establishment, "tipoCod", "vlrCPRBapur"))
        add(out, ValoresInconsistentes, "infoCPRB/ideEstab/vlrCPApurTotal");
    int position = 0;
    for (xmlNode* activity : childElements(establishment)) {
        if (localName(activity) != "tipoCod")
            continue;
        ++position;
        orvix::Decimal exclusions, additions;
        for (xmlNode* adjustment : childElements(activity)) {
            if (localName(adjustment) != "tipoAjuste")
                continue;
            (textAt(adjustment, "tpAjuste") == "0" ? exclusions : additions) +=
                amount(adjustment, "vlrAjuste");
        }
        // The location uses the 1-based position among tipoCod siblings only.
        const std::string where = "infoCPRB/ideEstab/tipoCod[" + std::to_string(position) + "]/";
        if (amount(activity, "vlrExcRecBruta") != exclusions)
            add(out, ValoresInconsistentes, where + "vlrExcRecBruta");
        if (amount(activity, "vlrAdicRecBruta") != additions)
            add(out, ValoresInconsistentes, where + "vlrAdicRecBruta");
    }
}

// R-4000 payments: the taxable event date lies inside the period.
void checkPaymentDates(const EventInfo& event, std::vector<Occurrence>& out) {
    // Scans every element of the event. At most one occurrence is added, because the first dtFG
    // outside the period ends the scan.
    std::vector<xmlNode*> nodes;
    collectElements(event.element, nodes);
    for (xmlNode* node : nodes)
        if (localName(node) == "dtFG" && textOf(node).substr(0, 7) != event.perApur) {
            add(out, DataForaPeriodo, "dtFG");
            return;
        }
}

// Groups whose key the layout declares: one occurrence per key value within its parent. The
// parent is the node at `parent`, or each of its `outer` children when a group nests in a
// repeated one (the payments of one nature of income).
struct GroupKey {
    // Event type this entry applies to, matched exactly against event.type().
    const char* type;
    const char* parent; // path below the event element
    const char* outer;  // repeated group between the parent and the group, or ""
    const char* group;
    // Fields whose texts, joined with '|', form the key; a missing field contributes an empty
    // string.
    std::vector<const char*> keys;
};
const GroupKey GroupKeys[] = {
    {"R-2050", "infoComProd/ideEstab", "", "tipoCom", {"indCom"}},
    {"R-2060", "infoCPRB/ideEstab", "", "tipoCod", {"codAtivEcon"}},
    {"R-2060", "infoCPRB/ideEstab", "tipoCod", "infoProc", {"tpProc", "nrProc", "codSusp"}},
    {"R-4010", "ideEstab/ideBenef", "", "idePgto", {"natRend"}},
    {"R-4020", "ideEstab/ideBenef", "", "idePgto", {"natRend"}},
    {"R-4040", "ideEstab", "", "ideNat", {"natRend"}},
    {"R-4040", "ideEstab", "ideNat", "infoPgto", {"dtFG"}},
    {"R-4080", "ideEstab/ideFont", "", "ideRend", {"natRend"}},
    {"R-4080", "ideEstab/ideFont", "ideRend", "infoRec", {"dtFG"}},
};

// For each entry of the event's type, builds the parents to check. These are the outer children of
// the parent path when outer is non-empty, otherwise the parent node itself. Keys are compared
// only among children of one parent, so two tipoCod groups may each hold an infoProc with the same
// key.
void checkGroupKeys(const EventInfo& event, std::vector<Occurrence>& out) {
    for (const GroupKey& g : GroupKeys) {
        if (event.type() != g.type)
            continue;
        std::vector<xmlNode*> parents;
        for (xmlNode* node : childElements(path(event.element, g.parent)))
            if (*g.outer && localName(node) == g.outer)
                parents.push_back(node);
        if (!*g.outer)
            parents.push_back(path(event.element, g.parent));
        for (xmlNode* parent : parents) {
            std::set<std::string> seen;
            for (xmlNode* node : childElements(parent)) {
                if (localName(node) != g.group)
                    continue;
                std::string key;
                for (const char* k : g.keys)
                    key += (key.empty() ? "" : "|") + textAt(node, k);
                // Each repeat after the first adds an occurrence, so three groups with one key add
                // two. Example: infoProc with tpProc 1, nrProc 123 and no codSusp has key 1|123|
                // with a trailing empty part.
                if (!seen.insert(key).second) {
                    std::string where = std::string(g.parent) + "/";
                    if (*g.outer)
                        where += std::string(g.outer) + "/";
                    // The location names the path and the key but not the position of the repeated
                    // group.
                    add(out, ChaveRepetida, where + g.group + "=" + key);
                }
            }
        }
    }
}

// Groups that name a process of the contributor's R-1070 table: the group, its type field (or
// the type itself when the group has none) and its number and suspension code fields.
struct ProcessReference {
    const char* type; // event type, or "" for any
    const char* group;
    const char* tpField;
    // Used instead of reading tpField when non-empty; only the R-2055 entry sets it, to 2.
    const char* fixedTp;
    const char* nrField;
    const char* suspField;
};
// Every element is tested against every entry. An entry with an empty type applies to all event
// types, so infoProc is read as a process reference in any event.
const ProcessReference ProcessReferences[] = {
    {"", "infoProcRetPr", "tpProcRetPrinc", "", "nrProcRetPrinc", "codSuspPrinc"},
    {"", "infoProcRetAd", "tpProcRetAdic", "", "nrProcRetAdic", "codSuspAdic"},
    {"", "infoProc", "tpProc", "", "nrProc", "codSusp"},
    {"", "infoProcRet", "tpProcRet", "", "nrProcRet", "codSusp"},
    {"R-2055", "infoProcJud", "", "2", "nrProcJud", "codSusp"},
};

// One process named by one group of the event, kept with its node so callers can read that group's
// amounts.
struct ProcessUse {
    xmlNode* node;
    std::string process; // tpProc|nrProc, as the R-1070 key
    std::string codSusp;
};

// Collects uses in document order, one per matching element and entry; the process string is
// type|number, for example 1|123.
std::vector<ProcessUse> processUses(const EventInfo& event) {
    std::vector<xmlNode*> nodes;
    collectElements(event.element, nodes);
    std::vector<ProcessUse> uses;
    for (xmlNode* node : nodes)
        for (const ProcessReference& r : ProcessReferences)
            if (localName(node) == r.group && (!*r.type || event.type() == r.type)) {
                // fixedTp wins over the type field, so an R-2055 infoProcJud always yields 2|
                // followed by its number.
                const std::string tp = *r.fixedTp ? r.fixedTp : textAt(node, r.tpField);
                uses.push_back(
                    {node, tp + "|" + textAt(node, r.nrField), textAt(node, r.suspField)});
            }
    return uses;
}

// "cod=ind;cod=ind;" as a map.
std::map<std::string, std::string> suspensionsOf(const std::string& text) {
    // Items without '=' are ignored, and a code repeated later overwrites the earlier indicator.
    std::map<std::string, std::string> out;
    std::istringstream in(text);
    std::string item;
    while (std::getline(in, item, ';'))
        if (const size_t eq = item.find('='); eq != std::string::npos)
            out[item.substr(0, eq)] = item.substr(eq + 1);
    return out;
}

// The indicator of the suspension a group names: by its code, or the process's only one.
std::string indicatorOf(const std::map<std::string, std::string>& suspensions,
                        const std::string& codSusp) {
    // Example: suspensions {A=92} with an empty codSusp give 92, because the map has one entry.
    // With entries A and B, an empty or unknown code gives the empty string.
    if (auto found = suspensions.find(codSusp); found != suspensions.end())
        return found->second;
    return codSusp.empty() && suspensions.size() == 1 ? suspensions.begin()->second : std::string();
}

// Reads the 14-character stamp as four year characters followed by month, day, hour, minute and
// second, two digits each. The year is not tested, and days 1 to 31 are accepted in every month.
// checkIdentity passes exactly 14 characters because it tests the Id length first.
bool validIdDate(const std::string& stamp) {
    const int month = std::stoi(stamp.substr(4, 2));
    const int day = std::stoi(stamp.substr(6, 2));
    const int hour = std::stoi(stamp.substr(8, 2));
    return month >= 1 && month <= 12 && day >= 1 && day <= 31 && hour < 24 &&
           std::stoi(stamp.substr(10, 2)) < 60 && std::stoi(stamp.substr(12, 2)) < 60;
}

// Maps each R-2099 indicator flag to the event type whose active receipts the flag must reflect;
// checkClosing tests all seven flags.
const std::map<std::string, std::string> ClosingFlagTypes = {
    {"evtServTm", "R-2010"},     {"evtServPr", "R-2020"},  {"evtAssDespRec", "R-2030"},
    {"evtAssDespRep", "R-2040"}, {"evtComProd", "R-2050"}, {"evtCPRB", "R-2060"},
    {"evtAquis", "R-2055"}};

} // namespace

// Compares periods as plain strings. An empty fim means no end, so every period from ini on is
// covered.
bool Registry::Validity::covers(const std::string& period) const {
    return ini <= period && (fim.empty() || period <= fim);
}

// Both ends are inclusive, so a record ending in period P overlaps one starting in P. Empty ends
// count as unbounded.
bool Registry::Validity::overlaps(const Validity& other) const {
    return (fim.empty() || other.ini <= fim) && (other.fim.empty() || ini <= other.fim);
}

// Picks the series by the third character. R-4010 gives 4000, while R-2010, R-1000 and any type of
// two characters or fewer give 2000.
std::string Registry::seriesOf(const std::string& type) {
    return type.size() > 2 && type[2] == '4' ? "4000" : "2000";
}

// Key into m_tables: contributor, event type and event key joined by '|'.
Registry::TableKey Registry::tableKey(const EventInfo& event) {
    return event.contributor() + "|" + event.type() + "|" + event.key;
}

const Registry::Validity* Registry::contributorInfo(const std::string& contributor,
                                                    const std::string& perApur) const {
    // Looks up the R-1000 entry whose key part is empty, and returns the first validity, in stored
    // order, that covers perApur.
    auto found = m_tables.find(contributor + "|R-1000|");
    if (found == m_tables.end())
        return nullptr;
    for (const Validity& validity : found->second)
        if (validity.covers(perApur))
            return &validity;
    return nullptr;
}

bool Registry::hasContributorInfo(const std::string& contributor,
                                  const std::string& perApur) const {
    return contributorInfo(contributor, perApur) != nullptr;
}

const Registry::Validity* Registry::processInForce(const std::string& contributor,
                                                   const std::string& process,
                                                   const std::string& perApur) const {
    // process is the type|number string built by processUses, used as the key part of the R-1070
    // entry.
    auto found = m_tables.find(contributor + "|R-1070|" + process);
    if (found == m_tables.end())
        return nullptr;
    for (const Validity& validity : found->second)
        if (validity.covers(perApur))
            return &validity;
    return nullptr;
}

// Every process an event names must be in the contributor's R-1070 table for the period, and
// so must the suspension code it gives.
void Registry::checkProcessReferences(const EventInfo& event, std::vector<Occurrence>& out) const {
    // Only the first seven characters of perApur are used as the period.
    const std::string period = event.perApur.substr(0, 7);
    for (const ProcessUse& use : processUses(event)) {
        const Validity* held = processInForce(event.contributor(), use.process, period);
        // An occurrence is added when no validity of the process covers the period, or when the
        // given suspension code is not among its suspensions. An empty codSusp skips the code
        // test.
        if (!held || (!use.codSusp.empty() && !held->suspensions.count(use.codSusp)))
            add(out, ProcessoInexistente,
                localName(use.node) + "=" + use.process +
                    (use.codSusp.empty() ? "" : "|" + use.codSusp));
    }
}

// R-2010: the processes' amounts, except those of a suspension with indicator 92 (no
// suspension of the duty), add up to the amounts not withheld.
void Registry::checkServiceProcessAmounts(const EventInfo& event,
                                          std::vector<Occurrence>& out) const {
    xmlNode* provider = path(event.element, "infoServTom/ideEstabObra/idePrestServ");
    if (!provider)
        return;
    const std::string period = event.perApur.substr(0, 7);
    orvix::Decimal principal, additional;
    bool anyPrincipal = false, anyAdditional = false;
    // A use is left out only when its process is in force and its suspension's indicator is 92.
    // Uses of processes not found in the table are still summed.
    for (const ProcessUse& use : processUses(event)) {
        const Validity* held = processInForce(event.contributor(), use.process, period);
        if (held && indicatorOf(held->suspensions, use.codSusp) == "92")
            continue;
        if (localName(use.node) == "infoProcRetPr") {
            principal += amount(use.node, "valorPrinc");
            anyPrincipal = true;
        } else if (localName(use.node) == "infoProcRetAd") {
            additional += amount(use.node, "valorAdic");
            anyAdditional = true;
        }
    }
    // Each total is compared only when at least one group of its kind was summed, so an event
    // without process groups is not held to its not-withheld totals here.
    if (anyPrincipal && amount(provider, "vlrTotalNRetPrinc") != principal)
        add(out, ValoresInconsistentes, "infoProcRetPr/valorPrinc");
    if (anyAdditional && amount(provider, "vlrTotalNRetAdic") != additional)
        add(out, ValoresInconsistentes, "infoProcRetAd/valorAdic");
}

bool Registry::isClosed(const std::string& contributor, const std::string& series,
                        const std::string& perApur) const {
    // Closed periods are stored as contributor|series|perApur; CLOSE records add them and OPEN
    // records remove them.
    return m_closed.count(contributor + "|" + series + "|" + perApur) > 0;
}

const Receipt* Registry::duplicateOf(const EventInfo& event) const {
    // Looks up by event Id, so a resend with the same Id returns the receipt already issued.
    auto found = m_receiptByEventId.find(event.id);
    return found == m_receiptByEventId.end() ? nullptr : receipt(found->second);
}

// Collects every occurrence without changing the registry; only accept and apply do that.
// Identity, inscriptions and group keys are checked for every family before the family's own
// rules.
std::vector<Occurrence> Registry::check(const EventInfo& event, const Context& context) const {
    std::vector<Occurrence> out;
    checkIdentity(event, context, out);
    checkInscriptions(event.element, out);
    checkGroupKeys(event, out);
    switch (event.kind->family) {
    case EventFamily::Table:
        checkTable(event, context, out);
        break;
    case EventFamily::Periodic2000:
    case EventFamily::Periodic4000:
    case EventFamily::Sports:
        checkPeriodic(event, context, out);
        break;
    case EventFamily::Reopen2098:
    case EventFamily::Close2099:
    case EventFamily::Close4099:
        checkClosing(event, out);
        break;
    case EventFamily::Exclusion:
        checkExclusion(event, out);
        break;
    }
    return out;
}

void Registry::checkIdentity(const EventInfo& event, const Context& context,
                             std::vector<Occurrence>& out) const {
    // The inscription is right-padded with zeros to 14 characters, so an 11-digit number gets
    // three trailing zeros before it is compared with the Id.
    std::string padded = event.nrInsc;
    padded.resize(14, '0');
    const std::string& id = event.id;
    // As checked here, character 2 of the Id is tpInsc, characters 3 to 16 are the padded
    // inscription and 17 to 30 are the stamp. The first two and the last five characters are not
    // examined. The length test comes first so the substr calls that follow stay within bounds.
    if (id.size() != 36 || id.substr(2, 1) != event.tpInsc || id.substr(3, 14) != padded ||
        !validIdDate(id.substr(17, 14)))
        add(out, IdInvalido, "id");
    const std::string tpAmb = textAt(event.element, "ideEvento/tpAmb");
    // An empty environment in the context turns this check off.
    if (!context.environment.empty() && tpAmb != context.environment)
        add(out, TpAmbInvalido, "tpAmb");
}

void Registry::checkTable(const EventInfo& event, const Context& context,
                          std::vector<Occurrence>& out) const {
    // R-1000 itself may be sent without a contributor record; every other table must fall inside
    // one, judged at iniValid.
    if (event.type() != "R-1000" && !hasContributorInfo(event.contributor(), event.iniValid))
        add(out, SemContribuinte, "iniValid");
    // Each non-empty date later than currentPeriod adds its own occurrence, so one event may
    // report this rule up to four times.
    for (const std::string* date :
         {&event.iniValid, &event.fimValid, &event.newIniValid, &event.newFimValid})
        if (!date->empty() && *date > context.currentPeriod)
            add(out, DataFutura, "iniValid/fimValid");
    if (!event.fimValid.empty() && event.fimValid < event.iniValid)
        add(out, ValidadeInvertida, "fimValid");

    // given holds the validity as sent. Its suspensions and classTrib stay empty because only ini
    // and fim take part in the comparisons.
    const Validity given{event.iniValid, event.fimValid, {}, {}};
    auto found = m_tables.find(tableKey(event));
    const std::vector<Validity> none;
    // A key with no records compares against an empty list, so an inclusion then always passes the
    // overlap test.
    const std::vector<Validity>& existing = found == m_tables.end() ? none : found->second;
    auto same = [&](const Validity& v) { return v.ini == given.ini && v.fim == given.fim; };
    const bool exists = std::any_of(existing.begin(), existing.end(), same);

    // Each operation stops at the first conflict found and adds a single occurrence for it.
    if (event.tableOperation == "inclusao") {
        for (const Validity& validity : existing)
            if (validity.overlaps(given))
                return add(out, PeriodoConflitante, "idePeriodo");
    } else if (event.tableOperation == "alteracao") {
        // An alteration must name an existing record by exactly the same ini and fim.
        if (!exists)
            return add(out, RegistroInexistente, "idePeriodo");
        // The new validity is compared with every other record of the key, skipping the one being
        // altered.
        if (!event.newIniValid.empty()) {
            const Validity changed{event.newIniValid, event.newFimValid, {}, {}};
            for (const Validity& validity : existing)
                if (!same(validity) && validity.overlaps(changed))
                    return add(out, PeriodoConflitante, "novaValidade");
        }
    } else if (event.tableOperation == "exclusao") {
        // Only R-1000 exclusions look for references. Any active receipt of the contributor that
        // has a period, is not an R-9000 and falls inside the excluded validity blocks the
        // exclusion. Other tables may be excluded whenever the record exists.
        bool referenced = false;
        if (event.type() == "R-1000")
            for (const auto& [number, r] : m_receipts)
                referenced |= r.contributor == event.contributor() &&
                              r.status == ReceiptStatus::Active && !r.perApur.empty() &&
                              r.type != "R-9000" && given.covers(r.perApur);
        if (!exists || referenced)
            add(out, ExclusaoTabela, "idePeriodo");
    }
}

void Registry::checkPeriodic(const EventInfo& event, const Context& context,
                             std::vector<Occurrence>& out) const {
    const std::string contributor = event.contributor();
    // The contributor and future-period tests use the first seven characters of perApur, while the
    // closed test below uses it whole.
    if (!hasContributorInfo(contributor, event.perApur.substr(0, 7)))
        add(out, SemContribuinte, "perApur");
    if (event.perApur.substr(0, 7) > context.currentPeriod)
        add(out, PeriodoFuturo, "perApur");
    // Sports events are not blocked by a closed period.
    if (event.kind->family != EventFamily::Sports &&
        isClosed(contributor, seriesOf(event.type()), event.perApur))
        add(out, PeriodoFechado, "perApur");

    // indRetif 2 is a rectification. The receipt it names must be active and match type,
    // contributor, period and key exactly.
    if (event.indRetif == "2") {
        const Receipt* old = receipt(event.nrRecibo);
        if (event.nrRecibo.empty())
            add(out, ReciboObrigatorio, "nrRecibo");
        else if (!old || old->status != ReceiptStatus::Active || old->type != event.type() ||
                 old->contributor != contributor || old->perApur != event.perApur ||
                 old->key != event.key)
            add(out, RetificacaoInvalida, "nrRecibo");
    } else if (!activeReceipts(contributor, event.type(), event.perApur).empty()) {
        // Without rectification, an active receipt with the same key is a duplicate. The return
        // then skips the process and amount checks for this event.
        for (const Receipt* r : activeReceipts(contributor, event.type(), event.perApur))
            if (r->key == event.key)
                return add(out, EventoDuplicado, "ideEvento");
    }
    // Process and amount checks run for every periodic event that is not a duplicate, even after
    // earlier occurrences.
    checkProcessReferences(event, out);
    if (event.type() == "R-2010") {
        checkServiceAmounts(event, out);
        checkServiceProcessAmounts(event, out);
    } else if (event.type() == "R-2050")
        checkRuralSaleAmounts(event, out);
    else if (event.type() == "R-2060")
        checkCprbAmounts(event, out);
    if (event.kind->family == EventFamily::Periodic4000)
        checkPaymentDates(event, out);
}

void Registry::checkClosing(const EventInfo& event, std::vector<Occurrence>& out) const {
    const std::string contributor = event.contributor();
    // Here perApur is used whole, unlike in checkPeriodic.
    if (!hasContributorInfo(contributor, event.perApur))
        add(out, SemContribuinte, "perApur");
    switch (event.kind->family) {
    case EventFamily::Close2099:
        // A repeated close returns at once, skipping the flag checks.
        if (isClosed(contributor, "2000", event.perApur))
            return add(out, FechamentoRepetido, "perApur");
        for (const auto& [flag, type] : ClosingFlagTypes) {
            auto given = event.closingFlags.find(flag);
            const bool declared = given != event.closingFlags.end() && given->second == "S";
            // Each flag must be S exactly when at least one active receipt of its type exists. A
            // missing or N flag while an R-2010 is active adds an occurrence, and so does S for
            // evtCPRB with no active R-2060.
            if (declared != !activeReceipts(contributor, type, event.perApur).empty())
                add(out, IndicativoFechamento, "infoFech/" + flag);
        }
        break;
    case EventFamily::Reopen2098:
        if (!isClosed(contributor, "2000", event.perApur))
            add(out, ReaberturaSemFechamento2000, "perApur");
        break;
    // Close4099 only. fechRet 1 reopens the 4000 series and needs it closed. Otherwise the event
    // closes the series, which must still be open and hold at least one active R-4010, R-4020,
    // R-4040 or R-4080 receipt.
    default: {
        const bool closed = isClosed(contributor, "4000", event.perApur);
        if (event.fechRet == "1") {
            if (!closed)
                add(out, ReaberturaSemFechamento4000, "fechRet");
            break;
        }
        if (closed)
            return add(out, FechamentoRepetido, "perApur");
        bool anyEvent = false;
        for (const char* type : {"R-4010", "R-4020", "R-4040", "R-4080"})
            anyEvent |= !activeReceipts(contributor, type, event.perApur).empty();
        if (!anyEvent)
            add(out, FechamentoSemEventos, "perApur");
    }
    }
}

void Registry::checkExclusion(const EventInfo& event, std::vector<Occurrence>& out) const {
    // An unknown type code and a kind that is not periodic or sports both fail the same way.
    const EventKind* target = kindForCode(event.excludedType);
    if (!target ||
        (target->family != EventFamily::Periodic2000 &&
         target->family != EventFamily::Periodic4000 && target->family != EventFamily::Sports))
        return add(out, TipoNaoExcluivel, "tpEvento");
    // The excluded receipt must be active and belong to the same contributor and period, with a
    // type equal to the target kind's code.
    const Receipt* old = receipt(event.excludedReceipt);
    if (!old || old->status != ReceiptStatus::Active || old->type != target->code ||
        old->contributor != event.contributor() || old->perApur != event.perApur)
        return add(out, ReciboInexistente, "nrRecEvt");
    // The closed-period check runs last and does not return; the series comes from the stored
    // receipt's type.
    if (target->family != EventFamily::Sports &&
        isClosed(old->contributor, seriesOf(old->type), old->perApur))
        add(out, ExclusaoPeriodoFechado, "perApur");
}

// Builds the records for an accepted event and applies each one in order. The records are returned
// so they can be stored and replayed through apply. The RECEIPT record always comes first; a
// second record follows only for families that change tables, closings or an older receipt's
// status. accept does not run check itself.
std::vector<std::string> Registry::accept(const EventInfo& event, const Receipt& r) {
    std::vector<std::string> records;
    // The field order must match the indices apply reads: number at 1 through receivedAt at 9, and
    // totals at 10.
    records.push_back(join({"RECEIPT", r.number, r.type, r.contributor, r.perApur, r.eventId,
                            r.hash, r.key, r.protocol, r.receivedAt, r.totals}));
    const std::string contributor = event.contributor();
    switch (event.kind->family) {
    case EventFamily::Table:
        records.push_back(
            join({"TABLE", tableKey(event), event.tableOperation, event.iniValid, event.fimValid,
                  event.newIniValid, event.newFimValid, event.suspensions, event.classTrib}));
        break;
    case EventFamily::Close2099:
        records.push_back(join({"CLOSE", contributor, "2000", event.perApur}));
        break;
    case EventFamily::Reopen2098:
        records.push_back(join({"OPEN", contributor, "2000", event.perApur}));
        break;
    case EventFamily::Close4099:
        // fechRet 1 turns an R-4099 into an OPEN record for the 4000 series.
        records.push_back(
            join({event.fechRet == "1" ? "OPEN" : "CLOSE", contributor, "4000", event.perApur}));
        break;
    case EventFamily::Exclusion:
        // When applied, this overwrites the excluded receipt's status with the value cast from 3;
        // the receipt stays in every index.
        records.push_back(join({"STATUS", event.excludedReceipt, "3"}));
        break;
    default:
        // A rectification overwrites the status of the receipt it replaces with the value cast
        // from 2. The new receipt was already recorded by the RECEIPT record.
        if (event.indRetif == "2")
            records.push_back(join({"STATUS", event.nrRecibo, "2"}));
    }
    for (const std::string& record : records)
        apply(record);
    return records;
}

void Registry::apply(const std::string& record) {
    // Records with an unknown tag or too few fields are ignored. Trailing fields may be missing
    // because split drops a final empty field, hence the defaults below.
    const std::vector<std::string> f = split(record);
    if (f.empty())
        return;
    if (f[0] == "RECEIPT" && f.size() >= 10) {
        Receipt r{f[1],
                  f[2],
                  f[3],
                  f[4],
                  f[5],
                  f[6],
                  f[7],
                  f[8],
                  f[9],
                  ReceiptStatus::Active,
                  f.size() > 10 ? f[10] : std::string()};
        // A receipt is indexed three ways: by event Id for duplicateOf, by
        // contributor|type|perApur for activeReceipts, and by number. A later record with the same
        // number or Id overwrites the earlier entry.
        m_receiptByEventId[r.eventId] = r.number;
        m_receiptsByPeriod[r.contributor + "|" + r.type + "|" + r.perApur].insert(r.number);
        m_receipts[r.number] = r;
    } else if (f[0] == "STATUS" && f.size() >= 3) {
        if (auto found = m_receipts.find(f[1]); found != m_receipts.end())
            found->second.status = static_cast<ReceiptStatus>(std::stoi(f[2]));
    } else if ((f[0] == "CLOSE" || f[0] == "OPEN") && f.size() >= 4) {
        const std::string key = f[1] + "|" + f[2] + "|" + f[3];
        if (f[0] == "CLOSE")
            m_closed.insert(key);
        else
            m_closed.erase(key);
    } else if (f[0] == "TABLE" && f.size() >= 5) {
        // operator[] creates an empty list for a new key, whatever the operation.
        std::vector<Validity>& periods = m_tables[f[1]];
        const std::string newIni = f.size() > 5 ? f[5] : "";
        const std::string newFim = f.size() > 6 ? f[6] : "";
        const std::map<std::string, std::string> suspensions =
            suspensionsOf(f.size() > 7 ? f[7] : "");
        const std::string classTrib = f.size() > 8 ? f[8] : "";
        auto same = [&](const Validity& v) { return v.ini == f[3] && v.fim == f[4]; };
        // An inclusion appends without any overlap test here, since checkTable made it beforehand.
        // An exclusion removes every record with exactly that ini and fim.
        if (f[2] == "inclusao")
            periods.push_back({f[3], f[4], suspensions, classTrib});
        else if (f[2] == "exclusao")
            std::erase_if(periods, same);
        else if (f[2] == "alteracao")
            // An alteration replaces the record's content, the suspensions' list included.
            for (Validity& v : periods)
                if (same(v)) {
                    // New dates replace ini and fim while keeping the old suspensions and
                    // classTrib. Non-empty suspensions or classTrib then replace those as well.
                    if (!newIni.empty())
                        v = {newIni, newFim, v.suspensions, v.classTrib};
                    if (!suspensions.empty())
                        v.suspensions = suspensions;
                    if (!classTrib.empty())
                        v.classTrib = classTrib;
                }
    }
}

// Pointer into m_receipts, or null for an unknown number.
const Receipt* Registry::receipt(const std::string& number) const {
    auto found = m_receipts.find(number);
    return found == m_receipts.end() ? nullptr : &found->second;
}

// Pointers to every stored receipt, whatever its status.
std::vector<const Receipt*> Registry::receipts() const {
    std::vector<const Receipt*> out;
    for (const auto& [number, r] : m_receipts)
        out.push_back(&r);
    return out;
}

// Empty when no R-1000 record covers the period, or when the covering record has no classTrib.
std::string Registry::classTrib(const std::string& contributor, const std::string& perApur) const {
    const Validity* info = contributorInfo(contributor, perApur);
    return info ? info->classTrib : std::string();
}

std::vector<const Receipt*> Registry::activeReceipts(const std::string& contributor,
                                                     const std::string& type,
                                                     const std::string& perApur) const {
    std::vector<const Receipt*> out;
    // Numbers from the period index are resolved and filtered to Active receipts, in the index's
    // order.
    auto found = m_receiptsByPeriod.find(contributor + "|" + type + "|" + perApur);
    if (found == m_receiptsByPeriod.end())
        return out;
    for (const std::string& number : found->second)
        if (const Receipt* r = receipt(number); r && r->status == ReceiptStatus::Active)
            out.push_back(r);
    return out;
}

// Empties all five stores, leaving the registry as it was before any apply. Pointers returned
// earlier no longer refer to stored receipts.
void Registry::clear() {
    m_receipts.clear();
    m_receiptByEventId.clear();
    m_receiptsByPeriod.clear();
    m_tables.clear();
    m_closed.clear();
}

} // namespace receitasim

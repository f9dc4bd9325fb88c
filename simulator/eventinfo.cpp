/*
 * Maps EFD-Reinf event namespaces to event kinds and reads from a signed event the fields that
 * later rules use. readEvent takes the first element child of the Reinf root and finds its kind
 * from the namespace, which also gives the layout version. It then reads the identity and period
 * fields shared by events, builds the key from the kind's keyPaths, and fills the fields of the
 * kind's family. Table events go through readTable, which reads the operation of the first group
 * other than ideEvento and ideContri. kindForNamespace and kindForCode return pointers into a
 * function-local static table, so those pointers stay valid for the rest of the run.
 */
#include "simulator/eventinfo.h"

#include "simulator/xmldocument.h"

namespace receitasim {

namespace {

using F = EventFamily;

const std::vector<EventKind>& kinds() {
    // Each schema name and each code appears once in this list, so first-match lookups are
    // unambiguous.
    static const std::vector<EventKind> all = {
        {"evtInfoContribuinte", "R-1000", F::Table, {}},
        {"evt1050TabLig", "R-1050", F::Table, {}},
        {"evtTabProcesso", "R-1070", F::Table, {}},
        {"evtTomadorServicos",
         "R-2010",
         F::Periodic2000,
         {"infoServTom/ideEstabObra/tpInscEstab", "infoServTom/ideEstabObra/nrInscEstab",
          "infoServTom/ideEstabObra/idePrestServ/cnpjPrestador"}},
        {"evtPrestadorServicos",
         "R-2020",
         F::Periodic2000,
         {"infoServPrest/ideEstabPrest/nrInscEstabPrest",
          "infoServPrest/ideEstabPrest/ideTomador/nrInscTomador"}},
        {"evtRecursoRecebidoAssociacao", "R-2030", F::Periodic2000, {"ideEstab/nrInscEstab"}},
        {"evtRecursoRepassadoAssociacao", "R-2040", F::Periodic2000, {"ideEstab/nrInscEstab"}},
        {"evtInfoProdRural", "R-2050", F::Periodic2000, {"infoComProd/ideEstab/nrInscEstab"}},
        {"evt2055AquisicaoProdRural",
         "R-2055",
         F::Periodic2000,
         {"infoAquisProd/ideEstabAdquir/nrInscAdq",
          "infoAquisProd/ideEstabAdquir/ideProdutor/nrInscProd"}},
        {"evtInfoCPRB",
         "R-2060",
         F::Periodic2000,
         {"infoCPRB/ideEstab/tpInscEstab", "infoCPRB/ideEstab/nrInscEstab"}},
        {"evtReabreEvPer", "R-2098", F::Reopen2098, {}},
        {"evtFechamento", "R-2099", F::Close2099, {}},
        {"evtEspDesportivo",
         "R-3010",
         F::Sports,
         {"ideEstab/nrInscEstab", "ideEstab/boletim/nrBoletim"}},
        {"evt4010PagtoBeneficiarioPF",
         "R-4010",
         F::Periodic4000,
         {"ideEstab/nrInscEstab", "ideEstab/ideBenef/cpfBenef", "ideEstab/ideBenef/nmBenef",
          "ideEstab/ideBenef/ideEvtAdic"}},
        {"evt4020PagtoBeneficiarioPJ",
         "R-4020",
         F::Periodic4000,
         {"ideEstab/nrInscEstab", "ideEstab/ideBenef/cnpjBenef", "ideEstab/ideBenef/nmBenef",
          "ideEstab/ideBenef/ideEvtAdic"}},
        {"evt4040PagtoBenefNaoIdentificado",
         "R-4040",
         F::Periodic4000,
         {"ideEstab/nrInscEstab", "ideEstab/ideEvtAdic"}},
        {"evt4080RetencaoRecebimento",
         "R-4080",
         F::Periodic4000,
         {"ideEstab/nrInscEstab", "ideEstab/ideFont/cnpjFont"}},
        {"evt4099FechamentoDirf", "R-4099", F::Close4099, {}},
        {"evtExclusao", "R-9000", F::Exclusion, {}},
    };
    return all;
}

// An event namespace is this prefix, then the schema name, a slash and the layout version.
constexpr const char* NamespacePrefix = "http://www.reinf.esocial.gov.br/schemas/";

void readTable(EventInfo& info) {
    for (xmlNode* group : childElements(info.element)) {
        const std::string name = localName(group);
        if (name == "ideEvento" || name == "ideContri")
            continue;
        // The group's first element child is the operation element, whose local name becomes
        // tableOperation; a group with no child element is skipped.
        xmlNode* operation = childElements(group).empty() ? nullptr : childElements(group)[0];
        if (!operation)
            continue;
        info.tableOperation = localName(operation);
        // R-1070 keeps its validity under ideProcesso instead of idePeriodo.
        xmlNode* period = child(operation, "idePeriodo");
        if (!period)
            period = child(operation, "ideProcesso");
        info.iniValid = textAt(period, "iniValid");
        info.fimValid = textAt(period, "fimValid");
        // These stay empty unless the operation carries novaValidade.
        info.newIniValid = textAt(operation, "novaValidade/iniValid");
        info.newFimValid = textAt(operation, "novaValidade/fimValid");
        if (info.kind->code == "R-1000")
            info.classTrib = textAt(operation, "infoCadastro/classTrib");
        if (info.kind->code == "R-1070") {
            // R-1070 has no keyPaths, so its key is built here from the process type and number,
            // e.g. tpProc 1 and nrProc 123 give "1|123".
            info.key = textAt(period, "tpProc") + "|" + textAt(period, "nrProc");
            for (xmlNode* suspension : childElements(period))
                if (localName(suspension) == "infoSusp")
                    info.suspensions +=
                        textAt(suspension, "codSusp") + "=" + textAt(suspension, "indSusp") + ";";
        }
        // Only the first group that has an operation is read.
        return;
    }
}

} // namespace

const EventKind* kindForNamespace(const std::string& ns, std::string* version) {
    // rfind with position 0 only matches at the start, so this is a prefix test.
    if (ns.rfind(NamespacePrefix, 0) != 0)
        return nullptr;
    const std::string rest = ns.substr(std::string(NamespacePrefix).size());
    const size_t slash = rest.find('/');
    // A namespace with no slash after the schema name has no version and is not recognised.
    if (slash == std::string::npos)
        return nullptr;
    const std::string name = rest.substr(0, slash);
    for (const EventKind& kind : kinds()) {
        if (kind.schemaName == name) {
            // The version is all the text after the slash.
            if (version)
                *version = rest.substr(slash + 1);
            return &kind;
        }
    }
    return nullptr;
}

const EventKind* kindForCode(const std::string& code) {
    for (const EventKind& kind : kinds())
        if (kind.code == code)
            return &kind;
    return nullptr;
}

// A CNPJ given in full (public bodies of the federal direct administration) is a contributor
// of its own; any other is known by its root.
std::string contributorKey(const std::string& tpInsc, const std::string& nrInsc) {
    // With tpInsc 1, a number of any length other than 14 is cut to its first 8 digits, so "1" and
    // "12345678000195" stay whole while an 8-digit root stays as "1:12345678"; other types are
    // kept unchanged.
    return tpInsc + ":" + (tpInsc == "1" && nrInsc.size() != 14 ? nrInsc.substr(0, 8) : nrInsc);
}

std::string EventInfo::contributor() const {
    return contributorKey(tpInsc, nrInsc);
}

EventInfo readEvent(xmlNode* reinfRoot) {
    EventInfo info;
    auto children = childElements(reinfRoot);
    // A root with no element child yields a default EventInfo with a null kind.
    if (children.empty())
        return info;
    info.element = children.front();
    info.kind = kindForNamespace(namespaceOf(info.element), &info.version);
    info.id = attribute(info.element, "id");
    info.tpInsc = textAt(info.element, "ideContri/tpInsc");
    info.nrInsc = textAt(info.element, "ideContri/nrInsc");
    info.perApur = textAt(info.element, "ideEvento/perApur");
    // indRetif keeps its default "1" unless the element is present.
    if (xmlNode* retif = path(info.element, "ideEvento/indRetif"))
        info.indRetif = textOf(retif);
    info.nrRecibo = textAt(info.element, "ideEvento/nrRecibo");
    // For an unknown namespace the shared fields are still filled, but the key and family fields
    // stay empty.
    if (!info.kind)
        return info;
    for (const std::string& keyPath : info.kind->keyPaths)
        info.key += textAt(info.element, keyPath) + "|";
    switch (info.kind->family) {
    case EventFamily::Table:
        readTable(info);
        break;
    case EventFamily::Close2099:
        // Each child of infoFech is stored under its local name with its text.
        for (xmlNode* flag : childElements(path(info.element, "infoFech")))
            info.closingFlags[localName(flag)] = textOf(flag);
        break;
    case EventFamily::Close4099:
        info.fechRet = textAt(info.element, "infoFech/fechRet");
        break;
    case EventFamily::Exclusion:
        info.excludedType = textAt(info.element, "infoExclusao/tpEvento");
        info.excludedReceipt = textAt(info.element, "infoExclusao/nrRecEvt");
        // An exclusion's period comes from infoExclusao and replaces the one read from ideEvento.
        info.perApur = textAt(info.element, "infoExclusao/perApur");
        break;
    default:
        break;
    }
    return info;
}

} // namespace receitasim

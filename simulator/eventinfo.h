#pragma once

#include <libxml/tree.h>

#include <map>
#include <string>
#include <vector>

namespace receitasim {

enum class EventFamily {
    Table,        // R-1000, R-1050, R-1070
    Periodic2000, // R-2010..R-2060
    Sports,       // R-3010
    Periodic4000, // R-4010..R-4080
    Reopen2098,
    Close2099,
    Close4099,
    Exclusion, // R-9000
};

struct EventKind {
    std::string schemaName; // namespace segment, e.g. evtTomadorServicos
    std::string code;       // R-2010
    EventFamily family;
    std::vector<std::string> keyPaths; // paths below the event element forming its unique key
};

// Looks a kind up by namespace; fills the layout version ("v2_01_02") when found.
const EventKind* kindForNamespace(const std::string& ns, std::string* version = nullptr);
const EventKind* kindForCode(const std::string& code);

// The facts of one signed event the business rules need.
struct EventInfo {
    const EventKind* kind = nullptr;
    std::string version;
    std::string id;
    std::string tpInsc;
    std::string nrInsc;
    std::string perApur;
    std::string indRetif = "1";
    std::string nrRecibo;
    std::string key;
    // Table events: operation (inclusao, alteracao, exclusao) and validities.
    std::string tableOperation;
    std::string iniValid, fimValid, newIniValid, newFimValid;
    // R-1070: the process's suspensions as "codSusp=indSusp;..." (codSusp may be empty).
    std::string suspensions;
    // R-1000: the contributor's tax classification (classTrib), which some CRs depend on.
    std::string classTrib;
    // Closings.
    std::map<std::string, std::string> closingFlags; // R-2099 infoFech
    std::string fechRet;                             // R-4099
    // R-9000.
    std::string excludedType, excludedReceipt;
    xmlNode* element = nullptr; // the event element (child of Reinf)

    std::string type() const { return kind ? kind->code : std::string(); }
    // Contributor identity used for state: type + CNPJ root (8), full CNPJ (14) or CPF.
    std::string contributor() const;
};

// Reads the event below a Reinf root; kind is nullptr for an unknown namespace.
EventInfo readEvent(xmlNode* reinfRoot);

std::string contributorKey(const std::string& tpInsc, const std::string& nrInsc);

} // namespace receitasim

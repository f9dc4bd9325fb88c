/*
 * Maps each EventType to its fixed code, schema name, element name and layout-1 flag, and maps
 * database version codes and layouts to version strings and namespaces. The table is indexed by
 * the enum's numeric value, and eventTypeOf reads the type from the Event variant's active index.
 * The table rows, the enum and the variant alternatives must therefore stay in the same order.
 */
#include "efdreinf/layout.h"

#include "efdreinf/error.h"

#include <array>

namespace efdreinf {

namespace {

// Row i must describe the enumerator whose value is i; the size 14 equals the number of EventType
// enumerators.
constexpr std::array<EventTypeInfo, 14> EventTypes{{
    {EventType::R1000, "R-1000", "evtInfoContribuinte", "evtInfoContri", true},
    {EventType::R1070, "R-1070", "evtTabProcesso", "evtTabProcesso", true},
    {EventType::R2010, "R-2010", "evtTomadorServicos", "evtServTom", true},
    {EventType::R2050, "R-2050", "evtInfoProdRural", "evtComProd", true},
    {EventType::R2055, "R-2055", "evt2055AquisicaoProdRural", "evtAqProd", true},
    {EventType::R2060, "R-2060", "evtInfoCPRB", "evtCPRB", true},
    {EventType::R2098, "R-2098", "evtReabreEvPer", "evtReabreEvPer", true},
    {EventType::R2099, "R-2099", "evtFechamento", "evtFechaEvPer", true},
    {EventType::R4010, "R-4010", "evt4010PagtoBeneficiarioPF", "evtRetPF", false},
    {EventType::R4020, "R-4020", "evt4020PagtoBeneficiarioPJ", "evtRetPJ", false},
    {EventType::R4040, "R-4040", "evt4040PagtoBenefNaoIdentificado", "evtBenefNId", false},
    {EventType::R4080, "R-4080", "evt4080RetencaoRecebimento", "evtRetRec", false},
    {EventType::R4099, "R-4099", "evt4099FechamentoDirf", "evtFech", false},
    {EventType::R9000, "R-9000", "evtExclusao", "evtExclusao", true},
}};

} // namespace

const EventTypeInfo& eventTypeInfo(EventType type) {
    // at() throws std::out_of_range for a value past the table instead of reading outside it.
    return EventTypes.at(static_cast<std::size_t>(type));
}

EventType eventTypeOf(const Event& event) {
    return static_cast<EventType>(event.index());
}

const EventBase& eventBase(const Event& event) {
    // Every alternative converts to its EventBase base, so the visit yields a reference into the
    // stored event, not a copy.
    return std::visit([](const auto& e) -> const EventBase& { return e; }, event);
}

EventBase& eventBase(Event& event) {
    return std::visit([](auto& e) -> EventBase& { return e; }, event);
}

Layout layoutFromVersionCode(int versionCode) {
    // Example: code 3 gives V1_05_01 and 6 gives V2_01_02; negative codes and codes above 6 throw
    // ReinfError.
    if (versionCode >= 0 && versionCode <= 4)
        return Layout::V1_05_01;
    if (versionCode == 5 || versionCode == 6)
        return Layout::V2_01_02;
    throw ReinfError("Versão de leiaute da EFD-Reinf desconhecida: " + std::to_string(versionCode) +
                     ".");
}

const char* layoutVersion(Layout layout) {
    return layout == Layout::V1_05_01 ? "v1_05_01" : "v2_01_02";
}

const char* layoutFolderName(Layout layout) {
    return layout == Layout::V1_05_01 ? "1_05_01" : "2_01_02";
}

std::string eventNamespace(EventType type, Layout layout) {
    // For R-2010 under V2_01_02 this is the fixed schemas prefix followed by
    // evtTomadorServicos/v2_01_02.
    return std::string("http://www.reinf.esocial.gov.br/schemas/") +
           eventTypeInfo(type).schemaName + "/" + layoutVersion(layout);
}

} // namespace efdreinf

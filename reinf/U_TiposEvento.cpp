/*
 * Holds the facts for each stored event type in one constant table and answers every question by
 * scanning it in order, so the order of the rows is the order of a send. A compile-time check
 * keeps the rows with a send order first, strictly ascending, and those without one last.
 */
#include "reinf/U_TiposEvento.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace {

constexpr auto S2000 = SerieFechamento::R2000;
constexpr auto S4000 = SerieFechamento::R4000;
// The series of types outside R-2000 and R-4000.
constexpr std::optional<SerieFechamento> SemSerie;

// R-2020 is stored (the check of reinf_evento admits it) but no builder makes it.
constexpr std::array<TipoEventoInfo, 15> Tabela{{
    {teR1000, SemSerie, EtapaEnvio::Contribuinte, 1, false, false},
    {teR1070, SemSerie, EtapaEnvio::Processos, 2, false, false},
    {teR2010, S2000, EtapaEnvio::Periodicos, 3, false, false},
    {teR2050, S2000, EtapaEnvio::Periodicos, 4, false, false},
    {teR2055, S2000, EtapaEnvio::Periodicos, 5, false, false},
    {teR2060, S2000, EtapaEnvio::Periodicos, 6, false, false},
    {teR4010, S4000, EtapaEnvio::Periodicos, 7, false, false},
    {teR4020, S4000, EtapaEnvio::Periodicos, 8, false, false},
    {teR4040, S4000, EtapaEnvio::Periodicos, 9, false, false},
    {teR4080, S4000, EtapaEnvio::Periodicos, 10, false, false},
    {teR2099, S2000, EtapaEnvio::Fechamentos, 11, true, false},
    {teR4099, S4000, EtapaEnvio::Fechamentos, 12, true, true},
    {teR9000, SemSerie, EtapaEnvio::Exclusoes, 13, false, false},
    {teR2020, S2000, EtapaEnvio::Nenhuma, 0, false, false},
    {teR2098, S2000, EtapaEnvio::Nenhuma, 0, false, true},
}};

} // namespace

std::span<const TipoEventoInfo> TiposEvento() {
    return Tabela;
}

// Members without a row (R-1050, R-2030, R-2040, R-2070, R-3010) throw; their TipoEventoTexto is
// empty, so the message names no type.
const TipoEventoInfo& InfoTipoEvento(EnumTipoEvento tipo) {
    for (const TipoEventoInfo& t : Tabela)
        if (t.tipo == tipo)
            return t;
    throw std::runtime_error("Tipo de evento sem registro: " + TipoEventoTexto(tipo));
}

// Relies on the table order: gives the 13 types numbered 1 to 13, from R-1000 to R-9000.
std::vector<EnumTipoEvento> TiposEmOrdemDeEnvio() {
    std::vector<EnumTipoEvento> tipos;
    for (const TipoEventoInfo& t : Tabela)
        if (t.ordemEnvio > 0)
            tipos.push_back(t.tipo);
    return tipos;
}

std::vector<EnumTipoEvento> TiposDaEtapa(EtapaEnvio etapa) {
    std::vector<EnumTipoEvento> tipos;
    for (const TipoEventoInfo& t : Tabela)
        if (t.etapa == etapa && t.ordemEnvio > 0)
            tipos.push_back(t.tipo);
    return tipos;
}

// Only movement types: R-2000 gives R-2010, R-2050, R-2055 and R-2060, leaving out R-2099, R-2098
// and R-2020.
std::vector<EnumTipoEvento> TiposEnviadosDaSerie(SerieFechamento serie) {
    std::vector<EnumTipoEvento> tipos;
    for (const TipoEventoInfo& t : Tabela)
        if (t.serie == serie && t.etapa == EtapaEnvio::Periodicos)
            tipos.push_back(t.tipo);
    return tipos;
}

// The first closing row of the series, R-2099 or R-4099. Each of the two series has one, so the
// end iterator is never dereferenced.
EnumTipoEvento FechamentoDaSerie(SerieFechamento serie) {
    const auto* t = std::find_if(Tabela.begin(), Tabela.end(), [serie](const TipoEventoInfo& i) {
        return i.serie == serie && i.fechamento;
    });
    return t->tipo;
}

// Written in send order, the types a send does not carry last: the lists above keep its order.
constexpr bool EmOrdemDeEnvio() {
    // anterior holds the last order seen, or -1 once a 0 row has appeared, after which any
    // numbered row fails. Orders 1, 2, 0 pass, while 1, 0, 2 or 2, 2 fail.
    int anterior = 0;
    for (const TipoEventoInfo& t : Tabela) {
        if (t.ordemEnvio == 0)
            anterior = -1;
        else if (anterior < 0 || t.ordemEnvio <= anterior)
            return false;
        else
            anterior = t.ordemEnvio;
    }
    return true;
}
static_assert(EmOrdemDeEnvio());

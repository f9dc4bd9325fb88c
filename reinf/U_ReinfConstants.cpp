/*
 * Converts between EnumTipoEvento and the "Rnnnn" text of reinf_evento.tipo_evento through one
 * table whose rows follow the enum's order; members marked as not stored have no text and never
 * result from a conversion from text.
 */
#include "reinf/U_ReinfConstants.h"

#include <array>
#include <stdexcept>

namespace {

struct TipoTexto {
    EnumTipoEvento tipo;
    int numero;
    bool armazenado;
};

// Each row's position must equal its member's enum value, because TipoEventoTexto indexes the
// array by that value.
constexpr std::array<TipoTexto, QuantidadeTiposEvento> Tipos{{
    {teR1000, 1000, true}, {teR1050, 1050, false}, {teR1070, 1070, true},  {teR2010, 2010, true},
    {teR2020, 2020, true}, {teR2030, 2030, false}, {teR2040, 2040, false}, {teR2050, 2050, true},
    {teR2055, 2055, true}, {teR2060, 2060, true},  {teR2070, 2070, false}, {teR2098, 2098, true},
    {teR2099, 2099, true}, {teR3010, 3010, false}, {teR4010, 4010, true},  {teR4020, 4020, true},
    {teR4040, 4040, true}, {teR4080, 4080, true},  {teR4099, 4099, true},  {teR9000, 9000, true},
}};

constexpr const char* ErroConversao = "Não foi possivel converter o texto do tipo de evento";

} // namespace

std::string TipoEventoTexto(EnumTipoEvento tipo) {
    // at throws std::out_of_range for a value outside the table.
    const TipoTexto& t = Tipos.at(static_cast<size_t>(tipo));
    return t.armazenado ? "R" + std::to_string(t.numero) : std::string();
}

EnumTipoEvento TipoEventoDeTexto(std::string_view texto) {
    std::string digitos;
    for (char c : texto)
        if (c >= '0' && c <= '9')
            digitos += c;
    // Only digits count, so "R-2010", "R2010" and "20-10" all give 2010. More than nine digits are
    // refused before stoi, which keeps the number within int. "R1050" finds its row but throws,
    // since that row is not stored.
    if (digitos.empty() || digitos.size() > 9)
        throw std::runtime_error(ErroConversao);
    const int numero = std::stoi(digitos);
    for (const TipoTexto& t : Tipos)
        if (t.numero == numero && t.armazenado)
            return t.tipo;
    throw std::runtime_error(ErroConversao);
}

#pragma once

// Codes of the Reinf tables: event types, transmission states, assessment situations.

#include <string>
#include <string_view>

// The module's own event-type enumeration; the text form is stored in reinf_evento.tipo_evento.
enum EnumTipoEvento {
    teR1000,
    teR1050,
    teR1070,
    teR2010,
    teR2020,
    teR2030,
    teR2040,
    teR2050,
    teR2055,
    teR2060,
    teR2070,
    teR2098,
    teR2099,
    teR3010,
    teR4010,
    teR4020,
    teR4040,
    teR4080,
    teR4099,
    teR9000
};

constexpr int QuantidadeTiposEvento = teR9000 + 1;

// "R2010" for teR2010; the members nothing stores (teR1050, teR2030 ...) give "".
std::string TipoEventoTexto(EnumTipoEvento tipo);
// The member whose number the text holds ("R2010", "R-2010" and "2010" are equal).
// Throws std::runtime_error("Não foi possivel converter o texto do tipo de evento") when the
// text holds no number, and for a number without a stored member.
EnumTipoEvento TipoEventoDeTexto(std::string_view texto);

// reinf_evento.situacao_rfb
namespace SituacaoRfb {
inline constexpr const char* NaoEnviado = "NE";
inline constexpr const char* EmProcessamento = "P";
inline constexpr const char* Autorizado = "A";
} // namespace SituacaoRfb

// reinf_apuracao.situacao
namespace SituacaoApuracao {
inline constexpr const char* Aberto = "AB";
inline constexpr const char* Fechado = "FE";
inline constexpr const char* Enviado = "EV";
inline constexpr const char* EmProcessamento = "PR";
} // namespace SituacaoApuracao

// The two series a period closing covers: R-2099/R-2098 and R-4099 (closing or reopening).
enum class SerieFechamento { R2000, R4000 };

// reinf_evento.referencia of an R-4099 row that reopens the period (fechRet 1).
inline constexpr const char* ReferenciaReabertura = "reabertura";

// Return codes of the Receita as the transmitter reports them.
namespace CodigoRetorno {
inline constexpr int SemResposta = -1;
inline constexpr int Aceito = 0;
inline constexpr int Recusado = 1;
inline constexpr int EmProcessamento = 2;
} // namespace CodigoRetorno

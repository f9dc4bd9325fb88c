#pragma once

// One row of facts per event type the module stores: its series, its step and place in a send,
// and whether it closes or reopens its series. The package reads the same rows from
// orvix_fis.reinf_tipo_evento (sql/migrations/080_tipos_evento.sql); a test compares the two.

#include "reinf/U_ReinfConstants.h"

#include <optional>
#include <span>
#include <vector>

// Steps of an assessment's send; the batches of one step are consulted before the next leaves.
enum class EtapaEnvio { Nenhuma, Contribuinte, Processos, Periodicos, Fechamentos, Exclusoes };

struct TipoEventoInfo {
    EnumTipoEvento tipo;
    std::optional<SerieFechamento> serie;
    EtapaEnvio etapa;
    int ordemEnvio; // 0: not part of an assessment's send
    bool fechamento;
    bool reabertura;
};

// Every stored type, in the order of a send, then those a send does not carry.
std::span<const TipoEventoInfo> TiposEvento();
const TipoEventoInfo& InfoTipoEvento(EnumTipoEvento tipo);

std::vector<EnumTipoEvento> TiposEmOrdemDeEnvio();
std::vector<EnumTipoEvento> TiposDaEtapa(EtapaEnvio etapa);
// The movement types of the series that the module assesses and sends (no closing, no
// reopening).
std::vector<EnumTipoEvento> TiposEnviadosDaSerie(SerieFechamento serie);
EnumTipoEvento FechamentoDaSerie(SerieFechamento serie);

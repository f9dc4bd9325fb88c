#pragma once

// The Receita's totals (R-9001, R-9005, R-9011, R-9015) of the accepted events, kept in
// orvix_fis.reinf_totalizador, and the reconciliation of the month against the assessed rows.
//
// The totals are read from the return stored on the event row (`xml_retorno`), so every way an
// acceptance is recorded leads here: the transmitter reads them as it records an answer, and
// `atualizarDaApuracao` catches up with rows recorded by other paths (a whole batch at once).
// Reading is idempotent: a row's totals are replaced only when its return changed
// (orvix_fis.reinf_totalizador_leitura keeps the md5 of the return read). An event withdrawn
// by an accepted R-9000 loses its totals.

#include "reinf/U_Registro.h"

#include <utility>
#include <vector>

struct ConferenciaTotais; // reinf/U_FluxoApuracao.h: the workflow's face shows it

namespace efdreinf {
struct ReturnEvent;
} // namespace efdreinf

class TTotalizadores {
public:
    // After an answer was recorded on the row: reads its totals when the answer accepts it
    // (or withdraws the excluded event's when it accepts an R-9000). Never throws: the answer
    // stays recorded and `atualizarDaApuracao` tries again.
    static void registrarRetorno(IdReinf idEvento, const RegistroRetorno& retorno) noexcept;
    // The same for the rows a batch accepted at once, each with the return event recorded on it
    // (already read from the batch's answer): a few statements for the whole batch.
    using RetornoAceito = std::pair<IdReinf, const efdreinf::ReturnEvent*>;
    static void registrarRetornosDoLote(const std::vector<RetornoAceito>& retornos) noexcept;
    // Reads the totals of every accepted event of the assessment whose return was not read
    // yet and withdraws those of excluded events, in one transaction.
    static void atualizarDaApuracao(IdReinf idApuracao);
    // The month's reconciliation, as every screen, report and the command line show it.
    static ConferenciaTotais conferir(IdReinf idApuracao);

private:
    static void lerRetornoDoEvento(IdReinf idEvento);
};

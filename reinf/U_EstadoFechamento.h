#pragma once

// The state of an assessment's closings, computed from its stored closing rows (R-2099, R-4099,
// and the reopenings R-2098 and R-4099 "reabertura"), and what an accepted row obliges: most
// duties of an acceptance move that state.

#include "reinf/U_Registro.h"

#include <string>
#include <vector>

class TEstadoFechamento {
public:
    // What an accepted row obliges, whichever exchange saw the acceptance: R-1000 records the
    // authorised validity, R-9000 releases the excluded event, a closing moves the assessment,
    // a reopening opens it once no series stays closed. The registry recorded the duty pending
    // with the acceptance; it is fulfilled in one transaction (a savepoint inside the caller's)
    // that also clears it, so it runs exactly once however often it is asked for. A failing
    // duty stays pending with its cause on the row (falha_dever_aceite and the message) and
    // never undoes the acceptance nor any other row. False when it failed.
    static bool cumprirAceite(IdReinf idEvento);
    // Whether an acceptance of the type obliges anything (R-1000, R-9000, closings,
    // reopenings).
    static bool temDeverDeAceite(EnumTipoEvento tipo);

    // A duty recorded with an acceptance and not fulfilled yet: the row and, when it failed,
    // why ("Evento R-xxxx (registro n): aceito pela Receita, mas ...").
    struct DeverPendente {
        IdReinf idEvento = 0;
        std::string falha;
    };
    // Fulfils every pending duty of the assessment (a process stopped between an acceptance and
    // its duty, or a duty that failed before), oldest first; the ones still pending after it.
    static std::vector<DeverPendente> cumprirDeveresPendentes(IdReinf idApuracao);
    // Read-only: the assessment's pending duties.
    static std::vector<DeverPendente> deveresPendentes(IdReinf idApuracao);

    // The closings stored for one series of an assessment.
    // -1 no closing row; else 0 accepted, 1 not sent or refused, 2 in processing (latest row).
    static int situacaoFechamento(IdReinf idApuracao, SerieFechamento serie);
    // The month needs the series' closing: it has a closing row or live events of the series.
    static bool fechamentoExigido(IdReinf idApuracao, SerieFechamento serie);
    // The latest closing of the series is accepted and no accepted reopening followed it.
    static bool serieFechadaNaReceita(IdReinf idApuracao, SerieFechamento serie);
    // "EV" when every closing the month needs is accepted, "PR" when one is in processing,
    // else "FE"; with the latest transmission date of those closings.
    struct SituacaoCalculada {
        std::string situacao;
        orvix::DateTime dataTransmissao;
    };
    // A month without any required closing (only table events) is "EV" once every live event
    // is accepted, "PR" while one is in processing.
    static SituacaoCalculada situacaoPelosFechamentos(IdReinf idApuracao);
    // A closed ("FE") or processing ("PR") assessment takes the situation of its closings,
    // stamped with the user and the later transmission date when "EV" or "PR". Returns the
    // stored situation.
    static std::string atualizarSituacaoPelosFechamentos(IdReinf idApuracao);
    // "FE"/"EV" back to "AB" (closing stamps cleared, unsent closings removed) once no series
    // stays closed at the Receita and no reopening is in processing. True when it reopened.
    static bool concluirReabertura(IdReinf idApuracao);
    // Id of the latest reopening row of the series, or 0.
    static IdReinf ultimaReabertura(IdReinf idApuracao, SerieFechamento serie);

private:
    static SituacaoCalculada situacaoSemFechamento(IdReinf idApuracao);
};

#pragma once

// Sending one event and following it (TEnvioEvento): the library's single event goes as a batch
// of one (U_EnvioLotes keeps it and posts it again after a lost answer), its reception answer is
// recorded at once, and a layout 2.x event is consulted after a pause.

#include "reinf/U_Transmissor.h"

namespace efdreinf {
struct Exchange;
} // namespace efdreinf

class TEnvioEvento {
public:
    // Sends the event the builder filled into the transmitter (TTransmissor::adicionarEvento).
    // -1 when nothing came back; else 0 accepted, 1 refused, 2 in processing.
    static int enviarEvento(IdReinf idEvento);
    // Posts again the stored batch of one event whose answer was lost, as it stands: nothing is
    // loaded nor signed. The same results.
    static int reenviarEvento(IdReinf idEvento);

private:
    static int enviarEConsultar(IdReinf idEvento);
    static int registrarRecusaNaRecepcao(IdReinf idEvento, const efdreinf::Exchange& troca,
                                         bool reenvio);
    static int registrarEventosDoLote(IdReinf idEvento, const efdreinf::Exchange& troca);
};

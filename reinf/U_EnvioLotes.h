#pragma once

// Batches and the recovery of a lost answer (TEnvioLotes). Every post to the Receita is a batch,
// one event or up to 50 of one type (batch mode, layout 2.x), and goes the same way:
//  1. the signed batch is committed before it leaves: its bytes in reinf_lote, and on each of
//     its reinf_evento rows the batch, the signed event's Id and possivelmente_recebido;
//  2. an answer that decides it (received under a protocol, or refused at reception) clears the
//     mark; a lost or unreadable answer leaves it;
//  3. a marked row is never signed anew nor loaded again: the next send posts the stored bytes
//     again, byte for byte, before any other row of its type, and the Receita answers with the
//     original receipts; a repost refused at reception keeps the mark, and a batch left
//     without answer EnviosAteDividir times goes as two halves of the same signed events;
//  4. a received batch is consulted by its protocol until processed; each row reads only its
//     own return, on a backing-off schedule of its own; rows still in processing are left to a
//     later consultation (lotesEmProcessamento);
//  5. an acceptance's duty is recorded pending with the verdict and fulfilled after the
//     batch's verdicts are committed, each on its own (TEstadoFechamento::cumprirAceite).
// Tables: reinf_lote and the reinf_evento columns id_reinf_lote, id_evento_envio and
// possivelmente_recebido (sql/migrations/040_envio_idempotente.sql), the index by batch and the
// settings eventos_por_lote and consultas_por_lote (070_envio_em_lotes.sql), the count of posts
// without answer and the pending duties (130_dever_de_aceite.sql); the package keeps
// marked rows when it replaces unsent ones (040, 050_apuracao_linear.sql).

#include "reinf/U_Transmissor.h"

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace efdreinf {
struct Exchange;
} // namespace efdreinf

// A batch committed before it left, so that it can be posted again byte for byte.
struct LoteEnviado {
    IdReinf idLote = 0;
    std::string xml;
    int enviosSemResposta = 0; // posts that got no answer deciding it
};

// One event of a batch being committed: its row, the signed event's Id and, in batch mode, the
// signed event itself (the row's xml_envio; empty keeps the stored one).
struct EventoDoLote {
    IdReinf idEvento = 0;
    std::string idXml;
    std::string xml;
};

// A batch the Receita received (it has a protocol), waiting for its processing.
struct LoteNoAr {
    IdReinf idLote = 0;
    std::string protocolo;
};

class TEnvioLotes {
public:
    static TEnvioLotes& getInstance();

    // ---- The stored batches
    // Commits a signed batch before it is posted: the batch bytes, and on every row its event
    // Id, the batch and the mark "possibly received". Rows must be unsent and unmarked.
    IdReinf registrarLote(IdReinf idApuracao, const std::string& xmlLote,
                          const std::vector<EventoDoLote>& eventos);
    // The batch a possibly received row must be posted again with, if it has one.
    std::optional<LoteEnviado> loteNaoDecidido(IdReinf idEvento) const;
    // The stored batch itself.
    std::optional<LoteEnviado> loteGuardado(IdReinf idLote) const;
    // Batches that left with rows of the type and no answer decided them, oldest first.
    std::vector<IdReinf> lotesNaoDecididos(IdReinf idApuracao, EnumTipoEvento tipo) const;
    // Batches with rows of the assessment in processing, oldest first.
    std::vector<LoteNoAr> lotesEmProcessamento(IdReinf idApuracao) const;
    // Rows a batch carries now (a row refused and sent again belongs to its later batch).
    std::vector<IdReinf> eventosDoLote(IdReinf idLote) const;
    void registrarProtocoloDoLote(IdReinf idLote, const std::string& protocolo);

    // ---- One event: the batch of one the transmitter posts
    // The row's batch goes out: the stored one when an earlier post got no deciding answer,
    // else the library's signed event as a new batch, committed first. `idLote` is set before
    // the post, so that a failure can say the batch may have been received; `reenvio` tells
    // a stored batch posted again.
    efdreinf::Exchange postarLoteDoEvento(IdReinf idEvento, IdReinf& idLote, bool& reenvio);

    // ---- Batch mode
    // Events per batch of this send: `pedido` (0: the setting), 1 for layout 1.x, never
    // above 50.
    std::size_t eventosPorLote(int pedido = 0) const;
    // Clears the library's events and the batch being filled.
    void limpar();
    // Signs and validates the row's event at once (a refusal names the row) and keeps it for
    // the next batch. The first event of a batch waits for the contributor's R-1000.
    void adicionarAoLote(IdReinf idEvento, efdreinf::Event evento);
    std::size_t eventosNoLote() const { return m_lote.size(); }
    // Posts the events kept as one batch, committed before it leaves, and records the
    // reception answer on every row. A batch the Receita received is appended to `noAr`.
    void enviarLote(std::vector<LoteNoAr>& noAr);
    // Posts again, byte for byte, a stored batch no answer decided. One that got no answer
    // EnviosAteDividir times in a row goes as two halves instead: two new stored batches of
    // the same signed events (same Ids, same bytes each), which may be halved again in turn.
    // A repost refused at reception keeps its rows marked: the Receita may hold the first post.
    void reenviarLote(IdReinf idLote, std::vector<LoteNoAr>& noAr);
    static constexpr int EnviosAteDividir = 3;
    // Appended to the occurrences of a repost refused at reception.
    static constexpr const char* ReenvioRecusado =
        "Este lote foi reenviado porque a resposta de um envio anterior se perdeu, e a Receita "
        "pode tê-lo recebido: ele segue marcado e o próximo envio o reenvia idêntico.";
    // Consults the batches until each is processed, recording every row by its own return.
    // Each batch has a schedule of its own: the first consultation after espera_consulta_ms,
    // then every wait doubles the last (from espera_consulta_ms, at least 50 ms, at most 16
    // times that), as the Receita asks of a client polling a batch in processing. A batch is
    // followed for at most `consultasPorLote` such base waits in all, and no longer once a
    // consultation of it got no answer; its rows stay in processing for a later consultation.
    // ErroFluxo Cancelado when a pause was cut.
    void acompanharLotes(std::vector<LoteNoAr> lotes);
    // One consultation of a batch; true when it was processed and its rows recorded.
    enum class EstadoLote { Processado, EmProcessamento, SemResposta };
    EstadoLote consultarLote(const LoteNoAr& lote);

private:
    TEnvioLotes() = default;
    // `reenvio`: the batch left before and its answer was lost.
    void postarLoteGuardado(const LoteEnviado& lote, std::vector<LoteNoAr>& noAr, bool reenvio);
    // False when the answer decided nothing (the rows keep their mark).
    bool registrarRecepcaoDoLote(IdReinf idLote, const efdreinf::Exchange& troca,
                                 std::vector<LoteNoAr>& noAr, bool reenvio);
    void contarEnvioSemResposta(IdReinf idLote);
    // The halves of a stored batch, each a new stored batch taking its rows.
    std::vector<LoteEnviado> dividirLote(const LoteEnviado& lote);
    void registrarLinhasDoLote(const LoteNoAr& lote, const efdreinf::Answer& resposta);
    static void concluirEventos(const std::vector<IdReinf>& idsEventos);

    std::vector<std::pair<IdReinf, efdreinf::SignedEvent>> m_lote; // the batch being filled
};

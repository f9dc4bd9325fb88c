/*
 * Drives one event type through its package procedures and its send loop; a derived builder
 * provides the pending-row SQL and carregarDados. Pending rows are opened with the assessment id
 * bound, and each row is loaded into an event and then sent one at a time, or gathered into
 * batches of up to a given size. Before any row is sent, the type's undecided batches are posted
 * again as they stand, and their rows are skipped for the rest of the call. m_idEvento is set
 * before each row is loaded or sent. The campos helpers read columns into layout fields and refuse
 * events that are no longer pending or that exceed the layout's limits.
 */
#include "reinf/U_EventoBase.h"

#include "reinf/U_ErroFluxo.h"

#include <set>
#include <stdexcept>

using orvix::data::Query;

TEventoReinf::TEventoReinf(IdReinf idApuracaoReinf, EnumTipoEvento tipo,
                           ProcedimentosEvento procedimentos)
    : m_idReinfApuracao(idApuracaoReinf), m_tipo(tipo), m_procedimentos(std::move(procedimentos)) {}

// p_id_reinf_apuracao is always bound, and p_id_reinf_evento only when comEvento is set, so
// apurarEvento passes the assessment alone.
void TEventoReinf::executarProcedimento(const std::string& nome, IdReinf idEvento,
                                        bool comEvento) const {
    orvix::data::StoredProc proc(nome);
    proc.bind("p_id_reinf_apuracao", m_idReinfApuracao);
    if (comEvento)
        proc.bind("p_id_reinf_evento", idEvento);
    proc.execProc();
}

void TEventoReinf::apurarEvento() {
    executarProcedimento(procedimentoApuracao());
}

void TEventoReinf::gerarEventoExclusao(IdReinf idReinfEvento) {
    // A type without an exclusion procedure does nothing here; exclusaoPorEvento decides whether
    // idReinfEvento is bound at all.
    if (m_procedimentos.exclusao.empty())
        return;
    executarProcedimento(m_procedimentos.exclusao, idReinfEvento,
                         m_procedimentos.exclusaoPorEvento);
}

std::unique_ptr<Query> TEventoReinf::abrirPendentes() const {
    return TGenericReinf::getInstance().abrirDaApuracao(sqlPendentes(), m_idReinfApuracao);
}

// No failure is caught here: the first row that fails to load propagates, and the events already
// loaded are discarded.
std::vector<efdreinf::Event> TEventoReinf::eventosPendentes() {
    std::vector<efdreinf::Event> eventos;
    auto pendentes = abrirPendentes();
    for (; !pendentes->eof(); pendentes->next()) {
        eventos.push_back(carregarDados(*pendentes));
        if (somentePrimeiro())
            break;
    }
    return eventos;
}

void TEventoReinf::percorrerPendentes(const VisitaPendente& visitar) {
    auto pendentes = abrirPendentes();
    for (; !pendentes->eof(); pendentes->next()) {
        std::optional<efdreinf::Event> evento;
        std::exception_ptr falha;
        try {
            // Any exception is captured, so one bad row does not stop the walk; the visitor gets a
            // null event and the failure.
            evento = carregarDados(*pendentes);
        } catch (...) {
            falha = std::current_exception();
        }
        // The id is read from the pending row rather than from the event, so it is still there
        // when loading fails. The event pointer refers to a local and is valid only during the
        // call.
        visitar(pendentes->field("id_reinf_evento").asInteger(), evento ? &*evento : nullptr,
                falha);
        if (somentePrimeiro())
            break;
    }
}

bool TEventoReinf::enviar() {
    // What the Receita may hold goes first, from its stored bytes; the batches the Receita
    // received are followed up before the other rows go, one at a time.
    std::vector<LoteNoAr> noAr;
    std::set<IdReinf> reenviados;
    std::exception_ptr falha;
    try {
        // A cancellation escapes at once, without follow-up; any other failure is held until the
        // batches already appended to noAr have been handed to acompanharLotes, and then rethrown.
        reenviados = reenviarLotesNaoDecididos(noAr, true);
    } catch (const ErroFluxo& e) {
        if (e.tipo() == ErroFluxo::Tipo::Cancelado)
            throw;
        falha = std::current_exception();
    } catch (...) {
        falha = std::current_exception();
    }
    TEnvioLotes::getInstance().acompanharLotes(std::move(noAr));
    if (falha)
        std::rethrow_exception(falha);
    auto pendentes = abrirPendentes();
    // Reports true when a batch was posted again, even if no new row follows.
    bool enviou = !reenviados.empty();
    for (; !pendentes->eof(); pendentes->next()) {
        // Rows carried by a batch that was posted again may still read 'NE' and are not sent a
        // second time.
        if (reenviados.count(pendentes->field("id_reinf_evento").asInteger()))
            continue;
        enviarLinha(*pendentes);
        enviou = true;
        if (somentePrimeiro())
            break;
    }
    return enviou;
}

std::set<IdReinf> TEventoReinf::reenviarLotesNaoDecididos(std::vector<LoteNoAr>& noAr, bool umAUm) {
    TEnvioLotes& lotes = TEnvioLotes::getInstance();
    // Each batch goes once, whichever of its rows are pending, and its rows are never loaded
    // again: the host data may have changed since they were signed.
    std::set<IdReinf> reenviados;
    // Each id of each undecided batch goes into the result. For example, batch A holds 1 event and
    // batch B holds 3: with umAUm, A goes through reenviarEvento and B through reenviarLote, and
    // the set holds 4 ids.
    for (IdReinf idLote : lotes.lotesNaoDecididos(m_idReinfApuracao, m_tipo)) {
        const std::vector<IdReinf> eventos = lotes.eventosDoLote(idLote);
        reenviados.insert(eventos.begin(), eventos.end());
        if (umAUm && eventos.size() == 1)
            TEnvioEvento::reenviarEvento(eventos.front()); // as it went, answered as it went
        else
            lotes.reenviarLote(idLote, noAr);
    }
    return reenviados;
}

void TEventoReinf::enviarEmLotes(std::size_t porLote, std::vector<LoteNoAr>& noAr) {
    TEnvioLotes& lotes = TEnvioLotes::getInstance();
    // Rows of a batch posted again are answered by it (a refusal at reception is signed anew
    // by the next send, as one event at a time would be).
    const std::set<IdReinf> jaEnviados = reenviarLotesNaoDecididos(noAr, false);
    // The batch is cleared after the re-sends, so the new batches start empty.
    lotes.limpar();
    std::vector<IdReinf> bloco;
    // Loads the gathered ids in a single call and relies on carregarBloco giving one event per id,
    // in the same order, because eventos[i] is paired with bloco[i].
    auto enviarBloco = [&] {
        if (bloco.empty())
            return;
        std::vector<efdreinf::Event> eventos = carregarBloco(bloco);
        for (std::size_t i = 0; i < bloco.size(); ++i)
            lotes.adicionarAoLote(bloco[i], std::move(eventos[i]));
        bloco.clear();
        lotes.enviarLote(noAr);
    };
    auto pendentes = abrirPendentes();
    for (; !pendentes->eof(); pendentes->next()) {
        // Assigned before the skip test, so IdEvento() names the last row visited.
        m_idEvento = pendentes->field("id_reinf_evento").asInteger();
        if (jaEnviados.count(m_idEvento))
            continue;
        if (carregaEmBloco()) {
            bloco.push_back(m_idEvento);
            // With porLote 50 and 120 rows, blocks of 50 and 50 go here, and the final enviarBloco
            // sends the remaining 20.
            if (bloco.size() >= porLote)
                enviarBloco();
            continue;
        }
        lotes.adicionarAoLote(m_idEvento, carregarDados(*pendentes));
        // Outside block mode, the batch is sent as soon as it reaches porLote events; whatever
        // remains goes out with the final enviarLote.
        if (lotes.eventosNoLote() >= porLote)
            lotes.enviarLote(noAr);
        if (somentePrimeiro())
            break;
    }
    enviarBloco();
    lotes.enviarLote(noAr);
}

std::vector<efdreinf::Event> TEventoReinf::carregarBloco(const std::vector<IdReinf>& ids) {
    // Reached only when a builder reports carregaEmBloco without overriding this method.
    throw std::logic_error("O evento " + TipoEventoTexto(m_tipo) + " não carrega em bloco (" +
                           std::to_string(ids.size()) + " eventos).");
}

void TEventoReinf::enviarLinha(const Query& pendente) {
    TTransmissor& transmissor = TTransmissor::getInstance();
    // The transmitter is cleared first and then given just this row's event before enviarEvento
    // sends it; the result is passed to aposEnvio.
    transmissor.limparTransmissor();
    m_idEvento = pendente.field("id_reinf_evento").asInteger();
    transmissor.adicionarEvento(carregarDados(pendente));
    aposEnvio(pendente, TEnvioEvento::enviarEvento(m_idEvento));
}

namespace campos {

std::string texto(const Query& q, std::string_view coluna) {
    return q.field(coluna).asString();
}

// Keeps the ASCII digits only, so "12.345/0001-0" becomes "1234500010" and a text with no digits
// becomes "0".
std::string digitos(const Query& q, std::string_view coluna) {
    const std::string texto = q.field(coluna).asString();
    std::string d;
    for (char c : texto)
        if (c >= '0' && c <= '9')
            d += c;
    return d.empty() ? "0" : d;
}

orvix::Decimal valor(const Query& q, std::string_view coluna) {
    return q.field(coluna).asDecimal();
}

efdreinf::OptAmount seInformado(const Query& q, std::string_view coluna) {
    // Equality with a default-constructed Decimal counts as zero, which makes the amount not
    // informed.
    const orvix::Decimal v = valor(q, coluna);
    if (v == orvix::Decimal())
        return std::nullopt;
    return v;
}

int inteiro(const Query& q, std::string_view coluna) {
    return static_cast<int>(q.field(coluna).asInteger());
}

orvix::DateTime data(const Query& q, std::string_view coluna) {
    return q.field(coluna).asDateTime();
}

std::string mes(const Query& q, std::string_view coluna) {
    const auto d = q.field(coluna);
    // Checks for NULL before converting, so a NULL date gives an empty string instead of a
    // formatted month.
    return d.isNull() ? std::string() : d.asDateTime().format("yyyy-mm");
}

std::unique_ptr<Query> abrirEvento(const std::string& sql, IdReinf idEvento, Parametros extras) {
    auto q = TGenericReinf::getInstance().getDataSet(sql);
    q->bind("id_reinf_evento", idEvento);
    for (const auto& [nome, valor] : extras)
        q->bind(nome, valor);
    q->open();
    // No row means the event is no longer pending, and eventoNaoPendente throws; otherwise the
    // query is returned open on its first row.
    if (q->eof())
        eventoNaoPendente(idEvento);
    return q;
}

void eventoNaoPendente(IdReinf idEvento) {
    throw std::runtime_error("O evento " + std::to_string(idEvento) +
                             " não foi encontrado entre os eventos a enviar.");
}

void identificacao(efdreinf::EventBase& evento, const Query& q) {
    evento.sequencial = q.field("id_reinf_evento").asInteger();
    // indRetif, procEmi and tpInsc are fixed at 1 for every event; natJur is copied only when the
    // query has that column.
    evento.ideEvento.indRetif = 1;
    evento.ideEvento.perApur = texto(q, "per_apur");
    evento.ideEvento.procEmi = 1;
    evento.ideEvento.verProc = texto(q, "ver_proc");
    evento.ideContri.tpInsc = 1;
    evento.ideContri.nrInsc = texto(q, "nr_insc");
    if (q.hasField("nat_jur"))
        evento.ideContri.natJur = texto(q, "nat_jur");
}

void exigirLimite(const Limite& limite, IdReinf idEvento, const std::vector<std::string>& itens,
                  const std::string& onde) {
    // Exactly `maximo` items pass. For example, with limit 31 and 40 dates, the message lists the
    // first 20, adds ", …", and says the event has 40.
    if (itens.size() <= limite.maximo)
        return;
    constexpr std::size_t Listados = 20;
    std::string lista;
    for (std::size_t i = 0; i < itens.size() && i < Listados; ++i)
        lista += (i ? ", " : "") + itens[i];
    if (itens.size() > Listados)
        lista += ", …";
    throw EventoInvalido(std::string(limite.evento) + ": o leiaute admite no máximo " +
                             std::to_string(limite.maximo) + " " + limite.oQue + "; o evento " +
                             std::to_string(idEvento) + " tem " + std::to_string(itens.size()) +
                             onde + " (" + limite.rotulo + lista + ").",
                         limite.campo);
}

} // namespace campos

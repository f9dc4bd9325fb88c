/*
 * Keeps each Receita batch as sent in orvix_fis.reinf_lote and links every reinf_evento row to its
 * batch with the possivelmente_recebido mark, so a post whose answer was lost can go again byte
 * for byte. One-event sends use postarLoteDoEvento. In batch mode, adicionarAoLote collects signed
 * events in m_lote, and enviarLote stores and posts them; reenviarLote reposts a stored batch,
 * split in halves after enough unanswered posts. registrarRecepcaoDoLote writes the reception on
 * every row and adds received batches to noAr. acompanharLotes then consults those with doubling
 * waits, and registrarLinhasDoLote records each row's verdict, totals and acceptance duties.
 * m_lote is the only in-memory state; limpar and each enviarLote empty it.
 */
#include "reinf/U_EnvioLotes.h"

#include "efdreinf/batch.h"
#include "efdreinf/client.h"
#include "reinf/U_ErroFluxo.h"
#include "reinf/U_EstadoFechamento.h"
#include "reinf/U_Totalizadores.h"
#include "routines/U_Orvix.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>

using orvix::DateTime;
using orvix::data::Null;
using orvix::data::Query;
using orvix::data::Value;

namespace {

TTransmissor& transmissor() {
    return TTransmissor::getInstance();
}

std::unique_ptr<Query> getDataSet(const std::string& sql) {
    return TGenericReinf::getInstance().getDataSet(sql);
}

} // namespace

// A function-local static gives one shared instance, built on first use.
TEnvioLotes& TEnvioLotes::getInstance() {
    static TEnvioLotes instancia;
    return instancia;
}

// ---- The stored batches ---------------------------------------------------------------------

IdReinf TEnvioLotes::registrarLote(IdReinf idApuracao, const std::string& xmlLote,
                                   const std::vector<EventoDoLote>& eventos) {
    // The insert and the row update run inside one ExecutarEmTransacao call. The update touches
    // only rows still NE and unmarked, so a row count short of the event count means another
    // station got there first, and Situacao is raised inside the transaction.
    IdReinf idLote = 0;
    ExecutarEmTransacao([&] {
        auto lote = getDataSet("insert into orvix_fis.reinf_lote (id_reinf_apuracao, xml_lote)\n"
                               "values (:id_reinf_apuracao, :xml_lote) returning id_reinf_lote");
        lote->bind("id_reinf_apuracao", idApuracao).bind("xml_lote", xmlLote);
        lote->open();
        idLote = lote->field("id_reinf_lote").asInteger();
        // Every row of the batch in one statement: a batch of 50 is one round trip.
        std::string valores;
        // For two events this yields "(cast(:e0 as bigint), cast(:i0 as text), cast(:x0 as text)),
        // (cast(:e1 as bigint), ...)"; the casts type the columns of the values list, which
        // parameters alone leave untyped.
        for (std::size_t i = 0; i < eventos.size(); ++i) {
            const std::string n = std::to_string(i);
            valores += (i ? ", " : "") + ("(cast(:e" + n + " as bigint), cast(:i" + n +
                                          " as text), cast(:x" + n + " as text))");
        }
        auto q = getDataSet(
            "update orvix_fis.reinf_evento e\n"
            "   set id_reinf_lote = :id_reinf_lote, id_evento_envio = v.id_xml,\n"
            "       xml_envio = coalesce(v.xml, e.xml_envio), possivelmente_recebido = true\n"
            "  from (values " +
            valores +
            ") v(id_reinf_evento, id_xml, xml)\n"
            " where e.id_reinf_evento = v.id_reinf_evento and e.situacao_rfb = 'NE'\n"
            "   and not e.possivelmente_recebido");
        q->bind("id_reinf_lote", idLote);
        for (std::size_t i = 0; i < eventos.size(); ++i) {
            const std::string n = std::to_string(i);
            q->bind("e" + n, eventos[i].idEvento)
                .bind("i" + n, eventos[i].idXml)
                .bind("x" + n, eventos[i].xml.empty() ? Value(Null{})
                                                      : Value(TextoArmazenavel(eventos[i].xml)));
        }
        if (q->execSql() != static_cast<long long>(eventos.size()))
            throw ErroFluxo(ErroFluxo::Tipo::Situacao,
                            "Um evento do lote não está mais pendente de envio (outra estação o "
                            "enviou?).");
    });
    return idLote;
}

// The join drops rows whose batch row is gone; an unmarked event or a missing batch gives nullopt,
// which makes postarLoteDoEvento build a new batch.
std::optional<LoteEnviado> TEnvioLotes::loteNaoDecidido(IdReinf idEvento) const {
    auto q = getDataSet("select l.id_reinf_lote, l.xml_lote, l.envios_sem_resposta\n"
                        "  from orvix_fis.reinf_evento e\n"
                        "  join orvix_fis.reinf_lote l on l.id_reinf_lote = e.id_reinf_lote\n"
                        " where e.id_reinf_evento = :id_reinf_evento and e.possivelmente_recebido");
    q->bind("id_reinf_evento", idEvento);
    q->open();
    if (q->eof())
        return std::nullopt;
    return LoteEnviado{q->field("id_reinf_lote").asInteger(), q->field("xml_lote").asString(),
                       static_cast<int>(q->field("envios_sem_resposta").asInteger())};
}

std::optional<LoteEnviado> TEnvioLotes::loteGuardado(IdReinf idLote) const {
    auto q = getDataSet("select xml_lote, envios_sem_resposta from orvix_fis.reinf_lote\n"
                        " where id_reinf_lote = :id");
    q->bind("id", idLote);
    q->open();
    if (q->eof())
        return std::nullopt;
    return LoteEnviado{idLote, q->field("xml_lote").asString(),
                       static_cast<int>(q->field("envios_sem_resposta").asInteger())};
}

// Distinct ascending batch ids holding still-pending, marked rows of one type in the assessment,
// which are the batches a send must repost before anything new.
std::vector<IdReinf> TEnvioLotes::lotesNaoDecididos(IdReinf idApuracao, EnumTipoEvento tipo) const {
    auto q = getDataSet("select distinct e.id_reinf_lote from orvix_fis.reinf_evento e\n"
                        " where e.id_reinf_apuracao = :id_reinf_apuracao\n"
                        "   and e.tipo_evento = :tipo_evento and e.situacao_rfb = 'NE'\n"
                        "   and e.possivelmente_recebido and e.id_reinf_lote is not null\n"
                        " order by e.id_reinf_lote");
    q->bind("id_reinf_apuracao", idApuracao).bind("tipo_evento", TipoEventoTexto(tipo));
    q->open();
    std::vector<IdReinf> lotes;
    for (; !q->eof(); q->next())
        lotes.push_back(q->field("id_reinf_lote").asInteger());
    return lotes;
}

// Rows of one batch get the batch's protocol from registrarRecepcaoDoLote, so min() only collapses
// them to one value per batch.
std::vector<LoteNoAr> TEnvioLotes::lotesEmProcessamento(IdReinf idApuracao) const {
    auto q = getDataSet("select e.id_reinf_lote, min(e.numero_protocolo) numero_protocolo\n"
                        "  from orvix_fis.reinf_evento e\n"
                        " where e.id_reinf_apuracao = :id_reinf_apuracao and e.situacao_rfb = 'P'\n"
                        "   and e.numero_protocolo is not null and e.id_reinf_lote is not null\n"
                        " group by e.id_reinf_lote order by e.id_reinf_lote");
    q->bind("id_reinf_apuracao", idApuracao);
    q->open();
    std::vector<LoteNoAr> lotes;
    for (; !q->eof(); q->next())
        lotes.push_back(
            {q->field("id_reinf_lote").asInteger(), q->field("numero_protocolo").asString()});
    return lotes;
}

std::vector<IdReinf> TEnvioLotes::eventosDoLote(IdReinf idLote) const {
    auto q = getDataSet("select id_reinf_evento from orvix_fis.reinf_evento\n"
                        " where id_reinf_lote = :id_reinf_lote order by id_reinf_evento");
    q->bind("id_reinf_lote", idLote);
    q->open();
    std::vector<IdReinf> ids;
    for (; !q->eof(); q->next())
        ids.push_back(q->field("id_reinf_evento").asInteger());
    return ids;
}

// The update's row count is not checked; an unknown idLote changes nothing.
void TEnvioLotes::registrarProtocoloDoLote(IdReinf idLote, const std::string& protocolo) {
    auto q = getDataSet("update orvix_fis.reinf_lote set numero_protocolo = :protocolo\n"
                        " where id_reinf_lote = :id_reinf_lote");
    q->bind("protocolo", protocolo).bind("id_reinf_lote", idLote);
    q->execSql();
}

// ---- One event ------------------------------------------------------------------------------

// Same bytes, same Ids: the Receita answers a batch posted again with the original receipts.
efdreinf::Exchange TEnvioLotes::postarLoteDoEvento(IdReinf idEvento, IdReinf& idLote,
                                                   bool& reenvio) {
    // A marked row reposts its stored bytes to the reception URL with nothing loaded or signed.
    // Otherwise the component prepares a new batch that registrarLote stores and marks before the
    // post.
    efdreinf::Client& componente = TTransmissor::getInstance().componente();
    efdreinf::Exchange lote;
    reenvio = false;
    if (auto pendente = loteNaoDecidido(idEvento)) {
        reenvio = true;
        idLote = pendente->idLote;
        lote.url = componente.receptionUrl();
        lote.requestXml = std::move(pendente->xml);
    } else {
        lote = componente.prepareBatch();
        std::vector<EventoDoLote> eventos;
        for (const efdreinf::SignedEvent& evento : lote.events)
            eventos.push_back({idEvento, evento.id, {}});
        idLote = registrarLote(TTransmissor::getInstance().configuracao().idApuracao,
                               lote.requestXml, eventos);
    }
    // The row is already marked when this runs, so a post that throws leaves the stored batch for
    // the next send to repeat.
    return componente.post(std::move(lote));
}

// ---- Batch mode -----------------------------------------------------------------------------

void TEnvioLotes::limpar() {
    // Clears the transmitter's queued events together with the signed events held for the next
    // batch.
    transmissor().limparTransmissor();
    m_lote.clear();
}

namespace {

std::string descricaoLote(IdReinf idLote) {
    return "Lote " + std::to_string(idLote) + ": ";
}

// Line separator used when ReenvioRecusado is appended to a refused repost's message.
constexpr const char* Cr = "\r";

std::string ocorrenciasDoLote(const efdreinf::Answer& resposta) {
    std::string mensagem;
    for (const auto& o : resposta.occurrences)
        AcrescentarLinha(mensagem, o.codigo + " - " + o.descricao + " " + o.localizacao);
    // Falls back to the status description when the answer lists no occurrences.
    return mensagem.empty() ? resposta.statusDescription : mensagem;
}

} // namespace

std::size_t TEnvioLotes::eventosPorLote(int pedido) const {
    if (!transmissor().layout2())
        return 1; // layout 1.x answers one event per batch
    // A request of 0 or below takes the configured value. The result is clamped to between 1 and
    // MaxEventsAsyncBatch, so a setting of 0 still gives batches of one.
    const int porLote = pedido > 0 ? pedido : transmissor().configuracao().eventosPorLote;
    return static_cast<std::size_t>(
        std::clamp<int>(porLote, 1, static_cast<int>(efdreinf::MaxEventsAsyncBatch)));
}

void TEnvioLotes::adicionarAoLote(IdReinf idEvento, efdreinf::Event evento) {
    // The contributor check runs only for the first event of a batch, when m_lote is empty.
    if (m_lote.empty())
        transmissor().exigirContribuinteAceito(idEvento);
    try {
        // Each event is signed as it is added, so a signing failure names its own row and leaves
        // earlier events in m_lote.
        m_lote.emplace_back(idEvento, transmissor().componente().sign(evento));
    } catch (const ErroFluxo&) {
        throw;
    } catch (const std::exception& e) {
        throw ErroFluxo(ErroFluxo::classificar(std::current_exception()),
                        TTransmissor::descricaoRegistro(idEvento) + e.what());
    }
}

void TEnvioLotes::enviarLote(std::vector<LoteNoAr>& noAr) {
    if (m_lote.empty())
        return;
    // Cancellation is checked before anything is stored, so a cancel here leaves m_lote and the
    // rows untouched.
    transmissor().pararSeCancelado();
    std::vector<efdreinf::SignedEvent> assinados;
    std::vector<EventoDoLote> eventos;
    for (auto& [idEvento, assinado] : m_lote) {
        // Each row records its signed event's xml, which dividirLote later relies on staying the
        // same.
        eventos.push_back({idEvento, assinado.id, assinado.xml});
        assinados.push_back(std::move(assinado));
    }
    // m_lote is emptied before storing and posting, so a failure from here on is not retried from
    // memory; the stored batch and the marks carry the repost.
    m_lote.clear();
    efdreinf::Exchange pedido = transmissor().componente().prepareBatch(std::move(assinados));
    LoteEnviado lote;
    lote.idLote =
        registrarLote(transmissor().configuracao().idApuracao, pedido.requestXml, eventos);
    lote.xml = std::move(pedido.requestXml);
    // Passing false means a refusal at reception is final and clears the marks.
    postarLoteGuardado(lote, noAr, false);
}

void TEnvioLotes::reenviarLote(IdReinf idLote, std::vector<LoteNoAr>& noAr) {
    transmissor().pararSeCancelado();
    const std::vector<IdReinf> eventos = eventosDoLote(idLote);
    // The contributor check uses the batch's lowest row id, since eventosDoLote orders by id.
    if (!eventos.empty())
        transmissor().exigirContribuinteAceito(eventos.front());
    const auto lote = loteGuardado(idLote);
    // A batch row that no longer exists is skipped without error.
    if (!lote)
        return;
    // With enviosSemResposta below EnviosAteDividir, or fewer than two rows, the stored bytes go
    // again whole. Otherwise each half is stored and posted on its own.
    if (lote->enviosSemResposta < EnviosAteDividir || eventos.size() < 2) {
        postarLoteGuardado(*lote, noAr, true);
        return;
    }
    // A raise while posting the first half leaves the second stored and marked but unposted until
    // the next send.
    for (const LoteEnviado& metade : dividirLote(*lote))
        postarLoteGuardado(metade, noAr, true);
}

namespace {

// The signed events of a stored batch, exactly as they went out: the batch is the events'
// documents one after the other, each inside <evento Id="...">...</evento>.
std::vector<efdreinf::SignedEvent> eventosAssinadosDoLote(const std::string& xmlLote) {
    constexpr std::string_view Inicio = "<evento Id=\"";
    constexpr std::string_view Fim = "</evento>";
    std::vector<efdreinf::SignedEvent> eventos;
    // For "<eventos><evento Id="A">docA</evento><evento Id="B">docB</evento></eventos>", the first
    // pass takes Id A and docA up to the "</evento><evento Id=\"" before B. The last event ends at
    // the final "</evento></eventos>".
    for (std::size_t pos = xmlLote.find(Inicio); pos != std::string::npos;) {
        const std::size_t idInicio = pos + Inicio.size();
        const std::size_t idFim = xmlLote.find("\">", idInicio);
        const std::size_t proximo =
            idFim == std::string::npos
                ? std::string::npos
                : xmlLote.find(std::string(Fim) + std::string(Inicio), idFim);
        const std::size_t fim =
            proximo != std::string::npos ? proximo : xmlLote.rfind(std::string(Fim) + "</eventos>");
        // A batch missing either marker, or an end that falls before the Id's closing quote,
        // cannot be split and raises.
        if (idFim == std::string::npos || fim == std::string::npos || fim < idFim)
            throw std::runtime_error("o lote guardado não pôde ser lido para ser dividido.");
        efdreinf::SignedEvent evento;
        evento.id = xmlLote.substr(idInicio, idFim - idInicio);
        // The 2 skips the "\">" that closes the Id attribute, so the event's xml starts at its
        // first child byte.
        evento.xml = xmlLote.substr(idFim + 2, fim - idFim - 2);
        eventos.push_back(std::move(evento));
        // Skipping Fim.size() lands pos on the next "<evento Id=\"", which the next pass expects.
        pos = proximo == std::string::npos ? std::string::npos : proximo + Fim.size();
    }
    return eventos;
}

} // namespace

std::vector<LoteEnviado> TEnvioLotes::dividirLote(const LoteEnviado& lote) {
    std::vector<efdreinf::SignedEvent> eventos = eventosAssinadosDoLote(lote.xml);
    // The first half takes the extra event: 5 events split into 3 and 2, and 2 events into 1 and
    // 1.
    const std::size_t meio = (eventos.size() + 1) / 2;
    std::vector<std::vector<efdreinf::SignedEvent>> metades(2);
    for (std::size_t i = 0; i < eventos.size(); ++i)
        metades[i < meio ? 0 : 1].push_back(std::move(eventos[i]));
    std::vector<LoteEnviado> novos;
    ExecutarEmTransacao([&] {
        // novos is emptied at the start of the transaction body, so it holds only the batches
        // written in this run.
        novos.clear();
        for (std::vector<efdreinf::SignedEvent>& metade : metades) {
            std::string ids;
            for (const efdreinf::SignedEvent& e : metade)
                ids += (ids.empty() ? "" : ",") + e.id;
            LoteEnviado novo;
            // prepareBatch wraps the already signed events again; their Ids and signatures are
            // unchanged, so the Receita can still match them.
            novo.xml = transmissor().componente().prepareBatch(std::move(metade)).requestXml;
            // Each new batch copies the assessment of the batch it came from; the old batch row is
            // kept.
            auto q = getDataSet("insert into orvix_fis.reinf_lote (id_reinf_apuracao, xml_lote)\n"
                                "select id_reinf_apuracao, :xml_lote from orvix_fis.reinf_lote\n"
                                " where id_reinf_lote = :id_reinf_lote returning id_reinf_lote");
            q->bind("xml_lote", novo.xml).bind("id_reinf_lote", lote.idLote);
            q->open();
            novo.idLote = q->field("id_reinf_lote").asInteger();
            // The rows keep their mark and their signed event: only their batch changes.
            auto linhas =
                getDataSet("update orvix_fis.reinf_evento set id_reinf_lote = :novo\n"
                           " where id_reinf_lote = :id_reinf_lote and possivelmente_recebido\n"
                           "   and id_evento_envio = any(string_to_array(:ids, ','))");
            linhas->bind("novo", novo.idLote).bind("id_reinf_lote", lote.idLote).bind("ids", ids);
            linhas->execSql();
            novos.push_back(std::move(novo));
        }
    });
    return novos;
}

// reenviarLote compares this counter with EnviosAteDividir to decide when to split a batch.
void TEnvioLotes::contarEnvioSemResposta(IdReinf idLote) {
    auto q = getDataSet("update orvix_fis.reinf_lote set envios_sem_resposta = "
                        "envios_sem_resposta + 1\n where id_reinf_lote = :id_reinf_lote");
    q->bind("id_reinf_lote", idLote);
    q->execSql();
}

void TEnvioLotes::postarLoteGuardado(const LoteEnviado& lote, std::vector<LoteNoAr>& noAr,
                                     bool reenvio) {
    efdreinf::Exchange pedido;
    pedido.url = transmissor().componente().receptionUrl();
    pedido.requestXml = lote.xml;
    efdreinf::Exchange troca;
    try {
        // A post that throws counts as unanswered, and the error tells that the identical batch
        // goes again next time.
        troca = transmissor().componente().post(std::move(pedido));
    } catch (const std::exception& e) {
        // Its rows keep the mark: the next send posts these bytes again.
        contarEnvioSemResposta(lote.idLote);
        throw ErroFluxo(ErroFluxo::classificar(std::current_exception()),
                        descricaoLote(lote.idLote) + e.what() +
                            " O lote pode ter sido recebido: o próximo envio o reenvia idêntico.");
    }
    bool respondido = false;
    try {
        respondido = registrarRecepcaoDoLote(lote.idLote, troca, noAr, reenvio);
    } catch (const ErroFluxo& e) {
        // Only a Transport error from the recording counts as unanswered; a Situacao error, where
        // other stations changed the rows, does not.
        if (e.tipo() == ErroFluxo::Tipo::Transporte)
            contarEnvioSemResposta(lote.idLote);
        throw;
    }
    // A 2xx answer without a protocol was not decisive, so it counts too.
    if (!respondido)
        contarEnvioSemResposta(lote.idLote);
}

// The reception answer goes on every row of the batch at once, as the one-event send records
// it on its row: received (P with the protocol), refused at reception (NE with the batch's
// occurrences, signed anew next time), or unreadable (the mark stays). A repost refused at
// reception keeps the mark too: the post whose answer was lost may be at the Receita, and only
// a consultation of a received post can say so.
bool TEnvioLotes::registrarRecepcaoDoLote(IdReinf idLote, const efdreinf::Exchange& troca,
                                          std::vector<LoteNoAr>& noAr, bool reenvio) {
    const long http = troca.response.status;
    const bool recusado = http == 422 && troca.answer && troca.answer->statusCode == "7";
    // Unlike the one-event path, the refusal test here does not depend on the layout, since batch
    // mode is only reached on layout 2.x through eventosPorLote.
    if (!recusado && (http < 200 || http >= 300))
        throw ErroFluxo(ErroFluxo::Tipo::Transporte,
                        descricaoLote(idLote) + "a Receita não recebeu o lote (HTTP " +
                            std::to_string(http) + "). " +
                            TextoArmazenavel(troca.response.body.substr(0, 500)));
    const std::string protocolo =
        !recusado && troca.answer ? troca.answer->protocoloEnvio : std::string();
    std::string situacao = SituacaoRfb::NaoEnviado;
    std::string mensagem = TextoArmazenavel(troca.response.body);
    if (recusado)
        mensagem = ocorrenciasDoLote(*troca.answer) +
                   (reenvio ? std::string(Cr) + ReenvioRecusado : std::string());
    else if (!protocolo.empty())
        situacao = SituacaoRfb::EmProcessamento;
    const bool decidido = (recusado && !reenvio) || !protocolo.empty();
    const DateTime data = DataAtualServidor();
    if (!protocolo.empty())
        registrarProtocoloDoLote(idLote, protocolo);
    auto q = TGenericReinf::getInstance().getDataSet(
        "update orvix_fis.reinf_evento\n"
        "   set situacao_rfb = :situacao_rfb, mensagem = :mensagem, xml_retorno = :xml_retorno,\n"
        "       numero_protocolo = coalesce(:numero_protocolo, numero_protocolo),\n"
        "       data_transmissao = :data_transmissao,\n"
        "       possivelmente_recebido = possivelmente_recebido and not :decidido\n"
        " where id_reinf_lote = :id_reinf_lote and situacao_rfb = 'NE' and possivelmente_recebido\n"
        "returning id_reinf_evento");
    q->bind("situacao_rfb", situacao)
        .bind("mensagem", TextoArmazenavel(mensagem))
        .bind("xml_retorno", TextoArmazenavel(troca.response.body))
        .bind("numero_protocolo", TextoOuNulo(protocolo))
        .bind("data_transmissao", DataOuHoje(data))
        .bind("decidido", decidido)
        .bind("id_reinf_lote", idLote);
    q->open();
    std::vector<IdReinf> registrados;
    for (; !q->eof(); q->next())
        registrados.push_back(q->field("id_reinf_evento").asInteger());
    // No matching row means the rows changed during the exchange; the answer is not kept, and the
    // caller does not count this as unanswered.
    if (registrados.empty())
        throw ErroFluxo(ErroFluxo::Tipo::Situacao,
                        descricaoLote(idLote) +
                            "os eventos foram alterados por outra estação durante a comunicação "
                            "com a Receita; a resposta não foi gravada. Consulte a apuração.");
    transmissor().anotarProcessamento(protocolo, data);
    for (IdReinf id : registrados)
        transmissor().notificar(id, situacao, protocolo);
    if (!protocolo.empty())
        noAr.push_back({idLote, protocolo});
    else if (recusado)
        concluirEventos(registrados);
    // True when the Receita answered decisively, with either a protocol or a refusal at reception.
    return recusado || !protocolo.empty();
}

namespace {

// The return event a row's recorded answer keeps (its xml_retorno): the one whose text it is.
const efdreinf::ReturnEvent* retornoGravado(const efdreinf::Answer& resposta,
                                            const std::string& idXml,
                                            const std::string& xmlRetorno) {
    if (xmlRetorno.empty())
        return nullptr;
    for (const efdreinf::EventResult& evento : resposta.events)
        if (evento.id == idXml)
            for (const efdreinf::ReturnEvent& r : evento.returns)
                if (r.xml == xmlRetorno)
                    return &r;
    return nullptr;
}

} // namespace

// A consultation that throws, a non-200 status or a missing answer all mean SemResposta. Status
// "1" means still processing, and "0", "2" or "3" mean processed.
TEnvioLotes::EstadoLote TEnvioLotes::consultarLote(const LoteNoAr& lote) {
    efdreinf::Exchange troca;
    try {
        troca = transmissor().componente().consult(lote.protocolo);
    } catch (const std::exception&) {
        return EstadoLote::SemResposta;
    }
    if (troca.response.status != 200 || !troca.answer)
        return EstadoLote::SemResposta;
    const std::string& status = troca.answer->statusCode;
    if (status == "1")
        return EstadoLote::EmProcessamento;
    if (status != "0" && status != "2" && status != "3")
        return EstadoLote::SemResposta; // the consultation itself failed
    // Verdicts are recorded only for a processed batch; the other outcomes leave every row in P.
    registrarLinhasDoLote(lote, *troca.answer);
    return EstadoLote::Processado;
}

// Every row of a processed batch by its own return, in one transaction: either the whole
// batch's verdicts are recorded or none, and the rows stay in processing for a later
// consultation. The acceptances' duties run after it, each on its own.
void TEnvioLotes::registrarLinhasDoLote(const LoteNoAr& lote, const efdreinf::Answer& resposta) {
    TGenericReinf& registro = TGenericReinf::getInstance();
    struct Linha {
        IdReinf id;
        std::string idXml;
        EnumTipoEvento tipo;
    };
    std::vector<Linha> linhas;
    {
        // Only rows still in processing are read, outside the transaction; rows already decided by
        // another consultation are left alone.
        auto q = registro.getDataSet(
            "select id_reinf_evento, coalesce(id_evento_envio, '') id_evento_envio,\n"
            "       tipo_evento\n"
            "  from orvix_fis.reinf_evento\n"
            " where id_reinf_lote = :id_reinf_lote and situacao_rfb = 'P'\n"
            " order by id_reinf_evento");
        q->bind("id_reinf_lote", lote.idLote);
        q->open();
        for (; !q->eof(); q->next())
            linhas.push_back({q->field("id_reinf_evento").asInteger(),
                              q->field("id_evento_envio").asString(),
                              TipoEventoDeTexto(q->field("tipo_evento").asString())});
    }
    struct Registrado {
        IdReinf id;
        std::string situacao;
    };
    std::vector<Registrado> registrados;
    std::vector<TTotalizadores::RetornoAceito> aceitos;
    // The batch as posted tells a duplicate answer for this very event from another content
    // under its Id; only such an answer needs it read back.
    std::string xmlLote;
    // The stored batch is read only when the answer flags a duplicate, since only lerConsulta's
    // duplicate check needs it.
    if (std::any_of(resposta.events.begin(), resposta.events.end(),
                    [](const efdreinf::EventResult& e) { return e.duplicate; }))
        if (const auto guardado = loteGuardado(lote.idLote))
            xmlLote = guardado->xml;
    ExecutarEmTransacao([&] {
        registrados.clear();
        aceitos.clear();
        std::vector<TGenericReinf::RetornoDoEvento> retornos;
        for (const Linha& linha : linhas) {
            TTransmissor::LeituraConsulta leitura =
                TTransmissor::lerConsulta(resposta, lote.protocolo, true, linha.idXml, xmlLote);
            // Rows lerConsulta does not register stay in P with their protocol for a later
            // consultation.
            if (!leitura.registrar)
                continue;
            leitura.registro.decidido = true;
            leitura.registro.situacaoAnterior = SituacaoRfb::EmProcessamento;
            registrados.push_back({linha.id, leitura.registro.situacao});
            // Only accepted rows whose recorded return text is found in the answer give totals
            // from the answer in hand.
            if (leitura.registro.situacao == SituacaoRfb::Autorizado)
                if (const efdreinf::ReturnEvent* r =
                        retornoGravado(resposta, linha.idXml, leitura.registro.xmlRetorno))
                    aceitos.emplace_back(linha.id, r);
            retornos.emplace_back(linha.id, std::move(leitura.registro));
        }
        // All verdicts go in one call inside the transaction, so either the whole batch is
        // recorded or none of it.
        registro.atualizarEventos(retornos);
    });
    // The totals of the returns just recorded, from the answer in hand; a failure leaves them
    // to the end of the send or consultation, never undoing a verdict.
    TTotalizadores::registrarRetornosDoLote(aceitos);
    // The duties of the rows accepted now were recorded pending with their verdicts; each runs
    // in its own transaction, so a failing one never undoes a verdict nor another duty.
    for (const Linha& linha : linhas)
        if (TEstadoFechamento::temDeverDeAceite(linha.tipo))
            TEstadoFechamento::cumprirAceite(linha.id);
    std::vector<IdReinf> ids;
    for (const Registrado& r : registrados) {
        transmissor().notificar(r.id, r.situacao, lote.protocolo);
        ids.push_back(r.id);
    }
    // Only the rows just recorded are concluded; rows left in processing are not concluded here.
    concluirEventos(ids);
}

void TEnvioLotes::concluirEventos(const std::vector<IdReinf>& idsEventos) {
    for (IdReinf id : idsEventos)
        transmissor().eventoConcluido(id);
}

namespace {

// One batch being followed: when it is consulted next and how long it has waited.
struct Acompanhado {
    LoteNoAr lote;
    long proximaEm = 0; // ms from the start of the follow-up
    long intervalo = 0; // the last wait; the next one doubles it
    long esperado = 0;  // waits of this batch so far
};

} // namespace

void TEnvioLotes::acompanharLotes(std::vector<LoteNoAr> lotes) {
    const ConfiguracaoTransmissor& config = transmissor().configuracao();
    constexpr long BaseMinima = 50;
    constexpr long FatorMaximo = 16;
    const long base = std::max(config.esperaConsultaMs, BaseMinima);
    // With esperaConsultaMs 1000 and consultasPorLote 3, base is 1000 and limite is 3000.
    // Consultations happen at 1000 and 2000 ms, then at 4000 ms. If the batch is still processing
    // then, the budget is spent and its rows are concluded in P.
    const long limite = base * std::max(1, config.consultasPorLote);
    std::vector<Acompanhado> abertos;
    for (LoteNoAr& lote : lotes)
        abertos.push_back({std::move(lote), config.esperaConsultaMs, 0, 0});
    long agora = 0;
    while (!abertos.empty()) {
        const long proxima =
            std::min_element(abertos.begin(), abertos.end(), [](const auto& a, const auto& b) {
                return a.proximaEm < b.proximaEm;
            })->proximaEm;
        // Sleeps until the earliest due batch. A cancel raises Cancelado, leaving every open batch
        // in P with its protocol for a later consultation.
        if (!transmissor().esperar(proxima - agora))
            throw ErroFluxo(ErroFluxo::Tipo::Cancelado, ErroFluxo::MensagemCancelado);
        agora = proxima;
        std::vector<Acompanhado> restantes;
        for (Acompanhado& a : abertos) {
            // Batches not yet due keep their schedule for the next round.
            if (a.proximaEm > agora) {
                restantes.push_back(std::move(a));
                continue;
            }
            const EstadoLote estado = consultarLote(a.lote);
            if (estado == EstadoLote::Processado)
                continue;
            // In processing: the next wait doubles, within the batch's budget. Without an
            // answer the Receita is not answering: a later consultation completes it.
            a.intervalo = std::min(a.intervalo ? a.intervalo * 2 : base, base * FatorMaximo);
            // The last wait is shortened so the batch never waits more than limite in total.
            const long espera = std::min(a.intervalo, limite - a.esperado);
            // No answer, or a spent budget, concludes the batch's rows while they stay in
            // processing.
            if (estado == EstadoLote::SemResposta || espera <= 0) {
                concluirEventos(eventosDoLote(a.lote.idLote));
                continue;
            }
            a.esperado += espera;
            a.proximaEm = agora + espera;
            restantes.push_back(std::move(a));
        }
        abertos = std::move(restantes);
    }
}

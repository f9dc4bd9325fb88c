/*
 * Drives the EFD-Reinf assessment of one month. TReinfApuracao owns one event builder per event
 * type, all bound to the same assessment id, and routes generation, sending, consultation,
 * exclusion and reopening to them. Sending goes in stages: contributor, processes, periodic
 * events, then closings. Before the process and periodic stages, two SQL checks throw an ErroFluxo
 * when a needed R-1000 or R-1070 is still in processing or was refused. Every path that talks to
 * the Receita first configures the shared transmitter for this assessment, and errors leaving
 * enviarApuracao are rewrapped with a common prefix, except a cancellation.
 */
#include "reinf/U_CReinfApuracao.h"

#include "reinf/U_ErroFluxo.h"
#include "reinf/U_EstadoFechamento.h"
#include "reinf/U_Eventos.h"
#include "reinf/U_TiposEvento.h"
#include "routines/U_Orvix.h"

#include <algorithm>
#include <stdexcept>

namespace {

// The contributor's R-1000 of any month of the CNPJ root that the month's other events depend
// on, while none is accepted: in processing in another month (the month's own is waited for
// event by event by the transmitter), or refused (not sent, with a message).
const char* const SqlContribuinteAusente = R"SQL(
with r1000 as (
    select e.id_reinf_evento, e.id_reinf_apuracao, e.situacao_rfb,
           coalesce(e.mensagem, '') mensagem, to_char(o.data_inicial, 'MM/YYYY') mes
      from orvix_fis.reinf_apuracao a
      join orvix_fis.reinf_apuracao o
        on o.codigo_empresa in (select pkg_reinf_apuracao.estabelecimentos(a.codigo_empresa))
      join orvix_fis.reinf_evento e on e.id_reinf_apuracao = o.id_reinf_apuracao
     where a.id_reinf_apuracao = :id_reinf_apuracao and e.tipo_evento = 'R1000')
select r.*
  from r1000 r
 where not exists (select 1 from r1000 x where x.situacao_rfb = 'A')
   and ((r.situacao_rfb = 'P' and r.id_reinf_apuracao <> :id_reinf_apuracao)
        or (r.situacao_rfb = 'NE' and r.mensagem <> ''))
   and exists (select 1 from orvix_fis.reinf_evento p
                where p.id_reinf_apuracao = :id_reinf_apuracao and p.situacao_rfb = 'NE'
                  and p.tipo_evento <> 'R1000')
 order by r.situacao_rfb = 'P' desc, r.id_reinf_evento
 limit 1)SQL";

// The R-1070 of any month that a pending periodic event of the assessment depends on (one of
// the processes it names) and that is in processing, or was refused with no later R-1070 of
// the process accepted.
const char* const SqlProcessoAusente = R"SQL(
with r1070 as (
    select distinct ps.id_reinf_processo, e.id_reinf_evento, e.id_reinf_apuracao, e.situacao_rfb,
           coalesce(e.mensagem, '') mensagem, to_char(a.data_inicial, 'MM/YYYY') mes
      from orvix_fis.reinf_evento e
      join orvix_fis.reinf_apuracao a on a.id_reinf_apuracao = e.id_reinf_apuracao
      join orvix_fis.reinf_apuracao_processo rap on rap.id_reinf_evento = e.id_reinf_evento
      join orvix_fis.reinf_processo_suspensao ps
        on ps.id_reinf_processo_suspensao = rap.id_reinf_processo_suspensao
     where e.tipo_evento = 'R1070'
       and ps.id_reinf_processo in
           (select d.id_reinf_processo
              from pkg_reinf_apuracao.processos_pendentes(:id_reinf_apuracao) d))
select d.id_reinf_evento dependente, r.*
  from pkg_reinf_apuracao.processos_pendentes(:id_reinf_apuracao) d
  join r1070 r on r.id_reinf_processo = d.id_reinf_processo
 where r.situacao_rfb = 'P'
    or (r.situacao_rfb = 'NE' and r.mensagem <> ''
        and not exists (select 1 from r1070 x
                         where x.id_reinf_processo = r.id_reinf_processo
                           and x.situacao_rfb = 'A' and x.id_reinf_evento > r.id_reinf_evento))
 order by r.situacao_rfb = 'P' desc, d.id_reinf_evento, r.id_reinf_evento
 limit 1)SQL";

} // namespace

// ---- TReinfApuracao -------------------------------------------------------------------------

// Processes, periodic events and closings without an accepted R-1000 of the contributor would
// only be refused: they wait, naming the R-1000 they wait for, whichever month holds it.
void TReinfApuracao::exigirContribuinte() const {
    // The query returns no row when any R-1000 of the root is accepted, or when no event other
    // than R-1000 of this assessment is still unsent. It also returns none when the only
    // candidates are in processing in this same month or refused without a message. A row in
    // processing sorts ahead of a refused one, so that case is reported first.
    auto q = TGenericReinf::getInstance().getDataSet(SqlContribuinteAusente);
    q->bind("id_reinf_apuracao", m_idApuracaoReinf);
    q->open();
    if (q->eof())
        return;
    const std::string evento = "o R-1000 registro " + q->field("id_reinf_evento").asString() +
                               " da apuração " + q->field("id_reinf_apuracao").asString() + " (" +
                               q->field("mes").asString() + ")";
    // A chosen R-1000 in processing becomes an Aguardando error; the other case the query selects,
    // a refused one with a message, becomes Recusa.
    if (q->field("situacao_rfb").asString() == SituacaoRfb::EmProcessamento)
        throw ErroFluxo(ErroFluxo::Tipo::Aguardando,
                        "Os eventos da apuração aguardam " + evento +
                            ", ainda em processamento na Receita: consulte essa apuração e "
                            "envie novamente.");
    throw ErroFluxo(ErroFluxo::Tipo::Recusa,
                    "Os eventos da apuração aguardam " + evento + ", recusado pela Receita: " +
                        q->field("mensagem").asString() + " Corrija-o e envie novamente.");
}

// A periodic event naming a process whose R-1070 the Receita has not accepted would only be
// refused: the periodic events wait, naming the event and the R-1070 it waits for.
void TReinfApuracao::exigirProcessos() const {
    // Works like exigirContribuinte but per process: an R-1070 in processing is picked first, and
    // otherwise the lowest dependent event id and then the lowest R-1070 id decide.
    auto q = TGenericReinf::getInstance().getDataSet(SqlProcessoAusente);
    q->bind("id_reinf_apuracao", m_idApuracaoReinf);
    q->open();
    if (q->eof())
        return;
    const std::string evento =
        TTransmissor::descricaoRegistro(q->field("dependente").asInteger()) +
        "aguarda o R-1070 registro " + q->field("id_reinf_evento").asString() + " da apuração " +
        q->field("id_reinf_apuracao").asString() + " (" + q->field("mes").asString() + ")";
    if (q->field("situacao_rfb").asString() == SituacaoRfb::EmProcessamento)
        throw ErroFluxo(ErroFluxo::Tipo::Aguardando,
                        evento + ", ainda em processamento na Receita: consulte essa apuração e "
                                 "envie novamente.");
    throw ErroFluxo(ErroFluxo::Tipo::Recusa,
                    evento + ", recusado pela Receita: " + q->field("mensagem").asString() +
                        " Corrija-o e envie novamente.");
}

// All fourteen builders are created up front with the same assessment id and live as long as this
// object, which is why construtor can hand out raw pointers.
TReinfApuracao::TReinfApuracao(IdReinf idApuracao)
    : m_idApuracaoReinf(idApuracao), m_evento1000(std::make_unique<TEvento1000>(idApuracao)),
      m_evento1070(std::make_unique<TEvento1070>(idApuracao)),
      m_evento2010(std::make_unique<TEvento2010>(idApuracao)),
      m_evento2050(std::make_unique<TEvento2050>(idApuracao)),
      m_evento2055(std::make_unique<TEvento2055>(idApuracao)),
      m_evento2060(std::make_unique<TEvento2060>(idApuracao)),
      m_evento2098(std::make_unique<TEvento2098>(idApuracao)),
      m_evento2099(std::make_unique<TEvento2099>(idApuracao)),
      m_evento4010(std::make_unique<TEvento4010>(idApuracao)),
      m_evento4020(std::make_unique<TEvento4020>(idApuracao)),
      m_evento4040(std::make_unique<TEvento4040>(idApuracao)),
      m_evento4080(std::make_unique<TEvento4080>(idApuracao)),
      m_evento4099(std::make_unique<TEvento4099>(idApuracao)),
      m_evento9000(std::make_unique<TEvento9000>(idApuracao)) {}

TReinfApuracao::~TReinfApuracao() = default;

void TReinfApuracao::configurar() {
    // Every entry point that reaches the Receita calls this first, so the shared transmitter is
    // set up for this assessment whichever one used it last.
    TTransmissor::getInstance().configurarTransmissor(m_idApuracaoReinf);
}

void TReinfApuracao::gerarDadosContribuinteReinf() {
    m_evento1000->apurarEvento();
}
void TReinfApuracao::gerarProcessosJudiciais() {
    m_evento1070->apurarEvento();
}
void TReinfApuracao::gerarServicosTomados() {
    m_evento2010->apurarEvento();
}
void TReinfApuracao::gerarComercializacaoProducao() {
    m_evento2050->apurarEvento();
}
void TReinfApuracao::gerarAquisicaoProducaoRural() {
    m_evento2055->apurarEvento();
}
void TReinfApuracao::gerarCPRB() {
    m_evento2060->apurarEvento();
}
void TReinfApuracao::GerarPagamentosCreditosPessoaFisica() {
    m_evento4010->apurarEvento();
}
void TReinfApuracao::GerarPagamentosCreditosPessoaJuridica() {
    m_evento4020->apurarEvento();
}
void TReinfApuracao::GerarPagamentosCreditosNaoIdentificados() {
    m_evento4040->apurarEvento();
}
void TReinfApuracao::GerarRetencaRecebimento() {
    m_evento4080->apurarEvento();
}
void TReinfApuracao::gerarFechamento() {
    m_evento2099->apurarEvento();
}
void TReinfApuracao::gerarFechamento4099() {
    m_evento4099->apurarEvento();
}

// Maps a type to its builder. A type not listed here gives nullptr, and construtores keeps that
// entry as it is.
TEventoReinf* TReinfApuracao::construtor(EnumTipoEvento tipo) const {
    switch (tipo) {
    case teR1000:
        return m_evento1000.get();
    case teR1070:
        return m_evento1070.get();
    case teR2010:
        return m_evento2010.get();
    case teR2050:
        return m_evento2050.get();
    case teR2055:
        return m_evento2055.get();
    case teR2060:
        return m_evento2060.get();
    case teR2098:
        return m_evento2098.get();
    case teR2099:
        return m_evento2099.get();
    case teR4010:
        return m_evento4010.get();
    case teR4020:
        return m_evento4020.get();
    case teR4040:
        return m_evento4040.get();
    case teR4080:
        return m_evento4080.get();
    case teR4099:
        return m_evento4099.get();
    case teR9000:
        return m_evento9000.get();
    default:
        return nullptr;
    }
}

// Keeps the order of tipos, one entry per type, with duplicates included.
std::vector<TEventoReinf*>
TReinfApuracao::construtores(const std::vector<EnumTipoEvento>& tipos) const {
    std::vector<TEventoReinf*> lista;
    for (EnumTipoEvento tipo : tipos)
        lista.push_back(construtor(tipo));
    return lista;
}

std::vector<TEventoReinf*> TReinfApuracao::construtoresEmOrdemDeEnvio() const {
    return construtores(TiposEmOrdemDeEnvio());
}

void TReinfApuracao::enviarApuracao(int eventosPorLote) {
    try {
        configurar();
        // eventosPorLote turns the requested size into the size actually used. Above 1 the batch
        // path takes over; 0 or 1 sends event by event below.
        const std::size_t porLote = TEnvioLotes::getInstance().eventosPorLote(eventosPorLote);
        if (porLote > 1) {
            enviarEmLotes(porLote);
            return;
        }
        for (EtapaEnvio etapa :
             {EtapaEnvio::Contribuinte, EtapaEnvio::Processos, EtapaEnvio::Periodicos}) {
            // Each check runs before its own stage only. The contributor stage is never blocked,
            // and the processes stage waits on the R-1000 alone.
            if (etapa == EtapaEnvio::Processos)
                exigirContribuinte();
            if (etapa == EtapaEnvio::Periodicos)
                exigirProcessos();
            for (TEventoReinf* construtor : construtores(TiposDaEtapa(etapa)))
                construtor->enviar();
        }
        // The closings (R-2099, then R-4099) each get one follow-up while in processing.
        const long espera = TTransmissor::getInstance().configuracao().esperaFechamentoMs;
        // The follow-up is a single consultation. It happens only when the closing is still in
        // processing, has a protocol, and the transmitter's wait of esperaFechamentoMs returns
        // true.
        auto acompanhar = [espera](TEventoFechamento& fechamento) {
            if (fechamento.Status() == CodigoRetorno::EmProcessamento &&
                !fechamento.NumeroProtocolo().empty() &&
                TTransmissor::getInstance().esperar(espera))
                fechamento.consultar(fechamento.IdEvento(), fechamento.NumeroProtocolo());
        };
        // R-2099 is sent before R-4099, and each is followed up only when its enviar reports a
        // send. The argument 0 here and 1 in enviarReabertura are the closing and reopening sends
        // of the same R-4099 builder.
        if (m_evento2099->enviar())
            acompanhar(*m_evento2099);
        if (m_evento4099->enviar(0))
            acompanhar(*m_evento4099);
    } catch (const ErroFluxo& e) {
        // A cancellation passes through unchanged so callers can tell it apart. Other flow errors
        // keep their type but gain the common prefix.
        if (e.tipo() == ErroFluxo::Tipo::Cancelado)
            throw;
        throw ErroFluxo(e.tipo(), std::string("Erro ao Tentar Transmitir. ") + e.what());
    } catch (const std::exception& e) {
        // Any other standard exception is classified into a flow-error type from the current
        // exception and gets the same prefix. Exceptions not derived from std::exception pass
        // through unchanged.
        throw ErroFluxo(ErroFluxo::classificar(std::current_exception()),
                        std::string("Erro ao Tentar Transmitir. ") + e.what());
    }
}

// Unlike the event-by-event path, closings here are a fourth stage sent in batches, with no
// separate follow-up call after them.
void TReinfApuracao::enviarEmLotes(std::size_t porLote) {
    TEnvioLotes& lotes = TEnvioLotes::getInstance();
    // What an earlier send left in processing is finished first.
    lotes.acompanharLotes(lotes.lotesEmProcessamento(m_idApuracaoReinf));
    // Closings go once every event of their series is accepted (their pending rows say so).
    for (EtapaEnvio passo : {EtapaEnvio::Contribuinte, EtapaEnvio::Processos,
                             EtapaEnvio::Periodicos, EtapaEnvio::Fechamentos}) {
        if (passo == EtapaEnvio::Processos)
            exigirContribuinte();
        if (passo == EtapaEnvio::Periodicos)
            exigirProcessos();
        const std::vector<TEventoReinf*> etapa = construtores(TiposDaEtapa(passo));
        // noAr collects the batches that left during this stage only, so they are followed up
        // before the next stage starts.
        std::vector<LoteNoAr> noAr;
        std::exception_ptr falha;
        try {
            for (TEventoReinf* construtor : etapa)
                construtor->enviarEmLotes(porLote, noAr);
        } catch (const ErroFluxo& e) {
            if (e.tipo() == ErroFluxo::Tipo::Cancelado)
                throw; // what left stays in processing for a later consultation
            // The failure is held instead of thrown at once, so the follow-up below still runs for
            // the batches that already left.
            falha = std::current_exception();
        } catch (...) {
            falha = std::current_exception();
        }
        // The batches that left are followed up even when a later one failed.
        lotes.acompanharLotes(std::move(noAr));
        // Rethrowing after the follow-up stops the later stages; enviarApuracao then adds its
        // prefix to the error.
        if (falha)
            std::rethrow_exception(falha);
    }
}

// Configures first, like the sends, before asking the transmitter for the result of the given
// protocol.
void TReinfApuracao::consultarRegistro(IdReinf idEvento, const std::string& numeroProtocolo) {
    configurar();
    TTransmissor::getInstance().consultar(idEvento, numeroProtocolo);
}

void TReinfApuracao::consultarFechamento(IdReinf idEvento, const std::string& numeroProtocolo) {
    configurar();
    m_evento2099->consultar(idEvento, numeroProtocolo);
}

void TReinfApuracao::consultarFechamento4099(IdReinf idEvento, const std::string& numeroProtocolo) {
    configurar();
    m_evento4099->consultar(idEvento, numeroProtocolo);
}

void TReinfApuracao::gerarExclusao(EnumTipoEvento tipo, IdReinf idReinfEvento) {
    // Only the periodic events are withdrawn through R-9000.
    const std::vector<EnumTipoEvento> periodicos = TiposDaEtapa(EtapaEnvio::Periodicos);
    // A type outside the periodic stage throws runtime_error naming it, before any builder is
    // used. A periodic type gets its exclusion generated for the given event id.
    if (std::find(periodicos.begin(), periodicos.end(), tipo) == periodicos.end())
        throw std::runtime_error("Exclusão de " + TipoEventoTexto(tipo) + " não existe.");
    construtor(tipo)->gerarEventoExclusao(idReinfEvento);
}

// Generates the exclusion on the chosen builder, then sends it through the R-9000 builder;
// configurar runs first so that send uses this assessment's settings.
void TReinfApuracao::excluirEvento(EnumTipoEvento tipo, IdReinf idReinfEvento) {
    configurar();
    gerarExclusao(tipo, idReinfEvento);
    m_evento9000->enviar();
}

void TReinfApuracao::excluirServicosTomados() {
    // The R-2010 exclusion takes no id and always passes 0.
    excluirEvento(teR2010, 0);
}
void TReinfApuracao::excluirComercializacaoProducao(IdReinf id) {
    excluirEvento(teR2050, id);
}
void TReinfApuracao::excluiraAquisicaoProducaoRural(IdReinf id) {
    excluirEvento(teR2055, id);
}
void TReinfApuracao::excluirCPRB(IdReinf id) {
    excluirEvento(teR2060, id);
}
void TReinfApuracao::ExcluirPagamentosCreditosPessoaFisica(IdReinf id) {
    excluirEvento(teR4010, id);
}
void TReinfApuracao::ExcluirPagamentosCreditosPessoaJuridica(IdReinf id) {
    excluirEvento(teR4020, id);
}

// Reopens the assessment in the database only, through the package procedure; this method sends
// nothing to the Receita.
void TReinfApuracao::reabrirApuracao() {
    orvix::data::StoredProc proc("pkg_reinf_apuracao.reabrirapuracao");
    proc.bind("p_id_reinf_apuracao", m_idApuracaoReinf);
    proc.execProc();
}

void TReinfApuracao::reabrirReinf() {
    configurar();
    // The R-2000 series is handled first, then R-4000. Each series is generated and sent before
    // the next starts, and an exception stops the rest.
    for (SerieFechamento serie : {SerieFechamento::R2000, SerieFechamento::R4000}) {
        gerarReabertura(serie);
        enviarReabertura(serie);
    }
}

void TReinfApuracao::gerarReabertura(SerieFechamento serie) {
    if (serie == SerieFechamento::R2000) {
        m_evento2098->apurarEvento();
        return;
    }
    // R-4099 is generated as for a closing, and its unsent rows ('NE') are then marked with
    // ReferenciaReabertura so the send goes out as a reopening. Rows already sent are left
    // untouched.
    m_evento4099->apurarEvento();
    // The package's R-4099 row serves both ways; this one reopens.
    auto q = TGenericReinf::getInstance().getDataSet(
        "update orvix_fis.reinf_evento set referencia = :referencia\n"
        " where id_reinf_apuracao = :id_reinf_apuracao and tipo_evento = 'R4099'\n"
        "   and situacao_rfb = 'NE'");
    q->bind("referencia", std::string(ReferenciaReabertura))
        .bind("id_reinf_apuracao", m_idApuracaoReinf);
    q->execSql();
}

void TReinfApuracao::enviarReabertura(SerieFechamento serie) {
    // configurar runs again even when called from reabrirReinf, so this method also works when
    // called on its own.
    configurar();
    const bool enviou =
        serie == SerieFechamento::R2000 ? m_evento2098->enviar() : m_evento4099->enviar(1);
    if (enviou)
        acompanharEmProcessamento(TEstadoFechamento::ultimaReabertura(m_idApuracaoReinf, serie));
}

// Does nothing unless the event is in processing and has a protocol. In that case it waits once
// and consults once, as the closings in enviarApuracao do.
void TReinfApuracao::acompanharEmProcessamento(IdReinf idEvento) {
    auto q = TGenericReinf::getInstance().getDataSet(
        "select numero_protocolo from orvix_fis.reinf_evento\n"
        " where id_reinf_evento = :id_reinf_evento and situacao_rfb = 'P'\n"
        "   and numero_protocolo is not null");
    q->bind("id_reinf_evento", idEvento);
    q->open();
    TTransmissor& transmissor = TTransmissor::getInstance();
    if (!q->eof() && transmissor.esperar(transmissor.configuracao().esperaFechamentoMs))
        transmissor.consultar(idEvento, q->field("numero_protocolo").asString());
}

// True only when eventoAutorizadoNaReceita returns a positive value for this assessment's R-2099;
// zero or a negative value counts as not authorized.
bool TReinfApuracao::PossuiFechamentoAutrorizado() const {
    return TGenericReinf::getInstance().eventoAutorizadoNaReceita(m_idApuracaoReinf, teR2099) > 0;
}

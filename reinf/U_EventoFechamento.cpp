// R-2099 and R-4099 (closings), R-2098 (reopening) and R-9000 (exclusion).

#include "reinf/U_ErroFluxo.h"
#include "reinf/U_Eventos.h"
#include "routines/U_Orvix.h"

#include <utility>

using orvix::data::Query;

namespace {

// The first unsent closing of the assessment, once every earlier event of its series is
// accepted.
const char* const SqlPendentes2099 = R"SQL(
select e.id_reinf_evento
  from orvix_fis.reinf_evento e
 where e.id_reinf_apuracao = :id_reinf_apuracao
   and e.situacao_rfb = 'NE'
   and e.tipo_evento = 'R2099'
   and not exists (select 1 from orvix_fis.reinf_evento r
                    where r.id_reinf_apuracao = e.id_reinf_apuracao
                      and r.id_reinf_evento < e.id_reinf_evento
                      and r.situacao_rfb <> 'A'
                      and r.tipo_evento in ('R1000', 'R1070', 'R2010', 'R2050', 'R2055', 'R2060',
                                            'R4010', 'R4020', 'R4040', 'R4080'))
 order by e.id_reinf_evento)SQL";

// Selects unsent R-4099 closings, leaving out rows whose referencia is 'reabertura'; coalesce
// makes a null referencia count as a closing. A row is held back while any earlier R-4010, R-4020,
// R-4040 or R-4080 of the assessment is not accepted. Unlike the R-2099 query, R-1000 and R-1070
// do not block it. Rows come in id order, and somentePrimeiro makes the send take only the first.
const char* const SqlPendentes4099 = R"SQL(
select e.id_reinf_evento
  from orvix_fis.reinf_evento e
 where e.id_reinf_apuracao = :id_reinf_apuracao
   and e.situacao_rfb = 'NE'
   and e.tipo_evento = 'R4099'
   and coalesce(e.referencia, '') <> 'reabertura'
   and not exists (select 1 from orvix_fis.reinf_evento r
                    where r.id_reinf_apuracao = e.id_reinf_apuracao
                      and r.id_reinf_evento < e.id_reinf_evento
                      and r.situacao_rfb <> 'A'
                      and r.tipo_evento in ('R4010', 'R4020', 'R4040', 'R4080'))
 order by e.id_reinf_evento)SQL";

// A reopening follows an accepted closing: nothing earlier holds it back.
const char* const SqlPendentesReabertura4099 = R"SQL(
select e.id_reinf_evento
  from orvix_fis.reinf_evento e
 where e.id_reinf_apuracao = :id_reinf_apuracao
   and e.situacao_rfb = 'NE'
   and e.tipo_evento = 'R4099'
   and e.referencia = 'reabertura'
 order by e.id_reinf_evento)SQL";

// A movement flag is "S" when the assessment has an accepted event of the type; R-2020 aside,
// one that an exclusion refers to no longer counts.
const char* const SqlCarregar2099 = R"SQL(
select ie.id_reinf_evento, ie.per_apur, ie.ver_proc, ie.nr_insc, ie.nat_jur,
       a.contato_nome, a.contato_cpf, a.contato_tel_celular, a.contato_email,
       case when m.r2010 then 'S' else 'N' end mov_r2010,
       case when m.r2020 then 'S' else 'N' end mov_r2020,
       case when m.r2050 then 'S' else 'N' end mov_r2050,
       case when m.r2055 then 'S' else 'N' end mov_r2055,
       case when m.r2060 then 'S' else 'N' end mov_r2060,
       pkg_reinf_apuracao.primeiraapuracaosemmovto(a.id_reinf_apuracao) comp_sem_movto
  from orvix_fis.v_reinf_identificacao_evento ie
  join orvix_fis.reinf_apuracao a on a.id_reinf_apuracao = ie.id_reinf_apuracao
  cross join lateral (
    select coalesce(bool_or(x.tipo_evento = 'R2010' and x.vivo), false) r2010,
           coalesce(bool_or(x.tipo_evento = 'R2020'), false) r2020,
           coalesce(bool_or(x.tipo_evento = 'R2050' and x.vivo), false) r2050,
           coalesce(bool_or(x.tipo_evento = 'R2055' and x.vivo), false) r2055,
           coalesce(bool_or(x.tipo_evento = 'R2060' and x.vivo), false) r2060
      from (select x.tipo_evento,
                   not exists (select 1 from orvix_fis.reinf_evento xr
                                where xr.id_reinf_evento_referencia = x.id_reinf_evento) vivo
              from orvix_fis.reinf_evento x
             where x.id_reinf_apuracao = a.id_reinf_apuracao and x.situacao_rfb = 'A') x) m
 where ie.id_reinf_evento = :id_reinf_evento
   and ie.tipo_evento = 'R2099'
   and ie.situacao_rfb = 'NE')SQL";

// Loads the identification and contact of one unsent R-4099. It has no movement flags, so an id
// that is not an "NE" R-4099 yields no row.
const char* const SqlCarregar4099 = R"SQL(
select ie.id_reinf_evento, ie.per_apur, ie.ver_proc, ie.nr_insc, ie.nat_jur,
       a.contato_nome, a.contato_cpf, a.contato_tel_celular, a.contato_email
  from orvix_fis.v_reinf_identificacao_evento ie
  join orvix_fis.reinf_apuracao a on a.id_reinf_apuracao = ie.id_reinf_apuracao
 where ie.id_reinf_evento = :id_reinf_evento
   and ie.tipo_evento = 'R4099'
   and ie.situacao_rfb = 'NE')SQL";

// Selects every unsent R-2098 of the assessment in id order, with no condition on earlier events.
const char* const SqlPendentes2098 = R"SQL(
select e.id_reinf_evento
  from orvix_fis.reinf_evento e
 where e.id_reinf_apuracao = :id_reinf_apuracao
   and e.situacao_rfb = 'NE'
   and e.tipo_evento = 'R2098'
 order by e.id_reinf_evento)SQL";

// Loads identification columns only, because an R-2098 carries no responsible contact.
const char* const SqlCarregar2098 = R"SQL(
select ie.id_reinf_evento, ie.per_apur, ie.ver_proc, ie.nr_insc, ie.nat_jur
  from orvix_fis.v_reinf_identificacao_evento ie
 where ie.id_reinf_evento = :id_reinf_evento
   and ie.tipo_evento = 'R2098'
   and ie.situacao_rfb = 'NE')SQL";

// The inner join to the referenced row drops an exclusion whose referenced event is missing. The
// excluded type comes along as tipo_evento_referencia.
const char* const SqlPendentes9000 = R"SQL(
select er.tipo_evento tipo_evento_referencia, e.id_reinf_evento
  from orvix_fis.reinf_evento e
  join orvix_fis.reinf_evento er on er.id_reinf_evento = e.id_reinf_evento_referencia
 where e.id_reinf_apuracao = :id_reinf_apuracao
   and e.situacao_rfb = 'NE'
   and e.tipo_evento = 'R9000'
 order by e.id_reinf_evento)SQL";

// The excluded event is named by its receipt (the protocol when no receipt was recorded).
const char* const SqlCarregar9000 = R"SQL(
select ie.id_reinf_evento, ie.per_apur, ie.ver_proc, ie.nr_insc, ie.nat_jur,
       ev.tipo_evento tipo_excluido,
       trim(coalesce(ev.numero_recibo, ev.numero_protocolo)) nr_rec_evt
  from orvix_fis.v_reinf_identificacao_evento ie
  join orvix_fis.reinf_evento er on er.id_reinf_evento = ie.id_reinf_evento
  join orvix_fis.reinf_evento ev on ev.id_reinf_evento = er.id_reinf_evento_referencia
 where ie.id_reinf_evento = :id_reinf_evento
   and ie.tipo_evento = 'R9000'
   and ie.situacao_rfb = 'NE')SQL";

// Builds the responsible contact in the order name, CPF, mobile phone, email. Only queries that
// select the four contato_ columns, SqlCarregar2099 and SqlCarregar4099, can feed it.
efdreinf::IdeRespInf responsavel(const Query& q) {
    return {campos::texto(q, "contato_nome"), campos::texto(q, "contato_cpf"),
            campos::texto(q, "contato_tel_celular"), campos::texto(q, "contato_email")};
}

} // namespace

// ---- Closings -------------------------------------------------------------------------------

bool TEventoFechamento::enviar() {
    // Resetting first means a send that never reaches aposEnvio leaves SemResposta, not the
    // outcome of an earlier send.
    m_status = CodigoRetorno::SemResposta;
    return TEventoReinf::enviar();
}

void TEventoFechamento::aposEnvio(const Query&, int resultado) {
    // Protocol and processing date are read from the transmitter singleton right after the send,
    // so they belong to this event's transmission. The date passes through DataOuHoje.
    const TTransmissor& transmissor = TTransmissor::getInstance();
    m_status = resultado;
    m_numeroProtocolo = transmissor.ultimoProtocolo();
    m_dataTransmissao = DataOuHoje(transmissor.ultimaDataProcessamento());
}

void TEventoFechamento::consultar(IdReinf idEvento, const std::string& numeroProtocolo) {
    // A negative code from the transmitter leaves the status of the last send or consultation
    // unchanged.
    const int resultado = TTransmissor::getInstance().consultar(idEvento, numeroProtocolo);
    if (resultado >= 0)
        m_status = resultado;
}

std::string TEvento2099::sqlPendentes() const {
    return SqlPendentes2099;
}

efdreinf::Event TEvento2099::carregarDados(const Query& pendente) {
    // SqlCarregar2099 filters on R2099 and "NE", so a row in any other state opens an empty query.
    auto q = campos::abrirEvento(SqlCarregar2099, pendente.field("id_reinf_evento").asInteger());
    efdreinf::R2099 r;
    campos::identificacao(r, *q);
    r.ideRespInf = responsavel(*q);
    r.evtServTm = campos::texto(*q, "mov_r2010");
    r.evtServPr = campos::texto(*q, "mov_r2020");
    // Both association flags are fixed at "N", because SqlCarregar2099 does not compute them.
    r.evtAssDespRec = "N";
    r.evtAssDespRep = "N";
    r.evtComProd = campos::texto(*q, "mov_r2050");
    r.evtCPRB = campos::texto(*q, "mov_r2060");
    r.evtAquis = campos::texto(*q, "mov_r2055");
    // evtAquis (R-2055) does not count here. For example, an assessment whose only accepted events
    // are R-2055 still gives semMovimento true.
    const bool semMovimento =
        r.evtServTm == "N" && r.evtServPr == "N" && r.evtComProd == "N" && r.evtCPRB == "N";
    // Under layout2, evtPgtos and compSemMovto are both left untouched. Otherwise evtPgtos is "N",
    // and compSemMovto is filled only when there was no movement.
    if (!TTransmissor::getInstance().layout2()) {
        r.evtPgtos = "N";
        if (semMovimento)
            r.compSemMovto = campos::texto(*q, "comp_sem_movto");
    }
    return r;
}

std::string TEvento4099::sqlPendentes() const {
    // m_fechRet 1 selects reopening rows, which wait on nothing; 0 selects closings gated on the
    // series.
    return m_fechRet == 1 ? SqlPendentesReabertura4099 : SqlPendentes4099;
}

bool TEvento4099::enviar(int pFechamento) {
    // Any nonzero value becomes 1, so pFechamento 2 also reopens. fechRet only ever holds 0 or 1.
    m_fechRet = pFechamento == 0 ? 0 : 1;
    return TEventoFechamento::enviar();
}

void TEvento4099::enviarEmLotes(std::size_t porLote, std::vector<LoteNoAr>& noAr) {
    // Forced to 0 so that a reopening left by an earlier enviar(1) cannot make the batch pick
    // reopening rows.
    m_fechRet = 0;
    TEventoFechamento::enviarEmLotes(porLote, noAr);
}

efdreinf::Event TEvento4099::carregarDados(const Query& pendente) {
    auto q = campos::abrirEvento(SqlCarregar4099, pendente.field("id_reinf_evento").asInteger());
    efdreinf::R4099 r;
    campos::identificacao(r, *q);
    r.ideRespInf = responsavel(*q);
    // Uses the m_fechRet set by the enviar that started this send, so the event agrees with the
    // rows sqlPendentes chose.
    r.fechRet = m_fechRet;
    return r;
}

// ---- R-2098 ---------------------------------------------------------------------------------

std::string TEvento2098::sqlPendentes() const {
    return SqlPendentes2098;
}

efdreinf::Event TEvento2098::carregarDados(const Query& pendente) {
    auto q = campos::abrirEvento(SqlCarregar2098, pendente.field("id_reinf_evento").asInteger());
    efdreinf::R2098 r;
    campos::identificacao(r, *q);
    return r;
}

// ---- R-9000 ---------------------------------------------------------------------------------

void TEvento9000::apurarEvento(const std::string& pTipoEvento) {
    // Runs the procedure named by procedimentoApuracao for the assessment and one event type. The
    // base overload, kept visible by using, takes no type.
    orvix::data::StoredProc proc(procedimentoApuracao());
    proc.bind("p_id_reinf_apuracao", m_idReinfApuracao);
    proc.bind("p_tipo_evento", pTipoEvento);
    proc.execProc();
}

std::string TEvento9000::sqlPendentes() const {
    return SqlPendentes9000;
}

efdreinf::Event TEvento9000::carregarDados(const Query& pendente) {
    auto q = campos::abrirEvento(SqlCarregar9000, pendente.field("id_reinf_evento").asInteger());
    efdreinf::R9000 r;
    campos::identificacao(r, *q);
    const std::string excluido = campos::texto(*q, "tipo_excluido");
    // Puts a hyphen after the first character, for example "R2010" becomes "R-2010".
    r.tpEvento = excluido.substr(0, 1) + "-" + excluido.substr(1);
    // nr_rec_evt is the receipt, or the protocol when there is none, already trimmed in SQL.
    r.nrRecEvt = campos::texto(*q, "nr_rec_evt");
    r.perApur = campos::texto(*q, "per_apur");
    return r;
}

bool TEvento9000::enviar() {
    // Cleared first so that a failure kept from an earlier send is not raised again.
    m_primeiraFalha = nullptr;
    const bool enviou = TEventoReinf::enviar();
    // std::exchange empties the member while rethrowing, so the object holds no failure
    // afterwards.
    if (m_primeiraFalha)
        std::rethrow_exception(std::exchange(m_primeiraFalha, nullptr));
    return enviou;
}

void TEvento9000::enviarLinha(const Query& pendente) {
    // One exclusion that fails must not hold back the others; it stays "NE" with the reason.
    try {
        // The base does the load and send; this override only decides which failures stop the
        // loop.
        TEventoReinf::enviarLinha(pendente);
    } catch (const ErroFluxo& e) {
        // A cancel stops the whole send. Other ErroFluxo types are recorded, and the next
        // exclusion is tried.
        if (e.tipo() == ErroFluxo::Tipo::Cancelado)
            throw;
        guardarFalha(pendente.field("id_reinf_evento").asInteger(), e.what());
    } catch (const std::exception& e) {
        guardarFalha(pendente.field("id_reinf_evento").asInteger(), e.what());
    }
}

void TEvento9000::guardarFalha(IdReinf idEvento, const std::string& mensagem) {
    // Only the first failure is kept. current_exception is valid here because guardarFalha is only
    // called from inside the catch handlers of enviarLinha.
    if (!m_primeiraFalha)
        m_primeiraFalha = std::current_exception();
    // Only mensagem is written; situacao_rfb is untouched, so the row stays "NE" and is picked
    // again by the next send.
    auto q = TGenericReinf::getInstance().getDataSet(
        "update orvix_fis.reinf_evento set mensagem = :mensagem "
        "where id_reinf_evento = :id_reinf_evento");
    q->bind("mensagem", mensagem).bind("id_reinf_evento", idEvento);
    q->execSql();
}

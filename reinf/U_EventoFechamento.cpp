// R-2099 and R-4099 (closings), R-2098 (reopening) and R-9000 (exclusion).

#include "U_ErroFluxo.h"
#include "U_Eventos.h"
#include "U_Orvix.h"

#include <utility>

using orvix::data::Query;

namespace {

std::string listaTipos(std::initializer_list<EnumTipoEvento> tipos) {
    std::string lista;
    for (EnumTipoEvento t : tipos)
        lista += (lista.empty() ? "'" : ", '") + TipoEventoTexto(t) + "'";
    return lista;
}

const std::string ColunasResponsavel =
    ",\n"
    "       a.contato_nome, a.contato_cpf, a.contato_tel_celular,\n"
    "       a.contato_email\n";

std::string sqlCarregarFechamento(const char* tipo, const std::string& colunasExtras = {}) {
    return std::string("select ") + campos::Identificacao + ColunasResponsavel + colunasExtras +
           "  from orvix_fis.reinf_apuracao a\n"
           "  join orvix_fis.reinf_evento e on e.id_reinf_apuracao = a.id_reinf_apuracao\n"
           "  join orvix_fis.empresa em on em.codigo_empresa = a.codigo_empresa\n"
           " where e.id_reinf_evento = :id_reinf_evento\n"
           "   and e.tipo_evento = '" +
           tipo + "'\n   and e.situacao_rfb = 'NE'";
}

efdreinf::IdeRespInf responsavel(const Query& q) {
    return {campos::texto(q, "contato_nome"), campos::texto(q, "contato_cpf"),
            campos::texto(q, "contato_tel_celular"), campos::texto(q, "contato_email")};
}

// "S" when the assessment has an accepted row of the type (for some types only when no
// exclusion references it).
std::string movimento(const char* tipo, bool semExclusao) {
    return std::string(",\n       case when exists (select 1 from orvix_fis.reinf_evento x\n"
                       "         where x.id_reinf_apuracao = a.id_reinf_apuracao\n"
                       "           and x.tipo_evento = '") +
           tipo + "' and x.situacao_rfb = 'A'" +
           (semExclusao ? "\n           and not exists (select 1 from orvix_fis.reinf_evento xr\n"
                          "                where xr.id_reinf_evento_referencia = x.id_reinf_evento)"
                        : "") +
           ") then 'S' else 'N' end mov_" + tipo + "\n";
}

const std::string SqlCarregar2099 = sqlCarregarFechamento(
    "R2099", movimento("R2010", true) + movimento("R2020", false) + movimento("R2050", true) +
                 movimento("R2055", true) + movimento("R2060", true) +
                 ",\n       pkg_reinf_apuracao.primeiraapuracaosemmovto("
                 "a.id_reinf_apuracao) comp_sem_movto\n");

const std::string SqlCarregar2098 =
    std::string("select ") + campos::Identificacao +
    "\n  from orvix_fis.reinf_apuracao a\n"
    "  join orvix_fis.reinf_evento e on e.id_reinf_apuracao = a.id_reinf_apuracao\n"
    "  join orvix_fis.empresa em on em.codigo_empresa = a.codigo_empresa\n"
    " where e.id_reinf_evento = :id_reinf_evento\n"
    "   and e.tipo_evento = 'R2098'\n   and e.situacao_rfb = 'NE'";

const std::string SqlCarregar9000 =
    "select er.id_reinf_evento, to_char(a.data_inicial, 'yyyy-mm') per_apur,\n"
    "       pkg_reinf_apuracao.buscaversaoreinf(a.data_inicial) ver_proc,\n"
    "       orvix.so_numero(em.cgc) nr_insc, ev.tipo_evento tipo_excluido,\n"
    "       trim(coalesce(ev.numero_recibo, ev.numero_protocolo)) nr_rec_evt\n"
    "  from orvix_fis.reinf_evento er\n"
    "  join orvix_fis.reinf_apuracao a on a.id_reinf_apuracao = er.id_reinf_apuracao\n"
    "  join orvix_fis.reinf_evento ev on ev.id_reinf_evento = er.id_reinf_evento_referencia\n"
    "  join orvix_fis.empresa em on em.codigo_empresa = a.codigo_empresa\n"
    " where er.id_reinf_evento = :id_reinf_evento\n"
    "   and er.tipo_evento = 'R9000'\n   and er.situacao_rfb = 'NE'";

} // namespace

// ---- Closings -------------------------------------------------------------------------------

std::string TEventoFechamento::sqlPendentes() const {
    return sqlFechamentoPendente("");
}

std::string TEventoFechamento::sqlFechamentoPendente(const std::string& filtro) const {
    return "select e.id_reinf_evento from orvix_fis.reinf_evento e\n"
           " where e.id_reinf_apuracao = :id_reinf_apuracao\n"
           "   and e.situacao_rfb = 'NE'\n"
           "   and e.tipo_evento = '" +
           TipoEventoTexto(m_tipo) + "'\n" + filtro +
           "   and not exists (select 1 from orvix_fis.reinf_evento r\n"
           "                    where r.id_reinf_apuracao = e.id_reinf_apuracao\n"
           "                      and r.id_reinf_evento < e.id_reinf_evento\n"
           "                      and r.situacao_rfb <> 'A'\n"
           "                      and r.tipo_evento in (" +
           tiposAnteriores() +
           "))\n"
           " order by e.id_reinf_evento";
}

bool TEventoFechamento::enviar() {
    m_status = CodigoRetorno::SemResposta;
    return TEventoReinf::enviar();
}

void TEventoFechamento::aposEnvio(const Query&, int resultado) {
    const TTransmissor& transmissor = TTransmissor::getInstance();
    m_status = resultado;
    m_numeroProtocolo = transmissor.ultimoProtocolo();
    m_dataTransmissao = DataOuHoje(transmissor.ultimaDataProcessamento());
}

void TEventoFechamento::consultar(IdReinf idEvento, const std::string& numeroProtocolo) {
    const int resultado = TTransmissor::getInstance().consultar(idEvento, numeroProtocolo);
    if (resultado >= 0)
        m_status = resultado;
}

std::string TEvento2099::procedimentoApuracao() const {
    return "pkg_reinf_apuracao.gerareventor2099";
}

std::string TEvento2099::tiposAnteriores() const {
    return listaTipos(
        {teR1000, teR1070, teR2010, teR2050, teR2055, teR2060, teR4010, teR4020, teR4040, teR4080});
}

efdreinf::Event TEvento2099::carregarDados(const Query& pendente) {
    auto q = campos::abrirEvento(SqlCarregar2099, pendente.field("id_reinf_evento").asInteger());
    efdreinf::R2099 r;
    campos::identificacao(r, *q);
    r.ideRespInf = responsavel(*q);
    r.evtServTm = campos::texto(*q, "mov_R2010");
    r.evtServPr = campos::texto(*q, "mov_R2020");
    r.evtAssDespRec = "N";
    r.evtAssDespRep = "N";
    r.evtComProd = campos::texto(*q, "mov_R2050");
    r.evtCPRB = campos::texto(*q, "mov_R2060");
    r.evtAquis = campos::texto(*q, "mov_R2055");
    const bool semMovimento =
        r.evtServTm == "N" && r.evtServPr == "N" && r.evtComProd == "N" && r.evtCPRB == "N";
    if (!TTransmissor::getInstance().layout2()) {
        r.evtPgtos = "N";
        if (semMovimento)
            r.compSemMovto = campos::texto(*q, "comp_sem_movto");
    }
    return r;
}

std::string TEvento4099::procedimentoApuracao() const {
    return "pkg_reinf_apuracao.gerareventor4099";
}

std::string TEvento4099::tiposAnteriores() const {
    return listaTipos({teR4010, teR4020, teR4040, teR4080});
}

std::string TEvento4099::sqlPendentes() const {
    const std::string reabertura =
        std::string("coalesce(e.referencia, '') = '") + ReferenciaReabertura + "'";
    // A reopening follows an accepted closing: nothing earlier holds it back.
    if (m_fechRet == 1)
        return "select e.id_reinf_evento from orvix_fis.reinf_evento e\n"
               " where e.id_reinf_apuracao = :id_reinf_apuracao\n"
               "   and e.situacao_rfb = 'NE'\n"
               "   and e.tipo_evento = 'R4099'\n"
               "   and " +
               reabertura + "\n order by e.id_reinf_evento";
    return sqlFechamentoPendente("   and not " + reabertura + "\n");
}

bool TEvento4099::enviar(int pFechamento) {
    m_fechRet = pFechamento == 0 ? 0 : 1;
    return TEventoFechamento::enviar();
}

efdreinf::Event TEvento4099::carregarDados(const Query& pendente) {
    auto q = campos::abrirEvento(sqlCarregarFechamento("R4099"),
                                 pendente.field("id_reinf_evento").asInteger());
    efdreinf::R4099 r;
    campos::identificacao(r, *q);
    r.ideRespInf = responsavel(*q);
    r.fechRet = m_fechRet;
    return r;
}

// ---- R-2098 ---------------------------------------------------------------------------------

std::string TEvento2098::procedimentoApuracao() const {
    return "pkg_reinf_apuracao.gerareventor2098";
}

std::string TEvento2098::sqlPendentes() const {
    return "select e.id_reinf_evento from orvix_fis.reinf_evento e\n"
           " where e.id_reinf_apuracao = :id_reinf_apuracao\n"
           "   and e.situacao_rfb = 'NE'\n"
           "   and e.tipo_evento = 'R2098'\n"
           " order by e.id_reinf_evento";
}

efdreinf::Event TEvento2098::carregarDados(const Query& pendente) {
    auto q = campos::abrirEvento(SqlCarregar2098, pendente.field("id_reinf_evento").asInteger());
    efdreinf::R2098 r;
    campos::identificacao(r, *q);
    return r;
}

// ---- R-9000 ---------------------------------------------------------------------------------

std::string TEvento9000::procedimentoApuracao() const {
    return "pkg_reinf_apuracao.gerareventoexclusao";
}

void TEvento9000::apurarEvento(const std::string& pTipoEvento) {
    orvix::data::StoredProc proc(procedimentoApuracao());
    proc.bind("p_id_reinf_apuracao", m_idReinfApuracao);
    proc.bind("p_tipo_evento", pTipoEvento);
    proc.execProc();
}

std::string TEvento9000::sqlPendentes() const {
    return "select er.tipo_evento tipo_evento_referencia, e.id_reinf_evento\n"
           "  from orvix_fis.reinf_evento e\n"
           "  join orvix_fis.reinf_evento er on er.id_reinf_evento = e.id_reinf_evento_referencia\n"
           " where e.id_reinf_apuracao = :id_reinf_apuracao\n"
           "   and e.situacao_rfb = 'NE'\n"
           "   and e.tipo_evento = 'R9000'\n"
           " order by e.id_reinf_evento";
}

efdreinf::Event TEvento9000::carregarDados(const Query& pendente) {
    auto q = campos::abrirEvento(SqlCarregar9000, pendente.field("id_reinf_evento").asInteger());
    efdreinf::R9000 r;
    campos::identificacao(r, *q);
    const std::string excluido = campos::texto(*q, "tipo_excluido");
    r.tpEvento = excluido.substr(0, 1) + "-" + excluido.substr(1);
    r.nrRecEvt = campos::texto(*q, "nr_rec_evt");
    r.perApur = campos::texto(*q, "per_apur");
    return r;
}

bool TEvento9000::enviar() {
    m_primeiraFalha = nullptr;
    const bool enviou = TEventoReinf::enviar();
    if (m_primeiraFalha)
        std::rethrow_exception(std::exchange(m_primeiraFalha, nullptr));
    return enviou;
}

void TEvento9000::enviarLinha(const Query& pendente) {
    // One exclusion that fails must not hold back the others; it stays "NE" with the reason.
    try {
        TEventoReinf::enviarLinha(pendente);
    } catch (const ErroFluxo& e) {
        if (e.tipo() == ErroFluxo::Tipo::Cancelado)
            throw;
        guardarFalha(pendente.field("id_reinf_evento").asInteger(), e.what());
    } catch (const std::exception& e) {
        guardarFalha(pendente.field("id_reinf_evento").asInteger(), e.what());
    }
}

void TEvento9000::guardarFalha(IdReinf idEvento, const std::string& mensagem) {
    if (!m_primeiraFalha)
        m_primeiraFalha = std::current_exception();
    auto q = TGenericReinf::getInstance().getDataSet(
        "update orvix_fis.reinf_evento set mensagem = :mensagem "
        "where id_reinf_evento = :id_reinf_evento");
    q->bind("mensagem", mensagem).bind("id_reinf_evento", idEvento);
    q->execSql();
}

// R-2010: services taken with social-security withholding, one event per supplier and
// establishment. Every list of the event is restricted to the items the event carries.

#include "U_Eventos.h"

using orvix::data::Query;

namespace {

const char* const SqlPendentes = R"SQL(
select n.codigo_fornecedor, e.id_reinf_evento
  from orvix_fis.reinf_evento e
  join orvix_fis.reinf_servicos_tomados st on st.id_reinf_evento = e.id_reinf_evento
  join orvix_mat.item_entrada i on i.sequencial_item_entrada = st.sequencial_item_entrada
  join orvix_mat.nota_entrada n on n.sequencial_nota_entrada = i.sequencial_nota_entrada
 where e.id_reinf_apuracao = :id_reinf_apuracao
   and e.situacao_rfb = 'NE'
   and e.tipo_evento = 'R2010'
 group by n.codigo_fornecedor, e.id_reinf_evento
 order by n.codigo_fornecedor, e.id_reinf_evento)SQL";

// Amounts not withheld by process are summed per item first, so that each item counts once.
const char* const SqlCabecalho = R"SQL(
select ie.id_reinf_evento, ie.per_apur, ie.ver_proc, ie.nr_insc, ie.nat_jur,
       orvix.so_numero(est.cgc) nr_insc_estab,
       lpad(coalesce(orvix.so_numero(f.cgc), ''), 14, '0') cnpj_prestador,
       sum(i.valor_total) vlr_total_bruto,
       sum(i.prev_base_calculo) vlr_total_base_ret,
       sum(coalesce(i.prev_retencao_principal, 0)
           - coalesce(i.prev_retencao_subcontratado, 0)) vlr_total_ret_princ,
       sum(i.prev_retencao_adicional) vlr_total_ret_adic,
       sum(pp.valor_p) vlr_total_nret_princ,
       sum(pp.valor_a) vlr_total_nret_adic,
       max(f.previdencia_sobre_receita_bru) ind_cprb
  from orvix_fis.v_reinf_identificacao_evento ie
  join orvix_fis.reinf_servicos_tomados st on st.id_reinf_evento = ie.id_reinf_evento
  join orvix_mat.item_entrada i on i.sequencial_item_entrada = st.sequencial_item_entrada
  join orvix_mat.nota_entrada n on n.sequencial_nota_entrada = i.sequencial_nota_entrada
  join orvix_mat.fornecedor f on f.codigo_fornecedor = n.codigo_fornecedor
  join orvix_fis.empresa est on est.codigo_empresa = n.codigo_empresa
  left join lateral (
       select sum(case when p.tipo = 'P' then p.valor end) valor_p,
              sum(case when p.tipo = 'A' then p.valor end) valor_a
         from orvix_mat.item_entrada_processo p
        where p.sequencial_item_entrada = i.sequencial_item_entrada) pp on true
 where ie.id_reinf_evento = :id_reinf_evento
   and ie.tipo_evento = 'R2010'
   and ie.situacao_rfb = 'NE'
 group by ie.id_reinf_evento, ie.per_apur, ie.ver_proc, ie.nr_insc, ie.nat_jur, est.cgc, f.cgc
 order by est.cgc)SQL";

const char* const SqlNotas = R"SQL(
select n.serie, n.nota_entrada num_docto, n.data_emissao dt_emissao_nf,
       sum(i.valor_total) vlr_bruto, n.sequencial_nota_entrada
  from orvix_fis.reinf_servicos_tomados st
  join orvix_mat.item_entrada i on i.sequencial_item_entrada = st.sequencial_item_entrada
  join orvix_mat.nota_entrada n on n.sequencial_nota_entrada = i.sequencial_nota_entrada
 where st.id_reinf_evento = :id_reinf_evento
 group by n.serie, n.nota_entrada, n.data_emissao, n.sequencial_nota_entrada
 order by n.nota_entrada)SQL";

// Each item's additional contribution is rounded to cents before the sum.
const char* const SqlTiposServico = R"SQL(
select i.codigo_tipo_servico tp_servico,
       sum(i.prev_base_calculo) vlr_base_ret,
       sum(i.prev_retencao_principal) vlr_retencao,
       sum(i.prev_retencao_subcontratado) vlr_ret_sub,
       sum(pp.valor_p) vlr_nret_princ,
       sum(i.prev_base_15_anos) vlr_servicos15,
       sum(i.prev_base_20_anos) vlr_servicos20,
       sum(i.prev_base_25_anos) vlr_servicos25,
       sum(round(coalesce(i.prev_base_15_anos * i.prev_aliquota_15_anos / 100, 0)
               + coalesce(i.prev_base_20_anos * i.prev_aliquota_20_anos / 100, 0)
               + coalesce(i.prev_base_25_anos * i.prev_aliquota_25_anos / 100, 0), 2)) vlr_adicional,
       sum(pp.valor_a) vlr_nret_adic
  from orvix_fis.reinf_servicos_tomados st
  join orvix_mat.item_entrada i on i.sequencial_item_entrada = st.sequencial_item_entrada
  left join lateral (
       select sum(case when p.tipo = 'P' then p.valor end) valor_p,
              sum(case when p.tipo = 'A' then p.valor end) valor_a
         from orvix_mat.item_entrada_processo p
         join orvix_fis.reinf_processo_suspensao ps
           on ps.id_reinf_processo_suspensao = p.id_reinf_processo_suspensao
         join orvix_fis.reinf_processo pr on pr.id_reinf_processo = ps.id_reinf_processo
        where p.sequencial_item_entrada = i.sequencial_item_entrada) pp on true
 where st.id_reinf_evento = :id_reinf_evento
   and i.sequencial_nota_entrada = :sequencial_nota_entrada
   and i.prev_possui_contribuicao = 1
   and i.codigo_tipo_servico in (select codigo from orvix_fis.v_reinf_classificacao_servicos)
 group by i.codigo_tipo_servico
 order by i.codigo_tipo_servico)SQL";

// infoProcRetPr (tipo 'P') and infoProcRetAd (tipo 'A').
const char* const SqlProcessos = R"SQL(
select pr.codigo_tipo_processo tp_proc, pr.numero_processo nr_proc,
       ps.codigo_suspensao cod_susp, sum(p.valor) valor
  from orvix_fis.reinf_servicos_tomados st
  join orvix_mat.item_entrada_processo p
    on p.sequencial_item_entrada = st.sequencial_item_entrada
  join orvix_fis.reinf_processo_suspensao ps
    on ps.id_reinf_processo_suspensao = p.id_reinf_processo_suspensao
  join orvix_fis.reinf_processo pr on pr.id_reinf_processo = ps.id_reinf_processo
 where st.id_reinf_evento = :id_reinf_evento
   and p.tipo = :tipo
 group by pr.codigo_tipo_processo, pr.numero_processo, ps.codigo_suspensao
 order by pr.codigo_tipo_processo, pr.numero_processo, ps.codigo_suspensao)SQL";

std::vector<efdreinf::InfoProcRetServ> processos(IdReinf idEvento, const char* tipo) {
    std::vector<efdreinf::InfoProcRetServ> lista;
    campos::paraCada(SqlProcessos, {{"id_reinf_evento", idEvento}, {"tipo", std::string(tipo)}},
                     [&](const Query& q) {
                         lista.push_back({campos::inteiro(q, "tp_proc"),
                                          campos::texto(q, "nr_proc"), campos::texto(q, "cod_susp"),
                                          campos::valor(q, "valor")});
                     });
    return lista;
}

efdreinf::InfoTpServ tipoServico(const Query& q) {
    efdreinf::InfoTpServ t;
    t.tpServico = campos::texto(q, "tp_servico");
    t.vlrBaseRet = campos::valor(q, "vlr_base_ret");
    t.vlrRetencao = campos::valor(q, "vlr_retencao");
    t.vlrRetSub = campos::seInformado(q, "vlr_ret_sub");
    t.vlrNRetPrinc = campos::seInformado(q, "vlr_nret_princ");
    t.vlrServicos15 = campos::seInformado(q, "vlr_servicos15");
    t.vlrServicos20 = campos::seInformado(q, "vlr_servicos20");
    t.vlrServicos25 = campos::seInformado(q, "vlr_servicos25");
    t.vlrAdicional = campos::seInformado(q, "vlr_adicional");
    t.vlrNRetAdic = campos::seInformado(q, "vlr_nret_adic");
    return t;
}

} // namespace

bool TEvento2010::EventoAutorizado() const {
    return TGenericReinf::getInstance().eventoAutorizadoNaReceita(m_idReinfApuracao, teR2010) > 0;
}

std::string TEvento2010::sqlPendentes() const {
    return SqlPendentes;
}

efdreinf::Event TEvento2010::carregarDados(const Query& pendente) {
    const IdReinf idEvento = pendente.field("id_reinf_evento").asInteger();
    auto q = campos::abrirEvento(SqlCabecalho, idEvento);
    efdreinf::R2010 r;
    campos::identificacao(r, *q);
    r.tpInscEstab = 1;
    r.nrInscEstab = campos::texto(*q, "nr_insc_estab");
    r.indObra = 0;
    r.cnpjPrestador = campos::texto(*q, "cnpj_prestador");
    r.vlrTotalBruto = campos::valor(*q, "vlr_total_bruto");
    r.vlrTotalBaseRet = campos::valor(*q, "vlr_total_base_ret");
    r.vlrTotalRetPrinc = campos::valor(*q, "vlr_total_ret_princ");
    r.vlrTotalRetAdic = campos::seInformado(*q, "vlr_total_ret_adic");
    r.vlrTotalNRetPrinc = campos::seInformado(*q, "vlr_total_nret_princ");
    r.vlrTotalNRetAdic = campos::seInformado(*q, "vlr_total_nret_adic");
    r.indCPRB = campos::inteiro(*q, "ind_cprb");
    campos::paraCada(SqlNotas, {{"id_reinf_evento", idEvento}}, [&](const Query& n) {
        efdreinf::Nfs nota{campos::texto(n, "serie"),
                           campos::texto(n, "num_docto"),
                           campos::data(n, "dt_emissao_nf"),
                           campos::valor(n, "vlr_bruto"),
                           "",
                           {}};
        campos::paraCada(
            SqlTiposServico,
            {{"id_reinf_evento", idEvento},
             {"sequencial_nota_entrada", n.field("sequencial_nota_entrada").asInteger()}},
            [&](const Query& t) { nota.infoTpServ.push_back(tipoServico(t)); });
        r.nfs.push_back(std::move(nota));
    });
    r.infoProcRetPr = processos(idEvento, "P");
    r.infoProcRetAd = processos(idEvento, "A");
    return r;
}

// R-2010: services taken with social-security withholding, one event per supplier and
// establishment. Every list of the event is restricted to the items the event carries.

#include "U_Eventos.h"

using orvix::data::Query;

namespace {

const std::string SqlPendentes =
    "select n.codigo_fornecedor, e.id_reinf_evento\n"
    "  from orvix_fis.reinf_evento e\n"
    "  join orvix_fis.reinf_servicos_tomados st on st.id_reinf_evento = e.id_reinf_evento\n"
    "  join orvix_mat.item_entrada i on i.sequencial_item_entrada = st.sequencial_item_entrada\n"
    "  join orvix_mat.nota_entrada n on n.sequencial_nota_entrada = i.sequencial_nota_entrada\n"
    " where e.id_reinf_apuracao = :id_reinf_apuracao\n"
    "   and e.situacao_rfb = 'NE'\n"
    "   and e.tipo_evento = 'R2010'\n"
    " group by n.codigo_fornecedor, e.id_reinf_evento\n"
    " order by n.codigo_fornecedor, e.id_reinf_evento";

// Amounts not withheld by process, per item, so that each item counts once.
const char* ProcessosDoItem =
    "  left join lateral (\n"
    "       select sum(case when p.tipo = 'P' then p.valor end) valor_p,\n"
    "              sum(case when p.tipo = 'A' then p.valor end) valor_a\n"
    "         from orvix_mat.item_entrada_processo p\n"
    "        where p.sequencial_item_entrada = i.sequencial_item_entrada) pp on true\n";

const std::string SqlCabecalho =
    std::string("select ") + campos::Identificacao +
    ",\n"
    "       orvix.so_numero(ent.cgc) nr_insc_estab,\n"
    "       lpad(coalesce(orvix.so_numero(f.cgc), ''), 14, '0') cnpj_prestador,\n"
    "       sum(i.valor_total) vlr_total_bruto,\n"
    "       sum(i.prev_base_calculo) vlr_total_base_ret,\n"
    "       sum(coalesce(i.prev_retencao_principal, 0) - coalesce(i.prev_retencao_subcontratado, "
    "0)) vlr_total_ret_princ,\n"
    "       sum(i.prev_retencao_adicional) vlr_total_ret_adic,\n"
    "       sum(pp.valor_p) vlr_total_nret_princ,\n"
    "       sum(pp.valor_a) vlr_total_nret_adic,\n"
    "       max(f.previdencia_sobre_receita_bru) ind_cprb\n"
    "  from orvix_fis.reinf_apuracao a\n"
    "  join orvix_fis.reinf_evento e on e.id_reinf_apuracao = a.id_reinf_apuracao\n"
    "  join orvix_fis.empresa em on em.codigo_empresa = a.codigo_empresa\n"
    "  join orvix_fis.reinf_servicos_tomados st on st.id_reinf_evento = e.id_reinf_evento\n"
    "  join orvix_mat.item_entrada i on i.sequencial_item_entrada = st.sequencial_item_entrada\n"
    "  join orvix_mat.nota_entrada n on n.sequencial_nota_entrada = i.sequencial_nota_entrada\n"
    "  join orvix_mat.fornecedor f on f.codigo_fornecedor = n.codigo_fornecedor\n"
    "  join orvix_fis.empresa ent on ent.codigo_empresa = n.codigo_empresa\n" +
    ProcessosDoItem +
    " where e.id_reinf_evento = :id_reinf_evento\n"
    "   and e.tipo_evento = 'R2010'\n"
    "   and e.situacao_rfb = 'NE'\n"
    " group by e.id_reinf_evento, a.data_inicial, em.cgc, ent.cgc, f.cgc\n"
    " order by ent.cgc";

const std::string SqlNotas =
    "select n.serie, n.nota_entrada num_docto, n.data_emissao dt_emissao_nf,\n"
    "       sum(i.valor_total) vlr_bruto, n.sequencial_nota_entrada\n"
    "  from orvix_fis.reinf_servicos_tomados st\n"
    "  join orvix_mat.item_entrada i on i.sequencial_item_entrada = st.sequencial_item_entrada\n"
    "  join orvix_mat.nota_entrada n on n.sequencial_nota_entrada = i.sequencial_nota_entrada\n"
    " where st.id_reinf_evento = :id_reinf_evento\n"
    " group by n.serie, n.nota_entrada, n.data_emissao, n.sequencial_nota_entrada\n"
    " order by n.nota_entrada";

// Each item's additional contribution is rounded to cents before the sum.
const std::string SqlTiposServico =
    "select i.codigo_tipo_servico tp_servico,\n"
    "       sum(i.prev_base_calculo) vlr_base_ret,\n"
    "       sum(i.prev_retencao_principal) vlr_retencao,\n"
    "       sum(i.prev_retencao_subcontratado) vlr_ret_sub,\n"
    "       sum(pp.valor_p) vlr_nret_princ,\n"
    "       sum(i.prev_base_15_anos) vlr_servicos15,\n"
    "       sum(i.prev_base_20_anos) vlr_servicos20,\n"
    "       sum(i.prev_base_25_anos) vlr_servicos25,\n"
    "       sum(round(coalesce(i.prev_base_15_anos * i.prev_aliquota_15_anos / 100, 0)\n"
    "               + coalesce(i.prev_base_20_anos * i.prev_aliquota_20_anos / 100, 0)\n"
    "               + coalesce(i.prev_base_25_anos * i.prev_aliquota_25_anos / 100, 0), 2)) "
    "vlr_adicional,\n"
    "       sum(pp.valor_a) vlr_nret_adic\n"
    "  from orvix_fis.reinf_servicos_tomados st\n"
    "  join orvix_mat.item_entrada i on i.sequencial_item_entrada = st.sequencial_item_entrada\n"
    "  left join lateral (\n"
    "       select sum(case when p.tipo = 'P' then p.valor end) valor_p,\n"
    "              sum(case when p.tipo = 'A' then p.valor end) valor_a\n"
    "         from orvix_mat.item_entrada_processo p\n" +
    std::string(campos::JuncaoProcesso) +
    "        where p.sequencial_item_entrada = i.sequencial_item_entrada) pp on true\n"
    " where st.id_reinf_evento = :id_reinf_evento\n"
    "   and i.sequencial_nota_entrada = :sequencial_nota_entrada\n"
    "   and i.prev_possui_contribuicao = 1\n"
    "   and i.codigo_tipo_servico in (select codigo from "
    "orvix_fis.v_reinf_classificacao_servicos)\n"
    " group by i.codigo_tipo_servico\n"
    " order by i.codigo_tipo_servico";

// infoProcRetPr (tipo 'P') and infoProcRetAd (tipo 'A').
const std::string SqlProcessos =
    "select pr.codigo_tipo_processo tp_proc, pr.numero_processo nr_proc,\n"
    "       ps.codigo_suspensao cod_susp, sum(p.valor) valor\n"
    "  from orvix_fis.reinf_servicos_tomados st\n"
    "  join orvix_mat.item_entrada_processo p\n"
    "    on p.sequencial_item_entrada = st.sequencial_item_entrada\n" +
    std::string(campos::JuncaoProcesso) +
    " where st.id_reinf_evento = :id_reinf_evento\n"
    "   and p.tipo = :tipo\n"
    " group by pr.codigo_tipo_processo, pr.numero_processo, ps.codigo_suspensao\n"
    " order by pr.codigo_tipo_processo, pr.numero_processo, ps.codigo_suspensao";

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

std::string TEvento2010::procedimentoApuracao() const {
    return "pkg_reinf_apuracao.apurarservicostomados";
}

std::string TEvento2010::procedimentoExclusao() const {
    return "pkg_reinf_apuracao.gerareventoexclusaor2010";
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

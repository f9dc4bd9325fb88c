// R-4040 (payments to non-identified beneficiaries, one event per establishment) and R-4080
// (withholding on receipts, one event per paying source). One group per detail row.

#include "U_Eventos.h"

using orvix::data::Query;

namespace {

constexpr int NaturezaLucrosEscriturados = 12052;

// One event per establishment or paying source, in the order of that key.
std::string sqlPendentes(const char* tabela, const char* chave, const char* tipo) {
    return campos::pendentesPorDetalhe(tabela, chave, tipo,
                                       std::string("d.") + chave + ", e.id_reinf_evento");
}

const std::string SqlCabecalho4040 =
    std::string("select ") + campos::Identificacao +
    ",\n"
    "       orvix.so_numero(est.cgc) nr_insc_estab, est.codigo_empresa\n"
    "  from orvix_fis.reinf_apuracao a\n"
    "  join orvix_fis.reinf_evento e on e.id_reinf_apuracao = a.id_reinf_apuracao\n"
    "  join orvix_fis.empresa em on em.codigo_empresa = a.codigo_empresa\n"
    "  join orvix_fis.empresa est on est.codigo_empresa = :chave\n"
    " where e.id_reinf_evento = :id_reinf_evento\n"
    "   and e.situacao_rfb = 'NE'";

const std::string SqlDetalhe4040 =
    "select d.* from orvix_fis.reinf_4040 d\n"
    " where d.id_reinf_evento = :id_reinf_evento\n"
    "   and d.codigo_empresa = :chave\n"
    " order by d.data_fato_gerador, d.codigo_empresa, d.id_reinf_4040";

const std::string SqlCabecalho4080 =
    std::string("select ") + campos::Identificacao +
    ",\n"
    "       orvix.so_numero(est.cgc) nr_insc_estab, orvix.so_numero(fo.cpf_cnpj) cnpj_font\n"
    "  from orvix_fis.reinf_apuracao a\n"
    "  join orvix_fis.reinf_evento e on e.id_reinf_apuracao = a.id_reinf_apuracao\n"
    "  join orvix_fis.empresa em on em.codigo_empresa = a.codigo_empresa\n"
    "  join orvix_fis.reinf_4080 d on d.id_reinf_evento = e.id_reinf_evento\n"
    "  join orvix_fis.empresa est on est.codigo_empresa = d.codigo_empresa\n"
    "  left join orvix_ven.entidade fo on fo.id_entidade = d.id_entidade_fonte_pagadora\n"
    " where e.id_reinf_evento = :id_reinf_evento\n"
    "   and d.id_entidade_fonte_pagadora = :chave\n"
    "   and e.situacao_rfb = 'NE'\n"
    " order by d.codigo_empresa\n"
    " limit 1";

const std::string SqlDetalhe4080 =
    "select d.*, nr.observacao observ_natureza\n"
    "  from orvix_fis.reinf_4080 d\n"
    "  left join orvix_fis.natureza_rendimentos nr\n"
    "    on nr.codigo_natureza_rendimento = d.codigo_natureza_rendimento\n"
    " where d.id_reinf_evento = :id_reinf_evento\n"
    "   and d.id_entidade_fonte_pagadora = :chave\n"
    " order by d.data_recebimento, d.codigo_empresa, d.id_reinf_4080";

} // namespace

// ---- R-4040 ---------------------------------------------------------------------------------

std::string TEvento4040::procedimentoApuracao() const {
    return "pkg_reinf_apuracao.gerareventor4040";
}

std::string TEvento4040::sqlPendentes() const {
    return ::sqlPendentes("orvix_fis.reinf_4040", "codigo_empresa", "R4040");
}

efdreinf::Event TEvento4040::carregarDados(const Query& pendente) {
    const IdReinf idEvento = pendente.field("id_reinf_evento").asInteger();
    const auto chave = pendente.field("chave").asInteger();
    auto q = campos::abrirEvento(SqlCabecalho4040, idEvento, {{"chave", chave}});
    efdreinf::R4040 r;
    campos::identificacao(r, *q);
    r.tpInscEstab = 1;
    r.nrInscEstab = campos::texto(*q, "nr_insc_estab");
    r.ideEvtAdic = campos::texto(*q, "codigo_empresa");
    campos::paraCada(
        SqlDetalhe4040, {{"id_reinf_evento", idEvento}, {"chave", chave}}, [&](const Query& d) {
            efdreinf::InfoPgtoNId pgto;
            pgto.dtFG = campos::data(d, "data_fato_gerador");
            pgto.vlrLiq = campos::valor(d, "valor_liquido");
            pgto.vlrBaseIR = campos::valor(d, "valor_base_ir");
            pgto.vlrIR = campos::valor(d, "valor_ir");
            if (campos::inteiro(d, "codigo_natureza_rendimento") == NaturezaLucrosEscriturados)
                pgto.dtEscrCont = campos::data(d, "data_encerramento");
            pgto.descr = campos::texto(d, "descricao_pagamento");
            r.ideNat.push_back({campos::texto(d, "codigo_natureza_rendimento"), {pgto}});
        });
    return r;
}

// ---- R-4080 ---------------------------------------------------------------------------------

std::string TEvento4080::procedimentoApuracao() const {
    return "pkg_reinf_apuracao.gerareventor4080";
}

std::string TEvento4080::sqlPendentes() const {
    return ::sqlPendentes("orvix_fis.reinf_4080", "id_entidade_fonte_pagadora", "R4080");
}

efdreinf::Event TEvento4080::carregarDados(const Query& pendente) {
    const IdReinf idEvento = pendente.field("id_reinf_evento").asInteger();
    const auto chave = pendente.field("chave").asInteger();
    auto q = campos::abrirEvento(SqlCabecalho4080, idEvento, {{"chave", chave}});
    efdreinf::R4080 r;
    campos::identificacao(r, *q);
    r.tpInscEstab = 1;
    r.nrInscEstab = campos::texto(*q, "nr_insc_estab");
    r.cnpjFont = campos::digitos(*q, "cnpj_font");
    campos::paraCada(SqlDetalhe4080, {{"id_reinf_evento", idEvento}, {"chave", chave}},
                     [&](const Query& d) {
                         efdreinf::InfoRec rec{
                             campos::data(d, "data_recebimento"), campos::valor(d, "valor_bruto"),
                             campos::valor(d, "valor_base_ir"),   campos::valor(d, "valor_ir"),
                             campos::texto(d, "observacao"),      {}};
                         r.ideRend.push_back({campos::texto(d, "codigo_natureza_rendimento"),
                                              campos::texto(d, "observ_natureza"),
                                              {rec}});
                     });
    return r;
}

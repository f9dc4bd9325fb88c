// R-4040 (payments to non-identified beneficiaries, one event per establishment) and R-4080
// (withholding on receipts, one event per establishment and paying source): one group per
// nature of income, and in it one payment or receipt per fact-generating date, the key the
// Receita holds them by. Rows of one nature and day are summed into it.

#include "reinf/U_Eventos.h"

#include <map>

using orvix::data::Query;

namespace {

// Only payments whose nature code equals this value get dtEscrCont, taken from the latest
// data_encerramento of their rows; every other nature leaves that field unset.
constexpr int NaturezaLucrosEscriturados = 12052;

// Gives one pending row per establishment and event still 'NE' in the assessment, and `chave`
// carries the establishment code; the grouping removes the duplicates that several detail rows of
// one pair would otherwise produce.
const char* const SqlPendentes4040 = R"SQL(
select d.codigo_empresa chave, e.id_reinf_evento
  from orvix_fis.reinf_4040 d
  join orvix_fis.reinf_evento e on e.id_reinf_evento = d.id_reinf_evento
 where e.id_reinf_apuracao = :id_reinf_apuracao
   and e.situacao_rfb = 'NE'
   and e.tipo_evento = 'R4040'
 group by d.codigo_empresa, e.id_reinf_evento
 order by d.codigo_empresa, e.id_reinf_evento)SQL";

// Finds the establishment through the bound :chave, not through the detail rows; when the event is
// no longer 'NE' or is not R4040 the query is empty and abrirEvento throws.
const char* const SqlCabecalho4040 = R"SQL(
select ie.*, orvix.so_numero(est.cgc) nr_insc_estab, est.codigo_empresa
  from orvix_fis.v_reinf_identificacao_evento ie
  join orvix_fis.empresa est on est.codigo_empresa = :chave
 where ie.id_reinf_evento = :id_reinf_evento
   and ie.tipo_evento = 'R4040'
   and ie.situacao_rfb = 'NE')SQL";

// One row per nature and fact-generating date: amounts are summed, the closing date is the latest,
// and descriptions are de-duplicated, joined with "; " and cut to 200 characters. For example, two
// rows of one nature and day with valor_ir 10 and 5 become one payment with vlrIR 15.
const char* const SqlDetalhe4040 = R"SQL(
select d.codigo_natureza_rendimento, d.data_fato_gerador,
       sum(d.valor_liquido) valor_liquido, sum(d.valor_base_ir) valor_base_ir,
       sum(d.valor_ir) valor_ir, max(d.data_encerramento) data_encerramento,
       left(string_agg(distinct d.descricao_pagamento, '; '), 200) descricao_pagamento
  from orvix_fis.reinf_4040 d
 where d.id_reinf_evento = :id_reinf_evento
   and d.codigo_empresa = :chave
 group by d.codigo_natureza_rendimento, d.data_fato_gerador
 order by d.codigo_natureza_rendimento, d.data_fato_gerador)SQL";

// At most 3 natures per event; the items listed when this limit is exceeded are nature codes, so
// the label is empty.
const campos::Limite Naturezas4040{"R-4040", 3, "naturezas de rendimento por evento", "ideNat", ""};
// At most 31 payments per nature, one per date; the error message lists them after the label
// "datas ".
const campos::Limite Pagamentos4040{"R-4040", 31, "pagamentos por natureza de rendimento",
                                    "infoPgto", "datas "};

// The package gives each establishment and paying source's CNPJ its own event.
const char* const SqlPendentes4080 = R"SQL(
select e.id_reinf_evento
  from orvix_fis.reinf_4080 d
  join orvix_fis.reinf_evento e on e.id_reinf_evento = d.id_reinf_evento
 where e.id_reinf_apuracao = :id_reinf_apuracao
   and e.situacao_rfb = 'NE'
   and e.tipo_evento = 'R4080'
 group by e.id_reinf_evento
 order by e.id_reinf_evento)SQL";

// Establishment and paying source come from the detail rows; when these differ, the ordering with
// limit 1 takes the lowest establishment code, then the lowest source. The source's digits are
// left-padded to 14, so 13 digits gain one leading zero; the column is NULL when the source has no
// digits or there is no source entity.
const char* const SqlCabecalho4080 = R"SQL(
select ie.*, orvix.so_numero(est.cgc) nr_insc_estab,
       case when orvix.so_numero(fo.cpf_cnpj) <> ''
            then lpad(orvix.so_numero(fo.cpf_cnpj), 14, '0') end cnpj_font
  from orvix_fis.v_reinf_identificacao_evento ie
  join orvix_fis.reinf_4080 d on d.id_reinf_evento = ie.id_reinf_evento
  join orvix_fis.empresa est on est.codigo_empresa = d.codigo_empresa
  left join orvix_ven.entidade fo on fo.id_entidade = d.id_entidade_fonte_pagadora
 where ie.id_reinf_evento = :id_reinf_evento
   and ie.tipo_evento = 'R4080'
   and ie.situacao_rfb = 'NE'
 order by d.codigo_empresa, d.id_entidade_fonte_pagadora
 limit 1)SQL";

// Detail is filtered by event only, since each event already belongs to one establishment and
// paying source; observ_natureza is NULL when the nature has no row in natureza_rendimentos.
const char* const SqlDetalhe4080 = R"SQL(
select d.codigo_natureza_rendimento, d.data_recebimento, max(nr.observacao) observ_natureza,
       sum(d.valor_bruto) valor_bruto, sum(d.valor_base_ir) valor_base_ir,
       sum(d.valor_ir) valor_ir, left(string_agg(distinct d.observacao, '; '), 200) observacao
  from orvix_fis.reinf_4080 d
  left join orvix_fis.natureza_rendimentos nr
    on nr.codigo_natureza_rendimento = d.codigo_natureza_rendimento
 where d.id_reinf_evento = :id_reinf_evento
 group by d.codigo_natureza_rendimento, d.data_recebimento
 order by d.codigo_natureza_rendimento, d.data_recebimento)SQL";

// Up to 100 income groups per event and 999 receipts per nature.
const campos::Limite Naturezas4080{"R-4080", 100, "naturezas de rendimento por evento", "ideRend",
                                   ""};
const campos::Limite Recebimentos4080{"R-4080", 999, "recebimentos por natureza de rendimento",
                                      "infoRec", "datas "};

// Refuses an event over the layout's limits: `linhas` holds the detail keys of each nature.
void exigirLimites(const campos::Limite& naturezas, const campos::Limite& porNatureza,
                   IdReinf idEvento,
                   const std::map<std::string, std::vector<std::string>>& linhas) {
    // The map keys are the nature codes, so they arrive sorted and unique; the nature count is
    // checked first, then each nature's dates, and the first limit exceeded throws.
    std::vector<std::string> codigos;
    for (const auto& [natureza, chaves] : linhas)
        codigos.push_back(natureza);
    campos::exigirLimite(naturezas, idEvento, codigos);
    for (const auto& [natureza, chaves] : linhas)
        campos::exigirLimite(porNatureza, idEvento, chaves, " na natureza " + natureza);
}

} // namespace

// ---- R-4040 ---------------------------------------------------------------------------------

std::string TEvento4040::sqlPendentes() const {
    return SqlPendentes4040;
}

// The pending row must carry id_reinf_evento and chave; each establishment of an event is loaded
// on its own, and the limits are checked only after the whole event is built, so an error can list
// every date.
efdreinf::Event TEvento4040::carregarDados(const Query& pendente) {
    const IdReinf idEvento = pendente.field("id_reinf_evento").asInteger();
    const auto chave = pendente.field("chave").asInteger();
    auto q = campos::abrirEvento(SqlCabecalho4040, idEvento, {{"chave", chave}});
    efdreinf::R4040 r;
    campos::identificacao(r, *q);
    r.tpInscEstab = 1;
    r.nrInscEstab = campos::texto(*q, "nr_insc_estab");
    // ideEvtAdic holds the establishment code that was read back from the header query.
    r.ideEvtAdic = campos::texto(*q, "codigo_empresa");
    std::map<std::string, std::vector<std::string>> linhas;
    campos::paraCada(
        SqlDetalhe4040, {{"id_reinf_evento", idEvento}, {"chave", chave}}, [&](const Query& d) {
            const std::string natureza = campos::texto(d, "codigo_natureza_rendimento");
            // The SQL orders rows by nature, and campos::grupo finds or appends the ideNat of this
            // code; each row is a distinct date within its nature, so each row adds one payment.
            efdreinf::InfoPgtoNId& pgto =
                campos::grupo(r.ideNat, &efdreinf::IdeNat::natRend, natureza)
                    .infoPgto.emplace_back();
            pgto.dtFG = campos::data(d, "data_fato_gerador");
            pgto.vlrLiq = campos::valor(d, "valor_liquido");
            pgto.vlrBaseIR = campos::valor(d, "valor_base_ir");
            pgto.vlrIR = campos::valor(d, "valor_ir");
            if (campos::inteiro(d, "codigo_natureza_rendimento") == NaturezaLucrosEscriturados)
                pgto.dtEscrCont = campos::data(d, "data_encerramento");
            pgto.descr = campos::texto(d, "descricao_pagamento");
            // The date is kept as text so the limit check can count payments per nature and name
            // them in its message.
            linhas[natureza].push_back(campos::texto(d, "data_fato_gerador"));
        });
    exigirLimites(Naturezas4040, Pagamentos4040, idEvento, linhas);
    return r;
}

// ---- R-4080 ---------------------------------------------------------------------------------

std::string TEvento4080::sqlPendentes() const {
    return SqlPendentes4080;
}

efdreinf::Event TEvento4080::carregarDados(const Query& pendente) {
    const IdReinf idEvento = pendente.field("id_reinf_evento").asInteger();
    // The header needs no extra binding, because the establishment and the source come from the
    // event's own rows.
    auto q = campos::abrirEvento(SqlCabecalho4080, idEvento, {});
    efdreinf::R4080 r;
    campos::identificacao(r, *q);
    r.tpInscEstab = 1;
    r.nrInscEstab = campos::texto(*q, "nr_insc_estab");
    // campos::digitos gives "0" when the text has no digits.
    r.cnpjFont = campos::digitos(*q, "cnpj_font");
    std::map<std::string, std::vector<std::string>> linhas;
    campos::paraCada(SqlDetalhe4080, {{"id_reinf_evento", idEvento}}, [&](const Query& d) {
        const std::string natureza = campos::texto(d, "codigo_natureza_rendimento");
        efdreinf::IdeRend& rend = campos::grupo(r.ideRend, &efdreinf::IdeRend::natRend, natureza);
        // Written again by every row of the nature, harmlessly, since the value depends only on
        // the nature code.
        rend.observ = campos::texto(d, "observ_natureza");
        // Initialised positionally: date, gross value, IR base, IR withheld, observation, and the
        // last member left empty.
        rend.infoRec.push_back({campos::data(d, "data_recebimento"),
                                campos::valor(d, "valor_bruto"),
                                campos::valor(d, "valor_base_ir"),
                                campos::valor(d, "valor_ir"),
                                campos::texto(d, "observacao"),
                                {}});
        linhas[natureza].push_back(campos::texto(d, "data_recebimento"));
    });
    exigirLimites(Naturezas4080, Recebimentos4080, idEvento, linhas);
    return r;
}

// R-4010 and R-4020: withholding on payments to persons and companies, one event per
// beneficiary with one idePgto per nature of income and one infoPgto per document of that
// nature. A document's detail rows (one per tax, or already one per nature) are summed into
// one payment that declares the document's gross amount once.

#include "reinf/U_Eventos.h"

#include <map>
#include <optional>

using orvix::data::Query;

namespace {

constexpr int NaturezaLucrosEscriturados = 12052;

// One row per pending R-4010 event in the apuração, however many detail rows it has. Events go out
// in order of their lowest supplier code, and only the event id is returned, with no chave.
const char* const SqlPendentes4010 = R"SQL(
select e.id_reinf_evento
  from orvix_fis.reinf_4010 d
  join orvix_fis.reinf_evento e on e.id_reinf_evento = d.id_reinf_evento
 where e.id_reinf_apuracao = :id_reinf_apuracao
   and e.situacao_rfb = 'NE'
   and e.tipo_evento = 'R4010'
 group by e.id_reinf_evento
 order by min(d.codigo_fornecedor), e.id_reinf_evento)SQL";

// Same as SqlPendentes4010, for R-4020 detail rows.
const char* const SqlPendentes4020 = R"SQL(
select e.id_reinf_evento
  from orvix_fis.reinf_4020 d
  join orvix_fis.reinf_evento e on e.id_reinf_evento = d.id_reinf_evento
 where e.id_reinf_apuracao = :id_reinf_apuracao
   and e.situacao_rfb = 'NE'
   and e.tipo_evento = 'R4020'
 group by e.id_reinf_evento
 order by min(d.codigo_fornecedor), e.id_reinf_evento)SQL";

// Pending events, one per beneficiary's number: its supplier records may be several.
// Establishment and beneficiary. A supplier whose country is not Brazil is paid abroad: it is
// named instead of identified by number, and its payments carry the country and infoPgtoExt.
const char* const SqlBeneficiario = R"SQL(
select ie.*,
       orvix.so_numero(pag.cgc) nr_insc_estab, pag.codigo_empresa,
       case when orvix.so_numero(ent.cpf_cnpj) <> ''
            then lpad(orvix.so_numero(ent.cpf_cnpj), case when ie.tipo_evento = 'R4010' then 11 else 14 end, '0')
       end nr_benef,
       left(trim(ent.nome), 70) nm_benef, d.codigo_fornecedor,
       case when ps.codigo_siscomex <> '105' then ps.codigo_siscomex end pais_resid_ext,
       trim(ent.nif) nif_benef, ps.exige_nif, left(trim(ent.endereco), 80) dsc_lograd,
       left(orvix.so_numero(ent.telefone), 15) telef,
       f.relacao_fonte_pagadora rel_font_pg, f.forma_tributacao_exterior frm_tribut
  from orvix_fis.v_reinf_identificacao_evento ie
  -- the detail rows of either event type
  join (select id_reinf_evento, codigo_fornecedor, codigo_empresa from orvix_fis.reinf_4010
        union all
        select id_reinf_evento, codigo_fornecedor, codigo_empresa from orvix_fis.reinf_4020) d
    on d.id_reinf_evento = ie.id_reinf_evento
  join orvix_mat.fornecedor f on f.codigo_fornecedor = d.codigo_fornecedor
  join orvix_ven.entidade ent on ent.id_entidade = f.id_entidade
  join orvix_fis.empresa pag on pag.codigo_empresa = d.codigo_empresa
  left join orvix_fis.pais ps on ps.id_pais = ent.id_pais
 where ie.id_reinf_evento = :id_reinf_evento
   and ie.situacao_rfb = 'NE'
 order by pag.codigo_empresa, d.codigo_fornecedor
 limit 1)SQL";

// One payment per nature and document, in nature, date and document order, declaring the
// document's share of gross amount in that nature. `vlr_declarado` is what every live row of
// the document declares across its natures, which must add up to the document.
const char* const SqlPagamentos4010 = R"SQL(
select d.codigo_natureza_rendimento nat_rend, max(nr.observacao) observ_natureza,
       n.nota_entrada, min(d.data) dt_fg, sum(coalesce(d.valor_bruto_natureza, d.valor_bruto)) vlr_rend_bruto,
       n.valor_total vlr_documento,
       (select sum(coalesce(x.valor_bruto_natureza, x.valor_bruto)) from orvix_fis.reinf_4010 x
         where x.id_reinf_apuracao = min(d.id_reinf_apuracao)
           and x.sequencial_nota_entrada = n.sequencial_nota_entrada
           and x.id_reinf_evento is not null
           and not exists (select 1 from orvix_fis.reinf_evento r
                            where r.id_reinf_evento_referencia = x.id_reinf_evento)) vlr_declarado,
       sum(d.rendimento_tributavel) vlr_rend_trib, sum(d.valor_ir) vlr_ir,
       max(d.data_encerramento) data_encerramento,
       left(string_agg(distinct d.observacao, '; '), 200) observ,
       max(nr.grupo) grupo, max(nr.decimo_terceiro) decimo_terceiro
  from orvix_fis.reinf_4010 d
  join orvix_mat.nota_entrada n on n.sequencial_nota_entrada = d.sequencial_nota_entrada
  left join orvix_fis.natureza_rendimentos nr
    on nr.codigo_natureza_rendimento = d.codigo_natureza_rendimento
 where d.id_reinf_evento = :id_reinf_evento
 group by d.codigo_natureza_rendimento, n.sequencial_nota_entrada
 order by d.codigo_natureza_rendimento, min(d.data), n.nota_entrada)SQL";

// Same grouping and vlr_declarado as SqlPagamentos4010, plus summed bases and amounts for IR,
// agregado, CSLL, Cofins and PIS/PASEP, and the nature's fci flag. A note of 1000 split as 600 in
// one nature and 400 in another gives vlr_declarado 1000 on both payments, which matches
// vlr_documento.
const char* const SqlPagamentos4020 = R"SQL(
select d.codigo_natureza_rendimento nat_rend, max(nr.observacao) observ_natureza,
       n.nota_entrada, min(d.data) dt_fg, sum(coalesce(d.valor_bruto_natureza, d.valor_bruto)) vlr_bruto,
       n.valor_total vlr_documento,
       (select sum(coalesce(x.valor_bruto_natureza, x.valor_bruto)) from orvix_fis.reinf_4020 x
         where x.id_reinf_apuracao = min(d.id_reinf_apuracao)
           and x.sequencial_nota_entrada = n.sequencial_nota_entrada
           and x.id_reinf_evento is not null
           and not exists (select 1 from orvix_fis.reinf_evento r
                            where r.id_reinf_evento_referencia = x.id_reinf_evento)) vlr_declarado,
       sum(d.base_ir) vlr_base_ir, sum(d.valor_ir) vlr_ir,
       sum(d.base_agregado) vlr_base_agreg, sum(d.valor_agregado) vlr_agreg,
       sum(d.base_csll) vlr_base_csll, sum(d.valor_csll) vlr_csll,
       sum(d.base_cofins) vlr_base_cofins, sum(d.valor_cofins) vlr_cofins,
       sum(d.base_pis_pasep) vlr_base_pp, sum(d.valor_pis_pasep) vlr_pp,
       max(d.data_encerramento) data_encerramento,
       left(string_agg(distinct d.observacao, '; '), 200) observ,
       max(nr.fci) fci
  from orvix_fis.reinf_4020 d
  join orvix_mat.nota_entrada n on n.sequencial_nota_entrada = d.sequencial_nota_entrada
  left join orvix_fis.natureza_rendimentos nr
    on nr.codigo_natureza_rendimento = d.codigo_natureza_rendimento
 where d.id_reinf_evento = :id_reinf_evento
 group by d.codigo_natureza_rendimento, n.sequencial_nota_entrada
 order by d.codigo_natureza_rendimento, min(d.data), n.nota_entrada)SQL";

// The two caps checked by carregar: natures per beneficiary and documents per nature.
struct Limites {
    campos::Limite naturezas, pagamentos;
};
// At most 100 idePgto per event and 999 infoPgto per nature, for R-4010; Limites4020 holds the
// same caps for R-4020.
const Limites Limites4010{
    {"R-4010", 100, "naturezas de rendimento por beneficiário", "idePgto", ""},
    {"R-4010", 999, "pagamentos por natureza de rendimento", "infoPgto", "documentos "}};
const Limites Limites4020{
    {"R-4020", 100, "naturezas de rendimento por beneficiário", "idePgto", ""},
    {"R-4020", 999, "pagamentos por natureza de rendimento", "infoPgto", "documentos "}};

// The beneficiary abroad: paid in its country, identified by name and its tax number.
struct Exterior {
    // Country code copied to each payment as paisResidExt.
    std::string pais;
    // Copied whole into each payment's infoPgtoExt.
    efdreinf::InfoPgtoExt info;
};

// Returns nothing when pais_resid_ext is empty, which makes the beneficiary domestic. Otherwise it
// builds the data every payment of the event repeats.
std::optional<Exterior> exterior(const Query& q) {
    const std::string pais = campos::texto(q, "pais_resid_ext");
    if (pais.empty())
        return std::nullopt;
    Exterior x{pais, {}};
    x.info.nifBenef = campos::texto(q, "nif_benef");
    // 1 when a NIF is present; otherwise 3 when exige_nif is "N", and 2 for any other value, empty
    // included.
    x.info.indNIF = !x.info.nifBenef.empty() ? 1 : campos::texto(q, "exige_nif") == "N" ? 3 : 2;
    x.info.relFontPg = campos::texto(q, "rel_font_pg");
    x.info.frmTribut = campos::texto(q, "frm_tribut");
    efdreinf::EndExt endereco;
    endereco.dscLograd = campos::texto(q, "dsc_lograd");
    endereco.telef = campos::texto(q, "telef");
    // endExt is set only when there is a street or a phone.
    if (!endereco.dscLograd.empty() || !endereco.telef.empty())
        x.info.endExt = endereco;
    return x;
}

// Fields both payment kinds share; `preencher` fills the rest of one infoPgto.
template <class Evento, class Pgto, class Preencher>
Evento carregar(const char* sqlPagamentos, const Limites& limites, const Query& pendente,
                std::string Evento::*numeroBeneficiario, const char* documento,
                Preencher&& preencher) {
    // Only the event id comes from the pending row; the beneficiary is found from the event's
    // detail rows.
    const IdReinf idEvento = pendente.field("id_reinf_evento").asInteger();
    // No extra parameters: SqlBeneficiario takes the event's first row by company and supplier
    // code, so with several supplier records only that one is read.
    auto q = campos::abrirEvento(SqlBeneficiario, idEvento, {});
    const auto fornecedor = q->field("codigo_fornecedor").asInteger();
    Evento r;
    campos::identificacao(r, *q);
    r.tpInscEstab = 1;
    r.nrInscEstab = campos::texto(*q, "nr_insc_estab");
    const std::optional<Exterior> fora = exterior(*q);
    if (fora) {
        r.nmBenef = campos::texto(*q, "nm_benef");
    } else {
        // The number is written through the member pointer, cpfBenef or cnpjBenef. The SQL
        // zero-pads it to 11 or 14 digits, e.g. 12345 becomes 00000012345 for R-4010, and leaves
        // it null when the stored number has no digits.
        r.*numeroBeneficiario = campos::texto(*q, "nr_benef");
        r.ideEvtAdic = campos::texto(*q, "codigo_empresa");
        // With neither number nor foreign country the event cannot identify its beneficiary, so it
        // fails on ideBenef.
        if ((r.*numeroBeneficiario).empty())
            throw EventoInvalido(std::string(limites.naturezas.evento) + ": o beneficiário " +
                                     campos::texto(*q, "nm_benef") + " (fornecedor " +
                                     std::to_string(fornecedor) + ") do evento " +
                                     std::to_string(idEvento) + " não tem " + documento +
                                     " cadastrado nem país de residência no exterior.",
                                 "ideBenef");
    }
    std::map<std::string, std::vector<std::string>> documentos;
    campos::paraCada(sqlPagamentos, {{"id_reinf_evento", idEvento}}, [&](const Query& p) {
        const std::string natureza = campos::texto(p, "nat_rend");
        // Payments group by the nature code as text, one idePgto per distinct code.
        auto& grupo = campos::grupo(r.idePgto, &decltype(r.idePgto)::value_type::natRend, natureza);
        // Every row of one nature reads the same nature record, so overwriting observ leaves the
        // same text.
        grupo.observ = campos::texto(p, "observ_natureza");
        Pgto& pgto = grupo.infoPgto.emplace_back();
        pgto.dtFG = campos::data(p, "dt_fg");
        // Only this nature carries dtEscrCont, taken from the latest closing date of the
        // document's rows.
        if (campos::inteiro(p, "nat_rend") == NaturezaLucrosEscriturados)
            pgto.dtEscrCont = campos::data(p, "data_encerramento");
        pgto.observ = campos::texto(p, "observ");
        if (fora) {
            pgto.paisResidExt = fora->pais;
            pgto.infoPgtoExt = fora->info;
        }
        // Compares the whole document's spread across natures with its total, not this payment's
        // share. A note of 1000 declared as 600 + 300 gives 900 and fails every payment of that
        // note.
        const orvix::Decimal declarado = campos::valor(p, "vlr_declarado");
        if (declarado != campos::valor(p, "vlr_documento"))
            throw EventoInvalido(
                std::string(limites.naturezas.evento) + ": o valor bruto da nota " +
                    campos::texto(p, "nota_entrada") + " distribuído entre as naturezas de " +
                    "rendimento soma " + declarado.toString(2, ',') + ", mas a nota vale " +
                    campos::valor(p, "vlr_documento").toString(2, ',') +
                    ". Corrija o valor bruto de cada natureza para que somem o valor da nota.",
                "vlrBruto");
        // Runs last, so the type-specific fields are filled on a payment that already passed the
        // document check.
        preencher(pgto, p);
        // Keyed by nature, so the 999 cap counts documents per nature, not per event.
        documentos[natureza].push_back(campos::texto(p, "nota_entrada"));
    });
    std::vector<std::string> naturezas;
    for (const auto& g : r.idePgto)
        naturezas.push_back(g.natRend);
    // Checked after all rows, on the final idePgto list.
    campos::exigirLimite(limites.naturezas, idEvento, naturezas);
    for (const auto& [natureza, notas] : documentos)
        campos::exigirLimite(limites.pagamentos, idEvento, notas, " na natureza " + natureza);
    return r;
}

} // namespace

// ---- R-4010 ---------------------------------------------------------------------------------

std::string TEvento4010::sqlPendentes() const {
    return SqlPendentes4010;
}

efdreinf::Event TEvento4010::carregarDados(const Query& pendente) {
    // R-4010: person beneficiary with a CPF, amounts taken as summed per nature and document.
    return carregar<efdreinf::R4010, efdreinf::InfoPgtoPF>(
        SqlPagamentos4010, Limites4010, pendente, &efdreinf::R4010::cpfBenef, "CPF",
        [](efdreinf::InfoPgtoPF& pgto, const Query& p) {
            // compFP is the year for thirteenth salary, year and month for group 10, and left
            // unset otherwise. indDecTerc is "S" or empty to match.
            const bool decimoTerceiro = campos::texto(p, "decimo_terceiro") == "S";
            if (decimoTerceiro)
                pgto.compFP = pgto.dtFG.format("yyyy");
            else if (campos::inteiro(p, "grupo") == 10)
                pgto.compFP = pgto.dtFG.format("yyyy-mm");
            pgto.indDecTerc = decimoTerceiro ? "S" : "";
            pgto.vlrRendBruto = campos::valor(p, "vlr_rend_bruto");
            pgto.vlrRendTrib = campos::valor(p, "vlr_rend_trib");
            pgto.vlrIR = campos::valor(p, "vlr_ir");
        });
}

// ---- R-4020 ---------------------------------------------------------------------------------

std::string TEvento4020::sqlPendentes() const {
    return SqlPendentes4020;
}

efdreinf::Event TEvento4020::carregarDados(const Query& pendente) {
    return carregar<efdreinf::R4020, efdreinf::InfoPgtoPJ>(
        SqlPagamentos4020, Limites4020, pendente, &efdreinf::R4020::cnpjBenef, "CNPJ",
        [](efdreinf::InfoPgtoPJ& pgto, const Query& p) {
            // R-4020: company beneficiary with a CNPJ. It sends the gross amount, flags indFciScp
            // 1 only when the nature's fci is "S", and always sets indJud to "N". Each withholding
            // pair is read through seInformado into one Retencoes block.
            pgto.vlrBruto = campos::valor(p, "vlr_bruto");
            if (campos::texto(p, "fci") == "S")
                pgto.indFciScp = 1;
            pgto.indJud = "N";
            efdreinf::Retencoes ret;
            ret.vlrBaseIR = campos::seInformado(p, "vlr_base_ir");
            ret.vlrIR = campos::seInformado(p, "vlr_ir");
            ret.vlrBaseAgreg = campos::seInformado(p, "vlr_base_agreg");
            ret.vlrAgreg = campos::seInformado(p, "vlr_agreg");
            ret.vlrBaseCSLL = campos::seInformado(p, "vlr_base_csll");
            ret.vlrCSLL = campos::seInformado(p, "vlr_csll");
            ret.vlrBaseCofins = campos::seInformado(p, "vlr_base_cofins");
            ret.vlrCofins = campos::seInformado(p, "vlr_cofins");
            ret.vlrBasePP = campos::seInformado(p, "vlr_base_pp");
            ret.vlrPP = campos::seInformado(p, "vlr_pp");
            pgto.retencoes = ret;
        });
}

// R-4010 and R-4020: withholding on payments to persons and companies, one event per
// beneficiary with one idePgto per nature of income and one infoPgto per detail row.

#include "U_Eventos.h"

using orvix::data::Query;

namespace {

constexpr int NaturezaLucrosEscriturados = 12052;

// The two builders differ only in the detail table and a few payment fields.
struct Tabela {
    const char* tabela;
    const char* tipo;
};
constexpr Tabela T4010{"orvix_fis.reinf_4010", "R4010"};
constexpr Tabela T4020{"orvix_fis.reinf_4020", "R4020"};

std::string sqlPendentes(const Tabela& t) {
    return std::string("select e.id_reinf_evento, d.codigo_fornecedor\n  from ") + t.tabela +
           " d\n"
           "  join orvix_fis.reinf_evento e on e.id_reinf_evento = d.id_reinf_evento\n"
           " where e.id_reinf_apuracao = :id_reinf_apuracao\n"
           "   and e.situacao_rfb = 'NE'\n"
           "   and e.tipo_evento = '" +
           t.tipo +
           "'\n"
           " group by e.id_reinf_evento, d.codigo_fornecedor\n"
           " order by d.codigo_fornecedor, e.id_reinf_evento";
}

std::string sqlCabecalho(const Tabela& t) {
    return std::string("select ") + campos::Identificacao +
           ",\n"
           "       orvix.so_numero(pag.cgc) nr_insc_estab, pag.codigo_empresa,\n"
           "       orvix.so_numero(ent.cpf_cnpj) nr_benef, ent.uf, ps.codigo_siscomex\n"
           "  from orvix_fis.reinf_apuracao a\n"
           "  join orvix_fis.reinf_evento e on e.id_reinf_apuracao = a.id_reinf_apuracao\n"
           "  join orvix_fis.empresa em on em.codigo_empresa = a.codigo_empresa\n"
           "  join " +
           t.tabela +
           " d on d.id_reinf_evento = e.id_reinf_evento\n"
           "  join orvix_mat.fornecedor f on f.codigo_fornecedor = d.codigo_fornecedor\n"
           "  join orvix_ven.entidade ent on ent.id_entidade = f.id_entidade\n"
           "  join orvix_fis.empresa pag on pag.codigo_empresa = d.codigo_empresa\n"
           "  left join orvix_fis.pais ps on ps.id_pais = ent.id_pais\n"
           " where e.id_reinf_evento = :id_reinf_evento\n"
           "   and d.codigo_fornecedor = :codigo_fornecedor\n"
           "   and e.situacao_rfb = 'NE'\n"
           " group by e.id_reinf_evento, a.data_inicial, em.cgc, pag.cgc, pag.codigo_empresa,\n"
           "          ent.cpf_cnpj, ent.uf, ps.codigo_siscomex\n"
           " order by pag.codigo_empresa";
}

std::string sqlNaturezas(const Tabela& t) {
    return std::string("select d.codigo_natureza_rendimento nat_rend, max(nr.observacao) observ\n"
                       "  from ") +
           t.tabela +
           " d\n"
           "  left join orvix_fis.natureza_rendimentos nr\n"
           "    on nr.codigo_natureza_rendimento = d.codigo_natureza_rendimento\n"
           " where d.id_reinf_evento = :id_reinf_evento\n"
           "   and d.codigo_fornecedor = :codigo_fornecedor\n"
           " group by d.codigo_natureza_rendimento\n"
           " order by d.codigo_natureza_rendimento";
}

std::string sqlPagamentos(const Tabela& t) {
    return std::string("select d.*, n.valor_total, nr.grupo, nr.decimo_terceiro, nr.fci\n"
                       "  from ") +
           t.tabela +
           " d\n"
           "  join orvix_fis.tipo_imposto ti on ti.codigo_tipo_imposto = d.codigo_tipo_imposto\n"
           "  join orvix_mat.nota_entrada n on n.sequencial_nota_entrada = "
           "d.sequencial_nota_entrada\n"
           "  left join orvix_fis.natureza_rendimentos nr\n"
           "    on nr.codigo_natureza_rendimento = d.codigo_natureza_rendimento\n"
           " where d.id_reinf_evento = :id_reinf_evento\n"
           "   and d.codigo_fornecedor = :codigo_fornecedor\n"
           "   and coalesce(d.codigo_natureza_rendimento::text, '') = coalesce(:nat_rend, '')\n"
           " order by d.data, d.codigo_empresa, d.codigo_fornecedor, d.codigo_tipo_imposto,\n"
           "          n.nota_entrada";
}

// Establishment, beneficiary and the nature groups; `pagamento` fills one infoPgto.
template <class Evento, class Pgto, class Preencher>
Evento carregar(const Tabela& t, const Query& pendente, std::string Evento::*beneficiario,
                Preencher&& pagamento) {
    const IdReinf idEvento = pendente.field("id_reinf_evento").asInteger();
    const auto fornecedor = pendente.field("codigo_fornecedor").asInteger();
    auto q = campos::abrirEvento(sqlCabecalho(t), idEvento, {{"codigo_fornecedor", fornecedor}});
    Evento r;
    campos::identificacao(r, *q);
    r.tpInscEstab = 1;
    r.nrInscEstab = campos::texto(*q, "nr_insc_estab");
    r.*beneficiario = campos::digitos(*q, "nr_benef");
    r.ideEvtAdic = campos::texto(*q, "codigo_empresa");
    const std::string uf = campos::texto(*q, "uf");
    const std::string pais = uf.empty() || uf == "EX" ? campos::texto(*q, "codigo_siscomex") : "";
    campos::paraCada(
        sqlNaturezas(t), {{"id_reinf_evento", idEvento}, {"codigo_fornecedor", fornecedor}},
        [&](const Query& n) {
            auto& grupo = r.idePgto.emplace_back();
            grupo.natRend = campos::texto(n, "nat_rend");
            grupo.observ = campos::texto(n, "observ");
            campos::paraCada(sqlPagamentos(t),
                             {{"id_reinf_evento", idEvento},
                              {"codigo_fornecedor", fornecedor},
                              {"nat_rend", grupo.natRend}},
                             [&](const Query& p) {
                                 Pgto& pgto = grupo.infoPgto.emplace_back();
                                 pgto.dtFG = campos::data(p, "data");
                                 pgto.paisResidExt = pais;
                                 if (campos::inteiro(p, "codigo_natureza_rendimento") ==
                                     NaturezaLucrosEscriturados)
                                     pgto.dtEscrCont = campos::data(p, "data_encerramento");
                                 pgto.observ = campos::texto(p, "observacao");
                                 pagamento(pgto, p);
                             });
        });
    return r;
}

} // namespace

// ---- R-4010 ---------------------------------------------------------------------------------

std::string TEvento4010::procedimentoApuracao() const {
    return "pkg_reinf_apuracao.apurarcreditopessoafisica";
}

std::string TEvento4010::procedimentoExclusao() const {
    return "pkg_reinf_apuracao.gerareventoexclusaor4010";
}

std::string TEvento4010::sqlPendentes() const {
    return ::sqlPendentes(T4010);
}

efdreinf::Event TEvento4010::carregarDados(const Query& pendente) {
    return carregar<efdreinf::R4010, efdreinf::InfoPgtoPF>(
        T4010, pendente, &efdreinf::R4010::cpfBenef,
        [](efdreinf::InfoPgtoPF& pgto, const Query& p) {
            const bool decimoTerceiro = campos::texto(p, "decimo_terceiro") == "S";
            if (decimoTerceiro)
                pgto.compFP = pgto.dtFG.format("yyyy");
            else if (campos::inteiro(p, "grupo") == 10)
                pgto.compFP = pgto.dtFG.format("yyyy-mm");
            pgto.indDecTerc = decimoTerceiro ? "S" : "";
            pgto.vlrRendBruto = campos::valor(p, "valor_total");
            pgto.vlrRendTrib = campos::valor(p, "rendimento_tributavel");
            pgto.vlrIR = campos::valor(p, "valor_ir");
        });
}

// ---- R-4020 ---------------------------------------------------------------------------------

std::string TEvento4020::procedimentoApuracao() const {
    return "pkg_reinf_apuracao.apurarcreditopessoajuridica";
}

std::string TEvento4020::procedimentoExclusao() const {
    return "pkg_reinf_apuracao.gerareventoexclusaor4020";
}

std::string TEvento4020::sqlPendentes() const {
    return ::sqlPendentes(T4020);
}

efdreinf::Event TEvento4020::carregarDados(const Query& pendente) {
    return carregar<efdreinf::R4020, efdreinf::InfoPgtoPJ>(
        T4020, pendente, &efdreinf::R4020::cnpjBenef,
        [](efdreinf::InfoPgtoPJ& pgto, const Query& p) {
            pgto.vlrBruto = campos::valor(p, "valor_total");
            if (campos::texto(p, "fci") == "S")
                pgto.indFciScp = 1;
            pgto.indJud = "N";
            efdreinf::Retencoes ret;
            ret.vlrBaseIR = campos::seInformado(p, "base_ir");
            ret.vlrIR = campos::seInformado(p, "valor_ir");
            ret.vlrBaseAgreg = campos::seInformado(p, "base_agregado");
            ret.vlrAgreg = campos::seInformado(p, "valor_agregado");
            ret.vlrBaseCSLL = campos::seInformado(p, "base_csll");
            ret.vlrCSLL = campos::seInformado(p, "valor_csll");
            ret.vlrBaseCofins = campos::seInformado(p, "base_cofins");
            ret.vlrCofins = campos::seInformado(p, "valor_cofins");
            ret.vlrBasePP = campos::seInformado(p, "base_pis_pasep");
            ret.vlrPP = campos::seInformado(p, "valor_pis_pasep");
            pgto.retencoes = ret;
        });
}

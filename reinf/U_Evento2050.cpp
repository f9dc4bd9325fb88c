// R-2050 (commercialization of own rural production), R-2055 (acquisition of rural
// production) and R-2060 (CPRB): one event per top detail row.

#include "U_Eventos.h"

#include <stdexcept>

using orvix::data::Query;

namespace {

// Suspensions with this indicator are listed but suspend nothing.
constexpr int SemSuspensaoDeExigibilidade = 92;

// One event per top row, sent in the order the events were made.
std::string sqlPendentes(const char* tabela, const char* chave, const char* tipo) {
    return campos::pendentesPorDetalhe(tabela, chave, tipo,
                                       std::string("e.id_reinf_evento, d.") + chave);
}

// Header of one top row `d` of `tabela` keyed by :chave, with its establishment est.
std::string sqlCabecalho(const char* tabela, const char* chave, const std::string& colunas) {
    return std::string("select ") + campos::Identificacao +
           ",\n       orvix.so_numero(est.cgc) nr_insc_estab" + colunas + "\n  from " + tabela +
           " d\n"
           "  join orvix_fis.reinf_evento e on e.id_reinf_evento = d.id_reinf_evento\n"
           "  join orvix_fis.reinf_apuracao a on a.id_reinf_apuracao = e.id_reinf_apuracao\n"
           "  join orvix_fis.empresa em on em.codigo_empresa = a.codigo_empresa\n"
           "  join orvix_fis.empresa est on est.codigo_empresa = d.codigo_empresa\n"
           " where d." +
           chave +
           " = :chave\n"
           "   and e.id_reinf_evento = :id_reinf_evento\n"
           "   and e.situacao_rfb = 'NE'";
}

const std::string Suspenso = std::string(" and ps.codigo_indicativo_suspensao <> ") +
                             std::to_string(SemSuspensaoDeExigibilidade);

const std::string SqlCabecalho2050 = sqlCabecalho(
    "orvix_fis.reinf_2050", "id_reinf_2050",
    ",\n       d.valor_contribuicao, d.valor_contribuicao_gilrat, d.valor_contribuicao_senar,\n"
    "       (select coalesce(sum(c.valor_receita_bruta), 0)\n"
    "          from orvix_fis.reinf_2050_comercializacao c\n"
    "         where c.id_reinf_2050 = d.id_reinf_2050) vlr_rec_bruta_total,\n"
    "       (select coalesce(sum(p.valor_contrib_suspensa), 0) from orvix_fis.reinf_2050_processo "
    "p\n" +
        std::string(campos::JuncaoProcesso) +
        "          join orvix_fis.reinf_2050_comercializacao c\n"
        "            on c.id_reinf_2050_comercializacao = p.id_reinf_2050_comercializacao\n"
        "         where c.id_reinf_2050 = d.id_reinf_2050" +
        Suspenso + ") vlr_cp_susp_total,\n" +
        "       (select coalesce(sum(p.valor_contrib_suspensa_gilrat), 0) from "
        "orvix_fis.reinf_2050_processo p\n" +
        campos::JuncaoProcesso +
        "          join orvix_fis.reinf_2050_comercializacao c\n"
        "            on c.id_reinf_2050_comercializacao = p.id_reinf_2050_comercializacao\n"
        "         where c.id_reinf_2050 = d.id_reinf_2050" +
        Suspenso + ") vlr_rat_susp_total,\n" +
        "       (select coalesce(sum(p.valor_contrib_suspensa_senar), 0) from "
        "orvix_fis.reinf_2050_processo p\n" +
        campos::JuncaoProcesso +
        "          join orvix_fis.reinf_2050_comercializacao c\n"
        "            on c.id_reinf_2050_comercializacao = p.id_reinf_2050_comercializacao\n"
        "         where c.id_reinf_2050 = d.id_reinf_2050" +
        Suspenso + ") vlr_senar_susp_total");

const std::string SqlComercializacoes =
    "select c.id_reinf_2050_comercializacao, c.indicativo_comercializacao, c.valor_receita_bruta\n"
    "  from orvix_fis.reinf_2050_comercializacao c\n"
    " where c.id_reinf_2050 = :chave\n"
    " order by c.id_reinf_2050_comercializacao";

const std::string SqlProcessos2050 =
    "select pr.codigo_tipo_processo, pr.numero_processo, ps.codigo_suspensao,\n"
    "       p.valor_contrib_suspensa, p.valor_contrib_suspensa_gilrat,\n"
    "       p.valor_contrib_suspensa_senar\n"
    "  from orvix_fis.reinf_2050_processo p\n" +
    std::string(campos::JuncaoProcesso) +
    " where p.id_reinf_2050_comercializacao = :id\n"
    " order by p.id_reinf_2050_processo";

const std::string SqlCabecalho2055 =
    sqlCabecalho("orvix_fis.reinf_2055", "id_reinf_2055",
                 ",\n       coalesce(d.tipo_inscricao, 0) + 1 tp_insc_prod,\n"
                 "       orvix.so_numero(d.numero_inscricao) nr_insc_prod,\n"
                 "       (select q.indopccp from orvix_fis.reinf_2055_aquisicao q\n"
                 "         where q.id_reinf_2055 = d.id_reinf_2055\n"
                 "         order by q.id_reinf_2055_aquisicao limit 1) ind_opc_cp");

const std::string SqlAquisicoes =
    "select q.id_reinf_2055_aquisicao, q.ind_aquisicao, q.valor_receita_bruta,\n"
    "       q.valor_contribuicao, q.valor_contribuicao_gilrat, q.valor_contribuicao_senar\n"
    "  from orvix_fis.reinf_2055_aquisicao q\n"
    " where q.id_reinf_2055 = :chave\n"
    " order by q.id_reinf_2055_aquisicao";

const std::string SqlProcessos2055 =
    "select pr.numero_processo, ps.codigo_suspensao, p.valor_contrib_suspensa,\n"
    "       p.valor_contrib_suspensa_gilrat, p.valor_contrib_suspensa_senar\n"
    "  from orvix_fis.reinf_2055_processo p\n" +
    std::string(campos::JuncaoProcesso) +
    " where p.id_reinf_2055_aquisicao = :id\n"
    " order by p.id_reinf_2055_processo";

const std::string SqlCabecalho2060 =
    sqlCabecalho("orvix_fis.reinf_2060", "id_reinf_2060",
                 ",\n       d.tipo_inscricao,\n"
                 "       (select coalesce(sum(t.valor_receita_atividade), 0) from "
                 "orvix_fis.reinf_2060_atividade t\n"
                 "         where t.id_reinf_2060 = d.id_reinf_2060) vlr_rec_bruta_total,\n"
                 "       (select coalesce(sum(t.valor_contrib_receita_bruta), 0)\n"
                 "          from orvix_fis.reinf_2060_atividade t\n"
                 "         where t.id_reinf_2060 = d.id_reinf_2060) vlr_cp_apur_total,\n"
                 "       (select coalesce(sum(p.valor_contribuicao_suspensa), 0)\n"
                 "          from orvix_fis.reinf_2060_processo p\n" +
                     std::string(campos::JuncaoProcesso) +
                     "          join orvix_fis.reinf_2060_atividade t\n"
                     "            on t.id_reinf_2060_atividade = p.id_reinf_2060_atividade\n"
                     "         where t.id_reinf_2060 = d.id_reinf_2060" +
                     Suspenso + ") vlr_cprb_susp_total");

const std::string SqlAtividades =
    "select t.id_reinf_2060_atividade, t.codigo_atividade_economica,\n"
    "       t.valor_receita_atividade, t.valor_contrib_receita_bruta,\n"
    "       coalesce(sum(aj.valor_ajuste) filter (where aj.tipo_ajuste = 0), 0) vlr_exc,\n"
    "       coalesce(sum(aj.valor_ajuste) filter (where aj.tipo_ajuste = 1), 0) vlr_adic\n"
    "  from orvix_fis.reinf_2060_atividade t\n"
    "  left join orvix_fis.reinf_2060_ajuste aj\n"
    "    on aj.id_reinf_2060_atividade = t.id_reinf_2060_atividade\n"
    " where t.id_reinf_2060 = :chave\n"
    " group by t.id_reinf_2060_atividade\n"
    " order by t.id_reinf_2060_atividade";

const std::string SqlAjustes = "select tipo_ajuste, codigo_ajuste, valor_ajuste,\n"
                               "       descricao_ajuste, data_ajuste\n"
                               "  from orvix_fis.reinf_2060_ajuste\n"
                               " where id_reinf_2060_atividade = :id\n"
                               " order by id_reinf_2060_ajuste";

const std::string SqlProcessos2060 =
    "select pr.codigo_tipo_processo, pr.numero_processo, ps.codigo_suspensao,\n"
    "       p.valor_contribuicao_suspensa\n"
    "  from orvix_fis.reinf_2060_processo p\n" +
    std::string(campos::JuncaoProcesso) +
    " where p.id_reinf_2060_atividade = :id\n"
    " order by p.id_reinf_2060_processo";

struct Linha {
    IdReinf idEvento;
    std::int64_t chave;
};

Linha linha(const Query& pendente) {
    return {pendente.field("id_reinf_evento").asInteger(), pendente.field("chave").asInteger()};
}

} // namespace

// ---- R-2050 ---------------------------------------------------------------------------------

std::string TEvento2050::procedimentoApuracao() const {
    return "pkg_reinf_apuracao.gerareventor2050";
}

std::string TEvento2050::procedimentoExclusao() const {
    return "pkg_reinf_apuracao.gerareventoexclusaor2050";
}

std::string TEvento2050::sqlPendentes() const {
    return ::sqlPendentes("orvix_fis.reinf_2050", "id_reinf_2050", "R2050");
}

efdreinf::Event TEvento2050::carregarDados(const Query& pendente) {
    const Linha l = linha(pendente);
    auto q = campos::abrirEvento(SqlCabecalho2050, l.idEvento, {{"chave", l.chave}});
    efdreinf::R2050 r;
    campos::identificacao(r, *q);
    r.tpInscEstab = 1;
    r.nrInscEstab = campos::texto(*q, "nr_insc_estab");
    r.vlrRecBrutaTotal = campos::valor(*q, "vlr_rec_bruta_total");
    r.vlrCPApur = campos::valor(*q, "valor_contribuicao");
    r.vlrRatApur = campos::valor(*q, "valor_contribuicao_gilrat");
    r.vlrSenarApur = campos::valor(*q, "valor_contribuicao_senar");
    r.vlrCPSuspTotal = campos::valor(*q, "vlr_cp_susp_total");
    r.vlrRatSuspTotal = campos::valor(*q, "vlr_rat_susp_total");
    r.vlrSenarSuspTotal = campos::valor(*q, "vlr_senar_susp_total");
    campos::paraCada(SqlComercializacoes, {{"chave", l.chave}}, [&](const Query& c) {
        const int indicativo = campos::inteiro(c, "indicativo_comercializacao");
        efdreinf::TipoCom com;
        com.indCom = indicativo == 1 || indicativo == 8 || indicativo == 9 ? indicativo : 1;
        com.vlrRecBruta = campos::valor(c, "valor_receita_bruta");
        campos::paraCada(
            SqlProcessos2050, {{"id", c.field("id_reinf_2050_comercializacao").asInteger()}},
            [&](const Query& p) {
                com.infoProc.push_back({campos::inteiro(p, "codigo_tipo_processo"),
                                        campos::texto(p, "numero_processo"),
                                        campos::texto(p, "codigo_suspensao"),
                                        campos::valor(p, "valor_contrib_suspensa"),
                                        campos::valor(p, "valor_contrib_suspensa_gilrat"),
                                        campos::valor(p, "valor_contrib_suspensa_senar")});
            });
        r.tipoCom.push_back(std::move(com));
    });
    return r;
}

// ---- R-2055 ---------------------------------------------------------------------------------

std::string TEvento2055::procedimentoApuracao() const {
    return "pkg_reinf_apuracao.apurarproducaorural";
}

std::string TEvento2055::procedimentoExclusao() const {
    return "pkg_reinf_apuracao.gerareventoexclusaor2055";
}

std::string TEvento2055::sqlPendentes() const {
    return ::sqlPendentes("orvix_fis.reinf_2055", "id_reinf_2055", "R2055");
}

efdreinf::Event TEvento2055::carregarDados(const Query& pendente) {
    const Linha l = linha(pendente);
    auto q = campos::abrirEvento(SqlCabecalho2055, l.idEvento, {{"chave", l.chave}});
    efdreinf::R2055 r;
    campos::identificacao(r, *q);
    r.tpInscAdq = 1;
    r.nrInscAdq = campos::texto(*q, "nr_insc_estab");
    r.tpInscProd = campos::inteiro(*q, "tp_insc_prod");
    r.nrInscProd = campos::digitos(*q, "nr_insc_prod");
    if (campos::texto(*q, "ind_opc_cp") == "S")
        r.indOpcCP = "S";
    campos::paraCada(SqlAquisicoes, {{"chave", l.chave}}, [&](const Query& a) {
        efdreinf::DetAquis det;
        det.indAquis = campos::inteiro(a, "ind_aquisicao");
        if (det.indAquis < 1 || det.indAquis > 7)
            throw std::runtime_error("Indicativo de aquisição " + std::to_string(det.indAquis) +
                                     " inválido na aquisição " +
                                     campos::texto(a, "id_reinf_2055_aquisicao") +
                                     " do evento R-2055 " + std::to_string(l.idEvento) + ".");
        det.vlrBruto = campos::valor(a, "valor_receita_bruta");
        det.vlrCPDescPR = campos::valor(a, "valor_contribuicao");
        det.vlrRatDescPR = campos::valor(a, "valor_contribuicao_gilrat");
        det.vlrSenarDesc = campos::valor(a, "valor_contribuicao_senar");
        campos::paraCada(SqlProcessos2055, {{"id", a.field("id_reinf_2055_aquisicao").asInteger()}},
                         [&](const Query& p) {
                             det.infoProcJud.push_back(
                                 {campos::texto(p, "numero_processo"),
                                  campos::texto(p, "codigo_suspensao"),
                                  campos::valor(p, "valor_contrib_suspensa"),
                                  campos::valor(p, "valor_contrib_suspensa_gilrat"),
                                  campos::valor(p, "valor_contrib_suspensa_senar")});
                         });
        r.detAquis.push_back(std::move(det));
    });
    return r;
}

// ---- R-2060 ---------------------------------------------------------------------------------

std::string TEvento2060::procedimentoApuracao() const {
    return "pkg_reinf_apuracao.gerareventor2060";
}

std::string TEvento2060::procedimentoExclusao() const {
    return "pkg_reinf_apuracao.gerareventoexclusaor2060";
}

std::string TEvento2060::sqlPendentes() const {
    return ::sqlPendentes("orvix_fis.reinf_2060", "id_reinf_2060", "R2060");
}

efdreinf::Event TEvento2060::carregarDados(const Query& pendente) {
    const Linha l = linha(pendente);
    auto q = campos::abrirEvento(SqlCabecalho2060, l.idEvento, {{"chave", l.chave}});
    efdreinf::R2060 r;
    campos::identificacao(r, *q);
    const int tipoInscricao = campos::inteiro(*q, "tipo_inscricao");
    r.tpInscEstab = tipoInscricao == 4 ? 4 : 1;
    r.nrInscEstab = campos::texto(*q, "nr_insc_estab");
    r.vlrRecBrutaTotal = campos::valor(*q, "vlr_rec_bruta_total");
    r.vlrCPApurTotal = campos::valor(*q, "vlr_cp_apur_total");
    r.vlrCPRBSuspTotal = campos::valor(*q, "vlr_cprb_susp_total");
    campos::paraCada(SqlAtividades, {{"chave", l.chave}}, [&](const Query& t) {
        efdreinf::TipoCod cod;
        cod.codAtivEcon = campos::texto(t, "codigo_atividade_economica");
        cod.vlrRecBrutaAtiv = campos::valor(t, "valor_receita_atividade");
        cod.vlrExcRecBruta = campos::valor(t, "vlr_exc");
        cod.vlrAdicRecBruta = campos::valor(t, "vlr_adic");
        cod.vlrBcCPRB = cod.vlrRecBrutaAtiv + cod.vlrAdicRecBruta - cod.vlrExcRecBruta;
        cod.vlrCPRBapur = campos::valor(t, "valor_contrib_receita_bruta");
        const auto idAtividade = t.field("id_reinf_2060_atividade").asInteger();
        campos::paraCada(SqlAjustes, {{"id", idAtividade}}, [&](const Query& a) {
            cod.tipoAjuste.push_back(
                {campos::inteiro(a, "tipo_ajuste"), campos::inteiro(a, "codigo_ajuste"),
                 campos::valor(a, "valor_ajuste"), campos::texto(a, "descricao_ajuste"),
                 campos::texto(a, "data_ajuste")});
        });
        campos::paraCada(SqlProcessos2060, {{"id", idAtividade}}, [&](const Query& p) {
            cod.infoProc.push_back({campos::inteiro(p, "codigo_tipo_processo"),
                                    campos::texto(p, "numero_processo"),
                                    campos::texto(p, "codigo_suspensao"),
                                    campos::valor(p, "valor_contribuicao_suspensa")});
        });
        r.tipoCod.push_back(std::move(cod));
    });
    return r;
}

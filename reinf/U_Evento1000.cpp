// R-1000 (contributor information) and R-1070 (processes).

#include "U_Eventos.h"

using orvix::data::Null;
using orvix::data::Query;
using orvix::data::Value;

namespace {

// Software maker block of R-1000: product configuration.
const efdreinf::SoftHouse SoftHouseProduto{"11444777000161", "KELVARON SOFTWARE LTDA",
                                           "Suporte Kelvaron", "1933334444",
                                           "suporte@kelvaron.com.br"};

const std::string SqlPendentes1000 =
    "select e.id_reinf_evento, a.validade_inicial_contribuinte, a.validade_final_contribuinte\n"
    "  from orvix_fis.reinf_evento e\n"
    "  join orvix_fis.reinf_apuracao a on a.id_reinf_apuracao = e.id_reinf_apuracao\n"
    " where e.id_reinf_apuracao = :id_reinf_apuracao\n"
    "   and e.situacao_rfb = 'NE'\n"
    "   and e.tipo_evento = 'R1000'\n"
    " order by e.tipo_evento, e.id_reinf_evento";

// The CNPJ root (8 digits) decides inclusion or alteration and the validity accepted before.
const std::string SqlCarregar1000 =
    std::string("select ") + campos::Identificacao +
    ",\n"
    "       a.classificacao_tributaria, a.indicativo_escrituracao_ecd,\n"
    "       a.indicativo_desoneracao_folha, a.possui_acordo_isencao_multa,\n"
    "       a.situacao_pessoa_juridica, a.contato_nome, a.contato_cpf, a.contato_tel_fixo,\n"
    "       a.contato_tel_celular, a.contato_email,\n"
    "       a.validade_inicial_contribuinte, a.validade_final_contribuinte,\n"
    "       exists (select 1 from orvix_fis.reinf_evento xe\n"
    "                 join orvix_fis.reinf_apuracao xa on xa.id_reinf_apuracao = "
    "xe.id_reinf_apuracao\n"
    "                 join orvix_fis.empresa xem on xem.codigo_empresa = xa.codigo_empresa\n"
    "                where xe.tipo_evento = 'R1000' and xe.situacao_rfb = 'A'\n"
    "                  and substr(orvix.so_numero(xem.cgc), 1, 8) = "
    "substr(orvix.so_numero(em.cgc), 1, 8)) alteracao,\n"
    "       p.validade_inicial_autorizada, p.validade_final_autorizada\n"
    "  from orvix_fis.reinf_apuracao a\n"
    "  join orvix_fis.reinf_evento e on e.id_reinf_apuracao = a.id_reinf_apuracao\n"
    "  join orvix_fis.empresa em on em.codigo_empresa = a.codigo_empresa\n"
    "  left join lateral (\n"
    "       select pa.validade_inicial_autorizada, pa.validade_final_autorizada\n"
    "         from orvix_fis.reinf_apuracao pa\n"
    "         join orvix_fis.empresa pem on pem.codigo_empresa = pa.codigo_empresa\n"
    "        where pa.id_reinf_apuracao < a.id_reinf_apuracao\n"
    "          and pa.validade_inicial_autorizada is not null\n"
    "          and substr(orvix.so_numero(pem.cgc), 1, 8) = substr(orvix.so_numero(em.cgc), 1, "
    "8)\n"
    "          and exists (select 1 from orvix_fis.reinf_evento pe\n"
    "                       where pe.id_reinf_apuracao = pa.id_reinf_apuracao\n"
    "                         and pe.tipo_evento = 'R1000' and pe.situacao_rfb = 'A')\n"
    "        order by pa.id_reinf_apuracao desc\n"
    "        limit 1) p on true\n"
    " where e.id_reinf_evento = :id_reinf_evento\n"
    "   and e.tipo_evento = 'R1000'\n"
    "   and e.situacao_rfb = 'NE'";

const std::string SqlPendentes1070 = "select id_reinf_evento from orvix_fis.reinf_evento\n"
                                     " where id_reinf_apuracao = :id_reinf_apuracao\n"
                                     "   and situacao_rfb = 'NE'\n"
                                     "   and tipo_evento = 'R1070'\n"
                                     " order by tipo_evento, id_reinf_evento";

const std::string SqlCarregar1070 =
    std::string("select ") + campos::Identificacao +
    ",\n"
    "       rap.tipo_operacao, pr.codigo_tipo_processo, pr.numero_processo,\n"
    "       pr.inicio_validade, pr.fim_validade, pr.codigo_autoria_da_acao,\n"
    "       ps.codigo_suspensao, ps.codigo_indicativo_suspensao, ps.data_decisao,\n"
    "       ps.codigo_indicativo_deposito, pr.uf_vara, ci.codigo_municipio_ibge, pr.id_vara\n"
    "  from orvix_fis.reinf_apuracao a\n"
    "  join orvix_fis.reinf_evento e on e.id_reinf_apuracao = a.id_reinf_apuracao\n"
    "  join orvix_fis.empresa em on em.codigo_empresa = a.codigo_empresa\n"
    "  join orvix_fis.reinf_apuracao_processo rap on rap.id_reinf_evento = e.id_reinf_evento\n"
    "  join orvix_fis.reinf_processo_suspensao ps\n"
    "    on ps.id_reinf_processo_suspensao = rap.id_reinf_processo_suspensao\n"
    "  join orvix_fis.reinf_processo pr on pr.id_reinf_processo = ps.id_reinf_processo\n"
    "  left join orvix_fin.cidade ci on ci.id_cidade = pr.codigo_municipio\n"
    " where e.id_reinf_evento = :id_reinf_evento\n"
    "   and e.tipo_evento = 'R1070'\n"
    "   and e.situacao_rfb = 'NE'\n"
    " order by rap.id_reinf_apuracao_processo";

efdreinf::Validade validade(const Query& q, std::string_view inicio, std::string_view fim) {
    return {campos::mes(q, inicio), campos::mes(q, fim)};
}

} // namespace

// ---- R-1000 ---------------------------------------------------------------------------------

std::string TEvento1000::procedimentoApuracao() const {
    return "pkg_reinf_apuracao.gerareventor1000";
}

std::string TEvento1000::sqlPendentes() const {
    return SqlPendentes1000;
}

efdreinf::Event TEvento1000::carregarDados(const Query& pendente) {
    auto q = campos::abrirEvento(SqlCarregar1000, pendente.field("id_reinf_evento").asInteger());
    efdreinf::R1000 r;
    campos::identificacao(r, *q);
    r.ideEvento.perApur.clear(); // table events carry no period
    r.operacao = q->field("alteracao").asBoolean() ? efdreinf::Operacao::Alteracao
                                                   : efdreinf::Operacao::Inclusao;
    const efdreinf::Validade pedida =
        validade(*q, "validade_inicial_contribuinte", "validade_final_contribuinte");
    const efdreinf::Validade anterior =
        validade(*q, "validade_inicial_autorizada", "validade_final_autorizada");
    if (!anterior.iniValid.empty() &&
        (anterior.iniValid != pedida.iniValid || anterior.fimValid != pedida.fimValid)) {
        r.idePeriodo = anterior;
        r.novaValidade = pedida;
    } else {
        r.idePeriodo = pedida;
    }
    auto& cad = r.infoCadastro;
    cad.classTrib =
        TTransmissor::tipoClassificacaoTributaria(campos::texto(*q, "classificacao_tributaria"));
    cad.indEscrituracao = campos::inteiro(*q, "indicativo_escrituracao_ecd");
    cad.indDesoneracao = campos::inteiro(*q, "indicativo_desoneracao_folha");
    cad.indAcordoIsenMulta = campos::inteiro(*q, "possui_acordo_isencao_multa");
    cad.indSitPJ = campos::inteiro(*q, "situacao_pessoa_juridica");
    cad.contato = {campos::texto(*q, "contato_nome"), campos::texto(*q, "contato_cpf"),
                   campos::texto(*q, "contato_tel_fixo"), campos::texto(*q, "contato_tel_celular"),
                   campos::texto(*q, "contato_email")};
    cad.softHouse = {SoftHouseProduto};
    return r;
}

// ---- R-1070 ---------------------------------------------------------------------------------

std::string TEvento1070::procedimentoApuracao() const {
    return "pkg_reinf_apuracao.apurarprocessosjudiciais";
}

std::string TEvento1070::sqlPendentes() const {
    return SqlPendentes1070;
}

efdreinf::Event TEvento1070::carregarDados(const Query& pendente) {
    auto q = campos::abrirEvento(SqlCarregar1070, pendente.field("id_reinf_evento").asInteger());
    efdreinf::R1070 r;
    campos::identificacao(r, *q);
    r.ideEvento.perApur.clear();
    r.operacao = campos::texto(*q, "tipo_operacao") == "A" ? efdreinf::Operacao::Alteracao
                                                           : efdreinf::Operacao::Inclusao;
    r.tpProc = campos::inteiro(*q, "codigo_tipo_processo");
    r.nrProc = campos::texto(*q, "numero_processo");
    r.validade = validade(*q, "inicio_validade", "fim_validade");
    if (!q->field("codigo_autoria_da_acao").isNull())
        r.indAutoria = campos::inteiro(*q, "codigo_autoria_da_acao");
    r.infoSusp = {
        {campos::texto(*q, "codigo_suspensao"),
         TTransmissor::indicativoDeSuspencao(campos::inteiro(*q, "codigo_indicativo_suspensao")),
         campos::data(*q, "data_decisao"), campos::texto(*q, "codigo_indicativo_deposito")}};
    if (r.tpProc == 2)
        r.dadosProcJud = efdreinf::DadosProcJud{campos::texto(*q, "uf_vara"),
                                                campos::digitos(*q, "codigo_municipio_ibge"),
                                                campos::texto(*q, "id_vara")};
    return r;
}

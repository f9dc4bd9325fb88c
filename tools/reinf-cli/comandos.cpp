#include "comandos.h"

#include "U_Eventos.h"
#include "U_Orvix.h"
#include "database.h"

#include <iomanip>
#include <ostream>

using orvix::data::Query;

namespace reinfcli {

namespace {

std::unique_ptr<Query> consulta(const std::string& sql, IdReinf apuracao) {
    auto q = TGenericReinf::getInstance().getDataSet(sql);
    q->bind("id_reinf_apuracao", apuracao);
    q->open();
    return q;
}

std::string primeiraLinha(const std::string& texto, size_t limite = 100) {
    std::string linha = texto.substr(0, texto.find_first_of("\r\n"));
    return linha.size() > limite ? linha.substr(0, limite) + "..." : linha;
}

} // namespace

std::string Comandos::situacaoApuracao(IdReinf apuracao) {
    auto q = consulta("select situacao from orvix_fis.reinf_apuracao "
                      "where id_reinf_apuracao = :id_reinf_apuracao",
                      apuracao);
    if (q->eof())
        throw ErroDeUso{Recusado, "Apuração " + std::to_string(apuracao) + " não encontrada."};
    return q->field("situacao").asString();
}

void Comandos::exigirSituacao(IdReinf apuracao, std::initializer_list<const char*> permitidas) {
    const std::string atual = situacaoApuracao(apuracao);
    std::string lista;
    for (const char* s : permitidas) {
        if (atual == s)
            return;
        lista += (lista.empty() ? "" : ", ") + std::string(s);
    }
    throw ErroDeUso{Recusado, "A apuração " + std::to_string(apuracao) + " está na situação " +
                                  atual + "; o comando exige " + lista + "."};
}

// Writes the situation with the user and server time of the stamp pair named.
void Comandos::gravarSituacao(IdReinf apuracao, const char* situacao, const char* carimbo) {
    const std::string c = carimbo;
    auto q = TGenericReinf::getInstance().getDataSet(
        "update orvix_fis.reinf_apuracao set situacao = :situacao, usuario_" + c +
        " = :usuario, data_" + c + " = :data where id_reinf_apuracao = :id_reinf_apuracao");
    q->bind("situacao", std::string(situacao))
        .bind("usuario", UsuarioBanco())
        .bind("data", DataHoraServidor())
        .bind("id_reinf_apuracao", apuracao);
    q->execSql();
}

void Comandos::limparCarimbosDeEnvio(IdReinf apuracao) {
    auto q = TGenericReinf::getInstance().getDataSet(
        "update orvix_fis.reinf_apuracao set situacao = 'AB', usuario_fechamento = null, "
        "data_fechamento = null, usuario_transmissao = null, data_transmissao = null "
        "where id_reinf_apuracao = :id_reinf_apuracao");
    q->bind("id_reinf_apuracao", apuracao);
    q->execSql();
}

// 0 sent and accepted: "EV"; 2 in processing: "PR"; anything else leaves the assessment.
void Comandos::registrarResultado(IdReinf apuracao, int codigo) {
    if (codigo == CodigoRetorno::Aceito)
        gravarSituacao(apuracao, SituacaoApuracao::Enviado, "transmissao");
    else if (codigo == CodigoRetorno::EmProcessamento)
        gravarSituacao(apuracao, SituacaoApuracao::EmProcessamento, "transmissao");
}

// Newest closing row of the type: 0 accepted, 1 pending or missing, 2 in processing.
int Comandos::situacaoFechamentoGravada(IdReinf apuracao, EnumTipoEvento tipo) {
    auto q = consulta("select situacao_rfb from orvix_fis.reinf_evento "
                      "where id_reinf_apuracao = :id_reinf_apuracao and tipo_evento = '" +
                          TipoEventoTexto(tipo) + "' order by id_reinf_evento desc limit 1",
                      apuracao);
    if (q->eof())
        return CodigoRetorno::Recusado;
    const std::string s = q->field("situacao_rfb").asString();
    return s == "A"    ? CodigoRetorno::Aceito
           : s == "NE" ? CodigoRetorno::Recusado
                       : CodigoRetorno::EmProcessamento;
}

namespace {

int codigoResultado(int fechamento2000, int fechamento4000) {
    if (fechamento2000 < 0 || fechamento4000 < 0)
        return CodigoRetorno::SemResposta;
    if (fechamento2000 == 0 && fechamento4000 == 0)
        return CodigoRetorno::Aceito;
    if (fechamento2000 == 1 || fechamento4000 == 1)
        return CodigoRetorno::Recusado;
    if (fechamento2000 == 2 || fechamento4000 == 2)
        return CodigoRetorno::EmProcessamento;
    return CodigoRetorno::SemResposta;
}

} // namespace

Saida Comandos::mostrarEventos(IdReinf apuracao) {
    auto q = consulta(
        "select e.tipo_evento, e.id_reinf_evento, e.situacao_rfb,\n"
        "       coalesce(e.numero_recibo, e.numero_protocolo, '') documento,\n"
        "       coalesce(e.mensagem, '') mensagem,\n"
        "       exists (select 1 from orvix_fis.reinf_evento r\n"
        "                where r.id_reinf_evento_referencia = e.id_reinf_evento) excluido,\n"
        "       a.situacao\n"
        "  from orvix_fis.reinf_evento e\n"
        "  join orvix_fis.reinf_apuracao a on a.id_reinf_apuracao = e.id_reinf_apuracao\n"
        " where e.id_reinf_apuracao = :id_reinf_apuracao\n"
        " order by e.id_reinf_evento",
        apuracao);
    bool comErro = false, emProcessamento = false;
    m_out << "Apuração " << apuracao << ", situação " << situacaoApuracao(apuracao) << "\n";
    for (; !q->eof(); q->next()) {
        const std::string situacao = q->field("situacao_rfb").asString();
        const bool excluido = q->field("excluido").asBoolean();
        const std::string mensagem = q->field("mensagem").asString();
        m_out << "  " << std::left << std::setw(6) << q->field("tipo_evento").asString()
              << std::setw(8) << q->field("id_reinf_evento").asString() << std::setw(3) << situacao
              << " " << q->field("documento").asString() << (excluido ? " (excluído)" : "");
        if (situacao == "NE" && !mensagem.empty())
            m_out << "\n      " << primeiraLinha(mensagem);
        m_out << "\n";
        if (excluido)
            continue;
        comErro = comErro || (situacao == "NE" && !mensagem.empty());
        emProcessamento = emProcessamento || situacao == "P";
    }
    return comErro ? EventosComErro : emProcessamento ? EmProcessamento : Ok;
}

Saida Comandos::situacao(IdReinf apuracao) {
    return mostrarEventos(apuracao);
}

Saida Comandos::listar(long long codigoEmpresa) {
    auto q = TGenericReinf::getInstance().getDataSet(
        "select a.id_reinf_apuracao, to_char(a.data_inicial, 'mm/yyyy') periodo, a.situacao,\n"
        "       count(e.id_reinf_evento) eventos,\n"
        "       count(e.id_reinf_evento) filter (where e.situacao_rfb = 'NE') nao_enviados,\n"
        "       count(e.id_reinf_evento) filter (where e.situacao_rfb = 'P') em_processamento,\n"
        "       count(e.id_reinf_evento) filter (where e.situacao_rfb = 'A') aceitos\n"
        "  from orvix_fis.reinf_apuracao a\n"
        "  left join orvix_fis.reinf_evento e on e.id_reinf_apuracao = a.id_reinf_apuracao\n"
        " where a.codigo_empresa = :codigo_empresa\n"
        " group by a.id_reinf_apuracao\n"
        " order by a.data_inicial desc");
    q->bind("codigo_empresa", static_cast<std::int64_t>(codigoEmpresa));
    q->open();
    m_out << "ID      PERIODO  SIT  EVENTOS  NE  P  A\n";
    for (; !q->eof(); q->next())
        m_out << std::left << std::setw(8) << q->field("id_reinf_apuracao").asString()
              << std::setw(9) << q->field("periodo").asString() << std::setw(5)
              << q->field("situacao").asString() << std::setw(9) << q->field("eventos").asString()
              << std::setw(4) << q->field("nao_enviados").asString() << std::setw(3)
              << q->field("em_processamento").asString() << q->field("aceitos").asString() << "\n";
    return Ok;
}

Saida Comandos::apurar(IdReinf apuracao, const std::vector<std::string>& tipos) {
    exigirSituacao(apuracao, {SituacaoApuracao::Aberto});
    TReinfApuracao coordenador(apuracao);
    const std::vector<std::string> todos{"R2010", "R2055", "R4010", "R4020"};
    orvix::data::Transaction transacao(orvix::data::Database::get("data_base").connection());
    for (const std::string& tipo : tipos.empty() ? todos : tipos) {
        m_out << "Apurando " << tipo << "...\n";
        switch (TipoEventoDeTexto(tipo)) {
        case teR2010:
            coordenador.gerarServicosTomados();
            break;
        case teR2055:
            coordenador.gerarAquisicaoProducaoRural();
            break;
        case teR4010:
            coordenador.GerarPagamentosCreditosPessoaFisica();
            break;
        case teR4020:
            coordenador.GerarPagamentosCreditosPessoaJuridica();
            break;
        default:
            throw ErroDeUso{Uso,
                            "Apuração de " + tipo + " não existe (R2010, R2055, R4010, R4020)."};
        }
    }
    gravarSituacao(apuracao, SituacaoApuracao::Aberto, "apuracao");
    transacao.commit();
    return mostrarEventos(apuracao);
}

Saida Comandos::fechar(IdReinf apuracao) {
    exigirSituacao(apuracao, {SituacaoApuracao::Aberto});
    TReinfApuracao c(apuracao);
    orvix::data::Transaction transacao(orvix::data::Database::get("data_base").connection());
    m_out << "Gerando R-1000, R-1070, R-2050, R-4040, R-4080, R-2060, R-2099 e R-4099...\n";
    c.gerarDadosContribuinteReinf();
    c.gerarProcessosJudiciais();
    c.gerarComercializacaoProducao();
    c.GerarPagamentosCreditosNaoIdentificados();
    c.GerarRetencaRecebimento();
    c.gerarCPRB();
    c.gerarFechamento();
    c.gerarFechamento4099();
    gravarSituacao(apuracao, SituacaoApuracao::Fechado, "fechamento");
    transacao.commit();
    return mostrarEventos(apuracao);
}

Saida Comandos::enviar(IdReinf apuracao) {
    exigirSituacao(apuracao, {SituacaoApuracao::Fechado, SituacaoApuracao::EmProcessamento});
    TReinfApuracao c(apuracao);
    c.enviarApuracao();
    registrarResultado(apuracao, codigoResultado(c.Evento2099().Status(), c.Evento4099().Status()));
    return mostrarEventos(apuracao);
}

Saida Comandos::consultar(IdReinf apuracao) {
    situacaoApuracao(apuracao);
    TReinfApuracao c(apuracao);
    auto q = consulta("select id_reinf_evento, tipo_evento, numero_protocolo\n"
                      "  from orvix_fis.reinf_evento\n"
                      " where id_reinf_apuracao = :id_reinf_apuracao and situacao_rfb = 'P'\n"
                      "   and numero_protocolo is not null\n"
                      " order by id_reinf_evento",
                      apuracao);
    bool fechamentoConsultado = false;
    for (; !q->eof(); q->next()) {
        const IdReinf id = q->field("id_reinf_evento").asInteger();
        const std::string tipo = q->field("tipo_evento").asString();
        const std::string protocolo = q->field("numero_protocolo").asString();
        m_out << "Consultando " << tipo << " " << id << " (" << protocolo << ")...\n";
        if (tipo == "R2099")
            c.consultarFechamento(id, protocolo);
        else if (tipo == "R4099")
            c.consultarFechamento4099(id, protocolo);
        else
            c.consultarRegistro(id, protocolo);
        fechamentoConsultado = fechamentoConsultado || tipo == "R2099" || tipo == "R4099";
    }
    if (fechamentoConsultado && situacaoApuracao(apuracao) == SituacaoApuracao::EmProcessamento)
        registrarResultado(apuracao, codigoResultado(situacaoFechamentoGravada(apuracao, teR2099),
                                                     situacaoFechamentoGravada(apuracao, teR4099)));
    return mostrarEventos(apuracao);
}

Saida Comandos::reabrir(IdReinf apuracao) {
    const std::string atual = situacaoApuracao(apuracao);
    TReinfApuracao c(apuracao);
    if (atual == SituacaoApuracao::Fechado) {
        orvix::data::Transaction transacao(orvix::data::Database::get("data_base").connection());
        c.reabrirApuracao();
        limparCarimbosDeEnvio(apuracao);
        transacao.commit();
    } else if (atual == SituacaoApuracao::Enviado) {
        m_out << "Reabrindo na Receita (R-2098 e R-4099)...\n";
        c.reabrirReinf();
        limparCarimbosDeEnvio(apuracao);
    } else {
        exigirSituacao(apuracao, {SituacaoApuracao::Fechado, SituacaoApuracao::Enviado});
    }
    return mostrarEventos(apuracao);
}

Saida Comandos::excluir(IdReinf apuracao, const std::string& tipo, IdReinf idEvento) {
    situacaoApuracao(apuracao);
    TReinfApuracao c(apuracao);
    const EnumTipoEvento t = TipoEventoDeTexto(tipo);
    if (t != teR2010 && idEvento <= 0)
        throw ErroDeUso{Uso, "Informe o evento " + tipo + " a excluir."};
    switch (t) {
    case teR2010:
        c.excluirServicosTomados();
        break;
    case teR2050:
        c.excluirComercializacaoProducao(idEvento);
        break;
    case teR2055:
        c.excluiraAquisicaoProducaoRural(idEvento);
        break;
    case teR2060:
        c.excluirCPRB(idEvento);
        break;
    case teR4010:
        c.ExcluirPagamentosCreditosPessoaFisica(idEvento);
        break;
    case teR4020:
        c.ExcluirPagamentosCreditosPessoaJuridica(idEvento);
        break;
    default:
        throw ErroDeUso{Uso, "Exclusão de " + tipo +
                                 " não existe (R2010, R2050, R2055, R2060, R4010, R4020)."};
    }
    return mostrarEventos(apuracao);
}

} // namespace reinfcli

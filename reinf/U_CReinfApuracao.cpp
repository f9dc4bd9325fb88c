#include "U_CReinfApuracao.h"

#include "U_Eventos.h"
#include "U_Orvix.h"
#include "client.h"
#include "error.h"

#include <chrono>
#include <filesystem>
#include <map>
#include <set>
#include <stdexcept>
#include <thread>
#include <unistd.h>

using orvix::DateTime;
using orvix::data::Null;
using orvix::data::Query;
using orvix::data::Value;

namespace {

Value textoOuNulo(const std::string& texto) {
    return texto.empty() ? Value(Null{}) : Value(texto);
}

} // namespace

// ---- TGenericReinf -------------------------------------------------------------------------

TGenericReinf& TGenericReinf::getInstance() {
    static TGenericReinf instancia;
    return instancia;
}

std::unique_ptr<Query> TGenericReinf::getDataSet(const std::string& sql) const {
    return std::make_unique<Query>("data_base", sql);
}

EnumTipoEvento TGenericReinf::tipoEvento(std::string_view eventoStr) const {
    return TipoEventoDeTexto(eventoStr);
}

IdReinf TGenericReinf::novoEvento(IdReinf idApuracaoReinf, EnumTipoEvento tipoEvento,
                                  const std::string& referencia,
                                  const std::string& idEventoReferencia) {
    const auto id = static_cast<IdReinf>(ProximoSequencial("orvix_fis.sq_reinf_evento"));
    auto q = getDataSet(
        "INSERT INTO orvix_fis.reinf_evento\n"
        "  (id_reinf_evento, id_reinf_apuracao, tipo_evento, situacao_evento, situacao_rfb, "
        "referencia, id_reinf_evento_referencia)\n"
        "VALUES\n"
        "  (:v_id_reinf_evento, :v_id_reinf_apuracao, :v_tipo_evento, :v_situacao_evento, "
        ":v_situacao_rfb, :v_referencia, :v_id_reinf_evento_referencia)");
    q->bind("v_id_reinf_evento", id)
        .bind("v_id_reinf_apuracao", idApuracaoReinf)
        .bind("v_tipo_evento", tipoEventoStr(tipoEvento))
        .bind("v_situacao_evento", std::string("N"))
        .bind("v_situacao_rfb", std::string(SituacaoRfb::NaoEnviado))
        .bind("v_referencia", referencia)
        .bind("v_id_reinf_evento_referencia", idEventoReferencia);
    q->execSql();
    return id;
}

IdReinf TGenericReinf::eventoAutorizadoNaReceita(IdReinf idApuracaoReinf,
                                                 EnumTipoEvento tipoEvento) const {
    auto q = getDataSet("select e.id_reinf_evento from orvix_fis.reinf_evento e\n"
                        " where e.id_reinf_apuracao = :id_reinf_apuracao\n"
                        "   and e.tipo_evento = :tipo_evento\n"
                        "   and e.situacao_rfb = 'A'\n"
                        "   and not exists (select 1 from orvix_fis.reinf_evento ee\n"
                        "                    where ee.id_reinf_evento_referencia = "
                        "e.id_reinf_evento)\n"
                        " order by e.id_reinf_evento");
    q->bind("id_reinf_apuracao", idApuracaoReinf).bind("tipo_evento", tipoEventoStr(tipoEvento));
    q->open();
    return q->eof() ? 0 : q->field("id_reinf_evento").asInteger();
}

void TGenericReinf::excluirEventoNaoEnviado(IdReinf idApuracaoReinf, EnumTipoEvento tipoEvento) {
    auto q = getDataSet("delete from orvix_fis.reinf_evento\n"
                        " where tipo_evento = :tipo_evento\n"
                        "   and situacao_rfb = 'NE'\n"
                        "   and id_reinf_apuracao = :id_reinf_apuracao");
    q->bind("tipo_evento", tipoEventoStr(tipoEvento)).bind("id_reinf_apuracao", idApuracaoReinf);
    q->execSql();
}

void TGenericReinf::atualizarEvento(IdReinf idEvento, const RegistroRetorno& r) {
    std::string sql = "update orvix_fis.reinf_evento set\n"
                      "  numero_protocolo = coalesce(:numero_protocolo, numero_protocolo)\n"
                      " ,numero_recibo    = coalesce(:numero_recibo, numero_recibo)\n"
                      " ,data_transmissao = :data_transmissao\n"
                      " ,situacao_rfb     = :situacao_rfb\n"
                      " ,mensagem         = :mensagem\n";
    if (!r.xmlEnvio.empty())
        sql += " ,xml_envio        = :xml_envio\n";
    if (!r.xmlRetorno.empty())
        sql += " ,xml_retorno      = :xml_retorno\n";
    sql += "where id_reinf_evento = :id_reinf_evento";
    auto q = getDataSet(sql);
    q->bind("id_reinf_evento", idEvento)
        .bind("numero_protocolo", textoOuNulo(r.protocolo))
        .bind("numero_recibo", textoOuNulo(r.recibo))
        .bind("data_transmissao", DataOuHoje(r.dhProcesso))
        .bind("situacao_rfb", r.situacao)
        .bind("mensagem", r.mensagem);
    if (!r.xmlEnvio.empty())
        q->bind("xml_envio", r.xmlEnvio);
    if (!r.xmlRetorno.empty())
        q->bind("xml_retorno", r.xmlRetorno);
    q->execSql();
}

// ---- TTransmissor ---------------------------------------------------------------------------

namespace {

constexpr const char* Cr = "\r";

void acrescentar(std::string& mensagem, const std::string& linha) {
    if (!mensagem.empty())
        mensagem += Cr;
    mensagem += linha;
}

// Return codes come as text; one that is not a number is an error of the answer.
int codigoRetorno(const std::string& texto) {
    try {
        size_t usados = 0;
        const int codigo = std::stoi(texto, &usados);
        if (usados == texto.size())
            return codigo;
    } catch (const std::exception&) {
    }
    throw efdreinf::AnswerError("'" + texto + "' não é um código de retorno válido.");
}

DateTime dataDoRetorno(const std::string& texto) {
    return DateTime::parseIso(texto).value_or(DateTime());
}

std::string situacaoDoRetorno(const std::string& cdRetorno) {
    if (cdRetorno == "0")
        return SituacaoRfb::Autorizado;
    if (cdRetorno == "2")
        return SituacaoRfb::EmProcessamento;
    return SituacaoRfb::NaoEnviado;
}

std::filesystem::path pastaDoExecutavel() {
    std::error_code erro;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", erro);
    return erro ? std::filesystem::current_path() : exe.parent_path();
}

std::string descricaoRegistro(IdReinf idEvento) {
    auto q = TGenericReinf::getInstance().getDataSet(
        "select tipo_evento from orvix_fis.reinf_evento where id_reinf_evento = :id");
    q->bind("id", idEvento);
    q->open();
    const std::string tipo = q->eof() ? std::string("?") : q->field("tipo_evento").asString();
    return "Evento " + tipo + " (registro " + std::to_string(idEvento) + "): ";
}

long configuracaoNumerica(const std::map<std::string, std::string>& valores,
                          const std::string& chave, long padrao) {
    const auto it = valores.find(chave);
    if (it == valores.end() || it->second.empty())
        return padrao;
    try {
        return std::stol(it->second);
    } catch (const std::exception&) {
        return padrao;
    }
}

std::string configuracaoTexto(const std::map<std::string, std::string>& valores,
                              const std::string& chave) {
    const auto it = valores.find(chave);
    return it == valores.end() ? std::string() : it->second;
}

} // namespace

TTransmissor& TTransmissor::getInstance() {
    static TTransmissor instancia;
    return instancia;
}

TTransmissor::TTransmissor() : m_componente(std::make_unique<efdreinf::Client>()) {}

TTransmissor::~TTransmissor() = default;

void TTransmissor::configurarTransmissor(IdReinf idApuracaoReinf) {
    ConfiguracaoTransmissor c;
    c.idApuracao = idApuracaoReinf;
    {
        auto q = TGenericReinf::getInstance().getDataSet(
            "select orvix.so_numero(e.cgc) cgc, e.uf,\n"
            "       pkg_reinf_apuracao.buscacodigoversaoreinf(localtimestamp) versao,\n"
            "       a.ambiente, p.caminho_certificado, p.senha_certificado\n"
            "  from orvix_fis.reinf_apuracao a\n"
            "  join orvix_fis.empresa e on e.codigo_empresa = a.codigo_empresa\n"
            "  join orvix_nfe.parametros p on p.codigo_empresa = a.codigo_empresa\n"
            " where a.id_reinf_apuracao = :id_reinf_apuracao");
        q->bind("id_reinf_apuracao", idApuracaoReinf);
        q->open();
        if (q->eof())
            throw std::runtime_error("Não foi possivel localizar parametros NFe para a empresa "
                                     "correspondente! Verifique!");
        c.cnpj = q->field("cgc").asString();
        c.uf = q->field("uf").asString();
        c.versao = static_cast<int>(q->field("versao").asInteger());
        c.ambiente = static_cast<int>(q->field("ambiente").asInteger());
        c.caminhoCertificado = q->field("caminho_certificado").asString();
        if (c.caminhoCertificado.empty() || !std::filesystem::is_regular_file(c.caminhoCertificado))
            throw std::runtime_error("Certificado não encontrado (" + c.caminhoCertificado +
                                     ")! Verifique!");
        c.senhaCertificado = q->field("senha_certificado").asString();
    }
    std::map<std::string, std::string> valores;
    {
        auto q = TGenericReinf::getInstance().getDataSet(
            "select chave, valor from orvix_fis.reinf_configuracao");
        q->open();
        for (; !q->eof(); q->next())
            valores[q->field("chave").asString()] = q->field("valor").asString();
    }
    c.urlBase = configuracaoTexto(valores, "url_base_receita");
    c.pastaSchemas = configuracaoTexto(valores, "pasta_schemas");
    if (c.pastaSchemas.empty())
        c.pastaSchemas = (pastaDoExecutavel() / "Lib" / "Schemas" / "Reinf").string();
    c.caBundle = configuracaoTexto(valores, "ca_bundle");
    c.timeoutMs = configuracaoNumerica(valores, "timeout_ms", 5000);
    c.tentativas = static_cast<int>(configuracaoNumerica(valores, "tentativas", 2));
    c.intervaloTentativasMs = configuracaoNumerica(valores, "intervalo_tentativas_ms", 2000);
    c.esperaConsultaMs = configuracaoNumerica(valores, "espera_consulta_ms", 2000);
    c.esperaFechamentoMs = configuracaoNumerica(valores, "espera_fechamento_ms", 3000);

    efdreinf::ClientConfig componente;
    componente.pfxPath = c.caminhoCertificado;
    componente.pfxPassword = c.senhaCertificado;
    componente.environment =
        c.ambiente == 0 ? efdreinf::Environment::Production : efdreinf::Environment::Restricted;
    componente.layout = efdreinf::layoutFromVersionCode(c.versao);
    componente.contributorType = 1;
    componente.contributorNumber = c.cnpj;
    componente.schemaFolder = c.pastaSchemas;
    componente.baseUrl = c.urlBase;
    componente.caBundle = c.caBundle;
    componente.timeoutMs = c.timeoutMs;
    componente.attempts = c.tentativas;
    componente.retryIntervalMs = c.intervaloTentativasMs;
    m_componente->configure(std::move(componente));
    m_config = std::move(c);
}

void TTransmissor::limparTransmissor() {
    m_componente->clearEvents();
}

void TTransmissor::adicionarEvento(efdreinf::Event evento) {
    m_componente->addEvent(std::move(evento));
}

void TTransmissor::esperar(long milissegundos) const {
    if (milissegundos > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(milissegundos));
}

void TTransmissor::registrar(IdReinf idEvento, const RegistroRetorno& retorno) {
    TGenericReinf::getInstance().atualizarEvento(idEvento, retorno);
    if (m_observador)
        m_observador(idEvento, retorno.situacao, retorno.protocolo);
}

int TTransmissor::enviarEvento(IdReinf idEvento) {
    if (m_componente->events().empty())
        return CodigoRetorno::SemResposta;
    efdreinf::Exchange troca;
    try {
        troca = m_componente->send();
    } catch (const std::exception& e) {
        // Nothing reached the Receita: the row keeps its state, the user learns which one.
        throw efdreinf::ReinfError(descricaoRegistro(idEvento) + e.what());
    }
    const long http = troca.response.status;
    if (layout2() && http == 422 && troca.answer && troca.answer->statusCode == "7")
        return registrarRecusaNaRecepcao(idEvento, troca);
    if (http < 200 || http >= 300)
        throw efdreinf::TransportError(
            descricaoRegistro(idEvento) + "a Receita não recebeu o lote (HTTP " +
            std::to_string(http) + "). " + troca.response.body.substr(0, 500));

    const DateTime data = DataAtualServidor();
    const std::string ret = troca.response.body;
    const std::string protocolo = troca.answer ? troca.answer->protocoloEnvio : std::string();
    const size_t eventosNoRetorno = troca.answer ? troca.answer->events.size() : 0;
    if (eventosNoRetorno > 0 && !layout2())
        return registrarEventosDoLote(idEvento, troca);

    if (ret.empty())
        return CodigoRetorno::SemResposta;
    RegistroRetorno registro;
    registro.protocolo = protocolo;
    registro.mensagem = ret;
    registro.dhProcesso = data;
    registro.xmlEnvio = troca.requestXml;
    registro.xmlRetorno = ret;
    // A row in processing must carry the protocol that lets a consultation complete it.
    registro.situacao =
        layout2() && !protocolo.empty() ? SituacaoRfb::EmProcessamento : SituacaoRfb::NaoEnviado;
    m_ultimoProtocolo = protocolo;
    m_ultimaDataProcessamento = DataOuHoje(data);
    std::exception_ptr falhaAoRegistrar;
    try {
        registrar(idEvento, registro);
    } catch (...) {
        falhaAoRegistrar = std::current_exception();
    }
    int resultado = CodigoRetorno::SemResposta;
    if (layout2() && !protocolo.empty()) {
        esperar(m_config.esperaConsultaMs);
        try {
            const int consulta = consultar(idEvento, protocolo);
            if (consulta >= 0)
                resultado = consulta;
        } catch (const std::exception&) {
        }
    }
    if (falhaAoRegistrar)
        std::rethrow_exception(falhaAoRegistrar);
    return resultado;
}

int TTransmissor::registrarRecusaNaRecepcao(IdReinf idEvento, const efdreinf::Exchange& troca) {
    RegistroRetorno registro;
    for (const auto& o : troca.answer->occurrences)
        acrescentar(registro.mensagem, o.codigo + " - " + o.descricao + " " + o.localizacao);
    if (registro.mensagem.empty())
        registro.mensagem = troca.answer->statusDescription;
    registro.dhProcesso = DataAtualServidor();
    registro.xmlEnvio = troca.requestXml;
    registro.xmlRetorno = troca.response.body;
    registro.situacao = SituacaoRfb::NaoEnviado;
    m_ultimoProtocolo.clear();
    m_ultimaDataProcessamento = DataOuHoje(registro.dhProcesso);
    registrar(idEvento, registro);
    return CodigoRetorno::Recusado;
}

int TTransmissor::registrarEventosDoLote(IdReinf idEvento, const efdreinf::Exchange& troca) {
    int resultado = CodigoRetorno::SemResposta;
    for (const auto& evento : troca.answer->events) {
        const efdreinf::ReturnEvent* total = evento.find("evtTotal");
        if (!total)
            continue;
        RegistroRetorno registro;
        registro.xmlEnvio = troca.requestXml;
        registro.xmlRetorno = troca.response.body;
        registro.situacao = SituacaoRfb::NaoEnviado;
        if (total->tpEv.find("2099") != std::string::npos) {
            registro.protocolo = total->nrProtEntr;
            if (total->cdRetorno == "2")
                registro.situacao = SituacaoRfb::EmProcessamento;
        } else {
            registro.protocolo = total->nrRecArqBase;
            if (total->cdRetorno == "0") {
                registro.situacao = SituacaoRfb::Autorizado;
                registro.recibo = total->nrRecArqBase;
            }
        }
        for (const auto& o : total->ocorrencias)
            acrescentar(registro.mensagem, o.codResp + " - " + o.dscResp);
        registro.dhProcesso = dataDoRetorno(total->dhProcess);
        resultado = codigoRetorno(total->cdRetorno);
        m_ultimoProtocolo = registro.protocolo;
        m_ultimaDataProcessamento = DataOuHoje(registro.dhProcesso);
        registrar(idEvento, registro);
    }
    return resultado;
}

int TTransmissor::consultar(IdReinf idEvento, const std::string& numeroProtocolo) {
    efdreinf::Exchange troca;
    try {
        troca = m_componente->consult(numeroProtocolo);
    } catch (const std::exception&) {
        return CodigoRetorno::SemResposta;
    }
    if (troca.response.status != 200 || !troca.answer)
        return CodigoRetorno::SemResposta;
    const LeituraConsulta leitura = lerConsulta(*troca.answer, numeroProtocolo, layout2());
    if (leitura.registrar)
        registrar(idEvento, leitura.registro);
    return leitura.codigo;
}

TTransmissor::LeituraConsulta TTransmissor::lerConsulta(const efdreinf::Answer& resposta,
                                                        const std::string& numeroProtocolo,
                                                        bool layout2) {
    LeituraConsulta l;
    RegistroRetorno& registro = l.registro;
    registro.protocolo = numeroProtocolo;

    // Reads one return event; false when it carries MS0008 (the row is left as it is).
    auto lerRetorno = [&](const efdreinf::ReturnEvent& r, const std::string& protocolo,
                          bool comLocal) {
        l.codigo = codigoRetorno(r.cdRetorno);
        registro.dhProcesso = dataDoRetorno(r.dhProcess);
        registro.protocolo = protocolo.empty() ? numeroProtocolo : protocolo;
        registro.situacao = situacaoDoRetorno(r.cdRetorno);
        if (r.cdRetorno == "0" && !r.nrRecArqBase.empty())
            registro.recibo = r.nrRecArqBase;
        for (const auto& o : r.ocorrencias) {
            acrescentar(registro.mensagem,
                        o.codResp + " - " + o.dscResp + (comLocal ? " " + o.localErroAviso : ""));
            if (o.codResp == "MS0008")
                return false;
        }
        return true;
    };

    if (!layout2) {
        for (const efdreinf::ReturnEvent* r : resposta.allReturns())
            if (r->kind == "evtTotalContrib" && !lerRetorno(*r, r->nrProtEntr, false))
                return l;
        l.registrar = !registro.situacao.empty();
        return l;
    }

    const int status = codigoRetorno(resposta.statusCode);
    switch (status) {
    case 0:
        registro.situacao = SituacaoRfb::Autorizado;
        l.codigo = status;
        break;
    case 1: // still processing, whatever the description says
        registro.situacao = SituacaoRfb::EmProcessamento;
        l.codigo = CodigoRetorno::EmProcessamento;
        break;
    case 2:
        registro.situacao = SituacaoRfb::EmProcessamento;
        l.codigo = status;
        break;
    case 3:
        registro.situacao = SituacaoRfb::NaoEnviado;
        l.codigo = status;
        break;
    default: // 8, 9, 99: the consultation itself failed
        return l;
    }
    registro.dhProcesso = dataDoRetorno(resposta.dhRecepcao);
    if (!resposta.protocoloEnvio.empty())
        registro.protocolo = resposta.protocoloEnvio;
    for (const auto& o : resposta.occurrences)
        acrescentar(registro.mensagem, o.codigo + " - " + o.descricao + " " + o.localizacao);

    for (const auto& evento : resposta.events) {
        for (const std::string tipo : {"evtTotal", "evtRet", "evtTotalContrib", "evtRetCons"}) {
            const efdreinf::ReturnEvent* r = evento.find(tipo);
            if (!r)
                continue;
            const bool porLote = tipo == "evtRet" || tipo == "evtRetCons";
            if (!lerRetorno(*r, porLote ? r->nrProtLote : r->nrProtEntr, true))
                return l;
        }
    }
    l.registrar = true;
    return l;
}

std::string TTransmissor::tipoClassificacaoTributaria(const std::string& tipo) {
    static const std::set<int> validos{0,  1,  2,  3,  4,  6,  7,  8,  10, 11,
                                       13, 14, 21, 22, 60, 70, 80, 85, 99};
    int numero = -1;
    try {
        numero = std::stoi(tipo);
    } catch (const std::exception&) {
    }
    if (!validos.count(numero))
        throw std::runtime_error("Classificação tributária '" + tipo +
                                 "' não existe no leiaute do EFD-Reinf.");
    return (numero < 10 ? "0" : "") + std::to_string(numero);
}

std::string TTransmissor::indicativoDeSuspencao(int tipo) {
    // Every code of the official table, deposits (2 and 3) included.
    static const std::set<int> validos{1, 2, 3, 4, 5, 8, 9, 10, 11, 12, 13, 90, 92};
    if (!validos.count(tipo))
        throw std::runtime_error("Indicativo de suspensão " + std::to_string(tipo) +
                                 " não existe no leiaute do EFD-Reinf.");
    return (tipo < 10 ? "0" : "") + std::to_string(tipo);
}

// ---- TReinfApuracao -------------------------------------------------------------------------

TReinfApuracao::TReinfApuracao(IdReinf idApuracao)
    : m_idApuracaoReinf(idApuracao), m_evento1000(std::make_unique<TEvento1000>(idApuracao)),
      m_evento1070(std::make_unique<TEvento1070>(idApuracao)),
      m_evento2010(std::make_unique<TEvento2010>(idApuracao)),
      m_evento2050(std::make_unique<TEvento2050>(idApuracao)),
      m_evento2055(std::make_unique<TEvento2055>(idApuracao)),
      m_evento2060(std::make_unique<TEvento2060>(idApuracao)),
      m_evento2098(std::make_unique<TEvento2098>(idApuracao)),
      m_evento2099(std::make_unique<TEvento2099>(idApuracao)),
      m_evento4010(std::make_unique<TEvento4010>(idApuracao)),
      m_evento4020(std::make_unique<TEvento4020>(idApuracao)),
      m_evento4040(std::make_unique<TEvento4040>(idApuracao)),
      m_evento4080(std::make_unique<TEvento4080>(idApuracao)),
      m_evento4099(std::make_unique<TEvento4099>(idApuracao)),
      m_evento9000(std::make_unique<TEvento9000>(idApuracao)) {}

TReinfApuracao::~TReinfApuracao() = default;

void TReinfApuracao::configurar() {
    TTransmissor::getInstance().configurarTransmissor(m_idApuracaoReinf);
}

void TReinfApuracao::gerarDadosContribuinteReinf() {
    m_evento1000->apurarEvento();
}
void TReinfApuracao::gerarProcessosJudiciais() {
    m_evento1070->apurarEvento();
}
void TReinfApuracao::gerarServicosTomados() {
    m_evento2010->apurarEvento();
}
void TReinfApuracao::gerarComercializacaoProducao() {
    m_evento2050->apurarEvento();
}
void TReinfApuracao::gerarAquisicaoProducaoRural() {
    m_evento2055->apurarEvento();
}
void TReinfApuracao::gerarCPRB() {
    m_evento2060->apurarEvento();
}
void TReinfApuracao::GerarPagamentosCreditosPessoaFisica() {
    m_evento4010->apurarEvento();
}
void TReinfApuracao::GerarPagamentosCreditosPessoaJuridica() {
    m_evento4020->apurarEvento();
}
void TReinfApuracao::GerarPagamentosCreditosNaoIdentificados() {
    m_evento4040->apurarEvento();
}
void TReinfApuracao::GerarRetencaRecebimento() {
    m_evento4080->apurarEvento();
}
void TReinfApuracao::gerarFechamento() {
    m_evento2099->apurarEvento();
}
void TReinfApuracao::gerarFechamento4099() {
    m_evento4099->apurarEvento();
}

void TReinfApuracao::enviarApuracao() {
    try {
        configurar();
        m_evento1000->enviar();
        m_evento1070->enviar();
        for (TEventoReinf* periodico : std::initializer_list<TEventoReinf*>{
                 m_evento2010.get(), m_evento2050.get(), m_evento2055.get(), m_evento2060.get(),
                 m_evento4010.get(), m_evento4020.get(), m_evento4040.get(), m_evento4080.get()})
            periodico->enviar();
        const long espera = TTransmissor::getInstance().configuracao().esperaFechamentoMs;
        auto acompanhar = [espera](TEventoFechamento& fechamento) {
            if (fechamento.Status() == CodigoRetorno::EmProcessamento &&
                !fechamento.NumeroProtocolo().empty()) {
                TTransmissor::getInstance().esperar(espera);
                fechamento.consultar(fechamento.IdEvento(), fechamento.NumeroProtocolo());
            }
        };
        if (m_evento2099->enviar())
            acompanhar(*m_evento2099);
        if (m_evento4099->enviar(0))
            acompanhar(*m_evento4099);
    } catch (const std::exception& e) {
        throw std::runtime_error(std::string("Erro ao Tentar Transmitir. ") + e.what());
    }
}

void TReinfApuracao::consultarRegistro(IdReinf idEvento, const std::string& numeroProtocolo) {
    configurar();
    TTransmissor::getInstance().consultar(idEvento, numeroProtocolo);
}

void TReinfApuracao::consultarFechamento(IdReinf idEvento, const std::string& numeroProtocolo) {
    configurar();
    m_evento2099->consultar(idEvento, numeroProtocolo);
}

void TReinfApuracao::consultarFechamento4099(IdReinf idEvento, const std::string& numeroProtocolo) {
    configurar();
    m_evento4099->consultar(idEvento, numeroProtocolo);
}

template <class Builder>
void TReinfApuracao::excluirEvento(Builder& builder, IdReinf idReinfEvento) {
    configurar();
    builder.gerarEventoExclusao(idReinfEvento);
    m_evento9000->enviar();
}

void TReinfApuracao::excluirServicosTomados() {
    excluirEvento(*m_evento2010, 0);
}
void TReinfApuracao::excluirComercializacaoProducao(IdReinf id) {
    excluirEvento(*m_evento2050, id);
}
void TReinfApuracao::excluiraAquisicaoProducaoRural(IdReinf id) {
    excluirEvento(*m_evento2055, id);
}
void TReinfApuracao::excluirCPRB(IdReinf id) {
    excluirEvento(*m_evento2060, id);
}
void TReinfApuracao::ExcluirPagamentosCreditosPessoaFisica(IdReinf id) {
    excluirEvento(*m_evento4010, id);
}
void TReinfApuracao::ExcluirPagamentosCreditosPessoaJuridica(IdReinf id) {
    excluirEvento(*m_evento4020, id);
}

void TReinfApuracao::reabrirApuracao() {
    orvix::data::StoredProc proc("pkg_reinf_apuracao.reabrirapuracao");
    proc.bind("p_id_reinf_apuracao", m_idApuracaoReinf);
    proc.execProc();
}

void TReinfApuracao::reabrirReinf() {
    configurar();
    m_evento2098->apurarEvento();
    m_evento2098->enviar();
    m_evento4099->apurarEvento();
    m_evento4099->enviar(1);
}

bool TReinfApuracao::PossuiFechamentoAutrorizado() const {
    return TGenericReinf::getInstance().eventoAutorizadoNaReceita(m_idApuracaoReinf, teR2099) > 0;
}

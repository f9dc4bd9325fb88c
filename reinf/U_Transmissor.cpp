/*
 * Turns an assessment's database rows into a configured efdreinf client, sends and consults its
 * events, and records each answer from the Receita back on the event row. `configurarTransmissor`
 * must run first: it resets the event Id allocator, reads the company, certificate and
 * orvix_fis.reinf_configuracao rows, and hands the client a ClientConfig. A consultation reads the
 * row, asks the client, and lets `lerConsulta` turn the answer into a RegistroRetorno and a return
 * code. `registrar` then writes that result, reads the totals, fulfils a new acceptance's duty and
 * calls the observer. A Sessao holds the transmitter's lock and installs the tracking object that
 * `esperar` and `pararSeCancelado` check for cancel requests.
 */
#include "reinf/U_Transmissor.h"

#include "datalayer/connection.h"
#include "datalayer/database.h"
#include "datalayer/databaseerror.h"
#include "efdreinf/batch.h"
#include "efdreinf/client.h"
#include "efdreinf/error.h"
#include "reinf/U_ErroFluxo.h"
#include "reinf/U_EstadoFechamento.h"
#include "reinf/U_TiposEvento.h"
#include "reinf/U_Totalizadores.h"
#include "routines/U_Orvix.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <set>
#include <stdexcept>
#include <thread>

using orvix::DateTime;

namespace {

// Separator that AcrescentarLinha puts between the lines of an accumulated message.
constexpr const char* Cr = "\r";

// Only "0" and "2" are mapped to a state of their own; any other code, "1" and an empty string
// included, falls back to NaoEnviado.
std::string situacaoDoRetorno(const std::string& cdRetorno) {
    if (cdRetorno == "0")
        return SituacaoRfb::Autorizado;
    if (cdRetorno == "2")
        return SituacaoRfb::EmProcessamento;
    return SituacaoRfb::NaoEnviado;
}

// Reads the Linux /proc/self/exe link; when that fails, the working directory is used instead. Its
// result is the base for the default schema folder.
std::filesystem::path pastaDoExecutavel() {
    std::error_code erro;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", erro);
    return erro ? std::filesystem::current_path() : exe.parent_path();
}

// A missing key, an empty value or text that stol rejects (including out-of-range numbers) all
// yield the default. stol reads a leading number, so "30ms" gives 30.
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

// A missing key yields an empty string, which callers treat as unset.
std::string configuracaoTexto(const std::map<std::string, std::string>& valores,
                              const std::string& chave) {
    const auto it = valores.find(chave);
    return it == valores.end() ? std::string() : it->second;
}

// "11.222.333/0001-81, 44555666000177" -> the digits of each CNPJ.
std::vector<std::string> listaDeCnpjs(const std::string& texto) {
    // The list starts with one empty entry, and a separator opens a new one only when the current
    // entry is non-empty, so ", ," never produces empties. Dots, slashes and dashes are dropped.
    // The trailing empty entry is removed, so empty text gives an empty list.
    std::vector<std::string> cnpjs(1);
    for (char c : texto) {
        if (c == ',' || c == ';' || c == ' ') {
            if (!cnpjs.back().empty())
                cnpjs.emplace_back();
        } else if (c >= '0' && c <= '9') {
            cnpjs.back() += c;
        }
    }
    if (cnpjs.back().empty())
        cnpjs.pop_back();
    return cnpjs;
}

// A duplicate answer is this very event when each return names its Id and carries the hash
// of the content that was posted.
bool mesmoConteudo(const efdreinf::EventResult& evento, const std::string& xmlLote) {
    // The event hash is computed lazily, at most once, and only when some return carries a hash. A
    // return without an Id passes the Id check, and an event with no returns counts as the same
    // content.
    std::string hash;
    for (const efdreinf::ReturnEvent& r : evento.returns) {
        if (!r.idEv.empty() && r.idEv != evento.id)
            return false;
        if (r.hash.empty())
            continue;
        if (hash.empty())
            hash = efdreinf::eventHash(xmlLote, evento.id);
        if (hash != r.hash)
            return false;
    }
    return true;
}

} // namespace

// The separator goes only between lines, so the first line is never preceded by a carriage return.
void AcrescentarLinha(std::string& mensagem, const std::string& linha) {
    if (!mensagem.empty())
        mensagem += Cr;
    mensagem += linha;
}

// The whole text must be an integer: "12a" fails because usados stops at 2. Empty text makes stoi
// throw, and that becomes the same AnswerError.
int TTransmissor::codigoRetorno(const std::string& texto) {
    try {
        size_t usados = 0;
        const int codigo = std::stoi(texto, &usados);
        if (usados == texto.size())
            return codigo;
    } catch (const std::exception&) {
    }
    throw efdreinf::AnswerError("'" + texto + "' não é um código de retorno válido.");
}

// Text that is not ISO yields a default DateTime instead of an error.
DateTime TTransmissor::dataDoRetorno(const std::string& texto) {
    return DateTime::parseIso(texto).value_or(DateTime());
}

// Builds the prefix for error messages. A missing row shows "?" as the type.
std::string TTransmissor::descricaoRegistro(IdReinf idEvento) {
    auto q = TGenericReinf::getInstance().getDataSet(
        "select tipo_evento from orvix_fis.reinf_evento where id_reinf_evento = :id");
    q->bind("id", idEvento);
    q->open();
    const std::string tipo = q->eof() ? std::string("?") : q->field("tipo_evento").asString();
    return "Evento " + tipo + " (registro " + std::to_string(idEvento) + "): ";
}

// Sessao relies on this single instance.
TTransmissor& TTransmissor::getInstance() {
    static TTransmissor instancia;
    return instancia;
}

// The client asks the transmitter for every event Id, so the Ids come from m_idsEvento and follow
// its state.
TTransmissor::TTransmissor() : m_componente(std::make_unique<efdreinf::Client>()) {
    m_componente->setIdAllocator(
        [this](int tpInsc, const std::string& nrInsc, const DateTime& instante) {
            return m_idsEvento.proximo(tpInsc, nrInsc, instante);
        });
}

TTransmissor::~TTransmissor() = default;

void TTransmissor::configurarTransmissor(IdReinf idApuracaoReinf) {
    // Ids reserved for a previous configuration are discarded before another assessment is
    // configured.
    m_idsEvento.descartar();
    ConfiguracaoTransmissor c;
    c.idApuracao = idApuracaoReinf;
    {
        auto q = TGenericReinf::getInstance().getDataSet(
            "select orvix.so_numero(e.cgc) cgc, e.uf, e.natureza_juridica,\n"
            "       pkg_reinf_apuracao.buscacodigoversaoreinf(localtimestamp) versao,\n"
            "       a.ambiente, p.caminho_certificado, p.senha_certificado\n"
            "  from orvix_fis.reinf_apuracao a\n"
            "  join orvix_fis.empresa e on e.codigo_empresa = a.codigo_empresa\n"
            "  join orvix_nfe.parametros p on p.codigo_empresa = a.codigo_empresa\n"
            " where a.id_reinf_apuracao = :id_reinf_apuracao");
        q->bind("id_reinf_apuracao", idApuracaoReinf);
        q->open();
        // The inner joins mean that a missing company row or a missing NFe parameters row also
        // ends up here.
        if (q->eof())
            throw ErroFluxo(ErroFluxo::Tipo::Certificado,
                            "Não foi possivel localizar parametros NFe para a empresa "
                            "correspondente! Verifique!");
        c.cnpj = q->field("cgc").asString();
        c.uf = q->field("uf").asString();
        c.naturezaJuridica = q->field("natureza_juridica").asString();
        c.versao = static_cast<int>(q->field("versao").asInteger());
        c.ambiente = static_cast<int>(q->field("ambiente").asInteger());
        c.caminhoCertificado = q->field("caminho_certificado").asString();
        // The certificate path is checked before the remaining configuration is read. An empty
        // path or anything that is not a regular file stops here.
        if (c.caminhoCertificado.empty() || !std::filesystem::is_regular_file(c.caminhoCertificado))
            throw ErroFluxo(ErroFluxo::Tipo::Certificado, "Certificado não encontrado (" +
                                                              c.caminhoCertificado +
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
    // Defaults apply when a key is absent or unreadable: 5000 ms timeout, 2 attempts, 2000 ms
    // between attempts, and one event per batch.
    c.timeoutMs = configuracaoNumerica(valores, "timeout_ms", 5000);
    c.tentativas = static_cast<int>(configuracaoNumerica(valores, "tentativas", 2));
    c.intervaloTentativasMs = configuracaoNumerica(valores, "intervalo_tentativas_ms", 2000);
    c.esperaConsultaMs = configuracaoNumerica(valores, "espera_consulta_ms", 2000);
    c.esperaFechamentoMs = configuracaoNumerica(valores, "espera_fechamento_ms", 3000);
    c.eventosPorLote = static_cast<int>(configuracaoNumerica(valores, "eventos_por_lote", 1));
    c.consultasPorLote = static_cast<int>(configuracaoNumerica(valores, "consultas_por_lote", 30));
    // The limit is kept at 1024 bytes or more, so a configured 500 becomes 1024.
    c.limiteRespostaBytes = static_cast<std::size_t>(std::max<long>(
        1024, configuracaoNumerica(valores, "limite_resposta_bytes",
                                   static_cast<long>(efdreinf::DefaultMaxAnswerBytes))));
    c.procuradores = listaDeCnpjs(configuracaoTexto(valores, "procurador_cnpj"));

    efdreinf::ClientConfig componente;
    componente.pfxPath = c.caminhoCertificado;
    componente.pfxPassword = c.senhaCertificado;
    // Only ambiente 0 selects production; any other value selects the restricted environment.
    componente.environment =
        c.ambiente == 0 ? efdreinf::Environment::Production : efdreinf::Environment::Restricted;
    componente.layout = efdreinf::layoutFromVersionCode(c.versao);
    // The contributor is always identified as type 1 with the CNPJ digits read above.
    componente.contributorType = 1;
    componente.contributorNumber = c.cnpj;
    componente.contributorNatJur = c.naturezaJuridica;
    componente.schemaFolder = c.pastaSchemas;
    componente.baseUrl = c.urlBase;
    componente.caBundle = c.caBundle;
    componente.timeoutMs = c.timeoutMs;
    componente.attempts = c.tentativas;
    componente.retryIntervalMs = c.intervaloTentativasMs;
    componente.maxAnswerBytes = c.limiteRespostaBytes;
    componente.authorisedSigners = c.procuradores;
    // m_config is replaced only after configure returns, so if configure throws, the previous
    // configuration stays.
    m_componente->configure(std::move(componente));
    m_config = std::move(c);
}

void TTransmissor::limparTransmissor() {
    m_componente->clearEvents();
}

void TTransmissor::adicionarEvento(efdreinf::Event evento) {
    m_componente->addEvent(std::move(evento));
}

// Returns false when a cancel request is seen, before or during the pause. For example, 120 ms
// sleeps 50, 50 and 20 ms, checking before each step. A zero or negative pause still checks once
// at the end.
bool TTransmissor::esperar(long milissegundos) const {
    if (m_acompanhamento && milissegundos > 0)
        m_acompanhamento->esperando(milissegundos);
    // Small steps, so that a cancel request does not wait for the whole pause.
    constexpr long Passo = 50;
    for (long restante = milissegundos; restante > 0; restante -= Passo) {
        if (m_acompanhamento && m_acompanhamento->cancelado())
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(restante, Passo)));
    }
    return !(m_acompanhamento && m_acompanhamento->cancelado());
}

// The session holds the m_uso lock for its whole lifetime. It swaps in its tracking object and
// keeps the previous one, which the destructor restores.
TTransmissor::Sessao::Sessao(AcompanhamentoTransmissao* acompanhamento)
    : m_trava(TTransmissor::getInstance().m_uso),
      m_anterior(TTransmissor::getInstance().m_acompanhamento) {
    TTransmissor::getInstance().m_acompanhamento = acompanhamento;
}

TTransmissor::Sessao::~Sessao() {
    TTransmissor::getInstance().m_acompanhamento = m_anterior;
}

// The row's previous state must be read before atualizarEvento overwrites it. Only a move into
// Autorizado, for an event type that has an acceptance duty, triggers cumprirAceite.
void TTransmissor::registrar(IdReinf idEvento, const RegistroRetorno& retorno) {
    TGenericReinf& registro = TGenericReinf::getInstance();
    bool aceitoAgoraComDever = false;
    if (retorno.situacao == SituacaoRfb::Autorizado) {
        auto q =
            registro.getDataSet("select situacao_rfb, tipo_evento from orvix_fis.reinf_evento\n"
                                " where id_reinf_evento = :id_reinf_evento");
        q->bind("id_reinf_evento", idEvento);
        q->open();
        aceitoAgoraComDever =
            !q->eof() && q->field("situacao_rfb").asString() != SituacaoRfb::Autorizado &&
            TemDeverDeAceite(TipoEventoDeTexto(q->field("tipo_evento").asString()));
    }
    // The registry records a new acceptance with its duty pending; it is fulfilled at once, and
    // a duty that fails stays pending (with its cause) for the next send or consultation.
    registro.atualizarEvento(idEvento, retorno);
    // The totals are read from the return now stored on the row, so this call must follow
    // atualizarEvento.
    TTotalizadores::registrarRetorno(idEvento, retorno);
    if (aceitoAgoraComDever)
        TEstadoFechamento::cumprirAceite(idEvento);
    if (m_observador)
        m_observador(idEvento, retorno.situacao, retorno.protocolo);
}

// Used between steps so that a cancel request surfaces as an ErroFluxo of type Cancelado.
void TTransmissor::pararSeCancelado() const {
    if (m_acompanhamento && m_acompanhamento->cancelado())
        throw ErroFluxo(ErroFluxo::Tipo::Cancelado, ErroFluxo::MensagemCancelado);
}

void TTransmissor::eventoConcluido(IdReinf idEvento) const {
    if (m_acompanhamento)
        m_acompanhamento->eventoConcluido(idEvento);
}

void TTransmissor::notificar(IdReinf idEvento, const std::string& situacao,
                             const std::string& protocolo) const {
    if (m_observador)
        m_observador(idEvento, situacao, protocolo);
}

// Keeps the latest protocol and processing date, for use after the send or consultation.
void TTransmissor::anotarProcessamento(const std::string& protocolo, const DateTime& data) {
    m_ultimoProtocolo = protocolo;
    m_ultimaDataProcessamento = DataOuHoje(data);
}

// Every other event of the month needs the contributor's R-1000 accepted: while the month's
// R-1000 is in processing they would only be refused.
void TTransmissor::exigirContribuinteAceito(IdReinf idEvento) const {
    // Finds a row only when the event is not an R1000 and its assessment has an R1000 in situation
    // 'P'.
    auto q = TGenericReinf::getInstance().getDataSet(
        "select 1 from orvix_fis.reinf_evento e\n"
        "  join orvix_fis.reinf_evento c on c.id_reinf_apuracao = e.id_reinf_apuracao\n"
        " where e.id_reinf_evento = :id_reinf_evento and e.tipo_evento <> 'R1000'\n"
        "   and c.tipo_evento = 'R1000' and c.situacao_rfb = 'P'");
    q->bind("id_reinf_evento", idEvento);
    q->open();
    if (!q->eof())
        throw ErroFluxo(ErroFluxo::Tipo::Aguardando,
                        descricaoRegistro(idEvento) +
                            "aguarda o aceite do R-1000 do contribuinte, ainda em processamento "
                            "na Receita: consulte a apuração e envie novamente.");
}

// The row's state, send Id and batch XML are read before consulting. A missing row leaves all
// three empty. A thrown exception, a non-200 status or a missing answer returns SemResposta and
// leaves the row untouched.
int TTransmissor::consultar(IdReinf idEvento, const std::string& numeroProtocolo) {
    std::string situacaoNoInicio, idEventoEnvio, xmlLote;
    {
        auto q = TGenericReinf::getInstance().getDataSet(
            "select e.situacao_rfb, coalesce(e.id_evento_envio, '') id_evento_envio,\n"
            "       coalesce(l.xml_lote, '') xml_lote\n"
            "  from orvix_fis.reinf_evento e\n"
            "  left join orvix_fis.reinf_lote l on l.id_reinf_lote = e.id_reinf_lote\n"
            " where e.id_reinf_evento = :id_reinf_evento");
        q->bind("id_reinf_evento", idEvento);
        q->open();
        if (!q->eof()) {
            situacaoNoInicio = q->field("situacao_rfb").asString();
            idEventoEnvio = q->field("id_evento_envio").asString();
            xmlLote = q->field("xml_lote").asString();
        }
    }
    efdreinf::Exchange troca;
    try {
        troca = m_componente->consult(numeroProtocolo);
    } catch (const std::exception&) {
        return CodigoRetorno::SemResposta;
    }
    if (troca.response.status != 200 || !troca.answer)
        return CodigoRetorno::SemResposta;
    LeituraConsulta leitura =
        lerConsulta(*troca.answer, numeroProtocolo, layout2(), idEventoEnvio, xmlLote);
    // Rows are written only when lerConsulta reached a verdict; otherwise only the code is
    // returned.
    if (leitura.registrar) {
        // A consultation's verdict decides the row; it is recorded over the state the row had
        // when the consultation began.
        leitura.registro.decidido = true;
        leitura.registro.situacaoAnterior = situacaoNoInicio;
        registrar(idEvento, leitura.registro);
    }
    return leitura.codigo;
}

TTransmissor::LeituraConsulta TTransmissor::lerConsulta(const efdreinf::Answer& resposta,
                                                        const std::string& numeroProtocolo,
                                                        bool layout2,
                                                        const std::string& idEventoEnvio,
                                                        const std::string& xmlLote) {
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
        // The event's own return is the Receita's verdict the returns viewer shows.
        if (!r.xml.empty())
            registro.xmlRetorno = r.xml;
        if (r.cdRetorno == "0" && !r.nrRecArqBase.empty())
            registro.recibo = r.nrRecArqBase;
        for (const auto& o : r.ocorrencias) {
            AcrescentarLinha(registro.mensagem, o.codResp + " - " + o.dscResp +
                                                    (comLocal ? " " + o.localErroAviso : ""));
            if (o.codResp == "MS0008")
                return false;
        }
        return true;
    };

    // Layout 1 looks only at evtTotalContrib returns. The row is recorded only if at least one of
    // them set a situation.
    if (!layout2) {
        for (const efdreinf::ReturnEvent* r : resposta.allReturns())
            if (r->kind == "evtTotalContrib" && !lerRetorno(*r, r->nrProtEntr, false))
                return l;
        l.registrar = !registro.situacao.empty();
        return l;
    }

    // A non-numeric status code throws AnswerError out of lerConsulta.
    const int status = codigoRetorno(resposta.statusCode);
    switch (status) {
    case 0:
        registro.situacao = SituacaoRfb::Autorizado;
        l.codigo = status;
        break;
    // Status 1 returns the EmProcessamento code, while status 2 keeps its own number.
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
    // Nothing is recorded, and l keeps its initial code.
    default: // 8, 9, 99: the consultation itself failed
        return l;
    }
    registro.dhProcesso = dataDoRetorno(resposta.dhRecepcao);
    if (!resposta.protocoloEnvio.empty())
        registro.protocolo = resposta.protocoloEnvio;
    // In a batch of several events each row reads only its own return: the batch's
    // occurrences and a neighbour's verdict are not its own.
    const bool soDoEvento = !idEventoEnvio.empty() && !resposta.events.empty();
    if (!soDoEvento)
        for (const auto& o : resposta.occurrences)
            AcrescentarLinha(registro.mensagem,
                             o.codigo + " - " + o.descricao + " " + o.localizacao);

    bool retornado = false;
    for (const auto& evento : resposta.events) {
        if (soDoEvento && evento.id != idEventoEnvio)
            continue;
        retornado = true;
        // The return types are read in this order, so a later one found overwrites what an earlier
        // one set.
        for (const std::string tipo : {"evtTotal", "evtRet", "evtTotalContrib", "evtRetCons"}) {
            const efdreinf::ReturnEvent* r = evento.find(tipo);
            if (!r)
                continue;
            // evtRet and evtRetCons carry the batch protocol; the other two carry the entry
            // protocol.
            const bool porLote = tipo == "evtRet" || tipo == "evtRetCons";
            if (!lerRetorno(*r, porLote ? r->nrProtLote : r->nrProtEntr, true))
                return l;
        }
        // A duplicate with different content replaces the whole message, clears the receipt and
        // marks the row NaoEnviado with the Recusado code.
        if (evento.duplicate && !mesmoConteudo(evento, xmlLote)) {
            // The Receita holds another event under this Id: its receipt is not ours.
            registro.mensagem = "Evento " + evento.id +
                                ": a Receita respondeu como duplicado um evento de mesmo Id e "
                                "conteúdo diferente (recibo " +
                                registro.recibo +
                                "); este evento não foi aceito e será assinado de novo no "
                                "próximo envio.";
            registro.situacao = SituacaoRfb::NaoEnviado;
            registro.recibo.clear();
            l.codigo = CodigoRetorno::Recusado;
        }
    }
    // When the event is absent from the answer, status 1 still records EmProcessamento; any other
    // status decides nothing.
    if (soDoEvento && !retornado && status != 1) {
        l.codigo = CodigoRetorno::SemResposta; // processed without this event: decides nothing
        return l;
    }
    l.registrar = true;
    return l;
}

// Only codes in this set are accepted, and text stoi cannot read becomes -1, which throws. The
// result has two digits, so "7" becomes "07" and "85" stays "85".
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

// The result has two digits: 2 becomes "02" and 90 becomes "90". A code outside the set throws.
std::string TTransmissor::indicativoDeSuspencao(int tipo) {
    // Every code of the official table, deposits (2 and 3) included.
    static const std::set<int> validos{1, 2, 3, 4, 5, 8, 9, 10, 11, 12, 13, 90, 92};
    if (!validos.count(tipo))
        throw std::runtime_error("Indicativo de suspensão " + std::to_string(tipo) +
                                 " não existe no leiaute do EFD-Reinf.");
    return (tipo < 10 ? "0" : "") + std::to_string(tipo);
}

#pragma once

// The EFD-Reinf engine: the event registry (TGenericReinf), the transmitter (TTransmissor)
// and the assessment coordinator (TReinfApuracao). Builders live in U_Eventos.h.

#include "U_ReinfConstants.h"
#include "datetime.h"
#include "events.h"
#include "query.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace efdreinf {
class Client;
struct Answer;
struct Exchange;
} // namespace efdreinf

using IdReinf = std::int64_t;

// What one answer of the Receita leaves on an event row.
struct RegistroRetorno {
    std::string protocolo; // empty keeps the stored one
    std::string mensagem;
    orvix::DateTime dhProcesso; // empty: today
    std::string xmlEnvio;       // empty keeps the stored one (consultations)
    std::string xmlRetorno;     // empty keeps the stored one
    std::string situacao;
    std::string recibo; // receipt of an accepted event; empty keeps the stored one
};

// The one place that reads and writes reinf_evento rows for the engine. Stateless.
class TGenericReinf {
public:
    static TGenericReinf& getInstance();

    // A new, unopened query on "data_base"; the caller owns it.
    std::unique_ptr<orvix::data::Query> getDataSet(const std::string& sql) const;
    std::string tipoEventoStr(EnumTipoEvento evento) const { return TipoEventoTexto(evento); }
    EnumTipoEvento tipoEvento(std::string_view eventoStr) const;
    IdReinf novoEvento(IdReinf idApuracaoReinf, EnumTipoEvento tipoEvento,
                       const std::string& referencia, const std::string& idEventoReferencia);
    // Id of an accepted row of the type that no other row references, or 0.
    IdReinf eventoAutorizadoNaReceita(IdReinf idApuracaoReinf, EnumTipoEvento tipoEvento) const;
    void excluirEventoNaoEnviado(IdReinf idApuracaoReinf, EnumTipoEvento tipoEvento);
    void atualizarEvento(IdReinf idEvento, const RegistroRetorno& retorno);

private:
    TGenericReinf() = default;
};

// Settings of the current assessment, read from the database before every action.
struct ConfiguracaoTransmissor {
    IdReinf idApuracao = 0;
    std::string cnpj, uf;
    int ambiente = 0; // 0 production, 1 homologation
    int versao = 6;   // 0-4 layouts 1.x, 5-6 layouts 2.x
    std::string caminhoCertificado, senhaCertificado;
    std::string urlBase, pastaSchemas, caBundle;
    long timeoutMs = 5000;
    int tentativas = 2;
    long intervaloTentativasMs = 2000;
    long esperaConsultaMs = 2000;
    long esperaFechamentoMs = 3000;
};

// The engine's only gateway to the Receita: signs and sends the event a builder filled,
// consults by protocol, and records every answer on the event's row as soon as it arrives.
class TTransmissor {
public:
    static TTransmissor& getInstance();
    ~TTransmissor();

    void configurarTransmissor(IdReinf idApuracaoReinf);
    void limparTransmissor();
    // The builders fill exactly one event between limparTransmissor and enviarEvento.
    void adicionarEvento(efdreinf::Event evento);
    // -1 when nothing came back; else 0 accepted, 1 refused, 2 in processing.
    int enviarEvento(IdReinf idEvento);
    int consultar(IdReinf idEvento, const std::string& numeroProtocolo);

    // What a consultation answer records: code, whether to record at all, and the row's new
    // values. Layout 2.x reads the batch status and its return events; 1.x the R-5011 total.
    struct LeituraConsulta {
        int codigo = CodigoRetorno::SemResposta;
        bool registrar = false;
        RegistroRetorno registro;
    };
    static LeituraConsulta lerConsulta(const efdreinf::Answer& resposta,
                                       const std::string& numeroProtocolo, bool layout2);

    static std::string tipoClassificacaoTributaria(const std::string& tipo);
    static std::string indicativoDeSuspencao(int tipo);

    const ConfiguracaoTransmissor& configuracao() const { return m_config; }
    bool layout2() const { return m_config.versao >= 5; }
    const std::string& ultimoProtocolo() const { return m_ultimoProtocolo; }
    const orvix::DateTime& ultimaDataProcessamento() const { return m_ultimaDataProcessamento; }
    void esperar(long milissegundos) const;

    // Told after every row the transmitter records (progress for the command line).
    using Observador = std::function<void(IdReinf idEvento, const std::string& situacao,
                                          const std::string& protocolo)>;
    void setObservador(Observador observador) { m_observador = std::move(observador); }

    efdreinf::Client& componente() { return *m_componente; }

private:
    TTransmissor();
    void registrar(IdReinf idEvento, const RegistroRetorno& retorno);
    int registrarRecusaNaRecepcao(IdReinf idEvento, const efdreinf::Exchange& troca);
    int registrarEventosDoLote(IdReinf idEvento, const efdreinf::Exchange& troca);

    std::unique_ptr<efdreinf::Client> m_componente;
    ConfiguracaoTransmissor m_config;
    std::string m_ultimoProtocolo;
    orvix::DateTime m_ultimaDataProcessamento;
    Observador m_observador;
};

class TEvento1000;
class TEvento1070;
class TEvento2010;
class TEvento2050;
class TEvento2055;
class TEvento2060;
class TEvento2098;
class TEvento2099;
class TEvento4010;
class TEvento4020;
class TEvento4040;
class TEvento4080;
class TEvento4099;
class TEvento9000;

// Drives one assessment: assessment procedures, the whole send in its fixed order with the
// closing follow-up, consultations, exclusions through R-9000 and reopenings.
class TReinfApuracao {
public:
    explicit TReinfApuracao(IdReinf idApuracao);
    ~TReinfApuracao();
    TReinfApuracao(const TReinfApuracao&) = delete;
    TReinfApuracao& operator=(const TReinfApuracao&) = delete;

    IdReinf idApuracao() const { return m_idApuracaoReinf; }

    void gerarDadosContribuinteReinf();
    void gerarProcessosJudiciais();
    void gerarServicosTomados();
    void gerarComercializacaoProducao();
    void gerarAquisicaoProducaoRural();
    void gerarCPRB();
    void GerarPagamentosCreditosPessoaFisica();
    void GerarPagamentosCreditosPessoaJuridica();
    void GerarPagamentosCreditosNaoIdentificados();
    void GerarRetencaRecebimento();
    void gerarFechamento();
    void gerarFechamento4099();

    // Raises "Erro ao Tentar Transmitir. " + the cause; answered events keep their state.
    void enviarApuracao();
    void consultarRegistro(IdReinf idEvento, const std::string& numeroProtocolo);
    void consultarFechamento(IdReinf idEvento, const std::string& numeroProtocolo);
    void consultarFechamento4099(IdReinf idEvento, const std::string& numeroProtocolo);

    void excluirServicosTomados();
    void excluirComercializacaoProducao(IdReinf idReinfEvento);
    void excluiraAquisicaoProducaoRural(IdReinf idReinfEvento);
    void excluirCPRB(IdReinf idReinfEvento);
    void ExcluirPagamentosCreditosPessoaFisica(IdReinf idReinfEvento);
    void ExcluirPagamentosCreditosPessoaJuridica(IdReinf idReinfEvento);

    void reabrirApuracao();
    void reabrirReinf();

    TEvento2010& Evento2010() { return *m_evento2010; }
    TEvento2050& Evento2050() { return *m_evento2050; }
    TEvento2055& Evento2055() { return *m_evento2055; }
    TEvento2099& Evento2099() { return *m_evento2099; }
    TEvento4010& Evento4010() { return *m_evento4010; }
    TEvento4020& Evento4020() { return *m_evento4020; }
    TEvento4040& Evento4040() { return *m_evento4040; }
    TEvento4080& Evento4080() { return *m_evento4080; }
    TEvento4099& Evento4099() { return *m_evento4099; }
    bool PossuiFechamentoAutrorizado() const;

private:
    void configurar();
    template <class Builder> void excluirEvento(Builder& builder, IdReinf idReinfEvento);

    IdReinf m_idApuracaoReinf;
    std::unique_ptr<TEvento1000> m_evento1000;
    std::unique_ptr<TEvento1070> m_evento1070;
    std::unique_ptr<TEvento2010> m_evento2010;
    std::unique_ptr<TEvento2050> m_evento2050;
    std::unique_ptr<TEvento2055> m_evento2055;
    std::unique_ptr<TEvento2060> m_evento2060;
    std::unique_ptr<TEvento2098> m_evento2098;
    std::unique_ptr<TEvento2099> m_evento2099;
    std::unique_ptr<TEvento4010> m_evento4010;
    std::unique_ptr<TEvento4020> m_evento4020;
    std::unique_ptr<TEvento4040> m_evento4040;
    std::unique_ptr<TEvento4080> m_evento4080;
    std::unique_ptr<TEvento4099> m_evento4099;
    std::unique_ptr<TEvento9000> m_evento9000;
};

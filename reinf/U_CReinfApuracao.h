#pragma once

// The assessment coordinator (TReinfApuracao): one object that owns the fourteen builders
// of an assessment. The registry and the transmitter are in U_Transmissor.h; the builders in
// U_Eventos.h.

#include "reinf/U_Transmissor.h"

#include <memory>
#include <vector>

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
class TEventoReinf;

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

    // Raises ErroFluxo "Erro ao Tentar Transmitir. " + the cause, typed by the cause (a
    // cancel request as it stands); answered events keep their state. `eventosPorLote` above
    // 1 (0: the setting) sends in batch mode (layout 2.x).
    void enviarApuracao(int eventosPorLote = 0);
    void consultarRegistro(IdReinf idEvento, const std::string& numeroProtocolo);
    void consultarFechamento(IdReinf idEvento, const std::string& numeroProtocolo);
    void consultarFechamento4099(IdReinf idEvento, const std::string& numeroProtocolo);

    // The package's R-9000 row for one accepted event of a type (R-2010 by assessment: every
    // accepted one), without sending it.
    void gerarExclusao(EnumTipoEvento tipo, IdReinf idReinfEvento);

    void excluirServicosTomados();
    void excluirComercializacaoProducao(IdReinf idReinfEvento);
    void excluiraAquisicaoProducaoRural(IdReinf idReinfEvento);
    void excluirCPRB(IdReinf idReinfEvento);
    void ExcluirPagamentosCreditosPessoaFisica(IdReinf idReinfEvento);
    void ExcluirPagamentosCreditosPessoaJuridica(IdReinf idReinfEvento);

    void reabrirApuracao();
    void reabrirReinf();
    // The reopening of one series, in two steps: the package row (R-2098, or R-4099 marked
    // as a reopening), then its send with one follow-up consultation while in processing.
    void gerarReabertura(SerieFechamento serie);
    void enviarReabertura(SerieFechamento serie);

    // The builders in the order of a send (R-1000 ... R-4080, R-2099, R-4099, R-9000).
    std::vector<TEventoReinf*> construtoresEmOrdemDeEnvio() const;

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
    void exigirContribuinte() const;
    void exigirProcessos() const;
    // Batch mode: one step after the other (contributor, processes, periodic events,
    // closings), every batch of a step posted before the step's batches are consulted.
    void enviarEmLotes(std::size_t porLote);
    // One more consultation, after the closing pause, of a row still in processing.
    void acompanharEmProcessamento(IdReinf idEvento);
    void excluirEvento(EnumTipoEvento tipo, IdReinf idReinfEvento);
    // The builder of a type (null for a type without one).
    TEventoReinf* construtor(EnumTipoEvento tipo) const;
    std::vector<TEventoReinf*> construtores(const std::vector<EnumTipoEvento>& tipos) const;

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

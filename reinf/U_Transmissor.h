#pragma once

// The transmitter (TTransmissor): configuration, the operation's session and follow-up, and the
// recording of the Receita's answers on event rows. The registry is in U_Registro.h.

#include "common/datetime.h"
#include "datalayer/query.h"
#include "efdreinf/eventpipeline.h"
#include "efdreinf/events.h"
#include "reinf/U_Registro.h"
#include "reinf/U_ReinfConstants.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace efdreinf {
class Client;
struct Answer;
} // namespace efdreinf

// Told by the transmitter while it works for one operation (the assessment workflow): every
// wait, every event it finished, and asked before each send whether to stop.
class AcompanhamentoTransmissao {
public:
    virtual ~AcompanhamentoTransmissao() = default;
    virtual bool cancelado() const = 0;
    virtual void esperando(long milissegundos) = 0;
    virtual void eventoConcluido(IdReinf idEvento) = 0;
};

// Settings of the current assessment, read from the database before every action.
struct ConfiguracaoTransmissor {
    IdReinf idApuracao = 0;
    std::string cnpj, uf;
    std::string naturezaJuridica; // public bodies declare the full CNPJ
    int ambiente = 0;             // 0 production, 1 homologation
    int versao = 6;               // 0-4 layouts 1.x, 5-6 layouts 2.x
    std::string caminhoCertificado, senhaCertificado;
    std::string urlBase, pastaSchemas, caBundle;
    long timeoutMs = 5000;
    int tentativas = 2;
    long intervaloTentativasMs = 2000;
    long esperaConsultaMs = 2000;
    long esperaFechamentoMs = 3000;
    std::size_t limiteRespostaBytes = 4 * 1024 * 1024;
    int eventosPorLote = 1;                // batch mode above 1 (layout 2.x), at most 50
    int consultasPorLote = 30;             // consultations of a batch in processing during one send
    std::vector<std::string> procuradores; // CNPJs authorised to sign for any contributor
};

// The engine's only gateway to the Receita: signs and sends the event a builder filled,
// consults by protocol, and records every answer on the event's row as soon as it arrives.
// The engine's gateway to the Receita: the EFD-Reinf library's client configured for the current
// assessment, the operation that holds it, and the recording of an answer on its row (with what
// an acceptance obliges). Consulting one row by its protocol lives here too; sending one event is
// in U_EnvioEvento.h, batch mode and the recovery of a lost answer in U_EnvioLotes.h.
class TTransmissor {
public:
    static TTransmissor& getInstance();
    ~TTransmissor();

    void configurarTransmissor(IdReinf idApuracaoReinf);
    // Clears the library's events: the builders fill exactly one event between this and
    // TEnvioEvento::enviarEvento.
    void limparTransmissor();
    void adicionarEvento(efdreinf::Event evento);
    // -1 when nothing came back; else 0 accepted, 1 refused, 2 in processing.
    int consultar(IdReinf idEvento, const std::string& numeroProtocolo);

    // What a consultation answer records: code, whether to record at all, and the row's new
    // values. Layout 2.x reads the batch status and its return events; 1.x the R-5011 total.
    struct LeituraConsulta {
        int codigo = CodigoRetorno::SemResposta;
        bool registrar = false;
        RegistroRetorno registro;
    };
    // `idEventoEnvio` names the row's event in a batch of several: only its own return is read
    // (never a neighbour's, nor the batch's occurrences); nothing is recorded when the
    // processed batch does not return it.
    // `xmlLote` is the batch as posted: an answer that calls the event a duplicate is its
    // acceptance only when the return's Id and hash are this event's own.
    static LeituraConsulta lerConsulta(const efdreinf::Answer& resposta,
                                       const std::string& numeroProtocolo, bool layout2,
                                       const std::string& idEventoEnvio = {},
                                       const std::string& xmlLote = {});

    // Records an answer on the row, fulfils what a new acceptance obliges and tells the
    // observer.
    void registrar(IdReinf idEvento, const RegistroRetorno& retorno);
    // Every other event of the month needs the contributor's R-1000 accepted (ErroFluxo
    // Aguardando while it is in processing).
    void exigirContribuinteAceito(IdReinf idEvento) const;
    // ErroFluxo Cancelado when the operation asked to stop.
    void pararSeCancelado() const;
    // Tells the operation's follow-up that the row is complete.
    void eventoConcluido(IdReinf idEvento) const;
    // Tells the observer about a row recorded outside registrar (a whole batch at once).
    void notificar(IdReinf idEvento, const std::string& situacao,
                   const std::string& protocolo) const;
    // The protocol and processing date of the latest answer (read by the closing builders).
    void anotarProcessamento(const std::string& protocolo, const orvix::DateTime& data);

    static std::string tipoClassificacaoTributaria(const std::string& tipo);
    static std::string indicativoDeSuspencao(int tipo);
    // "Evento R-xxxx (registro n): ", the start of a message about a row.
    static std::string descricaoRegistro(IdReinf idEvento);
    // A return code as text; one that is not a number is an error of the answer.
    static int codigoRetorno(const std::string& texto);
    static orvix::DateTime dataDoRetorno(const std::string& texto);

    const ConfiguracaoTransmissor& configuracao() const { return m_config; }
    bool layout2() const { return m_config.versao >= 5; }
    const std::string& ultimoProtocolo() const { return m_ultimoProtocolo; }
    const orvix::DateTime& ultimaDataProcessamento() const { return m_ultimaDataProcessamento; }
    // Waits in small steps; false (at once) when the operation was cancelled meanwhile.
    bool esperar(long milissegundos) const;

    // One operation at a time may drive the transmitter: the session holds it (other threads
    // wait) and installs the operation's follow-up until it ends.
    class Sessao {
    public:
        explicit Sessao(AcompanhamentoTransmissao* acompanhamento);
        ~Sessao();
        Sessao(const Sessao&) = delete;
        Sessao& operator=(const Sessao&) = delete;

    private:
        std::unique_lock<std::recursive_mutex> m_trava;
        AcompanhamentoTransmissao* m_anterior;
    };

    // Told after every row the transmitter records (progress for the command line).
    using Observador = std::function<void(IdReinf idEvento, const std::string& situacao,
                                          const std::string& protocolo)>;
    void setObservador(Observador observador) { m_observador = std::move(observador); }

    efdreinf::Client& componente() { return *m_componente; }

private:
    TTransmissor();

    std::unique_ptr<efdreinf::Client> m_componente;
    // Event Ids by blocks of a batch's size; forgotten at every configuration.
    ReservaIdsEvento m_idsEvento{50};
    ConfiguracaoTransmissor m_config;
    std::string m_ultimoProtocolo;
    orvix::DateTime m_ultimaDataProcessamento;
    Observador m_observador;
    AcompanhamentoTransmissao* m_acompanhamento = nullptr;
    std::recursive_mutex m_uso;
};

// Appends a line to a message of the Receita's occurrences (lines end with CR).
void AcrescentarLinha(std::string& mensagem, const std::string& linha);

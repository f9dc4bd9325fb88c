#pragma once

// The engine's row registry (TGenericReinf) and its gateway to the Receita (TTransmissor):
// what every builder needs. The assessment coordinator is in U_CReinfApuracao.h.

#include "reinf/U_ReinfConstants.h"
#include "common/datetime.h"
#include "efdreinf/eventpipeline.h"
#include "efdreinf/events.h"
#include "datalayer/query.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace efdreinf {
class Client;
struct Answer;
struct Exchange;
} // namespace efdreinf

using IdReinf = std::int64_t;

// Runs `trabalho` as one unit of work on "data_base": a transaction of its own, or a savepoint
// of the one the caller already opened.
void ExecutarEmTransacao(const std::function<void()>& trabalho);

// Any bytes as text the database stores: valid UTF-8 stays as it is, every byte that is not
// part of a valid sequence (and NUL) becomes U+FFFD.
std::string TextoArmazenavel(std::string_view bytes);

// What one answer of the Receita leaves on an event row.
struct RegistroRetorno {
    std::string protocolo; // empty keeps the stored one
    std::string mensagem;
    orvix::DateTime dhProcesso; // empty: today
    std::string xmlEnvio;       // empty keeps the stored one (consultations)
    std::string xmlRetorno;     // empty keeps the stored one
    std::string situacao;
    std::string recibo; // receipt of an accepted event; empty keeps the stored one
    // The answer decides the row (accepted, processing under a protocol, or refused): it may
    // be signed anew. An answer that decides nothing leaves a possibly received row as it is.
    bool decidido = false;
    // The state the row must still have for the answer to be recorded; empty: any.
    std::string situacaoAnterior;
};

// A batch committed before it left, so that it can be posted again byte for byte.
struct LoteEnviado {
    IdReinf idLote = 0;
    std::string xml;
};

// One event of a batch being committed: its row, the signed event's Id and, in batch mode, the
// signed event itself (the row's xml_envio; empty keeps the stored one).
struct EventoDoLote {
    IdReinf idEvento = 0;
    std::string idXml;
    std::string xml;
};

// A batch the Receita received (it has a protocol), waiting for its processing.
struct LoteNoAr {
    IdReinf idLote = 0;
    std::string protocolo;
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
    // Records an answer on the row. ErroFluxo Situacao when the row no longer has the state the
    // answer expects (another workstation recorded it meanwhile). Text that is not valid UTF-8
    // is stored with each invalid byte replaced by U+FFFD.
    void atualizarEvento(IdReinf idEvento, const RegistroRetorno& retorno);
    // Commits a signed batch before it is posted: the batch bytes, and on every row its event
    // Id, the batch and the mark "possibly received". Rows must be unsent and unmarked.
    IdReinf registrarLote(IdReinf idApuracao, const std::string& xmlLote,
                          const std::vector<EventoDoLote>& eventos);
    // The batch a possibly received row must be posted again with, if it has one.
    std::optional<LoteEnviado> loteNaoDecidido(IdReinf idEvento) const;
    // The stored batch itself.
    std::optional<LoteEnviado> loteGuardado(IdReinf idLote) const;
    // Batches that left with rows of the type and no answer decided them, oldest first.
    std::vector<IdReinf> lotesNaoDecididos(IdReinf idApuracao, EnumTipoEvento tipo) const;
    // Batches with rows of the assessment in processing, oldest first.
    std::vector<LoteNoAr> lotesEmProcessamento(IdReinf idApuracao) const;
    // Rows a batch carries now (a row refused and sent again belongs to its later batch).
    std::vector<IdReinf> eventosDoLote(IdReinf idLote) const;
    void registrarProtocoloDoLote(IdReinf idLote, const std::string& protocolo);
    // Stored state of a row ("" when there is none).
    std::string situacaoEvento(IdReinf idEvento) const;

    // What an accepted row obliges, whichever exchange saw the acceptance: R-1000 records the
    // authorised validity, R-9000 releases the excluded event, a closing moves the assessment,
    // a reopening opens it once no series stays closed. A failing duty leaves its message on
    // the row.
    void cumprirAceite(IdReinf idEvento);
    // Whether an acceptance of the type obliges anything (R-1000, R-9000, closings,
    // reopenings).
    static bool temDeverDeAceite(EnumTipoEvento tipo);

    // The closings stored for one series of an assessment.
    // -1 no closing row; else 0 accepted, 1 not sent or refused, 2 in processing (latest row).
    int situacaoFechamento(IdReinf idApuracao, SerieFechamento serie) const;
    // The month needs the series' closing: it has a closing row or live events of the series.
    bool fechamentoExigido(IdReinf idApuracao, SerieFechamento serie) const;
    // The latest closing of the series is accepted and no accepted reopening followed it.
    bool serieFechadaNaReceita(IdReinf idApuracao, SerieFechamento serie) const;
    // "EV" when every closing the month needs is accepted, "PR" when one is in processing,
    // else "FE"; with the latest transmission date of those closings.
    struct SituacaoCalculada {
        std::string situacao;
        orvix::DateTime dataTransmissao;
    };
    // A month without any required closing (only table events) is "EV" once every live event
    // is accepted, "PR" while one is in processing.
    SituacaoCalculada situacaoPelosFechamentos(IdReinf idApuracao) const;
    // A closed ("FE") or processing ("PR") assessment takes the situation of its closings,
    // stamped with the user and the later transmission date when "EV" or "PR". Returns the
    // stored situation.
    std::string atualizarSituacaoPelosFechamentos(IdReinf idApuracao);
    // "FE"/"EV" back to "AB" (closing stamps cleared, unsent closings removed) once no series
    // stays closed at the Receita and no reopening is in processing. True when it reopened.
    bool concluirReabertura(IdReinf idApuracao);
    // Id of the latest reopening row of the series, or 0.
    IdReinf ultimaReabertura(IdReinf idApuracao, SerieFechamento serie) const;

private:
    TGenericReinf() = default;
    SituacaoCalculada situacaoSemFechamento(IdReinf idApuracao) const;
};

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

    // Batch mode. Events per batch of this send: `pedido` (0: the setting), 1 for layout 1.x,
    // never above 50.
    std::size_t eventosPorLote(int pedido = 0) const;
    // Signs and validates the row's event at once (a refusal names the row) and keeps it for
    // the next batch. The first event of a batch waits for the contributor's R-1000.
    void adicionarAoLote(IdReinf idEvento, efdreinf::Event evento);
    std::size_t eventosNoLote() const { return m_lote.size(); }
    // Posts the events kept as one batch, committed before it leaves, and records the
    // reception answer on every row. A batch the Receita received is appended to `noAr`.
    void enviarLote(std::vector<LoteNoAr>& noAr);
    // Posts again, byte for byte, a stored batch no answer decided.
    void reenviarLote(IdReinf idLote, std::vector<LoteNoAr>& noAr);
    // Consults the batches until each is processed, recording every row by its own return;
    // gives up after `consultasPorLote` rounds, or a round without any answer, leaving the
    // rest in processing for a later consultation. ErroFluxo Cancelado when a pause was cut.
    void acompanharLotes(std::vector<LoteNoAr> lotes);
    // One consultation of a batch; true when it was processed and its rows recorded.
    enum class EstadoLote { Processado, EmProcessamento, SemResposta };
    EstadoLote consultarLote(const LoteNoAr& lote);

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
    static LeituraConsulta lerConsulta(const efdreinf::Answer& resposta,
                                       const std::string& numeroProtocolo, bool layout2,
                                       const std::string& idEventoEnvio = {});

    static std::string tipoClassificacaoTributaria(const std::string& tipo);
    static std::string indicativoDeSuspencao(int tipo);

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
    void registrar(IdReinf idEvento, const RegistroRetorno& retorno);
    int enviarEConsultar(IdReinf idEvento);
    void exigirContribuinteAceito(IdReinf idEvento) const;
    efdreinf::Exchange postarLote(IdReinf idEvento, IdReinf& idLote);
    int registrarRecusaNaRecepcao(IdReinf idEvento, const efdreinf::Exchange& troca);
    int registrarEventosDoLote(IdReinf idEvento, const efdreinf::Exchange& troca);
    void pararSeCancelado() const;
    void postarLoteGuardado(const LoteEnviado& lote, std::vector<LoteNoAr>& noAr);
    void registrarRecepcaoDoLote(IdReinf idLote, const efdreinf::Exchange& troca,
                                 std::vector<LoteNoAr>& noAr);
    void registrarLinhasDoLote(const LoteNoAr& lote, const efdreinf::Answer& resposta);
    void concluirEventos(const std::vector<IdReinf>& idsEventos);

    std::unique_ptr<efdreinf::Client> m_componente;
    std::vector<std::pair<IdReinf, efdreinf::SignedEvent>> m_lote; // the batch being filled
    ConfiguracaoTransmissor m_config;
    std::string m_ultimoProtocolo;
    orvix::DateTime m_ultimaDataProcessamento;
    Observador m_observador;
    AcompanhamentoTransmissao* m_acompanhamento = nullptr;
    std::recursive_mutex m_uso;
};

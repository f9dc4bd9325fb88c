#pragma once

// The assessment workflow: every operation on one assessment, with its situation changes,
// user/date stamps and transactions, for every caller (command line and screens). No Qt.
//
// Rules every operation keeps:
// - package work (assessment procedures, reopening, local deletes) runs in a transaction of
//   its own; signing, sending and recording answers never run inside a transaction, so a
//   failure never rolls back an answer the Receita already gave;
// - the situation after a send or a consultation comes from the stored closing rows;
// - long operations report progress and honour a cancel request after the current event.
//
// One object is used by one thread at a time. A screen runs long operations on a worker
// thread and keeps its own widgets away from the database meanwhile (modal progress dialog).

#include "common/datetime.h"
#include "common/decimal.h"
#include "reinf/U_ErroFluxo.h"
#include "reinf/U_ReinfConstants.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

using IdReinf = std::int64_t;

namespace orvix::data {
class Query;
}

// One step of a long operation, as the progress dialog and the command line show it.
struct ProgressoFluxo {
    enum class Etapa {
        Inicio,   // an operation starts: texto names it
        Evento,   // event `atual` of `total` of `tipo` was recorded with `situacao`
        Espera,   // the workflow waits `esperaMs` before the next exchange
        Mensagem, // any other line worth showing
    };
    Etapa etapa = Etapa::Mensagem;
    int atual = 0; // 1-based; 0 when the step counts nothing
    int total = 0;
    EnumTipoEvento tipo = teR1000;
    IdReinf idEvento = 0;
    std::string situacao; // "A", "P" or "NE" after an Evento step
    long esperaMs = 0;
    std::string texto; // the line to show, in Portuguese
};

// Receives progress and answers whether the user asked to stop. Called on the thread that
// runs the operation.
class ObservadorFluxo {
public:
    virtual ~ObservadorFluxo() = default;
    virtual void progresso(const ProgressoFluxo& passo) {}
    virtual bool cancelado() const { return false; }
};

// A problem `verificar` found in a pending event, without sending anything.
struct ProblemaEvento {
    EnumTipoEvento tipo = teR1000;
    IdReinf idEvento = 0;
    std::string registro; // the record it comes from (document, supplier ...), may be empty
    std::string campo;    // the layout field, may be empty
    std::string mensagem;
};

// What one type's assessment did to the rows of the previous one: unsent rows whose document
// is still there are kept with what the user typed, new documents added, gone ones removed.
// Filled for the types that keep typed rows (R-4010, R-4020).
struct ResultadoApuracao {
    EnumTipoEvento tipo = teR4010;
    int mantidas = 0;
    int incluidas = 0;
    int removidas = 0;
};

// A key (establishment and supplier, beneficiary or producer) whose accepted event no longer
// matches the documents of the month: one per change found.
struct ChaveDesatualizada {
    EnumTipoEvento tipo = teR2010;
    IdReinf idEvento = 0; // the accepted event
    std::string recibo;
    std::string chave;   // e.g. "estabelecimento 1, prestador 12345678000195"
    std::string mudanca; // e.g. "nota 4711 lançada depois do envio"
};

// One line of the reconciliation before the DCTFWeb: the module's own figure beside the
// Receita's totals for a series, CR, nature (R-4000) and establishment, or for the whole month
// (`mes`: the consolidated totals of the series' last accepted closing, no establishment).
struct LinhaConferencia {
    SerieFechamento serie = SerieFechamento::R2000;
    bool mes = false;
    std::string codigoReceita;
    int natureza = 0;            // 0: the layout gives none (R-2000)
    std::string estabelecimento; // CNPJ digits; empty on the month's lines
    // None where the module does not assess the CR (R-2000 groups other than services taken,
    // rural production and CPRB).
    std::optional<orvix::Decimal> apurado;
    std::optional<orvix::Decimal> informado; // none: the Receita returned no total
    std::optional<orvix::Decimal> calculado; // none: the Receita did not calculate it
    std::vector<IdReinf> eventos;            // the module's events and the returns behind it

    // The Receita's informed figure (none counts as zero) differs from the assessed one.
    bool informadoDifere() const;
    // The Receita calculated a figure other than the one informed.
    bool calculadoDifere() const;
    bool confere() const { return !informadoDifere() && !calculadoDifere(); }
};

struct ConferenciaTotais {
    // By series, CR and nature; each CR's establishments, then its month line.
    std::vector<LinhaConferencia> linhas;
    // Series whose closing the Receita accepted: their month's totals are in.
    std::vector<SerieFechamento> seriesFechadas;
    int divergencias() const;
    bool confere() const { return divergencias() == 0; }
};

// Defaults of a new assessment of :codigo_empresa, one row named after the reinf_apuracao
// columns: those of the company's assessment with the highest id (not the newest month), or the
// fixed ones of a company without assessments. The contributor's validity is open-ended unless
// an end was copied: the Receita refuses table information valid past the day it is sent.
extern const char* const SqlValoresIniciaisApuracao;

// The event types whose rows the operations of one workflow object changed (assessed, withdrawn,
// consulted), so a screen reads again only those; `todos` after the operations that touch
// every type (closing, sending, reopening, deleting).
struct TiposAlterados {
    bool todos = false;
    std::set<EnumTipoEvento> tipos;
    bool contem(EnumTipoEvento tipo) const { return todos || tipos.count(tipo) > 0; }
};

class TReinfApuracao;

class TFluxoApuracao {
public:
    explicit TFluxoApuracao(IdReinf idApuracao, ObservadorFluxo* observador = nullptr);
    ~TFluxoApuracao();
    TFluxoApuracao(const TFluxoApuracao&) = delete;
    TFluxoApuracao& operator=(const TFluxoApuracao&) = delete;

    // New "AB" assessment of the company for the month (first day), with the defaults copied
    // from the company's last assessment; one assessment per company and month.
    static IdReinf criar(long long codigoEmpresa, const orvix::DateTime& competencia);

    IdReinf idApuracao() const { return m_idApuracao; }
    void setObservador(ObservadorFluxo* observador) { m_observador = observador; }

    // Stored situation: "AB", "FE", "EV" or "PR". ErroFluxo Situacao when there is no such
    // assessment.
    std::string situacao() const;
    // Whether the R-2000 series' closing (R-2099) of this assessment was accepted.
    bool fechamentoAutorizado() const;

    // What apurar does with keys whose accepted event no longer matches their documents: refuse
    // with their list (nothing changes), or withdraw each such event (R-9000, sent outside any
    // transaction and accepted before anything else) and declare the key again whole.
    enum class Redeclaracao { Recusar, RetirarERedeclarar };
    // "AB" only. Empty `tipos`: every type whose preconditions hold. What it kept, added and
    // removed, per assessed type that reports it.
    std::vector<ResultadoApuracao> apurar(const std::vector<EnumTipoEvento>& tipos = {},
                                          Redeclaracao redeclaracao = Redeclaracao::Recusar);
    // Read-only: the keys of `tipos` (empty: R-2010, R-2055, R-4010, R-4020) whose accepted,
    // not withdrawn event no longer matches the documents of the month.
    std::vector<ChaveDesatualizada>
    chavesDesatualizadas(const std::vector<EnumTipoEvento>& tipos = {}) const;
    // "AB" -> "FE": contributor, processes, R-2050, R-4040, R-4080, CPRB and the closings.
    void fechar();
    // "FE" or "PR": sends every pending event in the fixed order, then sets the situation
    // from the stored closing rows.
    void enviar();
    // Events per batch of the next sends, overriding the setting eventos_por_lote (0: the
    // setting; above 1: batch mode, at most 50, layout 2.x only).
    void setEventosPorLote(int eventosPorLote) { m_eventosPorLote = eventosPorLote; }
    // Consults every row in processing; then the situation from the stored closing rows.
    void consultar();
    // "FE" -> "AB" locally; "EV"/"PR" reopens at the Receita exactly the accepted series.
    void reabrir();
    // Withdraws one event (or, for R-2010 with idEvento 0, the type's events) by its state:
    // accepted -> R-9000, processing -> refused, unsent -> deleted locally.
    void excluir(EnumTipoEvento tipo, IdReinf idEvento = 0);
    // Deletes the assessment; refused while any of its events was sent.
    void excluirApuracao();
    // Builds and validates every pending event without sending; every problem found.
    std::vector<ProblemaEvento> verificar();
    // "AB" only. The rural acquisitions (R-2055) by their event's state: any event in
    // processing refuses before anything changes; unsent rows go with their acquisitions,
    // processes and unsent events; accepted events get an R-9000 and their rows stay.
    void excluirProducaoRural();

    // "Alterar dados na Receita", "AB" only, once the contributor's R-1000 was accepted. While
    // the contributor data are locked it stamps the update, which unlocks them for editing;
    // once unlocked it stamps again and sends their R-1000 alteration at once, outside any
    // transaction. ErroFluxo Recusa with the Receita's message when it refuses the alteration.
    enum class AlteracaoContribuinte { Liberada, Autorizada, EmProcessamento };
    AlteracaoContribuinte alterarContribuinte();

    // What the operations run so far on this object changed, failed ones included (marked
    // before they start).
    const TiposAlterados& tiposAlterados() const { return m_alterados; }

    // The Receita's totals of the month beside the module's assessed figures. Reads first the
    // totals of any accepted return not read yet; otherwise changes nothing.
    ConferenciaTotais conferirTotais();

private:
    friend void ExcluirPagamentos(TFluxoApuracao& fluxo, EnumTipoEvento tipo);
    void alterou(EnumTipoEvento tipo) { m_alterados.tipos.insert(tipo); }
    void alterouTodos() { m_alterados.todos = true; }

    IdReinf m_idApuracao;
    ObservadorFluxo* m_observador;
    int m_eventosPorLote = 0;
    TiposAlterados m_alterados;
};

// Withdraws every R-4010 or R-4020 payment row of an "AB" assessment, event by event, each by
// its own state: an event in processing refuses the whole operation before anything changes;
// unsent events go with their rows (and rows without an event go too); each accepted event is
// excluded through its own R-9000, its rows staying until the exclusion is accepted and then
// released. A failure keeps the answers already recorded, and a second call goes on from there.
void ExcluirPagamentos(TFluxoApuracao& fluxo, EnumTipoEvento tipo);

// `sql` opened with :id_reinf_apuracao bound to the assessment (the caller includes query.h).
std::unique_ptr<orvix::data::Query> ConsultaApuracao(const std::string& sql, IdReinf idApuracao);

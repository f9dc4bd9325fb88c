#pragma once

// The shape every event builder shares: its assessment procedure, the send loop over the
// rows still "NE", the loading of one event from its tables, and its exclusion procedure.
// A builder holds only what differs: its SQL, its field table and the names of its procedures.

#include "efdreinf/error.h"
#include "efdreinf/events.h"
#include "reinf/U_EnvioEvento.h"
#include "reinf/U_EnvioLotes.h"
#include "reinf/U_Transmissor.h"

#include <cstddef>
#include <exception>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// Package procedures of a builder, given as data.
struct ProcedimentosEvento {
    std::string apuracao = {};     // assesses the type (schema-qualified, lower case)
    std::string exclusao = {};     // leaves "R9000" rows for TEvento9000; empty: the type has none
    bool exclusaoPorEvento = true; // the exclusion takes p_id_reinf_evento, not the assessment
};

// An event whose rows the layout does not admit (a group over its limit, a beneficiary without
// identification), refused before it is signed. what() names the event and the rows.
class EventoInvalido : public efdreinf::ValidationError {
public:
    EventoInvalido(const std::string& mensagem, std::string campo)
        : efdreinf::ValidationError(mensagem), m_campo(std::move(campo)) {}
    const std::string& campo() const { return m_campo; } // the layout group or field
private:
    std::string m_campo;
};

class TEventoReinf {
public:
    TEventoReinf(IdReinf idApuracaoReinf, EnumTipoEvento tipo,
                 ProcedimentosEvento procedimentos = {});
    virtual ~TEventoReinf() = default;
    TEventoReinf(const TEventoReinf&) = delete;
    TEventoReinf& operator=(const TEventoReinf&) = delete;

    EnumTipoEvento tipo() const { return m_tipo; }
    IdReinf idApuracao() const { return m_idReinfApuracao; }
    IdReinf IdEvento() const { return m_idEvento; }
    int Status() const { return m_status; }

    // Runs the package's assessment procedure of the type.
    virtual void apurarEvento();
    // Sends every pending row of the type, one event per batch; true when a row was sent.
    // Batches no answer decided go first, as they stand (reenviarLotesNaoDecididos).
    virtual bool enviar();
    // Posts again, as they stand, the type's batches no answer decided, each once and without
    // loading its rows; gives the rows they carry. The batches the Receita received are
    // appended to `noAr`; with `umAUm` a batch of one event goes and is answered as one event
    // at a time sends it (layout 1.x too).
    std::set<IdReinf> reenviarLotesNaoDecididos(std::vector<LoteNoAr>& noAr, bool umAUm);
    // Batch mode: first posts again, as they stand, the type's batches no answer decided; then
    // every other pending row in batches of up to `porLote` events. The batches the Receita
    // received are appended to `noAr` for the follow-up.
    virtual void enviarEmLotes(std::size_t porLote, std::vector<LoteNoAr>& noAr);
    // Builders that load many rows with one query per table: carregarBloco gives the events of
    // `ids` (pending rows) in their order, each as carregarDados would load it.
    virtual bool carregaEmBloco() const { return false; }
    virtual std::vector<efdreinf::Event> carregarBloco(const std::vector<IdReinf>& ids);
    // The events enviar would send now, loaded but not sent (previews and checks).
    std::vector<efdreinf::Event> eventosPendentes();
    // The same one row at a time: `visitar` gets each row's event, or the failure that kept it
    // from loading, and the walk goes on (checks that list every problem at once).
    using VisitaPendente = std::function<void(IdReinf idEvento, const efdreinf::Event* evento,
                                              std::exception_ptr falha)>;
    void percorrerPendentes(const VisitaPendente& visitar);
    // Runs the package's exclusion procedure, which leaves "R9000" rows for TEvento9000.
    void gerarEventoExclusao(IdReinf idReinfEvento = 0);

protected:
    // The assessment procedure; by default the one given to the constructor.
    virtual std::string procedimentoApuracao() const { return m_procedimentos.apuracao; }
    // Rows to send (column id_reinf_evento plus what carregarDados needs), with
    // :id_reinf_apuracao.
    virtual std::string sqlPendentes() const = 0;
    // Loads one event from its tables.
    virtual efdreinf::Event carregarDados(const orvix::data::Query& pendente) = 0;
    // Sends one pending row; the default fills, sends and calls aposEnvio.
    virtual void enviarLinha(const orvix::data::Query& pendente);
    virtual void aposEnvio(const orvix::data::Query& pendente, int resultado) {}
    // Closing builders send only the first eligible row.
    virtual bool somentePrimeiro() const { return false; }

    std::unique_ptr<orvix::data::Query> abrirPendentes() const;
    void executarProcedimento(const std::string& nome, IdReinf idEvento = 0,
                              bool comEvento = false) const;

    IdReinf m_idReinfApuracao;
    EnumTipoEvento m_tipo;
    ProcedimentosEvento m_procedimentos;
    IdReinf m_idEvento = 0;
    int m_status = 0;
};

// Reading a builder's SQL columns into event fields. Every builder's SQL names its columns
// after the layout's fields.
namespace campos {

std::string texto(const orvix::data::Query& q, std::string_view coluna);
// Digits only; "0" when there are none.
std::string digitos(const orvix::data::Query& q, std::string_view coluna);
orvix::Decimal valor(const orvix::data::Query& q, std::string_view coluna); // NULL: 0
int inteiro(const orvix::data::Query& q, std::string_view coluna);          // NULL: 0
orvix::DateTime data(const orvix::data::Query& q, std::string_view coluna);
// "yyyy-mm" of a date column, empty for NULL.
std::string mes(const orvix::data::Query& q, std::string_view coluna);
// ideEvento and ideContri of an original event, from the columns id_reinf_evento, per_apur,
// ver_proc, nr_insc and nat_jur of the view orvix_fis.v_reinf_identificacao_evento.
void identificacao(efdreinf::EventBase& evento, const orvix::data::Query& q);

using Parametros = std::initializer_list<std::pair<std::string_view, orvix::data::Value>>;

// The error of a row that is no longer pending when its event is loaded.
[[noreturn]] void eventoNaoPendente(IdReinf idEvento);

// Opens the loading query of one event (parameter :id_reinf_evento, plus `extras`); an event
// that is no longer pending is an error.
std::unique_ptr<orvix::data::Query> abrirEvento(const std::string& sql, IdReinf idEvento,
                                                Parametros extras = {});

// Decimal of an optional layout amount: not informed when zero.
efdreinf::OptAmount seInformado(const orvix::data::Query& q, std::string_view coluna);

// Opens `sql` with the given bindings and calls `linha` for each row.
template <class Linha> void paraCada(const std::string& sql, Parametros parametros, Linha&& linha) {
    auto q = TGenericReinf::getInstance().getDataSet(sql);
    for (const auto& [nome, valor] : parametros)
        q->bind(nome, valor);
    q->open();
    for (; !q->eof(); q->next())
        linha(*q);
}

// The group of `grupos` whose key member is `chave`, appended when there is none yet: one group
// per key, as the layout's group keys demand.
template <class Grupo, class Chave>
Grupo& grupo(std::vector<Grupo>& grupos, Chave Grupo::*membro, const Chave& chave) {
    for (Grupo& g : grupos)
        if (g.*membro == chave)
            return g;
    Grupo& novo = grupos.emplace_back();
    novo.*membro = chave;
    return novo;
}

// A maximum number of occurrences of a layout group.
struct Limite {
    const char* evento; // "R-4040"
    std::size_t maximo;
    const char* oQue;   // "naturezas de rendimento por evento"
    const char* campo;  // the layout group, "ideNat"
    const char* rotulo; // what the listed items are, "" or "registros "
};

// Throws EventoInvalido when `itens` (one text per occurrence) exceed the limit, naming the
// event and the items; `onde` narrows the count (" na natureza 19001").
void exigirLimite(const Limite& limite, IdReinf idEvento, const std::vector<std::string>& itens,
                  const std::string& onde = {});

} // namespace campos

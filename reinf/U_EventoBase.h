#pragma once

// The shape every event builder shares: its assessment procedure, the send loop over the
// rows still "NE", the loading of one event from its tables, and its exclusion procedure.
// A builder holds only what differs: its SQL, its field table and its procedures.

#include "U_Transmissor.h"
#include "events.h"

#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TEventoReinf {
public:
    TEventoReinf(IdReinf idApuracaoReinf, EnumTipoEvento tipo);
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
    virtual bool enviar();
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
    // Package procedure that assesses the type (lower case, schema-qualified).
    virtual std::string procedimentoApuracao() const = 0;
    // Package procedure that creates exclusion rows; empty: the type has none.
    virtual std::string procedimentoExclusao() const { return {}; }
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
    IdReinf m_idEvento = 0;
    int m_status = 0;
};

// Reading a builder's SQL columns into event fields. Every builder's SQL names its columns
// after the layout's fields.
namespace campos {

// Columns every event's loading query yields: id_reinf_evento, per_apur, ver_proc, nr_insc,
// for the aliases a (reinf_apuracao), e (reinf_evento) and em (the assessment's company).
inline constexpr const char* Identificacao =
    "e.id_reinf_evento, to_char(a.data_inicial, 'yyyy-mm') per_apur, "
    "pkg_reinf_apuracao.buscaversaoreinf(a.data_inicial) ver_proc, "
    "orvix.so_numero(em.cgc) nr_insc";

std::string texto(const orvix::data::Query& q, std::string_view coluna);
// Digits only; "0" when there are none.
std::string digitos(const orvix::data::Query& q, std::string_view coluna);
orvix::Decimal valor(const orvix::data::Query& q, std::string_view coluna); // NULL: 0
int inteiro(const orvix::data::Query& q, std::string_view coluna);          // NULL: 0
orvix::DateTime data(const orvix::data::Query& q, std::string_view coluna);
// "yyyy-mm" of a date column, empty for NULL.
std::string mes(const orvix::data::Query& q, std::string_view coluna);
// ideEvento and ideContri of an original event, from the Identificacao columns.
void identificacao(efdreinf::EventBase& evento, const orvix::data::Query& q);

using Parametros = std::initializer_list<std::pair<std::string_view, orvix::data::Value>>;

// Opens the loading query of one event (parameter :id_reinf_evento, plus `extras`); an event
// that is no longer pending is an error.
std::unique_ptr<orvix::data::Query> abrirEvento(const std::string& sql, IdReinf idEvento,
                                                Parametros extras = {});

// Decimal of an optional layout amount: not informed when zero.
efdreinf::OptAmount seInformado(const orvix::data::Query& q, std::string_view coluna);

// Process joins shared by the loading queries: aliases ps (suspension) and pr (process) for a
// detail alias p with id_reinf_processo_suspensao.
inline constexpr const char* JuncaoProcesso =
    "  join orvix_fis.reinf_processo_suspensao ps\n"
    "    on ps.id_reinf_processo_suspensao = p.id_reinf_processo_suspensao\n"
    "  join orvix_fis.reinf_processo pr on pr.id_reinf_processo = ps.id_reinf_processo\n";

// Pending rows of a builder whose events are made of rows of one detail table: one row per
// (detail key `chave`, event) of the assessment's unsent events of `tipo`, in `ordem`.
std::string pendentesPorDetalhe(const char* tabela, const char* chave, const char* tipo,
                                const std::string& ordem);

// Opens `sql` with the given id bindings and calls `linha` for each row.
template <class Linha> void paraCada(const std::string& sql, Parametros parametros, Linha&& linha) {
    auto q = TGenericReinf::getInstance().getDataSet(sql);
    for (const auto& [nome, valor] : parametros)
        q->bind(nome, valor);
    q->open();
    for (; !q->eof(); q->next())
        linha(*q);
}

} // namespace campos

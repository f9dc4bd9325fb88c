#pragma once

// The event registry (TGenericReinf): creates, reads and records single reinf_evento rows, and
// the helpers every unit that writes them shares. It is not the only writer: U_EnvioLotes
// (batches), U_EstadoFechamento (a failed duty's message), the workflow (local deletions), the
// coordinator and the closing builder (a column each) and the pkg_reinf_apuracao package
// (sql/migrations) write rows too.

#include "common/datetime.h"
#include "datalayer/query.h"
#include "reinf/U_ReinfConstants.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

using IdReinf = std::int64_t;

// Runs `trabalho` as one unit of work on "data_base": a transaction of its own, or a savepoint
// of the one the caller already opened.
void ExecutarEmTransacao(const std::function<void()>& trabalho);

// The Id of a new event of contributor (tpInsc, nrInsc as the Id carries it) signed at
// `instante`: its five-digit tail is counted per contributor and second in the database, so no
// two events of one contributor share an Id whatever the pace and however many processes sign.
// A second whose tails are spent gives way to the next. Each call commits on its own: it runs
// outside any transaction, as every send does.
std::string AlocarIdEvento(int tpInsc, const std::string& nrInsc, const orvix::DateTime& instante);

// The same Ids taken from blocks of consecutive tails reserved in one statement, so that a send
// of many events pays one round trip per block instead of one per event. The numbers of a
// block are this object's alone; those left when the second passes are never used. `descartar`
// forgets them (a new operation, which may work on another database).
class ReservaIdsEvento {
public:
    explicit ReservaIdsEvento(int bloco) : m_bloco(bloco) {}
    std::string proximo(int tpInsc, const std::string& nrInsc, const orvix::DateTime& instante);
    void descartar() { m_proximo = m_ultimo = 0; }

private:
    int m_bloco;
    int m_tpInsc = 0;
    std::string m_nrInsc;
    std::string m_pedido, m_segundo;       // the instant's second and the one the tails belong to
    long long m_proximo = 0, m_ultimo = 0; // tails still reserved: m_proximo..m_ultimo
};

// Any bytes as text the database stores: valid UTF-8 stays as it is, every byte that is not
// part of a valid sequence (and NUL) becomes U+FFFD.
std::string TextoArmazenavel(std::string_view bytes);

// NULL for empty text, so that coalesce keeps the stored value.
orvix::data::Value TextoOuNulo(const std::string& texto);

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

// Whether an acceptance of the type obliges a duty (TEstadoFechamento::cumprirAceite): R-1000,
// R-9000, the closings and the reopenings. The registry records such an acceptance with its
// duty pending (reinf_evento.dever_aceite_pendente), in the same statement.
bool TemDeverDeAceite(EnumTipoEvento tipo);

// Reads and writes single reinf_evento rows for the engine. Stateless.
class TGenericReinf {
public:
    static TGenericReinf& getInstance();

    // A new, unopened query on "data_base"; the caller owns it.
    std::unique_ptr<orvix::data::Query> getDataSet(const std::string& sql) const;
    // `sql` opened with :id_reinf_apuracao bound to `idApuracao`; the one way the engine reads
    // what belongs to an assessment.
    std::unique_ptr<orvix::data::Query> abrirDaApuracao(const std::string& sql,
                                                        IdReinf idApuracao) const;
    std::string tipoEventoStr(EnumTipoEvento evento) const { return TipoEventoTexto(evento); }
    EnumTipoEvento tipoEvento(std::string_view eventoStr) const;
    IdReinf novoEvento(IdReinf idApuracaoReinf, EnumTipoEvento tipoEvento,
                       const std::string& referencia, const std::string& idEventoReferencia);
    // Id of an accepted row of the type that no other row references, or 0.
    IdReinf eventoAutorizadoNaReceita(IdReinf idApuracaoReinf, EnumTipoEvento tipoEvento) const;
    void excluirEventoNaoEnviado(IdReinf idApuracaoReinf, EnumTipoEvento tipoEvento);
    // Records an answer on the row. ErroFluxo Situacao when the row no longer has the state the
    // answer expects (another workstation recorded it meanwhile). Text that is not valid UTF-8
    // is stored with each invalid byte replaced by U+FFFD. A new acceptance of a type with a
    // duty is recorded with the duty pending.
    void atualizarEvento(IdReinf idEvento, const RegistroRetorno& retorno);
    // The same for several rows in one statement (a batch's verdicts); the first row that no
    // longer has its expected state raises as above.
    using RetornoDoEvento = std::pair<IdReinf, RegistroRetorno>;
    void atualizarEventos(const std::vector<RetornoDoEvento>& retornos);
    // Stored state of a row ("" when there is none).
    std::string situacaoEvento(IdReinf idEvento) const;

private:
    TGenericReinf() = default;
};

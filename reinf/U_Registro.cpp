/*
 * Keeps the reinf_evento rows and the helpers their writers share. ExecutarEmTransacao runs a unit
 * of work in a fresh Transaction. It runs the work again, up to three attempts, when PostgreSQL
 * reports a deadlock victim or a serialization failure. Event Ids come from a counter row per
 * contributor and second in reinf_id_evento that one upsert advances, either one tail per call
 * (AlocarIdEvento) or a block cached in a ReservaIdsEvento. TGenericReinf builds every query on
 * "data_base" and writes the Receita's answers in one multi-row UPDATE guarded by each row's
 * expected state, passing text through TextoArmazenavel before it is bound.
 */
#include "reinf/U_Registro.h"

#include "datalayer/connection.h"
#include "datalayer/database.h"
#include "datalayer/databaseerror.h"
#include "reinf/U_ErroFluxo.h"
#include "routines/U_Orvix.h"
#include <cstdio>
#include <set>

using orvix::data::Null;
using orvix::data::Query;
using orvix::data::Value;

Value TextoOuNulo(const std::string& texto) {
    // Only the empty string becomes NULL; a text of spaces is bound as it is and overwrites the
    // stored value.
    return texto.empty() ? Value(Null{}) : Value(texto);
}

namespace {

// PostgreSQL asks for these to be run again: a deadlock's victim, a serialization failure.
bool pedeNovaTentativa(const orvix::data::DatabaseError& erro) {
    // Every other SQLSTATE makes ExecutarEmTransacao rethrow at once.
    return erro.sqlState() == "40P01" || erro.sqlState() == "40001";
}

} // namespace

void ExecutarEmTransacao(const std::function<void()>& trabalho) {
    // Three attempts in all: the first run and at most two more, after which the last
    // DatabaseError is rethrown unchanged.
    constexpr int Tentativas = 3;
    // The loop leaves only by the return after a commit or by a throw; `trabalho` runs again from
    // its start on each retry, so whatever it changed outside the database must bear being done
    // twice.
    for (int tentativa = 1;; ++tentativa) {
        // A new Transaction per attempt, so a retry never reuses the one whose statement failed.
        orvix::data::Transaction transacao(orvix::data::Database::get("data_base").connection());
        try {
            trabalho();
            // Commit comes only after `trabalho` returns; an exception that is not a DatabaseError
            // leaves the loop with neither a retry nor a commit.
            transacao.commit();
            return;
        } catch (const orvix::data::DatabaseError& erro) {
            // Only a transaction begun here can run again: a joined one is its owner's.
            if (transacao.joined() || !pedeNovaTentativa(erro) || tentativa == Tentativas)
                throw;
        }
    }
}

namespace {

// The inclusive range of tails primeiro..ultimo reserved in `segundo`, the 14-digit yyyymmddhhnnss
// text the Id carries.
struct FaixaDeIds {
    std::string segundo;
    long long primeiro = 0, ultimo = 0;
};

// Reserves up to `quantidade` tails of the contributor's second (at least one, else the next
// second's): the counter moves by the whole block in one statement.
FaixaDeIds reservarIds(int tpInsc, const std::string& nrInsc, const orvix::DateTime& instante,
                       int quantidade) {
    const TGenericReinf& registro = TGenericReinf::getInstance();
    // The largest five-digit tail; the 99999 literal in the SQL below must stay equal to it.
    constexpr long long UltimoDoSegundo = 99999;
    // The counter key starts as the instant's own second and moves forward only when that second
    // has no room left.
    std::string segundo = instante.format("yyyymmddhhnnss");
    for (long long bloco = quantidade;;) {
        // A first reservation in a second inserts the counter at `bloco` (tails 1..bloco). Later
        // ones add `bloco` only while the sum stays within 99999; otherwise the WHERE of the DO
        // UPDATE leaves the row untouched and RETURNING yields nothing. The row lock the upsert
        // takes keeps two processes from getting the same tails.
        auto q = registro.getDataSet(
            "insert into orvix_fis.reinf_id_evento as r (tp_insc, nr_insc, segundo, ultimo)\n"
            "values (:tp_insc, :nr_insc, :segundo, cast(:bloco as integer))\n"
            "on conflict (tp_insc, nr_insc, segundo) do update set ultimo = r.ultimo + :bloco\n"
            " where r.ultimo + :bloco <= 99999\n"
            "returning ultimo");
        q->bind("tp_insc", static_cast<long long>(tpInsc))
            .bind("nr_insc", nrInsc)
            .bind("segundo", segundo)
            .bind("bloco", bloco);
        q->open();
        if (!q->eof()) {
            const long long ultimo = q->field("ultimo").asInteger();
            // RETURNING gives the counter after the increase, so the block ends there: counter 10
            // and bloco 5 return 15, tails 11..15; a new counter with bloco 5 returns 5, tails
            // 1..5.
            return {segundo, ultimo - bloco + 1, ultimo};
        }
        if (bloco > 1) { // fewer tails left in this second than a block: one at a time
            // With the counter at 99997, a block of 5 (to 100002) is refused; one at a time then
            // takes 99998, and after 99999 even a single tail is refused.
            bloco = 1;
            continue;
        }
        // PostgreSQL counts the next second from the text, so a second at the end of a minute,
        // hour or day rolls over as timestamp arithmetic does.
        auto proximo = registro.getDataSet(
            "select to_char(to_timestamp(:segundo, 'YYYYMMDDHH24MISS') + interval '1 second',\n"
            "               'YYYYMMDDHH24MISS') segundo");
        proximo->bind("segundo", segundo);
        proximo->open();
        segundo = proximo->field("segundo").asString();
        // A fresh second gets the whole block again, capped at 99999 so its first insert stays
        // within five digits; the loop ends only when some second returns a row.
        bloco = std::min<long long>(quantidade, UltimoDoSegundo);
    }
}

// Builds "ID", the inscription type's digits, nrInsc cut or right-padded with '0' to 14
// characters, the 14-digit second, and the tail zero-padded to five. tpInsc 1, nrInsc "12345678"
// and tail 42 give "ID1" + "12345678000000" + second + "00042", 36 characters.
std::string idEvento(int tpInsc, const std::string& nrInsc, const std::string& segundo,
                     long long sequencia) {
    std::string numero = nrInsc;
    numero.resize(14, '0');
    // Room for five digits and the terminator, the most a tail from reservarIds needs.
    char cauda[8];
    std::snprintf(cauda, sizeof cauda, "%05lld", sequencia);
    return "ID" + std::to_string(tpInsc) + numero + segundo + cauda;
}

} // namespace

// One tail per call: each event pays the upsert round trip, and more when its second is spent.
std::string AlocarIdEvento(int tpInsc, const std::string& nrInsc, const orvix::DateTime& instante) {
    const FaixaDeIds faixa = reservarIds(tpInsc, nrInsc, instante, 1);
    return idEvento(tpInsc, nrInsc, faixa.segundo, faixa.primeiro);
}

// A call takes the next cached tail while the contributor and the requested second match and the
// range is not spent; otherwise it reserves a new block of m_bloco. With m_bloco 100, the first
// call reserves 1..100 and returns tail 1. The hundredth returns 100 and leaves m_proximo at 101,
// so the next call reserves again.
std::string ReservaIdsEvento::proximo(int tpInsc, const std::string& nrInsc,
                                      const orvix::DateTime& instante) {
    const std::string pedido = instante.format("yyyymmddhhnnss");
    // The match is on the requested second (m_pedido), not on the second the tails belong to, so
    // calls at a spent instant keep drawing from the later second's range. An m_proximo of 0, as
    // after construction or descartar, always forces a reservation.
    const bool mesmaFaixa = m_proximo > 0 && m_proximo <= m_ultimo && tpInsc == m_tpInsc &&
                            nrInsc == m_nrInsc && pedido == m_pedido;
    if (!mesmaFaixa) {
        const FaixaDeIds faixa = reservarIds(tpInsc, nrInsc, instante, m_bloco);
        m_tpInsc = tpInsc;
        m_nrInsc = nrInsc;
        m_pedido = pedido;
        m_segundo = faixa.segundo; // a later one when the instant's second was spent
        m_proximo = faixa.primeiro;
        m_ultimo = faixa.ultimo;
    }
    // Post-increment: the tail used is the current one, and the cache moves past it.
    return idEvento(tpInsc, nrInsc, m_segundo, m_proximo++);
}

// Walks the bytes once. The lead byte gives the expected length, the following bytes must be
// continuation bytes within the allowed ranges, and a valid sequence is copied whole. A failure
// emits U+FFFD and moves on by one byte only, so the next byte is tried as a lead: "A", 0xC3, "("
// gives "A", U+FFFD, "(".
std::string TextoArmazenavel(std::string_view bytes) {
    // The three-byte UTF-8 form of U+FFFD.
    constexpr std::string_view Substituto = "\xEF\xBF\xBD";
    std::string texto;
    // The output outgrows the input only by two bytes for each replaced byte.
    texto.reserve(bytes.size());
    auto byte = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
    // Bounds are checked here, so a sequence cut off at the end of the input is invalid rather
    // than read past.
    auto continuacao = [&](size_t i) { return i < bytes.size() && (byte(i) & 0xC0) == 0x80; };
    for (size_t i = 0; i < bytes.size();) {
        const unsigned char c = byte(i);
        size_t tamanho = 0;
        // Length 0 marks a lead that can never start a valid sequence: NUL, bare continuation
        // bytes 0x80..0xBF, 0xC0 and 0xC1 (only overlong two-byte forms) and 0xF5..0xFF.
        if (c >= 0x01 && c < 0x80)
            tamanho = 1;
        else if (c >= 0xC2 && c <= 0xDF)
            tamanho = 2;
        else if (c >= 0xE0 && c <= 0xEF)
            tamanho = 3;
        else if (c >= 0xF0 && c <= 0xF4)
            tamanho = 4;
        bool valido = tamanho > 0;
        for (size_t k = 1; valido && k < tamanho; ++k)
            valido = continuacao(i + k);
        if (valido && tamanho >= 3) {
            // No overlong forms, no surrogates, nothing above U+10FFFF.
            const unsigned char c1 = byte(i + 1);
            // Only the second byte decides these. After 0xE0 it must be at least 0xA0; after 0xED
            // at most 0x9F (0xED 0xA0 would start U+D800); after 0xF0 at least 0x90; after 0xF4 at
            // most 0x8F.
            valido = !(c == 0xE0 && c1 < 0xA0) && !(c == 0xED && c1 > 0x9F) &&
                     !(c == 0xF0 && c1 < 0x90) && !(c == 0xF4 && c1 > 0x8F);
        }
        if (valido) {
            texto.append(bytes.substr(i, tamanho));
            i += tamanho;
        } else {
            texto.append(Substituto);
            ++i;
        }
    }
    return texto;
}

TGenericReinf& TGenericReinf::getInstance() {
    // A function-local static: built on first use, one instance for the process.
    static TGenericReinf instancia;
    return instancia;
}

std::unique_ptr<Query> TGenericReinf::getDataSet(const std::string& sql) const {
    // Nothing is cached: each call gives a new Query that is neither bound nor opened.
    return std::make_unique<Query>("data_base", sql);
}

std::unique_ptr<Query> TGenericReinf::abrirDaApuracao(const std::string& sql,
                                                      IdReinf idApuracao) const {
    // `sql` may use no parameter but :id_reinf_apuracao, since the query is opened right after
    // that one bind.
    auto q = getDataSet(sql);
    q->bind("id_reinf_apuracao", idApuracao);
    q->open();
    return q;
}

EnumTipoEvento TGenericReinf::tipoEvento(std::string_view eventoStr) const {
    return TipoEventoDeTexto(eventoStr);
}

IdReinf TGenericReinf::novoEvento(IdReinf idApuracaoReinf, EnumTipoEvento tipoEvento,
                                  const std::string& referencia,
                                  const std::string& idEventoReferencia) {
    // The key is drawn from the sequence before the insert and written explicitly, so the caller
    // has it without reading the row back.
    const auto id = static_cast<IdReinf>(ProximoSequencial("orvix_fis.sq_reinf_evento"));
    auto q = getDataSet(
        "INSERT INTO orvix_fis.reinf_evento\n"
        "  (id_reinf_evento, id_reinf_apuracao, tipo_evento, situacao_evento, situacao_rfb, "
        "referencia, id_reinf_evento_referencia)\n"
        "VALUES\n"
        "  (:v_id_reinf_evento, :v_id_reinf_apuracao, :v_tipo_evento, :v_situacao_evento, "
        ":v_situacao_rfb, :v_referencia, :v_id_reinf_evento_referencia)");
    // A new row starts with situacao_evento "N" and situacao_rfb "NE"; `referencia` and
    // `idEventoReferencia` are bound as given, without the empty-to-NULL mapping of TextoOuNulo.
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
    // A row referenced by any other row through id_reinf_evento_referencia is left out; among
    // several that remain, the lowest id is returned.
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
    // 0 stands for none, so no event id may be 0.
    return q->eof() ? 0 : q->field("id_reinf_evento").asInteger();
}

void TGenericReinf::excluirEventoNaoEnviado(IdReinf idApuracaoReinf, EnumTipoEvento tipoEvento) {
    // Only rows never sent ("NE") and not marked possivelmente_recebido go; a row that may have
    // reached the Receita stays.
    auto q = getDataSet("delete from orvix_fis.reinf_evento\n"
                        " where tipo_evento = :tipo_evento\n"
                        "   and situacao_rfb = 'NE' and not possivelmente_recebido\n"
                        "   and id_reinf_apuracao = :id_reinf_apuracao");
    q->bind("tipo_evento", tipoEventoStr(tipoEvento)).bind("id_reinf_apuracao", idApuracaoReinf);
    q->execSql();
}

namespace {

// Its order is the order of the IN list that listaTiposComDever builds.
constexpr EnumTipoEvento TiposComDeverDeAceite[] = {teR1000, teR9000, teR2098, teR2099, teR4099};

// "'R1000', 'R9000', ..." for the statement that records an acceptance.
std::string listaTiposComDever() {
    // With all five types stored, the result is "'R1000', 'R9000', 'R2098', 'R2099', 'R4099'".
    std::string lista;
    for (EnumTipoEvento tipo : TiposComDeverDeAceite)
        lista += (lista.empty() ? "'" : ", '") + TipoEventoTexto(tipo) + "'";
    return lista;
}

} // namespace

// A linear search over the same array the SQL list of atualizarEventos is built from, so both
// agree.
bool TemDeverDeAceite(EnumTipoEvento tipo) {
    for (EnumTipoEvento comDever : TiposComDeverDeAceite)
        if (comDever == tipo)
            return true;
    return false;
}

void TGenericReinf::atualizarEvento(IdReinf idEvento, const RegistroRetorno& retorno) {
    // A one-element batch, so a single answer goes through the same statement and the same
    // conflict check.
    atualizarEventos({{idEvento, retorno}});
}

void TGenericReinf::atualizarEventos(const std::vector<RetornoDoEvento>& retornos) {
    // No answers, no statement: a VALUES list cannot be empty.
    if (retornos.empty())
        return;
    // The duty of a new acceptance is pending from the moment the acceptance is recorded: a
    // process stopped before it is fulfilled leaves it to the next send or consultation.
    static const std::string deverPendente =
        " ,dever_aceite_pendente = e.dever_aceite_pendente or (v.aceito and\n"
        "      e.situacao_rfb <> 'A' and e.tipo_evento in (" +
        listaTiposComDever() + "))\n";
    // Every row in one statement: a batch's answers are one round trip.
    std::string valores;
    // Each answer gets its own parameter names suffixed with its index (id0, pr0 ... id1, pr1
    // ...). The casts give the columns of the VALUES table their types, which bare parameters
    // would not fix. Two answers give two parenthesised rows joined by a comma.
    for (std::size_t i = 0; i < retornos.size(); ++i) {
        const std::string n = std::to_string(i);
        valores += (i ? ",\n       " : "") +
                   ("(cast(:id" + n + " as bigint), cast(:pr" + n + " as text), cast(:rc" + n +
                    " as text), cast(:dt" + n + " as timestamp), cast(:st" + n +
                    " as text), cast(:ms" + n + " as text), cast(:ac" + n +
                    " as boolean), cast(:de" + n + " as boolean), cast(:xe" + n +
                    " as text), cast(:xr" + n + " as text), cast(:sa" + n + " as text))");
    }
    // Protocol, receipt and both XMLs are coalesced, so NULL keeps the stored value; date, state
    // and message are always overwritten. A deciding answer clears possivelmente_recebido. The
    // situacao_anterior test drops rows another session has moved on, and RETURNING lists the rows
    // that were written.
    auto q =
        getDataSet("update orvix_fis.reinf_evento e set\n"
                   "  numero_protocolo = coalesce(v.numero_protocolo, e.numero_protocolo)\n"
                   " ,numero_recibo    = coalesce(v.numero_recibo, e.numero_recibo)\n"
                   " ,data_transmissao = v.data_transmissao\n"
                   " ,situacao_rfb     = v.situacao_rfb\n"
                   " ,mensagem         = v.mensagem\n" +
                   deverPendente +
                   " ,possivelmente_recebido = e.possivelmente_recebido and not v.decidido\n"
                   " ,xml_envio        = coalesce(v.xml_envio, e.xml_envio)\n"
                   " ,xml_retorno      = coalesce(v.xml_retorno, e.xml_retorno)\n"
                   "  from (values " +
                   valores +
                   ")\n"
                   "       v(id_reinf_evento, numero_protocolo, numero_recibo, data_transmissao,\n"
                   "         situacao_rfb, mensagem, aceito, decidido, xml_envio, xml_retorno,\n"
                   "         situacao_anterior)\n"
                   " where e.id_reinf_evento = v.id_reinf_evento\n"
                   "   and (v.situacao_anterior is null or e.situacao_rfb = v.situacao_anterior)\n"
                   "returning e.id_reinf_evento");
    for (std::size_t i = 0; i < retornos.size(); ++i) {
        const std::string n = std::to_string(i);
        const RegistroRetorno& r = retornos[i].second;
        // Accepted and processing answers always decide; any other state decides only when the
        // caller set r.decidido.
        const bool decidido = r.decidido || r.situacao == SituacaoRfb::Autorizado ||
                              r.situacao == SituacaoRfb::EmProcessamento;
        // Unlike TextoOuNulo, this also repairs the XMLs with TextoArmazenavel; protocol, receipt
        // and expected state are bound without it.
        auto textoOuNulo = [](const std::string& texto) {
            return texto.empty() ? Value(Null{}) : Value(TextoArmazenavel(texto));
        };
        // The message is bound repaired and never as NULL, so an empty message replaces the stored
        // one; "ac" is true only for an acceptance, the case the duty expression tests.
        q->bind("id" + n, retornos[i].first)
            .bind("pr" + n, TextoOuNulo(r.protocolo))
            .bind("rc" + n, TextoOuNulo(r.recibo))
            .bind("dt" + n, DataOuHoje(r.dhProcesso))
            .bind("st" + n, r.situacao)
            .bind("ms" + n, TextoArmazenavel(r.mensagem))
            .bind("ac" + n, r.situacao == SituacaoRfb::Autorizado)
            .bind("de" + n, decidido)
            .bind("xe" + n, textoOuNulo(r.xmlEnvio))
            .bind("xr" + n, textoOuNulo(r.xmlRetorno))
            .bind("sa" + n, TextoOuNulo(r.situacaoAnterior));
    }
    // open rather than execSql, because RETURNING yields rows.
    q->open();
    // The ids the UPDATE actually changed.
    std::set<IdReinf> gravados;
    for (; !q->eof(); q->next())
        gravados.insert(q->field("id_reinf_evento").asInteger());
    // An answer whose row was not written raises only when it carried an expected state; with
    // none, a missing row such as an unknown id passes silently. The first such answer in
    // `retornos` order raises after the statement has already written the others; whether they
    // stay is up to the enclosing transaction.
    for (const auto& [idEvento, r] : retornos)
        if (!gravados.count(idEvento) && !r.situacaoAnterior.empty())
            throw ErroFluxo(ErroFluxo::Tipo::Situacao,
                            "O evento " + std::to_string(idEvento) +
                                " foi alterado por outra estação durante a comunicação com a "
                                "Receita; a resposta \"" +
                                r.situacao + "\" não foi gravada. Consulte a apuração.");
}

std::string TGenericReinf::situacaoEvento(IdReinf idEvento) const {
    auto q = getDataSet(
        "select situacao_rfb from orvix_fis.reinf_evento where id_reinf_evento = :id_reinf_evento");
    q->bind("id_reinf_evento", idEvento);
    q->open();
    // No row gives "", which no situacao_rfb code equals.
    return q->eof() ? std::string() : q->field("situacao_rfb").asString();
}

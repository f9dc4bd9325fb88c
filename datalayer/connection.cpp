#include "datalayer/connection.h"

#include "datalayer/databaseerror.h"

#include <libpq-fe.h>

#include <atomic>
#include <cctype>

namespace orvix::data {

void ResultDeleter::operator()(PGresult* r) const {
    PQclear(r);
}

namespace {

std::string field(const PGresult* r, int code) {
    const char* v = PQresultErrorField(r, code);
    return v ? v : "";
}

std::string trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

const char* const ServerAway = "O servidor de banco de dados não responde: ";
const char* const SessionLost = "A conexão com o servidor de banco de dados foi perdida: ";
const char* const RetryLater =
    " A operação não foi concluída; repita-a quando o servidor voltar a responder.";

// Defaults the caller's own string overrides: TCP keepalives, so a server that vanished
// without closing the connection (power, network) shows up as an error within about a
// minute instead of a hang, and a bounded wait for each host of the string.
PGconn* connectWithDefaults(const std::string& conninfo) {
    const char* const keywords[] = {"keepalives",
                                    "keepalives_idle",
                                    "keepalives_interval",
                                    "keepalives_count",
                                    "connect_timeout",
                                    "dbname",
                                    nullptr};
    const char* const values[] = {"1", "30", "10", "3", "10", conninfo.c_str(), nullptr};
    return PQconnectdbParams(keywords, values, /*expand_dbname=*/1);
}

} // namespace

Connection::~Connection() {
    close();
}

void Connection::open(const std::string& conninfo) {
    close();
    PGconn* handle = connectWithDefaults(conninfo);
    if (PQstatus(handle) != CONNECTION_OK) {
        std::string message = trimmed(PQerrorMessage(handle));
        PQfinish(handle);
        throw DatabaseError("08001", message);
    }
    PQsetClientEncoding(handle, "UTF8");
    m_handle = handle;
    m_owned = true;
    ++m_generation;
}

bool Connection::isLost() const {
    return m_handle && PQstatus(m_handle) != CONNECTION_OK;
}

void Connection::reconnect() {
    PGconn* handle = requireHandle();
    ++m_generation; // whatever happens, the old session is over
    m_savepoints = 0;
    PQreset(handle);
    if (PQstatus(handle) != CONNECTION_OK)
        throw DatabaseError("08001",
                            ServerAway + trimmed(PQerrorMessage(handle)) + "." + RetryLater);
    PQsetClientEncoding(handle, "UTF8");
}

void Connection::adopt(PGconn* handle) {
    close();
    if (!handle)
        throw DatabaseError("08003", "conexão inválida (handle nulo)");
    m_handle = handle;
    m_owned = false;
    ++m_generation;
}

void Connection::close() {
    if (m_handle && m_owned)
        PQfinish(m_handle);
    m_handle = nullptr;
    m_owned = false;
}

PGconn* Connection::requireHandle() const {
    if (!m_handle)
        throw DatabaseError("08003", "não há conexão com o banco de dados");
    return m_handle;
}

void Connection::raiseFromConnection() const {
    if (isLost())
        throw DatabaseError("08006", SessionLost + trimmed(PQerrorMessage(m_handle)) + RetryLater);
    throw DatabaseError("XX000", trimmed(PQerrorMessage(m_handle)));
}

namespace {

// Parameters as untyped text, so the server takes each one's type from the context (column,
// operator or function argument), as the ERP's original database did.
struct TextParameters {
    explicit TextParameters(const std::vector<Value>& params)
        : texts(params.size()), values(params.size()) {
        for (std::size_t i = 0; i < params.size(); ++i) {
            texts[i] = toText(params[i]);
            const bool null = isNull(params[i]) || (params[i].index() == 5 && texts[i].empty());
            values[i] = null ? nullptr : texts[i].c_str();
        }
    }
    int count() const { return int(values.size()); }
    std::vector<std::string> texts;
    std::vector<const char*> values;
};

bool succeeded(const PGresult* result) {
    const auto status = PQresultStatus(result);
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK || status == PGRES_EMPTY_QUERY;
}

// A conninfo value in single quotes, with quotes and backslashes escaped.
std::string quotedOption(const char* value) {
    std::string quoted = "'";
    for (const char* c = value; *c; ++c) {
        if (*c == '\'' || *c == '\\')
            quoted += '\\';
        quoted += *c;
    }
    return quoted + "'";
}

} // namespace

ResultPtr Connection::execute(const std::string& sql, const std::vector<Value>& params) {
    PGconn* handle = requireHandle();
    const std::string name = preparedName(handle, sql, params.size());
    if (!name.empty())
        return executePrepared(handle, name, sql, params);
    const TextParameters text(params);
    ResultPtr result(PQexecParams(handle, sql.c_str(), text.count(), nullptr, text.values.data(),
                                  nullptr, nullptr, 0));
    if (!result)
        raiseFromConnection();
    if (!succeeded(result.get()))
        raiseFromResult(result.get());
    return result;
}

namespace {

// Only plain queries and changes are kept prepared: transaction control, SET, LOCK or CALL
// run as they come.
bool preparable(const std::string& sql) {
    std::size_t i = sql.find_first_not_of(" \t\r\n(");
    if (i == std::string::npos)
        return false;
    std::string word;
    for (; i < sql.size() && std::isalpha(static_cast<unsigned char>(sql[i])); ++i)
        word += static_cast<char>(std::tolower(static_cast<unsigned char>(sql[i])));
    return word == "select" || word == "with" || word == "insert" || word == "update" ||
           word == "delete";
}

// Errors after which the prepared statement may be stale while the statement itself is sound:
// it no longer exists on the server (deallocated behind our back), or the tables under it
// changed the shape of its result.
bool stalePrepared(const PGresult* result) {
    const std::string state = field(result, PG_DIAG_SQLSTATE);
    return state == "26000" || state == "0A000";
}

} // namespace

std::string Connection::preparedName(PGconn* handle, const std::string& sql, std::size_t params) {
    if (m_statementsGeneration != m_generation) {
        // another session: what was prepared on the old one is gone with it
        m_statements.clear();
        m_prepared = 0;
        m_statementsGeneration = m_generation;
    }
    auto it = m_statements.find(sql);
    if (it == m_statements.end()) {
        // statements seen once are remembered up to a bound, so text built with values in it
        // never grows the map without end
        if (m_statements.size() < 4 * PreparedLimit && preparable(sql))
            m_statements.emplace(sql, Statement{1, {}});
        return {};
    }
    Statement& statement = it->second;
    if (!statement.name.empty())
        return statement.name;
    if (++statement.runs < 2 || m_prepared >= PreparedLimit)
        return {};
    // Names are unique in the process: several Connection objects may share one session (a
    // host's handle adopted more than once).
    static std::atomic<unsigned long> lastName{0};
    const std::string name = "orvix_stmt_" + std::to_string(++lastName);
    ResultPtr result(PQprepare(handle, name.c_str(), sql.c_str(), int(params), nullptr));
    if (!result)
        raiseFromConnection();
    if (!succeeded(result.get()))
        raiseFromResult(result.get()); // the statement itself fails, as it would unprepared
    ++m_prepared;
    statement.name = name;
    return name;
}

ResultPtr Connection::executePrepared(PGconn* handle, const std::string& name,
                                      const std::string& sql, const std::vector<Value>& params) {
    const TextParameters text(params);
    auto run = [&](const std::string& statement) {
        return ResultPtr(PQexecPrepared(handle, statement.c_str(), text.count(), text.values.data(),
                                        nullptr, nullptr, 0));
    };
    ResultPtr result = run(name);
    if (result && !succeeded(result.get()) && stalePrepared(result.get())) {
        // Prepared anew under the same name. Inside a transaction the failure has already
        // aborted it, so it is the caller's; outside one the statement simply runs again.
        const bool inBlock = PQtransactionStatus(handle) == PQTRANS_INERROR;
        ResultPtr(PQexec(handle, ("deallocate " + name).c_str()));
        ResultPtr prepared(PQprepare(handle, name.c_str(), sql.c_str(), text.count(), nullptr));
        if (!prepared || !succeeded(prepared.get()))
            m_statements.erase(sql); // runs unprepared next time
        else if (!inBlock)
            result = run(name);
    }
    if (!result)
        raiseFromConnection();
    if (!succeeded(result.get()))
        raiseFromResult(result.get());
    return result;
}

std::string Connection::parameters() const {
    std::string conninfo;
    PQconninfoOption* options = PQconninfo(requireHandle());
    if (!options)
        throw DatabaseError("08003", "sem memória para ler os parâmetros da conexão");
    for (const PQconninfoOption* o = options; o->keyword; ++o)
        if (o->val && *o->val)
            conninfo +=
                std::string(conninfo.empty() ? "" : " ") + o->keyword + "=" + quotedOption(o->val);
    PQconninfoFree(options);
    return conninfo;
}

void Connection::send(const std::string& sql, const std::vector<Value>& params) {
    PGconn* handle = requireHandle();
    const TextParameters text(params);
    if (!PQsendQueryParams(handle, sql.c_str(), text.count(), nullptr, text.values.data(), nullptr,
                           nullptr, 0))
        raiseFromConnection();
}

int Connection::socket() const {
    return PQsocket(requireHandle());
}

bool Connection::resultReady() {
    PGconn* handle = requireHandle();
    if (!PQconsumeInput(handle))
        return true; // the failure is takeResult's to report
    return !PQisBusy(handle);
}

ResultPtr Connection::takeResult() {
    PGconn* handle = requireHandle();
    ResultPtr kept;
    // Every result is read, so the session is free again whatever happened.
    while (ResultPtr result{PQgetResult(handle)})
        if (!kept || (succeeded(kept.get()) && !succeeded(result.get())))
            kept = std::move(result);
    if (!kept)
        raiseFromConnection();
    if (!succeeded(kept.get()))
        raiseFromResult(kept.get());
    return kept;
}

void Connection::raiseFromResult(const PGresult* result) const {
    std::string state = field(result, PG_DIAG_SQLSTATE);
    std::string message = field(result, PG_DIAG_MESSAGE_PRIMARY);
    if (isLost())
        raiseFromConnection();
    if (state.empty()) {
        state = "XX000";
        message = trimmed(PQerrorMessage(m_handle));
    }
    throw DatabaseError(state, message, field(result, PG_DIAG_MESSAGE_DETAIL));
}

void Connection::startTransaction() {
    if (inTransaction())
        throw DatabaseError("25001", "já existe uma transação ativa nesta conexão");
    execute("BEGIN");
    m_savepoints = 0;
}

void Connection::commit() {
    execute("COMMIT");
}

void Connection::rollback() {
    if (m_handle && !isLost() && PQtransactionStatus(m_handle) != PQTRANS_IDLE)
        execute("ROLLBACK");
}

bool Connection::inTransaction() const {
    return m_handle && PQtransactionStatus(m_handle) != PQTRANS_IDLE &&
           PQtransactionStatus(m_handle) != PQTRANS_UNKNOWN;
}

Transaction::Transaction(Connection& connection)
    : m_connection(connection), m_generation(connection.generation()) {
    if (!m_connection.inTransaction()) {
        m_connection.startTransaction();
        return;
    }
    const std::string name = "orvix_sp_" + std::to_string(m_connection.m_savepoints + 1);
    m_connection.executeCommand("SAVEPOINT " + name);
    m_savepoint = name;
    ++m_connection.m_savepoints;
}

Transaction::~Transaction() {
    try {
        rollback();
    } catch (...) {
        // the connection may be gone; the server rolls back on its own then
    }
}

void Transaction::commit() {
    if (m_done)
        return;
    if (sessionReplaced()) {
        // A COMMIT on the new session would succeed with nothing in it.
        m_done = true;
        throw DatabaseError("08006", std::string(SessionLost) +
                                         "a transação foi desfeita pelo servidor." + RetryLater);
    }
    if (joined()) {
        m_connection.executeCommand("RELEASE SAVEPOINT " + m_savepoint);
        m_done = true;
        --m_connection.m_savepoints;
        return;
    }
    m_connection.commit();
    m_done = true;
}

void Transaction::rollback() {
    if (m_done)
        return;
    m_done = true;
    if (sessionReplaced())
        return; // the server rolled it back with the old session
    if (!joined()) {
        m_connection.rollback();
        return;
    }
    --m_connection.m_savepoints;
    // Nothing to undo when the outer transaction already ended (its owner rolled it back).
    if (m_connection.inTransaction()) {
        m_connection.executeCommand("ROLLBACK TO SAVEPOINT " + m_savepoint);
        m_connection.executeCommand("RELEASE SAVEPOINT " + m_savepoint);
    }
}

} // namespace orvix::data

#pragma once

#include "datalayer/value.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct pg_conn;
struct pg_result;
using PGconn = pg_conn;
using PGresult = pg_result;

namespace orvix::data {

struct ResultDeleter {
    void operator()(PGresult* r) const;
};
using ResultPtr = std::unique_ptr<PGresult, ResultDeleter>;

// One PostgreSQL session: either opened here (and closed here) or adopted from the host,
// which keeps ownership of an adopted handle. Statements outside a transaction commit by
// themselves; startTransaction refuses to nest (Transaction joins with a savepoint instead).
class Connection {
public:
    Connection() = default;
    explicit Connection(const std::string& conninfo) { open(conninfo); }
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void open(const std::string& conninfo);
    void adopt(PGconn* handle);
    // Lets go of the handle without closing it when it was adopted; closes an owned one.
    void close();
    bool isOpen() const { return m_handle != nullptr; }
    bool ownsHandle() const { return m_owned; }
    PGconn* handle() const { return m_handle; }
    // Open, but the server is gone (restarted, failed over, the network cut).
    bool isLost() const;
    // A new session with the same parameters on the same handle (libpq tries every host of
    // the string again, so a failover reaches the new primary). Everything bound to the old
    // session (transaction, locks, SET ROLE) is gone. Throws DatabaseError when no server
    // answers.
    void reconnect();
    // Changes whenever the session behind this object is replaced.
    int generation() const { return m_generation; }

    void startTransaction();
    void commit();
    void rollback();
    bool inTransaction() const;

    // Runs a statement with positional ($1...) parameters; Null and empty text go as SQL NULL.
    // Throws DatabaseError on failure. A query or change run a second time on the session is
    // prepared there and kept (up to PreparedLimit of them), so the server parses and plans it
    // once instead of on every run: an engine loop runs the same few statements per event.
    ResultPtr execute(const std::string& sql, const std::vector<Value>& params = {});
    static constexpr std::size_t PreparedLimit = 256;
    void executeCommand(const std::string& sql) { execute(sql); }

    // The parameters this session was opened with, to open another one like it.
    std::string parameters() const;

    // A statement awaited by an event loop instead of blocking: send it, call resultReady()
    // whenever socket() is readable, and takeResult() once that says true (it throws
    // DatabaseError as execute does). The session runs nothing else meanwhile.
    void send(const std::string& sql, const std::vector<Value>& params = {});
    int socket() const;
    bool resultReady();
    ResultPtr takeResult();

private:
    PGconn* requireHandle() const;
    [[noreturn]] void raiseFromConnection() const;
    [[noreturn]] void raiseFromResult(const PGresult* result) const;
    // The name of the session's prepared statement for sql, preparing it once it is run a
    // second time; empty while it runs unprepared.
    std::string preparedName(PGconn* handle, const std::string& sql, std::size_t params);
    ResultPtr executePrepared(PGconn* handle, const std::string& name, const std::string& sql,
                              const std::vector<Value>& params);

    // Statements seen on this session: how many runs, and the prepared name once prepared.
    struct Statement {
        int runs = 0;
        std::string name;
    };
    std::unordered_map<std::string, Statement> m_statements;
    int m_statementsGeneration = 0; // the session m_statements belong to
    std::size_t m_prepared = 0;

    friend class Transaction;

    PGconn* m_handle = nullptr;
    bool m_owned = false;
    int m_savepoints = 0; // savepoints Transaction objects hold open
    int m_generation = 0;
};

// The usual unit of work for a server change. Begins a transaction, or joins the one already
// open with a savepoint; rolls back on scope exit unless committed, and finishes only what it
// began: a joined unit releases or rolls back to its savepoint and leaves the outer
// transaction open (and usable after a failure inside it).
class Transaction {
public:
    explicit Transaction(Connection& connection);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();
    void rollback();
    bool joined() const { return !m_savepoint.empty(); }

private:
    // The session this unit began in was replaced: its work is gone with the old session.
    bool sessionReplaced() const { return m_connection.generation() != m_generation; }

    Connection& m_connection;
    int m_generation;
    std::string m_savepoint; // empty when this unit began the transaction
    bool m_done = false;
};

} // namespace orvix::data

/*
 * Exercises Query, Transaction, StoredProc and Connection against a scratch PostgreSQL database.
 * It covers typed parameter binding and reading, null for empty text, and errors that carry their
 * SQLSTATE. It also covers transactions that join an open one through savepoints, lost sessions,
 * and statements kept prepared on the session. The suite shares one database, and each test gets a
 * fresh connection and an emptied table t.
 */
#include "datalayer/databaseerror.h"
#include "datalayer/query.h"
#include "tests/support/testdatabase.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

using namespace orvix;
using namespace orvix::data;

class QueryTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_db = new test::TestDatabase("template0"); }
    static void TearDownTestSuite() { delete s_db; }
    void SetUp() override {
        m_conn = s_db->connect();
        // create if not exists keeps the table from test to test, so the truncate is what resets
        // it.
        m_conn->executeCommand("create table if not exists t (id int primary key, nome text, "
                               "valor numeric(15,2), quando timestamp(0), ativo boolean)");
        m_conn->executeCommand("truncate t");
    }
    static test::TestDatabase* s_db;
    std::unique_ptr<Connection> m_conn;
};
test::TestDatabase* QueryTest::s_db = nullptr;

TEST_F(QueryTest, TypedBindingRoundTripsExactly) {
    Query ins(*m_conn, "insert into t values (:id, :nome, :valor, :quando, :ativo)");
    // Parameter names match regardless of case, so "ID" fills :id. The text with quotes, an
    // ampersand and angle brackets travels as a parameter value and comes back unchanged.
    ins.bind("ID", std::int64_t{1})
        .bind("nome", std::string("Ação & <Cia> 'x'"))
        .bind("valor", Decimal::fromString("12345678901.23"))
        .bind("quando", DateTime::fromYmd(2026, 11, 30, 23, 59, 58))
        .bind("ativo", true);
    // execSql returns the number of rows affected.
    EXPECT_EQ(ins.execSql(), 1);

    Query sel(*m_conn,
              "select id, NOME, valor, quando, ativo, valor * 3 as triplo from t where id = :id");
    sel.bind("id", std::int64_t{1}).open();
    ASSERT_EQ(sel.recordCount(), 1);
    EXPECT_EQ(sel.field("nome").asString(), "Ação & <Cia> 'x'");
    EXPECT_EQ(sel.field("VALOR").asDecimal().toString(), "12345678901.23");
    // 12345678901.23 × 3 = 37037036703.69, computed by the server and read back digit for digit.
    EXPECT_EQ(sel.field("triplo").asDecimal().toString(), "37037036703.69");
    EXPECT_EQ(sel.field("quando").asDateTime(), DateTime::fromYmd(2026, 11, 30, 23, 59, 58));
    EXPECT_TRUE(sel.field("ativo").asBoolean());
    // Numeric columns arrive as Decimal values.
    EXPECT_TRUE(std::holds_alternative<Decimal>(sel.field("valor").value()));
}

TEST_F(QueryTest, EmptyTextIsBoundAsNull) {
    Query ins(*m_conn, "insert into t (id, nome) values (2, :nome)");
    // Binding an empty std::string sends NULL, so exactly one row has a null name.
    ins.bind("nome", std::string()).execSql();
    Query sel(*m_conn, "select count(*) as n from t where nome is null");
    sel.open();
    EXPECT_EQ(sel.field("n").asInteger(), 1);
}

TEST_F(QueryTest, MissingParameterAndUnknownFieldAreClearErrors) {
    Query q(*m_conn, "select :a as x");
    EXPECT_THROW(q.open(), std::runtime_error);
    q.bind("a", std::string("1")).open();
    EXPECT_THROW(q.field("y"), std::runtime_error);
    EXPECT_FALSE(q.eof());
    q.next();
    // There is one row: eof is false on it and true after next.
    EXPECT_TRUE(q.eof());
}

TEST_F(QueryTest, ServerErrorsCarryStateAndMessage) {
    m_conn->executeCommand("insert into t (id) values (3)");
    try {
        m_conn->executeCommand("insert into t (id) values (3)");
        FAIL() << "duplicate accepted";
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.sqlState(), "23505");
        // what() joins 'ERRO', the SQLSTATE and the server's message. detail() keeps the server's
        // detail, which names the clashing key.
        EXPECT_NE(std::string(e.what()).find(
                      "ERRO 23505: duplicate key value violates unique constraint \"t_pkey\""),
                  std::string::npos);
        EXPECT_NE(e.detail().find("(id)=(3)"), std::string::npos);
    }
}

TEST_F(QueryTest, TransactionsRollBackAndNeverNest) {
    {
        Transaction tx(*m_conn);
        m_conn->executeCommand("insert into t (id) values (10)");
        // A second startTransaction on the same connection is refused rather than nested.
        EXPECT_THROW(m_conn->startTransaction(), DatabaseError);
        EXPECT_THROW(m_conn->executeCommand("insert into t (id) values (10)"), DatabaseError);
    } // not committed: rolled back, also after the failed statement
    EXPECT_FALSE(m_conn->inTransaction());
    Query count(*m_conn, "select count(*) from t");
    count.open();
    EXPECT_EQ(count.field(0).asInteger(), 0);

    Transaction tx(*m_conn);
    m_conn->executeCommand("insert into t (id) values (11)");
    tx.commit();
    count.open();
    EXPECT_EQ(count.field(0).asInteger(), 1);
}

// A unit that joins an open transaction finishes only its own part: its failure leaves the
// outer transaction usable, its commit leaves the outer one open.
TEST_F(QueryTest, TransactionJoinsAnOpenOneWithASavepoint) {
    const auto rows = [&] {
        Query count(*m_conn, "select string_agg(id::text, ',' order by id) from t");
        count.open();
        return count.field(0).asString();
    };
    {
        Transaction outer(*m_conn);
        m_conn->executeCommand("insert into t (id) values (1)");
        {
            Transaction inner(*m_conn);
            // A Transaction opened while one is running joins it instead of starting its own.
            EXPECT_TRUE(inner.joined());
            m_conn->executeCommand("insert into t (id) values (2)");
            // Id 1 clashes with the outer insert. Leaving the inner unit rolls back to its
            // savepoint, which loses 2 but keeps 1.
            EXPECT_THROW(m_conn->executeCommand("insert into t (id) values (1)"), DatabaseError);
        } // failed inside: only the inner part goes
        EXPECT_EQ(rows(), "1");
        {
            Transaction inner(*m_conn);
            m_conn->executeCommand("insert into t (id) values (3)");
            {
                Transaction innermost(*m_conn);
                m_conn->executeCommand("insert into t (id) values (4)");
                // Joined commits finish only their own part, so innermost and inner close while
                // the outer transaction stays open.
                innermost.commit();
            }
            inner.commit();
        }
        EXPECT_TRUE(m_conn->inTransaction()); // the joined commits did not end it
        outer.commit();
    }
    EXPECT_FALSE(m_conn->inTransaction());
    EXPECT_EQ(rows(), "1,3,4");
    {
        Transaction outer(*m_conn);
        // inner joins outer even though no statement ran between them.
        Transaction inner(*m_conn);
        m_conn->executeCommand("insert into t (id) values (5)");
        inner.commit();
    } // the outer one rolls back what the joined one committed
    EXPECT_EQ(rows(), "1,3,4");
}

TEST_F(QueryTest, LostConnectionIsReportedAsSuch) {
    // killer is a second session, used to end m_conn's backend with pg_terminate_backend.
    auto killer = s_db->connect();
    Query pid(*m_conn, "select pg_backend_pid()");
    pid.open();
    Query kill(*killer, "select pg_terminate_backend(:pid)");
    kill.bind("pid", pid.field(0).asInteger()).open();
    try {
        m_conn->executeCommand("select 1");
        FAIL() << "statement on a dead session succeeded";
    } catch (const DatabaseError& e) {
        // The next statement on the dead session throws a DatabaseError whose connectionLost() is
        // true.
        EXPECT_TRUE(e.connectionLost()) << e.what();
    }
}

// A statement run again is prepared on the session; whatever happens to the session's
// prepared statements or the tables under them, it keeps giving what it would unprepared.
TEST_F(QueryTest, RepeatedStatementsGiveTheSameRowsWhateverHappensUnderThem) {
    m_conn->executeCommand("insert into t (id, nome) values (1, 'um'), (2, 'dois')");
    // select * makes the column count part of the answer: 5 columns normally, 6 while extra
    // exists.
    const auto read = [&] {
        Query q(*m_conn, "select * from t where id = :id");
        q.bind("id", std::int64_t{2}).open();
        return std::to_string(q.fieldCount()) + " " + q.field("nome").asString();
    };
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"run again", [] {}},
        {"a rolled-back transaction prepared it",
         [&] {
             // This read happens inside a transaction that rolls back when tx leaves scope
             // uncommitted.
             Transaction tx(*m_conn);
             EXPECT_EQ(read(), "5 dois");
         }},
        {"deallocated behind its back", [&] { m_conn->executeCommand("deallocate all"); }},
        {"the session replaced", [&] { m_conn->reconnect(); }},
    };
    // Two runs are enough for the statement to be prepared once on the session, as
    // pg_prepared_statements shows.
    EXPECT_EQ(read(), "5 dois");
    EXPECT_EQ(read(), "5 dois");
    Query prepared(*m_conn, "select count(*) from pg_prepared_statements where statement like "
                            "'select * from t where id = %'");
    prepared.open();
    EXPECT_EQ(prepared.field(0).asInteger(), 1) << "run twice, it is kept prepared";
    // Each case is followed by two reads, so both the first run after the change and a repeat must
    // give the same answer.
    for (const auto& [what, happen] : cases) {
        happen();
        EXPECT_EQ(read(), "5 dois") << what;
        EXPECT_EQ(read(), "5 dois") << what;
    }
    // another Connection on the same session (a host's handle adopted twice) prepares its own
    Connection other;
    // other adopts m_conn's very session. Its three runs, and m_conn's next read, must all still
    // work.
    other.adopt(m_conn->handle());
    for (int i = 0; i < 3; ++i) {
        Query q(other, "select * from t where id = :id");
        q.bind("id", std::int64_t{1}).open();
        EXPECT_EQ(q.field("nome").asString(), "um");
    }
    EXPECT_EQ(read(), "5 dois");

    // its table changed the shape of its rows
    m_conn->executeCommand("alter table t add column extra int");
    EXPECT_EQ(read(), "6 dois");
    m_conn->executeCommand("alter table t drop column extra");
    EXPECT_EQ(read(), "5 dois");

    // a failing statement fails alike every time, and the session goes on
    for (int i = 0; i < 3; ++i)
        EXPECT_THROW(m_conn->executeCommand("insert into t (id) values (1)"), DatabaseError);
    EXPECT_EQ(read(), "5 dois");
}

TEST_F(QueryTest, StoredProcedureWithNamedAndInOutArguments) {
    m_conn->executeCommand("create or replace procedure dobra(p_valor numeric, inout p_resultado "
                           "numeric default null) "
                           "language plpgsql as $$ begin p_resultado := p_valor * 2; end $$");
    // StoredProc calls dobra with named arguments. p_resultado is an inout passed as Null and read
    // back through outputs().
    StoredProc proc(*m_conn, "dobra");
    proc.bind("p_valor", Decimal::fromString("10.25")).bind("p_resultado", Null{});
    proc.execProc();
    // 10.25 × 2 = 20.50.
    EXPECT_EQ(proc.outputs().field("p_resultado").asDecimal().toString(), "20.50");
}

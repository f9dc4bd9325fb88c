#include "datalayer/database.h"
#include "datalayer/databaseerror.h"
#include "datalayer/query.h"
#include "tests/support/testdatabase.h"
#include "tests/support/wait.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>

using namespace orvix;
using namespace orvix::data;

TEST(Database, FoundByNameCaseInsensitively) {
    Database db("Data_Base");
    EXPECT_EQ(Database::find("data_base"), &db);
    EXPECT_EQ(Database::find("DATA_BASE"), &db);
    EXPECT_EQ(Database::find("other"), nullptr);
    EXPECT_THROW(Database::get("other"), std::runtime_error);
}

TEST(Database, AdoptedHandleIsSharedAndNeverClosed) {
    test::TestDatabase tdb("template0");
    PGconn* host = PQconnectdb(tdb.conninfo().c_str());
    ASSERT_EQ(PQstatus(host), CONNECTION_OK);
    PQclear(PQexec(host, "set application_name = 'host'"));
    {
        Database db("data_base");
        bool afterConnectRan = false;
        db.setAfterConnect([&](Connection&) { afterConnectRan = true; });
        db.adoptHandle(host);
        Query q("data_base", "select current_setting('application_name') as app");
        q.open();
        EXPECT_EQ(q.field("app").asString(), "host"); // the host's own session
        EXPECT_FALSE(afterConnectRan);
        EXPECT_THROW(db.setParams({"A=1"}), std::logic_error);
        db.detach();
        db.setParams({"LANGUAGE=3", "DEFAULT COMPANY=7"});
        EXPECT_EQ(db.param("language"), "3");
        EXPECT_EQ(db.param("missing"), "");
    }
    EXPECT_EQ(PQstatus(host), CONNECTION_OK);
    PQfinish(host);
}

TEST(Database, ConnectsByItselfAndRunsAfterConnect) {
    test::TestDatabase tdb("template0");
    Database db("data_base");
    db.setParams({"SERVER NAME=" + tdb.conninfo()});
    int calls = 0;
    db.setAfterConnect([&](Connection& c) {
        ++calls;
        c.executeCommand("set application_name = 'self'");
    });
    Query q("Data_Base", "select current_setting('application_name')");
    q.open();
    EXPECT_EQ(q.field(0).asString(), "self");
    Query again("data_base", "select 1");
    again.open();
    EXPECT_EQ(calls, 1);
}

TEST(Database, FailingAfterConnectLeavesItDisconnected) {
    test::TestDatabase tdb("template0");
    Database db("data_base");
    db.setParams({"SERVER NAME=" + tdb.conninfo()});
    db.setAfterConnect([](Connection& c) { c.executeCommand("select no_such_function()"); });
    EXPECT_THROW(db.connection(), std::runtime_error);
    EXPECT_FALSE(db.isConnected());
}

namespace {

std::string backendPid(Database& db) {
    Query q(db.connection(), "select pg_backend_pid()");
    q.open();
    return q.field(0).asString();
}

// Ends the session `pid` from outside (as a failover or a restart does) and waits until it is
// gone.
void dropSession(const test::TestDatabase& tdb, const std::string& pid) {
    auto admin = tdb.connect();
    admin->execute("select pg_terminate_backend($1)", {pid});
    test::waitUntil(
        [&] {
            return PQntuples(admin->execute("select 1 from pg_stat_activity where pid = $1", {pid})
                                 .get()) == 0;
        },
        "the session to end");
}

// Runs `sql` on the logical database and returns the failure it raised.
DatabaseError failureOf(const std::string& sql) {
    try {
        Query q("data_base", sql);
        q.open();
    } catch (const DatabaseError& e) {
        return e;
    }
    ADD_FAILURE() << sql << " did not fail";
    return DatabaseError("", "");
}

struct DroppedSessionCase {
    const char* name;
    bool adopted; // the host's handle, or a connection of the data layer's own
};

class DroppedSession : public ::testing::TestWithParam<DroppedSessionCase> {};

} // namespace

// The server drops the session: the statement fails saying so, the next use opens a new session
// (on the host's very handle when adopted) and prepares it again, a transaction begun on the old
// one refuses to commit on the new one, and nothing replaces a session someone holds.
TEST_P(DroppedSession, FailsClearlyThenTheNextUseReconnects) {
    test::TestDatabase tdb("template0");
    PGconn* host = nullptr;
    Database db("data_base");
    int prepared = 0;
    db.setAfterConnect([&](Connection& c) {
        ++prepared;
        c.executeCommand("set application_name = 'prepared'");
    });
    if (GetParam().adopted) {
        host = PQconnectdb(tdb.conninfo().c_str());
        ASSERT_EQ(PQstatus(host), CONNECTION_OK);
        db.adoptHandle(host);
        prepared = 1; // the host prepared its own session
    } else {
        db.setParams({"SERVER NAME=" + tdb.conninfo()});
    }
    db.connection().executeCommand("create table t (n int)");

    Transaction unit(db.connection());
    db.connection().executeCommand("insert into t values (1)");
    const std::string first = backendPid(db);
    dropSession(tdb, first);
    const DatabaseError lost = failureOf("insert into t values (2)");
    EXPECT_EQ(lost.sqlState(), "08006");
    EXPECT_NE(std::string(lost.what()).find("conexão com o servidor de banco de dados foi perdida"),
              std::string::npos)
        << lost.what();
    EXPECT_TRUE(db.connectionLost());

    Query app("data_base", "select current_setting('application_name')");
    app.open();
    EXPECT_EQ(app.field(0).asString(), "prepared");
    EXPECT_EQ(prepared, 2);
    EXPECT_NE(backendPid(db), first);
    if (host) {
        EXPECT_EQ(db.connection().handle(), host);
    }
    // The unit's insert died with the old session; a COMMIT now would say otherwise.
    EXPECT_THROW(unit.commit(), DatabaseError);
    Query rows("data_base", "select count(*) from t");
    rows.open();
    EXPECT_EQ(rows.field(0).asString(), "0");

    {
        Database::SessionHold hold(db);
        dropSession(tdb, backendPid(db));
        EXPECT_EQ(failureOf("select 1").sqlState(), "08006");
        EXPECT_FALSE(hold.intact());
        EXPECT_EQ(failureOf("select 1").sqlState(), "08006"); // not behind the hold's back
    }
    Query again("data_base", "select 1");
    again.open();
    EXPECT_EQ(prepared, 3);
    db.detach();
    if (host)
        PQfinish(host);
}

INSTANTIATE_TEST_SUITE_P(Sessions, DroppedSession,
                         ::testing::Values(DroppedSessionCase{"adopted", true},
                                           DroppedSessionCase{"own", false}),
                         [](const auto& caso) { return std::string(caso.param.name); });

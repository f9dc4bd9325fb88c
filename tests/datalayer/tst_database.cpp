#include "datalayer/database.h"
#include "datalayer/query.h"
#include "tests/support/testdatabase.h"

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

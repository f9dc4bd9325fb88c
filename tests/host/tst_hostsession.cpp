// The host's session rows: what the module needs to open a session like the host's.

#include "hostapp/hostsession.h"
#include "tests/support/testdatabase.h"

#include <climits>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <map>
#include <unistd.h>

namespace {

struct Connected {
    explicit Connected(const std::string& conninfo) : handle(PQconnectdb(conninfo.c_str())) {}
    ~Connected() { PQfinish(handle); }
    PGconn* handle;
};

} // namespace

// Every host of a multi-host string, TLS and the waits go to "SERVER NAME", so the module's own
// sessions reach the same server (the new primary after a failover) the way the host did; the
// password never does.
TEST(HostSession, ServerNameCarriesTheConnectionButNoPassword) {
    orvix::test::TestDatabase db("template0");
    Connected probe(db.conninfo());
    ASSERT_EQ(PQstatus(probe.handle), CONNECTION_OK) << PQerrorMessage(probe.handle);
    const std::string host = PQhost(probe.handle), port = PQport(probe.handle);
    Connected hostSession(db.conninfo() + " host=" + host + "," + host + " port=" + port + "," +
                          port +
                          " sslmode=prefer target_session_attrs=read-write keepalives_idle=17"
                          " connect_timeout=7 password=segredo application_name=tela");
    ASSERT_EQ(PQstatus(hostSession.handle), CONNECTION_OK) << PQerrorMessage(hostSession.handle);

    std::map<std::string, std::string> rows;
    for (const auto& [name, value] : HostSession{}.parameters(hostSession.handle))
        rows[name] = value;
    const std::string& server = rows["SERVER NAME"];
    for (const std::string& carried :
         {"host='" + host + "," + host + "'", "port='" + port + "," + port + "'",
          "dbname='" + db.name() + "'", std::string("sslmode='prefer'"),
          std::string("target_session_attrs='read-write'"), std::string("keepalives_idle='17'"),
          std::string("connect_timeout='7'")})
        EXPECT_NE(server.find(carried), std::string::npos) << carried << " missing in " << server;
    EXPECT_EQ(server.find("segredo"), std::string::npos) << server;
    EXPECT_EQ(server.find("application_name"), std::string::npos) << server;

    char machine[HOST_NAME_MAX + 1] = {};
    gethostname(machine, sizeof machine - 1);
    EXPECT_EQ(rows["WORKSTATION"], machine);
    Connected module(server + " user='" + rows["USER NAME"] + "'");
    EXPECT_EQ(PQstatus(module.handle), CONNECTION_OK) << PQerrorMessage(module.handle);
}

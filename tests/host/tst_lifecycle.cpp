// The module's export steps inside the test process, so the data module can be inspected.

#include "datalayer/query.h"
#include "host/U_Datamodule_Library.h"
#include "host/modulelifecycle.h"
#include "tests/support/testdatabase.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>

using namespace orvix;

namespace {

// Fixture that drives ModuleLifecycle inside the test process: each test gets its own copy of
// orvix_tmpl and a host connection to it, and reads the outcome back from DataModule_Library.
class LifecycleTest : public ::testing::Test {
protected:
    // load runs once for the whole suite, so every test shares one DataModule_Library, and state
    // left by one test is cleared only by TearDown.
    static void SetUpTestSuite() { ModuleLifecycle::load(); }
    void SetUp() override {
        m_host = PQconnectdb(m_db.conninfo().c_str());
        ASSERT_EQ(PQstatus(m_host), CONNECTION_OK);
    }
    void TearDown() override {
        // Detaching Database1 drops the connection the module made for this test, so the next test
        // connects afresh to its own database; this runs before m_db, a member, is destroyed.
        DataModule_Library->Database1.detach();
        PQfinish(m_host);
    }
    // Inserts raw rows into orvix.orvix_session over the host connection; values is the SQL list
    // of (name, c_value, n_value) tuples, pasted as is.
    void session(const std::string& values) {
        PGresult* r = PQexec(
            m_host,
            ("insert into orvix.orvix_session (name, c_value, n_value) values " + values).c_str());
        ASSERT_EQ(PQresultStatus(r), PGRES_COMMAND_OK) << PQresultErrorMessage(r);
        PQclear(r);
    }
    const std::vector<std::string>& params() { return DataModule_Library->Database1.params(); }
    int language() { return DataModule_Library->siLangDispatcher_Main.activeLanguage(); }

    test::TestDatabase m_db{"orvix_tmpl"};
    PGconn* m_host = nullptr;
};

} // namespace

TEST_F(LifecycleTest, SessionRowsBecomeTheParameterList) {
    // The n_values 2, 1 and 3 set the order: the list comes out as USER NAME, LANGUAGE, X, and the
    // markers at both ends of '*BDE*X*BDE*' are stripped to give X.
    session("('*BDE*LANGUAGE', '3', 2), ('*BDE*USER NAME', 'ana', 1), ('*BDE*X*BDE*', 'y', 3)");
    ModuleLifecycle::dbSync(m_host);
    EXPECT_EQ(params(), (std::vector<std::string>{"USER NAME=ana", "LANGUAGE=3", "X=y"}));
    EXPECT_EQ(language(), 3);

    ModuleLifecycle::dbSync(m_host); // the rows were consumed
    EXPECT_TRUE(params().empty());
    // With no LANGUAGE row left, the language goes back to 1.
    EXPECT_EQ(language(), 1);
}

TEST_F(LifecycleTest, LanguageFallsBackToPortuguese) {
    // Non-numeric text, a number with a trailing letter, empty text and a number outside the
    // languages all leave language 1; 2 is then taken as given.
    for (const char* value : {"abc", "2x", "", "9"}) {
        session(std::string("('*BDE*LANGUAGE', '") + value + "', 1)");
        ModuleLifecycle::dbSync(m_host);
        EXPECT_EQ(language(), 1) << value;
    }
    session("('*BDE*LANGUAGE', '2', 1)");
    ModuleLifecycle::dbSync(m_host);
    EXPECT_EQ(language(), 2);
}

TEST_F(LifecycleTest, OwnConnectionRunsTheAfterConnectStatements) {
    auto& db = DataModule_Library->Database1;
    db.detach();
    for (const auto& [text, company] :
         std::vector<std::pair<std::string, int>>{{"DEFAULT COMPANY=7", 7},
                                                  {"DEFAULT COMPANY=abc", 1},
                                                  {"DEFAULT COMPANY=", 1},
                                                  {"", 1}}) {
        db.detach();
        // Parameters as the host passes them: SERVER NAME gives the server, and a DEFAULT COMPANY
        // that is not a number or is absent makes get_empresa return 1.
        db.setParams({"SERVER NAME=" + m_db.conninfo(), text});
        data::Query q("data_base",
                      "select pkg_orvix.get_empresa() as empresa, current_role as papel");
        q.open();
        EXPECT_EQ(q.field("empresa").asInteger(), company) << text;
        EXPECT_EQ(q.field("papel").asString(), "orvix_user");
    }
}

TEST(Lifecycle, ClockToleranceIsAnEighthOfADay) {
    // The clock values are in days, so 0.125 is three hours: a difference of exactly 0.125 passes
    // and 0.126, about three hours and a minute, does not, on either side.
    const double local = 46000.5;
    EXPECT_FALSE(ModuleLifecycle::clocksTooFarApart(local + 0.125, local));
    EXPECT_FALSE(ModuleLifecycle::clocksTooFarApart(local - 0.125, local));
    EXPECT_TRUE(ModuleLifecycle::clocksTooFarApart(local + 0.126, local));
    EXPECT_TRUE(ModuleLifecycle::clocksTooFarApart(local - 0.126, local));
}

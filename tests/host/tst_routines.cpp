/*
 * Checks the shared routines of U_Orvix, first with no logical database at all and then against a
 * copy of the orvix_tmpl_demo template, bound once per suite as the logical database "data_base".
 * The routines take no connection argument, so the Database made in SetUpTestSuite is what they
 * query. All fixture tests share it, its server connection and any session state a routine leaves
 * there, such as the company set with set_empresa.
 */
#include "datalayer/database.h"
#include "routines/U_Orvix.h"
#include "tests/support/testdatabase.h"

#include <gtest/gtest.h>

using namespace orvix;
using orvix::data::Value;

namespace {

class RoutinesTest : public ::testing::Test {
protected:
    // One server database and one logical database serve the whole suite; they are made before the
    // first test and kept in statics.
    static void SetUpTestSuite() {
        s_db = new test::TestDatabase("orvix_tmpl_demo");
        s_database = new data::Database("data_base");
        s_database->setParams({"SERVER NAME=" + s_db->conninfo()});
    }
    static void TearDownTestSuite() {
        // The logical database goes first, while the server database it points at still exists.
        delete s_database;
        delete s_db;
    }
    static test::TestDatabase* s_db;
    static data::Database* s_database;
};
test::TestDatabase* RoutinesTest::s_db = nullptr;
data::Database* RoutinesTest::s_database = nullptr;

} // namespace

TEST(Routines, WithoutDatabase) {
    EXPECT_EQ(NomeEmpresa(0), "<Todas>"); // no logical database exists here
    EXPECT_EQ(NomeEmpresa(-3), "<Todas>");
    // A null DateTime and a negative day count both become today, and a real date with a time
    // passes through unchanged.
    EXPECT_EQ(DataOuHoje(DateTime()), DateTime::today());
    EXPECT_EQ(DataOuHoje(DateTime::fromDays(-1)), DateTime::today());
    EXPECT_EQ(DataOuHoje(DateTime::fromYmd(2026, 5, 4, 3)), DateTime::fromYmd(2026, 5, 4, 3));
    // With no extra condition the SQL ends at the :1 placeholder for the key; an extra condition
    // is added on a new line as AND (...).
    EXPECT_EQ(BuscaValorSql("t a", "a.x", "a.id", ""), "SELECT a.x FROM t a WHERE a.id = :1");
    EXPECT_EQ(BuscaValorSql("t a, u b", "b.y", "a.id", "a.k = b.k"),
              "SELECT b.y FROM t a, u b WHERE a.id = :1\nAND (a.k = b.k)");
    EXPECT_EQ(IIF(true, 1, 2), 1);
    EXPECT_EQ(DiretorioTemporario().back(), '/');
}

TEST_F(RoutinesTest, CompanyNameAndLookups) {
    EXPECT_EQ(NomeEmpresa(1), "ORVIX DEMO INDUSTRIA LTDA");
    // An unknown company code yields an empty name, not "<Todas>".
    EXPECT_EQ(NomeEmpresa(999), "");
    const Value found =
        BuscaValor("orvix_fis.empresa", "razao_social", "codigo_empresa", "", std::int64_t{3});
    EXPECT_EQ(std::get<std::string>(found), "EMPRESA ASSOCIADA DEMO LTDA");
    // The extra condition filters out the only row that matches, so the lookup yields null.
    EXPECT_TRUE(data::isNull(BuscaValor("orvix_fis.empresa", "razao_social", "codigo_empresa",
                                        "uf = 'XX'", std::int64_t{1})));
    // A quote in the key is a value, never SQL.
    EXPECT_TRUE(data::isNull(BuscaValor("orvix_fis.empresa", "razao_social", "razao_social", "",
                                        std::string("x' or '1'='1"))));
}

TEST_F(RoutinesTest, SequencesAndTheirMessage) {
    const double first = ProximoSequencial("orvix_fis.sq_reinf_apuracao");
    // Spaces around the name are trimmed, and a second call on the same sequence gives the next
    // number.
    EXPECT_EQ(ProximoSequencial("  orvix_fis.sq_reinf_apuracao  "), first + 1);
    try {
        ProximoSequencial("  orvix_fis.sq_nao_existe ");
        FAIL();
    } catch (const std::exception& e) {
        // The message names the sequence after trimming.
        EXPECT_STREQ(e.what(), "Sequence orvix_fis.sq_nao_existe não existe!");
    }
}

TEST_F(RoutinesTest, ServerClockUserAndCompany) {
    const DateTime server = DataHoraServidor();
    // 0.01 of a day is about 14 minutes of drift allowed between the server and this machine.
    EXPECT_LT(std::abs(server.toDays() - DateTime::now().toDays()), 0.01);
    EXPECT_EQ(DataAtualServidor(), server.date());
    EXPECT_FALSE(UsuarioBanco().empty());
    // The company is set on the same connection the routines use, so EmpresaAtual reads it back.
    s_database->connection().executeCommand("call pkg_orvix.set_empresa(3)");
    EXPECT_EQ(data::toText(EmpresaAtual()), "3");
    auto q = AbreConsulta("select 42 as resposta");
    EXPECT_EQ(q->field("resposta").asInteger(), 42);
}

TEST_F(RoutinesTest, SessionParametersAreConsumed) {
    auto& c = s_database->connection();
    c.executeCommand("insert into orvix.orvix_session (name, c_value, n_value) values "
                     "('*BDE*B', '2', 2), ('*BDE*A*BDE*', '1', 1), ('x*BDE*', 'no', 0)");
    EXPECT_EQ(LeParametrosSessao(), "A=1\nB=2\n");
    // The first read consumed the marked rows.
    EXPECT_EQ(LeParametrosSessao(), "");
}

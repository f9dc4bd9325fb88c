/*
 * Exercises DataSet against a scratch PostgreSQL database. It covers editing, appending and
 * removing rows, and caching those changes until applyUpdates runs the UpdateSql statements. It
 * also covers hooks that abort, value conversion, swapping in rows read elsewhere, master-detail
 * links, bookmarks and refresh by key. The fixture creates the tables once per suite. Before each
 * test it truncates and reseeds three items, then opens m_ds on them in cached-update mode with
 * m_upd as its update object. names() reads the table itself, so it shows only what has reached
 * the server, not what waits in the cache.
 */
#include "datalayer/abort.h"
#include "datalayer/database.h"
#include "datalayer/databaseerror.h"
#include "datalayer/dataset.h"
#include "datalayer/query.h"
#include "tests/support/testdatabase.h"

#include <chrono>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <thread>

using namespace orvix;
using namespace orvix::data;

namespace {

const char* const InsertSql =
    "insert into item (id, nome, valor, dia) values (:id, :nome, :valor, :dia)";
// The where clause uses :old_id, so an edit that changes id still updates the row it was read
// from.
const char* const ModifySql =
    "update item set id = :id, nome = :nome, valor = :valor, dia = :dia where id = :old_id";
const char* const DeleteSql = "delete from item where id = :old_id";

class DataSetTest : public ::testing::Test {
protected:
    // The tables are created once for the whole suite. foto is never selected by m_ds, and none of
    // the update statements name it.
    static void SetUpTestSuite() {
        s_db = new test::TestDatabase("template0");
        auto conn = s_db->connect();
        conn->executeCommand("create table item (id int primary key, nome varchar(40) not null, "
                             "valor numeric(15,2), dia date, foto bytea)");
        conn->executeCommand("create table parte (item int, n int)");
    }
    static void TearDownTestSuite() { delete s_db; }
    void SetUp() override {
        m_conn = s_db->connect();
        // Truncating both tables before reseeding makes every test start from ids 1, 2 and 3,
        // whatever the previous test wrote.
        m_conn->executeCommand("truncate item, parte");
        m_conn->executeCommand("insert into item values (1, 'um', 10.50, '2026-01-31', null), "
                               "(2, 'dois', null, null, null), (3, 'três', 3, null, null)");
        // Item 1 has two parts, item 3 has one and item 2 has none; the master-detail test counts
        // on these.
        m_conn->executeCommand("insert into parte values (1, 10), (1, 11), (3, 30)");
        m_ds = std::make_unique<DataSet>(*m_conn);
        m_ds->setSql("select id, nome, valor, dia from item order by id");
        m_ds->setCachedUpdates(true);
        m_ds->setUpdateObject(&m_upd);
        m_ds->open();
    }
    std::string names() {
        // A null valor prints as '-', and numeric(15,2) prints two decimals, so a stored 3 shows
        // as 3.00.
        Query q(*m_conn, "select string_agg(id || ':' || nome || ':' || coalesce(valor::text, "
                         "'-'), ' ' order by id) from item");
        q.open();
        return q.field(0).asString();
    }
    static test::TestDatabase* s_db;
    std::unique_ptr<Connection> m_conn;
    UpdateSql m_upd{InsertSql, ModifySql, DeleteSql};
    std::unique_ptr<DataSet> m_ds;
};
test::TestDatabase* DataSetTest::s_db = nullptr;

TEST_F(DataSetTest, CachedChangesReachTheTableOnlyWhenApplied) {
    m_ds->edit();
    m_ds->field("nome").setAsString("UM");
    m_ds->field("valor").setAsString("1234,5");
    EXPECT_EQ(m_ds->field("valor").oldValue(), Value(Decimal::fromString("10.50")));
    m_ds->post();
    m_ds->next();
    m_ds->remove(); // "dois"
    m_ds->append();
    m_ds->field("id").setValue(std::int64_t{4});
    m_ds->field("nome").setAsString("quatro");
    m_ds->field("dia").setAsString("15/12/2026");
    m_ds->post();

    // Three rows remain: one was removed and one appended.
    EXPECT_EQ(m_ds->recordCount(), 3);
    EXPECT_TRUE(m_ds->updatesPending());
    // The posted edit, the removal and the append are still only in the cache.
    EXPECT_EQ(names(), "1:um:10.50 2:dois:- 3:três:3.00");

    {
        Transaction tx(*m_conn);
        // applyUpdates runs the statements inside the transaction. commitUpdates comes only after
        // the commit, and that is what empties the cache.
        m_ds->applyUpdates();
        tx.commit();
    }
    m_ds->commitUpdates();
    EXPECT_FALSE(m_ds->updatesPending());
    // Id 4's valor was never set, so it was written as null.
    EXPECT_EQ(names(), "1:UM:1234.50 3:três:3.00 4:quatro:-");

    // The old key of a changed key comes from the value as read, not the edited one.
    m_ds->first();
    m_ds->edit();
    m_ds->field("id").setValue(std::int64_t{7});
    m_ds->post();
    m_ds->applyUpdates();
    m_ds->commitUpdates();
    // Id 1 became 7, so the row now sorts last.
    EXPECT_EQ(names(), "3:três:3.00 4:quatro:- 7:UM:1234.50");
}

TEST_F(DataSetTest, FailedApplyKeepsTheCacheAndCancelRestoresTheRowsAsRead) {
    m_ds->edit();
    m_ds->field("nome").setAsString("alterado");
    m_ds->post();
    m_ds->last();
    m_ds->remove();
    m_ds->append();
    m_ds->field("id").setValue(std::int64_t{2}); // duplicate key: the insert fails
    m_ds->field("nome").setAsString("outro");
    m_ds->post();

    m_conn->startTransaction();
    // The insert of id 2 clashes with 'dois', which is still there, because last() removed 'três'.
    EXPECT_THROW(m_ds->applyUpdates(), DatabaseError);
    // Rolling back undoes whatever part of the apply had run, the update to 'alterado' included,
    // so the table is unchanged.
    m_conn->rollback();
    EXPECT_TRUE(m_ds->updatesPending());
    EXPECT_EQ(names(), "1:um:10.50 2:dois:- 3:três:3.00");

    // cancelUpdates brings 'três' back, drops the appended 'outro' and restores 'alterado' to
    // 'um'.
    m_ds->cancelUpdates();
    EXPECT_FALSE(m_ds->updatesPending());
    ASSERT_EQ(m_ds->recordCount(), 3);
    std::string seen;
    for (m_ds->first(); !m_ds->eof(); m_ds->next())
        seen += m_ds->field("nome").asString() + " ";
    EXPECT_EQ(seen, "um dois três ");
}

TEST_F(DataSetTest, HooksRefuseQuietlyAndDefaultsAreNotUserChanges) {
    m_ds->onNewRecord = [](DataSet& ds) { ds.field("nome").setAsString("padrão"); };
    m_ds->beforePost = [](DataSet& ds) {
        if (ds.field("id").isNull())
            throw Abort();
    };
    m_ds->append();
    EXPECT_EQ(m_ds->field("nome").asString(), "padrão");
    EXPECT_FALSE(m_ds->field("nome").modified());
    // Abort thrown in beforePost propagates, and the record stays in Insert state with its values,
    // ready to be fixed or cancelled.
    EXPECT_THROW(m_ds->post(), Abort);
    EXPECT_EQ(m_ds->state(), DataSetState::Insert);
    // Cancelling the refused append drops it, so no change is pending.
    m_ds->cancel();
    EXPECT_EQ(m_ds->recordCount(), 3);
    EXPECT_FALSE(m_ds->updatesPending());

    m_ds->beforeDelete = [](DataSet&) { throw Abort(); };
    // Abort thrown in beforeDelete leaves the row in place.
    EXPECT_THROW(m_ds->remove(), Abort);
    EXPECT_EQ(m_ds->recordCount(), 3);
}

TEST_F(DataSetTest, ValuesConvertToTheColumnTypeAndRefuseGarbage) {
    m_ds->edit();
    // Empty text makes a numeric field null rather than zero.
    m_ds->field("valor").setAsString("");
    EXPECT_TRUE(m_ds->field("valor").isNull());
    // 2028 is a leap year, so 29 February is accepted; 31 February is refused.
    m_ds->field("dia").setAsString("29/02/2028");
    EXPECT_EQ(m_ds->field("dia").asDateTime(), DateTime::fromYmd(2028, 2, 29));
    EXPECT_THROW(m_ds->field("valor").setAsString("12x"), std::runtime_error);
    EXPECT_THROW(m_ds->field("dia").setAsString("31/02/2026"), std::runtime_error);
    try {
        // Twenty digits exceed 64 bits, and the error text says the value is not a valid whole
        // number.
        m_ds->field("id").setAsString("99999999999999999999");
        ADD_FAILURE() << "a whole number beyond 64 bits was taken";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("não é um valor inteiro válido"), std::string::npos)
            << e.what();
    }
    m_ds->field("valor").setAsString("10.5");
    EXPECT_EQ(m_ds->field("valor").asString(), "10.5");
    m_ds->cancel();
    EXPECT_EQ(m_ds->field("valor").asString(), "10.5"); // 10.50 as read, shown plainly
    // After cancel the dataset is no longer editing, so setting a field throws.
    EXPECT_THROW(m_ds->field("nome").setAsString("x"), std::runtime_error); // not editing
}

// Rows are converted only when read or changed: a numeric the decimal cannot hold shows as
// the server wrote it instead of failing, and the old values still come from what was read.
TEST_F(DataSetTest, RowsConvertWhenReadAndANumericNaNStaysText) {
    DataSet nan(*m_conn);
    nan.setSql("select 'NaN'::numeric as n, 1.5::numeric as m");
    nan.open();
    // Decimal cannot hold NaN, so that cell comes back as the server's text, while the next column
    // still converts to Decimal.
    EXPECT_EQ(nan.valueAt(0, 0), Value(std::string("NaN")));
    EXPECT_EQ(nan.valueAt(0, 1), Value(Decimal::fromString("1.5")));

    m_ds->last();
    m_ds->edit();
    m_ds->field("valor").setAsString("7");
    // oldValue is the 3 read from the server, held as a Decimal.
    EXPECT_EQ(m_ds->field("valor").oldValue(), Value(Decimal(3)));
    m_ds->post();
    m_ds->cancelUpdates();
    // After cancelUpdates, row index 2 holds the value as read again.
    EXPECT_EQ(m_ds->valueAt(2, m_ds->fieldIndex("valor")), Value(Decimal(3)));
    EXPECT_EQ(m_ds->valueAt(0, m_ds->fieldIndex("nome")), Value(std::string("um")));
}

// The rows of a result read elsewhere take the place of the open rows: the position stays,
// and other columns, an edit or pending changes refuse the exchange.
TEST_F(DataSetTest, ReplacedRowsKeepThePositionAndMustMatchTheColumns) {
    m_conn->executeCommand("insert into item values (4, 'quatro', 4, null, null)");
    // Positions are zero-based indexes here: moveTo(1) selects the second row.
    m_ds->moveTo(1);
    // The extra row sorts last, so index 1 still holds 'dois' after the exchange.
    m_ds->replaceRows(m_conn->execute("select id, nome, valor, dia from item order by id"));
    EXPECT_EQ(m_ds->recordCount(), 4);
    EXPECT_EQ(m_ds->recNo(), 1);
    EXPECT_EQ(m_ds->field("nome").asString(), "dois");

    // Two columns instead of four are refused as a logic error.
    EXPECT_THROW(m_ds->replaceRows(m_conn->execute("select id, nome from item")), std::logic_error);
    m_ds->edit();
    // An open edit refuses the exchange with a runtime error.
    EXPECT_THROW(m_ds->replaceRows(m_conn->execute("select id, nome, valor, dia from item")),
                 std::runtime_error);
    m_ds->cancel();
    // The removal is a pending cached change, which also refuses the exchange, and the three
    // cached rows stay.
    m_ds->remove();
    EXPECT_THROW(m_ds->replaceRows(m_conn->execute("select id, nome, valor, dia from item")),
                 std::logic_error);
    EXPECT_EQ(m_ds->recordCount(), 3);
}

// A statement awaited instead of blocking gives its rows, or its error once the session is
// free again; a second session opens with the first one's parameters.
TEST_F(DataSetTest, AStatementAwaitedWithoutBlockingGivesItsRowsOrItsError) {
    // other opens its own session with m_conn's parameters.
    Connection other(m_conn->parameters());
    // send returns at once. The lambda polls resultReady every 2 ms until the result is in, then
    // takeResult hands it over or throws the server's error.
    auto await = [&](const std::string& sql, const std::vector<Value>& params) {
        other.send(sql, params);
        while (!other.resultReady())
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return other.takeResult();
    };
    const ResultPtr rows = await("select g from generate_series(1, $1::int) g", {std::int64_t{5}});
    EXPECT_EQ(PQntuples(rows.get()), 5);
    try {
        // Division by zero comes out of takeResult as SQLSTATE 22012.
        await("select 1 / $1::int", {std::int64_t{0}});
        ADD_FAILURE() << "no error";
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.sqlState(), "22012");
    }
    // After the error, the session still runs an ordinary blocking statement.
    EXPECT_EQ(PQntuples(other.execute("select 1").get()), 1);
}

TEST_F(DataSetTest, BookmarksSurviveRefreshAndDetailsFollowTheirMaster) {
    DataSet detail(*m_conn);
    detail.setSql("select n from parte where item = :id order by n");
    // Each move of m_ds reopens the detail with the master's current id in :id. Item 1 gives two
    // parts, item 2 none, and item 3 one, with n = 30.
    detail.setMaster(m_ds.get());
    detail.open();
    EXPECT_EQ(detail.recordCount(), 2);

    m_ds->next();
    EXPECT_EQ(detail.recordCount(), 0);
    m_ds->next();
    ASSERT_EQ(detail.recordCount(), 1);
    EXPECT_EQ(detail.field("n").asInteger(), 30);

    const auto mark = m_ds->bookmark();
    m_ds->first();
    // The bookmark taken on id 3 brings the cursor back after first().
    EXPECT_TRUE(m_ds->gotoBookmark(mark));
    EXPECT_EQ(m_ds->field("nome").asString(), "três");
    m_ds->refresh();
    EXPECT_EQ(m_ds->field("id").asInteger(), 3);
    // locate matches the field name regardless of case and moves the master. The detail follows it
    // back to item 1's two parts.
    EXPECT_TRUE(m_ds->locate("NOME", std::string("um")));
    EXPECT_EQ(detail.recordCount(), 2);
}

TEST_F(DataSetTest, WithoutCachedUpdatesEachPostIsWrittenAtOnce) {
    // With caching off, each post and remove goes straight through the update object.
    m_ds->setCachedUpdates(false);
    m_ds->edit();
    m_ds->field("nome").setAsString(std::string()); // NOT NULL: refused by the server
    // The server's NOT NULL refusal raises DatabaseError and keeps the dataset in Edit, so the
    // value can be corrected and posted again.
    EXPECT_THROW(m_ds->post(), DatabaseError);
    EXPECT_EQ(m_ds->state(), DataSetState::Edit);
    m_ds->field("nome").setAsString("uno");
    m_ds->post();
    m_ds->last();
    // The delete of 'três' also reaches the table at once, leaving nothing pending.
    m_ds->remove();
    EXPECT_FALSE(m_ds->updatesPending());
    EXPECT_EQ(names(), "1:uno:10.50 2:dois:-");
}

// Another session changed or removed the record after it was read: writing over it, or
// "deleting" nothing, must not pass for success.
TEST_F(DataSetTest, AnUpdateOrDeleteThatFindsNoRowIsAnError) {
    // A second session moves id 1 to 9 and deletes id 2 behind m_ds's back.
    auto other = s_db->connect();
    other->executeCommand("update item set id = 9 where id = 1");
    other->executeCommand("delete from item where id = 2");

    m_ds->edit(); // id 1 as read
    m_ds->field("nome").setAsString("meu");
    m_ds->post();
    try {
        // The update where id = :old_id (1) touches no row, and applyUpdates reports this with
        // kRecordChangedElsewhere instead of succeeding.
        m_ds->applyUpdates();
        FAIL() << "lost update reported as success";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), kRecordChangedElsewhere);
    }
    m_ds->cancelUpdates();
    m_ds->setCachedUpdates(false);
    m_ds->next(); // id 2, already gone
    // Without caching, the delete of id 2 finds nothing and throws at once.
    EXPECT_THROW(m_ds->remove(), std::runtime_error);
    // Only the other session's changes reached the table.
    EXPECT_EQ(names(), "3:três:3.00 9:um:10.50");
}

TEST_F(DataSetTest, RefreshReturnsToTheSameRecordByKey) {
    auto other = s_db->connect();
    m_ds->last(); // id 3, third row
    other->executeCommand("insert into item (id, nome) values (0, 'zero')");
    m_ds->refresh(); // key from the delete statement's :old_id
    // Id 0 now sorts first, so id 3 moved from index 2 to index 3. refresh followed the key, not
    // the old index.
    EXPECT_EQ(m_ds->field("id").asInteger(), 3);
    EXPECT_EQ(m_ds->recNo(), 3);

    DataSet byName(*m_conn);
    byName.setSql("select nome, id from item order by id desc");
    // byName has no update object, so its key is set by hand to the nome column; the case of the
    // field name does not matter.
    byName.setKeyFields({"NOME"});
    byName.open();
    ASSERT_TRUE(byName.locate("nome", std::string("dois")));
    // In descending id order, ids 5 and 6 sort ahead of 'dois' and shift its index; refresh still
    // lands on it by name.
    other->executeCommand("insert into item (id, nome) values (5, 'cinco'), (6, 'seis')");
    byName.refresh();
    EXPECT_EQ(byName.field("nome").asString(), "dois");

    other->executeCommand("delete from item where id = 2");
    const int position = byName.recNo();
    byName.refresh(); // gone: the same position
    EXPECT_EQ(byName.recNo(), position);
}

TEST(UpdateSql, CommentOnlyStatementsWriteNothing) {
    // Whitespace, block and line comments and a semicolon make a blank statement. Any real text
    // after a comment does not.
    EXPECT_TRUE(UpdateSql::isBlankStatement(" /* nada */ \n-- nada\n;"));
    EXPECT_FALSE(UpdateSql::isBlankStatement("/* x */ delete from t"));
}

} // namespace

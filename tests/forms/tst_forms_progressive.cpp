// A large statement opened in two steps: its first rows at once, the whole result read on a
// session of its own while the event loop runs, then in place of the first rows.
#include "datalayer/dataset.h"
#include "forms/progressiveopen.h"
#include "tests/forms/formstest.h"
#include "tests/support/wait.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

using namespace orvix::data;

namespace {

const char* const Numeros = "select g from generate_series(1, :n) g order by g";

std::vector<std::int64_t> numeros(const DataSet& ds) {
    std::vector<std::int64_t> lidos;
    for (int row = 0; row < ds.recordCount(); ++row)
        lidos.push_back(std::get<std::int64_t>(ds.valueAt(row, 0)));
    return lidos;
}

std::vector<std::int64_t> deUmAte(int n) {
    std::vector<std::int64_t> esperados;
    for (int i = 1; i <= n; ++i)
        esperados.push_back(i);
    return esperados;
}

} // namespace

class ProgressiveOpenTest : public FormsTest {
protected:
    DataSet ds{"data_base"};
    ProgressiveOpen abertura{ds, 3};
    QSignalSpy completos{&abertura, &ProgressiveOpen::completed};
};

TEST_F(ProgressiveOpenTest, AResultTheWindowHoldsIsCompleteAtOnce) {
    ds.bind("n", std::int64_t{2});
    abertura.open(Numeros);
    EXPECT_FALSE(abertura.loading());
    EXPECT_EQ(completos.count(), 1);
    EXPECT_EQ(numeros(ds), deUmAte(2));
}

// The first rows come at once; the rest replaces them in the same order, the current row kept.
TEST_F(ProgressiveOpenTest, TheFirstRowsComeAtOnceAndTheRestInTheirPlace) {
    ds.bind("n", std::int64_t{10});
    abertura.open(Numeros);
    EXPECT_TRUE(abertura.loading());
    EXPECT_EQ(numeros(ds), deUmAte(3));
    ds.moveTo(2);
    ASSERT_TRUE(completos.wait(5000));
    EXPECT_FALSE(abertura.loading());
    EXPECT_EQ(numeros(ds), deUmAte(10));
    EXPECT_EQ(ds.recNo(), 2);
}

// Reopened while the rest of an earlier open is read: that earlier reading never lands.
TEST_F(ProgressiveOpenTest, AReopenDropsTheEarlierReading) {
    ds.bind("n", std::int64_t{10});
    abertura.open(Numeros);
    ds.bind("n", std::int64_t{20});
    abertura.open(Numeros);
    ASSERT_TRUE(completos.wait(5000));
    EXPECT_EQ(numeros(ds), deUmAte(20));
    // Once no other session still runs the statement, anything the earlier reading could
    // deliver is already in the event queue.
    orvix::test::waitUntil(
        [&] {
            return scalar("select count(*) from pg_stat_activity where pid <> pg_backend_pid() "
                          "and state = 'active' and query like '%generate_series%'") == "0";
        },
        "the earlier reading's session idle", std::chrono::seconds(30),
        [] { QCoreApplication::processEvents(); });
    QCoreApplication::processEvents();
    EXPECT_EQ(completos.count(), 1);
    EXPECT_EQ(numeros(ds), deUmAte(20));
}

// The background session dies in the middle: the whole result is read on the dataset's own
// session instead, so the screen still ends with every row.
TEST_F(ProgressiveOpenTest, ALostBackgroundSessionStillEndsWithEveryRow) {
    ds.bind("n", std::int64_t{10});
    abertura.open("select g, pg_sleep(case when g = :n then 0.5 else 0 end)::text as pausa "
                  "from generate_series(1, :n) g");
    ASSERT_TRUE(abertura.loading());
    QElapsedTimer relogio;
    relogio.start();
    while (scalar("select count(pg_terminate_backend(pid)) from pg_stat_activity where pid <> "
                  "pg_backend_pid() and state = 'active' and query like '%pg_sleep(case%'") ==
               "0" &&
           relogio.elapsed() < 5000)
        QTest::qWait(20);
    ASSERT_TRUE(completos.wait(5000));
    EXPECT_EQ(numeros(ds), deUmAte(10));
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

// Inside a transaction another session would not see what it wrote: everything is read here.
TEST_F(ProgressiveOpenTest, InsideATransactionEveryRowIsReadOnTheSameSession) {
    conn().startTransaction();
    conn().executeCommand("insert into public.item (id, nome) values (4, 'quatro'), (5, 'cinco')");
    abertura.open("select id::int8 from public.item order by id");
    EXPECT_FALSE(abertura.loading());
    EXPECT_EQ(completos.count(), 1);
    EXPECT_EQ(numeros(ds), deUmAte(5));
    conn().rollback();
}

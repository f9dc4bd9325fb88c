// A large statement opened in two steps on a session of its own: its first rows, then the whole
// result in their place while the event loop runs.
#include "datalayer/dataset.h"
#include "forms/datagrid.h"
#include "forms/progressiveopen.h"
#include "tests/forms/formstest.h"
#include "tests/support/wait.h"

#include <QSignalSpy>
#include <QTest>
#include <libpq-fe.h>
#include <stdexcept>
#include <thread>

using namespace orvix::data;

namespace {

const char* const Numeros = "select g from generate_series(1, :n) g order by g";

std::vector<std::int64_t> numeros(const DataSet& ds) {
    std::vector<std::int64_t> lidos;
    for (int row = 0; row < ds.recordCount(); ++row)
        lidos.push_back(std::get<std::int64_t>(ds.valueAt(row, 0)));
    return lidos;
}

// What a grid shows, row by row: group titles and cells.
QStringList conteudo(const DataSetModel& modelo) {
    QStringList linhas;
    for (int linha = 0; linha < modelo.rowCount(); ++linha) {
        QStringList celulas;
        for (int coluna = 0; coluna < modelo.columnCount(); ++coluna)
            celulas << modelo.data(modelo.index(linha, coluna), Qt::DisplayRole).toString();
        linhas << (modelo.isGroupRow(linha) ? "# " : "") + celulas.join('|');
    }
    return linhas;
}

std::vector<std::int64_t> deUmAte(int n) {
    std::vector<std::int64_t> esperados;
    for (int i = 1; i <= n; ++i)
        esperados.push_back(i);
    return esperados;
}

// Ends the background session while it reads the slow statement of these tests (the event loop
// runs meanwhile, as in the program).
void encerraSessaoDeFundo(Connection& controle) {
    orvix::test::waitUntil(
        [&] {
            const auto mortos =
                controle.execute("select count(pg_terminate_backend(pid)) from "
                                 "pg_stat_activity where pid <> pg_backend_pid() and "
                                 "state = 'active' and query like '%pg_sleep(case%'");
            return std::string(PQgetvalue(mortos.get(), 0, 0)) != "0";
        },
        "the background session ended", std::chrono::seconds(30),
        [] { QCoreApplication::processEvents(); });
}

} // namespace

class ProgressiveOpenTest : public FormsTest {
protected:
    // The first rows before open returns, unless a test says otherwise.
    void SetUp() override {
        FormsTest::SetUp();
        ProgressiveOpen::setMinimumWait(30000);
    }
    void TearDown() override {
        ProgressiveOpen::setMinimumWait(0);
        FormsTest::TearDown();
    }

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

// The background session dies while a worker thread holds the dataset's session (an action
// behind the progress dialog): the rest is read again on a new session of its own, never on
// the dataset's, and the screen still ends with every row.
TEST_F(ProgressiveOpenTest, ALostBackgroundSessionIsReadAgainOnANewSessionNeverTheDatasets) {
    auto controle = s_db->connect();
    controle->executeCommand("select pg_advisory_lock(4711)");
    ds.bind("n", std::int64_t{10});
    abertura.open("select g, pg_sleep(case when g = :n then 0.5 else 0 end)::text as pausa "
                  "from generate_series(1, :n) g");
    ASSERT_TRUE(abertura.loading());
    // the worker: the dataset's session busy until the test lets it go
    std::thread trabalhador([this] {
        conn().executeCommand("select pg_advisory_lock(4711), pg_advisory_unlock(4711)");
    });
    struct Libera {
        orvix::data::Connection& controle;
        std::thread& trabalhador;
        ~Libera() {
            controle.executeCommand("select pg_advisory_unlock(4711)");
            trabalhador.join();
        }
    } libera{*controle, trabalhador};
    encerraSessaoDeFundo(*controle);
    ASSERT_TRUE(completos.wait(10000));
    EXPECT_EQ(numeros(ds), deUmAte(10));
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

// The session of its own dies and no new one can be opened: the first rows stay, the footer
// of totals stays hidden, and the user is told the rest is missing (nothing is read on the
// dataset's session, which a worker may be using).
TEST_F(ProgressiveOpenTest, ALostSessionThatCannotBeReplacedLeavesTheFirstRowsAndTellsTheUser) {
    int sessoes = 0;
    abertura.setSessionFactory([&sessoes](const std::string& parametros) {
        if (++sessoes > 1)
            throw std::runtime_error("servidor recusou a conexão");
        return std::make_unique<Connection>(parametros);
    });
    QWidget rodape;
    rodape.show();
    abertura.hideWhileLoading(&rodape);
    QSignalSpy falhas(&abertura, &ProgressiveOpen::failed);
    ds.bind("n", std::int64_t{10});
    abertura.open("select g, pg_sleep(case when g = :n then 0.5 else 0 end)::text as pausa "
                  "from generate_series(1, :n) g");
    ASSERT_TRUE(abertura.loading());
    EXPECT_TRUE(rodape.isHidden());
    auto controle = s_db->connect();
    encerraSessaoDeFundo(*controle);
    ASSERT_TRUE(falhas.wait(10000));
    EXPECT_FALSE(abertura.loading());
    EXPECT_EQ(numeros(ds), deUmAte(3));
    EXPECT_EQ(completos.count(), 0);
    EXPECT_TRUE(rodape.isHidden());
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains("servidor recusou a conexão")) << errors[0].toStdString();
}

// No session of its own can be opened at all: nothing else uses the dataset's session while
// the screen opens, so everything is read there.
TEST_F(ProgressiveOpenTest, WithoutASessionOfItsOwnTheOpenReadsOnTheDatasetsSession) {
    abertura.setSessionFactory([](const std::string&) -> std::unique_ptr<Connection> {
        throw std::runtime_error("servidor recusou a conexão");
    });
    ds.bind("n", std::int64_t{10});
    abertura.open(Numeros);
    EXPECT_FALSE(abertura.loading());
    EXPECT_EQ(numeros(ds), deUmAte(10));
    EXPECT_EQ(completos.count(), 1);
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

// A screen out of view waits for nothing: the open returns with no row and the rows come while
// the event loop runs. The dataset opens with its first rows, or at once with the columns an
// earlier open of the same statement learned.
TEST_F(ProgressiveOpenTest, WithoutWaitingTheRowsComeWhileTheEventLoopRuns) {
    ProgressiveOpen::setMinimumWait(0);
    ds.bind("n", std::int64_t{10});
    for (const bool conhecida : {false, true}) {
        SCOPED_TRACE(conhecida ? "columns known" : "first open");
        completos.clear();
        abertura.open("select g from generate_series(1, :n) g where pg_sleep(0.01) is not null "
                      "order by g",
                      0);
        EXPECT_TRUE(abertura.loading());
        EXPECT_EQ(ds.isActive(), conhecida);
        EXPECT_EQ(ds.isActive() ? ds.recordCount() : 0, 0);
        ASSERT_TRUE(completos.wait(10000));
        EXPECT_EQ(numeros(ds), deUmAte(10));
    }
}

// The rows after the first window come in slices below them: a grid over them ends as over a
// plain open, with every row, the same groups (the last one growing, new ones after it, or
// rows for a group above) and the same footer sums.
TEST_F(ProgressiveOpenTest, AGridOverRowsReadInStepsEndsAsOverAPlainOpen) {
    const char* const sql = "select g, (g / 700)::int8 as bloco, (g % 2)::int8 as par,\n"
                            "       (g * 1.25)::numeric(14, 2) as valor\n"
                            "  from generate_series(1, :n) g order by g";
    const std::vector<GridColumn> colunas = {
        {.fieldName = "g", .footer = GridColumn::Count, .footerFormat = "0"},
        {.fieldName = "bloco"},
        {.fieldName = "par"},
        {.fieldName = "valor", .footer = GridColumn::Sum, .footerFormat = "#,0.00"}};
    const std::int64_t linhas = 5000;
    for (const char* grupo : {"", "bloco", "par"}) {
        SCOPED_TRACE(grupo);
        DataSet lido{"data_base"};
        lido.setSql(sql);
        lido.bind("n", linhas);
        lido.open();
        DataGrid esperada;
        esperada.setDataSet(&lido, colunas);
        esperada.gridModel()->setGroupField(grupo);
        DataGrid grade;
        grade.setDataSet(&ds, colunas);
        grade.gridModel()->setGroupField(grupo);
        completos.clear();
        ds.bind("n", linhas);
        abertura.open(sql);
        ASSERT_TRUE(completos.wait(10000));
        EXPECT_EQ(ds.recordCount(), linhas);
        EXPECT_EQ(conteudo(*grade.gridModel()), conteudo(*esperada.gridModel()));
        EXPECT_EQ(grade.footerTexts(), esperada.footerTexts());
        EXPECT_EQ(grade.footerTexts().at(3), "15.628.125,00");
    }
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

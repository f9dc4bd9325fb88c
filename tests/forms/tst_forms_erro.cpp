/*
 * Tests the TF_Erro dialog and the ErrorBoundary routing against a test database built from the
 * demo template. A database error is shown as the text that pkg_erro.mensagem_erro gives for its
 * technical message, and both texts can be copied together. A CTB_ONLINE error opens the
 * inconsistency list instead of the error dialog and clears the recorded rows. An Abort is
 * ignored, and when the translation fails or gives nothing the raw text is shown. A session
 * dropped by the server is reported in words and the next statement runs on a new session. Each
 * test queues its clicks with whenModal before the error is raised.
 */
#include "datalayer/abort.h"
#include "datalayer/databaseerror.h"
#include "datalayer/query.h"
#include "forms/errorboundary.h"
#include "host/U_Erro.h"
#include "host/U_ProcessarContabilizacaoInconsistencia.h"
#include "tests/forms/formstest.h"

#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QTimer>
#include <QToolButton>

using namespace orvix::data;

class ErroTest : public FormsTest {
protected:
    static void SetUpTestSuite() {
        // Only this suite's database is built from the demo template; the name is put back so that
        // later suites use the usual template.
        s_template = "orvix_tmpl_demo";
        FormsTest::SetUpTestSuite();
        s_template = "orvix_tmpl";
    }
    void SetUp() override {
        FormsTest::SetUp();
        F_Erro = new TF_Erro;
        // Every test starts with no company set; the CTB_ONLINE test later sets one that has
        // nothing to record.
        conn().executeCommand("call pkg_orvix.set_empresa(null::numeric)");
    }
    void TearDown() override {
        delete F_Erro;
        F_Erro = nullptr;
        FormsTest::TearDown();
    }
    // Inserting an id that already exists raises the primary key error; an empty string means no
    // error was raised.
    std::string duplicateKeyError() {
        try {
            conn().executeCommand("insert into public.item values (1, 'dup', null, null, null)");
        } catch (const DatabaseError& e) {
            return e.what();
        }
        return {};
    }
    int inconsistencias() {
        return std::stoi(scalar("select count(*) from orvix_fis.inconsistencia_contabilizacao"));
    }
};

TEST_F(ErroTest, ShowsTheHostTranslationAndCopiesBothTexts) {
    const std::string raw = duplicateKeyError();
    ASSERT_FALSE(raw.empty());
    QString shown, copied;
    whenModal([&] {
        EXPECT_EQ(QApplication::activeModalWidget(), F_Erro);
        shown = F_Erro->Memo1->toPlainText();
        F_Erro->Copiarinformaestcnicas1->trigger();
        copied = QApplication::clipboard()->text();
        F_Erro->SpeedButton1->click();
    });
    // The dialog is opened on the same error raised by hand, with its code, message and detail,
    // and the technical text begins ERRO 23505.
    F_Erro->Translate(nullptr, DatabaseError("23505",
                                             "duplicate key value violates unique "
                                             "constraint \"item_pkey\"",
                                             "Key (id)=(1) already exists."));
    EXPECT_FALSE(shown.isEmpty());
    EXPECT_NE(shown.toStdString(), raw);
    EXPECT_EQ(shown.toStdString(),
              scalar("select pkg_erro.mensagem_erro('" +
                     std::string(F_Erro->sMensagemTecnica.toStdString()) + "')"));
    // The copied text holds the shown message and the technical one under fixed headings,
    // separated by a blank line.
    EXPECT_EQ(copied, "****** Mensagem Exibida ******\n" + shown +
                          "\n\n****** Mensagem Técnica ******\n" + F_Erro->sMensagemTecnica);
    EXPECT_TRUE(F_Erro->sMensagemTecnica.startsWith("ERRO 23505: duplicate key"));
}

TEST_F(ErroTest, CtbOnlineOpensTheInconsistencyListAndClearsIt) {
    int rows = -1;
    QString footer;
    whenModal([&] {
        auto* lista = qobject_cast<TF_ProcessarContabilizacaoInconsistencia*>(
            QApplication::activeModalWidget());
        ASSERT_NE(lista, nullptr);
        rows = lista->Q_Inconsistencia.recordCount();
        footer = lista->cxGrid1->footerTexts().at(0);
        lista->B_Sair->click();
    });
    // The message opens the inconsistency list as the modal window; the error dialog never shows,
    // and the recorded rows are gone once the list is closed.
    F_Erro->Translate(nullptr, std::runtime_error("ERRO P0001: CTB_ONLINE: a nota de entrada 7 "
                                                  "tem 1 inconsistência(s) contábil(eis)."));
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(footer, "Total:1");
    EXPECT_EQ(inconsistencias(), 0);
    EXPECT_FALSE(F_Erro->isVisible());

    // A company with nothing to record: nothing is shown at all.
    conn().executeCommand("call pkg_orvix.set_empresa(999::numeric)");
    F_Erro->Translate(nullptr, std::runtime_error("CTB_ONLINE"));
    EXPECT_EQ(inconsistencias(), 0);
}

// The application object is the test's own plain QApplication, as when the host program owns
// it: the boundary of each slot does the routing.
TEST_F(ErroTest, RoutingTranslatesHandlerErrorsAndIgnoresTheSilentAbort) {
    ErrorBoundary::setRoute(
        [](QObject* sender, const std::exception& e) { F_Erro->Translate(sender, e); });
    QObject target;
    int shownCount = 0;
    QString shown;
    auto closeWhenShown = [&] {
        whenModal([&] {
            ++shownCount;
            shown = F_Erro->Memo1->toPlainText();
            F_Erro->SpeedButton1->click();
        });
    };
    // An Abort thrown inside a guarded slot is swallowed by the boundary and shows nothing.
    QTimer::singleShot(0, &target, guardedSlot(&target, [] { throw Abort(); }));
    QApplication::processEvents();
    EXPECT_EQ(shownCount, 0);
    EXPECT_FALSE(F_Erro->isVisible());

    // The marker in lower case is an ordinary error.
    closeWhenShown();
    QTimer::singleShot(0, &target, guardedSlot(&target, [] {
                           throw std::runtime_error("falha ctb_online no lote");
                       }));
    QTimer timeout;
    // The error is shown from a queued slot, so events are processed in 50 ms waits until it
    // appears or 3 s pass.
    timeout.start(3000);
    while (shownCount == 0 && timeout.isActive())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_EQ(shownCount, 1);
    EXPECT_EQ(F_Erro->sMensagemTecnica, "falha ctb_online no lote");
    EXPECT_EQ(shown.toStdString(),
              scalar("select pkg_erro.mensagem_erro('falha ctb_online no lote')"));
}

// Without a translation the dialog shows the raw text: it never goes silent.
TEST_F(ErroTest, ShowsTheRawTextWhenTheTranslationFails) {
    ErrorBoundary::setRoute(
        [](QObject* sender, const std::exception& e) { F_Erro->Translate(sender, e); });
    QStringList shown;
    const auto closeWhenShown = [&] {
        whenModal([&] {
            shown << F_Erro->Memo1->toPlainText();
            F_Erro->SpeedButton1->click();
        });
    };
    QObject sender;

    // The failed statement left the transaction aborted, so the translation query fails too.
    conn().startTransaction();
    closeWhenShown();
    ErrorBoundary::run(&sender, [&] { conn().executeCommand("select 1/0"); });
    conn().rollback();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith("ERRO 22012: division by zero")) << shown[0].toStdString();

    // A translation that gives nothing, and an accounting error whose list cannot be recorded
    // (the transaction is aborted): the raw text all the same.
    conn().startTransaction();
    // The function is replaced inside the transaction so that the rollback below brings the real
    // translation back.
    conn().executeCommand("create or replace function pkg_erro.mensagem_erro(p_mensagem text) "
                          "returns text language sql as 'select null::text'");
    closeWhenShown();
    ErrorBoundary::run(&sender, [] { throw std::runtime_error("ERRO 23505: sem tradução"); });
    conn().rollback();
    conn().startTransaction();
    // Aborting the transaction first makes recording the accounting list fail; the raw text is
    // shown, and the technical message keeps the 25P02 cause.
    EXPECT_THROW(conn().executeCommand("select 1/0"), DatabaseError);
    closeWhenShown();
    ErrorBoundary::run(&sender, [] { throw std::runtime_error("ERRO P0001: CTB_ONLINE: nota 7"); });
    conn().rollback();
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(shown[1], "ERRO 23505: sem tradução");
    EXPECT_EQ(shown[2], "ERRO P0001: CTB_ONLINE: nota 7");
    EXPECT_TRUE(F_Erro->sMensagemTecnica.contains("25P02")) << "why the list failed is kept";
}

// The server dropped the screens' session: the user reads in words that the connection was lost
// and the operation not done (the translation runs on the new session the data layer opened
// on the same handle), and the screen's next statement works, without restarting anything.
TEST_F(ErroTest, ALostSessionIsToldInWordsAndTheNextStatementWorks) {
    ErrorBoundary::setRoute(
        [](QObject* sender, const std::exception& e) { F_Erro->Translate(sender, e); });
    QStringList shown;
    whenModal([&] {
        shown << F_Erro->Memo1->toPlainText();
        F_Erro->SpeedButton1->click();
    });
    auto doomed = s_db->connect();
    Query pid(*doomed, "select pg_backend_pid()");
    pid.open();
    // The data layer is made to use the doomed session, which a second connection then ends, so
    // the next statement fails with 08006.
    s_database->adoptHandle(doomed->handle());
    conn().executeCommand("select pg_terminate_backend(" + pid.field(0).asString() + ")");
    QObject sender;
    ErrorBoundary::run(&sender, [] { Query("Data_Base", "select 1").open(); });
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith("A conexão com o banco de dados foi perdida"))
        << shown[0].toStdString();
    EXPECT_TRUE(F_Erro->sMensagemTecnica.startsWith("ERRO 08006")) << "the cause is kept";
    Query again("Data_Base", "select pg_backend_pid()");
    again.open();
    // A different backend pid shows that the statement ran on a new session opened on the same
    // handle.
    EXPECT_NE(again.field(0).asString(), pid.field(0).asString());
    // The fixture's own handle is put back so that later tests do not use the replaced session.
    s_database->adoptHandle(conn().handle());
}

// Loads the real module library with dlopen and drives it through its three exports.

#include "datalayer/query.h"
#include "tests/support/testdatabase.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <array>
#include <cstdio>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <set>

using namespace orvix;

namespace {

using DBSyncFn = void (*)(void*, PGconn*, void*);
using OpenFn = void (*)(void*, bool);
using ExitFn = void (*)();

// Runs a shell command and returns what it wrote on standard output, read in 512-byte pieces; a
// command popen cannot start yields an empty string.
std::string run(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    std::array<char, 512> buf{};
    while (pipe && fgets(buf.data(), int(buf.size()), pipe))
        out += buf.data();
    if (pipe)
        pclose(pipe);
    return out;
}

// Fixture that loads the built module with dlopen, as the host does, against a fresh copy of
// orvix_tmpl, and resolves the three exported functions.
class ModuleTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The workstation clock is UTC, so in the clock test only the server session's time zone
        // sets how far apart the two clocks look.
        setenv("TZ", "UTC", 1);
        tzset();
        m_db = std::make_unique<test::TestDatabase>("orvix_tmpl");
        m_host = PQconnectdb(m_db->conninfo().c_str());
        ASSERT_EQ(PQstatus(m_host), CONNECTION_OK);
        // RTLD_NOW resolves every symbol at load, so an unresolved dependency fails here and not
        // in the middle of a test; RTLD_LOCAL keeps the module's symbols out of the global scope.
        m_library = dlopen(ORVIX_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(m_library, nullptr) << dlerror();
        dbSync = reinterpret_cast<DBSyncFn>(dlsym(m_library, "DBSync"));
        open = reinterpret_cast<OpenFn>(dlsym(m_library, "Ex_F_ApuracaoReinf"));
        libExit = reinterpret_cast<ExitFn>(dlsym(m_library, "LibExit"));
        ASSERT_TRUE(dbSync && open && libExit);
    }
    void TearDown() override {
        // LibExit runs code inside the library, so it must come before dlclose; each step is
        // guarded because SetUp may have stopped early at a failed assertion.
        if (libExit)
            libExit();
        if (m_library)
            dlclose(m_library);
        if (m_host)
            PQfinish(m_host);
    }
    void hostExec(const std::string& sql) {
        PGresult* r = PQexec(m_host, sql.c_str());
        ASSERT_TRUE(PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK)
            << PQresultErrorMessage(r);
        PQclear(r);
    }
    // Counts every row left in orvix.orvix_session, marked or not, through the host's own
    // connection.
    int sessionRows() {
        PGresult* r = PQexec(m_host, "select count(*) from orvix.orvix_session");
        const int n = std::atoi(PQgetvalue(r, 0, 0));
        PQclear(r);
        return n;
    }
    // Opens the list and reports the class of the first window that shows up, then closes it.
    std::string openAndClose(bool modal) {
        std::string seen;
        m_title.clear();
        // The timer fires every 20 ms while open() runs; it prefers the active modal widget and
        // otherwise takes the last visible top-level window.
        QTimer probe;
        QObject::connect(&probe, &QTimer::timeout, [&] {
            QWidget* w = QApplication::activeModalWidget();
            if (!w)
                for (QWidget* top : QApplication::topLevelWidgets())
                    if (top->isVisible())
                        w = top;
            if (!w)
                return;
            // Only the first window seen is recorded, with its title, so a message box shown
            // before the list is what gets reported.
            if (seen.empty()) {
                seen = w->metaObject()->className();
                m_title = w->windowTitle().toStdString();
            }
            // closed at every tick until open() returns: on a loaded machine a close can come
            // before the modal loop took the window, which would then wait for ever
            w->close();
        });
        probe.start(20);
        // A modal opening returns only after the timer has closed its window; a modeless one
        // returns at once, so events are pumped below, waiting at most 50 ms each time, until the
        // timer has seen a window.
        open(nullptr, modal);
        if (!modal)
            while (seen.empty())
                QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        return seen;
    }

    std::unique_ptr<test::TestDatabase> m_db;
    std::string m_title;
    PGconn* m_host = nullptr;
    void* m_library = nullptr;
    DBSyncFn dbSync = nullptr;
    OpenFn open = nullptr;
    ExitFn libExit = nullptr;
};

} // namespace

TEST(ModuleLibrary, ExportsExactlyTheThreeEntryPoints) {
    // Lists the dynamic symbols the library defines and keeps the name field of those whose type
    // letter is in the awk class.
    const std::string symbols = run(std::string("nm -D --defined-only ") + ORVIX_MODULE_PATH +
                                    " | awk '$2 ~ /[TDBVWiu]/ {print $3}'");
    std::set<std::string> exported;
    for (std::size_t start = 0, end; start < symbols.size(); start = end + 1) {
        end = symbols.find('\n', start);
        const auto name = symbols.substr(start, end - start);
        // _edata, _end and __bss_start are the linker's own boundary symbols, not entry points of
        // the module.
        if (!name.empty() && name != "_edata" && name != "_end" && name != "__bss_start")
            exported.insert(name);
    }
    EXPECT_EQ(exported, (std::set<std::string>{"DBSync", "Ex_F_ApuracaoReinf", "LibExit"}));
}

TEST_F(ModuleTest, DBSyncConsumesTheSessionRowsOnce) {
    // Two rows carry the *BDE* marker and one does not.
    hostExec("insert into orvix.orvix_session (name, c_value, n_value) values "
             "('*BDE*LANGUAGE', '3', 2), ('*BDE*USER NAME', 'ana', 1), ('OTHER', 'x', 3)");
    dbSync(nullptr, m_host, nullptr);
    EXPECT_EQ(sessionRows(), 1); // only the marked rows are consumed
    dbSync(nullptr, m_host, nullptr);
    // The second sync finds no marked row left, so the unmarked one still stands.
    EXPECT_EQ(sessionRows(), 1);
    EXPECT_EQ(PQstatus(m_host), CONNECTION_OK); // the host's handle is never closed
}

TEST_F(ModuleTest, ModalOpeningChecksTheClocks) {
    // A sync comes first, so the module has the host's session settings before the list is opened.
    dbSync(nullptr, m_host, nullptr);
    struct Case {
        const char* zone; // the server's session clock against a UTC workstation
        const char* expected;
    } cases[] = {
        {"INTERVAL '+02:59' HOUR TO MINUTE", "TF_ApuracaoReinf"},
        {"INTERVAL '-02:59' HOUR TO MINUTE", "TF_ApuracaoReinf"},
        {"INTERVAL '+03:01' HOUR TO MINUTE", "QMessageBox"},
        {"INTERVAL '-03:01' HOUR TO MINUTE", "QMessageBox"},
    };
    // At plus or minus 2:59 the clocks are within the three-hour tolerance and the list itself
    // opens; at plus or minus 3:01 they are outside it and a QMessageBox appears instead.
    for (const auto& c : cases) {
        hostExec(std::string("SET TIME ZONE ") + c.zone);
        EXPECT_EQ(openAndClose(true), c.expected) << c.zone;
    }
}

// A list closed while it is still showing (its show handler runs the event loop) ends the
// modal opening instead of leaving the host waiting on no window.
TEST_F(ModuleTest, AListClosedWhileItShowsEndsTheModalOpening) {
    dbSync(nullptr, m_host, nullptr);
    // Filter on the whole application: on the Show event of the list's window it closes the window
    // while the show is still going on; returning false lets the event continue.
    struct CloseOnShow : QObject {
        int closed = 0;
        bool eventFilter(QObject* watched, QEvent* e) override {
            auto* w = qobject_cast<QWidget*>(watched);
            if (e->type() == QEvent::Show && w && w->isWindow() &&
                QString(w->metaObject()->className()) == "TF_ApuracaoReinf") {
                ++closed;
                w->close();
            }
            return false;
        }
    } closer;
    qApp->installEventFilter(&closer);
    // If the modal opening kept waiting on a window that no longer exists, this call would never
    // return, so reaching the next line is part of what is checked.
    open(nullptr, true);
    qApp->removeEventFilter(&closer);
    // Exactly one close means the list was shown once and not opened again.
    EXPECT_EQ(closer.closed, 1);
}

TEST_F(ModuleTest, ModelessOpeningSkipsTheClockCheck) {
    dbSync(nullptr, m_host, nullptr);
    // +05:00 is beyond the three-hour tolerance, so a modal opening would show the message box;
    // the modeless opening shows the list.
    hostExec("SET TIME ZONE INTERVAL '+05:00' HOUR TO MINUTE");
    EXPECT_EQ(openAndClose(false), "TF_ApuracaoReinf");
}

TEST_F(ModuleTest, ScreensSpeakTheHostsLanguage) {
    const char* expected[] = {"Apuração REINF", "Apuración REINF", "REINF assessment"};
    for (int language = 1; language <= 3; ++language) {
        // Each language needs a new LANGUAGE row, because the previous sync consumed the one
        // before.
        hostExec(
            "insert into orvix.orvix_session (name, c_value, n_value) values ('*BDE*LANGUAGE', '" +
            std::to_string(language) + "', 1)");
        dbSync(nullptr, m_host, nullptr);
        EXPECT_EQ(openAndClose(false), "TF_ApuracaoReinf");
        // expected is indexed from 0, so language 1 maps to the first title.
        EXPECT_EQ(m_title, expected[language - 1]);
    }
}

TEST(HostProgram, ExplainsWhatIsMissing) {
    const std::string host = ORVIX_HOST_PATH;
    // With every display variable removed the host cannot start its interface and exits with 3;
    // echo rc=$? appends the exit status to the captured output.
    EXPECT_NE(
        run("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " + host + " 2>&1; echo rc=$?")
            .find("rc=3"),
        std::string::npos);
    // Nothing listens on port 1 on loopback, and connect_timeout=2 bounds the wait; the host
    // prints its connection message and exits with 2.
    const std::string noDb =
        run("QT_QPA_PLATFORM=offscreen " + host +
            " --conninfo 'host=127.0.0.1 port=1 connect_timeout=2' 2>&1; echo rc=$?");
    EXPECT_NE(noDb.find("não foi possível conectar ao banco de dados"), std::string::npos) << noDb;
    EXPECT_NE(noDb.find("rc=2"), std::string::npos);
    test::TestDatabase db("orvix_tmpl");
    // The database can be reached but the module path does not exist, so the host prints the load
    // message and exits with 4.
    const std::string noModule =
        run("QT_QPA_PLATFORM=offscreen " + host + " --conninfo '" + db.conninfo() +
            "' --module /nonexistent/lib.so 2>&1; echo rc=$?");
    EXPECT_NE(noModule.find("não foi possível carregar o módulo"), std::string::npos) << noModule;
    EXPECT_NE(noModule.find("rc=4"), std::string::npos);
}

/*
 * Fixture plumbing for the form tests. Once per suite, a database is copied from a template and
 * gets the item table, and the module's named Database shares the test connection's handle. Before
 * each test, the table is reset to three known rows and all insert, update and delete rights are
 * granted. Message boxes are answered from a queue that the test fills, exceptions from event
 * handlers are collected, and a watchdog hides any modal window still open after 20 seconds.
 * whenModal schedules code to run inside the next modal loop, which is how a test drives a window
 * whose opening call blocks.
 */
#include "tests/forms/formstest.h"

#include "datalayer/query.h"
#include "forms/errorboundary.h"

#include <QApplication>
#include <QTimer>

const char* FormsTest::s_template = "orvix_tmpl";
orvix::test::TestDatabase* FormsTest::s_db = nullptr;
std::unique_ptr<orvix::data::Connection> FormsTest::s_conn;
orvix::data::Database* FormsTest::s_database = nullptr;

void FormsTest::SetUpTestSuite() {
    // The template name is read here, so a suite that changes s_template must do it before calling
    // this.
    s_db = new orvix::test::TestDatabase(s_template);
    s_conn = s_db->connect();
    s_conn->executeCommand(
        "create table public.item (id numeric(10) primary key, nome "
        "varchar(40) not null, valor numeric(15,2), dia timestamp(0), obs text)");
    s_database = new orvix::data::Database("Data_Base");
    // The module's database object reuses the test connection's handle, so conn() sees the
    // transactions the forms open.
    s_database->adoptHandle(s_conn->handle());
}

void FormsTest::TearDownTestSuite() {
    // Objects are destroyed in reverse order of creation: the Database holding the adopted handle
    // goes before the connection it came from.
    delete s_database;
    s_database = nullptr;
    s_conn.reset();
    delete s_db;
    s_db = nullptr;
}

void FormsTest::SetUp() {
    // Rolls back whatever a failing test left open, so the reset below runs outside any
    // transaction.
    if (conn().inTransaction())
        conn().rollback();
    conn().executeCommand("truncate public.item");
    conn().executeCommand("insert into public.item values (1, 'Alfa', 1234.5, "
                          "'2026-01-31 08:30', null), (2, 'beta', 10, null, 'x'), (3, "
                          "'O''Brien', null, '2026-02-01', null)");
    conn().executeCommand("call pkg_orvix.set_no_insert(0)");
    conn().executeCommand("call pkg_orvix.set_no_update(0)");
    conn().executeCommand("call pkg_orvix.set_no_delete(0)");
    MessageDialog::setAnswerer([this](const MessageDialog::Request& box) {
        messages << box.text;
        boxes.push_back(box);
        // With no answer queued every box gets Ok; otherwise answers are taken from the front, by
        // caption or by standard button.
        if (m_answers.empty())
            return box.indexOf(QMessageBox::Ok);
        const auto a = m_answers.front();
        m_answers.erase(m_answers.begin());
        if (const auto* caption = std::get_if<QString>(&a))
            return box.indexOf(*caption);
        return box.indexOf(std::get<QMessageBox::StandardButton>(a));
    });
    ErrorBoundary::setRoute(
        [this](QObject*, const std::exception& e) { errors << QString::fromUtf8(e.what()); });
    m_watchdog = new QTimer;
    m_watchdog->setInterval(20000);
    // Fails the test for each modal window it finds and hides it, so the call blocked on it can
    // return.
    QObject::connect(m_watchdog, &QTimer::timeout, [] {
        while (QWidget* modal = QApplication::activeModalWidget()) {
            ADD_FAILURE() << "modal window left open: " << modal->metaObject()->className();
            modal->hide();
        }
    });
    m_watchdog->start();
}

void FormsTest::TearDown() {
    delete m_watchdog;
    m_watchdog = nullptr;
    MessageDialog::setAnswerer(nullptr);
    ErrorBoundary::clearRoute();
}

void FormsTest::answer(std::initializer_list<QMessageBox::StandardButton> answers) {
    m_answers.assign(answers.begin(), answers.end());
}

void FormsTest::answer(std::initializer_list<QString> buttonCaptions) {
    m_answers.assign(buttonCaptions.begin(), buttonCaptions.end());
}

std::string FormsTest::scalar(const std::string& sql) {
    orvix::data::Query q(conn(), sql);
    q.open();
    return q.isEmpty() ? std::string("<none>") : q.field(0).asString();
}

void whenModal(std::function<void()> action) {
    // Polls until a modal window is up, makes it the active window, then acts.
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, action = std::move(action)] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        // Stopping the timer before acting makes the action run once; the action may itself call
        // whenModal for a later modal window.
        timer->stop();
        timer->deleteLater();
        QApplication::setActiveWindow(modal);
        QApplication::processEvents();
        action();
    });
    timer->start();
}

#include "forms/progressiveopen.h"

#include "datalayer/dataset.h"
#include "datalayer/sqlparameters.h"
#include "forms/errorboundary.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <libpq-fe.h>
#include <map>
#include <poll.h>
#include <stdexcept>
#include <utility>

using orvix::data::Connection;
using orvix::data::DataSet;
using orvix::data::ResultPtr;

namespace {

// A lost session is opened once more before the screen gives up on the rest.
constexpr int MaxAttempts = 2;
// What one slice of held-back rows may take of the UI thread, and the first slice's rows.
constexpr std::chrono::milliseconds SliceBudget{15};
constexpr int FirstSliceRows = 1000;

} // namespace

int ProgressiveOpen::s_minimumWait = 0;

ProgressiveOpen::ProgressiveOpen(DataSet& dataSet, int window, QObject* parent)
    : QObject(parent), m_dataSet(dataSet), m_window(std::max(window, 1)),
      m_factory(
          [](const std::string& parameters) { return std::make_unique<Connection>(parameters); }) {
    m_reveal.setInterval(0);
    connect(&m_reveal, &QTimer::timeout, this, guardedSlot(this, [this] { revealSlice(); }));
}

ProgressiveOpen::~ProgressiveOpen() {
    stop();
}

void ProgressiveOpen::cancel() {
    stop();
    showHidden();
}

void ProgressiveOpen::setMinimumWait(int ms) {
    s_minimumWait = std::max(ms, 0);
}

void ProgressiveOpen::setWindow(int rows) {
    m_window = std::max(rows, 1);
}

void ProgressiveOpen::hideWhileLoading(QWidget* widget) {
    m_hideWhileLoading.append(widget);
}

void ProgressiveOpen::showHidden() {
    for (QWidget* widget : std::exchange(m_hiddenNow, {}))
        if (widget)
            widget->show();
}

void ProgressiveOpen::open(const std::string& sql, int waitMs) {
    stop();
    showHidden();
    m_sql = sql;
    m_attempts = 0;
    m_phase = Phase::Window;
    m_dataSet.close();
    // Another session would not see what this one's open transaction wrote.
    if (m_dataSet.connection().inTransaction()) {
        openHere();
        return;
    }
    // The columns at once: as an earlier open of the statement learned them, or read now (the
    // executor stops before reading any row) when the screen waits for the first rows. Out of
    // view nobody looks meanwhile: the dataset opens with its first rows.
    const int wait = std::max(waitMs, s_minimumWait);
    m_opensWithRows = false;
    if (ResultPtr columns = knownColumns(sql))
        m_dataSet.openWith(std::move(columns), sql + "\n limit 0");
    else if (wait > 0) {
        m_dataSet.setSql(sql + "\n limit 0");
        m_dataSet.open();
    } else {
        m_dataSet.setSql(sql + "\n limit 0"); // its parameters, for the reading
        m_opensWithRows = true;
    }
    // No session of its own: nothing else uses the dataset's now, it reads everything.
    if (!startReading(false)) {
        openHere();
        return;
    }
    for (QWidget* widget : m_hideWhileLoading)
        if (widget && !widget->isHidden()) {
            widget->hide();
            m_hiddenNow.append(widget);
        }
    waitForFirstRows(wait);
}

namespace {
// The columns of every statement opened so far, as results with no rows.
std::map<std::string, std::shared_ptr<const PGresult>>& columnsBySql() {
    static std::map<std::string, std::shared_ptr<const PGresult>> known;
    return known;
}
} // namespace

ResultPtr ProgressiveOpen::knownColumns(const std::string& sql) {
    const auto& known = columnsBySql();
    const auto it = known.find(sql);
    return ResultPtr(it == known.end() ? nullptr
                                       : PQcopyResult(it->second.get(), PG_COPYRES_ATTRS));
}

void ProgressiveOpen::learnColumns(const std::string& sql, const PGresult* result) {
    if (PGresult* columns = PQcopyResult(result, PG_COPYRES_ATTRS))
        columnsBySql()[sql] = std::shared_ptr<const PGresult>(
            columns, [](const PGresult* kept) { PQclear(const_cast<PGresult*>(kept)); });
}

// Waits on the session's socket alone: the event loop does not run meanwhile.
void ProgressiveOpen::waitForFirstRows(int waitMs) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(waitMs);
    while (m_session && m_phase == Phase::Window) {
        if (m_session->resultReady()) {
            readResult();
            return;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return;
        pollfd socket{m_session->socket(), POLLIN, 0};
        ::poll(&socket, 1, int(left));
    }
}

std::string ProgressiveOpen::phaseSql() const {
    return m_phase == Phase::Window ? m_sql + "\n limit " + std::to_string(m_window) : m_sql;
}

bool ProgressiveOpen::startReading(bool reportFailure) {
    while (m_attempts < MaxAttempts) {
        ++m_attempts;
        try {
            m_session = m_factory(m_dataSet.connection().parameters());
            sendPhase();
            m_notifier = new QSocketNotifier(m_session->socket(), QSocketNotifier::Read, this);
            connect(m_notifier, &QSocketNotifier::activated, this,
                    guardedSlot(this, [this] { readResult(); }));
            return true;
        } catch (const std::exception& e) {
            stop();
            if (m_attempts >= MaxAttempts && reportFailure)
                readingFailed(e.what());
        }
    }
    return false;
}

void ProgressiveOpen::sendPhase() {
    m_session->send(orvix::data::parseSqlParameters(phaseSql()).text, m_dataSet.parameterValues());
}

void ProgressiveOpen::readResult() {
    if (!m_session || !m_session->resultReady())
        return;
    orvix::data::ResultPtr result;
    std::string why;
    try {
        result = m_session->takeResult();
    } catch (const std::exception& e) {
        why = e.what();
    }
    // Closed, reopened elsewhere or being edited meanwhile: the rows' owner decides now.
    const auto expected =
        m_opensWithRows ? orvix::data::DataSetState::Inactive : orvix::data::DataSetState::Browse;
    if (m_dataSet.state() != expected) {
        stop();
        showHidden();
        return;
    }
    if (!result) {
        stop();
        if (m_attempts >= MaxAttempts)
            readingFailed(why);
        else
            startReading(true);
        return;
    }
    if (m_phase == Phase::Window) {
        const bool whole = PQntuples(result.get()) < m_window;
        learnColumns(m_sql, result.get());
        if (std::exchange(m_opensWithRows, false))
            m_dataSet.openWith(std::move(result), whole ? m_sql : phaseSql());
        else
            m_dataSet.replaceRows(std::move(result), whole ? m_sql : phaseSql());
        emit firstRows();
        if (!whole) {
            m_phase = Phase::Whole;
            m_attempts = 0;
            try {
                sendPhase();
            } catch (const std::exception&) {
                stop();
                startReading(true);
            }
            return;
        }
        stop();
        showHidden();
        emit completed();
        return;
    }
    stop();
    emit completing();
    m_dataSet.rereadRows(std::move(result), m_sql);
    if (m_dataSet.heldBackRows() == 0) {
        finish();
        return;
    }
    m_sliceRows = FirstSliceRows;
    m_reveal.start(0);
}

// One slice of the held-back rows, sized so that it takes about SliceBudget.
void ProgressiveOpen::revealSlice() {
    if (!m_dataSet.isActive() || m_dataSet.heldBackRows() == 0) { // closed or read elsewhere
        cancel();
        return;
    }
    // being edited meanwhile: the rest waits for the edit to end
    const bool editing =
        m_dataSet.state() != orvix::data::DataSetState::Browse || m_dataSet.updatesPending();
    m_reveal.setInterval(editing ? 20 : 0);
    if (editing)
        return;
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const int left = m_dataSet.revealRows(m_sliceRows);
    const auto took = std::max<long long>(
        std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count(), 1);
    const long long fitted = m_sliceRows * std::chrono::microseconds(SliceBudget).count() / took;
    m_sliceRows = int(std::clamp<long long>(fitted, m_sliceRows / 2, m_sliceRows * 4LL));
    m_sliceRows = std::max(m_sliceRows, 100);
    if (left == 0)
        finish();
}

void ProgressiveOpen::finish() {
    m_reveal.stop();
    showHidden();
    emit completed();
}

void ProgressiveOpen::readingFailed(const std::string& why) {
    const QString message =
        QCoreApplication::translate("ProgressiveOpen",
                                    "Só %1 linhas puderam ser lidas; abra a página novamente "
                                    "para ler as demais.\n%2")
            .arg(m_dataSet.isActive() ? m_dataSet.recordCount() : 0)
            .arg(QString::fromStdString(why));
    emit failed(message);
    ErrorBoundary::report(this, std::make_exception_ptr(std::runtime_error(message.toStdString())));
}

void ProgressiveOpen::openHere() {
    m_opensWithRows = false;
    m_dataSet.setSql(m_sql);
    m_dataSet.open();
    emit firstRows();
    emit completed();
}

void ProgressiveOpen::stop() {
    m_reveal.stop();
    if (m_notifier) {
        m_notifier->setEnabled(false);
        m_notifier->deleteLater(); // it may be the one whose signal is running
        m_notifier = nullptr;
    }
    m_session.reset(); // closing the session ends its statement on the server
}

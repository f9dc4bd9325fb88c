#pragma once

#include "datalayer/connection.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>

class QSocketNotifier;
class QWidget;

namespace orvix::data {
class DataSet;
}

// Opens a large statement without the screen waiting for it: the dataset opens at once with
// the statement's columns and no rows, its first `window` rows are read on a session of its own
// and, when that many came, the whole result on the same session, each taking the place of the
// rows in hand (the same order, the current row kept) while the event loop runs; the rows
// after the first window are put after them in slices, each short enough for the screen to
// keep answering, and `completed` comes once they are all in. open() may
// wait a little for the first rows, so a small result shows as a plain open would. Inside a
// transaction everything is read on the dataset's own session (another would not see its
// writes), and so it is when no session of its own can be opened at all. Should the session of
// its own fail while reading, the reading starts again on a new one, never on the dataset's: a
// worker thread may be using that one meanwhile (an action behind the progress dialog). When
// that fails too the rows in hand stay, `failed` says why and the error reaches the boundary. The
// statement must end without a LIMIT of its own. Opened out of view (no wait) with columns
// not known yet from an earlier open of the same statement, the dataset stays closed until its
// first rows come.
class ProgressiveOpen : public QObject {
    Q_OBJECT
public:
    ProgressiveOpen(orvix::data::DataSet& dataSet, int window, QObject* parent = nullptr);
    ~ProgressiveOpen() override;

    // How long a screen in view waits for its first rows before it goes on without them.
    static constexpr int VisibleWaitMs = 50;
    // Opens (or reopens) the dataset over `sql` with the parameters bound to it, waiting up to
    // `waitMs` for the first rows; the reading of an earlier open is dropped.
    void open(const std::string& sql, int waitMs = VisibleWaitMs);
    // The least any open of the process waits for its first rows (0 by default). A long one
    // makes every open show its first rows before it returns (tests of screens use it).
    static void setMinimumWait(int ms);
    bool loading() const { return m_session != nullptr || m_reveal.isActive(); }
    // Drops the reading in course; the rows in hand stay.
    void cancel();
    // Opens the background sessions (tests replace it to make one fail); by default a new
    // connection with the dataset's session parameters.
    using SessionFactory =
        std::function<std::unique_ptr<orvix::data::Connection>(const std::string& parameters)>;
    void setSessionFactory(SessionFactory factory) { m_factory = std::move(factory); }
    // `widget` (a grid's footer of totals, say) is hidden while the rows are not all in: a
    // figure of part of the rows would read as the whole.
    void hideWhileLoading(QWidget* widget);
    int window() const { return m_window; }
    void setWindow(int rows);

signals:
    // The first rows (at most a window's) are in the dataset.
    void firstRows();
    // The rows in hand are about to be read again, and the rest put after them.
    void completing();
    // Every row of the statement is in the dataset.
    void completed();
    // The rows could not all be read: only those in hand are in the dataset.
    void failed(const QString& message);

private:
    enum class Phase { Window, Whole };
    void readResult();
    void revealSlice();
    void finish();
    void stop();
    void openHere();
    // Sends the current phase's statement on a new session; false (and the failure reported
    // when asked) once the attempts are spent.
    bool startReading(bool reportFailure);
    void sendPhase();
    void readingFailed(const std::string& why);
    void waitForFirstRows(int waitMs);
    void showHidden();
    std::string phaseSql() const;
    static orvix::data::ResultPtr knownColumns(const std::string& sql);
    static void learnColumns(const std::string& sql, const PGresult* result);

    orvix::data::DataSet& m_dataSet;
    int m_window;
    std::string m_sql;
    Phase m_phase = Phase::Window;
    bool m_opensWithRows = false; // the dataset stays closed until the first rows come
    std::unique_ptr<orvix::data::Connection> m_session;
    QSocketNotifier* m_notifier = nullptr;
    SessionFactory m_factory;
    int m_attempts = 0;
    QTimer m_reveal;     // puts the held-back rows in, a slice a turn of the event loop
    int m_sliceRows = 0; // rows of the next slice, fitted to the time the last one took
    QList<QPointer<QWidget>> m_hideWhileLoading;
    QList<QPointer<QWidget>> m_hiddenNow;
    static int s_minimumWait;
};

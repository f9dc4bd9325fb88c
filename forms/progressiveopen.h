#pragma once

#include "datalayer/connection.h"

#include <QObject>
#include <memory>
#include <string>

class QSocketNotifier;

namespace orvix::data {
class DataSet;
}

// Opens a large statement in two steps, so a screen shows its first rows without waiting for
// the whole result: the dataset opens with the statement's first `window` rows and, when that
// many came, the whole result is read on a session of its own while the screen stays usable,
// then takes the window's place (the same order, the current row kept). Inside a transaction,
// or should that session fail, the whole result is read on the dataset's own session instead.
// The statement must end without a LIMIT of its own.
class ProgressiveOpen : public QObject {
    Q_OBJECT
public:
    ProgressiveOpen(orvix::data::DataSet& dataSet, int window, QObject* parent = nullptr);
    ~ProgressiveOpen() override;

    // Opens (or reopens) the dataset over `sql` with the parameters bound to it; the
    // background reading of an earlier open is dropped.
    void open(const std::string& sql);
    bool loading() const { return m_session != nullptr; }
    int window() const { return m_window; }
    void setWindow(int rows);

signals:
    // The window's rows are about to be replaced by the whole result.
    void completing();
    // Every row of the statement is in the dataset (at once when the window held them all).
    void completed();

private:
    void readResult();
    void stop();
    void openWhole();

    orvix::data::DataSet& m_dataSet;
    int m_window;
    std::string m_sql;
    std::unique_ptr<orvix::data::Connection> m_session;
    QSocketNotifier* m_notifier = nullptr;
};

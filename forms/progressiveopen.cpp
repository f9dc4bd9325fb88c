#include "forms/progressiveopen.h"

#include "datalayer/dataset.h"
#include "datalayer/sqlparameters.h"
#include "forms/errorboundary.h"

#include <QSocketNotifier>
#include <algorithm>

using orvix::data::Connection;
using orvix::data::DataSet;

ProgressiveOpen::ProgressiveOpen(DataSet& dataSet, int window, QObject* parent)
    : QObject(parent), m_dataSet(dataSet), m_window(std::max(window, 1)) {}

void ProgressiveOpen::setWindow(int rows) {
    m_window = std::max(rows, 1);
}

ProgressiveOpen::~ProgressiveOpen() {
    stop();
}

void ProgressiveOpen::open(const std::string& sql) {
    stop();
    m_sql = sql;
    m_dataSet.close();
    m_dataSet.setSql(sql + "\n limit " + std::to_string(m_window));
    m_dataSet.open();
    if (m_dataSet.recordCount() < m_window) {
        emit completed();
        return;
    }
    // Another session would not see what this one's open transaction wrote.
    if (m_dataSet.connection().inTransaction()) {
        openWhole();
        return;
    }
    try {
        m_session = std::make_unique<Connection>(m_dataSet.connection().parameters());
        m_session->send(orvix::data::parseSqlParameters(sql).text, m_dataSet.parameterValues());
        m_notifier = new QSocketNotifier(m_session->socket(), QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this,
                guardedSlot(this, [this] { readResult(); }));
    } catch (const std::exception&) {
        stop();
        openWhole();
    }
}

void ProgressiveOpen::readResult() {
    if (!m_session || !m_session->resultReady())
        return;
    orvix::data::ResultPtr result;
    try {
        result = m_session->takeResult();
    } catch (const std::exception&) {
        // read below on the dataset's own session
    }
    stop();
    // Closed, reopened elsewhere or being edited meanwhile: the window's owner decides now.
    if (m_dataSet.state() != orvix::data::DataSetState::Browse)
        return;
    if (!result) {
        openWhole();
        return;
    }
    emit completing();
    m_dataSet.replaceRows(std::move(result));
    emit completed();
}

void ProgressiveOpen::openWhole() {
    emit completing();
    m_dataSet.close();
    m_dataSet.setSql(m_sql);
    m_dataSet.open();
    emit completed();
}

void ProgressiveOpen::stop() {
    if (m_notifier) {
        m_notifier->setEnabled(false);
        m_notifier->deleteLater(); // it may be the one whose signal is running
        m_notifier = nullptr;
    }
    m_session.reset(); // closing the session ends its statement on the server
}

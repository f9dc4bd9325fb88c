/*
 * Opens a dataset's query away from the screen's thread. A zero-row run of the same statement
 * gives the dataset its columns. ProgressDialog::execute then sends the parsed text and bound
 * values on a separate Connection built from the dataset's connection parameters, awaitResult
 * polls it, and replaceRows takes the rows.
 */
#include "forms/backgroundread.h"

#include "datalayer/abort.h"
#include "datalayer/connection.h"
#include "datalayer/dataset.h"
#include "datalayer/sqlparameters.h"
#include "forms/progressdialog.h"

#include <QCoreApplication>
#include <poll.h>

using orvix::data::Connection;
using orvix::data::DataSet;

namespace {

// Waits for the statement's result, answering "Cancelar" within a tenth of a second.
orvix::data::ResultPtr awaitResult(Connection& session, ProgressDialog::Channel& channel) {
    // Cancel is checked before each wait; poll returns when the socket turns readable or after 100
    // ms.
    while (!session.resultReady()) {
        if (channel.cancelRequested())
            throw orvix::data::Abort(); // closing the session ends the statement
        pollfd socket{session.socket(), POLLIN, 0};
        ::poll(&socket, 1, 100);
    }
    return session.takeResult();
}

} // namespace

void ReadBehindProgress(QWidget* parent, const QString& title, DataSet& dataSet,
                        const std::string& sql) {
    dataSet.close();
    // A separate session would not see this transaction's uncommitted writes, so the read stays on
    // the dataset's own session.
    if (dataSet.connection().inTransaction()) {
        dataSet.setSql(sql);
        dataSet.open();
        return;
    }
    // the columns at once (the executor stops before reading any row)
    dataSet.setSql(sql + "\n limit 0");
    dataSet.open();
    const std::string parameters = dataSet.connection().parameters();
    const std::string text = orvix::data::parseSqlParameters(sql).text;
    const auto values = dataSet.parameterValues();
    orvix::data::ResultPtr result;
    ProgressDialog::execute(parent, title, [&](ProgressDialog::Channel& channel) {
        channel.line(QCoreApplication::translate("ReadBehindProgress", "Lendo os dados..."));
        Connection session(parameters);
        session.send(text, values);
        result = awaitResult(session, channel);
    });
    dataSet.replaceRows(std::move(result), sql);
}

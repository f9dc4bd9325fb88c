#pragma once

#include <QString>
#include <string>

class QWidget;

namespace orvix::data {
class DataSet;
}

// Opens `dataSet` over `sql` (with the parameters bound to it) without the screen waiting: the
// statement runs on a session of its own, on a worker thread behind the progress dialog, and
// its rows then take their place in the dataset. "Cancelar" ends the statement and throws
// orvix::data::Abort; a failure of the statement is thrown here. Inside a transaction of the
// dataset's session (another would not see its writes) it is read there, at once.
void ReadBehindProgress(QWidget* parent, const QString& title, orvix::data::DataSet& dataSet,
                        const std::string& sql);

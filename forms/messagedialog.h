#pragma once

#include <QMessageBox>
#include <QString>
#include <functional>

// The standard message boxes of the module ("Confirmação", "Erro", "Informação",
// "Advertência") with Portuguese buttons. Tests install an answerer instead of a user.
class MessageDialog {
public:
    enum Kind { Confirmation, Error, Information, Warning };
    using Answerer = std::function<QMessageBox::StandardButton(Kind, const QString& text)>;

    static QMessageBox::StandardButton show(QWidget* parent, Kind kind, const QString& text,
                                            QMessageBox::StandardButtons buttons);
    static bool confirm(QWidget* parent, const QString& text); // Yes/No, true on Yes
    static void error(QWidget* parent, const QString& text);
    static void information(QWidget* parent, const QString& text);

    static void setAnswerer(Answerer answerer);
    static QString caption(Kind kind);
};

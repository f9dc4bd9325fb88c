#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// The message boxes of the module: the standard ones ("Confirmação", "Erro", "Informação",
// "Advertência") with Portuguese buttons, and boxes with the screen's own caption and button
// captions. Tests install an answerer instead of a user; it sees the whole box.
class MessageDialog {
public:
    enum Kind { Confirmation, Error, Information, Warning };

    // What a box shows. `buttons` are the captions in display order; `standard` holds the
    // standard button behind each caption (NoButton for a custom one).
    struct Request {
        QString caption;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QString text;
        QStringList buttons;
        std::vector<QMessageBox::StandardButton> standard;
        int indexOf(QMessageBox::StandardButton button) const;
        int indexOf(const QString& buttonCaption) const; // "&" ignored
    };
    // Returns the index of the chosen button, -1 for a box closed without a choice.
    using Answerer = std::function<int(const Request&)>;

    static QMessageBox::StandardButton show(QWidget* parent, Kind kind, const QString& text,
                                            QMessageBox::StandardButtons buttons);
    // A box with the screen's caption and icon and standard buttons.
    static QMessageBox::StandardButton show(QWidget* parent, const QString& caption,
                                            QMessageBox::Icon icon, const QString& text,
                                            QMessageBox::StandardButtons buttons);
    // A box with custom buttons ("Salvar", "Visualizar", "Cancelar"): the index of the chosen
    // one; closing the box counts as the last button.
    static int choose(QWidget* parent, const QString& caption, QMessageBox::Icon icon,
                      const QString& text, const QStringList& buttons);
    static bool confirm(QWidget* parent, const QString& text); // Yes/No, true on Yes
    // Yes/No question with the screen's caption, true on Yes.
    static bool question(QWidget* parent, const QString& caption, const QString& text);
    static void error(QWidget* parent, const QString& text);
    static void error(QWidget* parent, const QString& caption, const QString& text);
    static void information(QWidget* parent, const QString& text);
    static void information(QWidget* parent, const QString& caption, const QString& text);

    static void setAnswerer(Answerer answerer);
    static QString caption(Kind kind);

private:
    static int exec(QWidget* parent, const Request& request);
    static QMessageBox::StandardButton showStandard(QWidget* parent, Request request,
                                                    QMessageBox::StandardButtons buttons);
};

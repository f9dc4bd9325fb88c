/*
 * Builds Portuguese message boxes from a Request of caption, icon, text, button captions and their
 * standard buttons. exec() is the one point that shows a box and returns the index of the clicked
 * button; when an answerer is installed it answers instead and no box appears. showStandard()
 * turns a set of standard buttons into captions and maps the chosen index back to a button. The
 * show, confirm, question, error and information helpers go through it, and choose() calls exec()
 * directly.
 */
#include "forms/messagedialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPushButton>

namespace {
// Empty until setAnswerer installs one; every exec() consults it first.
MessageDialog::Answerer& answerer() {
    static MessageDialog::Answerer instance;
    return instance;
}

QString withoutAccelerator(QString caption) {
    return caption.remove('&');
}

// Read as KindIcons[kind], so its order must follow the Kind values.
constexpr QMessageBox::Icon KindIcons[] = {QMessageBox::Question, QMessageBox::Critical,
                                           QMessageBox::Information, QMessageBox::Warning};

// Standard buttons in the order the boxes show them, with their Portuguese captions.
const std::pair<QMessageBox::StandardButton, const char*> StandardCaptions[] = {
    {QMessageBox::Yes, QT_TRANSLATE_NOOP("MessageDialog", "&Sim")},
    {QMessageBox::No, QT_TRANSLATE_NOOP("MessageDialog", "&Não")},
    {QMessageBox::Ok, QT_TRANSLATE_NOOP("MessageDialog", "OK")},
    {QMessageBox::Cancel, QT_TRANSLATE_NOOP("MessageDialog", "Cancela")}};
} // namespace

int MessageDialog::Request::indexOf(QMessageBox::StandardButton button) const {
    for (int i = 0; i < int(standard.size()); ++i)
        if (standard[i] == button)
            return i;
    return -1;
}

// Compares with '&' removed, so "&Sim" and "Sim" name the same button.
int MessageDialog::Request::indexOf(const QString& buttonCaption) const {
    for (int i = 0; i < buttons.size(); ++i)
        if (withoutAccelerator(buttons[i]) == withoutAccelerator(buttonCaption))
            return i;
    return -1;
}

void MessageDialog::setAnswerer(Answerer a) {
    answerer() = std::move(a);
}

// Warning, and any value not listed, takes the "Advertência" caption.
QString MessageDialog::caption(Kind kind) {
    switch (kind) {
    case Confirmation:
        return QApplication::translate("MessageDialog", "Confirmação");
    case Error:
        return QApplication::translate("MessageDialog", "Erro");
    case Information:
        return QApplication::translate("MessageDialog", "Informação");
    case Warning:
        break;
    }
    return QApplication::translate("MessageDialog", "Advertência");
}

int MessageDialog::exec(QWidget* parent, const Request& request) {
    if (answerer())
        return answerer()(request);
    QMessageBox box(request.icon, request.caption, request.text, QMessageBox::NoButton, parent);
    std::vector<QAbstractButton*> buttons;
    for (int i = 0; i < request.buttons.size(); ++i) {
        // standard needs an entry for each caption, since at() throws otherwise. A standard button
        // keeps its role but shows the request's caption.
        const auto standard = request.standard.at(i);
        QAbstractButton* button = standard == QMessageBox::NoButton
                                      ? box.addButton(request.buttons[i], QMessageBox::ActionRole)
                                      : box.addButton(standard);
        button->setText(request.buttons[i]);
        buttons.push_back(button);
    }
    // The last button takes Esc; -1 is returned only when none of the request's buttons was
    // clicked, as with no buttons at all.
    if (!buttons.empty())
        box.setEscapeButton(buttons.back());
    box.exec();
    for (int i = 0; i < int(buttons.size()); ++i)
        if (box.clickedButton() == buttons[i])
            return i;
    return -1;
}

QMessageBox::StandardButton MessageDialog::showStandard(QWidget* parent, Request request,
                                                        QMessageBox::StandardButtons buttons) {
    // Captions follow StandardCaptions order whatever order the flags came in: Yes|No gives
    // "&Sim", "&Não", so Não takes Esc.
    for (const auto& [button, label] : StandardCaptions)
        if (buttons.testFlag(button)) {
            request.buttons << QApplication::translate("MessageDialog", label);
            request.standard.push_back(button);
        }
    const int chosen = exec(parent, request);
    if (chosen >= 0 && chosen < int(request.standard.size()))
        return request.standard[chosen];
    // closed without a choice: what Esc means for these buttons
    if (buttons.testFlag(QMessageBox::Cancel))
        return QMessageBox::Cancel;
    if (buttons.testFlag(QMessageBox::No))
        return QMessageBox::No;
    return buttons.testFlag(QMessageBox::Ok) ? QMessageBox::Ok : QMessageBox::NoButton;
}

QMessageBox::StandardButton MessageDialog::show(QWidget* parent, Kind kind, const QString& text,
                                                QMessageBox::StandardButtons buttons) {
    // The kind picks caption and icon; showStandard fills the button lists.
    return showStandard(parent, Request{caption(kind), KindIcons[kind], text, {}, {}}, buttons);
}

QMessageBox::StandardButton MessageDialog::show(QWidget* parent, const QString& caption,
                                                QMessageBox::Icon icon, const QString& text,
                                                QMessageBox::StandardButtons buttons) {
    return showStandard(parent, Request{caption, icon, text, {}, {}}, buttons);
}

int MessageDialog::choose(QWidget* parent, const QString& caption, QMessageBox::Icon icon,
                          const QString& text, const QStringList& buttons) {
    Request request{caption, icon, text, buttons, {}};
    request.standard.assign(buttons.size(), QMessageBox::NoButton);
    const int chosen = exec(parent, request);
    // With no answer the last button counts as chosen, matching its Esc role; with no buttons the
    // result is -1.
    return chosen >= 0 ? chosen : int(buttons.size()) - 1;
}

bool MessageDialog::confirm(QWidget* parent, const QString& text) {
    // Any answer other than Yes, closing the box included, gives false.
    return show(parent, Confirmation, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

bool MessageDialog::question(QWidget* parent, const QString& caption, const QString& text) {
    return show(parent, caption, QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

void MessageDialog::error(QWidget* parent, const QString& text) {
    show(parent, Error, text, QMessageBox::Ok);
}

void MessageDialog::error(QWidget* parent, const QString& caption, const QString& text) {
    show(parent, caption, QMessageBox::Critical, text, QMessageBox::Ok);
}

void MessageDialog::information(QWidget* parent, const QString& text) {
    show(parent, Information, text, QMessageBox::Ok);
}

void MessageDialog::information(QWidget* parent, const QString& caption, const QString& text) {
    show(parent, caption, QMessageBox::Information, text, QMessageBox::Ok);
}

#include "messagedialog.h"

#include <QApplication>
#include <QPushButton>

namespace {
MessageDialog::Answerer& answerer() {
    static MessageDialog::Answerer instance;
    return instance;
}
} // namespace

void MessageDialog::setAnswerer(Answerer a) {
    answerer() = std::move(a);
}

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

QMessageBox::StandardButton MessageDialog::show(QWidget* parent, Kind kind, const QString& text,
                                                QMessageBox::StandardButtons buttons) {
    if (answerer())
        return answerer()(kind, text);
    static const QMessageBox::Icon icons[] = {QMessageBox::Question, QMessageBox::Critical,
                                              QMessageBox::Information, QMessageBox::Warning};
    QMessageBox box(icons[kind], caption(kind), text, buttons, parent);
    const std::pair<QMessageBox::StandardButton, const char*> labels[] = {
        {QMessageBox::Yes, QT_TRANSLATE_NOOP("MessageDialog", "&Sim")},
        {QMessageBox::No, QT_TRANSLATE_NOOP("MessageDialog", "&Não")},
        {QMessageBox::Cancel, QT_TRANSLATE_NOOP("MessageDialog", "Cancela")},
        {QMessageBox::Ok, QT_TRANSLATE_NOOP("MessageDialog", "OK")}};
    for (const auto& [button, label] : labels)
        if (auto* b = box.button(button))
            b->setText(QApplication::translate("MessageDialog", label));
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

bool MessageDialog::confirm(QWidget* parent, const QString& text) {
    return show(parent, Confirmation, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void MessageDialog::error(QWidget* parent, const QString& text) {
    show(parent, Error, text, QMessageBox::Ok);
}

void MessageDialog::information(QWidget* parent, const QString& text) {
    show(parent, Information, text, QMessageBox::Ok);
}

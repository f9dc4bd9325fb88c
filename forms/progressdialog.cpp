#include "forms/progressdialog.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

void ProgressDialog::Channel::line(const QString& text) {
    QMetaObject::invokeMethod(
        &m_dialog, [dialog = &m_dialog, text] { dialog->addLine(text); }, Qt::QueuedConnection);
}

bool ProgressDialog::Channel::cancelRequested() const {
    return m_dialog.cancelRequested();
}

ProgressDialog::ProgressDialog(const QString& title, QWidget* parent) : QDialog(parent) {
    setObjectName("F_Progresso");
    setWindowTitle(title);
    setWindowModality(Qt::ApplicationModal);
    // no close button while the worker runs: only "Cancelar" ends it
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* layout = new QVBoxLayout(this);
    lblEtapa = new QLabel(this);
    lblEtapa->setObjectName("lblEtapa");
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName("Memo1");
    Memo1->setReadOnly(true);
    B_Cancela = new QPushButton(tr("&Cancelar"), this);
    B_Cancela->setObjectName("B_Cancela");
    layout->addWidget(lblEtapa);
    layout->addWidget(Memo1, 1);
    layout->addWidget(B_Cancela, 0, Qt::AlignRight);
    resize(520, 320);
    connect(B_Cancela, &QPushButton::clicked, this, &ProgressDialog::B_CancelaClick);
}

ProgressDialog::~ProgressDialog() {
    // run() always joins; this only guards a dialog destroyed while run() is on the stack
    m_cancel = true;
    if (m_worker.joinable())
        m_worker.join();
}

void ProgressDialog::run(Operation operation) {
    m_cancel = false;
    m_error = nullptr;
    m_running = true;
    B_Cancela->setEnabled(true);
    m_worker = std::thread([this, operation = std::move(operation)] {
        Channel channel(*this);
        try {
            operation(channel);
        } catch (...) {
            m_error = std::current_exception(); // read by the UI thread after join
        }
        QMetaObject::invokeMethod(
            this, [this] { finished(); }, Qt::QueuedConnection);
    });
    exec(); // finished() arrives through this loop, after every line the worker sent
    m_worker.join();
    if (m_error)
        std::rethrow_exception(std::exchange(m_error, nullptr));
}

void ProgressDialog::execute(QWidget* parent, const QString& title, Operation operation) {
    ProgressDialog dialog(title, parent);
    dialog.run(std::move(operation));
}

void ProgressDialog::addLine(const QString& text) {
    lblEtapa->setText(text);
    Memo1->appendPlainText(text);
}

void ProgressDialog::finished() {
    m_running = false;
    done(m_cancel ? QDialog::Rejected : QDialog::Accepted);
}

void ProgressDialog::B_CancelaClick() {
    if (!m_running)
        return;
    m_cancel = true;
    B_Cancela->setEnabled(false);
    lblEtapa->setText(tr("Cancelando: a operação para depois do evento atual..."));
}

void ProgressDialog::reject() {
    if (m_running)
        B_CancelaClick();
    else
        QDialog::reject();
}

void ProgressDialog::closeEvent(QCloseEvent* event) {
    if (m_running) {
        event->ignore();
        B_CancelaClick();
        return;
    }
    QDialog::closeEvent(event);
}

/*
 * Runs the operation on a std::thread while the dialog's own exec() loop keeps the UI alive. The
 * worker reaches the dialog only through Channel: lines are posted as queued calls to addLine, and
 * cancellation is read from the atomic m_cancel. When the operation returns or throws, the worker
 * posts finished(). That call either turns the dialog into a summary view or ends exec(). run()
 * then joins the worker and rethrows any stored exception. While the worker runs, Cancelar, Esc
 * and the window's close all go to B_CancelaClick.
 */
#include "forms/progressdialog.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

void ProgressDialog::Channel::line(const QString& text) {
    // Queued: the lambda runs later on the dialog's thread with the text captured by value, so the
    // worker does not wait for the UI.
    QMetaObject::invokeMethod(
        &m_dialog, [dialog = &m_dialog, text] { dialog->addLine(text); }, Qt::QueuedConnection);
}

bool ProgressDialog::Channel::cancelRequested() const {
    return m_dialog.cancelRequested();
}

namespace {
ProgressDialog::SummaryAnswerer& summaryAnswerer() {
    // A function-local static, so one answerer is shared by every dialog. It stays empty until
    // setSummaryAnswerer is called.
    static ProgressDialog::SummaryAnswerer answerer;
    return answerer;
}
} // namespace

void ProgressDialog::setSummaryAnswerer(SummaryAnswerer answerer) {
    summaryAnswerer() = std::move(answerer);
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
    B_Link = new QPushButton(this);
    B_Link->setObjectName("B_Link");
    B_Link->hide();
    lblEtapa->setWordWrap(true);
    layout->addWidget(lblEtapa);
    layout->addWidget(Memo1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(B_Link);
    buttons->addWidget(B_Cancela);
    layout->addLayout(buttons);
    resize(520, 320);
    connect(B_Cancela, &QPushButton::clicked, this, &ProgressDialog::B_CancelaClick);
    connect(B_Link, &QPushButton::clicked, this, [this] {
        m_linkChosen = true;
        accept();
    });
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
    // Each run resets the flags, so the dialog starts clean whatever a previous run left behind.
    m_running = true;
    m_showingSummary = false;
    m_linkChosen = false;
    B_Cancela->setEnabled(true);
    // The operation is moved into the thread. The Channel lives on the worker's stack for as long
    // as the operation runs.
    m_worker = std::thread([this, operation = std::move(operation)] {
        Channel channel(*this);
        try {
            operation(channel);
        } catch (...) {
            m_error = std::current_exception(); // read by the UI thread after join
        }
        // Posted whether the operation returned or threw, so the UI thread always learns that the
        // worker is done.
        QMetaObject::invokeMethod(
            this, [this] { finished(); }, Qt::QueuedConnection);
    });
    exec(); // finished() arrives through this loop, after every line the worker sent
    // exec() has returned. join waits for the worker to leave its lambda, which it does right
    // after posting finished().
    m_worker.join();
    // std::exchange empties m_error while taking it, and the exception is thrown to run's caller
    // on the UI thread.
    if (m_error)
        std::rethrow_exception(std::exchange(m_error, nullptr));
}

void ProgressDialog::execute(QWidget* parent, const QString& title, Operation operation) {
    // The dialog lives on the stack. run() joins the worker before this function returns, and any
    // exception passes through to the caller.
    ProgressDialog dialog(title, parent);
    dialog.run(std::move(operation));
}

void ProgressDialog::addLine(const QString& text) {
    lblEtapa->setText(text);
    Memo1->appendPlainText(text);
}

void ProgressDialog::finished() {
    m_running = false;
    // A summary is offered only after a clean end: no cancel and no error.
    if (!m_cancel && !m_error && showSummary())
        return; // the user dismisses it
    // A cancelled run ends as Rejected, anything else as Accepted. Errors reach the caller through
    // run()'s rethrow, not through this result.
    done(m_cancel ? QDialog::Rejected : QDialog::Accepted);
}

bool ProgressDialog::showSummary() {
    if (!m_makeSummary)
        return false;
    Summary summary;
    try {
        // Built here on the UI thread, after the worker has stopped touching the operation's data.
        summary = m_makeSummary();
    } catch (...) {
        return false; // the work is done; a summary that cannot be read is no reason to fail it
    }
    if (summary.text.isEmpty())
        return false;
    // With an answerer installed, the summary is never shown: the answer is recorded and the
    // dialog closes as usual. A true answer counts only when the summary has a link caption.
    if (const auto& answerer = summaryAnswerer()) {
        m_linkChosen = answerer(summary) && !summary.linkCaption.isEmpty();
        return false;
    }
    // From here on, B_CancelaClick treats the button as Fechar and accepts the dialog.
    m_showingSummary = true;
    lblEtapa->setText(summary.text);
    lblEtapa->setStyleSheet(QStringLiteral("font-weight: bold;"));
    Memo1->appendPlainText(QString());
    Memo1->appendPlainText(summary.text);
    B_Cancela->setText(tr("&Fechar"));
    B_Cancela->setEnabled(true);
    B_Cancela->setDefault(true);
    B_Cancela->setFocus();
    B_Link->setText(summary.linkCaption);
    B_Link->setVisible(!summary.linkCaption.isEmpty());
    return true;
}

void ProgressDialog::B_CancelaClick() {
    // When the summary is showing, the button closes the dialog as Accepted.
    if (m_showingSummary) {
        accept();
        return;
    }
    // Once the worker has ended and no summary is showing, the dialog is already closing, so a
    // click does nothing.
    if (!m_running)
        return;
    // This only asks the operation to stop; it stops when it next checks cancelRequested.
    // Disabling the button keeps it from being asked twice.
    m_cancel = true;
    B_Cancela->setEnabled(false);
    lblEtapa->setText(tr("Cancelando: a operação para depois do evento atual..."));
}

void ProgressDialog::reject() {
    // While the worker runs, Esc only requests a cancel and the dialog stays open. Otherwise,
    // including on a summary, the dialog closes as Rejected.
    if (m_running)
        B_CancelaClick();
    else
        QDialog::reject();
}

void ProgressDialog::closeEvent(QCloseEvent* event) {
    // The window close is refused while the worker runs and turns into a cancel request.
    if (m_running) {
        event->ignore();
        B_CancelaClick();
        return;
    }
    QDialog::closeEvent(event);
}

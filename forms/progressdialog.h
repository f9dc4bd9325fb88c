#pragma once

#include <QDialog>
#include <QString>
#include <atomic>
#include <exception>
#include <functional>
#include <thread>
#include <utility>

class QLabel;
class QPlainTextEdit;
class QPushButton;

// Runs a long operation (sending, consulting) on a worker thread behind a modal dialog: the
// screen stays painted and its event loop alive, every other window of the application takes
// no input, the operation's progress lines are listed as they come, and "Cancelar" asks the
// operation to stop at its next check. What the operation throws is thrown again by run(), on
// the UI thread, after the worker ended.
//
// The operation must not touch widgets; the UI must not touch the operation's database
// connection while it runs (the dialog's modality keeps the user from it).
class ProgressDialog : public QDialog {
    Q_OBJECT
public:
    // What the operation sees of the dialog; safe to use from the worker thread.
    class Channel {
    public:
        // Adds a line to the list and shows it as the current step.
        void line(const QString& text);
        bool cancelRequested() const;

    private:
        friend class ProgressDialog;
        explicit Channel(ProgressDialog& dialog) : m_dialog(dialog) {}
        ProgressDialog& m_dialog;
    };
    using Operation = std::function<void(Channel&)>;

    explicit ProgressDialog(const QString& title, QWidget* parent = nullptr);
    ~ProgressDialog() override;

    // Shows the dialog until `operation` ends; rethrows its exception.
    void run(Operation operation);
    // Convenience: a dialog for one operation.
    static void execute(QWidget* parent, const QString& title, Operation operation);

    bool cancelRequested() const { return m_cancel.load(); }
    bool running() const { return m_running; }

    QLabel* lblEtapa;
    QPlainTextEdit* Memo1;
    QPushButton* B_Cancela;

    void B_CancelaClick();

protected:
    void reject() override; // Esc and the window's close button mean "Cancelar"
    void closeEvent(QCloseEvent* event) override;

private:
    void addLine(const QString& text);
    void finished();

    std::thread m_worker;
    std::atomic<bool> m_cancel{false};
    std::exception_ptr m_error;
    bool m_running = false;
};

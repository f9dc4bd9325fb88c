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

    // What the dialog shows once the operation ended well, instead of closing itself: a
    // summary the user reads and dismisses, and optionally a link to follow (the returns).
    struct Summary {
        QString text;
        QString linkCaption; // empty: no link
    };
    // Tests stand in for the user reading a summary: return true to follow its link.
    using SummaryAnswerer = std::function<bool(const Summary&)>;
    static void setSummaryAnswerer(SummaryAnswerer answerer);

    explicit ProgressDialog(const QString& title, QWidget* parent = nullptr);
    ~ProgressDialog() override;

    // Shows the dialog until `operation` ends; rethrows its exception.
    void run(Operation operation);
    // Convenience: a dialog for one operation.
    static void execute(QWidget* parent, const QString& title, Operation operation);

    // Built on the UI thread after the operation ended without error or cancel; an empty
    // text closes the dialog as before.
    void setSummary(std::function<Summary()> makeSummary) {
        m_makeSummary = std::move(makeSummary);
    }
    bool linkChosen() const { return m_linkChosen; }

    bool cancelRequested() const { return m_cancel.load(); }
    bool running() const { return m_running; }

    QLabel* lblEtapa;
    QPlainTextEdit* Memo1;
    QPushButton* B_Cancela;
    QPushButton* B_Link; // hidden until a summary offers its link

    void B_CancelaClick();

protected:
    void reject() override; // Esc and the window's close button mean "Cancelar"
    void closeEvent(QCloseEvent* event) override;

private:
    void addLine(const QString& text);
    void finished();
    bool showSummary(); // false when there is none to show

    std::function<Summary()> m_makeSummary;
    bool m_showingSummary = false;
    bool m_linkChosen = false;

    std::thread m_worker;
    std::atomic<bool> m_cancel{false};
    std::exception_ptr m_error;
    bool m_running = false;
};

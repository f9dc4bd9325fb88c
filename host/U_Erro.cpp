/*
 * Implements the frameless error dialog. The constructor places fixed-size widgets over a painted
 * background, and Translate is the entry point for a caught exception. Mostra keeps the raw text
 * for the clipboard, shows the database's translation of it and runs the dialog modally. Messages
 * containing CTB_ONLINE instead record and show the accounting inconsistency list; if that throws,
 * Mostra runs with both failure texts. Traduz never throws: it returns the raw text whenever the
 * query fails or yields an empty string.
 */
#include "host/U_Erro.h"

#include "datalayer/query.h"
#include "host/U_ProcessarContabilizacaoInconsistencia.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStyle>
#include <QToolButton>
#include <memory>

TF_Erro* F_Erro = nullptr;

namespace {

// Drawn in code at the dialog's fixed 479×208 size: a navy 2-pixel border inset by one pixel, and
// a pale blue strip along the left edge.
QPixmap background() {
    QPixmap picture(479, 208);
    picture.fill(Qt::white);
    QPainter p(&picture);
    p.setPen(QPen(QColor(0, 0, 128), 2));
    p.drawRect(1, 1, 477, 206);
    p.fillRect(QRect(2, 2, 140, 204), QColor(230, 236, 246));
    return picture;
}

} // namespace

TF_Erro::TF_Erro(QWidget* parent) : QDialog(parent) {
    setObjectName("F_Erro");
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(479, 208);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);

    Image1 = new QLabel(this);
    Image1->setObjectName("Image1");
    Image1->setGeometry(0, 0, 479, 208);
    Image1->setPixmap(background());
    Image2 = new QLabel(this);
    Image2->setObjectName("Image2");
    Image2->setGeometry(164, 14, 53, 57);
    Image2->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(48, 48));

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName("Memo1");
    Memo1->setGeometry(159, 71, 305, 90);
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setStyleSheet("QPlainTextEdit { color: navy; background: transparent; }");
    // The custom policy makes a right click emit the signal connected below, which opens
    // PopupMenu1 instead of the editor's standard menu.
    Memo1->setContextMenuPolicy(Qt::CustomContextMenu);

    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName("SpeedButton1");
    SpeedButton1->setGeometry(270, 169, 100, 25);
    SpeedButton1->setAutoRaise(true);
    SpeedButton1->setCursor(Qt::PointingHandCursor);
    SpeedButton1->setStyleSheet("QToolButton { color: navy; font-weight: bold; }");

    PopupMenu1 = new QMenu(this);
    Copiarinformaestcnicas1 = PopupMenu1->addAction(QString());
    Copiarinformaestcnicas1->setObjectName("Copiarinformaestcnicas1");
    Fechar1 = PopupMenu1->addAction(QString());
    Fechar1->setObjectName("Fechar1");
    // Return and Enter close the dialog. The action is also added to the dialog itself so the
    // shortcuts work while the menu is closed.
    Fechar1->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    addAction(Fechar1);
    // Texts are set only after every widget exists, because retranslateUi writes to SpeedButton1
    // and to both actions.
    retranslateUi();

    connect(Memo1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->exec(Memo1->mapToGlobal(at)); });
    connect(SpeedButton1, &QToolButton::clicked, this, &TF_Erro::SpeedButton1Click);
    connect(Fechar1, &QAction::triggered, this, &TF_Erro::SpeedButton1Click);
    connect(Copiarinformaestcnicas1, &QAction::triggered, this,
            &TF_Erro::Copiarinformaestcnicas1Click);
}

void TF_Erro::retranslateUi() {
    setWindowTitle(tr("Mensagem"));
    SpeedButton1->setText(tr("&OK"));
    Copiarinformaestcnicas1->setText(tr("Copiar informações técnicas"));
    Fechar1->setText(tr("Fechar"));
}

void TF_Erro::changeEvent(QEvent* event) {
    // Re-applies the texts whenever the application's language changes, for example when a
    // translator is installed or removed.
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QDialog::changeEvent(event);
}

void TF_Erro::SpeedButton1Click() {
    done(QDialog::Accepted);
}

QString TF_Erro::informacoesTecnicas() const {
    // The empty string puts a blank line between the shown text and the technical section.
    return QStringList({"****** Mensagem Exibida ******", Memo1->toPlainText(), QString(),
                        "****** Mensagem Técnica ******", sMensagemTecnica})
        .join('\n');
}

void TF_Erro::Copiarinformaestcnicas1Click() {
    QApplication::clipboard()->setText(informacoesTecnicas());
}

void TF_Erro::Translate(QObject*, const std::exception& error) {
    const QString message = QString::fromUtf8(error.what());
    // Any message containing CTB_ONLINE takes the inconsistency path. When that succeeds, no error
    // dialog appears at all.
    if (message.contains("CTB_ONLINE")) {
        try {
            ProcessaInconsistenciaContabil();
            return;
        } catch (const std::exception& failure) {
            // the list could not be recorded: the user still learns what happened
            Mostra(message, QString::fromUtf8(failure.what()));
            return;
        }
    }
    Mostra(message, QString());
}

QString TF_Erro::Traduz(const QString& message) {
    try {
        orvix::data::Query query("Data_Base",
                                 "select pkg_erro.mensagem_erro(:mensagem) as mensagem");
        query.bind("mensagem", message.toStdString());
        query.open();
        const std::string translated = query.field("mensagem").asString();
        // An empty translation counts as none, so the raw message is returned below.
        if (!translated.empty())
            return QString::fromStdString(translated);
    } catch (const std::exception&) {
        // lost connection or aborted transaction: the raw text is all there is to show
    }
    return message;
}

void TF_Erro::Mostra(const QString& message, const QString& secondFailure) {
    // Example: message "X" with secondFailure "Y" stores "X\nY"; an empty secondFailure stores
    // just "X".
    sMensagemTecnica =
        secondFailure.isEmpty() ? message : message + QLatin1Char('\n') + secondFailure;
    Memo1->setPlainText(Traduz(message));
    // Centres the dialog on the primary screen's available area; without a screen it keeps its
    // current position.
    if (const QScreen* screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // Modal: this returns once the dialog closes, for instance through SpeedButton1 or Fechar1,
    // which both call done(Accepted).
    exec();
}

void TF_Erro::ProcessaInconsistenciaContabil() {
    // Records the session's inconsistencies into the table the list reads. If this call throws,
    // cleanUp is not yet constructed, so no deletes run.
    orvix::data::Query("Data_Base", "CALL pkg_inconsistencia_contabil.grava_inconsistencia()")
        .execSql();
    // Declared after the recording, so its destructor clears the session's list on every exit from
    // here, normal or by exception, including one thrown from the list window. Its own failures
    // are swallowed because it runs during unwinding.
    struct CleanUp {
        ~CleanUp() {
            try {
                orvix::data::Query("Data_Base",
                                   "CALL pkg_inconsistencia_contabil.zera_inconsistencia()")
                    .execSql();
                orvix::data::Query("Data_Base",
                                   "DELETE FROM orvix_fis.inconsistencia_contabilizacao")
                    .execSql();
            } catch (...) {
                // the list is per session; what is left goes with the next recording
            }
        }
    } cleanUp;
    // Declared after cleanUp, so the window is destroyed before cleanUp's deletes run.
    auto lista = std::make_unique<TF_ProcessarContabilizacaoInconsistencia>(parentWidget());
    // Closing first makes open fetch the rows that were just recorded.
    lista->Q_Inconsistencia.close();
    lista->Q_Inconsistencia.open();
    // With no rows the window never appears, and the error ends with no dialog once cleanup runs.
    if (!lista->Q_Inconsistencia.isEmpty())
        lista->exec();
}

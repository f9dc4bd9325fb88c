#pragma once

#include <QDialog>
#include <QString>
#include <exception>

class QLabel;
class QMenu;
class QPlainTextEdit;
class QToolButton;
class QAction;

// Error dialog: every exception escaping a handler of a module window ends here. The raw text
// goes through the host's pkg_erro.mensagem_erro and the answer is shown; the raw text stays
// available through "Copiar informações técnicas". When there is no translation (the query
// failed: lost connection, aborted transaction; or it gave nothing) the raw text is shown, so
// the dialog never goes silent. Errors marked CTB_ONLINE open the list of accounting
// inconsistencies instead.
class TF_Erro : public QDialog {
    Q_OBJECT
public:
    explicit TF_Erro(QWidget* parent = nullptr);

    QLabel* Image1;
    QLabel* Image2;
    QPlainTextEdit* Memo1;
    QToolButton* SpeedButton1;
    QMenu* PopupMenu1;
    QAction* Copiarinformaestcnicas1;
    QAction* Fechar1;
    QString sMensagemTecnica;

    void Translate(QObject* sender, const std::exception& error);
    // The text "Copiar informações técnicas" puts on the clipboard.
    QString informacoesTecnicas() const;

    void SpeedButton1Click();
    void Copiarinformaestcnicas1Click();

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslateUi();
    void ProcessaInconsistenciaContabil();
    static QString Traduz(const QString& message);
    void Mostra(const QString& message, const QString& secondFailure);
};

extern TF_Erro* F_Erro;

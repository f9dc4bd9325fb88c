#pragma once

#include <QPointer>
#include <QWidget>

class QComboBox;
class QTableWidget;

// The assessment list: EFD-Reinf assessments of one company, newest period first.
// (A first, read-only form of the screen; creation, editing and deletion come with the
// entry-grid base form.)
class TF_ApuracaoReinf : public QWidget {
    Q_OBJECT
public:
    explicit TF_ApuracaoReinf(QWidget* owner = nullptr);

    QComboBox* cmbEmpresa = nullptr;
    QTableWidget* grdPrincipal = nullptr;

    void B_LocalizaClick();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void FormShow();
    void retranslateUi();
    bool m_shown = false;
};

extern QPointer<TF_ApuracaoReinf> F_ApuracaoReinf;

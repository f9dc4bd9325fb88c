#pragma once

#include "forms/dataaware.h"
#include "reinf_ui/U_EdicaoRural.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// One commercialization type of an R-2050 establishment: its indicator and gross revenue, and
// the processes that suspend its contributions, edited in place.
class TF_ApuracaoReinfDetalhesR2050Detalhes : public TEditorRural {
    Q_OBJECT
public:
    TF_ApuracaoReinfDetalhesR2050Detalhes(QWidget* pOwner, bool pPermiteAlterar);

    bool FPermiteAlteracao;
    QLineEdit* edtIndicador;
    QToolButton* btnIndicador;
    QLabel* lblIndicador;
    DBNumEdit* edtValorReceitaBruta;
    orvix::data::DataSet qry2050Processos{"data_base"};
    DataGrid* grdProcessos;
    QPushButton *btnAdicionarProcesso, *btnRemoverProcesso;

    void btnIndicadorClick();
    // Leaving the indicator; false when the code was refused.
    bool edtIndicadorExit();
    void btnAdicionarProcessoClick();
    void btnRemoverProcessoClick();
    // The ellipsis of the process column: chooses the suspension of the current row.
    bool escolheProcesso();

protected:
    void FormShow() override;
    void retranslateUi() override;
    bool confereDigitados() override { return edtIndicadorExit(); }

private:
    orvix::data::UpdateSql upd2050Processos;
};

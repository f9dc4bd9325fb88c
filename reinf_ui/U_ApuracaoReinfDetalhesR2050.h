#pragma once

#include "forms/dataaware.h"
#include "reinf_ui/U_EdicaoRural.h"

class QPushButton;

// An establishment's commercialization of rural production (R-2050): its company and
// contributions, and its commercialization types edited in their own screen.
class TF_ApuracaoReinfDetalhesR2050 : public TEditorRural {
    Q_OBJECT
public:
    TF_ApuracaoReinfDetalhesR2050(QWidget* pOwner, bool pPermitirAlterar, double pCodigoEmpresa);

    bool FPermiteAlteracao;
    double FCodigoEmpresaApuracao;
    rural::CampoEmpresa* campoEmpresa;
    DBNumEdit *edtContribuicao, *edtContribuicaoGilrat, *edtContribuicaoSenar;
    orvix::data::DataSet qry2050Comercializacao{"data_base"};
    DataGrid* grdTipo;
    QPushButton *btnAdicionarComercializacao, *btnAlterarComercializacao,
        *btnRemoverComercializacao;

    void btnAdicionarComercializacaoClick();
    void btnAlterarComercializacaoClick();
    void btnRemoverComercializacaoClick();

protected:
    void FormShow() override;
    void retranslateUi() override;
    bool confereDigitados() override;

private:
    orvix::data::UpdateSql upd2050Comercializacao;
};

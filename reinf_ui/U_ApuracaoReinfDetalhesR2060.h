#pragma once

#include "forms/dataaware.h"
#include "reinf_ui/U_EdicaoRural.h"

class QPushButton;

// An establishment subject to the contribution on gross revenue (R-2060): its registration
// type and company, and its economic activities edited in their own screen, with the base of
// each (revenue + additions - reductions) and its suspended CPRB.
class TF_ApuracaoReinfDetalhesR2060 : public TEditorRural {
    Q_OBJECT
public:
    TF_ApuracaoReinfDetalhesR2060(QWidget* pOwner, double pCodigoEmpresa);

    double FCodigoEmpresaApuracao;
    DBLookupCombo* cmbTipoInscricao;
    rural::CampoEmpresa* campoEmpresa;
    orvix::data::DataSet qry2060Atividade{"data_base"};
    DataGrid* grdTipo;
    QPushButton *btnAdicionarAtividade, *btnAlterarAtividade, *btnRemoverAtividade;

    void btnAdicionarAtividadeClick();
    void btnAlterarAtividadeClick();
    void btnRemoverAtividadeClick();

protected:
    void FormShow() override;
    void retranslateUi() override;
    bool confereDigitados() override;

private:
    orvix::data::UpdateSql upd2060Atividade;
};

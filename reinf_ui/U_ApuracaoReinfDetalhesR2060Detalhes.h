#pragma once

#include "forms/dataaware.h"
#include "reinf_ui/U_EdicaoRural.h"

class QPushButton;

// One economic activity of an R-2060 establishment: its revenue and CPRB, the adjustments of
// its base and the processes that suspend its CPRB, both edited in place.
class TF_ApuracaoReinfDetalhesR2060Detalhes : public TEditorRural {
    Q_OBJECT
public:
    explicit TF_ApuracaoReinfDetalhesR2060Detalhes(QWidget* pOwner);

    DBEdit* edtAtividade;
    DBNumEdit *edtValorReceita, *edtValorCprb;
    orvix::data::DataSet qry2060Ajustes{"data_base"};
    orvix::data::DataSet qry2060Processos{"data_base"};
    DataGrid *grdAjuste, *grdProcesso;
    QPushButton *btnAdicionarAjuste, *btnRemoverAjuste, *btnAdicionarProcesso, *btnRemoverProcesso;

    // The ellipsis buttons: choose the adjustment code / the suspension of the current row.
    bool escolheAjuste();
    bool escolheProcesso();

protected:
    void FormShow() override;
    void retranslateUi() override;

private:
    long long apuracao() const;
    orvix::data::UpdateSql upd2060Ajustes, upd2060Processos;
};

#pragma once

#include "reinf_ui/U_DialogoRetencao.h"

// Entry dialog of a withholding on a receipt (R-4080): the paying source is an active legal
// entity.
class TF_ApuracaoReinfDetalhesR4080 : public TDialogoRetencao {
    Q_OBJECT
public:
    TF_ApuracaoReinfDetalhesR4080(TPaginaDirf& dirf, QWidget* parent);
    ~TF_ApuracaoReinfDetalhesR4080() override;

    DBEdit* Edit_CodigoEntidade;
    QToolButton* SpB_CodigoEntidade;
    QLabel* lblNome;
    DBNumEdit* Edt_ValorBruto;
    DBMemo* Memo_Observacao;

    // Refuses (orvix::data::Abort, after its warning) a code that names no active firm.
    void Edit_CodigoEntidadeExit();
    void SpB_CodigoEntidadeClick();

protected:
    std::vector<Verificacao> verificacoes() override;
    QString sqlNaturezas() const override;
    void ligaCampos() override;
    void FormShow() override;
};

// The dialog while it is open.
extern TF_ApuracaoReinfDetalhesR4080* F_ApuracaoReinfDetalhesR4080;

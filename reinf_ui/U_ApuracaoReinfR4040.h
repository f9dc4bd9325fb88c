#pragma once

#include "reinf_ui/U_DialogoRetencao.h"

// Entry dialog of a payment to an unidentified beneficiary (R-4040): the IR base is computed
// from the net amount.
class TF_ApuracaoReinfDetalhesR4040 : public TDialogoRetencao {
    Q_OBJECT
public:
    TF_ApuracaoReinfDetalhesR4040(TPaginaDirf& dirf, QWidget* parent);
    ~TF_ApuracaoReinfDetalhesR4040() override;

    DBNumEdit* Edt_ValorLiquido;
    DBMemo* Memo_DescricaoPagamento;
    DBDateEdit* edtDataEncerramento;

    // VALOR_BASE_IR := VALOR_LIQUIDO / 0.65 while the row is edited and the net is positive.
    void Pr_CalculaValorBaseIr();

protected:
    std::vector<Verificacao> verificacoes() override;
    QString sqlNaturezas() const override;
    void ligaCampos() override;
};

// The dialog while it is open.
extern TF_ApuracaoReinfDetalhesR4040* F_ApuracaoReinfDetalhesR4040;

#pragma once

#include "reinf_ui/U_PaginaEstabelecimento.h"

class QLabel;

// "CPRB": the establishments' contribution on gross revenue (R-2060), and the notice that the
// event only exists from July 2018 on.
class TPaginaR2060 : public TPaginaEstabelecimento {
    Q_OBJECT
public:
    explicit TPaginaR2060(TContextoPagina& area);
    QLabel* lblDisponivel; // "Evento Disponível a partir de julho de 2018"

    void atualizar() override;
    void retranslateUi() override;

protected:
    std::vector<GridColumn> colunas() const override;
    std::unique_ptr<TF_DetailGrid5> criaEditor() override;
    void conferir() override;

private:
    void tbCPRBShow();
};

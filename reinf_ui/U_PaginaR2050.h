#pragma once

#include "reinf_ui/U_PaginaEstabelecimento.h"

// "Produção Produtor Rural PJ / Agroindustria": the establishments' commercialization of
// rural production (R-2050).
class TPaginaR2050 : public TPaginaEstabelecimento {
    Q_OBJECT
public:
    explicit TPaginaR2050(TContextoPagina& area);

protected:
    std::vector<GridColumn> colunas() const override;
    std::unique_ptr<TF_DetailGrid5> criaEditor() override;
    void valoresIniciais() override;
    void conferir() override;
};

#pragma once

#include "forms/datagrid.h"
#include "reinf_ui/U_PaginaEvento.h"
#ifndef Q_MOC_RUN
#include "datalayer/dataset.h"
#endif

// "Aquisição Produção Rural": the rural producers the company bought from (R-2055), as the
// package assessed them; Apurar runs that assessment again, Excluir withdraws it, and the
// grid can be exported.
class TPaginaR2055 : public TPaginaEvento {
    Q_OBJECT
public:
    explicit TPaginaR2055(TContextoPagina& area);

    orvix::data::DataSet query{"data_base"};
    DataGrid* grade;
    QPushButton *btnApurarR2055, *btnLimparProducaoRural, *btnExportaExcel;

    QString titulo() const override;
    void atualizar() override;
    void aoEntrar() override { atualizar(); }
    void retranslateUi() override;

    void btnApurarR2055Click();
    void btnLimparProducaoRuralClick();
    void btnExportaExcelClick();

private:
    bool confirma(const char* pergunta);
    std::vector<GridColumn> colunas() const;
    bool m_executando = false;
};

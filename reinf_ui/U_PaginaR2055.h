#pragma once

#include "forms/datagrid.h"
#include "forms/progressiveopen.h"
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
    // Producers shown before the whole month is read.
    static constexpr int Janela = 200;
    ProgressiveOpen& abertura() { return m_abertura; }
    QPushButton *btnApurarR2055, *btnLimparProducaoRural, *btnExportaExcel;

    QString titulo() const override;
    void atualizar() override;
    void aoEntrar() override { atualizar(); }
    bool lendo() const override { return m_abertura.loading(); }
    void retranslateUi() override;

    void btnApurarR2055Click();
    void btnLimparProducaoRuralClick();
    void btnExportaExcelClick();

private:
    bool confirma(const char* pergunta);
    std::vector<std::int64_t> eventosAceitos() const;
    std::vector<GridColumn> colunas() const;
    bool m_executando = false;
    ProgressiveOpen m_abertura{query, Janela, this};
};

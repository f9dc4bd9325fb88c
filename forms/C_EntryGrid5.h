#pragma once

#include "forms/datagrid.h"
#include "forms/orvixform.h"
#ifndef Q_MOC_RUN
#include "datalayer/dataset.h"
#endif

class QMenu;
class QToolButton;
class TF_FiltroGlobal2;

// List screen base: a list query MainTable with cached updates through UPD_MainTable, the
// toolbar Novo / Altera / Exclui / Localiza / Filtro / Imprime / Sair with context-menu twins,
// permission flags read at each showing, the filter criteria kept between filters, and the
// printed listing of the grid the screen registers (Grid, cxGridTV or cxGridBandTV).
class TF_EntryGrid5 : public OrvixForm {
    Q_OBJECT
public:
    explicit TF_EntryGrid5(QWidget* parent = nullptr);
    ~TF_EntryGrid5() override;

    QToolButton *B_Novo, *B_Altera, *B_Exclui, *B_Localiza, *B_Pesquisa_Principal, *B_Filtro,
        *B_Print, *B_Sair;
    QMenu* PopupMenu1;
    QAction *Novo1, *Altera1, *Exclui1, *Filtro1, *Imprime1, *Sair1;

    orvix::data::DataSet MainTable{"Data_Base"};
    orvix::data::UpdateSql UPD_MainTable;
    orvix::data::DataSet Q_Criterio_Filtro2{"Data_base"};
    orvix::data::UpdateSql Upd_Criterio;
    TF_FiltroGlobal2* F_FiltroGlobal2 = nullptr;

    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;

    // The grid to print: a plain grid, a table view or a banded view; none by default.
    DataGridView* Grid = nullptr;
    DataGrid* cxGridTV = nullptr;
    DataGrid* cxGridBandTV = nullptr;

    void Ativa_Desativa_Botoes();
    // Title click re-sorting: plain grids always ascending; views alternate ASC / DESC.
    void CliqueTitulo(DataGridView* grid, int column);
    void CliqueTituloCxGrid(DataGrid* grid, int column);

    // The text of the numbered string IDS_0 ("Listagem ").
    static QString IDS_0();

protected:
    virtual void FormShow();
    virtual void B_NovoClick() {}
    virtual void B_AlteraClick() {}
    virtual void B_ExcluiClick() {}
    virtual void B_LocalizaClick();
    virtual void B_FiltroClick();
    virtual void B_PrintClick();
    virtual void B_SairClick();

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    int m_mainObserver = 0;
};

// Copies every row of `from` into `to` (reopened first), column by position.
void CopiaCriterios(orvix::data::DataSet& from, orvix::data::DataSet& to);
// The always-empty statement of the filter criteria: five text columns.
extern const char* const CriterioFiltroSql;

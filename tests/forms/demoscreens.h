#pragma once

#include "forms/C_DetailGrid5.h"
#include "forms/C_EntryGrid5.h"
#include "forms/dataaware.h"
#include "forms/datagrid.h"

#include <functional>

// A small list screen and its record editor over public.item, built the way the module's
// screens are: the list owns the query, the editor gets it through the four calls.
class TF_DemoEditor : public TF_DetailGrid5 {
    Q_OBJECT
public:
    explicit TF_DemoEditor(QWidget* parent = nullptr);
    DBEdit* nome;
    DBNumEdit* valor;
    DBDateEdit* dia;
    DBMemo* obs;
    DataGridView* grade;

protected:
    void FormShow() override;
};

class TF_DemoItens : public TF_EntryGrid5 {
    Q_OBJECT
public:
    explicit TF_DemoItens(QWidget* parent = nullptr);
    DataGrid* cxGrid1;
    TF_DemoEditor* editor = nullptr; // alive while the editor is open
    std::function<void(TF_DemoEditor&)> configure;

protected:
    void B_NovoClick() override;
    void B_AlteraClick() override;
    void B_ExcluiClick() override;
};

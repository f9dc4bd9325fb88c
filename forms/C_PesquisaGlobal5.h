#pragma once

#include "forms/datagrid.h"
#include "forms/orvixform.h"
#ifndef Q_MOC_RUN
#include "datalayer/dataset.h"
#endif

class QComboBox;
class QLineEdit;
class QMenu;
class QRadioButton;
class QToolButton;

enum pgStyle { pgSingle, pgWordSearch };

// Lookup dialog: shows the rows of a statement, searches one column with an operator and a
// letter-case rule (the typed value always bound as a parameter), re-sorts by a clicked title
// and returns one column of the chosen row, or Null.
class TF_PesquisaGlobal5 : public OrvixForm {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5(QWidget* parent = nullptr);

    QToolButton *B_OK, *B_Cancela, *B_Localiza, *B_Tabela;
    QWidget* Panel1;
    QComboBox* ComboBox1; // column
    QComboBox* ComboBox2; // operator
    QLineEdit* Word_Search;
    QRadioButton *RadioMaiuscula, *RadioMinuscula, *RadioIdentico;
    DataGridView* DBGrid1;
    orvix::data::DataSet Query{"Data_Base"};
    QMenu *PopupMenu1, *PopupMenu2;
    QAction *Pesquisar1, *OK1, *Cancela1, *Localizar1;

    static const QStringList Operadores;

    // Positions are 1-based, as the callers give them.
    orvix::data::Value Open(const QString& sql, int ResultField, int DefaultField,
                            int DefaultOperator, pgStyle Style, const QString& orderField = {});

    enum class CaseRule { Upper, Lower, Exact };
    struct SearchCondition {
        QString sql;   // "<expression> <operator> :PESQUISA"
        QString value; // bound to :PESQUISA, never pasted into the statement
    };
    static SearchCondition searchCondition(const QString& column, const QString& op, CaseRule rule,
                                           const QString& typed);

    void B_LocalizaClick();
    void DBGrid1TitleClick(int column);
    bool isSearching() const { return m_searching; }

protected:
    bool handleEnter(QWidget* focus) override;
    void showEvent(QShowEvent* event) override;

private:
    void hideRowId();
    bool m_searching = false;
};

// Further lookup dialogs created at load; no screen of the module opens them.
class TF_PesquisaGlobal : public TF_PesquisaGlobal5 {
    Q_OBJECT
public:
    using TF_PesquisaGlobal5::TF_PesquisaGlobal5;
};
class TF_PesquisaGlobal2 : public TF_PesquisaGlobal5 {
    Q_OBJECT
public:
    using TF_PesquisaGlobal5::TF_PesquisaGlobal5;
};
class TF_PesquisaGlobal5Report : public TF_PesquisaGlobal5 {
    Q_OBJECT
public:
    using TF_PesquisaGlobal5::TF_PesquisaGlobal5;
};

extern TF_PesquisaGlobal5* F_PesquisaGlobal5;
extern TF_PesquisaGlobal* F_PesquisaGlobal;
extern TF_PesquisaGlobal2* F_PesquisaGlobal2;
extern TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report;

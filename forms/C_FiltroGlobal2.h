#pragma once

#include "forms/datagrid.h"
#include "forms/orvixform.h"
#ifndef Q_MOC_RUN
#include "datalayer/dataset.h"
#endif

#include <QStringList>

class QToolButton;

// Filter dialog: the user composes criteria (connector, column, operator, values) and the
// list statement of an entry-grid screen is rewritten between its marker lines, with every
// typed value bound as a parameter typed by its column.
class TF_FiltroGlobal2 : public OrvixForm {
    Q_OBJECT
public:
    explicit TF_FiltroGlobal2(QWidget* parent = nullptr);

    QToolButton* B_OK;
    QToolButton* B_Cancela;
    QToolButton* B_Insere;
    QToolButton* B_Remove;
    DataGridView* DBCtrlGrid1;
    orvix::data::DataSet Q_Criterio{"Data_Base"};
    orvix::data::UpdateSql Upd_Criterio;

    QString CampoDefault;
    QStringList Campos;
    std::vector<orvix::data::Value> ParametersValues;
    bool OK = false;

    static const QStringList Operadores;

    // Shows the dialog for MTable and, on OK, rewrites and reopens it.
    void Filtro(orvix::data::DataSet& MTable);

    // The rewritten statement (without applying it) for the current criteria.
    struct Filtrado {
        QString sql;  // without the ORDER BY tail
        QString tail; // ORDER BY marker and what follows
        std::vector<std::pair<std::string, orvix::data::Value>> parametros;
        bool temCriterio = false;
    };
    Filtrado Reescreve(orvix::data::DataSet& MTable);
    // Tests and applies a rewritten statement; false (after the message) when it does not open.
    bool Aplica(orvix::data::DataSet& MTable, const Filtrado& filtrado);

protected:
    // Escape leaves the dialog as Cancela does (an open cell editor takes it first).
    void keyPressEvent(QKeyEvent* event) override;

private:
    void setUpCriteria();
    void operadorChanged();
};

/*
 * Declares the inconsistency list window and its nested Relatorio report. The window owns the
 * dataset, the grid showing it and the company and period texts. Relatorio reads the dataset's
 * rows and those texts while painting each page.
 */
#pragma once

#include "forms/C_Global_Form5.h"
#include "forms/U_Relatorio_Default5.h"
#include "forms/datagrid.h"
#ifndef Q_MOC_RUN
#include "datalayer/dataset.h"
#endif

class QToolButton;

// The accounting inconsistencies recorded for the session, with their printed report.
class TF_ProcessarContabilizacaoInconsistencia : public TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_ProcessarContabilizacaoInconsistencia(QWidget* parent = nullptr);

    // Opened on the Data_Base connection; the grid and the report both read their rows from it.
    orvix::data::DataSet Q_Inconsistencia{"Data_Base"};
    DataGrid* cxGrid1;
    QToolButton* B_Imprime;
    QString sEmpresaContabil;
    QString sPeriodoContabil;

    // The report over the same rows ("Relação Inconsistências Contabilização").
    class Relatorio : public ReportDocument {
    public:
        explicit Relatorio(TF_ProcessarContabilizacaoInconsistencia& owner) : m_owner(owner) {}
        QPageLayout pageLayout() const override;
        int pageCount() override;
        void paintPage(QPainter& painter, int page) override;

    private:
        int rowsPerPage() const;
        // A reference, so the window must outlive each Relatorio, as the local one in
        // B_ImprimeClick does.
        TF_ProcessarContabilizacaoInconsistencia& m_owner;
    };

protected:
    // Virtual, so a derived window can override how printing starts.
    virtual void B_ImprimeClick();
};

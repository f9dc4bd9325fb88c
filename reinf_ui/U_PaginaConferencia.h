#pragma once

#include "reinf_ui/U_ProtocoloReinf.h"
#ifndef Q_MOC_RUN // moc cannot parse the C++20 library headers these pull in
#include "datalayer/dataset.h"
#include "reinf/U_FluxoApuracao.h"
#endif

#include <QSet>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class BandedReport;
class DataGrid;
class QDialog;
class QLabel;
class QPushButton;
class TContextoPagina;
struct SpreadsheetTable;

// The Receita's totals of the month beside the module's own, before the DCTFWeb: one grid per
// series, grouped by CR, with assessed / informed / calculated / difference. A difference is
// red, a figure the Receita did not calculate says so, and a double-click shows the events
// behind the line with their returns. Prints the reconciliation report and exports the grid.
class TPaginaConferencia : public QWidget {
    Q_OBJECT
public:
    explicit TPaginaConferencia(TContextoPagina& area, QWidget* parent = nullptr);
    ~TPaginaConferencia() override;

    DataGrid *grdR2000, *grdR4000;
    QLabel *lblTitulo, *lblResumo;
    QPushButton *btnAtualizar, *btnImprimir, *btnExportar;

    // Reads the reconciliation again (the workspace calls it on entering the page and after
    // every action).
    void atualizar();
    void retranslateUi();
    const ConferenciaTotais& conferencia() const { return m_conferencia; }

    // What the status panel says once a closing was accepted; empty before.
    static QString resumo(const ConferenciaTotais& conferencia);
    // The reconciliation as rows of a dataset (both series when `serie` is empty), as the
    // grids, the report and the export read it.
    static void preencheDados(orvix::data::DataSet& dados, const ConferenciaTotais& conferencia,
                              std::optional<SerieFechamento> serie = std::nullopt);
    // The rows of the export, numbers as numbers.
    static SpreadsheetTable planilha(const ConferenciaTotais& conferencia);
    // Writes the report to a PDF file; false (and no file) when there is nothing to print.
    bool salvaRelatorioPdf(const QString& arquivo);
    // Writes the export (.xlsx or .xls by the name).
    void exportaPara(const QString& arquivo);
    // Shows the events behind a line of a grid (the double-click).
    void exibeEventos(const std::vector<IdReinf>& eventos);

    // The workspace's report header (and logo on the report); tests may leave it empty.
    std::function<TRelatorioProtocolos::Cabecalho(BandedReport& relatorio)> cabecalhoRelatorio;
    // Shows the dialog of a line's events (default: modal); tests replace it.
    std::function<void(QDialog& janela)> mostraEventos;

private:
    void montaGrade(DataGrid* grade);
    void imprimir();
    void exportar();

    TContextoPagina& m_area;
    ConferenciaTotais m_conferencia;
    orvix::data::DataSet m_dadosR2000{"data_base"}, m_dadosR4000{"data_base"};
    QSet<DataGrid*> m_delegado;
};

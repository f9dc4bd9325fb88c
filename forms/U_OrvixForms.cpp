/*
 * Tells whether the current dataset record changed, either against its old values or against a
 * saved snapshot, and exports a grid's visible columns to an Excel workbook. Change checks compare
 * values through textOf, so decimals that differ only in trailing zeros count as equal. The export
 * first reads the grid into a SpreadsheetTable, which also rejects a wrong extension. Only then is
 * the table written with the XLS or XLSX writer chosen by the file suffix.
 */
#include "forms/U_OrvixForms.h"

#include "datalayer/dataset.h"
#include "forms/datagrid.h"
#include "forms/messagedialog.h"
#include "forms/progressdialog.h"
#include "forms/spreadsheet.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>

using orvix::data::DataSet;
using orvix::data::DataSetState;

namespace {

// Decimal text loses trailing fractional zeros and a bare point: "12.500" becomes "12.5" and
// "3.000" becomes "3". Text without a point, such as "100", is left alone, so its zeros survive.
std::string textOf(const orvix::data::Value& value) {
    std::string text = orvix::data::toText(value);
    if (std::holds_alternative<orvix::Decimal>(value) && text.find('.') != std::string::npos) {
        while (text.back() == '0')
            text.pop_back();
        if (text.back() == '.')
            text.pop_back();
    }
    return text;
}

// Binary fields rely on the field's own modified flag rather than a text comparison. In any state
// other than Edit and Insert, nothing counts as changed.
bool fieldChanged(DataSet& ds, int index) {
    auto field = ds.field(index);
    if (field.def().isBinary())
        return field.modified();
    switch (ds.state()) {
    case DataSetState::Edit:
        return textOf(field.value()) != textOf(field.oldValue());
    case DataSetState::Insert:
        return !field.isNull();
    default:
        return false;
    }
}

} // namespace

bool RegistroModificado(const DataSet* query) {
    // A closed dataset, or one with no current record (negative recNo), reports no change.
    if (!query || !query->isActive() || query->recNo() < 0)
        return false;
    auto& ds = const_cast<DataSet&>(*query); // fields are read only
    for (int i = 0; i < ds.fieldCount(); ++i)
        if (fieldChanged(ds, i))
            return true;
    return false;
}

std::vector<std::string> ValoresDoRegistro(const DataSet& query) {
    auto& ds = const_cast<DataSet&>(query); // fields are read only
    std::vector<std::string> valores;
    for (int i = 0; i < ds.fieldCount(); ++i)
        valores.push_back(textOf(ds.field(i).value()));
    return valores;
}

// Compares field by field in order, so a snapshot taken from a dataset with a different field
// count also counts as different.
bool RegistroDifere(const DataSet& query, const std::vector<std::string>& valores) {
    return ValoresDoRegistro(query) != valores;
}

QString EscolheArquivoExportacao(QWidget* parent) {
    QFileDialog dialog(parent, QApplication::translate("U_Orvix", "Exportar dados do grid"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters({"Excel XLSX (*.xlsx *.XLSX)", "Excel XLS (*.xls *.XLS)"});
    dialog.setOption(QFileDialog::DontConfirmOverwrite); // asked below, in the module's words
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    QString name = dialog.selectedFiles().constFirst();
    // The suffix is added before the existence check, so "dados" chosen with the XLS filter is
    // tested and returned as "dados.xls". A name that already has another suffix is kept as typed
    // and is refused later by tableOf.
    if (QFileInfo(name).suffix().isEmpty())
        name += dialog.selectedNameFilter().startsWith("Excel XLSX") ? ".xlsx" : ".xls";
    if (QFileInfo::exists(name) &&
        !MessageDialog::confirm(
            parent, QApplication::translate("U_Orvix", "Arquivo já existe. Deseja substituí-lo?")))
        return {};
    return name;
}

namespace {

// The grid's rows as the spreadsheet takes them, read on the UI thread (the model is the
// view's); the extension is checked before anything is read.
SpreadsheetTable tableOf(DataGridView* grid, const QString& fileName) {
    // The comparison uses the upper-cased suffix, so "x.Xlsx" passes. Throwing here means nothing
    // has been read or written yet.
    const QString extension = "." + QFileInfo(fileName).suffix().toUpper();
    if (extension != ".XLS" && extension != ".XLSX")
        throw std::runtime_error(
            QApplication::translate("U_Orvix", "Extensão de arquivo não suportada!").toStdString());
    SpreadsheetTable table;
    DataSetModel* model = grid->gridModel();
    const std::vector<int> columns = grid->visibleColumns();
    for (int c : columns)
        table.headers.push_back(
            model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString().toStdString());
    for (int row = 0; row < model->dataRowCount(); ++row) { // every record, groups expanded
        std::vector<orvix::data::Value> cells;
        for (int c : columns)
            cells.push_back(model->cellValue(row, c));
        table.rows.push_back(std::move(cells));
    }
    return table;
}

// Any suffix other than XLS gets the XLSX writer; by this point tableOf has limited the suffix to
// these two.
void writeTable(const SpreadsheetTable& table, const QString& fileName) {
    if (QFileInfo(fileName).suffix().toUpper() == "XLS")
        writeXls(table, fileName.toStdString());
    else
        writeXlsx(table, fileName.toStdString());
}

} // namespace

void ExportaGridExcelPara(DataGridView* grid, const QString& fileName) {
    writeTable(tableOf(grid, fileName), fileName);
}

// The workbook of a large grid takes a while to write: on a worker thread behind the progress
// dialog, the screen painted meanwhile.
void ExportaGridExcel(DataGridView* grid) {
    QWidget* parent = grid ? grid->window() : nullptr;
    const QString fileName = EscolheArquivoExportacao(parent);
    if (fileName.isEmpty())
        return;
    // The table is built here, on the UI thread, before the progress dialog starts, so the worker
    // only writes it. A refused extension throws before any dialog appears.
    const SpreadsheetTable table = tableOf(grid, fileName);
    ProgressDialog::execute(parent, QApplication::translate("U_Orvix", "Exportar dados do grid"),
                            [&](ProgressDialog::Channel& channel) {
                                channel.line(QApplication::translate("U_Orvix", "Gravando %1...")
                                                 .arg(QFileInfo(fileName).fileName()));
                                writeTable(table, fileName);
                            });
    MessageDialog::information(parent,
                               QApplication::translate("U_Orvix", "Exportação do grid concluída."));
}

// Forwards to the view-based overload, using the grid's view.
void ExportaGridExcel(DataGrid* grid) {
    ExportaGridExcel(grid->view());
}

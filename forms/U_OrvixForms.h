#pragma once

// Routines of U_Orvix that need the form framework: the change check of the record-editing
// screens and the grid export.

#include <QString>
#include <string>
#include <vector>

namespace orvix::data {
class DataSet;
}
class DataGrid;
class DataGridView;
class QWidget;

// Whether the current record of an open dataset carries a change worth saving: a BLOB field
// counts when it was assigned; other fields only in edit state (text of new value differs
// from text of old value, so Null and empty text are equal) and insert state (not Null).
bool RegistroModificado(const orvix::data::DataSet* query);
// The current record's values as text, to tell later whether a new record was touched: its
// defaults make RegistroModificado count an untouched new record as changed.
std::vector<std::string> ValoresDoRegistro(const orvix::data::DataSet& query);
bool RegistroDifere(const orvix::data::DataSet& query, const std::vector<std::string>& valores);

// Save dialog "Exportar dados do grid" (XLSX first, XLS); asks before replacing a file.
// Empty when cancelled or not replaced.
QString EscolheArquivoExportacao(QWidget* parent = nullptr);

// Exports every row of a grid to the file the user chooses, as .xlsx or .xls (any letter
// case); another extension is refused before anything is written.
void ExportaGridExcel(DataGridView* grid);
void ExportaGridExcel(DataGrid* grid);
// The same without the save dialog and final message (tests, batch use).
void ExportaGridExcelPara(DataGridView* grid, const QString& fileName);

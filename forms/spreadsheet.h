#pragma once

#include "datalayer/value.h"

#include <string>
#include <vector>

// A grid's rows in their native types, written as a spreadsheet file: numbers as numbers,
// date-times as dates, text as text, Null as an empty cell. Header row first, in bold.
struct SpreadsheetTable {
    std::string sheetName = "Plan1";
    std::vector<std::string> headers;
    std::vector<std::vector<orvix::data::Value>> rows;
};

// Office Open XML workbook through libxlsxwriter.
void writeXlsx(const SpreadsheetTable& table, const std::string& path);
// Legacy Excel 97-2003 workbook: BIFF8 records in an OLE2 compound file written with libgsf.
void writeXls(const SpreadsheetTable& table, const std::string& path);

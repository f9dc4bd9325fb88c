/*
 * Checks that exporting a DataGridView to a spreadsheet keeps its captions, native cell types and
 * every record, and that unsupported file names are refused. readBack runs a Python script that
 * reads the file back into one text line per row, so one expected string covers both .xls and
 * .xlsx. The first test fills a grid from public.item and exports it under four names whose
 * extensions differ only in case. It then groups the grid and exports it again. The second test
 * expects each unsupported name to throw a fixed error and leave no file behind.
 */
#include "datalayer/dataset.h"
#include "forms/U_OrvixForms.h"
#include "forms/datagrid.h"
#include "tests/forms/formstest.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

using namespace orvix::data;

namespace {

// Reads a spreadsheet back with Python's xlrd (.xls) or openpyxl (.xlsx): one line per row,
// cells joined by '|', dates as ISO text.
QString readBack(const QString& path) {
    // Both branches render numbers with repr of a float, so an integer id reads back as "1.0" in
    // either format; an empty or null cell becomes an empty string between the pipes; dates are
    // converted with the workbook's own date mode.
    const char* script = R"(
import sys, datetime
path = sys.argv[1]
rows = []
if path.lower().endswith('.xls'):
    import xlrd
    book = xlrd.open_workbook(path)
    sheet = book.sheet_by_index(0)
    for r in range(sheet.nrows):
        cells = []
        for c in range(sheet.ncols):
            cell = sheet.cell(r, c)
            if cell.ctype == xlrd.XL_CELL_DATE:
                cells.append(xlrd.xldate.xldate_as_datetime(cell.value, book.datemode).isoformat())
            elif cell.ctype == xlrd.XL_CELL_NUMBER:
                cells.append(repr(cell.value))
            else:
                cells.append(str(cell.value))
        rows.append('|'.join(cells))
else:
    import openpyxl
    sheet = openpyxl.load_workbook(path).active
    for row in sheet.iter_rows(values_only=True):
        cells = []
        for v in row:
            if isinstance(v, datetime.datetime):
                cells.append(v.isoformat())
            elif isinstance(v, (int, float)):
                cells.append(repr(float(v)))
            else:
                cells.append('' if v is None else str(v))
        rows.append('|'.join(cells))
print('\n'.join(rows))
)";
    QProcess python;
    // Needs /usr/bin/python3 with xlrd and openpyxl installed; the script is passed inline with -c
    // and the spreadsheet path becomes sys.argv[1].
    python.start("/usr/bin/python3", {"-c", script, path});
    python.waitForFinished(30000);
    // On failure the message carries Python's stderr, for example an import error when a module is
    // absent.
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    // trimmed() drops the newline that print() adds after the last row.
    return QString::fromUtf8(python.readAllStandardOutput()).trimmed();
}

} // namespace

class ExportTest : public FormsTest {};

TEST_F(ExportTest, XlsAndXlsxReadBackWithNativeTypes) {
    // Adds a fourth row with accented letters and a euro sign to check the UTF-8 round trip; its
    // last two columns are null.
    conn().executeCommand("insert into public.item values (4, 'Ação ñ €', 0.1, null, null)");
    DataSet items("data_base");
    items.setSql("select id, nome, valor, dia from public.item order by id");
    items.open();
    DataGridView grid;
    // The captions become the header row; the expected text still shows the raw 1234.5 for valor
    // despite its "#,0.00" display format.
    grid.setDataSet(&items, {{.fieldName = "id", .caption = "Código"},
                             {.fieldName = "nome", .caption = "Nome"},
                             {.fieldName = "valor", .caption = "Valor", .displayFormat = "#,0.00"},
                             {.fieldName = "dia", .caption = "Dia"}});
    // Row 3 has a null valor, so two pipes meet; rows 2 and 4 have no date, so each line ends with
    // an empty cell.
    const QString expected = "Código|Nome|Valor|Dia\n"
                             "1.0|Alfa|1234.5|2026-01-31T08:30:00\n"
                             "2.0|beta|10.0|\n"
                             "3.0|O'Brien||2026-02-01T00:00:00\n"
                             "4.0|Ação ñ €|0.1|";
    QTemporaryDir dir;
    // Upper and mixed case extensions must pick the same writer as the lower case ones.
    for (const char* name : {"grade.xlsx", "grade.XLS", "grade.Xlsx", "grade.xls"}) {
        const QString path = dir.filePath(name);
        ExportaGridExcelPara(&grid, path);
        QString text = readBack(path);
        EXPECT_EQ(text, expected) << name;
    }
    // Grouped grids export every record, groups expanded, without header rows.
    grid.gridModel()->setGroupField("valor");
    // Collapses the first group, yet the expected text is unchanged, so collapsed groups are still
    // exported.
    grid.setGroupExpanded(0, false);
    const QString grouped = dir.filePath("agrupado.xls");
    ExportaGridExcelPara(&grid, grouped);
    EXPECT_EQ(readBack(grouped), expected);
}

TEST_F(ExportTest, UnsupportedExtensionIsRefusedBeforeWriting) {
    DataSet items("data_base");
    items.setSql("select id from public.item");
    items.open();
    DataGridView grid;
    grid.setDataSet(&items);
    QTemporaryDir dir;
    // A foreign extension, no extension at all and the macro variant .xlsm must all be refused.
    for (const char* name : {"grade.csv", "grade", "grade.xlsm"}) {
        const QString path = dir.filePath(name);
        try {
            ExportaGridExcelPara(&grid, path);
            // Reached only if the export returned without throwing.
            ADD_FAILURE() << name;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "Extensão de arquivo não suportada!");
        }
        // The file must not exist, which shows that the extension is checked before anything is
        // written.
        EXPECT_FALSE(QFile::exists(path)) << name;
    }
}

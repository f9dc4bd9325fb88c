/*
 * Tests the forms layer's dialogs against a PostgreSQL test database: the TF_PesquisaGlobal5
 * lookup, the TF_FiltroGlobal2 filter on its own and inside a demo entry screen, and the
 * TF_Listagem5 listing with its TF_Preview and PDF printing. Each dialog test queues its user
 * actions with whenModal before calling the method that opens the modal dialog, then checks the
 * returned value or the rewritten SQL afterwards. FilterTest adds a fixture with a listing query
 * that carries WHERE and ORDER BY markers, plus helpers to append criteria and read back the
 * listed ids.
 */
#include "datalayer/abort.h"
#include "forms/C_FiltroGlobal2.h"
#include "forms/C_PesquisaGlobal5.h"
#include "forms/U_Listagem5.h"
#include "forms/U_Preview.h"
#include "forms/sqltext.h"
#include "tests/forms/demoscreens.h"
#include "tests/forms/formstest.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGraphicsView>
#include <QLineEdit>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace orvix::data;

class DialogsTest : public FormsTest {};

namespace {
// The fourth column is aliased rowid; the first test expects the grid to hide column 3 and the
// operator box to leave it out of the offered columns.
const char* const ItensSql = "select id, nome, valor, 'x' || id as rowid from public.item";

// Types a search and runs it inside the lookup's modal loop.
void search(TF_PesquisaGlobal5& dialog, const QString& column, const QString& op,
            const QString& text, QRadioButton* rule) {
    // The values set here are read only when B_Localiza is clicked, so all of them must be in
    // place before the click.
    dialog.ComboBox1->setCurrentText(column);
    dialog.ComboBox2->setCurrentText(op);
    rule->setChecked(true);
    dialog.Word_Search->setText(text);
    dialog.B_Localiza->click();
}
} // namespace

TEST_F(DialogsTest, LookupReturnsASingleHitAndBindsTheTypedValue) {
    TF_PesquisaGlobal5 dialog;
    QStringList offered;
    // The lambda runs once the lookup's modal loop is open, so the combo boxes are read here and
    // the results are checked after Open returns.
    whenModal([&] {
        for (int i = 0; i < dialog.ComboBox1->count(); ++i)
            offered << dialog.ComboBox1->itemText(i);
        EXPECT_EQ(dialog.ComboBox1->currentText(), "nome");
        EXPECT_EQ(dialog.ComboBox2->currentText(), "Iniciado");
        EXPECT_TRUE(dialog.DBGrid1->isColumnHidden(3)) << "ROWID is not shown";
        EXPECT_TRUE(dialog.Word_Search->hasFocus());
        search(dialog, "nome", "Contendo", "'b", dialog.RadioMaiuscula); // quote taken literally
    });
    // A single match closes the dialog by itself, so the queued lambda never clicks OK here.
    const Value hit = dialog.Open(ItensSql, 1, 2, 1, pgWordSearch);
    EXPECT_EQ(offered, QStringList({"id", "nome", "valor"}));
    EXPECT_EQ(toText(hit), "3");
    EXPECT_FALSE(dialog.Query.isActive());
}

TEST_F(DialogsTest, LookupCaseRulesAndSeveralHits) {
    TF_PesquisaGlobal5 dialog;
    struct Case {
        QRadioButton* rule;
        const char* op;
        const char* text;
        int rows;
    } cases[] = {{dialog.RadioMaiuscula, "Contendo", "ALF", 1},
                 {dialog.RadioMinuscula, "Iniciado", "BE", 1},
                 {dialog.RadioIdentico, "Iniciado", "alf", 0},
                 {dialog.RadioIdentico, "=", "beta", 1},
                 {dialog.RadioMaiuscula, "Contendo", "A", 2},
                 {dialog.RadioMaiuscula, "Finalizado", "N", 1}};
    for (const auto& c : cases) {
        int rows = -1;
        QString first;
        whenModal([&] {
            search(dialog, "nome", c.op, c.text, c.rule);
            rows = dialog.Query.recordCount();
            // A single hit has already closed the dialog with its value, so Cancela is clicked
            // only when zero or several rows left it open.
            if (dialog.isVisible()) {
                first = QString::fromStdString(dialog.Query.field("nome").asString());
                dialog.B_Cancela->click();
            }
        });
        const Value result = dialog.Open(ItensSql, 2, 2, 1, pgWordSearch);
        EXPECT_EQ(rows, c.rows) << c.op << " " << c.text;
        // Only an exact single hit returns a value; no hit or several hits end in Cancela, which
        // returns Null.
        EXPECT_EQ(isNull(result), c.rows != 1) << c.text;
        if (c.rows > 1) {
            EXPECT_EQ(first, "Alfa") << "the first hit is current";
        }
    }
}

TEST_F(DialogsTest, LookupOperatorsBuildValidStatementsWithTheValueBound) {
    // Every operator (an empty box included) under every case rule, run on PostgreSQL over the
    // ids 1, 2, 3 searched for "2"; the typed quote must stay a value.
    const struct {
        const char* op;
        int rows;
    } cases[] = {{"Iniciado", 1}, {"Finalizado", 1}, {"Contendo", 1}, {"=", 1},  {"<", 1},
                 {"<=", 2},       {">", 1},          {">=", 2},       {"<>", 2}, {"", 1}};
    using Rule = TF_PesquisaGlobal5::CaseRule;
    for (const Rule rule : {Rule::Upper, Rule::Lower, Rule::Exact}) {
        for (const auto& c : cases) {
            const auto condition = TF_PesquisaGlobal5::searchCondition("id", c.op, rule, " 2 ");
            // The condition must not contain the searched digit, which shows that the value is
            // bound as PESQUISA instead of being written into the SQL.
            EXPECT_FALSE(condition.sql.contains('2')) << condition.sql.toStdString();
            DataSet q("data_base");
            q.setSql(("select id from public.item where " + condition.sql).toStdString());
            q.bind("PESQUISA", condition.value.toStdString());
            ASSERT_NO_THROW(q.open()) << c.op << " " << condition.sql.toStdString();
            EXPECT_EQ(q.recordCount(), c.rows) << "'" << c.op << "' rule " << int(rule);
        }
    }
    // With the Exact rule the quote in O'B must reach the database as data, and exactly one item's
    // name starts with it.
    const auto quote = TF_PesquisaGlobal5::searchCondition("nome", "Iniciado", Rule::Exact, "O'B");
    DataSet q("data_base");
    q.setSql(("select id from public.item where " + quote.sql).toStdString());
    q.bind("PESQUISA", quote.value.toStdString());
    q.open();
    EXPECT_EQ(q.recordCount(), 1);
}

TEST_F(DialogsTest, LookupWithAnEmptyOperatorBoxSearchesAndSaysWhenNothingMatches) {
    TF_PesquisaGlobal5 dialog;
    int rows = -1;
    QString noHit;
    whenModal([&] {
        // With no operator passed to Open, the operator box starts on Contendo.
        EXPECT_EQ(dialog.ComboBox2->currentText(), "Contendo") << "no operator given";
        dialog.ComboBox2->setCurrentIndex(-1);
        search(dialog, "nome", "", "zzz", dialog.RadioMaiuscula);
        rows = dialog.Query.recordCount();
        // The first message recorded by the fixture is the notice that nothing matched, taken
        // before the second search.
        noHit = messages.value(0);
        // The box is emptied again before the second search so that it also runs with no operator.
        dialog.ComboBox2->setCurrentIndex(-1);
        dialog.Word_Search->setText("et");
        dialog.B_Localiza->click();
    });
    const Value hit = dialog.Open(ItensSql, 2, 2, 0, pgWordSearch);
    // An empty operator box must not produce an SQL error under either search.
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    EXPECT_EQ(rows, 0);
    EXPECT_EQ(noHit, "Nenhum registro encontrado para \"zzz\".");
    EXPECT_EQ(toText(hit), "beta");
}

TEST_F(DialogsTest, LookupTitleClickKeepsTheSearch) {
    TF_PesquisaGlobal5 dialog;
    QString sql;
    std::vector<std::string> order;
    whenModal([&] {
        search(dialog, "nome", "Contendo", "A", dialog.RadioMaiuscula);
        // Clicking two titles in a row must leave one ORDER BY, for the last clicked column, after
        // the order-by marker, while the search's WHERE stays in place.
        dialog.DBGrid1TitleClick(2);
        dialog.DBGrid1TitleClick(1);
        sql = QString::fromStdString(dialog.Query.sql());
        for (dialog.Query.first(); !dialog.Query.eof(); dialog.Query.next())
            order.push_back(dialog.Query.field("nome").asString());
        // The first row is made current again because the loop above left the dataset at eof, and
        // OK returns the current row.
        dialog.Query.first();
        dialog.B_OK->click();
    });
    const Value result = dialog.Open(ItensSql, 1, 2, 3, pgWordSearch, "valor");
    // The rows come back as Alfa then beta, so the first row after the title click is Alfa and OK
    // returns 1.
    EXPECT_EQ(toText(result), "1");
    EXPECT_TRUE(sql.contains("WHERE UPPER(CAST(\"nome\" AS TEXT)) LIKE :PESQUISA"));
    EXPECT_TRUE(sql.endsWith(SqlText::OrderByMarker + "\nORDER BY \"nome\"")) << sql.toStdString();
    EXPECT_EQ(sql.count("ORDER BY \""), 1);
    EXPECT_EQ(order, (std::vector<std::string>{"Alfa", "beta"}));

    // Single style: no search panel; closing the window gives Null.
    whenModal([&] {
        EXPECT_FALSE(dialog.Panel1->isVisible());
        EXPECT_FALSE(dialog.Pesquisar1->isEnabled());
        dialog.close();
    });
    // Open with pgSingle must return Null when the window is closed with no row chosen.
    EXPECT_TRUE(isNull(dialog.Open(ItensSql, 1, 1, 1, pgSingle)));
}

class FilterTest : public DialogsTest {
protected:
    void SetUp() override {
        DialogsTest::SetUp();
        // The two comments are the markers that Reescreve rewrites between; the final ORDER BY
        // after them must survive every rewrite.
        lista.setSql("SELECT id, nome, valor, dia\n  FROM public.item\n/* Clausula WHERE */\n"
                     "/* Clausula ORDER BY */\nORDER BY id DESC");
        lista.open();
        filtro.Q_Criterio.open();
        filtro.CampoDefault = "id";
        // The filter receives the listing's current parameter values along with its default
        // column.
        filtro.ParametersValues = lista.parameterValues();
    }
    void criterio(const char* conector, const char* campo, const char* operador, const char* valor1,
                  const char* valor2 = "") {
        // Each call appends one posted row to Q_Criterio; the order of the calls is the order of
        // the conditions in the generated WHERE.
        filtro.Q_Criterio.append();
        filtro.Q_Criterio.field("conector").setAsString(conector);
        filtro.Q_Criterio.field("campo").setAsString(campo);
        filtro.Q_Criterio.field("operador").setAsString(operador);
        filtro.Q_Criterio.field("valor1").setAsString(valor1);
        filtro.Q_Criterio.field("valor2").setAsString(valor2);
        filtro.Q_Criterio.post();
    }
    std::vector<std::int64_t> ids() {
        std::vector<std::int64_t> result;
        for (lista.first(); !lista.eof(); lista.next())
            result.push_back(lista.field("id").asInteger());
        return result;
    }
    DataSet lista{"data_base"};
    TF_FiltroGlobal2 filtro;
};

TEST_F(FilterTest, RewritesBetweenTheMarkersAndKeepsTheOrder) {
    // The first criterion's connector does not appear in the output, and OU becomes OR; ENTRE
    // takes two parameters, so the numbering runs FILTRO_1 to FILTRO_3.
    criterio("E", "nome", "CONTENDO", "'B");
    criterio("OU", "dia", "ENTRE", "01/01/2026", "01/02/2026");
    const auto rewritten = filtro.Reescreve(lista);
    const QStringList lines = SqlText::lines(rewritten.sql);
    ASSERT_GE(lines.size(), 4);
    EXPECT_EQ(lines.mid(lines.size() - 4),
              QStringList({"/* Clausula WHERE */", "WHERE ", "  \"nome\" LIKE :FILTRO_1",
                           "OR  \"dia\" BETWEEN :FILTRO_2 AND :FILTRO_3"}));
    ASSERT_TRUE(filtro.Aplica(lista, rewritten));
    // Ids 3 and 1 match, the name with the quote and the date range, and they stay in the
    // listing's descending order.
    EXPECT_EQ(ids(), (std::vector<std::int64_t>{3, 1})) << "literal quote, dates, order kept";
    EXPECT_TRUE(lista.sql().ends_with("ORDER BY id DESC"));

    // Filtering again replaces the old condition; no criteria removes it.
    filtro.Q_Criterio.close();
    filtro.Q_Criterio.open();
    criterio("E", "valor", "MAIOR IGUAL", "10");
    criterio("E", "id", "DENTRO", "1, 2");
    // valor at least 10 together with id in 1 or 2 keeps ids 2 and 1, and a single WHERE in the
    // SQL shows that the previous condition was replaced.
    ASSERT_TRUE(filtro.Aplica(lista, filtro.Reescreve(lista)));
    EXPECT_EQ(ids(), (std::vector<std::int64_t>{2, 1}));
    EXPECT_EQ(QString::fromStdString(lista.sql()).count("\nWHERE "), 1);
    filtro.Q_Criterio.close();
    filtro.Q_Criterio.open();
    // With no criteria the WHERE is removed and all three items come back.
    ASSERT_TRUE(filtro.Aplica(lista, filtro.Reescreve(lista)));
    EXPECT_EQ(ids(), (std::vector<std::int64_t>{3, 2, 1}));
}

TEST_F(FilterTest, RefusedCriteriaLeaveTheListUnchanged) {
    criterio("E", "dia", "INICIADO", "01/2026");
    // A date that does not match DD/MM/AAAA stops Reescreve with Abort after the message is shown,
    // before Aplica can run.
    EXPECT_THROW(filtro.Reescreve(lista), Abort);
    EXPECT_EQ(messages, QStringList{"Data Inválida!\n\rFormato válido : DD/MM/AAAA"});

    const std::string before = lista.sql();
    filtro.Q_Criterio.close();
    filtro.Q_Criterio.open();
    criterio("E", "valor", "IGUAL", "abc");
    // Reescreve accepts the non-numeric value, but Aplica fails when it opens the list; it returns
    // false and puts the previous SQL back.
    EXPECT_FALSE(filtro.Aplica(lista, filtro.Reescreve(lista)));
    EXPECT_EQ(messages.last(), "Erro no Critério de Seleção!");
    EXPECT_EQ(lista.sql(), before);
    EXPECT_EQ(ids().size(), 3u);

    // A statement with its own WHERE and no markers cannot be filtered.
    lista.setSql("select id from public.item where id > 0");
    lista.open();
    // Without the markers there is nowhere to insert the condition, so Aplica returns false and
    // leaves the statement as it was.
    EXPECT_FALSE(filtro.Aplica(lista, filtro.Reescreve(lista)));
    EXPECT_EQ(lista.sql(), "select id from public.item where id > 0");
}

TEST_F(DialogsTest, EntryGridFilterKeepsItsCriteriaForTheNextTime) {
    TF_DemoItens screen;
    screen.show();
    QApplication::processEvents();
    whenModal([&] {
        // The screen keeps a pointer to its filter dialog only while the dialog is open; it is
        // null again once B_Filtro has returned.
        auto* dialog = screen.F_FiltroGlobal2;
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->Campos, QStringList({"id", "nome", "valor", "dia", "obs"}));
        // A new criterion starts on the first column with IGUAL, and switching to any operator
        // other than ENTRE clears valor2.
        dialog->B_Insere->click();
        EXPECT_EQ(dialog->Q_Criterio.field("campo").asString(), "id");
        EXPECT_EQ(dialog->Q_Criterio.field("operador").asString(), "IGUAL");
        dialog->Q_Criterio.field("campo").setAsString("nome");
        dialog->Q_Criterio.field("valor2").setAsString("sobra");
        dialog->Q_Criterio.field("operador").setAsString("INICIADO");
        EXPECT_TRUE(dialog->Q_Criterio.field("valor2").isNull()) << "only ENTRE has a second value";
        dialog->Q_Criterio.field("valor1").setAsString("b");
        dialog->B_OK->click();
    });
    // B_Filtro opens the modal filter, which runs the lambda queued above; on OK the criteria are
    // copied into Q_Criterio_Filtro2 and the table is filtered to one row.
    screen.B_Filtro->click();
    EXPECT_EQ(screen.MainTable.recordCount(), 1);
    EXPECT_EQ(screen.Q_Criterio_Filtro2.recordCount(), 1);
    EXPECT_EQ(screen.Q_Criterio_Filtro2.field("valor1").asString(), "b");
    EXPECT_EQ(screen.F_FiltroGlobal2, nullptr);

    int seen = -1;
    whenModal([&] {
        // The new dialog starts with the criterion saved from the last run; Cancela keeps the
        // table filtered as it was.
        seen = screen.F_FiltroGlobal2->Q_Criterio.recordCount();
        screen.F_FiltroGlobal2->B_Cancela->click();
    });
    screen.B_Filtro->click();
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(screen.MainTable.recordCount(), 1);

    // Escape leaves like Cancela.
    bool closed = false;
    whenModal([&] {
        auto* dialog = screen.F_FiltroGlobal2;
        QTest::keyClick(dialog, Qt::Key_Escape);
        closed = !dialog->isVisible();
        if (!closed)
            dialog->B_Cancela->click();
    });
    screen.B_Filtro->click();
    EXPECT_TRUE(closed);
    EXPECT_EQ(screen.MainTable.recordCount(), 1);
}

TEST_F(DialogsTest, ListingTurnsLandscapeAndDropsWhatDoesNotFit) {
    DataSet items("data_base");
    items.setSql("select id, nome, valor, dia, obs from public.item order by id");
    items.open();
    DataGridView grid;
    // The widths add up to 1300, which forces landscape, and dia at 400 is the one column that
    // still does not fit.
    grid.setDataSet(&items, {{.fieldName = "id", .width = 200},
                             {.fieldName = "nome", .width = 300},
                             {.fieldName = "valor", .width = 300},
                             {.fieldName = "dia", .width = 400},
                             {.fieldName = "obs", .width = 100}});
    TF_Listagem5 narrow;
    DataGridView small;
    small.setDataSet(&items,
                     {{.fieldName = "id", .width = 100}, {.fieldName = "nome", .width = 200}});
    narrow.CriaRelatorio(&small);
    EXPECT_EQ(narrow.orientation(), QPageLayout::Portrait);
    EXPECT_EQ(narrow.ColumnHeader.at(0).left, 1);
    // Each column's header starts after the previous column's width plus a gap: 1 + 100 + 10 gives
    // 111.
    EXPECT_EQ(narrow.ColumnHeader.at(1).left, 111);
    EXPECT_TRUE(narrow.ColumnHeader.at(0).rightAligned) << "numbers are right-aligned";
    EXPECT_FALSE(narrow.ColumnHeader.at(1).rightAligned);

    TF_Listagem5 wide;
    const int footerLeft = wide.Footer.at(0).left;
    wide.CriaRelatorio(&grid, TF_Listagem5::TableView);
    EXPECT_EQ(wide.orientation(), QPageLayout::Landscape);
    // In landscape the footer moves right by LandscapeShift from where it was before
    // CriaRelatorio.
    EXPECT_EQ(wide.Footer.at(0).left, footerLeft + TF_Listagem5::LandscapeShift);
    // A column that does not fit is skipped while the narrower obs after it is still placed.
    EXPECT_EQ(wide.campos(), QStringList({"id", "nome", "valor", "obs"})) << "dia does not fit";
    EXPECT_EQ(wide.pageCount(), 1);

    TF_Preview preview;
    preview.attach(wide);
    EXPECT_EQ(preview.pageCount(), 1);
    // The requested page is clamped to the page count, and the page number box shows the clamped
    // page.
    preview.gotoPage(5); // past the last page it stays on the last
    EXPECT_EQ(preview.currentPage(), 1);
    EXPECT_EQ(preview.NumEdit1->text(), "1");

    // Page Down at the bottom of the last page shows the top of that same page.
    preview.resize(900, 700);
    preview.show();
    preview.applyZoom("150%");
    QApplication::processEvents();
    // The view is zoomed to 150% in a window of fixed size so that the page is taller than the
    // view and the scroll bar has a range.
    auto* bar = preview.ppViewer1->findChild<QGraphicsView*>()->verticalScrollBar();
    preview.gotoPage(1);
    const int top = bar->value();
    bar->setValue(bar->maximum());
    ASSERT_GT(bar->maximum(), top);
    // The scroll bar is at the bottom of the last page here, and Page Down goes back to its top
    // instead of moving past it.
    preview.pageKey(Qt::Key_PageDown, false);
    EXPECT_EQ(bar->value(), top);
    EXPECT_EQ(preview.currentPage(), 1);
    preview.pageKey(Qt::Key_PageDown, false);
    EXPECT_GT(bar->value(), top);
}

TEST_F(DialogsTest, ReportsPrintEveryPageToPdf) {
    // Ids 10 to 150 add 141 rows to the items so that the listing needs more than two pages.
    conn().executeCommand("insert into public.item select g, 'item ' || g, g, null, null "
                          "from generate_series(10, 150) g");
    DataSet items("data_base");
    items.setSql("select id, nome, valor from public.item order by id");
    items.open();
    DataGridView grid;
    grid.setDataSet(&items, {{.fieldName = "id", .width = 60},
                             {.fieldName = "nome", .width = 200},
                             {.fieldName = "valor", .width = 100, .displayFormat = "#,0.00"}});
    TF_Listagem5 listagem;
    listagem.CriaRelatorio(&grid);
    ASSERT_GT(listagem.pageCount(), 2);
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("listagem.pdf"));
    listagem.print(printer);
    QFile pdf(dir.filePath("listagem.pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    // Each page object is counted with every character that can follow the type name, so the /Type
    // /Pages tree node is not counted.
    EXPECT_EQ(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") +
                  bytes.count("/Type /Page>") + bytes.count("/Type /Page "),
              listagem.pageCount());
}

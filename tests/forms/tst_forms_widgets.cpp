/*
 * Checks the data-aware widgets against a small item table: the modified-record test, number and
 * date display formats, the grid model with its footers, bands and groups, the numeric editor's
 * typing rules, field editors, the date field's calendar and the lookup combo. Most tests use one
 * fixture dataset over public.item ordered by id, and their expected values depend on its three
 * rows: Alfa, beta and O'Brien, with values 1234,50, 10,00 and NULL. A widget and its dataset
 * share the current record both ways. Widgets must also let go of a dataset that is destroyed
 * before them.
 */
#include "datalayer/dataset.h"
#include "forms/NumEdit.h"
#include "forms/U_OrvixForms.h"
#include "forms/dataaware.h"
#include "forms/datagrid.h"
#include "forms/displayformat.h"
#include "tests/forms/formstest.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace orvix;
using namespace orvix::data;

class WidgetsTest : public FormsTest {
protected:
    // Every WidgetsTest starts with items already open on its first row, so tests read row 0
    // without moving to it first.
    void SetUp() override {
        FormsTest::SetUp();
        items.setSql("select id, nome, valor, dia, obs from public.item order by id");
        items.setCachedUpdates(true);
        items.open();
    }
    DataSet items{"data_base"};
};

TEST_F(WidgetsTest, RegistroModificadoFollowsTheRecordState) {
    // A null pointer, a closed dataset and a record in browse state all count as unmodified.
    EXPECT_FALSE(RegistroModificado(nullptr));
    DataSet closed("data_base");
    EXPECT_FALSE(RegistroModificado(&closed));
    EXPECT_FALSE(RegistroModificado(&items)); // browse

    // Row 2 holds NULL in both fields, so writing empty text and Null leaves the record unchanged.
    items.moveTo(2); // obs and valor are NULL
    items.edit();
    items.field("obs").setAsString("");
    items.field("valor").setValue(Null{});
    EXPECT_FALSE(RegistroModificado(&items)) << "NULL and empty text are equal";
    items.cancel();

    items.first();
    items.edit();
    // The typed text parses to the stored amount, so the comparison is by value and not by the
    // text typed.
    items.field("valor").setAsString("1234,50"); // same amount, other text as typed
    EXPECT_FALSE(RegistroModificado(&items));
    // A trailing space is a real change: text is compared exactly, without trimming.
    items.field("nome").setAsString("Alfa ");
    EXPECT_TRUE(RegistroModificado(&items));
    items.cancel();

    // A newly appended record counts as modified only after one of its fields is given a value.
    items.append();
    EXPECT_FALSE(RegistroModificado(&items));
    items.field("obs").setAsString("novo");
    EXPECT_TRUE(RegistroModificado(&items));
    items.cancel();

    DataSet empty("data_base");
    empty.setSql("select id from public.item where 1 = 0");
    empty.open();
    EXPECT_FALSE(RegistroModificado(&empty));
}

TEST_F(WidgetsTest, BlobFieldsCountOnlyWhenAssigned) {
    DataSet blobs("data_base");
    blobs.setSql("select 1 as id, decode('00ff', 'hex') as foto");
    blobs.open();
    blobs.edit();
    EXPECT_FALSE(RegistroModificado(&blobs));
    // A blob counts as modified as soon as it is assigned, even with equal bytes, while the other
    // fields above are compared by value.
    blobs.field("foto").setValue(blobs.field("foto").value()); // same bytes, but assigned
    EXPECT_TRUE(RegistroModificado(&blobs));
}

TEST_F(WidgetsTest, DisplayFormatsOfGridsAndFooters) {
    struct Case {
        const char* value;
        const char* format;
        const char* expected;
    } cases[] = {{"1234567.891", "#,0.00", "1.234.567,89"},
                 {"-0.005", "#,0.00", "-0,01"},
                 {"12", ",0", "12"},
                 {"1234", "Total:,0", "Total:1.234"},
                 {"1234.5", "", "1234,5"},
                 {"999.995", "0.00", "1000,00"}};
    // Worked cases: -0.005 rounds away from zero to -0,01; 999.995 carries into 1000,00; an empty
    // format prints the plain value with a decimal comma; and "Total:" stays as a literal prefix.
    for (const auto& c : cases)
        EXPECT_EQ(DisplayFormat::number(Decimal::fromString(c.value), c.format), c.expected)
            << c.value << " " << c.format;
    EXPECT_EQ(DisplayFormat::date(DateTime::fromYmd(2026, 1, 31, 8, 5), "dd/mm/yyyy hh:nn"),
              "31/01/2026 08:05");
    // A null DateTime prints as empty text whatever the format.
    EXPECT_EQ(DisplayFormat::date(DateTime(), "dd/mm/yyyy"), "");
}

TEST_F(WidgetsTest, GridModelFormatsEditsAndSums) {
    DataGrid grid;
    grid.setDataSet(&items, {{.fieldName = "nome", .caption = "Nome", .band = "Item"},
                             {.fieldName = "valor",
                              .caption = "Valor",
                              .displayFormat = "#,0.00",
                              .band = "Valores",
                              .footer = GridColumn::Sum,
                              .footerFormat = "#,0.00"},
                             {.fieldName = "dia",
                              .displayFormat = "dd/mm/yyyy hh:nn",
                              .readOnly = true,
                              .band = "Valores",
                              .footer = GridColumn::Count,
                              .footerFormat = "Total:,0"}});
    DataSetModel* model = grid.gridModel();
    // The view starts read-only here, so editing is turned on before setData is called below.
    grid.view()->setReadOnly(false);
    EXPECT_EQ(model->index(0, 1).data().toString(), "1.234,50");
    EXPECT_EQ(model->index(0, 2).data().toString(), "31/01/2026 08:30");
    // Row 2's NULL value shows as an empty cell, not as zero.
    EXPECT_EQ(model->index(2, 1).data().toString(), "");
    // A column with no caption uses its field name as the header.
    EXPECT_EQ(model->headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), "dia");
    // The sum is 1234,50 plus 10,00 (the NULL adds nothing), giving 1.244,50; the count covers all
    // 3 rows; a column without a footer shows an empty string.
    EXPECT_EQ(grid.footerTexts(), QStringList({"", "1.244,50", "Total:3"}));
    EXPECT_EQ(grid.bandCaptions(), QStringList({"Item", "Valores"}));
    // readOnly clears the editable flag for every cell of that column.
    EXPECT_FALSE(model->flags(model->index(0, 2)) & Qt::ItemIsEditable);

    // Editing a cell puts that record into edit state; footers follow.
    ASSERT_TRUE(model->setData(model->index(1, 1), "20,25", Qt::EditRole));
    EXPECT_EQ(items.state(), DataSetState::Edit);
    EXPECT_EQ(items.recNo(), 1);
    // After row 1 becomes 20,25 the sum is 1234,50 plus 20,25, giving 1.254,75.
    items.post();
    EXPECT_EQ(grid.footerTexts().at(1), "1.254,75");
    // An appended record is already a model row and counts in the footer before it is posted;
    // cancel removes it again.
    items.append();
    EXPECT_EQ(model->rowCount(), 4);
    EXPECT_EQ(grid.footerTexts().at(2), "Total:4");
    items.cancel();
    EXPECT_EQ(model->rowCount(), 3);

    // The view and the dataset share the current record.
    grid.view()->setCurrentIndex(model->index(2, 0));
    EXPECT_EQ(items.recNo(), 2);
    items.first();
    EXPECT_EQ(grid.view()->currentIndex().row(), 0);
}

// A total wider than its column's cells (a narrow fixed width) widens the column: clipped on
// the left, "120.000,00" would read "20.000,00".
TEST_F(WidgetsTest, AColumnIsNeverNarrowerThanItsTotal) {
    // Each of the three rows becomes 99999999.99, so the sum, 299.999.999,97, is far wider than
    // the fixed width of 30.
    conn().executeCommand("update public.item set valor = 99999999.99");
    items.close();
    items.open();
    DataGrid grid;
    grid.setDataSet(&items, {{.fieldName = "valor",
                              .caption = "V",
                              .width = 30,
                              .displayFormat = "#,0.00",
                              .footer = GridColumn::Sum,
                              .footerFormat = "#,0.00"}});
    const QString total = grid.footerTexts().at(0);
    EXPECT_GE(grid.view()->columnWidth(0), grid.view()->fontMetrics().horizontalAdvance(total))
        << total.toStdString();
    // and when a later change makes the total longer
    items.first();
    items.edit();
    items.field("valor").setValue(Decimal::fromString("9999999999.99"));
    items.post();
    // The width is checked again after a post, because the sum changes after the grid was first
    // laid out.
    EXPECT_GE(grid.view()->columnWidth(0),
              grid.view()->fontMetrics().horizontalAdvance(grid.footerTexts().at(0)));
}

// A band over narrow columns widens its last column until its caption shows whole.
TEST_F(WidgetsTest, ABandCaptionIsNeverCutByItsColumns) {
    DataGrid grid;
    grid.setDataSet(
        &items,
        {{.fieldName = "id", .caption = "N", .width = 30},
         {.fieldName = "nome", .caption = "C", .width = 30, .band = "Natureza do Rendimento"},
         {.fieldName = "valor", .caption = "V", .width = 30}});
    // Only the band's last column grows to fit its caption; column 0 is outside the band and keeps
    // its width of 30.
    EXPECT_GE(grid.view()->columnWidth(1),
              grid.view()->fontMetrics().horizontalAdvance("Natureza do Rendimento"));
    EXPECT_EQ(grid.view()->columnWidth(0), 30);
}

TEST_F(WidgetsTest, FooterCellsStayUnderTheirTitlesWhenScrolledAndUnsizedColumnsFitContent) {
    conn().executeCommand("update public.item set nome = 'Serviços de limpeza e conservação' "
                          "where id = 1");
    items.close();
    items.open();
    DataGrid grid;
    grid.setDataSet(&items, {{.fieldName = "id", .width = 300},
                             {.fieldName = "nome", .caption = "Descrição"},
                             {.fieldName = "valor",
                              .width = 300,
                              .displayFormat = DisplayFormat::Money,
                              .footer = GridColumn::Sum,
                              .footerFormat = DisplayFormat::Money}});
    grid.resize(400, 200);
    grid.show();
    QApplication::processEvents();
    auto* view = grid.view();
    // Column 1 has no width, so it is sized to fit its longest text.
    EXPECT_GE(view->columnWidth(1),
              view->fontMetrics().horizontalAdvance("Serviços de limpeza e conservação"))
        << "a description is read whole";
    EXPECT_EQ(grid.footerTexts().at(2), "1.244,50");
    // The footer is checked at the left end, the middle and the right end of the scroll range,
    // because the footer has to move with the header's scroll offset.
    for (const int scroll :
         {0, view->horizontalScrollBar()->maximum() / 2, view->horizontalScrollBar()->maximum()}) {
        view->horizontalScrollBar()->setValue(scroll);
        QApplication::processEvents();
        auto* header = view->horizontalHeader();
        // The header section's position is mapped into grid coordinates, the same coordinates
        // footerCellRect uses.
        const int titleLeft =
            header->mapTo(&grid, QPoint(header->sectionViewportPosition(2), 0)).x();
        EXPECT_EQ(grid.footerCellRect(2).left(), titleLeft) << "scrolled to " << scroll;
    }
}

TEST_F(WidgetsTest, EnterInAGridMovesToTheNextColumnAndWraps) {
    DataGridView view;
    view.setDataSet(&items, {{.fieldName = "id"}, {.fieldName = "nome"}, {.fieldName = "valor"}});
    view.setCurrentIndex(view.gridModel()->index(0, 1));
    // From column 1, Enter moves to column 2; from the last column it wraps back to column 0.
    QTest::keyClick(&view, Qt::Key_Return);
    EXPECT_EQ(view.currentIndex().column(), 2);
    QTest::keyClick(&view, Qt::Key_Return);
    EXPECT_EQ(view.currentIndex().column(), 0);
}

// A plain test with no database. The window is made active and the editor given focus, so the
// focus changes the tests make really fire.
class NumEditTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.resize(200, 80);
        edit = new TNumEdit(&window);
        other = new QLineEdit(&window);
        other->move(0, 40);
        window.show();
        QApplication::setActiveWindow(&window);
        edit->setFocus();
        QApplication::processEvents();
        // Select all, so the first keys typed replace any text already there.
        edit->selectAll();
    }
    void type(const QString& keys) { QTest::keyClicks(edit, keys); }
    QWidget window;
    TNumEdit* edit = nullptr;
    QLineEdit* other = nullptr;
};

TEST_F(NumEditTest, TypingRules) {
    struct Case {
        int decimals;
        const char* keys;
        const char* text;
    } cases[] = {
        {2, "1234.567", "1234,56"}, // '.' becomes ',', a third decimal at the end is refused
        {2, "12,3,4", "12,34"},     // one separator only
        {2, "12a3", "123"},         // letters beep
        {0, "12,5", "125"},         // no separator without decimals
        {2, "5-", "-5"},            // '-' toggles the sign wherever typed
        {2, "5--", "5"},
    };
    for (const auto& c : cases) {
        // Each case clears the editor first and sets its own number of decimals, so no text
        // carries over from one case to the next.
        edit->setDecimals(c.decimals);
        edit->clear();
        type(c.keys);
        EXPECT_EQ(edit->text(), c.text) << c.keys;
    }
    // A digit typed among full decimals pushes the last one out.
    edit->setDecimals(2);
    // The cursor at 3 is just after "12,". The 9 goes before 3 and 4, making "12,934", and the
    // last decimal, 4, is pushed out, giving "12,93".
    edit->setText("12,34");
    edit->setCursorPosition(3);
    type("9");
    EXPECT_EQ(edit->text(), "12,93");
    EXPECT_EQ(edit->Value(), Decimal::fromString("12.93"));
}

TEST_F(NumEditTest, FormatsWhenLeftAndKeepsTheFocusOutOfRange) {
    edit->clear();
    // The text is typed unformatted; the thousands separators appear only when the editor loses
    // focus.
    type("-1234567,8");
    other->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(edit->text(), "-1.234.567,80");
    EXPECT_EQ(edit->Value(), Decimal::fromString("-1234567.8"));

    edit->setMaximum(Decimal(100));
    QSignalSpy outOfRange(edit, &TNumEdit::outOfRange);
    // Focus coming back shows the plain text again, without thousands separators, so it can be
    // edited.
    edit->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(edit->text(), "-1234567,80");
    // 150 is above the maximum of 100, so leaving emits outOfRange once and the editor keeps the
    // focus.
    edit->setText("150");
    other->setFocus();
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(outOfRange.count(), 1);
    EXPECT_TRUE(edit->hasFocus());
}

TEST_F(WidgetsTest, EditorsWriteTheirFieldWhenLeftAndExitChecksKeepTheFocus) {
    QWidget window;
    auto* nome = new DBEdit(&window);
    auto* valor = new DBNumEdit(&window);
    auto* dia = new DBDateEdit(&window);
    auto* other = new QLineEdit(&window);
    // Each editor shows its field on the current record, formatted the way the grid formats it.
    nome->setField(&items, "nome");
    valor->setField(&items, "valor");
    dia->setField(&items, "dia");
    window.show();
    QApplication::setActiveWindow(&window);
    EXPECT_EQ(nome->text(), "Alfa");
    EXPECT_EQ(valor->text(), "1.234,50");
    EXPECT_EQ(dia->text(), "31/01/2026");

    items.next();
    EXPECT_EQ(nome->text(), "beta");
    // Row 1's date is NULL, which shows as an empty field.
    EXPECT_EQ(dia->text(), "");

    nome->setFocus();
    nome->setText("Beta");
    // The edited text reaches the field only when focus leaves, and writing it puts the dataset
    // into edit state.
    other->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(items.state(), DataSetState::Edit);
    EXPECT_EQ(items.field("nome").asString(), "Beta");

    // The date buttons write the field at once, with no focus change needed.
    dia->setToday();
    EXPECT_EQ(items.field("dia").asDateTime(), DateTime::today());
    dia->clearDate();
    EXPECT_TRUE(items.field("dia").isNull());

    // OnExit runs after the field has been written, so a throw keeps the focus but the field still
    // holds -3.
    valor->link().OnExit = [&] {
        if (items.field("valor").asDecimal() < Decimal(0))
            throw std::runtime_error("Valor negativo!");
    };
    valor->setFocus();
    QApplication::processEvents();
    valor->setText("-3");
    // The exception is not passed up to the caller; it goes to the fixture's errors list.
    other->setFocus(); // the refusal reaches the error routing
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(errors, QStringList{"Valor negativo!"});
    EXPECT_TRUE(valor->hasFocus());
    EXPECT_EQ(items.field("valor").asString(), "-3");
}

// Today, clear and the calendar are buttons a new user sees in the date field; the calendar
// opens on the typed day and the day clicked fills the field.
TEST_F(WidgetsTest, DateFieldShowsItsButtonsAndTheCalendarFillsIt) {
    QWidget window;
    auto* dia = new DBDateEdit(&window);
    dia->setField(&items, "dia");
    window.resize(300, 60);
    window.show();
    QApplication::processEvents();
    QStringList botoes;
    // Only visible tool buttons that have a default action are listed, in the order findChildren
    // returns them.
    for (auto* botao : dia->findChildren<QToolButton*>())
        if (botao->isVisible() && botao->defaultAction())
            botoes << botao->defaultAction()->text();
    EXPECT_EQ(botoes, QStringList({"Hoje", "Limpar", "Calendário"}));

    dia->showCalendar();
    ASSERT_NE(dia->calendar(), nullptr);
    EXPECT_TRUE(dia->calendar()->isVisible());
    // The calendar opens on the field's current date, row 0's 31/01/2026.
    EXPECT_EQ(dia->calendar()->selectedDate(), QDate(2026, 1, 31));
    // A click closes the calendar and writes the day clicked to both the text and the field.
    emit dia->calendar()->clicked(QDate(2026, 2, 14));
    EXPECT_FALSE(dia->calendar()->isVisible());
    EXPECT_EQ(dia->text(), "14/02/2026");
    EXPECT_EQ(items.field("dia").asDateTime(), DateTime::fromYmd(2026, 2, 14));
}

TEST_F(WidgetsTest, LookupComboWritesTheKey) {
    DBLookupCombo combo;
    combo.addChoice("1", "Um");
    combo.addChoice("3", "Três");
    combo.setField(&items, "id");
    // The combo shows the caption paired with the current record's key; the last row's id is 3.
    EXPECT_EQ(combo.currentText(), "Um");
    items.last();
    EXPECT_EQ(combo.currentText(), "Três");
    combo.setCurrentIndex(0);
    // Choosing an entry does not write the key; commit is the step that writes it to the field.
    combo.link().commit();
    EXPECT_EQ(items.field("id").asInteger(), 1);
}

TEST_F(WidgetsTest, GroupedGridGathersRecordsUnderHeadersAndExpandsAll) {
    DataGrid grid;
    grid.setDataSet(&items, {{.fieldName = "nome"},
                             {.fieldName = "valor", .footer = GridColumn::Sum},
                             {.fieldName = "obs"}});
    DataSetModel* model = grid.gridModel();
    model->setGroupField("obs", "Obs.");
    DataGridView* view = grid.view();
    // 3 records plus 2 group headers make 5 rows. The NULL/empty group, shown as "(vazio)", comes
    // first, and each header shows its record count.
    ASSERT_EQ(model->rowCount(), 5);
    EXPECT_EQ(model->index(0, 0).data().toString(), "Obs.: (vazio) (2)");
    EXPECT_EQ(model->index(1, 0).data().toString(), "Alfa");
    EXPECT_EQ(model->index(2, 0).data().toString(), "O'Brien");
    EXPECT_EQ(model->index(3, 0).data().toString(), "Obs.: x (1)");
    EXPECT_EQ(model->index(4, 0).data().toString(), "beta");
    // A header row spans all three columns.
    EXPECT_EQ(view->columnSpan(0, 0), 3);
    // With no footerFormat the sum prints without thousands separators.
    EXPECT_EQ(grid.footerTexts().at(1), "1244,50");

    view->setCurrentIndex(model->index(4, 0));
    EXPECT_EQ(items.field("nome").asString(), "beta");
    // The dataset's first record appears as view row 1, because the group header sits above it.
    items.first();
    EXPECT_EQ(view->currentIndex().row(), 1);

    // Collapsing group 0 hides only its own records; rows of other groups stay visible.
    view->setGroupExpanded(0, false);
    EXPECT_TRUE(view->isRowHidden(1));
    EXPECT_TRUE(view->isRowHidden(2));
    EXPECT_FALSE(view->isRowHidden(4));
    view->expandAll();
    EXPECT_FALSE(view->isRowHidden(1));

    // A record that changes group moves under its new header.
    items.edit();
    // Alfa moves into group x, so that header now counts 2.
    items.field("obs").setAsString("x");
    items.post();
    EXPECT_EQ(model->index(0, 0).data().toString(), "Obs.: x (2)");
    // Clearing the group field removes the headers and leaves only the 3 record rows.
    model->setGroupField({});
    EXPECT_EQ(model->rowCount(), 3);
}

TEST_F(WidgetsTest, WidgetsForgetADataSetThatGoesAwayFirst) {
    DataGrid grid;
    DBEdit edit;
    {
        DataSet shortLived("data_base");
        shortLived.setSql("select id, nome from public.item");
        shortLived.open();
        DataSet detail("data_base");
        detail.setSql("select :id::int as id");
        grid.setDataSet(&shortLived);
        edit.setField(&shortLived, "nome");
        {
            DataSet master("data_base");
            master.setSql("select 1 as id");
            master.open();
            // master is destroyed at the end of this block, so detail must not keep a link to it.
            detail.setMaster(&master);
        }
        EXPECT_EQ(detail.master(), nullptr);
        EXPECT_EQ(grid.gridModel()->rowCount(), 3);
    }
    // Once shortLived is gone the model reports no dataset and no rows, and the editor's link is
    // cleared too.
    EXPECT_EQ(grid.gridModel()->dataSet(), nullptr);
    EXPECT_EQ(grid.gridModel()->rowCount(), 0);
    EXPECT_EQ(edit.link().dataSet(), nullptr);
    edit.link().commit(); // nothing to write to, no crash
}

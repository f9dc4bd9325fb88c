// Pieces the screens are made of: message boxes, edit masks, display formats, the month
// editor, grid cell editors and banded reports.
#include "datalayer/dataset.h"
#include "forms/U_Preview.h"
#include "forms/celleditors.h"
#include "forms/dataaware.h"
#include "forms/datagrid.h"
#include "forms/displayformat.h"
#include "forms/editmask.h"
#include "forms/monthedit.h"
#include "forms/reportbands.h"
#include "tests/forms/formstest.h"
#include "tests/support/wait.h"

#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace orvix;
using namespace orvix::data;

// Opens the same public.item query for every test, with cached updates switched on before open().
class PiecesTest : public FormsTest {
protected:
    void SetUp() override {
        FormsTest::SetUp();
        items.setSql("select id, nome, valor, dia, obs from public.item order by id");
        items.setCachedUpdates(true);
        items.open();
    }
    // Leaves the focus widget the way a user does, and lets queued focus moves run.
    static void leaveTo(QWidget* other) {
        // Two event passes are run because handlers of the first focus change can post further
        // events, such as a validator handing the focus back, and only the second pass runs those.
        other->setFocus();
        QApplication::processEvents();
        QApplication::processEvents();
    }
    // Bound to the "data_base" connection name and built fresh for each test.
    DataSet items{"data_base"};
};

TEST_F(PiecesTest, MessageBoxesCarryTheScreensCaptionIconTextAndButtons) {
    // Queues the answer "Visualizar", which is index 1 in the button list given to choose().
    answer({QString("Visualizar")});
    EXPECT_EQ(MessageDialog::choose(nullptr, "XML Envio Reinf", QMessageBox::Question,
                                    "XML Envio Reinf", {"Salvar", "Visualizar", "Cancelar"}),
              1);
    // Answering No makes question() return false; the test expects its buttons to be "&Sim" and
    // "&Não".
    answer({QMessageBox::No});
    EXPECT_FALSE(MessageDialog::question(nullptr, "Apurar Reinf",
                                         "Deseja apurar todas as informações do período?"));
    // The "\r" must reach the recorded box text unchanged.
    MessageDialog::error(nullptr, "Apuração Reinf", "Atenção!\rfalhou");
    // One recorded entry is expected for each of the three calls, in call order.
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].caption, "XML Envio Reinf");
    EXPECT_EQ(boxes[0].icon, QMessageBox::Question);
    EXPECT_EQ(boxes[0].buttons, QStringList({"Salvar", "Visualizar", "Cancelar"}));
    EXPECT_EQ(boxes[1].caption, "Apurar Reinf");
    EXPECT_EQ(boxes[1].buttons, QStringList({"&Sim", "&Não"}));
    EXPECT_EQ(boxes[2].icon, QMessageBox::Critical);
    EXPECT_EQ(boxes[2].text, "Atenção!\rfalhou");

    // The real box shows the same: custom captions, and the chosen one comes back.
    MessageDialog::setAnswerer(nullptr);
    // With the answerer removed, a real QMessageBox opens, and whenModal inspects it while it is
    // modal and clicks "Salvar", so choose() returns 0.
    QString seenTitle;
    QStringList seenButtons;
    whenModal([&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        seenTitle = box->windowTitle();
        for (QAbstractButton* b : box->buttons())
            seenButtons << b->text();
        for (QAbstractButton* b : box->buttons())
            if (b->text() == "Salvar")
                b->click();
    });
    EXPECT_EQ(MessageDialog::choose(nullptr, "XML Retorno Reinf", QMessageBox::Question,
                                    "XML Retorno Reinf", {"Salvar", "Visualizar", "Cancelar"}),
              0);
    EXPECT_EQ(seenTitle, "XML Retorno Reinf");
    // Sorted because QMessageBox lays buttons out by role and platform, not in the order given.
    seenButtons.sort();
    EXPECT_EQ(seenButtons, QStringList({"Cancelar", "Salvar", "Visualizar"}));
}

// store() drops literals and blanks, format() puts the literals back and pads missing positions
// with '_', and isComplete() checks the stored value. For example, the mobile mask stores "11
// 9888" as "119888" and still counts it complete because the remaining digits are optional. A CPF
// with only 7 digits is incomplete, and an all-blank CPF stores as empty and counts as complete.
// The ";1" in "!99-99;1;_" keeps the literals in the stored value.
TEST(EditMaskTest, MasksStoreWhatWasTypedAndShowTheLiterals) {
    struct Case {
        EditMask mask;
        const char* typed;
        const char* stored;
        const char* shown;
        bool complete;
    } cases[] = {
        {EditMask::phone(), "(11)3333-4444", "1133334444", "(11)3333-4444", true},
        {EditMask::mobile(), "(11)98888-7777", "11988887777", "(11)98888-7777", true},
        {EditMask::mobile(), "11 9888", "119888", "(11)9888_-____", true}, // optional digits
        {EditMask::cpf(), "123.456.789-09", "12345678909", "123.456.789-09", true},
        {EditMask::cpf(), "123.456.7__-__", "1234567", "123.456.7__-__", false},
        {EditMask::cnpj(), "11.222.333/0001-81", "11222333000181", "11.222.333/0001-81", true},
        {EditMask::cnpj(), "11222333000181", "11222333000181", "11.222.333/0001-81", true},
        {EditMask::processNumber(), "0001234.56.2024.8.26.0100", "00012345620248260100",
         "0001234.56.2024.8.26.0100", true},
        {EditMask::cpf(), "___.___.___-__", "", "", true},         // nothing typed: Null
        {EditMask("!99-99;1;_"), "12-34", "12-34", "12-34", true}, // literals kept
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.mask.store(c.typed), c.stored) << c.mask.text().toStdString() << " " << c.typed;
        EXPECT_EQ(c.mask.format(c.stored), c.shown) << c.mask.text().toStdString();
        EXPECT_EQ(c.mask.isComplete(c.stored), c.complete) << c.typed;
    }
    // In Qt's inputMask syntax '0' is a digit that may be left out and '9' a required one,
    // literals are escaped with a backslash, and ";_" sets the blank character.
    EXPECT_EQ(EditMask::cnpj().inputMask(), "00\\.000\\.000\\/0000\\-00;_"); // optional digits
    EXPECT_EQ(EditMask::cpf().inputMask(), "999\\.999\\.999\\-99;_");
}

TEST_F(PiecesTest, MaskedEditorAndGridColumnKeepDigitsOnly) {
    QWidget window;
    // A DBEdit with the CPF mask, bound to obs; other exists only so the focus has somewhere to
    // go.
    auto* cpf = new DBEdit(&window);
    auto* other = new QLineEdit(&window);
    other->move(0, 40);
    cpf->setEditMask(EditMask::cpf());
    cpf->setField(&items, "obs");
    window.show();
    // Makes the window active so that setFocus() actually moves keyboard focus and focus-out
    // events fire.
    QApplication::setActiveWindow(&window);

    cpf->setFocus();
    QApplication::processEvents();
    // Selects everything so that the typed digits replace the text already shown.
    cpf->selectAll();
    QTest::keyClicks(cpf, "12345678909");
    leaveTo(other);
    // The field receives digits only, while the editor shows the mask's literals.
    EXPECT_EQ(items.field("obs").asString(), "12345678909");
    EXPECT_EQ(cpf->text(), "123.456.789-09");

    cpf->setFocus();
    QApplication::processEvents();
    cpf->selectAll();
    QTest::keyClicks(cpf, "1234");
    leaveTo(other);
    // Four digits leave the CPF incomplete, so leaving the editor reports an error, keeps the
    // focus in the editor and leaves the field at its previous value.
    EXPECT_EQ(errors, QStringList{"Valor de entrada inválido."});
    EXPECT_TRUE(cpf->hasFocus());
    EXPECT_EQ(items.field("obs").asString(), "12345678909");

    DataGridView grid;
    grid.setDataSet(&items, {{.fieldName = "obs", .editMask = EditMask::cnpj().text()}});
    // The DBEdit may already have put the dataset into edit mode, and edit() is called only if it
    // has not.
    if (!items.isEditing())
        items.edit();
    items.field("obs").setAsString("11222333000181");
    // The grid column's own CNPJ mask formats the stored 14 digits for display.
    EXPECT_EQ(grid.gridModel()->index(0, 0).data().toString(), "11.222.333/0001-81");
}

// A format has up to three sections split by ';': positive, negative and zero. Output uses '.' for
// thousands and ',' for decimals. -0.001 rounds to 0,00 and takes the first section with no sign.
// An empty negative section falls back to the first section with a minus. '#' before the point
// suppresses the leading zero (0.5 gives ",5"), and "0.##" drops trailing zeros (2.10 gives
// "2,1"). Quoted text is copied as is, and "000" pads 7 to "007".
TEST(DisplayFormatTest, SectionsLiteralsAndMonthNames) {
    struct Case {
        const char* value;
        const char* format;
        const char* expected;
    } numbers[] = {
        {"1234.5", "R$,0.00;-R$,0.00", "R$1.234,50"},
        {"-1234.5", "R$,0.00;-R$,0.00", "-R$1.234,50"},
        {"-0.001", "R$,0.00;-R$,0.00", "R$0,00"}, // rounds to zero: no sign
        {"0", "#,0.00;(#,0.00);Zero", "Zero"},
        {"-7", "#,0.00;(#,0.00);Zero", "(7,00)"},
        {"-7", "#,0.00;;Zero", "-7,00"}, // empty negative section: the first with a sign
        {"27.5", "0.00 %", "27,50 %"},
        {"4.5", "0.00 %", "4,50 %"},
        {"1234567.891", "#,0.00", "1.234.567,89"},
        {"1234", "Total:,0", "Total:1.234"},
        {"0.5", "#.##", ",5"},
        {"2.10", "0.##", "2,1"},
        {"7", "'Nº' 000", "Nº 007"},
    };
    for (const auto& c : numbers)
        EXPECT_EQ(DisplayFormat::number(Decimal::fromString(c.value), c.format), c.expected)
            << c.value << " " << c.format;

    // 15 March 2024, a Friday, at 09:05. "mm" gives the month in "dd/mm" but minutes after an hour
    // token, "nn" always gives minutes, and "h" is not padded.
    const DateTime march = DateTime::fromYmd(2024, 3, 15, 9, 5);
    const std::pair<const char*, const char*> dates[] = {
        {"MMMM/yyyy", "março/2024"},
        {"mmm/yy", "mar/24"},
        {"dd/mm/yyyy h:nn", "15/03/2024 9:05"},
        {"dddd, d 'de' mmmm", "sexta-feira, 15 de março"},
        {"hh:mm", "09:05"}, // minutes after an hour
    };
    for (const auto& [format, expected] : dates)
        EXPECT_EQ(DisplayFormat::date(march, format), expected) << format;
}

TEST_F(PiecesTest, MonthEditorStoresTheFirstDayAndOffersClearAndToday) {
    QWidget window;
    auto* month = new DBMonthEdit(&window);
    auto* other = new QLineEdit(&window);
    other->move(0, 40);
    // Bound to dia; the first row's date, 31 January 2026, is expected to display as
    // "janeiro/2026".
    month->setField(&items, "dia");
    window.show();
    QApplication::setActiveWindow(&window);
    leaveTo(other);
    EXPECT_EQ(month->text(), "janeiro/2026");

    // Each accepted form stores the first day of its month. For example, "15/03/2024" becomes
    // 2024-03-01. Month 13 is rejected and the field keeps 2023-12-01 from the case before, so the
    // order of these cases matters.
    const std::pair<const char*, DateTime> typed[] = {
        {"15/03/2024", DateTime::fromYmd(2024, 3, 1)},
        {"07/2025", DateTime::fromYmd(2025, 7, 1)},
        {"dezembro/2023", DateTime::fromYmd(2023, 12, 1)},
        {"13/2024", DateTime::fromYmd(2023, 12, 1)}, // no month: the field keeps its value
    };
    for (const auto& [text, expected] : typed) {
        month->setFocus();
        QApplication::processEvents();
        month->setText(text);
        leaveTo(other);
        EXPECT_EQ(items.field("dia").asDateTime(), expected) << text;
    }
    EXPECT_EQ(month->text(), "dezembro/2023");

    // The today action stores the first day of the current month, not today's date.
    month->todayAction()->trigger();
    const DateTime today = DateTime::today();
    EXPECT_EQ(items.field("dia").asDateTime(), DateTime::fromYmd(today.year(), today.month(), 1));
    // The clear action makes the field null and empties the text.
    month->clearAction()->trigger();
    EXPECT_TRUE(items.field("dia").isNull());
    EXPECT_EQ(month->text(), "");
}

// Adds a writable grid over all five item columns, with id read-only, inside a shown and active
// window so cell editors can take focus.
class CellsTest : public PiecesTest {
protected:
    void SetUp() override {
        PiecesTest::SetUp();
        grid = new DataGridView(&window);
        grid->resize(600, 200);
        grid->setDataSet(&items, {{.fieldName = "id", .readOnly = true},
                                  {.fieldName = "nome"},
                                  {.fieldName = "valor"},
                                  {.fieldName = "dia"},
                                  {.fieldName = "obs"}});
        grid->setReadOnly(false);
        window.resize(640, 240);
        window.show();
        QApplication::setActiveWindow(&window);
    }
    // Opens the cell's editor as a user would, lets `type` change it and writes it back.
    void edit(int row, int column, const std::function<void(QWidget*)>& type) {
        const QModelIndex index = grid->gridModel()->index(row, column);
        QStyleOptionViewItem option;
        option.rect = grid->visualRect(index);
        QWidget* editor = grid->cells()->createEditor(grid->viewport(), option, index);
        grid->cells()->setEditorData(editor, index);
        type(editor);
        grid->cells()->setModelData(editor, grid->gridModel(), index);
        delete editor;
        QApplication::processEvents();
    }
    QWidget window;
    DataGridView* grid = nullptr;
};

TEST_F(CellsTest, ValidateHooksRefuseAndMoveTheFocusChangeHooksFollow) {
    QStringList changed;
    // The validate hook refuses empty text with a message and asks for column 2 to get the focus;
    // the change hook logs every accepted text.
    grid->cells()->setEditor("nome", {.OnValidate =
                                          [](CellEdit& e) {
                                              if (!e.text.isEmpty())
                                                  return true;
                                              e.message = "Informe o nome";
                                              e.focusColumn = 2;
                                              return false;
                                          },
                                      .OnChange = [&](CellEdit& e) { changed << e.text; }});
    // Clearing the name is refused: the field keeps "Alfa", the current cell moves to column 2 and
    // OnChange is not called.
    edit(0, 1, [](QWidget* e) { static_cast<QLineEdit*>(e)->clear(); });
    EXPECT_EQ(messages, QStringList{"Informe o nome"});
    EXPECT_EQ(items.field("nome").asString(), "Alfa");
    EXPECT_EQ(grid->currentIndex().column(), 2);
    EXPECT_TRUE(changed.isEmpty());

    // Accepted text is written to the field and then reported to OnChange once.
    edit(0, 1, [](QWidget* e) { static_cast<QLineEdit*>(e)->setText("Gama"); });
    EXPECT_EQ(items.field("nome").asString(), "Gama");
    EXPECT_EQ(changed, QStringList{"Gama"});

    const auto* model = grid->gridModel();
    // The read-only id column loses Qt::ItemIsEditable, while nome keeps it.
    EXPECT_FALSE(model->flags(model->index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_TRUE(model->flags(model->index(0, 1)) & Qt::ItemIsEditable);
}

TEST_F(CellsTest, DateMemoAndLookupEditors) {
    grid->cells()->setEditor("dia", {.kind = CellEditor::Date});
    grid->cells()->setEditor("obs", {.kind = CellEditor::Memo});
    grid->cells()->setEditor(
        "valor", {.kind = CellEditor::Lookup, .choices = {{"10", "Dez"}, {"20", "Vinte"}}});
    // The Date editor is a QLineEdit that parses "dd/mm/yyyy" into a DateTime.
    edit(1, 3, [](QWidget* e) {
        auto* line = qobject_cast<QLineEdit*>(e);
        ASSERT_NE(line, nullptr);
        line->setText("05/02/2026");
    });
    EXPECT_EQ(items.field("dia").asDateTime(), DateTime::fromYmd(2026, 2, 5));
    // The Memo editor is a QPlainTextEdit, so the newline is stored as typed.
    edit(1, 4, [](QWidget* e) {
        auto* memo = qobject_cast<QPlainTextEdit*>(e);
        ASSERT_NE(memo, nullptr);
        memo->setPlainText("linha 1\nlinha 2");
    });
    EXPECT_EQ(items.field("obs").asString(), "linha 1\nlinha 2");
    items.post();

    // Row 1's valor is 10, so the lookup opens on the caption "Dez"; choosing index 1 stores the
    // key "20" as the decimal 20.
    edit(1, 2, [](QWidget* e) {
        auto* combo = qobject_cast<QComboBox*>(e);
        ASSERT_NE(combo, nullptr);
        EXPECT_EQ(combo->currentText(), "Dez"); // the stored key picked its caption
        combo->setCurrentIndex(1);
    });
    EXPECT_EQ(items.field("valor").asDecimal(), Decimal(20));
}

// A date typed in a plain text cell: digits alone are a date (ddmmyyyy, ddmmyy); anything
// else is refused by the column's caption, the cell opens again with what was typed and the
// rest of the row keeps its typed values.
TEST_F(CellsTest, DatesTypedAsDigitsAndRefusedDatesKeepTheRow) {
    // The caption is changed so the refusal message can be checked for it.
    grid->gridModel()->column(3).caption = "Data do Fato";
    struct Case {
        const char* typed;
        DateTime stored; // empty: refused
    };
    // Eight digits are read as ddmmyyyy and six as ddmmyy; "2011" fits neither, and "32132026" has
    // day 32 and month 13, so both are refused.
    const Case cases[] = {
        {"20112026", DateTime::fromYmd(2026, 11, 20)},
        {"201126", DateTime::fromYmd(2026, 11, 20)},
        {"20/11/2026", DateTime::fromYmd(2026, 11, 20)},
        {"2011", {}},
        {"32132026", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        messages.clear();
        // Discards the previous case's edits so each case starts from the stored row.
        items.cancel();
        // The name is typed first, to show that a refused date does not lose the row's other typed
        // values.
        edit(1, 1, [](QWidget* e) { qobject_cast<QLineEdit*>(e)->setText("Nome digitado"); });
        edit(1, 3, [&](QWidget* e) { qobject_cast<QLineEdit*>(e)->setText(c.typed); });
        // The row stays in Edit state whether or not the date was accepted.
        EXPECT_EQ(items.state(), DataSetState::Edit);
        EXPECT_EQ(items.field("nome").asString(), "Nome digitado");
        if (!c.stored.isEmpty()) {
            EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
            EXPECT_EQ(items.field("dia").asDateTime(), c.stored);
            continue;
        }
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].contains("Data do Fato")) << messages[0].toStdString();
        // The message must name the column's caption, not its field name.
        EXPECT_FALSE(messages[0].contains("campo dia")) << messages[0].toStdString();
        // the cell opens again showing what was typed
        QWidget* reopened = nullptr;
        // The editor reopens asynchronously, so the test polls for up to 30 seconds, running
        // events between checks.
        ASSERT_TRUE(orvix::test::waitUntil(
            [&] {
                reopened = grid->indexWidget(grid->gridModel()->index(1, 3));
                return reopened != nullptr;
            },
            "the refused cell opens again", std::chrono::seconds(30),
            [] { QApplication::processEvents(); }));
        EXPECT_EQ(qobject_cast<QLineEdit*>(reopened)->text(), c.typed);
        // Closes the reopened editor so the next case starts with no editor open.
        grid->closePersistentEditor(grid->gridModel()->index(1, 3));
    }
}

// Enter and Tab in a notes cell write what was typed and close it (Shift+Enter: a new line).
TEST_F(CellsTest, EnterAndTabCommitANotesCell) {
    grid->cells()->setEditor("obs", {.kind = CellEditor::Memo});
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Tab}) {
        SCOPED_TRACE(key == Qt::Key_Return ? "Enter" : "Tab");
        items.cancel();
        const QModelIndex cell = grid->gridModel()->index(0, 4);
        grid->setFocus();
        grid->setCurrentIndex(cell);
        grid->edit(cell);
        QApplication::processEvents();
        auto* memo = qobject_cast<QPlainTextEdit*>(grid->indexWidget(cell));
        ASSERT_NE(memo, nullptr);
        memo->setFocus();
        memo->selectAll();
        QTest::keyClicks(memo, "primeira");
        // Shift+Enter inserts a line break instead of committing.
        QTest::keyClick(memo, Qt::Key_Return, Qt::ShiftModifier);
        QTest::keyClicks(memo, "segunda");
        QTest::keyClick(memo, key);
        QApplication::processEvents();
        // Tab moves on to the next row, which posts this one
        if (items.isEditing() && items.recNo() == 0)
            items.post();
        EXPECT_EQ(toText(items.valueAt(0, items.fieldIndex("obs"))), "primeira\nsegunda");
        EXPECT_EQ(grid->indexWidget(cell), nullptr); // closed
        // Runs the pending deleteLater of the closed editor before the next iteration opens a new
        // one.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(CellsTest, EllipsisButtonRunsOnReadOnlyCellsAndEditableCellsAreColoured) {
    int clickedRow = -1;
    grid->gridModel()->column(0).readOnly = true;
    // The Ellipsis button is drawn on the read-only id column, and its handler edits the dataset.
    grid->cells()->setEditor("id",
                             {.kind = CellEditor::Ellipsis, .OnButtonClick = [&](CellEdit& e) {
                                  clickedRow = e.row;
                                  items.edit();
                                  items.field("nome").setAsString("Escolhido");
                              }});
    // The click goes to the centre of the button rectangle inside row 2's id cell.
    const QRect cell = grid->visualRect(grid->gridModel()->index(2, 0));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->cells()->buttonRect(cell).center());
    EXPECT_EQ(clickedRow, 2);
    // The click also moves the dataset's current record to row 2, so the handler edits that row's
    // nome.
    EXPECT_EQ(items.recNo(), 2);
    EXPECT_EQ(items.field("nome").asString(), "Escolhido");

    // Colour of an editable cell against a read-only one (a corner away from the text).
    grid->setCurrentIndex(grid->gridModel()->index(0, 0));
    const QImage shot = grid->viewport()->grab().toImage();
    const QRect editable = grid->visualRect(grid->gridModel()->index(1, 1));
    const QRect readOnly = grid->visualRect(grid->gridModel()->index(1, 0));
    // Samples near cell corners so that the text does not cover the sampled pixel.
    EXPECT_EQ(QColor(shot.pixel(editable.right() - 3, editable.bottom() - 2)),
              grid->cells()->editableColor());
    EXPECT_NE(QColor(shot.pixel(readOnly.left() + 2, readOnly.bottom() - 2)),
              grid->cells()->editableColor());
}

TEST_F(PiecesTest, BandedReportGroupsPagesAndPrintsToPdf) {
    DataSet rows("data_base");
    // 80 rows: ids 1 to 50 are 'R1000' and 51 to 80 are 'R2010', so one group break falls after id
    // 50.
    rows.setSql("select case when n <= 50 then 'R1000' else 'R2010' end tipo_evento, n id, "
                "'PROT-' || n numero_protocolo from generate_series(1, 80) n order by n");
    rows.open();
    BandedReport report;
    report.DataSet = &rows;
    report.GroupField = "tipo_evento";
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::blue);
    report.CompanyLogo = logo;
    report.PrintTime = QDateTime(QDate(2024, 6, 1), QTime(14, 5));
    // Page header 60 high with the logo and a bold title.
    report.PageHeader = {60,
                         {{.kind = ReportItem::Logo, .rect = {0, 0, 80, 40}},
                          {.text = "Apuração Reinf - Protocolos de Autorização",
                           .rect = {100, 0, 500, 30},
                           .bold = true}},
                         true};
    report.ColumnHeader = {20,
                           {{.text = "ID", .rect = {0, 0, 60, 20}},
                            {.text = "Número Protocolo", .rect = {70, 0, 200, 20}}}};
    report.GroupHeader = {
        20, {{.kind = ReportItem::Field, .text = "tipo_evento", .rect = {0, 0, 200, 20}}}};
    report.Detail = {
        16,
        {{.kind = ReportItem::Field, .text = "id", .rect = {0, 0, 60, 16}},
         {.kind = ReportItem::Field, .text = "numero_protocolo", .rect = {70, 0, 200, 16}}}};
    report.PageFooter = {
        20,
        {{.text = "Emissão:", .rect = {300, 0, 50, 20}},
         {.kind = ReportItem::PrintTime, .text = "dd/mm/yyyy h:nn", .rect = {350, 0, 120, 20}},
         {.text = "Pag.:", .rect = {500, 0, 40, 20}},
         {.kind = ReportItem::PageNumber, .rect = {540, 0, 30, 20}}}};

    // 80 detail bands of 16 each cannot fit on one page with the headers and footer, so at least
    // two pages are expected.
    const int pages = report.pageCount();
    ASSERT_GE(pages, 2);
    const QStringList first = report.pageTexts(1);
    // pageTexts lists texts in paint order: page header title, column headers, then the first
    // group header.
    EXPECT_EQ(first.mid(0, 4), QStringList({"Apuração Reinf - Protocolos de Autorização", "ID",
                                            "Número Protocolo", "R1000"}));
    // The footer ends each page; the print time comes out through the "dd/mm/yyyy h:nn" format as
    // "01/06/2024 14:05".
    EXPECT_EQ(first.mid(first.size() - 4),
              QStringList({"Emissão:", "01/06/2024 14:05", "Pag.:", "1"}));
    QStringList all;
    for (int page = 1; page <= pages; ++page) {
        const QStringList texts = report.pageTexts(page);
        EXPECT_EQ(texts.front(), "Apuração Reinf - Protocolos de Autorização") << page;
        EXPECT_EQ(texts.back(), QString::number(page));
        all += texts;
    }
    // Each group header is expected exactly once in the whole report, so it is not repeated after
    // a page break.
    EXPECT_EQ(all.count("R1000"), 1);
    EXPECT_EQ(all.count("R2010"), 1);
    // After id "50" comes "PROT-50", then the R2010 group header, two places later.
    EXPECT_EQ(all.indexOf("R2010"), all.indexOf("50") + 2) << "the group starts after row 50";
    // PROT-80 appears once, so the last row is printed once.
    EXPECT_EQ(all.count("PROT-80"), 1);

    TF_Preview preview;
    preview.attach(report);
    // The preview must paginate the attached report into the same number of pages.
    EXPECT_EQ(preview.pageCount(), pages);

    QTemporaryDir dir;
    const QString pdf = dir.filePath("protocolos.pdf");
    printToPdf(report, pdf);
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Only the file signature is checked here; the text check below runs only when pdftotext is
    // installed.
    EXPECT_TRUE(file.read(5).startsWith("%PDF"));
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        return;
    QProcess text;
    text.start("pdftotext", {pdf, "-"});
    // pdftotext writes the extracted text to stdout because the output argument is "-".
    ASSERT_TRUE(text.waitForFinished(20000));
    const QString out = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(out.contains("Protocolos de Autorização")) << out.left(300).toStdString();
    EXPECT_TRUE(out.contains("R2010"));
    EXPECT_TRUE(out.contains("PROT-80"));
}

// An item takes its row's colour from a field: the first row paints red, the second in the
// pen's colour.
TEST_F(PiecesTest, BandedReportPaintsAnItemInItsRowsColour) {
    DataSet rows("data_base");
    // Two rows with the same text: the first carries a colour, the second an empty colour field.
    rows.setSql("select * from (values ('XXXXXXXX', '#c00000'), ('XXXXXXXX', '')) v(texto, cor)");
    rows.open();
    BandedReport report;
    report.DataSet = &rows;
    report.Detail = {20,
                     {{.kind = ReportItem::Field,
                       .text = "texto",
                       .rect = {0, 0, 200, 20},
                       .bold = true,
                       .pixelSize = 16,
                       .colorField = "cor"}}};
    ASSERT_EQ(report.pageCount(), 1);
    const std::vector<PrintedItem> printed = report.pageItems(1);
    ASSERT_EQ(printed.size(), 2u);
    // "#c00000" is parsed into an RGB colour, while the empty value leaves the colour invalid, so
    // the pen's colour is used.
    EXPECT_EQ(printed[0].color, QColor(0xC0, 0x00, 0x00));
    EXPECT_FALSE(printed[1].color.isValid());

    // Each detail band is 20 high, so rows 0 to 19 of the image hold the first record and rows 20
    // to 39 the second.
    QImage page(200, 40, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    report.paintPage(painter, 1);
    painter.end();
    // Counts strongly red pixels in one 20-pixel band; bold 16-pixel text gives enough glyph
    // pixels to find some.
    auto redPixels = [&](int top) {
        int red = 0;
        for (int y = top; y < top + 20; ++y)
            for (int x = 0; x < page.width(); ++x) {
                const QColor c = page.pixelColor(x, y);
                red += c.red() > 150 && c.green() < 60 && c.blue() < 60 ? 1 : 0;
            }
        return red;
    };
    EXPECT_GT(redPixels(0), 0);
    EXPECT_EQ(redPixels(20), 0);
}

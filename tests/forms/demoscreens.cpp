/*
 * A list over public.item and the editor it opens for one row, used as a fixture by the form
 * tests. The list holds the query, its insert, update and delete SQL, the rule for a new row's
 * key, and a grid with a sum footer. Each toolbar handler builds an editor on the stack and hands
 * it that query through NovoRegistro, AlteraRegistro or ExcluiRegistro. While the new or edit call
 * runs, `editor` points at the open window and `configure` may adjust it first, which is how tests
 * reach into the modal editor.
 */
#include "tests/forms/demoscreens.h"

#include "datalayer/query.h"

#include <QFormLayout>
#include <QVBoxLayout>

TF_DemoEditor::TF_DemoEditor(QWidget* parent) : TF_DetailGrid5(parent) {
    setWindowTitle("Item");
    auto* form = new QFormLayout(clientArea());
    nome = new DBEdit(clientArea());
    nome->setObjectName("nome");
    valor = new DBNumEdit(clientArea());
    valor->setObjectName("valor");
    dia = new DBDateEdit(clientArea());
    dia->setObjectName("dia");
    obs = new DBMemo(clientArea());
    obs->setObjectName("obs");
    grade = new DataGridView(clientArea());
    grade->setReadOnly(false);
    form->addRow("Nome", nome);
    form->addRow("Valor", valor);
    form->addRow("Dia", dia);
    form->addRow("Obs.", obs);
    form->addRow(grade);
    // The tests expect nome to hold focus when the editor opens.
    FirstTabField = nome;
    resize(420, 360);
}

void TF_DemoEditor::FormShow() {
    // The controls are bound to MainTable at each showing, before the base show handler runs.
    nome->setField(MainTable, "nome");
    valor->setField(MainTable, "valor");
    dia->setField(MainTable, "dia");
    obs->setField(MainTable, "obs");
    TF_DetailGrid5::FormShow();
}

TF_DemoItens::TF_DemoItens(QWidget* parent) : TF_EntryGrid5(parent) {
    setWindowTitle("Itens");
    // The two marker comments mark where filter and sort text go; a title click rewrites what
    // follows the ORDER BY marker.
    MainTable.setSql("SELECT id, nome, valor, dia, obs\n  FROM public.item\n/* Clausula WHERE */\n"
                     "/* Clausula ORDER BY */\nORDER BY id");
    // Insert takes the key from :id, while update and delete match the row by :old_id.
    UPD_MainTable = orvix::data::UpdateSql(
        "insert into public.item (id, nome, valor, dia, obs) values (:id, :nome, :valor, :dia, "
        ":obs)",
        "update public.item set nome = :nome, valor = :valor, dia = :dia, obs = :obs where id = "
        ":old_id",
        "delete from public.item where id = :old_id");
    // The key is read as max(id) + 1 at each new record, so ids 1 to 3 give 4 and an empty table
    // gives 1.
    MainTable.onNewRecord = [](orvix::data::DataSet& ds) {
        orvix::data::Query next("data_base", "select coalesce(max(id), 0) + 1 from public.item");
        next.open();
        ds.field("id").setValue(next.field(0).value());
    };
    auto* layout = new QVBoxLayout(clientArea());
    cxGrid1 = new DataGrid(clientArea());
    // The valor footer sums its column; with 1234.50, 10.00 and 99.90 it reads 1.344,40.
    cxGrid1->setDataSet(&MainTable, {{.fieldName = "id", .caption = "Código", .width = 60},
                                     {.fieldName = "nome", .caption = "Nome", .width = 200},
                                     {.fieldName = "valor",
                                      .caption = "Valor",
                                      .width = 100,
                                      .displayFormat = "#,0.00",
                                      .footer = GridColumn::Sum,
                                      .footerFormat = "#,0.00"},
                                     {.fieldName = "dia",
                                      .caption = "Dia",
                                      .width = 120,
                                      .displayFormat = "dd/mm/yyyy hh:nn"}});
    layout->addWidget(cxGrid1);
    // Registers the grid that the print button lists; with this pointer null, printing does
    // nothing.
    cxGridTV = cxGrid1;
    resize(600, 400);
}

void TF_DemoItens::B_NovoClick() {
    // `editor` points at this stack object only while NovoRegistro runs, and is reset after it.
    TF_DemoEditor screen(this);
    editor = &screen;
    if (configure)
        configure(screen);
    screen.NovoRegistro(MainTable);
    editor = nullptr;
}

void TF_DemoItens::B_AlteraClick() {
    TF_DemoEditor screen(this);
    editor = &screen;
    if (configure)
        configure(screen);
    screen.AlteraRegistro(MainTable);
    editor = nullptr;
}

void TF_DemoItens::B_ExcluiClick() {
    // Deleting exposes no editor, but configure still runs so a test can set OnCommit.
    TF_DemoEditor screen(this);
    if (configure)
        configure(screen);
    screen.ExcluiRegistro(MainTable, true);
}

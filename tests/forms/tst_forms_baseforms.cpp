/*
 * Tests of the base list and editor forms through the demo screens over a live table. They cover
 * saving, the close prompt, failures in OnCommit, transactions opened by the caller, rights,
 * deleting, button states, sorting by title click, the Enter and Esc keys, language switching,
 * printing and in-grid editing. Each test gets a freshly shown list over the three reset rows.
 * Where a button opens a modal editor, whenModal is queued first and does the typing and closing
 * from inside the modal loop. The test then checks the rows through itens() and the recorded
 * messages and errors.
 */
#include "forms/C_Global_Form5.h"
#include "forms/U_Preview.h"
#include "tests/forms/demoscreens.h"
#include "tests/forms/formstest.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QTest>
#include <QToolButton>
#include <QTranslator>

using namespace orvix::data;

class BaseFormsTest : public FormsTest {
protected:
    void SetUp() override {
        FormsTest::SetUp();
        lista = std::make_unique<TF_DemoItens>();
        lista->show();
        // Events are processed so the list's show handler has run before the test starts.
        QApplication::processEvents();
    }
    void TearDown() override {
        // The list is destroyed before the base teardown, while the answerer and the error route
        // are still installed.
        lista.reset();
        FormsTest::TearDown();
    }
    std::string itens() {
        // Gives id:nome:valor for each row, ordered by id, with '-' for a null valor;
        // numeric(15,2) prints 1234.5 as 1234.50.
        return scalar("select string_agg(id || ':' || nome || ':' || coalesce(valor::text, '-'), "
                      "' ' order by id) from public.item");
    }
    std::unique_ptr<TF_DemoItens> lista;
};

TEST_F(BaseFormsTest, ListEditorSaveThroughTheDatabase) {
    ASSERT_EQ(lista->MainTable.recordCount(), 3);
    // Queued before the click, because B_Novo blocks in the editor's modal loop until the editor
    // closes.
    whenModal([this] {
        TF_DemoEditor& e = *lista->editor;
        EXPECT_EQ(lista->MainTable.state(), DataSetState::Insert);
        EXPECT_TRUE(e.nome->hasFocus());
        e.nome->setText("Gama");
        e.valor->setFocus();
        // Typed with a decimal comma, 99,9 is stored as 99.90.
        e.valor->setText("99,9");
        e.obs->setFocus();
        e.obs->setPlainText("linha 1\nlinha 2");
        e.B_Grava->click();
    });
    lista->B_Novo->click();
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    EXPECT_TRUE(messages.isEmpty());
    // The new key 4 is max(id) + 1 over ids 1 to 3.
    EXPECT_EQ(itens(), "1:Alfa:1234.50 2:beta:10.00 3:O'Brien:- 4:Gama:99.90");
    EXPECT_EQ(scalar("select obs from public.item where id = 4"), "linha 1\nlinha 2");
    EXPECT_EQ(lista->MainTable.recordCount(), 4);
    EXPECT_FALSE(lista->MainTable.updatesPending());
    // Footer of column 2: 1234.50 + 10.00 + 99.90 = 1.344,40, with a dot for thousands and a comma
    // for decimals.
    EXPECT_EQ(lista->cxGrid1->footerTexts().at(2), "1.344,40");
}

TEST_F(BaseFormsTest, ClosePromptCancelKeepsNoDropsYesSaves) {
    whenModal([this] {
        TF_DemoEditor& e = *lista->editor;
        e.nome->setFocus();
        e.nome->setText("ALFA");
        // Cancel leaves the editor open with the typed text, and No closes it and drops the
        // change; both times the same save question, IDS_1, is asked.
        answer({QMessageBox::Cancel});
        e.B_Sair->click();
        EXPECT_TRUE(e.isVisible());
        EXPECT_EQ(e.nome->text(), "ALFA");
        answer({QMessageBox::No});
        e.B_Sair->click();
    });
    lista->B_Altera->click();
    EXPECT_EQ(messages, QStringList({TF_DetailGrid5::IDS_1(), TF_DetailGrid5::IDS_1()}));
    EXPECT_EQ(lista->MainTable.field("nome").asString(), "Alfa");
    EXPECT_FALSE(lista->MainTable.updatesPending());

    messages.clear();
    whenModal([this] {
        lista->editor->nome->setFocus();
        lista->editor->nome->setText("ALFA");
        // Closing through close() instead of Sair asks the same question, and Yes writes the row.
        answer({QMessageBox::Yes});
        lista->editor->close();
    });
    lista->B_Altera->click();
    EXPECT_EQ(messages.size(), 1);
    EXPECT_EQ(itens(), "1:ALFA:1234.50 2:beta:10.00 3:O'Brien:-");

    // Nothing changed (NULL to empty text is no change): no prompt.
    messages.clear();
    // Row 3 has a null obs; passing focus through the memo leaves it empty, which does not count
    // as a change.
    lista->MainTable.last();
    whenModal([this] {
        lista->editor->obs->setFocus();
        lista->editor->nome->setFocus();
        lista->editor->close();
    });
    lista->B_Altera->click();
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(BaseFormsTest, FailingOnCommitRollsBackTheMainRowAndKeepsTheRecordInEdit) {
    lista->configure = [](TF_DemoEditor& e) {
        // OnCommit runs inside the save, so throwing from it makes the whole save fail.
        e.OnCommit = [](bool) { throw std::runtime_error("Falha ao gravar os detalhes"); };
    };
    auto afterFailure = [this] {
        TF_DemoEditor& e = *lista->editor;
        EXPECT_TRUE(e.isVisible());
        EXPECT_EQ(lista->MainTable.state(), DataSetState::Edit);
        EXPECT_EQ(e.nome->text(), "Delta");
        EXPECT_EQ(itens(), "1:Alfa:1234.50 2:beta:10.00 3:O'Brien:-");
        EXPECT_FALSE(conn().inTransaction());
        answer({QMessageBox::No});
        e.B_Sair->click();
    };
    whenModal([this, afterFailure] {
        TF_DemoEditor& e = *lista->editor;
        e.nome->setFocus();
        e.nome->setText("Delta");
        // Queued before the click, so it runs once the failed save has returned and control is
        // back in the editor's modal loop.
        whenModal(afterFailure);
        e.B_Grava->click(); // the error goes to the error routing
    });
    lista->B_Novo->click();
    EXPECT_EQ(errors, QStringList{"Falha ao gravar os detalhes"});
    EXPECT_EQ(itens(), "1:Alfa:1234.50 2:beta:10.00 3:O'Brien:-");
    EXPECT_EQ(lista->MainTable.recordCount(), 3);
    EXPECT_FALSE(lista->MainTable.updatesPending());
}

// A save inside a transaction the caller opened joins it: a failing save undoes only its own
// part, a good one leaves the commit (or rollback) to the caller.
TEST_F(BaseFormsTest, SaveJoinsTheCallersTransactionAndFinishesOnlyItsPart) {
    Transaction caller(conn());
    conn().executeCommand("insert into public.item values (9, 'do chamador', null, null, null)");
    const auto saveAs = [this](const QString& nome, bool failing) {
        lista->configure = [failing](TF_DemoEditor& e) {
            if (failing)
                e.OnCommit = [](bool) { throw std::runtime_error("Falha nos detalhes"); };
        };
        whenModal([this, nome, failing] {
            TF_DemoEditor& e = *lista->editor;
            e.nome->setFocus();
            e.nome->setText(nome);
            if (failing)
                whenModal([this] {
                    answer({QMessageBox::No});
                    lista->editor->B_Sair->click();
                });
            e.B_Grava->click();
        });
        lista->B_Novo->click();
    };

    // The failing save rolls back only its own insert: the caller's transaction stays open and row
    // 9 is still there.
    saveAs("Delta", true);
    EXPECT_EQ(errors, QStringList{"Falha nos detalhes"});
    EXPECT_TRUE(conn().inTransaction());
    EXPECT_EQ(itens(), "1:Alfa:1234.50 2:beta:10.00 3:O'Brien:- 9:do chamador:-");

    // The good save writes Delta but leaves the commit to the caller; the rollback then removes
    // both Delta and row 9.
    saveAs("Delta", false);
    EXPECT_TRUE(conn().inTransaction());
    EXPECT_EQ(scalar("select count(*) from public.item where nome = 'Delta'"), "1");
    caller.rollback();
    EXPECT_EQ(itens(), "1:Alfa:1234.50 2:beta:10.00 3:O'Brien:-");
}

TEST_F(BaseFormsTest, ReadOnlyActivationAndItsUndo) {
    // Without the update right, the editor opens for change with saving disabled and the grid
    // read-only; leaving after typing asks nothing, and the dataset returns to Browse.
    conn().executeCommand("call pkg_orvix.set_no_update(1)");
    TF_DemoEditor editor(lista.get());
    whenModal([&] {
        for (QToolButton* b : {editor.B_Novo, editor.B_Grava})
            EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
        EXPECT_TRUE(editor.B_Sair->isEnabled());
        EXPECT_FALSE(editor.Grava1->isEnabled());
        EXPECT_FALSE(editor.Adiciona1->isEnabled());
        EXPECT_TRUE(editor.Sair1->isEnabled());
        EXPECT_TRUE(editor.grade->isReadOnly());
        editor.nome->setFocus();
        editor.nome->setText("mudou");
        editor.B_Sair->click(); // no save prompt without the update right
    });
    editor.AlteraRegistro(lista->MainTable);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(lista->MainTable.state(), DataSetState::Browse);
    EXPECT_EQ(itens(), "1:Alfa:1234.50 2:beta:10.00 3:O'Brien:-");

    // With the right restored, the same editor object enables saving again, and its show handler
    // focuses nome.
    conn().executeCommand("call pkg_orvix.set_no_update(0)");
    whenModal([&] {
        EXPECT_TRUE(editor.B_Grava->isEnabled());
        EXPECT_TRUE(editor.Grava1->isEnabled());
        EXPECT_FALSE(editor.grade->isReadOnly());
        EXPECT_TRUE(editor.nome->hasFocus()) << "the show handler is back";
        answer({QMessageBox::No}); // the new record's key counts as a change
        editor.close();
    });
    editor.NovoRegistro(lista->MainTable);
    // Answering No drops the new record, so the count stays at 3.
    EXPECT_EQ(lista->MainTable.recordCount(), 3);
}

TEST_F(BaseFormsTest, DeleteAskedFirstAndDroppedFromTheCacheOnFailure) {
    // The delete question, IDS_0, comes first, and answering No deletes nothing.
    answer({QMessageBox::No});
    lista->B_Exclui->click();
    EXPECT_EQ(messages, QStringList{TF_DetailGrid5::IDS_0()});
    EXPECT_EQ(lista->MainTable.recordCount(), 3);

    lista->configure = [](TF_DemoEditor& e) {
        // OnCommit gets true on a delete, so only deletion fails here.
        e.OnCommit = [](bool deleting) {
            if (deleting)
                throw std::runtime_error("Registro em uso");
        };
    };
    answer({QMessageBox::Yes});
    lista->B_Exclui->click(); // the error stops at the button's boundary
    EXPECT_EQ(errors, QStringList{"Registro em uso"});
    EXPECT_FALSE(conn().inTransaction());
    // The row that OnCommit refused stays both in the cached dataset and in the table.
    EXPECT_EQ(lista->MainTable.recordCount(), 3);
    EXPECT_FALSE(lista->MainTable.updatesPending());
    EXPECT_EQ(itens(), "1:Alfa:1234.50 2:beta:10.00 3:O'Brien:-");

    lista->configure = nullptr;
    answer({QMessageBox::Yes});
    // With the hook gone, the delete goes through on the current row, id 1.
    lista->B_Exclui->click();
    EXPECT_EQ(itens(), "2:beta:10.00 3:O'Brien:-");
}

TEST_F(BaseFormsTest, ButtonsFollowPermissionsAndTheCurrentRow) {
    EXPECT_TRUE(lista->B_Novo->isEnabled());
    EXPECT_TRUE(lista->Exclui1->isEnabled());
    // Rights are read when the window is shown, hence the hide and show.
    conn().executeCommand("call pkg_orvix.set_no_insert(1)");
    conn().executeCommand("call pkg_orvix.set_no_delete(1)");
    lista->hide();
    lista->show(); // permissions are read at each showing
    EXPECT_FALSE(lista->B_Novo->isEnabled());
    EXPECT_FALSE(lista->Novo1->isEnabled());
    EXPECT_FALSE(lista->B_Exclui->isEnabled());
    EXPECT_FALSE(lista->Exclui1->isEnabled());
    EXPECT_TRUE(lista->B_Altera->isEnabled());
    // Change and print stay enabled, because only the insert and delete rights were withdrawn.
    EXPECT_TRUE(lista->Imprime1->isEnabled());

    // Emptying the table disables everything that needs a current row, printing included.
    conn().executeCommand("delete from public.item");
    lista->MainTable.refresh();
    for (QToolButton* b : {lista->B_Altera, lista->B_Exclui, lista->B_Print})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    for (QAction* a : {lista->Altera1, lista->Exclui1, lista->Imprime1})
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
}

TEST_F(BaseFormsTest, TitleClickResortsBetweenTheMarkers) {
    // Column 1 is nome: the first click sorts ascending after the ORDER BY marker, and the second
    // replaces that with DESC.
    lista->CliqueTituloCxGrid(lista->cxGrid1, 1);
    const std::string once = lista->MainTable.sql();
    EXPECT_TRUE(once.ends_with("/* Clausula ORDER BY */\nORDER BY \"nome\" ASC")) << once;
    EXPECT_EQ(lista->MainTable.field("nome").asString(), "Alfa");
    // Under DESC the first row is beta, because lowercase sorts after uppercase in byte order.
    lista->CliqueTituloCxGrid(lista->cxGrid1, 1);
    const std::string twice = lista->MainTable.sql();
    EXPECT_TRUE(twice.ends_with("ORDER BY \"nome\" DESC")) << twice;
    EXPECT_EQ(twice.find("ORDER BY \"nome\" ASC"), std::string::npos);
    EXPECT_EQ(lista->MainTable.field("nome").asString(), "beta"); // C collation

    // Sorting through the view by column 2 writes ORDER BY "valor" with no direction; ascending
    // with nulls last puts 10.00, id 2, first.
    lista->CliqueTitulo(lista->cxGrid1->view(), 2);
    EXPECT_TRUE(lista->MainTable.sql().ends_with("ORDER BY \"valor\"")) << lista->MainTable.sql();
    EXPECT_EQ(lista->MainTable.field("id").asInteger(), 2);
}

TEST_F(BaseFormsTest, EnterMovesToTheNextControlExceptInAMemoOfASingleForm) {
    // Enter in a line edit moves focus to the next control instead of pressing a default button;
    // in a plain-text memo it inserts a newline.
    TF_Single_Form5 single;
    auto* first = new QLineEdit(single.clientArea());
    auto* memo = new QPlainTextEdit(single.clientArea());
    memo->move(0, 30);
    single.show();
    QApplication::setActiveWindow(&single);
    first->setFocus();
    QTest::keyClick(first, Qt::Key_Return);
    EXPECT_TRUE(memo->hasFocus());
    EXPECT_TRUE(single.isVisible()) << "Enter is no default button";
    QTest::keyClick(memo, Qt::Key_Return);
    EXPECT_TRUE(memo->hasFocus());
    EXPECT_EQ(memo->toPlainText(), "\n");
}

TEST_F(BaseFormsTest, TextsFollowTheLanguageSwitch) {
    QTranslator spanish;
    ASSERT_TRUE(spanish.load(":/i18n/orvix_es.qm"));
    // Installing a translator sends a language change, and processing events lets the forms
    // retranslate their texts.
    QApplication::installTranslator(&spanish);
    QApplication::processEvents();
    EXPECT_EQ(lista->B_Novo->text(), "&Nuevo");
    EXPECT_EQ(lista->Sair1->text(), "&Salir");
    EXPECT_EQ(lista->B_Altera->toolTip(), "Edita el registro actual");
    EXPECT_EQ(TF_EntryGrid5::IDS_0(), "Listado");
    EXPECT_EQ(TF_DetailGrid5::IDS_1(), "Desea gravar el registro?");
    QApplication::removeTranslator(&spanish);

    QTranslator english;
    ASSERT_TRUE(english.load(":/i18n/orvix_en.qm"));
    QApplication::installTranslator(&english);
    QApplication::processEvents();
    EXPECT_EQ(lista->B_Sair->text(), "E&xit");
    EXPECT_EQ(TF_DetailGrid5::IDS_0(), "Do you delete record?");
    // Removing the last translator brings back the Portuguese texts.
    QApplication::removeTranslator(&english);
    QApplication::processEvents();
    EXPECT_EQ(lista->B_Novo->text(), "&Novo");
}

TEST_F(BaseFormsTest, EscapeClosesOnlyWhereAShortcutSaysSo) {
    // Esc does not close the list, but a single form closes on it.
    QApplication::setActiveWindow(lista.get());
    QTest::keyClick(lista.get(), Qt::Key_Escape);
    EXPECT_TRUE(lista->isVisible()) << "the list closes with Alt+F4, not Esc";

    TF_Single_Form5 single;
    single.show();
    QApplication::setActiveWindow(&single);
    QTest::keyClick(&single, Qt::Key_Escape);
    EXPECT_FALSE(single.isVisible());
}

TEST_F(BaseFormsTest, PrintShowsTheListingOfTheRegisteredGrid) {
    QString title;
    int pages = 0;
    // The preview's page count and title are read inside its modal loop before it is closed; any
    // other modal window fails the test and is closed.
    whenModal([&] {
        QWidget* modal = QApplication::activeModalWidget();
        auto* preview = qobject_cast<TF_Preview*>(modal);
        if (!preview) {
            ADD_FAILURE() << modal->metaObject()->className();
            modal->close();
            return;
        }
        pages = preview->pageCount();
        title = preview->windowTitle();
        preview->B_Sair->click();
    });
    lista->B_Print->click();
    EXPECT_EQ(pages, 1);
    EXPECT_EQ(title, "Visualização");

    lista->cxGridTV = nullptr; // nothing registered: nothing happens
    lista->B_Print->click();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(BaseFormsTest, ConsultaDisablesSavingAndRestoresItAfterwards) {
    // ConsultaRegistro shows the current row, Alfa, with saving and Novo disabled; after it
    // returns both are enabled again and no prompt was shown.
    TF_DemoEditor editor(lista.get());
    whenModal([&] {
        EXPECT_FALSE(editor.B_Grava->isEnabled());
        EXPECT_FALSE(editor.Novo1->isEnabled());
        EXPECT_EQ(editor.nome->text(), "Alfa");
        editor.B_Sair->click();
    });
    editor.ConsultaRegistro(lista->MainTable);
    EXPECT_TRUE(editor.B_Grava->isEnabled());
    EXPECT_TRUE(editor.Novo1->isEnabled());
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(BaseFormsTest, NovoInTheEditorSavesAndStartsTheNextRecord) {
    // Novo inside the editor saves the first record and starts another insert in the same window,
    // so ids 4 and 5 are written.
    whenModal([this] {
        TF_DemoEditor& e = *lista->editor;
        e.nome->setText("Primeiro");
        e.B_Novo->click();
        EXPECT_EQ(lista->MainTable.state(), DataSetState::Insert);
        EXPECT_EQ(e.nome->text(), "");
        EXPECT_TRUE(e.nome->hasFocus()) << "the show handler ran again";
        e.nome->setText("Segundo");
        e.B_Grava->click();
    });
    lista->B_Novo->click();
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    EXPECT_EQ(itens(), "1:Alfa:1234.50 2:beta:10.00 3:O'Brien:- 4:Primeiro:- 5:Segundo:-");
}

// An editor's in-place grid over a dataset of its own: what was typed in a cell, or set in a
// row still in edit, reaches the database whichever way the window is left (the X included),
// without the main record's save prompt having anything to ask.
TEST_F(BaseFormsTest, LeavingAnEditorKeepsWhatWasTypedInItsGrid) {
    struct Case {
        const char* name;
        bool cellEditorOpen; // else the row is in edit with the value set
        std::function<void(TF_DemoEditor&)> leave;
    };
    const Case cases[] = {
        {"window's X, cell editor open", true,
         [](TF_DemoEditor& e) {
             QCloseEvent close;
             QApplication::sendEvent(&e, &close);
         }},
        {"Sair, cell editor open", true, [](TF_DemoEditor& e) { e.B_Sair->click(); }},
        {"window's X, row in edit", false,
         [](TF_DemoEditor& e) {
             QCloseEvent close;
             QApplication::sendEvent(&e, &close);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case resets row 2 and gives the editor's grid its own dataset over rows 2 and 3,
        // with only an update statement.
        conn().executeCommand("update public.item set nome = 'beta' where id = 2");
        // The insert and delete statements are empty, because the grid only changes names.
        UpdateSql gravaLinha("", "update public.item set nome = :nome where id = :old_id", "");
        DataSet linhas;
        linhas.setSql("select id, nome from public.item where id >= 2 order by id");
        linhas.setUpdateObject(&gravaLinha);
        linhas.open();
        lista->configure = [&](TF_DemoEditor& e) {
            e.grade->setDataSet(&linhas, {{.fieldName = "nome", .caption = "Nome", .width = 200}});
        };
        whenModal([&] {
            TF_DemoEditor& e = *lista->editor;
            if (c.cellEditorOpen) {
                // Row 0 of the grid's dataset is id 2, so the typed BETA must reach that row.
                const QModelIndex cell = e.grade->model()->index(0, 0);
                e.grade->setFocus();
                e.grade->setCurrentIndex(cell);
                e.grade->edit(cell);
                QApplication::processEvents();
                // The open cell editor takes focus; it must be a child of the grid before keys are
                // typed into it.
                QWidget* editor = QApplication::focusWidget();
                ASSERT_TRUE(editor && e.grade->isAncestorOf(editor));
                QTest::keyClicks(editor, "BETA");
            } else {
                linhas.edit();
                linhas.field("nome").setAsString("BETA");
            }
            c.leave(e);
            EXPECT_FALSE(e.isVisible());
        });
        lista->B_Altera->click(); // the main record untouched: nothing to ask about it
        // The hook captures linhas by reference, so it is cleared before this case's dataset goes
        // out of scope.
        lista->configure = nullptr;
        EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
        EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
        EXPECT_EQ(scalar("select nome from public.item where id = 2"), "BETA");
    }
}

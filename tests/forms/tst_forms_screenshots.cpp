/*
 * Shows each base form of the program, grabs it and saves it as a PNG, one file per form. The
 * files go to the folder named by ORVIX_SCREENSHOTS, or else to a temporary folder that is removed
 * with the fixture. The fixture's shoot runs pending events before grabbing, so layout and
 * painting are done, and records each name it saved. Forms that need data get it first: a list
 * record put in edit state for the detail editor, a posted criterion row for the filter, and an
 * opened query for the inconsistency list. The test ends by checking that the folder holds one PNG
 * for each recorded name.
 */
#include "C_FiltroGlobal2.h"
#include "C_Global_Form5.h"
#include "C_PesquisaGlobal5.h"
#include "U_Erro.h"
#include "U_Listagem5.h"
#include "U_Preview.h"
#include "U_ProcessarContabilizacaoInconsistencia.h"
#include "demoscreens.h"
#include "formstest.h"

#include <QApplication>
#include <QDir>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QToolButton>

// Screenshots of the base forms: set ORVIX_SCREENSHOTS to a folder to keep them, e.g.
//   ORVIX_SCREENSHOTS=/tmp/shots ctest --test-dir build -R forms.ScreenshotsTest
class ScreenshotsTest : public FormsTest {
protected:
    void SetUp() override {
        FormsTest::SetUp();
        const QByteArray wanted = qgetenv("ORVIX_SCREENSHOTS");
        // An empty or unset variable falls back to the temporary folder, so a plain test run
        // leaves no files behind.
        folder = wanted.isEmpty() ? scratch.path() : QString::fromLocal8Bit(wanted);
        QDir().mkpath(folder);
    }
    void shoot(QWidget& widget, const QString& name) {
        widget.show();
        QApplication::processEvents();
        const QPixmap picture = widget.grab();
        EXPECT_FALSE(picture.isNull()) << name.toStdString();
        EXPECT_TRUE(picture.save(QDir(folder).filePath(name + ".png"))) << name.toStdString();
        saved << name;
    }
    QTemporaryDir scratch;
    QString folder;
    QStringList saved;
};

TEST_F(ScreenshotsTest, EachBaseForm) {
    TF_Global_Form5 global;
    global.resize(400, 120);
    shoot(global, "TF_Global_Form5");
    TF_Single_Form5 single;
    single.resize(400, 160);
    shoot(single, "TF_Single_Form5");

    TF_DemoItens lista;
    shoot(lista, "TF_EntryGrid5");
    // The editor works on the list's own dataset; the record is put in edit state before the shot
    // and cancelled after it, so no change is kept.
    TF_DemoEditor editor(&lista);
    editor.MainTable = &lista.MainTable;
    lista.MainTable.edit();
    shoot(editor, "TF_DetailGrid5");
    editor.hide();
    lista.MainTable.cancel();

    TF_FiltroGlobal2 filtro;
    filtro.Q_Criterio.open();
    filtro.Q_Criterio.append();
    filtro.Q_Criterio.field("campo").setAsString("nome");
    filtro.Q_Criterio.field("operador").setAsString("CONTENDO");
    filtro.Q_Criterio.field("valor1").setAsString("a");
    filtro.Q_Criterio.post();
    shoot(filtro, "TF_FiltroGlobal2");

    TF_PesquisaGlobal5 pesquisa;
    // Open shows the search form modally and does not return until it closes, so the shot is taken
    // from the callback and Cancel ends the modal loop.
    whenModal([&] {
        shoot(pesquisa, "TF_PesquisaGlobal5");
        pesquisa.B_Cancela->click();
    });
    pesquisa.Open("select id, nome, valor from public.item", 1, 2, 1, pgWordSearch);

    TF_Listagem5 listagem;
    listagem.CriaRelatorio(lista.cxGrid1->view(), TF_Listagem5::TableView);
    listagem.setTitulo(TF_EntryGrid5::IDS_0() + lista.windowTitle());
    TF_Preview preview;
    preview.attach(listagem);
    preview.resize(900, 700);
    shoot(preview, "TF_Preview");

    TF_Erro erro;
    erro.Memo1->setPlainText("Registro duplicado: já existe um registro com os mesmos dados.");
    shoot(erro, "TF_Erro");

    TF_ProcessarContabilizacaoInconsistencia inconsistencias;
    inconsistencias.Q_Inconsistencia.open();
    shoot(inconsistencias, "TF_ProcessarContabilizacaoInconsistencia");
    // A name whose save failed still counts in saved, so a failed save makes this count differ as
    // well.
    EXPECT_EQ(QDir(folder).entryList({"*.png"}).size(), saved.size());
}

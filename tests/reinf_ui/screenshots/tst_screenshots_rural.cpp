/*
 * Takes screenshots of the rural-production (R-2050), R-2055 and CPRB (R-2060) pages and of their
 * editors. Before that it seeds a suspension process, two R-2055 acquisitions and a June 2018
 * assessment for company 3. naPagina chooses the company on the list, locates the assessment,
 * opens the workspace through B_Altera and runs the given action on the requested page before
 * closing with B_Sair. Editors are reached through nested whenModal callbacks, each registered
 * before the click that opens the dialog. The nine shots taken are checked against the saved list.
 */
#include "reinf_ui/U_ApuracaoReinf.h"
#include "reinf_ui/U_ApuracaoReinfDetalhes.h"
#include "reinf_ui/U_ApuracaoReinfDetalhesR2050.h"
#include "reinf_ui/U_ApuracaoReinfDetalhesR2050Detalhes.h"
#include "reinf_ui/U_ApuracaoReinfDetalhesR2060.h"
#include "reinf_ui/U_ApuracaoReinfDetalhesR2060Detalhes.h"
#include "reinf_ui/U_PaginaR2050.h"
#include "reinf_ui/U_PaginaR2055.h"
#include "reinf_ui/U_PaginaR2060.h"
#include "tests/reinf_ui/screenshots/screenshots.h"

#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTranslator>

namespace {

// The workspace of one assessment, on the page of `tipo`.
void naPagina(TF_ApuracaoReinf& lista, long long empresa, long long apuracao, EnumTipoEvento tipo,
              const std::function<void(TF_ApuracaoReinfDetalhes&)>& acao) {
    // The company is chosen by the data stored in the combo. processEvents lets the list reload
    // for that company before the locate.
    lista.cmbEmpresa->setCurrentIndex(lista.cmbEmpresa->findData(qlonglong(empresa)));
    QApplication::processEvents();
    // An ASSERT in this void helper only returns from the helper; the test itself goes on.
    ASSERT_TRUE(lista.MainTable.locate("id_reinf_apuracao", std::int64_t(apuracao)));
    // Capturing `tipo` and `acao` by reference holds because the B_Altera click blocks until the
    // workspace closes. The hook is cleared right after that.
    lista.aoAbrirDetalhes = [&](TF_ApuracaoReinfDetalhes& tela) {
        whenModal([&] {
            tela.pgctrlApuracao->setCurrentWidget(tela.tbApuracao);
            tela.pgctrlEventos->setCurrentWidget(tela.pagina(tipo));
            acao(tela);
            tela.B_Sair->click();
        });
    };
    lista.B_Altera->click();
    // Cleared so that a later open cannot run this lambda after its captured references have gone.
    lista.aoAbrirDetalhes = nullptr;
}

} // namespace

// The rural-production and CPRB pages of October, their four editors, the R-2055 page with
// its footer sums, and the CPRB page of a month before the event existed.
TEST_F(ScreenshotsTest, RuralProductionAndCprb) {
    // Links commercialization 1 to suspension process 3, with 600, 50 and 125 suspended.
    conn().executeCommand(
        "insert into orvix_fis.reinf_2050_processo (id_reinf_2050_processo, "
        "id_reinf_2050_comercializacao, id_reinf_processo_suspensao, valor_contrib_suspensa, "
        "valor_contrib_suspensa_gilrat, valor_contrib_suspensa_senar) values "
        "(9101, 1, 3, 600, 50, 125)");
    // Two R-2055 rows in assessment 1, one for company 1 and one for company 2, both with
    // registration type 1.
    conn().executeCommand(
        "insert into orvix_fis.reinf_2055 (id_reinf_2055, id_reinf_apuracao, codigo_empresa, "
        "tipo_inscricao, numero_inscricao) values (9101, 1, 1, 1, '52998224725'), "
        "(9102, 1, 2, 1, '39053344705')");
    // The footer sums come from these two acquisitions: revenue 60000 + 15000 = 75000,
    // contribution 720 + 180 = 900, GILRAT 60 + 15 = 75 and SENAR 120 + 30 = 150.
    conn().executeCommand(
        "insert into orvix_fis.reinf_2055_aquisicao (id_reinf_2055_aquisicao, id_reinf_2055, "
        "ind_aquisicao, indopccp, valor_receita_bruta, valor_contribuicao, "
        "valor_contribuicao_gilrat, valor_contribuicao_senar) values "
        "(9101, 9101, 1, 'N', 60000, 720, 60, 120), (9102, 9102, 1, 'S', 15000, 180, 15, 30)");
    // Assessment 9101 is open for company 3 from 2018-06-01 and is opened by the last naPagina.
    conn().executeCommand("insert into orvix_fis.reinf_apuracao (id_reinf_apuracao, "
                          "codigo_empresa, data_inicial, situacao, ambiente) values "
                          "(9101, 3, date '2018-06-01', 'AB', 1)");

    TF_ApuracaoReinf lista;
    lista.resize(820, 420);
    lista.show();
    QApplication::processEvents();

    // The editor's whenModal is registered before btnAlterar, and the detail's before
    // btnAlterarComercializacao. Each dialog then leaves through its B_Sair, innermost first.
    naPagina(lista, 1, 1, teR2050, [&](TF_ApuracaoReinfDetalhes& tela) {
        shoot(tela, "TF_ApuracaoReinfDetalhes_R2050");
        auto* pagina = qobject_cast<TPaginaR2050*>(tela.pagina(teR2050));
        whenModal([&] {
            auto* editor =
                qobject_cast<TF_ApuracaoReinfDetalhesR2050*>(QApplication::activeModalWidget());
            ASSERT_NE(editor, nullptr);
            shoot(*editor, "TF_ApuracaoReinfDetalhesR2050");
            whenModal([&] {
                auto* tipo = qobject_cast<TF_ApuracaoReinfDetalhesR2050Detalhes*>(
                    QApplication::activeModalWidget());
                ASSERT_NE(tipo, nullptr);
                shoot(*tipo, "TF_ApuracaoReinfDetalhesR2050Detalhes");
                tipo->B_Sair->click();
            });
            editor->btnAlterarComercializacao->click();
            editor->B_Sair->click();
        });
        pagina->btnAlterar->click();
    });
    naPagina(lista, 1, 1, teR2055, [&](TF_ApuracaoReinfDetalhes& tela) {
        shoot(tela, "TF_ApuracaoReinfDetalhes_R2055");
    });
    // CPRB of company 3 on its assessment 2.
    naPagina(lista, 3, 2, teR2060, [&](TF_ApuracaoReinfDetalhes& tela) {
        shoot(tela, "TF_ApuracaoReinfDetalhes_R2060");
        // The English translator is installed only for the second page shot and the traduz check.
        // It is removed before the editors open, so their shots stay untranslated.
        QTranslator ingles;
        ASSERT_TRUE(ingles.load(QStringLiteral(":/i18n/orvix_en.qm")));
        QCoreApplication::installTranslator(&ingles);
        shoot(tela, "TF_ApuracaoReinfDetalhes_R2060_en");
        // texts with line breaks are found as they stand
        EXPECT_TRUE(rural::traduz("Não foi possivel excluir o evento R-2060 na Receita.\rSegue "
                                  "abaixo o erro retornado.\r")
                        .startsWith("The R-2060 event could not be deleted"));
        QCoreApplication::removeTranslator(&ingles);
        auto* pagina = qobject_cast<TPaginaR2060*>(tela.pagina(teR2060));
        whenModal([&] {
            auto* editor =
                qobject_cast<TF_ApuracaoReinfDetalhesR2060*>(QApplication::activeModalWidget());
            ASSERT_NE(editor, nullptr);
            shoot(*editor, "TF_ApuracaoReinfDetalhesR2060");
            whenModal([&] {
                auto* atividade = qobject_cast<TF_ApuracaoReinfDetalhesR2060Detalhes*>(
                    QApplication::activeModalWidget());
                ASSERT_NE(atividade, nullptr);
                shoot(*atividade, "TF_ApuracaoReinfDetalhesR2060Detalhes");
                atividade->B_Sair->click();
            });
            editor->btnAlterarAtividade->click();
            editor->B_Sair->click();
        });
        pagina->btnAlterar->click();
    });
    // The June 2018 assessment of company 3 is shot on the R-2060 page.
    naPagina(lista, 3, 9101, teR2060, [&](TF_ApuracaoReinfDetalhes& tela) {
        shoot(tela, "TF_ApuracaoReinfDetalhes_CPRB_2018_06");
    });
    // Nine shots: the R-2050 page, editor and detail; the R-2055 page; the R-2060 page, its
    // English version, editor and detail; and the 2018 CPRB page.
    EXPECT_EQ(saved.size(), 9);
    EXPECT_TRUE(errors.isEmpty()) << errors.join('|').toStdString();
}

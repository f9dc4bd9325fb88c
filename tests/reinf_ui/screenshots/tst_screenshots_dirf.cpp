/*
 * Takes screenshots of the DIRF pages of assessment 11 after Apurar on R-4010 and R-4020, two
 * translated shots of the R-4080 page, the nature-of-income lookup, and the R-4040 and R-4080
 * entry dialogs, each with its warning box. Clicking B_Altera opens the workspace modally, and the
 * aoAbrirDetalhes hook runs every step inside it through a whenModal callback. Each dialog opened
 * from there gets its own whenModal, registered just before the click that opens it. The workspace
 * is closed with B_Sair at the end, and the errors collected along the way must be empty.
 */
#include "forms/C_PesquisaGlobal5.h"
#include "forms/celleditors.h"
#include "reinf/U_FluxoApuracao.h"
#include "reinf_ui/U_ApuracaoReinf.h"
#include "reinf_ui/U_ApuracaoReinfDetalhes.h"
#include "reinf_ui/U_ApuracaoReinfR4040.h"
#include "reinf_ui/U_ApuracaoReinfR4080.h"
#include "reinf_ui/U_PaginaDirf.h"
#include "tests/reinf_ui/screenshots/screenshots.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTranslator>

namespace {

// Sets the outer tab first and then the event tab, so the DIRF page is current before its inner
// control switches to the sub-page of `tipo`. aoEntrar then runs with that sub-page current. The
// sub-page is returned so callers can reach its grid and buttons.
TSubPaginaDirf& entraNaDirf(TF_ApuracaoReinfDetalhes& tela, EnumTipoEvento tipo) {
    tela.pgctrlApuracao->setCurrentWidget(tela.tbApuracao);
    // The DIRF page is always taken from the R-4010 key, whatever `tipo` is. subPagina then
    // chooses which of the four events is shown.
    auto* dirf = static_cast<TPaginaDirf*>(tela.pagina(teR4010));
    tela.pgctrlEventos->setCurrentWidget(dirf);
    TSubPaginaDirf* sub = dirf->subPagina(tipo);
    dirf->PgC_Dirf->setCurrentWidget(sub);
    dirf->aoEntrar();
    return *sub;
}

// The warning a check showed, as the user saw it.
void mostraAviso(QWidget* dono, const QString& texto, QMessageBox& caixa) {
    // Passing Qt::Dialog keeps the box a separate window over `dono` rather than a child drawn
    // inside it.
    caixa.setParent(dono, Qt::Dialog);
    caixa.setIcon(QMessageBox::Warning);
    // The title comes from MessageDialog's Warning caption, so the rebuilt box matches the one the
    // check raised.
    caixa.setWindowTitle(MessageDialog::caption(MessageDialog::Warning));
    caixa.setText(texto);
}

} // namespace

// The DIRF page of November after Apurar (editable cells coloured), the nature lookup of an
// R-4020 row, and both entry dialogs with a refused check and its warning.
TEST_F(ScreenshotsTest, Dirf) {
    // The rows for R-4010 and R-4020 are produced before the list opens, so the grids are filled
    // when they are shot.
    TFluxoApuracao(11).apurar({teR4010, teR4020});
    TF_ApuracaoReinf apuracoes;
    apuracoes.resize(820, 420);
    apuracoes.show();
    QApplication::processEvents();
    apuracoes.B_LocalizaClick();
    ASSERT_TRUE(apuracoes.MainTable.locate("id_reinf_apuracao", std::int64_t(11)));
    // The hook must be in place before the B_Altera click at the end. That click blocks in the
    // workspace's modal loop while all of this runs.
    apuracoes.aoAbrirDetalhes = [&](TF_ApuracaoReinfDetalhes& tela) {
        whenModal([&] {
            tela.resize(1280, 680);
            // Each name ends the file name, for example TF_ApuracaoReinfDetalhes_DIRF_R4040.
            const std::pair<EnumTipoEvento, const char*> paginas[] = {
                {teR4010, "R4010"}, {teR4020, "R4020"}, {teR4040, "R4040"}, {teR4080, "R4080"}};
            for (const auto& [tipo, nome] : paginas) {
                entraNaDirf(tela, tipo);
                shoot(tela, QStringLiteral("TF_ApuracaoReinfDetalhes_DIRF_%1").arg(nome));
            }
            // The loop leaves R-4080 current, so both translated shots are of that page. Each
            // translator is removed before it goes out of scope at the end of its iteration.
            for (const char* idioma : {"es", "en"}) {
                QTranslator traducao;
                ASSERT_TRUE(traducao.load(QStringLiteral(":/i18n/orvix_%1.qm").arg(idioma)));
                QCoreApplication::installTranslator(&traducao);
                shoot(tela, QStringLiteral("TF_ApuracaoReinfDetalhes_DIRF_R4080_%1").arg(idioma));
                QCoreApplication::removeTranslator(&traducao);
            }

            TSubPaginaDirf& r4020 = entraNaDirf(tela, teR4020);
            // Registered before the cell button below opens the lookup modally. The lookup is
            // cancelled after its shot, which returns control to the page.
            whenModal([&] {
                QWidget* pesquisa = QApplication::activeModalWidget();
                pesquisa->resize(760, 420);
                shoot(*pesquisa, "TF_PesquisaGlobal5_NaturezaRendimento");
                static_cast<TF_PesquisaGlobal5*>(pesquisa)->B_Cancela->click();
            });
            // Searches the columns by field name for codigo_natureza_rendimento. Its index, with
            // row 0, addresses the cell whose button opens the lookup.
            int natureza = 0;
            const auto& colunas = r4020.grid->gridModel()->columns();
            while (colunas[natureza].fieldName != "codigo_natureza_rendimento")
                ++natureza;
            r4020.grid->view()->cells()->clickButton(r4020.grid->gridModel()->index(0, natureza));

            entraNaDirf(tela, teR4040);
            whenModal([&] {
                TF_ApuracaoReinfDetalhesR4040* d = F_ApuracaoReinfDetalhesR4040;
                d->Edit_CodigoEmpresa->setText("1");
                d->Edit_CodigoEmpresa->link().leave();
                d->Edit_CodigoNaturezaRendimento->setText("20001");
                d->Edit_CodigoNaturezaRendimento->link().leave();
                // Lets the updates from the two codes just entered paint before the dialog is
                // shot.
                QApplication::processEvents();
                shoot(*d, "TF_ApuracaoReinfDetalhesR4040");
                QMessageBox aviso;
                // The last recorded message is taken as the warning the refused check produced. It
                // is rebuilt as a real QMessageBox only so it can be photographed.
                mostraAviso(d, messages.value(messages.size() - 1), aviso);
                shoot(aviso, "TF_ApuracaoReinfDetalhesR4040_Aviso");
                aviso.hide();
                // Queues a No so that any prompt raised by B_Sair is declined and the dialog
                // closes.
                answer({QMessageBox::No});
                d->B_Sair->click();
            });
            // btnAcao of the R-4040 sub-page opens the editor that the whenModal above is waiting
            // for.
            entraNaDirf(tela, teR4040).btnAcao->click();

            entraNaDirf(tela, teR4080);
            whenModal([&] {
                TF_ApuracaoReinfDetalhesR4080* d = F_ApuracaoReinfDetalhesR4080;
                d->Edit_CodigoEmpresa->setText("1");
                d->Edit_CodigoEmpresa->link().leave();
                d->Edit_CodigoEntidade->setText("1001");
                d->Edit_CodigoEntidade->link().leave();
                QApplication::processEvents();
                shoot(*d, "TF_ApuracaoReinfDetalhesR4080");
                QMessageBox aviso;
                mostraAviso(d, messages.value(messages.size() - 1), aviso);
                shoot(aviso, "TF_ApuracaoReinfDetalhesR4080_Aviso");
                aviso.hide();
                answer({QMessageBox::No});
                d->B_Sair->click();
            });
            entraNaDirf(tela, teR4080).btnAcao->click();
            // The answer is queued before the workspace's own B_Sair, so its prompt is declined.
            answer({QMessageBox::No});
            tela.B_Sair->click();
        });
    };
    apuracoes.B_Altera->click();
    // Errors recorded during the run are joined with '|' so that any failure shows them all.
    EXPECT_TRUE(errors.isEmpty()) << errors.join('|').toStdString();
}

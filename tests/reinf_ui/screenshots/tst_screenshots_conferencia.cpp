/*
 * Sends three assessments through the full flow to a simulator process, then shoots each
 * workspace's closing and reconciliation tabs. The configuration rows are pointed at the simulator
 * with zero waits first, so each assess, close and send runs straight through. The fault is armed
 * only between the second and third sends. fotografa selects the company, locates the assessment
 * and opens the workspace with B_Altera. Its shots run from the aoAbrirDetalhes hook through
 * whenModal, and the hook is cleared after each use. The printed report is shot by a timer armed
 * before the print button is clicked.
 */
#include "reinf/U_FluxoApuracao.h"
#include "reinf_ui/U_ApuracaoReinf.h"
#include "reinf_ui/U_ApuracaoReinfDetalhes.h"
#include "reinf_ui/U_PaginaConferencia.h"
#include "tests/reinf_ui/screenshots/screenshots.h"
#include "tests/support/simulatorprocess.h"
#include "tests/support/testenv.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

namespace {

using Tela = TF_ApuracaoReinfDetalhes;

} // namespace

// The reconciliation of November sent to the simulator: company 1 whose totals agree (the page
// and the status panel), company 3 whose first totalizer the Receita skewed by 1,00 (the page,
// the status panel and the printed report, PNG and PDF); and company 3's October, its CPRB.
TEST_F(ScreenshotsTest, ConferenciaDosTotais) {
    orvix::test::SimulatorProcess simulador;
    const std::pair<const char*, std::string> configuracao[] = {
        {"url_base_receita", simulador.url()},
        {"ca_bundle", orvix::test::certsDir() + "/ca.crt"},
        {"pasta_schemas", orvix::test::schemasDir()},
        {"espera_consulta_ms", "0"},
        {"espera_fechamento_ms", "0"},
        {"intervalo_tentativas_ms", "0"}};
    // Each value is spliced into the update as text; the zero waits and zero retry interval keep
    // the flow from pausing.
    for (const auto& [chave, valor] : configuracao)
        conn().executeCommand("update orvix_fis.reinf_configuracao set valor = '" + valor +
                              "' where chave = '" + chave + "'");

    auto envia = [&](IdReinf id) {
        TFluxoApuracao fluxo(id);
        fluxo.apurar();
        fluxo.fechar();
        fluxo.enviar();
        // An ASSERT in this lambda returns only from the lambda, so a failed send fails the test
        // but the later sends still run. The message lists every event's type, state and message.
        ASSERT_EQ(fluxo.situacao(), "EV")
            << scalar("select string_agg(tipo_evento || ' ' || situacao_rfb || ' ' || "
                      "coalesce(mensagem, ''), ' | ') from orvix_fis.reinf_evento where "
                      "id_reinf_apuracao = " +
                      std::to_string(id));
    };
    envia(2); // October of company 3: its CPRB
    envia(11);
    // Armed after assessment 11 is sent, so the skewed totalizer reaches only assessment 12.
    simulador.control("POST", "faults", "wrongtotal*1");
    envia(12);

    TF_ApuracaoReinf apuracoes;
    apuracoes.resize(820, 420);
    apuracoes.show();
    auto fotografa = [&](long long empresa, IdReinf id, const std::function<void(Tela&)>& fotos) {
        // The company is picked by its item data. The events are then processed so the list can
        // reload before the locate.
        apuracoes.cmbEmpresa->setCurrentIndex(apuracoes.cmbEmpresa->findData(qlonglong(empresa)));
        QApplication::processEvents();
        ASSERT_TRUE(apuracoes.MainTable.locate("id_reinf_apuracao", std::int64_t(id)));
        bool fotografou = false;
        apuracoes.aoAbrirDetalhes = [&](Tela& tela) {
            whenModal([&] {
                fotos(tela);
                fotografou = true;
                tela.B_Sair->click();
            });
        };
        apuracoes.B_Altera->click();
        // Clearing the hook stops a later B_Altera from running this call's shots.
        apuracoes.aoAbrirDetalhes = nullptr;
        EXPECT_TRUE(fotografou) << id;
    };

    fotografa(1, 11, [&](Tela& tela) {
        tela.pgctrlApuracao->setCurrentWidget(tela.tbFechamento);
        EXPECT_TRUE(tela.lblConferencia->text().contains("Totais conferem"))
            << tela.lblConferencia->text().toStdString();
        shoot(tela, "TF_ApuracaoReinfDetalhes_Fechamento_TotaisConferem");
        tela.pgctrlApuracao->setCurrentWidget(tela.tbConferencia);
        EXPECT_TRUE(tela.tbConferencia->conferencia().confere());
        shoot(tela, "TF_ApuracaoReinfDetalhes_Conferencia");
    });

    fotografa(3, 2, [&](Tela& tela) {
        tela.pgctrlApuracao->setCurrentWidget(tela.tbConferencia);
        EXPECT_TRUE(tela.tbConferencia->conferencia().confere());
        shoot(tela, "TF_ApuracaoReinfDetalhes_Conferencia_CPRB");
    });

    bool previa = false;
    fotografa(3, 12, [&](Tela& tela) {
        tela.pgctrlApuracao->setCurrentWidget(tela.tbFechamento);
        EXPECT_TRUE(tela.lblConferencia->text().contains("Totais não conferem"))
            << tela.lblConferencia->text().toStdString();
        shoot(tela, "TF_ApuracaoReinfDetalhes_Fechamento_TotaisNaoConferem");
        tela.pgctrlApuracao->setCurrentWidget(tela.tbConferencia);
        EXPECT_FALSE(tela.tbConferencia->conferencia().confere());
        shoot(tela, "TF_ApuracaoReinfDetalhes_Conferencia_Divergente");
        EXPECT_TRUE(
            tela.tbConferencia->salvaRelatorioPdf(QDir(folder).filePath("ConferenciaTotais.pdf")));
        // The timer is armed before the click that opens the preview; previa is checked once the
        // workspace is closed.
        shootPreviewWhenUp(&tela, "ConferenciaTotais", previa);
        tela.tbConferencia->btnImprimir->click();
    });
    EXPECT_TRUE(previa);
    EXPECT_TRUE(QFile::exists(QDir(folder).filePath("ConferenciaTotais.pdf")));
    EXPECT_TRUE(errors.isEmpty()) << errors.join('|').toStdString();
}

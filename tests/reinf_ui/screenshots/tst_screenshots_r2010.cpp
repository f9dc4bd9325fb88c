#include "reinf/U_FluxoApuracao.h"
#include "reinf_ui/U_ApuracaoReinf.h"
#include "reinf_ui/U_ApuracaoReinfDetalhes.h"
#include "reinf_ui/U_PaginaServicosTomados.h"
#include "tests/reinf_ui/screenshots/screenshots.h"
#include "tests/support/simulatorprocess.h"
#include "tests/support/testenv.h"
#include "tests/support/wait.h"

#include <QTabWidget>
#include <QToolButton>
#include <chrono>
#include <thread>

namespace {

using Tela = TF_ApuracaoReinfDetalhes;

void naoFalhar(const std::function<void()>& passo) {
    try {
        passo();
    } catch (const std::exception&) {
        // a refusal is what the picture shows
    }
}

} // namespace

// October of company 1 through its life, sent to the simulator: the services-taken page after
// Apurar, and the status panel before anything was sent, after a send, with the closing in
// processing and with refused events. The workflow moves the month between the pictures, so
// each workspace is open only while it is drawn.
TEST_F(ScreenshotsTest, PaginaServicosTomadosEPainelDeEventos) {
    MessageDialog::setAnswerer([this](const MessageDialog::Request& box) {
        messages << box.text;
        const int sim = box.indexOf(QMessageBox::Yes);
        return sim >= 0 ? sim : 0;
    });
    orvix::test::SimulatorProcess simulador;
    const std::pair<const char*, std::string> configuracao[] = {
        {"url_base_receita", simulador.url()},
        {"ca_bundle", orvix::test::certsDir() + "/ca.crt"},
        {"pasta_schemas", orvix::test::schemasDir()},
        {"espera_consulta_ms", "0"}, // the simulator answers processed batches
        {"espera_fechamento_ms", "0"},
        {"intervalo_tentativas_ms", "0"}};
    for (const auto& [chave, valor] : configuracao)
        conn().executeCommand("update orvix_fis.reinf_configuracao set valor = '" + valor +
                              "' where chave = '" + chave + "'");
    // the company's months as the demo has them, whatever the other pictures prepared on them
    // (an accepted contributor row there would make this R-1000 an alteration)
    auto limpa = [&] {
        conn().executeCommand("delete from orvix_fis.reinf_evento where id_reinf_apuracao in "
                              "(select id_reinf_apuracao from orvix_fis.reinf_apuracao where "
                              "codigo_empresa = 1)");
        conn().executeCommand(
            "update orvix_fis.reinf_apuracao set situacao = 'AB', data_apuracao = null, "
            "usuario_apuracao = null, validade_inicial_autorizada = null, "
            "validade_final_autorizada = null where codigo_empresa = 1");
        conn().executeCommand("update orvix_mat.item_entrada set prev_retencao_principal = "
                              "2200.00 where sequencial_item_entrada = 1");
    };
    limpa();

    TF_ApuracaoReinf apuracoes;
    apuracoes.resize(820, 420);
    apuracoes.show();
    auto fotografa = [&](const QString& nome, const std::function<void(Tela&)>& prepara) {
        apuracoes.B_LocalizaClick();
        ASSERT_TRUE(apuracoes.MainTable.locate("id_reinf_apuracao", std::int64_t(1)));
        bool fotografou = false;
        apuracoes.aoAbrirDetalhes = [&](Tela& tela) {
            whenModal([&] {
                tela.resize(1280, 720);
                prepara(tela);
                shoot(tela, nome);
                fotografou = true;
                tela.B_Sair->click();
            });
        };
        apuracoes.B_Altera->click();
        apuracoes.aoAbrirDetalhes = nullptr;
        EXPECT_TRUE(fotografou) << nome.toStdString();
    };
    auto fechamento = [](Tela& tela) { tela.pgctrlApuracao->setCurrentWidget(tela.tbFechamento); };

    fotografa("TF_ApuracaoReinfDetalhes_Fechamento_SemInformacao", fechamento);

    TFluxoApuracao fluxo(1);
    fluxo.apurar();
    fotografa("TF_ApuracaoReinfDetalhes_ServicosTomados", [](Tela& tela) {
        tela.pgctrlApuracao->setCurrentWidget(tela.tbApuracao);
        auto* pagina = static_cast<TPaginaServicosTomados*>(tela.pagina(teR2010));
        tela.pgctrlEventos->setCurrentWidget(pagina);
        EXPECT_GT(pagina->grdServicosTomados->gridModel()->dataRowCount(), 0);
    });

    fluxo.fechar();
    fluxo.enviar();
    ASSERT_EQ(fluxo.situacao(), "EV")
        << scalar("select string_agg(tipo_evento || ' ' || situacao_rfb || ' ' || "
                  "coalesce(mensagem, ''), ' | ') from orvix_fis.reinf_evento where "
                  "id_reinf_apuracao = 1");
    fotografa("TF_ApuracaoReinfDetalhes_Fechamento_Enviado", fechamento);

    // reopened and closed again; the Receita keeps the closings in processing
    fluxo.reabrir();
    fluxo.fechar();
    simulador.control("POST", "delay", "600000");
    fluxo.enviar();
    ASSERT_EQ(fluxo.situacao(), "PR");
    fotografa("TF_ApuracaoReinfDetalhes_Fechamento_EmProcessamento", fechamento);

    simulador.control("POST", "process");
    simulador.control("POST", "delay", "0");
    orvix::test::waitUntil(
        [&] {
            fluxo.consultar();
            return fluxo.situacao() == "EV";
        },
        "the month sent once the Receita processed its batches");
    ASSERT_EQ(fluxo.situacao(), "EV");

    // a withholding above 11 % of the base: the Receita refuses the services taken
    fluxo.reabrir();
    conn().executeCommand("update orvix_mat.item_entrada set prev_retencao_principal = 5000.00 "
                          "where sequencial_item_entrada = 1");
    fluxo.excluir(teR2010);
    fluxo.apurar({teR2010});
    fluxo.fechar();
    naoFalhar([&] { fluxo.enviar(); });
    fotografa("TF_ApuracaoReinfDetalhes_Fechamento_Recusado", [](Tela& tela) {
        tela.pgctrlApuracao->setCurrentWidget(tela.tbFechamento);
        EXPECT_EQ(tela.painel(teR2010).cor, Tela::Vermelho);
    });

    limpa();
    EXPECT_TRUE(errors.isEmpty()) << errors.join('|').toStdString();
}

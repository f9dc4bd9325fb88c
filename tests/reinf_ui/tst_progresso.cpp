#include "reinf/U_FluxoApuracao.h"
#include "reinf_ui/U_ProgressoApuracao.h"
#include "tests/reinf/enginetest.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

using namespace enginetest;

// The demo month sent from a screen: the workflow runs on the dialog's worker while the
// screen's timer keeps firing, and "Cancelar" stops the send after the event under way.
TEST(ProgressoApuracao, SendThroughTheDialogKeepsTheLoopAliveAndCancelStopsAfterTheEvent) {
    EngineDatabase db;
    // each reception answer takes a while, as the Receita's do; batches are processed at once
    Simulator sim(0, {"delay:150@recepcao"});
    db.useSimulator(sim);
    TFluxoApuracao fluxo(ApuracaoEmpresa1);
    fluxo.apurar();
    fluxo.fechar();

    int ticks = 0;
    int ticksWhenSent = 0;
    bool cancelled = false;
    QTimer screen;
    screen.setInterval(5);
    QObject::connect(&screen, &QTimer::timeout, [&] {
        ++ticks;
        auto* dialog = qobject_cast<ProgressDialog*>(QApplication::activeModalWidget());
        if (!cancelled && dialog && dialog->Memo1->toPlainText().contains(" 1 de ")) {
            cancelled = true;
            ticksWhenSent = ticks;
            dialog->B_Cancela->click();
        }
    });
    screen.start();

    try {
        ExecutaComProgresso(nullptr, QStringLiteral("Enviar Eventos"), fluxo,
                            [](TFluxoApuracao& f) { f.enviar(); });
        FAIL() << "the send ran to its end despite the cancel";
    } catch (const ErroFluxo& e) {
        EXPECT_EQ(e.tipo(), ErroFluxo::Tipo::Cancelado) << e.what();
    }
    EXPECT_TRUE(cancelled);
    EXPECT_GT(ticksWhenSent, 1); // the loop ran while the first event went out
    // the event under way when the user pressed Cancelar is complete; nothing further left
    const int sent = std::stoi(
        db.value("select count(*) from orvix_fis.reinf_evento where xml_envio is not null"));
    EXPECT_GE(sent, 1);
    EXPECT_LE(sent, 2);
    EXPECT_EQ(db.value("select situacao from orvix_fis.reinf_apuracao where id_reinf_apuracao = 1"),
              "FE");
}

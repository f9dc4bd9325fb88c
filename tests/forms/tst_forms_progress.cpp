#include "forms/progressdialog.h"
#include "host/languagedispatcher.h"
#include "reinf_ui/U_ProgressoApuracao.h"

#include <QApplication>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>

using namespace std::chrono_literals;

namespace {

// A send of many events: each step takes a while on the worker and reports a line.
void fakeSend(ProgressDialog::Channel& channel, std::atomic<int>& done, int steps) {
    for (int step = 1; step <= steps && !channel.cancelRequested(); ++step) {
        std::this_thread::sleep_for(10ms);
        done = step;
        channel.line(QStringLiteral("Evento %1 de %2").arg(step).arg(steps));
    }
}

} // namespace

TEST(ProgressDialogTest, KeepsTheLoopAliveAndCancelStopsAfterTheCurrentStep) {
    constexpr int steps = 500;
    const auto uiThread = std::this_thread::get_id();
    std::atomic<int> done{0};
    std::atomic<bool> onWorker{false};
    int ticks = 0;
    int doneAtCancel = -1;
    bool modalWhileRunning = false;

    ProgressDialog dialog(QStringLiteral("Enviar Eventos"));
    QTimer ticker; // a screen's timer keeps firing while the send runs
    ticker.setInterval(5);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        ++ticks;
        if (ticks == 10) { // the user presses "Cancelar" mid-send
            modalWhileRunning = QApplication::activeModalWidget() == &dialog;
            doneAtCancel = done;
            dialog.B_Cancela->click();
        }
    });
    ticker.start();
    QTimer::singleShot(20000, &dialog, [&] { dialog.B_Cancela->click(); }); // never hang

    dialog.run([&](ProgressDialog::Channel& channel) {
        onWorker = std::this_thread::get_id() != uiThread;
        fakeSend(channel, done, steps);
    });

    EXPECT_TRUE(onWorker);
    EXPECT_TRUE(modalWhileRunning);
    EXPECT_GE(ticks, 10);
    ASSERT_GE(doneAtCancel, 0);
    // the step under way when the user cancelled is finished, no further one is started
    EXPECT_LE(done, doneAtCancel + 1);
    EXPECT_LT(done, steps);
    EXPECT_TRUE(dialog.cancelRequested());
    EXPECT_EQ(dialog.Memo1->document()->blockCount(), done.load()); // every line arrived
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST(ProgressDialogTest, TheWorkersExceptionReachesTheCaller) {
    try {
        ProgressDialog::execute(
            nullptr, QStringLiteral("Enviar Eventos"), [](ProgressDialog::Channel& channel) {
                channel.line(QStringLiteral("Evento 1 de 2"));
                throw ErroFluxo(ErroFluxo::Tipo::Transporte, "Erro ao Tentar Transmitir. recusado");
            });
        FAIL() << "the worker's failure was swallowed";
    } catch (const ErroFluxo& e) {
        EXPECT_EQ(e.tipo(), ErroFluxo::Tipo::Transporte);
        EXPECT_STREQ(e.what(), "Erro ao Tentar Transmitir. recusado");
    }
}

// The workflow's observer shows its steps in the dialog and hears its cancel request.
TEST(ProgressDialogTest, WorkflowStepsAreShownAndCancelReachesTheWorkflow) {
    ProgressDialog dialog(QStringLiteral("Enviar Eventos"));
    bool seenCancel = false;
    dialog.run([&](ProgressDialog::Channel& channel) {
        TObservadorProgresso observer(channel);
        ProgressoFluxo step;
        step.etapa = ProgressoFluxo::Etapa::Evento;
        step.atual = 2;
        step.total = 5;
        step.tipo = teR2010;
        step.situacao = "A";
        observer.progresso(step);
        step.etapa = ProgressoFluxo::Etapa::Espera;
        step.esperaMs = 1500;
        observer.progresso(step);
        step.etapa = ProgressoFluxo::Etapa::Mensagem;
        step.texto = "Consultando o fechamento";
        observer.progresso(step);
        QMetaObject::invokeMethod(&dialog, [&] { dialog.B_Cancela->click(); });
        for (int i = 0; i < 2000 && !observer.cancelado(); ++i)
            std::this_thread::sleep_for(1ms);
        seenCancel = observer.cancelado();
    });
    EXPECT_TRUE(seenCancel);
    EXPECT_EQ(dialog.Memo1->toPlainText().toStdString(),
              "R-2010 2 de 5 — autorizado\nAguardando 1.5 s\nConsultando o fechamento");
}

// Each language carries its own number separators into composed texts, and Qt's own dialogs
// (printing) speak it too, Portuguese included.
TEST(LanguageTest, NumbersAndQtDialogsFollowTheLanguage) {
    const struct {
        int language;
        const char* wait;
        const char* print;
    } cases[] = {{LanguageDispatcher::Portuguese, "Aguardando 2,5 s", "Imprimir"},
                 {LanguageDispatcher::Spanish, "Esperando 2,5 s", "Imprimir"},
                 {LanguageDispatcher::English, "Waiting 2.5 s", "Print"}};
    ProgressoFluxo step;
    step.etapa = ProgressoFluxo::Etapa::Espera;
    step.esperaMs = 2500;
    step.texto = "Aguardando 2500 ms pela Receita..."; // the engine's own words, as it sends them
    for (const auto& c : cases) {
        LanguageDispatcher dispatcher;
        dispatcher.setActiveLanguage(c.language);
        EXPECT_EQ(TObservadorProgresso::Linha(step).toStdString(), c.wait);
        EXPECT_EQ(QCoreApplication::translate("QPrintDialog", "Print").toStdString(), c.print)
            << c.language;
    }
    QLocale::setDefault(QLocale::c());
}

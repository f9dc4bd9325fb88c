#pragma once

#include "forms/messagedialog.h"
#include "reinf_ui/U_ApuracaoReinf.h"
#include "reinf_ui/U_ApuracaoReinfDetalhes.h"
#include "tests/reinf/enginetest.h"

#include <QApplication>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

// The list screen shown over a fresh demo copy; message boxes answered by the test and
// recorded, as are the errors that reach the boundary.
class TelasTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Shows the list on the company.
    void abreLista(long long empresa = 1);
    // Opens the workspace through `abrir` (a click) and runs `acao` on it once it is up; the
    // workspace is closed afterwards, answering "Não" to the save prompt unless it closed.
    void naTela(const std::function<void()>& abrir,
                const std::function<void(TF_ApuracaoReinfDetalhes&)>& acao);

    enginetest::EngineDatabase db;
    std::unique_ptr<TF_ApuracaoReinf> lista;
    QStringList mensagens; // every box shown, in order
    QStringList titulos;   // their captions
    QStringList erros;     // every error that reached the boundary
    QMessageBox::StandardButton resposta = QMessageBox::Yes; // to confirmations
};

// Runs `acao` as soon as a modal window of type T is up and active (polled on the event loop,
// since the modal's own exec() keeps the test's call stack waiting).
template <class T> void quandoAbrir(std::function<void(T&)> acao) {
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, acao = std::move(acao)] {
        auto* tela = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!tela || !tela->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        QApplication::setActiveWindow(tela);
        QApplication::processEvents();
        acao(*tela);
    });
    timer->start();
}

// Runs `action` as soon as any modal window is up.
inline void quandoModal(std::function<void()> action) {
    quandoAbrir<QWidget>([action = std::move(action)](QWidget&) { action(); });
}

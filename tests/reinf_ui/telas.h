#pragma once

#include "reinf_ui/U_ApuracaoReinf.h"
#include "reinf_ui/U_ApuracaoReinfDetalhes.h"
#include "tests/reinf/enginetest.h"
#include "forms/messagedialog.h"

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

// Runs `action` as soon as a modal window is up.
void quandoModal(std::function<void()> action);

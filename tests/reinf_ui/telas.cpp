/*
 * Implements the fixture's setup, teardown and the helpers that open screens. SetUp routes every
 * message box to an answerer that records its text and caption and picks the button in `resposta`,
 * and routes boundary errors into `erros`. naTela installs an aoAbrirDetalhes hook, runs the
 * opening click and waits for the workspace modal.
 */
#include "tests/reinf_ui/telas.h"

#include "forms/errorboundary.h"

#include <QComboBox>
#include <QToolButton>

void TelasTest::SetUp() {
    MessageDialog::setAnswerer([this](const MessageDialog::Request& box) {
        mensagens << box.text;
        titulos << box.caption;
        // Answers with the button matching `resposta`.
        const int escolha = box.indexOf(resposta);
        return escolha >= 0 ? escolha : 0; // a box without Yes/No: its only button
    });
    ErrorBoundary::setRoute([this](QObject*, const std::exception& error) {
        erros << QString::fromUtf8(error.what());
    });
}

void TelasTest::TearDown() {
    // The list is destroyed while the answerer and error route are still installed.
    lista.reset();
    MessageDialog::setAnswerer(nullptr);
    ErrorBoundary::clearRoute();
}

void TelasTest::abreLista(long long empresa) {
    lista = std::make_unique<TF_ApuracaoReinf>();
    lista->show();
    QApplication::processEvents();
    lista->cmbEmpresa->setCurrentIndex(lista->cmbEmpresa->findData(qlonglong(empresa)));
    QApplication::processEvents();
}

void TelasTest::naTela(const std::function<void()>& abrir,
                       const std::function<void(TF_ApuracaoReinfDetalhes&)>& acao) {
    bool chegou = false;
    lista->aoAbrirDetalhes = [&](TF_ApuracaoReinfDetalhes& tela) {
        quandoModal([&] {
            chegou = true;
            acao(tela);
            // Closing is skipped when `acao` already closed the workspace. `resposta` is set to No
            // only around B_Sair and restored after, so the save prompt is declined without
            // changing the caller's choice.
            if (tela.isVisible()) {
                const auto antes = resposta;
                resposta = QMessageBox::No;
                tela.B_Sair->click();
                resposta = antes;
            }
        });
    };
    abrir();
    lista->aoAbrirDetalhes = nullptr;
    // `chegou` stays false if the workspace never opened, so `acao` never ran.
    EXPECT_TRUE(chegou) << "the workspace did not open";
}

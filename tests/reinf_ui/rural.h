#pragma once

#include "reinf_ui/U_ApuracaoReinfDetalhesR2050.h"
#include "reinf_ui/U_ApuracaoReinfDetalhesR2050Detalhes.h"
#include "reinf_ui/U_ApuracaoReinfDetalhesR2060.h"
#include "reinf_ui/U_ApuracaoReinfDetalhesR2060Detalhes.h"
#include "reinf_ui/U_EdicaoRural.h"
#include "reinf_ui/U_PaginaR2050.h"
#include "reinf_ui/U_PaginaR2055.h"
#include "reinf_ui/U_PaginaR2060.h"
#include "tests/reinf_ui/telas.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

// The rural-production and CPRB screens over a fresh demo copy: lookups answered by the test
// (the statements they were given are kept), nested editors driven as they come up.
class RuralTest : public TelasTest {
protected:
    void SetUp() override {
        TelasTest::SetUp();
        m_pesquisa = rural::pesquisa;
        rural::pesquisa = [this](QWidget*, const QString& sql, int) {
            pesquisas << sql;
            if (escolhas.isEmpty())
                return orvix::data::Value{};
            return orvix::data::Value{std::int64_t(escolhas.takeFirst())};
        };
    }
    void TearDown() override {
        rural::pesquisa = m_pesquisa;
        TelasTest::TearDown();
    }

    // The workspace of an assessment, on the page of `tipo`.
    void naPagina(long long empresa, long long apuracao, EnumTipoEvento tipo,
                  const std::function<void(TF_ApuracaoReinfDetalhes&)>& acao) {
        abreLista(empresa);
        ASSERT_TRUE(lista->MainTable.locate("id_reinf_apuracao", std::int64_t(apuracao)));
        naTela([&] { lista->B_Altera->click(); },
               [&](TF_ApuracaoReinfDetalhes& tela) {
                   tela.pgctrlApuracao->setCurrentWidget(tela.tbApuracao);
                   tela.pgctrlEventos->setCurrentWidget(tela.pagina(tipo));
                   acao(tela);
               });
    }
    template <class P> static P& paginaDe(TF_ApuracaoReinfDetalhes& tela, EnumTipoEvento tipo) {
        return *qobject_cast<P*>(tela.pagina(tipo));
    }

    QStringList pesquisas;     // statements of the lookups opened
    QList<long long> escolhas; // what the next lookups answer (empty: closed without choice)

private:
    decltype(rural::pesquisa) m_pesquisa;
};

#include "tests/reinf_ui/telas.h"

#include "forms/datagrid.h"
#include "forms/displayformat.h"
#include "reinf/U_FluxoApuracao.h"
#include "reinf_ui/U_PaginaConferencia.h"
#include "reinf_ui/U_RelatorioConferencia.h"

#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>

using Tela = TF_ApuracaoReinfDetalhes;

namespace {

constexpr IdReinf Novembro = 11; // company 1, November 2026

// The grid row of the series whose situation is `situacao`; -1 when none.
int linhaComSituacao(DataGrid* grade, const char* situacao) {
    DataSetModel* m = grade->gridModel();
    for (int r = 0; r < m->rowCount(); ++r) {
        const int dados = m->dataRowOf(r);
        if (dados < 0)
            continue;
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->columns()[c].fieldName == QLatin1String("situacao") &&
                DisplayFormat::value(m->cellValue(dados, c), {}) == QLatin1String(situacao))
                return r;
    }
    return -1;
}

} // namespace

// A month whose first totalizer the Receita skewed by 1,00: the page shows the line in red and
// its events a double-click away, the status panel and the report say the totals disagree, and
// the export carries the lines.
TEST_F(TelasTest, ConferenciaMostraOTotalQueNaoConfere) {
    enginetest::Simulator sim;
    db.useSimulator(sim);
    sim.control("POST", "faults", "wrongtotal*1");
    TFluxoApuracao fluxo(Novembro);
    fluxo.apurar();
    fluxo.fechar();
    fluxo.enviar();
    ASSERT_EQ(fluxo.situacao(), "EV");

    abreLista(1);
    ASSERT_TRUE(lista->MainTable.locate("id_reinf_apuracao", std::int64_t(Novembro)));
    naTela(
        [&] { lista->B_Altera->click(); },
        [&](Tela& tela) {
            tela.pgctrlApuracao->setCurrentWidget(tela.tbFechamento);
            EXPECT_TRUE(tela.lblConferencia->text().contains("Totais não conferem"))
                << tela.lblConferencia->text().toStdString();

            tela.pgctrlApuracao->setCurrentWidget(tela.tbConferencia);
            TPaginaConferencia& pagina = *tela.tbConferencia;
            EXPECT_EQ(pagina.conferencia().divergencias(), 1);
            // the skewed line is one of services taken: informed 1,00 over the assessed
            const int linha = linhaComSituacao(pagina.grdR2000, "I");
            ASSERT_GE(linha, 0);
            EXPECT_EQ(linhaComSituacao(pagina.grdR4000, "I"), -1);

            // its events a double-click away, each with the Receita's return
            int eventos = 0;
            QString retorno;
            pagina.mostraEventos = [&](QDialog& janela) {
                auto* tabela = janela.findChild<QTableWidget*>("grdEventosConferencia");
                eventos = tabela->rowCount();
                retorno = janela.findChild<QPlainTextEdit*>("txtRetornoConferencia")->toPlainText();
            };
            DataGridView* vista = pagina.grdR2000->view();
            emit vista->doubleClicked(vista->model()->index(linha, 2));
            EXPECT_GE(eventos, 1);
            EXPECT_TRUE(retorno.contains("evtTotal")) << retorno.toStdString();

            TRelatorioConferencia relatorio;
            ASSERT_TRUE(relatorio.abre(pagina.conferencia()));
            relatorio.preencheCabecalho({});
            const QString texto = relatorio.pageTexts(1).join('\n');
            EXPECT_TRUE(texto.contains("Totais não conferem")) << texto.toStdString();
            EXPECT_TRUE(texto.contains("Informado difere do apurado")) << texto.toStdString();
            EXPECT_TRUE(texto.contains("CR 116201")) << texto.toStdString();
            // in red: the difference and verdict of the line that disagrees, nothing else
            QStringList vermelhos;
            int semCor = 0;
            for (const PrintedItem& item : relatorio.pageItems(1)) {
                if (item.color == QColor(0xC0, 0x00, 0x00))
                    vermelhos << item.text;
                else if (item.text == QLatin1String("Confere"))
                    semCor += item.color.isValid() ? 0 : 1;
            }
            EXPECT_EQ(vermelhos, QStringList({"1,00", "Informado difere do apurado"}))
                << vermelhos.join('|').toStdString();
            EXPECT_GT(semCor, 0) << "the agreeing lines print in the report's colour";

            QTemporaryDir pasta;
            const QString pdf = pasta.filePath("conferencia.pdf");
            EXPECT_TRUE(pagina.salvaRelatorioPdf(pdf));
            EXPECT_GT(QFile(pdf).size(), 0);
            const QString planilha = pasta.filePath("conferencia.xlsx");
            pagina.exportaPara(planilha);
            EXPECT_GT(QFile(planilha).size(), 0);
            EXPECT_THROW(pagina.exportaPara(pasta.filePath("conferencia.txt")), std::runtime_error);
        });
    EXPECT_TRUE(erros.isEmpty()) << erros.join('|').toStdString();
}

/*
 * Checks that the assessment list and workspace fit small screens: minimum size hints must fit
 * 1280×720, the workspace must keep the 1366×768 it is given, and the chosen grid columns must lie
 * wholly in their viewport. Each case switches to one tab through a callback that returns that
 * tab's grid, or null when only the size is measured.
 */
#include "reinf_ui/U_PaginaServicosTomados.h"
#include "tests/reinf_ui/dirf.h"
#include "tests/reinf_ui/telas.h"

#include <QHeaderView>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

using Tela = TF_ApuracaoReinfDetalhes;

namespace {

// Fields of `view` whose columns are not wholly inside its viewport, unscrolled.
QStringList foraDeVista(DataGridView& view, const QStringList& campos) {
    QStringList fora;
    const auto& colunas = view.gridModel()->columns();
    for (const QString& campo : campos) {
        // Finds the column by field name; one not found ends with c equal to the column count and
        // counts as out of view.
        int c = 0;
        while (c < int(colunas.size()) && colunas[c].fieldName != campo)
            ++c;
        // A column at position 900 and 200 wide ends at 1100, so in a 1000-pixel viewport it is
        // reported.
        if (c == int(colunas.size()) || view.isColumnHidden(c) ||
            view.horizontalHeader()->sectionPosition(c) + view.columnWidth(c) >
                view.viewport()->width())
            fora << campo;
    }
    return fora;
}

} // namespace

// Every screen fits 1366×768 and still 1280×720, with its identifying and money columns in
// view without scrolling sideways.
TEST_F(TelasTest, CadaTelaCabeEm1366x768ComAsColunasQueIdentificamEOsValores) {
    // One tab to check: a trace name, how to reach it, and the fields that must be visible.
    struct Caso {
        const char* nome;
        std::function<DataGridView*(Tela&)> entra; // the screen's grid, if any
        QStringList campos;
    };
    // For event pages without a grid here, the page is shown and entered, and only the sizes are
    // checked.
    auto evento = [](EnumTipoEvento tipo) {
        return [tipo](Tela& tela) -> DataGridView* {
            tela.pgctrlApuracao->setCurrentWidget(tela.tbApuracao);
            tela.pgctrlEventos->setCurrentWidget(tela.pagina(tipo));
            tela.pagina(tipo)->aoEntrar();
            return nullptr;
        };
    };
    // For the withholding subpages, the grid returned is the one of the subpage just entered.
    auto dirf = [](EnumTipoEvento tipo) {
        return [tipo](Tela& tela) { return dirf::entra(tela, tipo).grid->view(); };
    };
    const Caso casos[] = {
        {"contribuinte",
         [](Tela& tela) -> DataGridView* {
             tela.pgctrlApuracao->setCurrentWidget(tela.tbParametros);
             return nullptr;
         },
         {}},
        {"fechamento",
         [](Tela& tela) -> DataGridView* {
             tela.pgctrlApuracao->setCurrentWidget(tela.tbFechamento);
             return nullptr;
         },
         {}},
        {"R-2010",
         [](Tela& tela) -> DataGridView* {
             tela.pgctrlApuracao->setCurrentWidget(tela.tbApuracao);
             auto* pagina = static_cast<TPaginaServicosTomados*>(tela.pagina(teR2010));
             tela.pgctrlEventos->setCurrentWidget(pagina);
             pagina->aoEntrar();
             return pagina->grdServicosTomados->view();
         },
         {"situacao_rfb", "cnpj_prestador", "razao_social_prestador", "nota_entrada", "valor_nota",
          "prev_base_calculo", "prev_retencao_principal", "total_retencao"}},
        {"R-2050", evento(teR2050), {}},
        {"R-2055", evento(teR2055), {}},
        {"R-2060", evento(teR2060), {}},
        {"R-4010",
         dirf(teR4010),
         {"situacao_rfb", "cgc", "razao_social", "codigo_natureza_rendimento", "valor_bruto",
          "rendimento_tributavel", "valor_ir"}},
        {"R-4020",
         dirf(teR4020),
         {"situacao_rfb", "cgc", "razao_social", "codigo_natureza_rendimento", "valor_bruto",
          "base_ir", "valor_ir"}},
        {"R-4040",
         dirf(teR4040),
         {"situacao_rfb", "codigo_natureza_rendimento", "valor_liquido", "valor_base_ir",
          "valor_ir"}},
        {"R-4080",
         dirf(teR4080),
         {"situacao_rfb", "codigo_entidade", "nome", "codigo_natureza_rendimento", "valor_bruto",
          "valor_base_ir", "valor_ir"}},
    };
    abreLista(1);
    // The list is checked against both sizes before any month is opened.
    for (const QSize tamanho : {QSize(1366, 768), QSize(1280, 720)})
        EXPECT_TRUE(lista->minimumSizeHint().width() <= tamanho.width() &&
                    lista->minimumSizeHint().height() <= tamanho.height())
            << "list needs " << lista->minimumSizeHint().width() << "x"
            << lista->minimumSizeHint().height();
    ASSERT_TRUE(lista->MainTable.locate("id_reinf_apuracao", std::int64_t(11)));
    naTela([&] { lista->B_Altera->click(); },
           [&](Tela& tela) {
               // Set once; each case then checks that the workspace did not grow and that its
               // minimum hint fits 1280×720.
               tela.resize(1366, 768);
               for (const Caso& caso : casos) {
                   SCOPED_TRACE(caso.nome);
                   DataGridView* grade = caso.entra(tela);
                   // Lets the layout settle after the tab switch before anything is measured.
                   QApplication::processEvents();
                   const QSize minimo = tela.minimumSizeHint();
                   EXPECT_LE(minimo.width(), 1280);
                   EXPECT_LE(minimo.height(), 720);
                   EXPECT_EQ(tela.size(), QSize(1366, 768)) << "the screen widened itself";
                   if (grade) {
                       EXPECT_EQ(foraDeVista(*grade, caso.campos), QStringList());
                   }
               }
               // every event tab in view, none behind scroll arrows
               for (const QTabWidget* abas : {tela.pgctrlEventos, dirf::pagina(tela).PgC_Dirf})
                   EXPECT_LE(abas->tabBar()->sizeHint().width(), abas->width())
                       << abas->objectName().toStdString();
           });
    EXPECT_TRUE(erros.isEmpty()) << erros.join('|').toStdString();
}

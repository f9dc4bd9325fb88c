#include "reinf/U_FluxoApuracao.h"
#include "tests/reinf_ui/rural.h"

using Tela = TF_ApuracaoReinfDetalhes;
using namespace enginetest;

namespace {

// A suspending process of company 3 valid in October 2026, one of company 3 that ended in
// September, and one of company 1: only the first may be cited in company 3's October.
void processosDeTeste(EngineDatabase& db) {
    db.exec("insert into orvix_fis.reinf_processo (id_reinf_processo, codigo_empresa, "
            "codigo_tipo_processo, numero_processo, inicio_validade, fim_validade) values "
            "(10, 3, 1, '10880999888202611', date '2026-01-01', null), "
            "(11, 3, 1, '10880999777202611', date '2026-01-01', date '2026-09-30'), "
            "(12, 1, 1, '10880999666202611', date '2026-01-01', null)");
    db.exec("insert into orvix_fis.reinf_processo_suspensao (id_reinf_processo_suspensao, "
            "id_reinf_processo, codigo_suspensao, codigo_indicativo_suspensao, data_decisao) "
            "values (10, 10, 1, 3, date '2026-01-05'), (11, 11, 1, 3, date '2026-01-05'), "
            "(12, 12, 1, 3, date '2026-01-05')");
}

std::string ultimo(EngineDatabase& db, const std::string& tipo, IdReinf apuracao) {
    return db.value("select situacao_rfb from orvix_fis.reinf_evento where tipo_evento = '" + tipo +
                    "' and id_reinf_apuracao = " + std::to_string(apuracao) +
                    " order by id_reinf_evento desc limit 1");
}

// Closes and sends the month from the workspace; the send ends with the period accepted.
void fecharEEnviar(Tela& tela) {
    tela.btnFechar->click();
    ASSERT_EQ(tela.situacao(), "FE");
    tela.btnEnviar->click();
    ASSERT_EQ(tela.situacao(), "EV");
}

} // namespace

// Company 3's October through the screens: an adjustment and a suspending process added to the
// activity, the month sent, reopened, the R-2060 withdrawn with "Retificar Evento", the
// activity changed and the month sent again.
TEST_F(RuralTest, CprbEnviadaRetificadaEEnviadaDeNovo) {
    Simulator sim;
    db.useSimulator(sim);
    processosDeTeste(db);
    const std::string ajuste = db.value("select min(codigo) from orvix_fis.v_reinf_2060_ajuste");
    naPagina(3, ApuracaoEmpresa3, teR2060, [&](Tela& tela) {
        auto& cprb = paginaDe<TPaginaR2060>(tela, teR2060);
        ASSERT_EQ(cprb.query.recordCount(), 1);
        ASSERT_TRUE(cprb.btnAlterar->isEnabled());
        escolhas = {std::stoll(ajuste), 10};
        quandoAbrir<TF_ApuracaoReinfDetalhesR2060>([&](TF_ApuracaoReinfDetalhesR2060& editor) {
            EXPECT_EQ(editor.campoEmpresa->lblNome->text(), "EMPRESA ASSOCIADA DEMO LTDA");
            quandoAbrir<TF_ApuracaoReinfDetalhesR2060Detalhes>(
                [&](TF_ApuracaoReinfDetalhesR2060Detalhes& atividade) {
                    atividade.btnAdicionarAjuste->click();
                    auto& ajustes = atividade.qry2060Ajustes;
                    ajustes.field("tipo_ajuste").setValue(std::int64_t(0));
                    ajustes.field("valor_ajuste").setAsString("100");
                    ajustes.field("descricao_ajuste").setAsString("Devolucao");
                    atividade.btnAdicionarProcesso->click();
                    atividade.qry2060Processos.field("valor_contribuicao_suspensa")
                        .setAsString("50");
                    atividade.B_Grava->click();
                });
            editor.btnAlterarAtividade->click();
            auto& atividades = editor.qry2060Atividade;
            // demo: revenue 80000 with a reduction of 2000; now 100 more
            EXPECT_EQ(atividades.field("total_reducao").asString(), "2100");
            EXPECT_EQ(atividades.field("base_calculo").asString(), "77900");
            // the demo's process does not suspend enforceability (92): only the new one counts
            EXPECT_EQ(atividades.field("valor_cprb_suspensa").asString(), "50");
            editor.B_Grava->click();
        });
        cprb.btnAlterar->click();
        EXPECT_EQ(cprb.query.field("ajuste_reducao").asString(), "2100");
        EXPECT_EQ(cprb.query.field("valor_cprb_processo").asString(), "50");
        // the lookup offered only the contributor's processes valid in the month
        ASSERT_EQ(pesquisas.size(), 2);
        orvix::data::Query oferecidos(
            "data_base", "select string_agg(\"ID\"::text, ',' order by \"ID\") ids from (" +
                             pesquisas[1].toStdString() + ") p");
        oferecidos.open();
        EXPECT_EQ(oferecidos.field("ids").asString(), "4,10");

        fecharEEnviar(tela);
        EXPECT_EQ(cprb.query.field("situacao_rfb").asString(), "A");
        EXPECT_FALSE(cprb.btnRetificar->isEnabled()); // only in an open month

        tela.btnFechar->click(); // reopening at the Receita, confirmed
        ASSERT_EQ(tela.situacao(), "AB");
        EXPECT_TRUE(cprb.btnRetificar->isEnabled());
        EXPECT_FALSE(cprb.btnAlterar->isEnabled());
        cprb.btnRetificar->click();
        EXPECT_EQ(titulos.last(), "CPRB");
        EXPECT_EQ(cprb.query.field("situacao_rfb").asString(), "NE");
        EXPECT_TRUE(cprb.btnAlterar->isEnabled());

        quandoAbrir<TF_ApuracaoReinfDetalhesR2060>([&](TF_ApuracaoReinfDetalhesR2060& editor) {
            quandoAbrir<TF_ApuracaoReinfDetalhesR2060Detalhes>(
                [&](TF_ApuracaoReinfDetalhesR2060Detalhes& atividade) {
                    atividade.MainTable->field("valor_receita_atividade").setAsString("90000");
                    atividade.B_Grava->click();
                });
            editor.btnAlterarAtividade->click();
            editor.B_Grava->click();
        });
        cprb.btnAlterar->click();
        EXPECT_EQ(cprb.query.field("valor_receita_atividade").asString(), "90000");
        fecharEEnviar(tela);
    });
    EXPECT_TRUE(erros.isEmpty()) << erros.join('|').toStdString();
    EXPECT_EQ(db.value("select count(*) from orvix_fis.reinf_evento x join orvix_fis.reinf_evento "
                       "e on e.id_reinf_evento = x.id_reinf_evento_referencia where x.tipo_evento "
                       "= 'R9000' and x.situacao_rfb = 'A' and e.tipo_evento = 'R2060'"),
              "1");
    EXPECT_EQ(ultimo(db, "R2060", ApuracaoEmpresa3), "A");
    EXPECT_EQ(db.value("select valor_receita_atividade from orvix_fis.reinf_2060_atividade "
                       "where id_reinf_2060_atividade = 1"),
              "90000.00");
}

// Company 1's November after its October went out: R-2055 assessed, an establishment with a
// commercialization and a process entered through the editors, the month sent and reopened,
// and the R-2055 withdrawn: one R-9000 per accepted event, the rows kept.
TEST_F(RuralTest, ProducaoRuralEnviadaEAquisicaoExcluida) {
    Simulator sim;
    db.useSimulator(sim);
    {
        TFluxoApuracao outubro(ApuracaoEmpresa1);
        outubro.apurar();
        outubro.fechar();
        outubro.enviar();
    }
    constexpr IdReinf Novembro = 11;
    naPagina(1, Novembro, teR2055, [&](Tela& tela) {
        auto& aquisicao = paginaDe<TPaginaR2055>(tela, teR2055);
        aquisicao.btnApurarR2055->click();
        EXPECT_EQ(titulos.value(0), "Apurar Produção Rural");
        ASSERT_GT(aquisicao.query.recordCount(), 0);

        tela.pgctrlEventos->setCurrentWidget(tela.pagina(teR2050));
        auto& comercializacao = paginaDe<TPaginaR2050>(tela, teR2050);
        escolhas = {1};
        quandoAbrir<TF_ApuracaoReinfDetalhesR2050>([&](TF_ApuracaoReinfDetalhesR2050& editor) {
            editor.campoEmpresa->edtEmpresa->setText("2"); // the own branch
            emit editor.campoEmpresa->edtEmpresa->editingFinished();
            EXPECT_EQ(editor.campoEmpresa->lblNome->text(),
                      "ORVIX DEMO INDUSTRIA LTDA - FILIAL RIBEIRAO PRETO");
            editor.MainTable->field("valor_contribuicao").setAsString("1200");
            editor.MainTable->field("valor_contribuicao_gilrat").setAsString("100");
            editor.MainTable->field("valor_contribuicao_senar").setAsString("250");
            quandoAbrir<TF_ApuracaoReinfDetalhesR2050Detalhes>(
                [&](TF_ApuracaoReinfDetalhesR2050Detalhes& tipo) {
                    tipo.edtIndicador->setText("1");
                    emit tipo.edtIndicador->editingFinished();
                    tipo.MainTable->field("valor_receita_bruta").setAsString("100000");
                    tipo.btnAdicionarProcesso->click();
                    tipo.qry2050Processos.field("valor_contrib_suspensa").setAsString("300");
                    tipo.B_Grava->click();
                });
            // the establishment is new: it is stored first, so the type gets its key
            editor.btnAdicionarComercializacao->click();
            EXPECT_EQ(editor.qry2050Comercializacao.recordCount(), 1);
            editor.B_Grava->click();
        });
        comercializacao.btnAdicionar->click();
        ASSERT_EQ(comercializacao.query.recordCount(), 1);
        EXPECT_EQ(comercializacao.query.field("total_receita_bruta").asString(), "100000");
        EXPECT_EQ(comercializacao.query.field("total_contrib_suspensa").asString(), "300");
        EXPECT_EQ(comercializacao.query.field("numero_inscricao").asString(), "11222333000262");

        fecharEEnviar(tela);
        tela.btnFechar->click();
        ASSERT_EQ(tela.situacao(), "AB");
        tela.pgctrlEventos->setCurrentWidget(&aquisicao);
        const int linhas = aquisicao.query.recordCount();
        aquisicao.btnLimparProducaoRural->click();
        EXPECT_EQ(aquisicao.query.recordCount(), linhas); // rows of accepted events stay
        EXPECT_EQ(aquisicao.query.field("situacao_rfb").asString(), "NE");
    });
    EXPECT_TRUE(erros.isEmpty()) << erros.join('|').toStdString();
    EXPECT_EQ(db.value("select count(*) from orvix_fis.reinf_evento e where e.tipo_evento = "
                       "'R2055' and e.id_reinf_apuracao = 11 and e.situacao_rfb = 'A' and not "
                       "exists (select 1 from orvix_fis.reinf_evento x where x.tipo_evento = "
                       "'R9000' and x.situacao_rfb = 'A' and x.id_reinf_evento_referencia = "
                       "e.id_reinf_evento)"),
              "0");
    // the registration number stored is the chosen branch's CNPJ
    EXPECT_EQ(
        db.value("select numero_inscricao from orvix_fis.reinf_2050 where codigo_empresa = 2"),
        "11222333000262");
    EXPECT_NE(db.value("select count(*) from orvix_fis.reinf_evento where tipo_evento = 'R9000' "
                       "and id_reinf_apuracao = 11 and situacao_rfb = 'A'"),
              "0");
}

/*
 * Drives the R-2060 and R-2055 pages of the REINF assessment detail screen and checks each outcome
 * in three places: the boxes shown (mensagens, titulos), the page's query fields and buttons, and
 * row counts in orvix_fis tables. A test sets up the month in one of two ways: TFluxoApuracao
 * steps run in the order apurar, fechar, enviar, reabrir, or SQL run directly. It then opens the
 * page with naPagina and clicks. Tests that send to the Receita attach a Simulator before the
 * first flow step, and can inject faults into it. Each test ends by requiring that erros stayed
 * empty.
 */
#include "reinf/U_FluxoApuracao.h"
#include "tests/reinf_ui/rural.h"

using Tela = TF_ApuracaoReinfDetalhes;
using namespace enginetest;

namespace {

// The month sent and reopened at the Receita: its events stay accepted, the month is open.
void enviadoEReaberto(IdReinf apuracao) {
    // A fresh flow object per call; reabrir comes after enviar, so the events keep the state the
    // send gave them while the month itself is open again.
    TFluxoApuracao fluxo(apuracao);
    fluxo.apurar();
    fluxo.fechar();
    fluxo.enviar();
    fluxo.reabrir();
}

// Used as the apuracao id; the queries below repeat the literal 11, which must stay equal to it.
constexpr IdReinf Novembro1 = 11;

} // namespace

// "Retificar Evento" declined does nothing; with the Receita failing it says so and keeps
// what was recorded (the event accepted, its exclusion waiting); run again, it completes.
TEST_F(RuralTest, RetificarRecusadoFalhaERetoma) {
    Simulator sim;
    // Attached before enviadoEReaberto so that the send and reopen go to the simulator.
    db.useSimulator(sim);
    enviadoEReaberto(ApuracaoEmpresa3);
    // Kept as text and embedded in the select below to read the event id of R-2060 row 1.
    const std::string r2060 = "(select id_reinf_evento from orvix_fis.reinf_2060 where "
                              "id_reinf_2060 = 1)";
    const std::string evento = db.value("select " + r2060);
    ASSERT_EQ(db.value("select situacao_rfb from orvix_fis.reinf_evento where id_reinf_evento "
                       "= " +
                       evento),
              "A");
    // Counts the R9000 events that point at this event; it measures whether a withdrawal was
    // recorded, whatever its state.
    const std::string exclusoes = "select count(*) from orvix_fis.reinf_evento where tipo_evento "
                                  "= 'R9000' and id_reinf_evento_referencia = " +
                                  evento;
    naPagina(3, ApuracaoEmpresa3, teR2060, [&](Tela& tela) {
        auto& pagina = paginaDe<TPaginaR2060>(tela, teR2060);
        ASSERT_TRUE(pagina.btnRetificar->isEnabled());

        // Declines the confirmation; the answer is set back to Yes at once so the later clicks
        // confirm.
        resposta = QMessageBox::No;
        pagina.btnRetificar->click();
        resposta = QMessageBox::Yes;
        // Declining must record nothing.
        EXPECT_EQ(db.value(exclusoes), "0");

        // Every call to reception now answers 500, so the withdrawal fails at the Receita after
        // the click.
        sim.control("POST", "faults", "http500@recepcao");
        mensagens.clear();
        pagina.btnRetificar->click();
        // The confirmation question and the error box; joining the list in the failure message
        // shows what appeared instead.
        ASSERT_EQ(mensagens.size(), 2) << mensagens.join('|').toStdString();
        EXPECT_EQ(titulos.last(), "Excluir R-2060 Reinf");
        EXPECT_TRUE(mensagens.last().startsWith("Não foi possivel excluir o evento R-2060 na "
                                                "Receita.\rSegue abaixo o erro retornado.\r"))
            << mensagens.last().toStdString();
        EXPECT_EQ(db.value("select situacao_rfb from orvix_fis.reinf_evento where "
                           "id_reinf_evento = " +
                           evento),
                  "A");
        // The exclusion stays recorded while the original event stays accepted, and the button
        // stays enabled so the user can run it again.
        EXPECT_EQ(db.value(exclusoes), "1");
        EXPECT_EQ(pagina.query.field("situacao_rfb").asString(), "A");
        EXPECT_TRUE(pagina.btnRetificar->isEnabled());

        // With faults cleared, the third click completes; the page then shows the event as NE and
        // allows editing again.
        sim.control("DELETE", "faults");
        pagina.btnRetificar->click();
        EXPECT_EQ(pagina.query.field("situacao_rfb").asString(), "NE");
        EXPECT_TRUE(pagina.btnAlterar->isEnabled());
    });
    EXPECT_TRUE(erros.isEmpty()) << erros.join('|').toStdString();
    // Still exactly one R9000, now accepted: the retry completed the recorded exclusion rather
    // than adding a second.
    EXPECT_EQ(db.value(exclusoes + " and situacao_rfb = 'A'"), "1");
    // No R9000 is left in any other state anywhere in the database.
    EXPECT_EQ(db.value("select count(*) from orvix_fis.reinf_evento where tipo_evento = 'R9000' "
                       "and situacao_rfb <> 'A'"),
              "0");
}

// R-2055 "Apurar": not offered outside an open month; a failing assessment procedure says so
// and leaves nothing behind; without an accepted closing it only assesses again.
TEST_F(RuralTest, ApurarAquisicaoPorSituacao) {
    const std::string linhas = "select count(*) from orvix_fis.reinf_2055 where "
                               "id_reinf_apuracao = 11";
    // The cases run in order against the same database: case two sets the month to 'AB' and
    // creates the failing trigger, and case three relies on that state and drops the trigger.
    struct Caso {
        const char* nome;
        std::vector<const char*> antes; // statements run before the click
        const char* titulo;             // caption of the last box
        const char* mensagem;           // start of the last box's text
        bool assessa;
    };
    const Caso casos[] = {
        {"mês fechado",
         {"update orvix_fis.reinf_apuracao set situacao = 'FE' where id_reinf_apuracao = 11"},
         nullptr,
         nullptr,
         false},
        {"falha do procedimento",
         {"update orvix_fis.reinf_apuracao set situacao = 'AB' where id_reinf_apuracao = 11",
          "create function orvix_fis.falha_2055() returns trigger language plpgsql as "
          "$$ begin raise exception 'falha simulada'; end $$",
          "create trigger falha_2055 before insert on orvix_fis.reinf_2055 "
          "for each row execute function orvix_fis.falha_2055()"},
         "Apurar Reinf",
         "Não foi Possível Apurar o Aquisição de Produção Rural.\rSegue abaixo o erro "
         "retornado.\r",
         false},
        {"sem fechamento aceito",
         {"drop trigger falha_2055 on orvix_fis.reinf_2055"},
         nullptr,
         nullptr,
         true},
    };
    for (const Caso& caso : casos) {
        // Labels the failures of this case in the output.
        SCOPED_TRACE(caso.nome);
        for (const char* sql : caso.antes)
            db.exec(sql);
        mensagens.clear();
        titulos.clear();
        // Read before the click, because the click may change the page.
        bool habilitado = false;
        naPagina(1, Novembro1, teR2055, [&](Tela& tela) {
            auto& pagina = paginaDe<TPaginaR2055>(tela, teR2055);
            habilitado = pagina.btnApurarR2055->isEnabled();
            pagina.btnApurarR2055->click();
        });
        // The button is enabled only where a box or an assessment is expected: false for the
        // closed month, true for the other two cases.
        EXPECT_EQ(habilitado, caso.mensagem || caso.assessa);
        if (caso.titulo) {
            EXPECT_EQ(titulos.value(titulos.size() - 1).toStdString(), caso.titulo);
            EXPECT_TRUE(mensagens.value(mensagens.size() - 1).startsWith(caso.mensagem))
                << mensagens.join('|').toStdString();
        } else {
            // With no expected caption, one box appears when the button was enabled and none when
            // it was not.
            EXPECT_EQ(mensagens.size(), habilitado ? 1 : 0) << mensagens.join('|').toStdString();
        }
        // In the failing case the trigger aborts the insert and no row remains, so rows exist only
        // where an assessment succeeded.
        EXPECT_EQ(db.value(linhas) != "0", caso.assessa);
    }
    // No case had an accepted closing, so no withdrawal may have been generated.
    EXPECT_EQ(db.value("select count(*) from orvix_fis.reinf_evento where tipo_evento = 'R9000'"),
              "0");
    EXPECT_TRUE(erros.isEmpty()) << erros.join('|').toStdString();
}

// After an accepted closing, R-2055 "Apurar" withdraws each accepted event at the Receita
// before assessing again.
TEST_F(RuralTest, ApurarAquisicaoComFechamentoAceito) {
    Simulator sim;
    db.useSimulator(sim);
    {
        // October of company 1 goes out first; the braces end this flow before November is sent
        // and reopened.
        TFluxoApuracao outubro(ApuracaoEmpresa1);
        outubro.apurar();
        outubro.fechar();
        outubro.enviar();
    }
    enviadoEReaberto(Novembro1);
    const std::string aceitos =
        db.value("select count(*) from orvix_fis.reinf_evento where id_reinf_apuracao = 11 and "
                 "tipo_evento = 'R2055' and situacao_rfb = 'A'");
    // Ensures there is something to withdraw, so the final comparison is not 0 against 0.
    ASSERT_NE(aceitos, "0");
    naPagina(1, Novembro1, teR2055, [&](Tela& tela) {
        auto& pagina = paginaDe<TPaginaR2055>(tela, teR2055);
        EXPECT_EQ(pagina.query.field("situacao_rfb").asString(), "A");
        pagina.btnApurarR2055->click();
        // The first box warns that the event was already authorised; the assessment then proceeds.
        EXPECT_TRUE(mensagens.first().startsWith("ATENÇÃO! Este evento já foi autorizado"));
        EXPECT_EQ(pagina.query.field("situacao_rfb").asString(), "NE");
    });
    EXPECT_TRUE(erros.isEmpty()) << erros.join('|').toStdString();
    // One accepted R9000 for each R-2055 event that was accepted before the click.
    EXPECT_EQ(db.value("select count(*) from orvix_fis.reinf_evento where id_reinf_apuracao = 11 "
                       "and tipo_evento = 'R9000' and situacao_rfb = 'A'"),
              aceitos);
}

// R-2055 "Excluir" by each row's event: any event in processing refuses before anything
// changes; unsent rows go with their acquisitions, processes and events.
TEST_F(RuralTest, ExcluirAquisicaoPeloEstadoDasLinhas) {
    // Assesses only R-2055, so the month holds rows but nothing was sent.
    TFluxoApuracao(Novembro1).apurar({teR2055});
    // A hand-made event 9001 is linked to the lowest-id row, so each case can set its state
    // directly.
    db.exec("insert into orvix_fis.reinf_evento (id_reinf_evento, id_reinf_apuracao, "
            "tipo_evento, situacao_rfb) values (9001, 11, 'R2055', 'NE')");
    db.exec("update orvix_fis.reinf_2055 set id_reinf_evento = 9001 where id_reinf_2055 = "
            "(select min(id_reinf_2055) from orvix_fis.reinf_2055 where id_reinf_apuracao = 11)");
    // Counts rows over all months, as does the check after each case.
    const std::string linhas = db.value("select count(*) from orvix_fis.reinf_2055");
    ASSERT_NE(linhas, "0");
    struct Caso {
        const char* nome;
        const char* evento; // state given to event 9001
        const char* titulo;
        const char* mensagem; // nullptr: no box after the question
        bool excluidas;
    };
    const Caso casos[] = {
        {"uma em processamento", "P", "Reabrir Reinf",
         "Não foi possivel reabrir o Reinf na Receita.\rSegue abaixo o erro retornado.\rO "
         "evento 9001 está em processamento",
         false},
        {"não enviadas", "NE", nullptr, nullptr, true},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // The state is applied before each click, on top of what the previous case left.
        db.exec(std::string("update orvix_fis.reinf_evento set situacao_rfb = '") + caso.evento +
                "' where id_reinf_evento = 9001");
        mensagens.clear();
        naPagina(1, Novembro1, teR2055, [&](Tela& tela) {
            paginaDe<TPaginaR2055>(tela, teR2055).btnLimparProducaoRural->click();
        });
        // The confirmation question always comes first, whatever the rows' state.
        EXPECT_EQ(mensagens.value(0), "Deseja excluir as informações da Produção Rural?");
        if (caso.mensagem) {
            EXPECT_EQ(titulos.value(titulos.size() - 1).toStdString(), caso.titulo);
            EXPECT_TRUE(mensagens.value(mensagens.size() - 1).startsWith(caso.mensagem))
                << mensagens.join('|').toStdString();
        }
        // 'P' must leave every row in place; 'NE' must remove them all.
        EXPECT_EQ(db.value("select count(*) from orvix_fis.reinf_2055"),
                  caso.excluidas ? "0" : linhas);
    }
    // After the last case the acquisitions and the R2055 events are gone as well.
    EXPECT_EQ(db.value("select count(*) from orvix_fis.reinf_2055_aquisicao"), "0");
    EXPECT_EQ(db.value("select count(*) from orvix_fis.reinf_evento where tipo_evento = 'R2055'"),
              "0");
    EXPECT_TRUE(erros.isEmpty()) << erros.join('|').toStdString();
}

/*
 * Tests for the Reinf assessment detail screen, driven through its list against rows in the
 * fixture database. Each test edits stored rows with SQL, reopens the list with abreLista(1) and
 * locates an assessment. It then opens the screen with Novo or Altera inside naTela, whose second
 * callback inspects the open screen. The checks cover which controls follow the stored situation,
 * the per-type event panels, the Apurar messages, the close/send/reopen flow against the
 * simulator, and saving over a row another session changed. Dialog texts and titles are read from
 * mensagens and titulos, failures from erros, and resposta gives the answer to confirmations.
 */
#include "reinf_ui/U_PaginaServicosTomados.h"
#include "tests/reinf_ui/telas.h"

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

using Tela = TF_ApuracaoReinfDetalhes;

// What may be edited and done follows the stored situation of the assessment.
TEST_F(TelasTest, EdicaoSegueASituacao) {
    // Each row pairs a stored situation with the enabled state expected of each control. novo
    // opens the screen with B_Novo instead of B_Altera, and the "AB novo" row differs from "AB"
    // only in that the competência field is editable.
    struct Caso {
        const char* nome;
        const char* situacao;
        bool novo;
        bool competencia, apurar, fechar, enviar, consultar, contribuinte;
        const char* fecharTexto;
        QColor cor;
    };
    // Fields in order are: name, situacao, novo, the
    // competencia/apurar/fechar/enviar/consultar/contribuinte flags, the Fechar caption and the
    // colour. For example, "FE" expects only Fechar, Enviar and Consultar enabled, with Fechar
    // reading "Reabrir".
    const Caso casos[] = {
        {"AB novo", "AB", true, true, true, true, false, false, true, "Fechar", Tela::Vermelho},
        {"AB", "AB", false, false, true, true, false, false, true, "Fechar", Tela::Vermelho},
        {"FE", "FE", false, false, false, true, true, true, false, "Reabrir", Tela::Vermelho},
        {"EV", "EV", false, false, false, true, false, false, false, "Reabrir", Tela::Verde},
        {"PR", "PR", false, false, false, false, false, true, false, "Fechar Apuração",
         Tela::Laranja},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Every row reuses assessment 11, so its situation is rewritten before each opening and
        // the list is reopened to read the new value.
        db.exec(std::string("update orvix_fis.reinf_apuracao set situacao = '") + caso.situacao +
                "' where id_reinf_apuracao = 11");
        abreLista(1);
        ASSERT_TRUE(lista->MainTable.locate("id_reinf_apuracao", std::int64_t(11)));
        // The first lambda opens the screen from the list, and the checks run in the second, which
        // receives that screen.
        naTela([&] { caso.novo ? lista->B_Novo->click() : lista->B_Altera->click(); },
               [&](Tela& tela) {
                   EXPECT_EQ(tela.edtCompetencia->isEnabled(), caso.competencia);
                   EXPECT_EQ(tela.btnApurar->isEnabled(), caso.apurar);
                   EXPECT_EQ(tela.btnFechar->isEnabled(), caso.fechar);
                   EXPECT_EQ(tela.btnFechar->text(), caso.fecharTexto);
                   EXPECT_EQ(tela.btnEnviar->isEnabled(), caso.enviar);
                   EXPECT_EQ(tela.btnConsultar->isEnabled(), caso.consultar);
                   // Classificação, Contato and E-mail share the contribuinte flag. The object
                   // name streamed into the failure tells which widget differed.
                   for (QWidget* w : {static_cast<QWidget*>(tela.cmbClassificacao),
                                      static_cast<QWidget*>(tela.edtContato),
                                      static_cast<QWidget*>(tela.edtEmail)})
                       EXPECT_EQ(w->isEnabled(), caso.contribuinte)
                           << w->objectName().toStdString();
                   // nothing was sent for the contributor yet: the environment may change
                   EXPECT_TRUE(tela.cmbAmbiente->isEnabled());
                   // The colour is checked through the label's style sheet, which must contain the
                   // colour's QColor::name() form.
                   EXPECT_TRUE(tela.txtSituacaoDescricao->styleSheet().contains(caso.cor.name()))
                       << tela.txtSituacaoDescricao->styleSheet().toStdString();
               });
    }
}

// The status panel from prepared event rows of assessment 1.
TEST_F(TelasTest, PainelDeEventosPelasLinhasGravadas) {
    // Expected state of one event type's panel: its colour, whether the error and consulta links
    // show, and optionally the exact summary text. A null resumo skips the text check.
    struct Esperado {
        EnumTipoEvento tipo;
        QColor cor;
        bool erro, consulta;
        const char* resumo = nullptr; // counts by state, then the latest message or receipt
    };
    struct Caso {
        const char* nome;
        const char* situacao;
        // eventos is pasted verbatim into a VALUES list, and null leaves the assessment with no
        // event rows.
        const char* eventos; // values of (id, tipo, situacao_rfb, referencia, mensagem)
        std::vector<Esperado> esperado;
    };
    // For example, "NE e P do mesmo tipo" inserts one not-sent and one processing R2010 row. Its
    // panel turns red, shows both links and lists both counts followed by the NE row's message.
    // R1070 rows whose only event is cancelled by an R9000 pointing at them stay silver, as if
    // absent.
    const Caso casos[] = {
        {"sem eventos",
         "AB",
         nullptr,
         {{teR1000, Tela::Prata, false, false, "Sem informação"},
          {teR2099, Tela::Prata, false, false}}},
        {"NE e P do mesmo tipo",
         "AB",
         "(9001, 'R2010', 'NE', null, 'CNPJ inválido'), (9002, 'R2010', 'P', null, null)",
         {{teR2010, Tela::Vermelho, true, true,
           "Em processamento: 1\nNão enviados: 1\nCNPJ inválido"},
          {teR1000, Tela::Prata, false, false}}},
        {"só linhas excluídas por R-9000",
         "EV",
         "(9001, 'R1070', 'A', null, null), (9002, 'R9000', 'A', 9001, null)",
         {{teR1070, Tela::Prata, false, false}}},
        {"fechamento em processamento",
         "PR",
         "(9001, 'R2099', 'NE', null, 'antigo'), (9002, 'R2099', 'P', null, null), "
         "(9003, 'R1000', 'A', null, null)",
         {{teR2099, Tela::Laranja, false, true, "Em processamento: 1"},
          {teR1000, Tela::Verde, false, false, "Aceitos: 1"}}},
        {"fechamento NE com mensagem",
         "FE",
         "(9001, 'R4099', 'NE', null, 'recusado')",
         {{teR4099, Tela::Vermelho, true, false}}},
        {"fechamento NE sem mensagem",
         "FE",
         "(9001, 'R2099', 'NE', null, null)",
         {{teR2099, Tela::Vermelho, false, false}}},
        {"fechamento de apuração aberta",
         "AB",
         "(9001, 'R2099', 'A', null, null)",
         {{teR2099, Tela::Prata, false, false}}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Test rows use ids from 9000 up, so deleting that range clears the previous case without
        // touching the fixture's own events.
        db.exec("delete from orvix_fis.reinf_evento where id_reinf_evento >= 9000");
        db.exec(std::string("update orvix_fis.reinf_apuracao set situacao = '") + caso.situacao +
                "' where id_reinf_apuracao = 1");
        // The reference column comes from the VALUES list as null or a bare number, hence the
        // bigint cast. Every inserted row belongs to assessment 1.
        if (caso.eventos)
            db.exec(std::string("insert into orvix_fis.reinf_evento (id_reinf_evento, "
                                "id_reinf_apuracao, tipo_evento, situacao_rfb, "
                                "id_reinf_evento_referencia, mensagem) select v.a, 1, v.b, v.c, "
                                "v.d::bigint, v.e from (values ") +
                    caso.eventos + ") v(a, b, c, d, e)");
        abreLista(1);
        ASSERT_TRUE(lista->MainTable.locate("id_reinf_apuracao", std::int64_t(1)));
        naTela([&] { lista->B_Altera->click(); },
               [&](Tela& tela) {
                   // The panels sit on the closing tab, which is made current before they are
                   // read.
                   tela.pgctrlApuracao->setCurrentWidget(tela.tbFechamento);
                   for (const Esperado& e : caso.esperado) {
                       PainelEvento& p = tela.painel(e.tipo);
                       SCOPED_TRACE(p.codigo);
                       EXPECT_EQ(p.cor, e.cor);
                       // isVisibleTo the panel frame tests the link's own visibility, independent
                       // of whether the window itself is shown.
                       EXPECT_EQ(p.erro->isVisibleTo(p.quadro), e.erro);
                       EXPECT_EQ(p.consulta->isVisibleTo(p.quadro), e.consulta);
                       if (e.resumo) {
                           EXPECT_EQ(p.resumo->text().toStdString(), e.resumo);
                       }
                   }
                   // the "erros de envio" link opens the returns of its own type
                   PainelEvento& r2010 = tela.painel(teR2010);
                   // Only cases where the R-2010 error link shows reach this check.
                   if (r2010.erro->isVisibleTo(r2010.quadro)) {
                       // exibirRetornos is a static hook. It is swapped for a recorder and
                       // restored before the assertion, so later cases see the real viewer even if
                       // the check fails. The expected id 1 is the assessment's, not an event
                       // row's, since those start at 9001.
                       const auto viewer = Tela::exibirRetornos;
                       std::pair<int, long long> aberto{-1, 0};
                       Tela::exibirRetornos = [&](QWidget*, EnumTipoEvento tipo, long long id) {
                           aberto = {tipo, id};
                       };
                       emit r2010.erro->linkActivated("#");
                       Tela::exibirRetornos = viewer;
                       EXPECT_EQ(aberto, (std::pair<int, long long>{teR2010, 1}));
                   }
               });
    }
    // erros accumulates across all cases, so it is checked once after the loop.
    EXPECT_TRUE(erros.isEmpty()) << erros.join('|').toStdString();
}

// "Apurar" never skips a type silently: without the person responsible for the withholding
// series, R-4010 and R-4020 are left out and the user is told why.
TEST_F(TelasTest, ApurarDizQuaisTiposFicaramDeFora) {
    // Clearing the person responsible on assessment 11 is what makes Apurar leave out R-4010 and
    // R-4020.
    db.exec("update orvix_fis.reinf_apuracao set id_resonsavel_bloco_4000 = null "
            "where id_reinf_apuracao = 11");
    abreLista(1);
    ASSERT_TRUE(lista->MainTable.locate("id_reinf_apuracao", std::int64_t(11)));
    naTela([&] { lista->B_Altera->click(); }, [&](Tela& tela) { tela.btnApurar->click(); });
    EXPECT_TRUE(erros.isEmpty()) << erros.join('|').toStdString();
    // Exactly two messages are expected: the confirmation, then the result that names the skipped
    // types.
    ASSERT_EQ(mensagens.size(), 2) << mensagens.join('|').toStdString();
    EXPECT_EQ(mensagens[0], "Deseja apurar todas as informações do período?");
    EXPECT_EQ(titulos[0], "Apurar Reinf");
    EXPECT_TRUE(mensagens[1].contains("R-4010 e R-4020 não foram apurados"))
        << mensagens[1].toStdString();
    // data_apuracao is still stamped, showing that the run went ahead for the remaining types.
    EXPECT_FALSE(db.value("select data_apuracao from orvix_fis.reinf_apuracao "
                          "where id_reinf_apuracao = 11")
                     .empty());
}

// October of company 1 from the workspace against the simulator: each action's result is
// read back from what the workflow stored, so the record never holds a stale situation and
// closing the workspace has nothing to ask.
TEST_F(TelasTest, ApurarFecharEnviarPelaTela) {
    // The simulator is attached to db before the list opens, so every action below runs against
    // it.
    enginetest::Simulator sim;
    db.useSimulator(sim);
    abreLista(1);
    ASSERT_TRUE(lista->MainTable.locate("id_reinf_apuracao", std::int64_t(1)));
    naTela([&] { lista->B_Altera->click(); },
           [&](Tela& tela) {
               tela.btnApurar->click();
               // mensagens.value(1) yields an empty string when fewer than two messages arrived,
               // so a missing notice fails the check instead of indexing out of range.
               EXPECT_TRUE(mensagens.value(1).startsWith("Apuração concluída: R-2010, R-2055, "
                                                         "R-4010, R-4020."));
               tela.btnFechar->click();
               // Each check follows the click directly, showing that the situation, caption and
               // buttons are reread from what the workflow stored.
               EXPECT_EQ(tela.situacao(), "FE");
               EXPECT_EQ(tela.txtSituacaoDescricao->text(), "Fechado");
               EXPECT_EQ(tela.btnFechar->text(), "Reabrir");
               EXPECT_TRUE(tela.btnEnviar->isEnabled());
               tela.pgctrlApuracao->setCurrentWidget(tela.tbFechamento);
               // Right after closing, R-2010 is red because nothing has been sent; after sending,
               // R-2010 and the closing R-2099 both turn green.
               EXPECT_EQ(tela.painel(teR2010).cor, Tela::Vermelho);

               tela.btnEnviar->click();
               EXPECT_EQ(tela.situacao(), "EV");
               EXPECT_EQ(tela.painel(teR2010).cor, Tela::Verde);
               EXPECT_EQ(tela.painel(teR2099).cor, Tela::Verde);
               EXPECT_FALSE(tela.btnEnviar->isEnabled());

               // Declining the reopen confirmation must leave the situation at EV, and the title
               // shows which question was asked.
               resposta = QMessageBox::No; // reopening at the Receita declined
               tela.btnFechar->click();
               EXPECT_EQ(tela.situacao(), "EV");
               EXPECT_EQ(titulos.last(), "Reabrir Reinf");
               resposta = QMessageBox::Yes;
               // Messages are cleared so that any prompt on leaving would be caught: B_Sair must
               // close without asking anything.
               mensagens.clear();
               tela.B_Sair->click();
               EXPECT_FALSE(tela.isVisible());
               EXPECT_TRUE(mensagens.isEmpty()) << mensagens.join('|').toStdString();
           });
    EXPECT_TRUE(erros.isEmpty()) << erros.join('|').toStdString();
    // After the screen closes, the stored situation, the event rows (none outside A) and the
    // list's description all agree on the sent state.
    EXPECT_EQ(db.value("select situacao from orvix_fis.reinf_apuracao where id_reinf_apuracao = 1"),
              "EV");
    EXPECT_EQ(db.value("select count(*) from orvix_fis.reinf_evento where id_reinf_apuracao = 1 "
                       "and situacao_rfb <> 'A'"),
              "0");
    // The list row is located again before situacao_desc is read from it.
    ASSERT_TRUE(lista->MainTable.locate("id_reinf_apuracao", std::int64_t(1)));
    EXPECT_EQ(lista->MainTable.field("situacao_desc").asString(), "Enviado");
}

// Station B has the workspace open with a typed contact while station A (another session)
// changes the stored row. B's save writes only the editable columns and only over the values
// it read: a closing or another user's edit is never undone, the user learns who changed what
// and keeps sight of what was typed; a mere assessment stamp does not block the save.
TEST_F(TelasTest, GravarSobreRegistroAlteradoEmOutraEstacao) {
    // Each case runs an update as the other station, then saves from B. grava says whether the
    // save must go through, and mensagem is a fragment of the refusal text, empty when saving.
    struct Caso {
        const char* nome;
        const char* estacaoA; // SQL run by the other session while B edits
        bool grava;
        const char* mensagem; // part of the message B sees when refused
        const char* situacao; // stored afterwards
    };
    // Only the stamp-only "apurada" case saves and keeps the other station's usuario_apuracao. The
    // other three are refused, and the message names the change and who made it.
    const Caso casos[] = {
        {"fechada",
         "situacao = 'FE', usuario_fechamento = 'ana', "
         "data_fechamento = timestamp '2026-11-05 10:20'",
         false, "Fechada por ana em 05/11/2026 10:20", "FE"},
        {"enviada",
         "situacao = 'EV', usuario_fechamento = 'ana', data_fechamento = "
         "localtimestamp, usuario_transmissao = 'ana', "
         "data_transmissao = timestamp '2026-11-05 11:00'",
         false, "Enviada por ana em 05/11/2026 11:00", "EV"},
        {"contato de outro usuário", "contato_nome = 'Contato de A'", false,
         "Contato: \"Contato 11\" passou a \"Contato de A\"", "AB"},
        {"apurada", "usuario_apuracao = 'ana', data_apuracao = timestamp '2026-11-05 09:00'", true,
         "", "AB"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Resets assessment 11 to an open row with contact "Contato 11" and no stamps, so each
        // case starts from the same stored values.
        db.exec("update orvix_fis.reinf_apuracao set situacao = 'AB', contato_nome = 'Contato "
                "11', usuario_fechamento = null, data_fechamento = null, usuario_transmissao = "
                "null, data_transmissao = null, usuario_apuracao = null, data_apuracao = null "
                "where id_reinf_apuracao = 11");
        // Messages and errors are cleared per case because each case asserts an exact message
        // count.
        mensagens.clear();
        erros.clear();
        abreLista(1);
        ASSERT_TRUE(lista->MainTable.locate("id_reinf_apuracao", std::int64_t(11)));
        naTela([&] { lista->B_Altera->click(); },
               [&](Tela& tela) {
                   // B's typing goes into the screen's dataset before the other station writes, so
                   // the values B read are the older stored ones.
                   tela.MainTable->field("contato_nome").setAsString("Digitado em B");
                   db.exec(std::string("update orvix_fis.reinf_apuracao set ") + caso.estacaoA +
                           " where id_reinf_apuracao = 11");
                   tela.B_Grava->click();
                   // A successful save closes the screen, while a refused one keeps it open.
                   EXPECT_EQ(tela.isVisible(), !caso.grava);
                   // Only refused cases go on to check the reloaded screen.
                   if (caso.grava)
                       return;
                   // the screen shows the stored record again
                   EXPECT_EQ(tela.situacao(), caso.situacao);
                   // The field no longer holds B's typing because the stored record was reloaded;
                   // the typed value survives only in the message.
                   EXPECT_NE(tela.MainTable->field("contato_nome").asString(), "Digitado em B");
               });
        EXPECT_TRUE(erros.isEmpty()) << erros.join('|').toStdString();
        const auto gravado = db.row("select situacao, contato_nome, usuario_apuracao "
                                    "from orvix_fis.reinf_apuracao where id_reinf_apuracao = 11");
        EXPECT_EQ(gravado.at("situacao"), caso.situacao);
        // On success, B's contact is stored alongside the other station's stamp, and no message
        // appears.
        if (caso.grava) {
            EXPECT_EQ(gravado.at("contato_nome"), "Digitado em B");
            EXPECT_EQ(gravado.at("usuario_apuracao"), "ana"); // A's stamp stays
            EXPECT_TRUE(mensagens.isEmpty()) << mensagens.join('|').toStdString();
        } else {
            // On refusal, the stored contact is untouched and one message carries "nada foi
            // gravado", the reason and B's typed contact.
            EXPECT_NE(gravado.at("contato_nome"), "Digitado em B");
            ASSERT_EQ(mensagens.size(), 1) << mensagens.join('|').toStdString();
            EXPECT_TRUE(mensagens[0].contains("nada foi gravado"));
            EXPECT_TRUE(mensagens[0].contains(QString::fromUtf8(caso.mensagem)))
                << mensagens[0].toStdString();
            EXPECT_TRUE(mensagens[0].contains("Contato: \"Digitado em B\""))
                << mensagens[0].toStdString();
        }
    }
}

// The general Apurar never re-assesses a type over events the Receita accepted: once the
// closing was accepted the button gives way to the services page's own Apurar (which
// withdraws them first), and a type with accepted events is left out and named.
TEST_F(TelasTest, ApurarGeralSoOndeNaoHaEventoAceito) {
    // aceito picks which type gets an accepted event; teR2010 here means none is created in the
    // loop.
    struct Caso {
        const char* nome;
        EnumTipoEvento aceito; // teR2010 with nothing accepted: none
        bool geral;            // the general button is shown
    };
    const Caso casos[] = {
        {"nada aceito", teR2010, true},
        {"fechamento aceito", teR2099, false},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Assessment 11's events are cleared first. "fechamento aceito" then creates an R2099
        // event with novoEvento and marks it accepted.
        db.exec("delete from orvix_fis.reinf_evento where id_reinf_apuracao = 11");
        if (caso.aceito == teR2099)
            db.exec(
                "update orvix_fis.reinf_evento set situacao_rfb = 'A' where id_reinf_evento = " +
                std::to_string(enginetest::novoEvento(11, teR2099)));
        abreLista(1);
        ASSERT_TRUE(lista->MainTable.locate("id_reinf_apuracao", std::int64_t(11)));
        naTela([&] { lista->B_Altera->click(); },
               [&](Tela& tela) {
                   tela.pgctrlApuracao->setCurrentWidget(tela.tbApuracao);
                   // The R-2010 page must be a TPaginaServicosTomados for its own Apurar button to
                   // be reached.
                   auto* servicos = qobject_cast<TPaginaServicosTomados*>(tela.pagina(teR2010));
                   ASSERT_TRUE(servicos);
                   // Exactly one of the general and the services-page Apurar buttons is visible in
                   // each case.
                   EXPECT_EQ(tela.btnApurar->isVisibleTo(&tela), caso.geral);
                   EXPECT_EQ(servicos->btnApurarServicosTomados->isVisibleTo(&tela), !caso.geral);
               });
    }

    // R-2010 accepted while the closing is not: the general run leaves it out and says so
    db.exec("delete from orvix_fis.reinf_evento where id_reinf_apuracao = 11");
    // Clearing the responsible person also drops R-4010 and R-4020, so the result names only
    // R-2055.
    db.exec("update orvix_fis.reinf_apuracao set id_resonsavel_bloco_4000 = null "
            "where id_reinf_apuracao = 11");
    db.exec("update orvix_fis.reinf_evento set situacao_rfb = 'A' where id_reinf_evento = " +
            std::to_string(enginetest::novoEvento(11, teR2010)));
    const std::string eventos = "select count(*) from orvix_fis.reinf_evento "
                                "where id_reinf_apuracao = 11 and tipo_evento = 'R2010'";
    mensagens.clear();
    abreLista(1);
    ASSERT_TRUE(lista->MainTable.locate("id_reinf_apuracao", std::int64_t(11)));
    naTela([&] { lista->B_Altera->click(); }, [&](Tela& tela) { tela.btnApurar->click(); });
    EXPECT_TRUE(erros.isEmpty()) << erros.join('|').toStdString();
    // The count stays at 1: the accepted R2010 event was neither withdrawn nor joined by a new
    // one.
    EXPECT_EQ(db.value(eventos), "1");
    ASSERT_EQ(mensagens.size(), 2) << mensagens.join('|').toStdString();
    EXPECT_TRUE(mensagens[1].startsWith("Apuração concluída: R-2055."))
        << mensagens[1].toStdString();
    // The result message both lists the types that were assessed and names R-2010 as left out.
    EXPECT_TRUE(mensagens[1].contains("R-2010 não foi apurado")) << mensagens[1].toStdString();
}

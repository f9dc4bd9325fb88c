/*
 * Drives the month's withholding block (R-4010 to R-4099) through the workspace screens against
 * the Receita simulator, then reads the database to check what the screens left behind. Each test
 * points the database at its own simulator, prepares assessments with TFluxoApuracao, and runs its
 * clicks inside naTela while the workspace is open. Lookup and detail dialogs are answered by
 * callbacks armed with quandoModal, and each one is armed before the click that opens its dialog.
 * The helpers fill editors the way a user leaving a field would, and sum up the event states of
 * one assessment as a single sortable string.
 */
#include "tests/reinf_ui/dirf.h"
#include "tests/reinf_ui/telas.h"

#include "forms/C_PesquisaGlobal5.h"
#include "reinf/U_FluxoApuracao.h"
#include "reinf_ui/U_ApuracaoReinfR4040.h"
#include "reinf_ui/U_ApuracaoReinfR4080.h"

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <filesystem>

using Tela = TF_ApuracaoReinfDetalhes;

namespace {

// Id of the November assessment row: the second test assesses, sends and reopens it directly,
// while the first deletes row 11 and creates November again from the list.
constexpr IdReinf Novembro = 11; // company 1, November 2026

// Chooses the row whose first column is `codigo` in the lookup dialog now open.
void escolheNaPesquisa(long long codigo) {
    // The callback runs once the dialog is the active modal; it walks the lookup query from its
    // first row and stops at the first match, so with repeated codes the first one wins.
    quandoModal([codigo] {
        auto* pesquisa = qobject_cast<TF_PesquisaGlobal5*>(QApplication::activeModalWidget());
        // ASSERT_NE inside the lambda returns only from the lambda, not from the calling test.
        ASSERT_NE(pesquisa, nullptr);
        bool achou = false;
        for (pesquisa->Query.first(); !pesquisa->Query.eof(); pesquisa->Query.next())
            if ((achou = pesquisa->Query.field(0).asInteger() == codigo))
                break;
        EXPECT_TRUE(achou) << codigo;
        // Cancelling on a miss still closes the dialog, so the screen under test is not left
        // waiting on an open modal.
        if (achou)
            pesquisa->B_OK->click();
        else
            pesquisa->B_Cancela->click();
    });
}

// Mirrors typing and then leaving the field: the text is set first so the editor's leave handling
// sees the new value.
template <class Editor> void sai(Editor* editor, const QString& texto) {
    editor->setText(texto);
    editor->link().leave();
}

// Same as sai for numeric editors, with the value parsed from a decimal string such as "650.00".
void valor(DBNumEdit* editor, const char* texto) {
    editor->setValue(orvix::Decimal::fromString(texto));
    editor->link().leave();
}

// Builds one string of distinct type:situation pairs for the block's event types, sorted, e.g.
// "R4010:A,R4020:A"; the sort makes it comparable as a fixed string, and several events of one
// type in the same state collapse into one entry.
std::string situacoes(enginetest::EngineDatabase& db, IdReinf apuracao) {
    return db.value("select string_agg(distinct tipo_evento || ':' || situacao_rfb, ',' "
                    "order by tipo_evento || ':' || situacao_rfb) from orvix_fis.reinf_evento "
                    "where id_reinf_apuracao = " +
                    std::to_string(apuracao) +
                    " and tipo_evento in ('R4010', 'R4020', 'R4040', 'R4080', 'R4099')");
}

} // namespace

// The month's withholding block through the screens: a new November for company 1 (its
// October sent), the
// responsible person and a nature picked in the lookup, one typed row in each dialog, sent,
// reopened, the R-4010 withdrawn and sent again.
TEST_F(TelasTest, DirfDoNovoAoReenvio) {
    // Each test owns its simulator and routes the database's Receita calls to it.
    enginetest::Simulator sim;
    db.useSimulator(sim);
    // October went first and declared the contributor
    db.exec("delete from orvix_fis.reinf_apuracao where id_reinf_apuracao = 11");
    // Removing row 11 lets November be created from scratch with B_Novo, and October must reach
    // "EV" first so the new month finds the contributor already declared.
    TFluxoApuracao outubro(1);
    outubro.apurar();
    outubro.fechar();
    outubro.enviar();
    ASSERT_EQ(outubro.situacao(), "EV");
    abreLista(1);
    naTela([&] { lista->B_Novo->click(); },
           [&](Tela& tela) {
               // Focus goes onto the competence field and then away from it so its exit handling
               // runs; processEvents lets the queued focus events finish before the R-4010 tab is
               // entered.
               tela.edtCompetencia->setFocus();
               tela.edtCompetencia->setText("01/11/2026");
               tela.cmbClassificacao->setFocus();
               QApplication::processEvents();
               TSubPaginaDirf& r4010 = dirf::entra(tela, teR4010);
               TPaginaDirf& pagina = dirf::pagina(tela);
               // The lookup answer is armed before the entity button opens the dialog, and the
               // picked entity fills the responsible person's name label checked below.
               escolheNaPesquisa(1002);
               pagina.b_entidade->click();
               EXPECT_EQ(pagina.lblNomeResponsavel->text(), "ROBERTO ALVES FERREIRA");

               // The action button assesses the R-4010 subpage; an empty query fails with the
               // collected messages and errors attached for diagnosis.
               r4010.btnAcao->click();
               EXPECT_GT(r4010.query.recordCount(), 0)
                   << mensagens.join('|').toStdString() << erros.join('|').toStdString();
               TSubPaginaDirf& r4020 = dirf::entra(tela, teR4020);
               r4020.btnAcao->click();
               ASSERT_GT(r4020.query.recordCount(), 0);
               // The id is read before the lookup so the database check targets the same row whose
               // grid button is clicked.
               const long long id4020 = r4020.query.field("id_reinf_4020").asInteger();
               escolheNaPesquisa(12052);
               // Clicks the button of grid row 0 in the natureza column, opening the lookup armed
               // above; the row must then hold the picked code and a zero aggregated value.
               dirf::clicaBotao(r4020, 0, "codigo_natureza_rendimento");
               EXPECT_EQ(db.value("select codigo_natureza_rendimento || '|' || valor_agregado "
                                  "from orvix_fis.reinf_4020 where id_reinf_4020 = " +
                                  std::to_string(id4020)),
                         "12052|0.00");

               TSubPaginaDirf& r4040 = dirf::entra(tela, teR4040);
               // Fills and saves one typed R-4040 row; the callback runs when btnAcao below opens
               // the detail dialog.
               quandoModal([&] {
                   auto* d = F_ApuracaoReinfDetalhesR4040;
                   ASSERT_NE(d, nullptr);
                   sai(d->Edit_CodigoEmpresa, "1");
                   sai(d->Edit_CodigoNaturezaRendimento, "19009");
                   sai(d->Edt_DataRecebimento, "10/11/2026");
                   valor(d->Edt_ValorLiquido, "650.00");
                   valor(d->Edit_ValorIR, "350.00");
                   d->Memo_DescricaoPagamento->setPlainText("Prêmio sorteado na feira");
                   // The memo is not set through sai, so its leave is fired here by hand.
                   d->Memo_DescricaoPagamento->link().leave();
                   d->B_Grava->click();
               });
               r4040.btnAcao->click();
               TSubPaginaDirf& r4080 = dirf::entra(tela, teR4080);
               // Same for one typed R-4080 row: gross 10000.00, IR base 10000.00, IR 150.00.
               quandoModal([&] {
                   auto* d = F_ApuracaoReinfDetalhesR4080;
                   ASSERT_NE(d, nullptr);
                   sai(d->Edit_CodigoEmpresa, "1");
                   sai(d->Edit_CodigoEntidade, "2008");
                   sai(d->Edit_CodigoNaturezaRendimento, "20001");
                   sai(d->Edt_DataRecebimento, "12/11/2026");
                   valor(d->Edt_ValorBruto, "10000.00");
                   valor(d->Edit_ValorBaseIR, "10000.00");
                   valor(d->Edit_ValorIR, "150.00");
                   d->B_Grava->click();
               });
               r4080.btnAcao->click();

               // Fechar closes the month before Enviar sends it; on failure the assertion prints
               // each event not accepted, with its message.
               tela.btnFechar->click();
               tela.btnEnviar->click();
               ASSERT_EQ(tela.situacao(), "EV")
                   << mensagens.join('|').toStdString()
                   << db.value("select string_agg(tipo_evento || ' ' || situacao_rfb || ' ' || "
                               "coalesce(mensagem, ''), ' / ') from orvix_fis.reinf_evento "
                               "where situacao_rfb <> 'A'");
               tela.btnFechar->click(); // Reabrir
               EXPECT_EQ(tela.situacao(), "AB");
               // Excluir on R-4010 of the reopened month withdraws its sent events: the checks
               // expect no R-4010 row still tied to an event, one accepted R-9000 per R-4010
               // event, and the month still "AB".
               TSubPaginaDirf& excluir = dirf::entra(tela, teR4010);
               excluir.btnExcluir->click();
               EXPECT_EQ(tela.situacao(), "AB");
               const std::string apuracao = std::to_string(tela.idApuracao());
               EXPECT_EQ(db.value("select count(*) from orvix_fis.reinf_4010 where "
                                  "id_reinf_evento is not null and id_reinf_apuracao = " +
                                  apuracao),
                         "0");
               EXPECT_EQ(db.value("select count(*) from orvix_fis.reinf_evento where "
                                  "tipo_evento = 'R9000' and situacao_rfb = 'A' and "
                                  "id_reinf_apuracao = " +
                                  apuracao),
                         db.value("select count(*) from orvix_fis.reinf_evento where "
                                  "tipo_evento = 'R4010' and id_reinf_apuracao = " +
                                  apuracao));
               // the typed R-4040 row of the accepted event: withdrawn, then removed
               TSubPaginaDirf& remover = dirf::entra(tela, teR4040);
               // Only the typed row is listed; its base of 1000.00 equals the 650.00 net plus the
               // 350.00 tax entered above.
               ASSERT_EQ(remover.query.recordCount(), 1);
               EXPECT_EQ(remover.query.field("valor_base_ir").asDecimal().toString(2), "1000.00");
               // Removing it must drop it from the grid and leave exactly one accepted R-9000
               // pointing at an R-4040 event of this month.
               remover.btnExcluir->click();
               EXPECT_EQ(remover.query.recordCount(), 0) << mensagens.join('|').toStdString();
               EXPECT_EQ(db.value("select count(*) from orvix_fis.reinf_evento x join "
                                  "orvix_fis.reinf_evento e on e.id_reinf_evento = "
                                  "x.id_reinf_evento_referencia where x.tipo_evento = 'R9000' "
                                  "and x.situacao_rfb = 'A' and e.tipo_evento = 'R4040' and "
                                  "e.id_reinf_apuracao = " +
                                  apuracao),
                         "1");
               // R-4010 is assessed again before closing and sending, so its rows go out in new
               // events.
               dirf::entra(tela, teR4010).btnAcao->click();
               tela.btnFechar->click();
               tela.btnEnviar->click();
               EXPECT_EQ(tela.situacao(), "EV");
           });
    EXPECT_TRUE(erros.isEmpty()) << erros.join('|').toStdString();
    // The month is found by company and start date, because its id was assigned when B_Novo
    // created it.
    const std::string id = db.value("select id_reinf_apuracao from orvix_fis.reinf_apuracao "
                                    "where codigo_empresa = 1 and data_inicial = '2026-11-01'");
    ASSERT_FALSE(id.empty());
    EXPECT_EQ(
        db.value("select situacao from orvix_fis.reinf_apuracao where id_reinf_apuracao = " + id),
        "EV");
    // After the resend each block event type shows only the accepted state, and the R-4040 table
    // is empty because its only row was removed.
    EXPECT_EQ(situacoes(db, std::stoll(id)), "R4010:A,R4020:A,R4040:A,R4080:A,R4099:A");
    EXPECT_EQ(db.value("select count(*) from orvix_fis.reinf_4040 where id_reinf_apuracao = " + id),
              "0");
    // every R-4010 event sent first was withdrawn by an accepted R-9000, and its rows were
    // assessed again into events the Receita accepted
    EXPECT_EQ(
        db.value("select count(*) from orvix_fis.reinf_evento e where e.id_reinf_apuracao = " + id +
                 " and e.tipo_evento = 'R4010' and not exists (select 1 from "
                 "orvix_fis.reinf_evento x where x.tipo_evento = 'R9000' and "
                 "x.situacao_rfb = 'A' and x.id_reinf_evento_referencia = e.id_reinf_evento) "
                 "and exists (select 1 from orvix_fis.reinf_4010 r "
                 "where r.id_reinf_evento = e.id_reinf_evento)"),
        db.value("select count(distinct id_reinf_evento) from orvix_fis.reinf_4010 "
                 "where id_reinf_apuracao = " +
                 id));
    // Each accepted R-9000 aimed at an R-4010 must match an accepted R-4010 event that no row
    // holds any more.
    EXPECT_EQ(db.value("select count(*) from orvix_fis.reinf_evento x join orvix_fis.reinf_evento "
                       "e on e.id_reinf_evento = x.id_reinf_evento_referencia where "
                       "x.tipo_evento = 'R9000' and x.situacao_rfb = 'A' and e.tipo_evento = "
                       "'R4010' and x.id_reinf_apuracao = " +
                       id),
              db.value("select count(*) from orvix_fis.reinf_evento where tipo_evento = 'R4010' "
                       "and situacao_rfb = 'A' and id_reinf_apuracao = " +
                       id +
                       " and id_reinf_evento not in (select id_reinf_evento from "
                       "orvix_fis.reinf_4010 where id_reinf_evento is not null)"));
    // No R-4xxx or R-9xxx event of the month may stay in a state other than accepted; the message
    // lists the leftovers with reference and text.
    EXPECT_EQ(db.value("select count(*) from orvix_fis.reinf_evento where id_reinf_apuracao = " +
                       id + " and situacao_rfb <> 'A' and tipo_evento similar to 'R(4|9)%'"),
              "0")
        << db.value("select string_agg(tipo_evento || ' ' || situacao_rfb || ' ' || "
                    "coalesce(referencia, '') || ' ' || coalesce(mensagem, ''), ' / ') from "
                    "orvix_fis.reinf_evento where situacao_rfb <> 'A' and tipo_evento similar to "
                    "'R(4|9)%' and id_reinf_apuracao = " +
                    id);
}

// The Receita fails in the middle of withdrawing the R-4010 events: the box says so, the
// exclusion already answered stays recorded, and a second Excluir completes the rest.
TEST_F(TelasTest, DirfExclusaoInterrompidaContinua) {
    enginetest::Simulator sim;
    db.useSimulator(sim);
    // October (row 1) and November are both assessed, closed and sent, and then November is
    // reopened with its R-4010 rows still tied to sent events.
    for (IdReinf apuracao : {IdReinf(1), Novembro}) {
        TFluxoApuracao fluxo(apuracao);
        fluxo.apurar();
        fluxo.fechar();
        fluxo.enviar();
        ASSERT_EQ(fluxo.situacao(), "EV") << apuracao;
    }
    TFluxoApuracao(Novembro).reabrir();
    // November's rows sit in two distinct events, which is what lets a failure fall between the
    // two withdrawals.
    ASSERT_EQ(db.value("select count(distinct id_reinf_evento) from orvix_fis.reinf_4010 "
                       "where id_reinf_apuracao = 11"),
              "2");
    // Counts the accepted withdrawals of November, read again after each Excluir.
    const auto exclusoesAceitas = [&] {
        return db.value("select count(*) from orvix_fis.reinf_evento where tipo_evento = "
                        "'R9000' and situacao_rfb = 'A' and id_reinf_apuracao = 11");
    };
    abreLista(1);
    // Selects November on the list so that Altera opens it.
    ASSERT_TRUE(lista->MainTable.locate("id_reinf_apuracao", std::int64_t(Novembro)));
    naTela([&] { lista->B_Altera->click(); },
           [&](Tela& tela) {
               TSubPaginaDirf& sub = dirf::entra(tela, teR4010);
               // the first exclusion reaches the Receita; from then on receptions fail (the
               // faults apply in the order armed: a harmless one first, once)
               sim.control("POST", "faults", "delay:0@recepcao*1");
               sim.control("POST", "faults", "http500@recepcao");
               sub.btnExcluir->click();
               // The failure shows up as a "Reabrir Reinf" box with the fixed opening text, and by
               // then one withdrawal is accepted and one event still holds rows.
               EXPECT_EQ(titulos.last(), "Reabrir Reinf");
               EXPECT_TRUE(mensagens.last().startsWith(
                   "Não foi possivel reabrir o Reinf na Receita.\rSegue abaixo o erro "
                   "retornado.\r"))
                   << mensagens.last().toStdString();
               EXPECT_EQ(exclusoesAceitas(), "1");
               EXPECT_EQ(db.value("select count(distinct id_reinf_evento) from "
                                  "orvix_fis.reinf_4010 where id_reinf_apuracao = 11"),
                         "1");

               // With faults cleared and the titles emptied, a second Excluir must end with no
               // error box and bring accepted withdrawals to two.
               sim.control("DELETE", "faults");
               titulos.clear();
               sub.btnExcluir->click();
               EXPECT_FALSE(titulos.contains("Reabrir Reinf")) << mensagens.join('|').toStdString();
               EXPECT_EQ(exclusoesAceitas(), "2");
           });
    // no row holds a withdrawn event: the next Apurar assesses both documents again
    EXPECT_EQ(db.value("select count(id_reinf_evento) from orvix_fis.reinf_4010 "
                       "where id_reinf_apuracao = 11"),
              "0");
    // count(id_reinf_evento) skips nulls, so "0" above means each row lost its event; assessing
    // only R-4010 then puts the two documents in two new events, "2|2".
    TFluxoApuracao(Novembro).apurar({teR4010});
    EXPECT_EQ(db.value("select count(*) || '|' || count(distinct id_reinf_evento) from "
                       "orvix_fis.reinf_4010 where id_reinf_apuracao = 11"),
              "2|2");
    EXPECT_TRUE(erros.isEmpty()) << erros.join('|').toStdString();
}

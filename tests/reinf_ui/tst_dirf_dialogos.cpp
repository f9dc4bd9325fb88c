/*
 * Drives the R-4040 and R-4080 entry dialogs and the typed-row pages of the assessment workspace
 * through their editors and buttons, then checks the boxes each step shows and the rows that reach
 * the database. Each test opens the assessment list, locates a month's assessment, clicks Altera
 * and works inside the naTela callback. A dialog opened from the page is handled in a quandoModal
 * callback, or in the last test by a timer. The fixture's mensagens is cleared before each step,
 * so a check sees only that step's boxes. The fixture's resposta is set to the answer a step needs
 * and put back to Yes afterwards.
 */
#include "tests/reinf_ui/dirf.h"
#include "tests/reinf_ui/telas.h"

#include "reinf_ui/U_ApuracaoReinfR4040.h"
#include "reinf_ui/U_ApuracaoReinfR4080.h"
#include "reinf_ui/U_DialogoRetencao.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>

using Tela = TF_ApuracaoReinfDetalhes;

namespace {

constexpr IdReinf Novembro = 11;  // company 1, November 2026
constexpr IdReinf Novembro3 = 12; // company 3, November 2026

// Types into an editor and leaves it; the boxes it showed.
template <class Editor> void sai(Editor* editor, const QString& texto) {
    // Editor must offer setText and link(). processEvents runs what leaving queued, so any box or
    // label change is done before the caller reads mensagens.
    editor->setText(texto);
    editor->link().leave();
    QApplication::processEvents();
}

// One input case, checked against mensagens.value(0). That call yields an empty QString when no
// box was shown, which is why an empty mensagem means the input was accepted.
struct Saida {
    const char* digitado;
    QString mensagem; // empty: accepted
};

} // namespace

// R-4040: a company of the assessment's CNPJ root, a nature of group 19 (or 12052, or an
// inactive one typed by code), a fact date inside the month, the IR base from the net amount,
// and the save checks in order; the cursor goes back to the row it was on.
TEST_F(TelasTest, DirfDialogoR4040) {
    // This inactive group-19 nature exists only so the 99119 case can show that an inactive code
    // typed directly is still accepted.
    db.exec("insert into orvix_fis.natureza_rendimentos (codigo_natureza_rendimento, descricao, "
            "grupo, tributo, declarante, ativa) values (99119, 'Inativa do grupo 19', 19, 'IR', "
            "'PJ', 0)");
    const QString grupo19 = "Atenção! A Natureza informada para este evento não pertente ao "
                            "Grupo 19 - Pagamento a Beneficiário não Identificado – Retenção no "
                            "recebimento!";
    const QString semLiquido = "Atenção! O Campo Valor Líquido Deve ser maior que zero!";
    const QString foraDoMes =
        "Atenção! A Data Fato Gerador deve estar compreendida no período de apuração.!";
    // The cases run in order on the same editor, so the last one (company 1) is the value left in
    // the record and later found in the saved row.
    const Saida empresas[] = {
        {"3", "Atenção! Empresa 3 inválida ou não cadastrada."}, {"2", {}}, {"1", {}}};
    // 20001 gets the group-19 message, 99999 is unknown, and 12052 and the inactive 99119 pass.
    // 19009 comes last so it is the nature saved.
    const Saida naturezas[] = {
        {"20001", grupo19},
        {"99999", "Atenção! Código Natureza Rendimento 99999 inválido ou não cadastrado."},
        {"12052", {}},
        {"99119", {}},
        {"19009", {}}};
    // an accepted date stops at the next check, the net amount still 0
    const Saida datas[] = {{"31/10/2026", foraDoMes},
                           {"01/12/2026", foraDoMes},
                           {"01/11/2026", semLiquido},
                           {"30/11/2026", semLiquido}};
    abreLista(1);
    ASSERT_TRUE(lista->MainTable.locate("id_reinf_apuracao", std::int64_t(Novembro)));
    naTela(
        [&] { lista->B_Altera->click(); },
        [&](Tela& tela) {
            TSubPaginaDirf& sub = dirf::entra(tela, teR4040);
            ASSERT_EQ(sub.query.recordCount(), 2);
            // This moves the cursor to the second row, so the check after the dialog closes can
            // show the page returns to that row (id 12) and not to the new one.
            sub.query.moveTo(1);
            // This flags that the modal callback ran. An ASSERT inside the callback only leaves
            // the lambda, so a dialog that never opened would otherwise go unnoticed.
            bool aberto = false;
            quandoModal([&] {
                TF_ApuracaoReinfDetalhesR4040* d = F_ApuracaoReinfDetalhesR4040;
                ASSERT_NE(d, nullptr);
                aberto = true;
                // Clearing before each input makes value(0) the first box that input caused, not
                // one left from an earlier case.
                auto confere = [&](auto* editor, const Saida* casos, std::size_t n) {
                    for (std::size_t i = 0; i < n; ++i) {
                        SCOPED_TRACE(casos[i].digitado);
                        mensagens.clear();
                        sai(editor, casos[i].digitado);
                        EXPECT_EQ(mensagens.value(0), casos[i].mensagem);
                    }
                };
                confere(d->Edit_CodigoEmpresa, empresas, std::size(empresas));
                EXPECT_EQ(d->lblRazaoSocial->text(), "ORVIX DEMO INDUSTRIA LTDA");
                confere(d->Edit_CodigoNaturezaRendimento, naturezas, std::size(naturezas));
                // Here mensagens is cleared after leaving the date, so boxes from the editor
                // itself are ignored and only confereGravacao's first complaint is compared. The
                // last date, 30/11/2026, is the one saved.
                for (const Saida& data : datas) {
                    SCOPED_TRACE(data.digitado);
                    sai(d->Edt_DataRecebimento, data.digitado);
                    mensagens.clear();
                    EXPECT_FALSE(d->confereGravacao());
                    EXPECT_EQ(mensagens.value(0), data.mensagem);
                }
                // From a net of 650.00 alone the test expects a base of 1000.00. Net 650.00 plus
                // the 350.00 IR typed next gives that base, as the saved row shows.
                d->Edt_ValorLiquido->setValue(orvix::Decimal::fromString("650.00"));
                d->Edt_ValorLiquido->link().leave();
                EXPECT_EQ(d->MainTable->field("valor_base_ir").asDecimal().toString(2), "1000.00");
                mensagens.clear();
                // With net and base filled, the save check now stops one step further, at the zero
                // IR.
                EXPECT_FALSE(d->confereGravacao());
                EXPECT_EQ(mensagens.value(0), "Atenção! O Campo Valor IR Deve ser maior que zero!");
                d->Edit_ValorIR->setValue(orvix::Decimal::fromString("350.00"));
                d->Edit_ValorIR->link().leave();
                d->Memo_DescricaoPagamento->setPlainText("Prêmio sorteado no estande");
                d->Memo_DescricaoPagamento->link().leave();
                // 01/12/2026 falls after November, so this closing date is refused. Emptying it
                // afterwards lets the save go through, so an empty closing date passes the check.
                sai(d->edtDataEncerramento, "01/12/2026");
                mensagens.clear();
                EXPECT_FALSE(d->confereGravacao());
                EXPECT_EQ(mensagens.value(0),
                          "Atenção! O Campo Data Escrituração Contábil deve estar "
                          "compreendida no Período da Apuração!");
                sai(d->edtDataEncerramento, "");
                mensagens.clear();
                // A clean save must show no box at all. If the dialog is still open afterwards,
                // leaving with No discards its edits, and Yes is restored for later boxes.
                d->B_Grava->click();
                EXPECT_TRUE(mensagens.isEmpty()) << mensagens.join('|').toStdString();
                if (d->isVisible()) {
                    resposta = QMessageBox::No;
                    d->B_Sair->click();
                    resposta = QMessageBox::Yes;
                }
            });
            // The button opens the dialog, the quandoModal callback works it, and on return the
            // page must hold the two seeded rows plus the new one.
            sub.btnAcao->click();
            EXPECT_TRUE(aberto);
            EXPECT_EQ(sub.query.recordCount(), 3);
            EXPECT_EQ(sub.query.field("id_reinf_4040").asInteger(), 12);
        });
    EXPECT_TRUE(erros.isEmpty()) << erros.join('|').toStdString();
    // Filtering above id 12 leaves out the seeded rows 11 and 12, so only the row this test wrote
    // is read.
    EXPECT_EQ(db.value("select concat_ws('|', codigo_empresa, codigo_natureza_rendimento, "
                       "data_fato_gerador, valor_liquido, valor_base_ir, valor_ir) "
                       "from orvix_fis.reinf_4040 where id_reinf_4040 > 12"),
              "1|19009|2026-11-30|650.00|1000.00|350.00");
}

// R-4080: the paying source's checks in their order, natures of group 20 only, a company of
// the assessment's CNPJ root; the row is written with the source's key.
TEST_F(TelasTest, DirfDialogoR4080) {
    // The order matters: a code is checked for existence, then for being a company, then for being
    // active. 2008 passes, and the row stores its entity key (18), not the typed code.
    const Saida fontes[] = {
        {"99999", "Atenção! Fonte Pagadora 99999 inválida ou não cadastrada."},
        // a person no longer active is refused for being a person first
        {"1003", "Atenção! Fonte Pagadora \"PEDRO HENRIQUE MARTINS\" não é do tipo Pessoa "
                 "Jurídica!"},
        {"2009", "Atenção! Fonte Pagadora \"DISTRIBUIDORA INATIVA LTDA\" Inativa!"},
        {"2008", {}}};
    const Saida naturezas[] = {
        {"19009", "Atenção! A Natureza informada para este evento não pertente ao Grupo 20 - "
                  "Rendimentos a Pessoa Jurídica – Retenção no recebimento!"},
        {"12052", "Atenção! A Natureza informada para este evento não pertente ao Grupo 20 - "
                  "Rendimentos a Pessoa Jurídica – Retenção no recebimento!"},
        {"20001", {}}};
    // This assessment is of company 3, so company 1 is refused here though R-4040 accepted it. The
    // company is typed before the source in this dialog.
    const Saida empresas[] = {{"1", "Atenção! Empresa 1 inválida ou não cadastrada."}, {"3", {}}};
    abreLista(3);
    ASSERT_TRUE(lista->MainTable.locate("id_reinf_apuracao", std::int64_t(Novembro3)));
    naTela([&] { lista->B_Altera->click(); },
           [&](Tela& tela) {
               TSubPaginaDirf& sub = dirf::entra(tela, teR4080);
               ASSERT_EQ(sub.query.recordCount(), 2);
               quandoModal([&] {
                   TF_ApuracaoReinfDetalhesR4080* d = F_ApuracaoReinfDetalhesR4080;
                   ASSERT_NE(d, nullptr);
                   auto confere = [&](auto* editor, const Saida* casos, std::size_t n) {
                       for (std::size_t i = 0; i < n; ++i) {
                           SCOPED_TRACE(casos[i].digitado);
                           mensagens.clear();
                           sai(editor, casos[i].digitado);
                           EXPECT_EQ(mensagens.value(0), casos[i].mensagem);
                       }
                   };
                   confere(d->Edit_CodigoEmpresa, empresas, std::size(empresas));
                   confere(d->Edit_CodigoEntidade, fontes, std::size(fontes));
                   EXPECT_EQ(d->lblNome->text(), "CLIENTE ATACADISTA BOA VISTA S.A.");
                   confere(d->Edit_CodigoNaturezaRendimento, naturezas, std::size(naturezas));
                   // The date lies inside the month, so the save check passes it and stops at the
                   // zero gross amount.
                   sai(d->Edt_DataRecebimento, "15/11/2026");
                   mensagens.clear();
                   EXPECT_FALSE(d->confereGravacao());
                   EXPECT_EQ(mensagens.value(0),
                             "Atenção! O Campo Valor Bruto Deve ser maior que zero!");
                   // each editor is left before the next is typed: leaving one shows the record
                   // again
                   const std::pair<DBNumEdit*, const char*> valores[] = {
                       {d->Edt_ValorBruto, "4000.00"},
                       {d->Edit_ValorBaseIR, "4000.00"},
                       {d->Edit_ValorIR, "60.00"}};
                   for (const auto& [editor, valor] : valores) {
                       editor->setValue(orvix::Decimal::fromString(valor));
                       editor->link().leave();
                   }
                   mensagens.clear();
                   d->B_Grava->click();
                   EXPECT_TRUE(mensagens.isEmpty()) << mensagens.join('|').toStdString();
                   if (d->isVisible()) {
                       resposta = QMessageBox::No;
                       d->B_Sair->click();
                       resposta = QMessageBox::Yes;
                   }
               });
               sub.btnAcao->click();
               EXPECT_EQ(sub.query.recordCount(), 3);
           });
    EXPECT_TRUE(erros.isEmpty()) << erros.join('|').toStdString();
    EXPECT_EQ(db.value("select concat_ws('|', codigo_empresa, id_entidade_fonte_pagadora, "
                       "codigo_natureza_rendimento, data_recebimento, valor_bruto, valor_ir) "
                       "from orvix_fis.reinf_4080 where id_reinf_4080 > 12"),
              "3|18|20001|2026-11-15|4000.00|60.00");
}

// Removing a typed row: nothing on an empty page (nor any export), "Não" keeps it, and a row
// whose event the Receita accepted stays unless its exclusion is confirmed.
TEST_F(TelasTest, DirfRemoverLinhaDigitada) {
    // One removal case. linhas is the expected count of rows left on assessment 11, as text, to
    // match db.value.
    struct Caso {
        const char* nome;
        const char* preparo;
        long long linha; // the row removed
        QMessageBox::StandardButton resposta;
        std::string linhas;
        const char* primeira; // the first box's text begins so
    };
    // The cases share the database and run in order. The first keeps row 12, the second links row
    // 11 to event 9001 and refuses its exclusion, and the third removes row 12, which leaves one
    // row.
    const Caso casos[] = {
        {"não", nullptr, 12, QMessageBox::No, "2", "Deseja excluir registro?"},
        {"evento autorizado, exclusão recusada",
         "update orvix_fis.reinf_4040 set id_reinf_evento = 9001 where id_reinf_4040 = 11", 11,
         QMessageBox::No, "2", "ATENÇÃO! Este evento já foi autorizado anteriormente"},
        {"sim", nullptr, 12, QMessageBox::Yes, "1", "Deseja excluir registro?"},
    };
    // The event is inserted once, before the loop. Only the second case ties a row to it.
    db.exec("insert into orvix_fis.reinf_evento (id_reinf_evento, id_reinf_apuracao, "
            "tipo_evento, situacao_rfb) values (9001, 11, 'R4040', 'A')");
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        if (caso.preparo)
            db.exec(caso.preparo);
        mensagens.clear();
        abreLista(1);
        ASSERT_TRUE(lista->MainTable.locate("id_reinf_apuracao", std::int64_t(Novembro)));
        naTela([&] { lista->B_Altera->click(); },
               [&](Tela& tela) {
                   TSubPaginaDirf& sub = dirf::entra(tela, teR4040);
                   // linhaDe finds the row's position by key, so each case does not depend on the
                   // page's sort order.
                   sub.query.moveTo(dirf::linhaDe(sub, "id_reinf_4040", caso.linha));
                   resposta = caso.resposta;
                   sub.btnExcluir->click();
                   resposta = QMessageBox::Yes;
               });
        EXPECT_EQ(
            db.value("select count(*) from orvix_fis.reinf_4040 where id_reinf_apuracao = 11"),
            caso.linhas);
        // Only the first box's opening is checked. For the row with an accepted event, a warning
        // comes before the usual confirmation.
        EXPECT_TRUE(mensagens.value(0).startsWith(caso.primeira))
            << mensagens.join('|').toStdString();
        EXPECT_TRUE(erros.isEmpty()) << erros.join('|').toStdString();
    }
    // an empty page: nothing happens
    db.exec("delete from orvix_fis.reinf_4040");
    mensagens.clear();
    abreLista(1);
    ASSERT_TRUE(lista->MainTable.locate("id_reinf_apuracao", std::int64_t(Novembro)));
    naTela([&] { lista->B_Altera->click(); },
           [&](Tela& tela) {
               TSubPaginaDirf& vazia = dirf::entra(tela, teR4040);
               vazia.btnExcluir->click();
               vazia.btnExportar->click(); // no file dialog for an empty grid
           });
    // Neither removal nor export on the empty page may show any box.
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.join('|').toStdString();
}

// Incluir on R-4040 and R-4080 writes its rows at once: the responsible person just typed in
// the workspace is stored before the dialog opens, so no typed row exists without it.
TEST_F(TelasTest, DirfIncluirGravaOResponsavelAntes) {
    // Both event types use assessment 11. The responsible person is nulled before each run so the
    // second run cannot pass on the value the first one stored.
    for (EnumTipoEvento tipo : {teR4040, teR4080}) {
        SCOPED_TRACE(tipo == teR4040 ? "R-4040" : "R-4080");
        mensagens.clear();
        db.exec("update orvix_fis.reinf_apuracao set id_resonsavel_bloco_4000 = null "
                "where id_reinf_apuracao = 11");
        abreLista(1);
        ASSERT_TRUE(lista->MainTable.locate("id_reinf_apuracao", std::int64_t(Novembro)));
        naTela([&] { lista->B_Altera->click(); },
               [&](Tela& tela) {
                   TSubPaginaDirf& sub = dirf::entra(tela, tipo);
                   TPaginaDirf& pagina = dirf::pagina(tela);
                   // The typed code is 1002, yet the stored key expected at opening is 2.
                   pagina.Edt_CodigoResponsavel->setText("1002");
                   pagina.Edt_CodigoResponsavel->link().leave();
                   ASSERT_TRUE(mensagens.isEmpty()) << mensagens.join('|').toStdString();
                   std::string naAbertura;
                   // the entry dialog, not the workspace under it, once it is up
                   QTimer espera;
                   espera.setInterval(5);
                   QObject::connect(&espera, &QTimer::timeout, [&] {
                       auto* dialogo =
                           dynamic_cast<TDialogoRetencao*>(QApplication::activeModalWidget());
                       // The callback skips ticks before the dialog shows, and ticks where another
                       // modal widget, such as a message box, is active.
                       if (!dialogo || !dialogo->isVisible())
                           return;
                       espera.stop();
                       // This is read as soon as the dialog is visible. The responsible person
                       // must already be stored, before anything is typed in the dialog.
                       naAbertura = db.value("select id_resonsavel_bloco_4000 from "
                                             "orvix_fis.reinf_apuracao where id_reinf_apuracao "
                                             "= 11");
                       resposta = QMessageBox::No; // nothing typed in it is kept
                       dialogo->close();
                       resposta = QMessageBox::Yes;
                   });
                   espera.start();
                   sub.btnAcao->click();
                   // The timer is stopped again so it cannot keep polling if the dialog never
                   // appeared.
                   espera.stop();
                   EXPECT_EQ(naAbertura, "2");
                   // the workspace goes on editing its record
                   EXPECT_TRUE(tela.MainTable->isEditing());
               });
        EXPECT_TRUE(erros.isEmpty()) << erros.join('|').toStdString();
    }
}

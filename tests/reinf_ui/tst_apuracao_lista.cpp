/*
 * Exercises the Reinf assessment list screen: the defaults a new assessment takes, one assessment
 * per month, deletion through the workflow, the filter and print buttons, a month taken by another
 * session, and Novo without its sequence. Each test opens the list for a company with abreLista
 * and drives its buttons. Inside naTela it works on the detail workspace that Novo or Altera
 * opens. It then checks the rows read back with db.value and the texts the fixture collected in
 * mensagens, titulos and erros. The case tables run in order over one database, so a later case
 * can depend on what an earlier one stored.
 */
#include "forms/C_FiltroGlobal2.h"
#include "forms/U_Preview.h"
#include "tests/reinf_ui/telas.h"

#include <QToolButton>

namespace {

// One Novo case: nome labels the trace, empresa is the company whose list is opened, preparo is
// run first, and esperado maps each field read to its expected text.
struct CasoValoresIniciais {
    const char* nome;
    long long empresa;
    const char* preparo;
    std::map<std::string, std::string> esperado;
};

} // namespace

// A new assessment takes the defaults of the company's assessment with the highest id (not
// the newest month), or the fixed ones of a company without assessments.
TEST_F(TelasTest, NovaApuracaoRecebeOsValoresIniciais) {
    // Taken from the database clock, so the expectation matches the first day of whatever month
    // the test runs in.
    const std::string inicioDoMes = db.value("select to_char(date_trunc('month', localtimestamp), "
                                             "'YYYY-MM-DD')");
    // The cases share the database: the third updates row 50, which only the second inserts.
    // Reordering them breaks the third.
    const CasoValoresIniciais casos[] = {
        {"sem apuração anterior",
         4,
         "insert into orvix_fis.empresa (codigo_empresa, razao_social, cgc, uf) values (4, "
         "'EMPRESA NOVA LTDA', '12.345.678/0001-95', 'SP')",
         {{"ambiente", "0"},
          {"classificacao_tributaria", "06"},
          {"indicativo_escrituracao_ecd", "0"},
          {"indicativo_desoneracao_folha", "0"},
          {"contato_nome", ""},
          {"validade_inicial_contribuinte", inicioDoMes},
          {"validade_final_contribuinte", ""}, // open: 12/2099 could never be sent
          {"id_resonsavel_bloco_4000", ""}}},
        {"maior id não é o mês mais novo, fim da validade vazio",
         1,
         "insert into orvix_fis.reinf_apuracao (id_reinf_apuracao, codigo_empresa, data_inicial, "
         "ambiente, classificacao_tributaria, indicativo_escrituracao_ecd, contato_nome, "
         "validade_inicial_contribuinte) values (50, 1, date '2026-09-01', 0, '01', 0, 'OUTRO "
         "CONTATO', null)",
         {{"ambiente", "0"},
          {"classificacao_tributaria", "01"},
          {"indicativo_escrituracao_ecd", "0"},
          {"contato_nome", "OUTRO CONTATO"},
          {"validade_inicial_contribuinte", "2026-09-01"},
          {"validade_final_contribuinte", ""},
          {"id_resonsavel_bloco_4000", ""}}},
        // without it Apurar would leave the withholding block out
        {"responsável do bloco 4000 da apuração de maior id",
         1,
         "update orvix_fis.reinf_apuracao set id_resonsavel_bloco_4000 = 2 "
         "where id_reinf_apuracao = 50",
         {{"contato_nome", "OUTRO CONTATO"},
          {"id_resonsavel_bloco_4000", "2"},
          {"codigo_entidade", "1002"}}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Run before abreLista so that the list, and the defaults Novo looks up, see the prepared
        // rows.
        db.exec(caso.preparo);
        abreLista(caso.empresa);
        std::map<std::string, std::string> visto;
        naTela([&] { lista->B_Novo->click(); },
               [&](TF_ApuracaoReinfDetalhes&) {
                   // Only the fields named in esperado are read. Because visto is compared as a
                   // whole map, its keys always equal esperado's.
                   for (const auto& [campo, _] : caso.esperado) {
                       auto f = lista->MainTable.field(campo);
                       // Null becomes "", and validade fields become an ISO date so their time
                       // part is ignored. In the second case row 50 has a null
                       // validade_inicial_contribuinte, yet "2026-09-01", its data_inicial, is
                       // expected.
                       visto[campo] = f.isNull()                      ? ""
                                      : campo.starts_with("validade") ? f.asDateTime().toIsoDate()
                                                                      : f.asString();
                   }
                   EXPECT_EQ(lista->MainTable.field("situacao").asString(), "AB");
                   EXPECT_EQ(lista->MainTable.field("codigo_empresa").asInteger(), caso.empresa);
               });
        EXPECT_EQ(visto, caso.esperado);
        // Opening the workspace and reading its fields must store nothing for 2026-12-01, the
        // month the next test saves.
        EXPECT_EQ(db.value("select count(*) from orvix_fis.reinf_apuracao where codigo_empresa = " +
                           std::to_string(caso.empresa) + " and data_inicial = date '2026-12-01'"),
                  "0");
    }
}

// The month is required and a company has one assessment per month, whatever day is typed.
TEST_F(TelasTest, UmaApuracaoPorMes) {
    // dia is typed into the month field, mensagem is the expected box text or nullptr for none,
    // and gravado is what the query below returns.
    struct Caso {
        const char* dia; // empty: not given
        const char* mensagem;
        const char* gravado; // data_inicial stored, empty when refused
    };
    const Caso casos[] = {
        {"", "Não foi informado o período da apuração.", ""},
        {"15/10/2026",
         "Já existe uma apuração cadastrada no período informado. Altere a competencia da "
         "apuração",
         ""},
        {"20/12/2026", nullptr, "2026-12-01"},
    };
    // Opened once: the stored December row of the last case stays in this list for the checks
    // after the loop.
    abreLista(1);
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.dia);
        mensagens.clear();
        titulos.clear();
        naTela([&] { lista->B_Novo->click(); },
               [&](TF_ApuracaoReinfDetalhes& tela) {
                   // Focus goes into the field before typing, as a user's would, so that leaving
                   // it on save behaves as on screen.
                   tela.edtCompetencia->setFocus();
                   tela.edtCompetencia->setText(caso.dia);
                   tela.B_Grava->click();
               });
        if (caso.mensagem) {
            // contains, not equality, because other boxes may also have been shown. The joined
            // texts are printed on failure.
            EXPECT_TRUE(mensagens.contains(caso.mensagem)) << mensagens.join('|').toStdString();
            // titulos is indexed in step with mensagens, so the title of the matching box is
            // checked.
            EXPECT_EQ(titulos.value(mensagens.indexOf(caso.mensagem)), "Apuração Reinf");
        }
        // coalesce turns "no rows" into '', matching the empty gravado of the refused cases.
        // "20/12/2026" must come back as 2026-12-01.
        EXPECT_EQ(db.value("select coalesce(string_agg(to_char(data_inicial, 'YYYY-MM-DD'), ','), "
                           "'') from orvix_fis.reinf_apuracao where codigo_empresa = 1 and "
                           "data_inicial > date '2026-11-01'"),
                  caso.gravado);
    }
    EXPECT_TRUE(erros.isEmpty()) << erros.join('|').toStdString();
    // the new assessment is in the list, with its decoded columns
    ASSERT_TRUE(lista->MainTable.locate("competencia", std::string("Dezembro/2026")));
    EXPECT_EQ(lista->MainTable.field("situacao_desc").asString(), "Aberto");
}

// Deleting goes through the workflow: never an assessment with an event sent to the Receita.
TEST_F(TelasTest, ExcluiSoApuracaoSemEventosEnviados) {
    struct Caso {
        const char* nome;
        long long id;
        const char* preparo;
        QMessageBox::StandardButton resposta;
        bool excluida;
    };
    // Row 11 is first declined and then deleted, so the No case must come before the Yes case. Row
    // 1 is refused because of the inserted event that carries a protocol.
    const Caso casos[] = {
        {"não enviada, respondida Não", 11, "select 1", QMessageBox::No, false},
        {"enviada", 1,
         "insert into orvix_fis.reinf_evento (id_reinf_evento, id_reinf_apuracao, tipo_evento, "
         "situacao_rfb, numero_protocolo) values (9001, 1, 'R1000', 'A', '1.2.3')",
         QMessageBox::Yes, false},
        {"não enviada", 11, "select 1", QMessageBox::Yes, true},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        db.exec(caso.preparo);
        abreLista(1);
        erros.clear();
        ASSERT_TRUE(lista->MainTable.locate("id_reinf_apuracao", std::int64_t(caso.id)));
        // The answer the fixture gives to the confirmation box that B_Exclui raises.
        resposta = caso.resposta;
        lista->B_Exclui->click();
        const std::string resta =
            db.value("select count(*) from orvix_fis.reinf_apuracao where id_reinf_apuracao = " +
                     std::to_string(caso.id));
        EXPECT_EQ(resta, caso.excluida ? "0" : "1");
        // The list must agree with the table: the row is gone from the dataset only when it was
        // deleted.
        EXPECT_EQ(lista->MainTable.locate("id_reinf_apuracao", std::int64_t(caso.id)),
                  !caso.excluida);
        // Only the sent assessment is refused. Declining with No raises no error at all.
        const bool recusada = std::string(caso.nome) == "enviada";
        EXPECT_EQ(erros.value(0).contains("possui eventos enviados"), recusada)
            << erros.join('|').toStdString();
        EXPECT_EQ(erros.size(), recusada ? 1 : 0);
    }
}

// "&Filtro" works on the list (its statement carries the markers, the company stays bound)
// and "&Imprime" lists the grid.
TEST_F(TelasTest, FiltroEImpressaoDaLista) {
    // Row 11 is made the one closed assessment, so the "Fechado" filter must keep exactly that row
    // out of the two.
    db.exec("update orvix_fis.reinf_apuracao set situacao = 'FE' where id_reinf_apuracao = 11");
    abreLista(1);
    ASSERT_EQ(lista->MainTable.recordCount(), 2);
    // Registered before the click, because the filter dialog is modal and the click does not
    // return until it closes.
    quandoModal([&] {
        auto* dialog = lista->F_FiltroGlobal2;
        ASSERT_NE(dialog, nullptr);
        dialog->B_Insere->click();
        dialog->Q_Criterio.field("campo").setAsString("situacao_desc");
        dialog->Q_Criterio.field("operador").setAsString("IGUAL");
        dialog->Q_Criterio.field("valor1").setAsString("Fechado");
        dialog->B_OK->click();
    });
    lista->B_Filtro->click();
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.join('|').toStdString();
    ASSERT_EQ(lista->MainTable.recordCount(), 1);
    EXPECT_EQ(lista->MainTable.field("id_reinf_apuracao").asInteger(), 11);

    // Stays 0 if the preview never opens, so the check fails instead of passing by default.
    int paginas = 0;
    quandoModal([&] {
        auto* preview = qobject_cast<TF_Preview*>(QApplication::activeModalWidget());
        ASSERT_NE(preview, nullptr);
        paginas = preview->pageCount();
        preview->B_Sair->click();
    });
    lista->B_Print->click();
    EXPECT_EQ(paginas, 1);
}

// Another session stores the same month while the workspace is open: the user gets the
// month message, nothing is written, and the month can still be changed and saved.
TEST_F(TelasTest, OutraSessaoGravaOMesmoMes) {
    // The workspace stays open across both saves, so the refusal must leave it usable.
    abreLista(1);
    naTela([&] { lista->B_Novo->click(); },
           [&](TF_ApuracaoReinfDetalhes& tela) {
               tela.edtCompetencia->setFocus();
               tela.edtCompetencia->setText("01/12/2026");
               // Moving focus out of the month field ends its edit before the concurrent row
               // exists, so only the save can meet the conflict.
               tela.cmbClassificacao->setFocus();
               // Row 60 stands for another session storing December between typing and saving.
               db.exec("insert into orvix_fis.reinf_apuracao (id_reinf_apuracao, codigo_empresa, "
                       "data_inicial) values (60, 1, date '2026-12-01')");
               tela.B_Grava->click();
               EXPECT_EQ(mensagens.value(0), TF_ApuracaoReinf::MensagemMesOcupado());
               EXPECT_TRUE(erros.isEmpty()) << erros.join('|').toStdString();
               ASSERT_TRUE(tela.isVisible());
               EXPECT_TRUE(tela.edtCompetencia->isEnabled());
               tela.edtCompetencia->setFocus();
               // A second month must be accepted in the same workspace after the refusal.
               tela.edtCompetencia->setText("01/01/2027");
               tela.B_Grava->click();
           });
    EXPECT_TRUE(erros.isEmpty()) << erros.join('|').toStdString();
    // December comes from row 60 and January from the retried save; a duplicate December would
    // show here.
    EXPECT_EQ(db.value("select string_agg(to_char(data_inicial, 'YYYY-MM'), ',' order by "
                       "data_inicial) from orvix_fis.reinf_apuracao where codigo_empresa = 1 and "
                       "data_inicial > date '2026-11-01'"),
              "2026-12,2027-01");
}

// Novo without the assessment sequence: the error names it, no blank row stays in the list
// in insert, and once the sequence is back Novo opens the workspace as usual.
TEST_F(TelasTest, NovoSemSequenciaNaoDeixaLinhaEmBranco) {
    // Renaming hides the sequence under its expected name, so generating the new id fails.
    db.exec("alter sequence orvix_fis.sq_reinf_apuracao rename to sq_reinf_apuracao_fora");
    abreLista(1);
    const int linhas = lista->MainTable.recordCount();
    // Run twice to show that the first failure leaves nothing, such as an open insert, that
    // changes the second.
    for (int vez = 0; vez < 2; ++vez) {
        SCOPED_TRACE(vez);
        erros.clear();
        mensagens.clear();
        lista->B_Novo->click();
        ASSERT_EQ(erros.size(), 1) << erros.join('|').toStdString();
        EXPECT_TRUE(erros[0].contains("orvix_fis.sq_reinf_apuracao")) << erros[0].toStdString();
        EXPECT_TRUE(mensagens.isEmpty()) << mensagens.join('|').toStdString();
        // The dataset must not be left in insert, or a blank row would stay in the grid.
        EXPECT_FALSE(lista->MainTable.isEditing());
        EXPECT_EQ(lista->MainTable.recordCount(), linhas);
    }
    // Restored so that Novo can be checked to work again after the failures.
    db.exec("alter sequence orvix_fis.sq_reinf_apuracao_fora rename to sq_reinf_apuracao");
    erros.clear();
    bool novo = false;
    naTela([&] { lista->B_Novo->click(); },
           [&](TF_ApuracaoReinfDetalhes& tela) {
               novo = tela.MainTable->state() == orvix::data::DataSetState::Insert;
           });
    EXPECT_TRUE(novo);
    EXPECT_TRUE(erros.isEmpty()) << erros.join('|').toStdString();
    // The workspace is in Insert but nothing was posted, so the list keeps its count.
    EXPECT_EQ(lista->MainTable.recordCount(), linhas);
}

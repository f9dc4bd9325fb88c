/*
 * Exercises the R-2050, R-2055 and R-2060 pages of TF_ApuracaoReinfDetalhes and their editors
 * through the RuralTest fixture. naPagina opens a page for a company and assessment and runs a
 * check on the screen. quandoAbrir registers a check for the next editor of a given type, and is
 * always called before the button that opens that editor. The tests read shown texts from
 * mensagens and titulos, set the answer to questions through resposta, pick lookup rows through
 * escolhas and read lookup SQL from pesquisas. Database effects are checked by SQL counts, and
 * each test expects erros to end empty.
 */
#include "datalayer/abort.h"
#include "tests/reinf_ui/rural.h"

#include <QGroupBox>
#include <QTest>

using Tela = TF_ApuracaoReinfDetalhes;
using orvix::data::DataSet;
using namespace enginetest;

// "Retificar Evento", "Alterar" and "Remover" of the R-2050 and R-2060 pages follow the
// assessment's situation and the event state of the current row; an exclusion that has not
// gone out yet keeps the row accepted, so Retificar can run again.
TEST_F(RuralTest, BotoesSeguemSituacaoEEstadoDaLinha) {
    // One row state, made of the month's situacao, the row's event and its exclusion. It also
    // gives the expected enabled state of Retificar and of both Alterar and Remover.
    struct Caso {
        const char* nome;
        const char* situacao;
        const char* evento;   // state of the row's event; nullptr: no event
        const char* exclusao; // state of an R-9000 of that event; nullptr: none
        bool retificar, alterar;
    };
    // Retificar is expected only for an accepted event in an AB month whose exclusion is absent or
    // still NE. Alterar and Remover are expected with no event, an NE event, or an accepted
    // exclusion.
    const Caso casos[] = {
        {"sem evento", "AB", nullptr, nullptr, false, true},
        {"não enviado", "AB", "NE", nullptr, false, true},
        {"aceito", "AB", "A", nullptr, true, false},
        {"em processamento", "AB", "P", nullptr, false, false},
        {"exclusão por enviar", "AB", "A", "NE", true, false},
        {"exclusão em processamento", "AB", "A", "P", false, false},
        {"exclusão aceita", "AB", "A", "A", false, true},
        {"aceito, mês fechado", "FE", "A", nullptr, false, false},
    };
    // Each page is tested on its own company and assessment: R-2050 on company 1, R-2060 on
    // company 3.
    struct Pagina {
        EnumTipoEvento tipo;
        const char* tabela;
        long long empresa;
        IdReinf apuracao;
    };
    for (const Pagina& p : {Pagina{teR2050, "reinf_2050", 1, ApuracaoEmpresa1},
                            Pagina{teR2060, "reinf_2060", 3, ApuracaoEmpresa3}}) {
        const std::string apuracao = std::to_string(p.apuracao);
        for (const Caso& caso : casos) {
            SCOPED_TRACE(std::string(p.tabela) + ": " + caso.nome);
            // Each case restarts from the same base: rows unlinked, test events from id 9000 up
            // deleted, and the month's situacao set.
            db.exec(std::string("update orvix_fis.") + p.tabela + " set id_reinf_evento = null");
            db.exec("delete from orvix_fis.reinf_evento where id_reinf_evento >= 9000");
            db.exec(std::string("update orvix_fis.reinf_apuracao set situacao = '") +
                    caso.situacao + "' where id_reinf_apuracao = " + apuracao);
            // Event 9001 gets the page's type and is linked to every row of the page's table, so
            // the current row carries it.
            if (caso.evento) {
                db.exec("insert into orvix_fis.reinf_evento (id_reinf_evento, id_reinf_apuracao, "
                        "tipo_evento, situacao_rfb) values (9001, " +
                        apuracao + ", 'R" + std::to_string(p.tipo == teR2050 ? 2050 : 2060) +
                        "', '" + caso.evento + "')");
                db.exec(std::string("update orvix_fis.") + p.tabela +
                        " set id_reinf_evento = 9001");
            }
            // The exclusion is an R-9000 pointing at 9001 through id_reinf_evento_referencia.
            if (caso.exclusao)
                db.exec("insert into orvix_fis.reinf_evento (id_reinf_evento, id_reinf_apuracao, "
                        "tipo_evento, situacao_rfb, id_reinf_evento_referencia) values (9002, " +
                        apuracao + ", 'R9000', '" + caso.exclusao + "', 9001)");
            naPagina(p.empresa, p.apuracao, p.tipo, [&](Tela& tela) {
                auto& pagina = *qobject_cast<TPaginaEstabelecimento*>(tela.pagina(p.tipo));
                EXPECT_EQ(pagina.btnRetificar->isEnabled(), caso.retificar);
                EXPECT_EQ(pagina.btnAlterar->isEnabled(), caso.alterar);
                EXPECT_EQ(pagina.btnRemover->isEnabled(), caso.alterar);
                // Adicionar depends only on the month: enabled in AB, whatever the row's event.
                EXPECT_EQ(pagina.btnAdicionar->isEnabled(), std::string(caso.situacao) == "AB");
            });
        }
        // With the table emptied there is no current row. Retificar is off, and Alterar and
        // Remover are on.
        SCOPED_TRACE(std::string(p.tabela) + ": sem linhas");
        db.exec(std::string("delete from orvix_fis.") + p.tabela);
        db.exec("update orvix_fis.reinf_apuracao set situacao = 'AB' where id_reinf_apuracao = " +
                apuracao);
        naPagina(p.empresa, p.apuracao, p.tipo, [&](Tela& tela) {
            auto& pagina = *qobject_cast<TPaginaEstabelecimento*>(tela.pagina(p.tipo));
            EXPECT_FALSE(pagina.btnRetificar->isEnabled());
            EXPECT_TRUE(pagina.btnAlterar->isEnabled());
            EXPECT_TRUE(pagina.btnRemover->isEnabled());
        });
    }
    EXPECT_TRUE(erros.isEmpty()) << erros.join('|').toStdString();
}

namespace {

// One check of a query before its post: the field, a valid value and the message shown
// while it is missing.
struct Exigido {
    const char* campo;
    const char* valor;
    const char* mensagem;
};

// For each check in turn: a new row with the fields before it filled and the others empty
// is refused with that check's message, and a refusal that discards the row leaves none.
void conferirOrdem(DataSet& ds, const std::vector<Exigido>& exigidos, bool descarta,
                   const QStringList& mensagens) {
    for (std::size_t i = 0; i < exigidos.size(); ++i) {
        SCOPED_TRACE(exigidos[i].campo);
        // Saved so the test can check that cancel leaves the dataset with as many rows as before.
        const int linhas = ds.recordCount();
        ds.append();
        // Fields before check i get their valid values; check i and those after stay empty. For
        // example, i = 2 fills the first two fields, and the third check's message is expected.
        for (std::size_t j = 0; j < exigidos.size(); ++j)
            ds.field(exigidos[j].campo).setAsString(j < i ? exigidos[j].valor : "");
        // Checks worded "Deve ser informado valor em" refuse when every value is zero, not when a
        // field is empty. The field is set to 0 to reach them.
        if (std::string(exigidos[i].mensagem).starts_with("Deve ser informado valor em"))
            ds.field(exigidos[i].campo).setAsString("0"); // every value zero
        // post must throw Abort, and the last recorded message must be the one for check i.
        EXPECT_THROW(ds.post(), orvix::data::Abort);
        EXPECT_EQ(mensagens.value(mensagens.size() - 1).toStdString(), exigidos[i].mensagem);
        // When descarta is true, the refusal itself drops the insert and the dataset leaves edit
        // mode. Otherwise the row stays in edit.
        EXPECT_EQ(ds.isEditing(), !descarta);
        // The row count must return to what it was before append, whether or not the refusal
        // already discarded the row.
        ds.cancel();
        EXPECT_EQ(ds.recordCount(), linhas);
    }
}

} // namespace

// Every editor refuses a post at the first missing value, in the order the checks are listed;
// the in-place child rows are discarded with the refusal.
TEST_F(RuralTest, ConferenciasAntesDeGravarNaOrdem) {
    // On the R-2050 page the contribution values are checked before the company, and a refusal
    // keeps the row in edit.
    naPagina(1, ApuracaoEmpresa1, teR2050, [&](Tela& tela) {
        auto& pagina = paginaDe<TPaginaR2050>(tela, teR2050);
        conferirOrdem(
            pagina.query,
            {{"valor_contribuicao", "1",
              "Não foi informado o valor da contribuição "
              "previdenciária"},
             {"valor_contribuicao_gilrat", "1", "Não foi informado o valor da contribuição GILRAT"},
             {"valor_contribuicao_senar", "1", "Não foi informado o valor da contribuição SENAR"},
             {"codigo_empresa", "1", "Não foi informada a empresa que comercializou a produção!"}},
            false, mensagens);
        EXPECT_EQ(titulos.last(), "Comercialização da Produção");
        // Makes the first establishment current before Alterar opens its editor.
        pagina.query.first();
        // The editor's handler registers the detail handler first and then opens the detail with
        // btnAlterarComercializacao. The editor handler itself runs when btnAlterar is clicked at
        // the end.
        quandoAbrir<TF_ApuracaoReinfDetalhesR2050>([&](TF_ApuracaoReinfDetalhesR2050& editor) {
            quandoAbrir<TF_ApuracaoReinfDetalhesR2050Detalhes>(
                [&](TF_ApuracaoReinfDetalhesR2050Detalhes& tipo) {
                    conferirOrdem(tipo.qry2050Processos,
                                  {{"id_reinf_processo_suspensao", "1",
                                    "Não é foi informado o indicativo de suspensão"},
                                   {"valor_contrib_suspensa", "10",
                                    "Deve ser informado valor em ao menos um dos campos de "
                                    "valores suspensos"}},
                                  true, mensagens);
                    // Closing the detail returns control to the editor handler, which then checks
                    // the commercialization query.
                    tipo.B_Sair->click();
                });
            editor.btnAlterarComercializacao->click();
            conferirOrdem(
                editor.qry2050Comercializacao,
                {{"indicativo_comercializacao", "1",
                  "Não foi informado o indicativo de comercialização"},
                 {"valor_receita_bruta", "10", "Não foi informado o valor da receita bruta"}},
                false, mensagens);
            editor.B_Sair->click();
        });
        pagina.btnAlterar->click();
    });
    naPagina(3, ApuracaoEmpresa3, teR2060, [&](Tela& tela) {
        auto& pagina = paginaDe<TPaginaR2060>(tela, teR2060);
        // On the R-2060 page the registration type is checked before the company.
        conferirOrdem(
            pagina.query,
            {{"tipo_inscricao", "1", "Não foi informado tipo de inscrição do estabelecimento"},
             {"codigo_empresa", "3", "Não foi informada a empresa que auferiu a receita bruta!"}},
            false, mensagens);
        pagina.query.first();
        quandoAbrir<TF_ApuracaoReinfDetalhesR2060>([&](TF_ApuracaoReinfDetalhesR2060& editor) {
            quandoAbrir<TF_ApuracaoReinfDetalhesR2060Detalhes>(
                [&](TF_ApuracaoReinfDetalhesR2060Detalhes& atividade) {
                    // Adjustments check code, type, value and description in that order, and each
                    // refusal drops the child row.
                    conferirOrdem(
                        atividade.qry2060Ajustes,
                        {{"codigo_ajuste", "6", "Não foi informado ajuste de suspensão"},
                         {"tipo_ajuste", "0", "Não foi informado o tipo de ajuste de suspensão"},
                         {"valor_ajuste", "5", "Não foi informado o valor do ajuste de suspensão"},
                         {"descricao_ajuste", "x",
                          "Não foi informado a descrição resumida do ajuste de "
                          "suspensão"}},
                        true, mensagens);
                    conferirOrdem(atividade.qry2060Processos,
                                  {{"id_reinf_processo_suspensao", "4",
                                    "Não é foi informado o indicativo de suspensão"},
                                   {"valor_contribuicao_suspensa", "5",
                                    "Deve ser informado valor da contribuição suspensa"}},
                                  true, mensagens);
                    EXPECT_EQ(titulos.last(), "CPRB - Atividades");
                    atividade.B_Sair->click();
                });
            editor.btnAlterarAtividade->click();
            // Activity rows check the activity code, then its revenue, then the CPRB, keeping the
            // row in edit.
            conferirOrdem(
                editor.qry2060Atividade,
                {{"codigo_atividade_economica", "00000025",
                  "Não foi informado o código de atividade economica"},
                 {"valor_receita_atividade", "10",
                  "Não foi informado o valor da receita da atividade"},
                 {"valor_contrib_receita_bruta", "1", "Não foi informado o valor da CPRB"}},
                false, mensagens);
            editor.B_Sair->click();
        });
        pagina.btnAlterar->click();
    });
    EXPECT_TRUE(erros.isEmpty()) << erros.join('|').toStdString();
    // nothing refused reached the tables
    EXPECT_EQ(db.value("select (select count(*) from orvix_fis.reinf_2050) + (select count(*) "
                       "from orvix_fis.reinf_2060_ajuste) + (select count(*) from "
                       "orvix_fis.reinf_2050_processo)"),
              "2");
}

// The establishment's company is one of the contributor's CNPJ root, typed or chosen.
TEST_F(RuralTest, EmpresaDoEstabelecimento) {
    struct Caso {
        const char* digitado;
        const char* nome;     // shown beside the code
        const char* mensagem; // nullptr: none
        const char* gravado;  // codigo_empresa of the record
    };
    // Company 2 is accepted and shows its name. 3 gives the not-found message and 12a the
    // invalid-company message, and both leave the code empty. An empty entry also leaves it empty,
    // without a message.
    const Caso casos[] = {
        {"2", "ORVIX DEMO INDUSTRIA LTDA - FILIAL RIBEIRAO PRETO", nullptr, "2"},
        {"3", "", "Não foi encontrada a empresa informada!", ""},
        {"12a", "", "Náo foi informada uma empresa válida!", ""},
        {"", "", nullptr, ""},
    };
    naPagina(1, ApuracaoEmpresa1, teR2050, [&](Tela& tela) {
        quandoAbrir<TF_ApuracaoReinfDetalhesR2050>([&](TF_ApuracaoReinfDetalhesR2050& editor) {
            for (const Caso& caso : casos) {
                SCOPED_TRACE(caso.digitado);
                mensagens.clear();
                // Each case starts from company 1, so a refused entry must also clear the code set
                // before.
                editor.campoEmpresa->edtEmpresa->setText("1");
                emit editor.campoEmpresa->edtEmpresa->editingFinished();
                editor.campoEmpresa->edtEmpresa->setText(caso.digitado);
                emit editor.campoEmpresa->edtEmpresa->editingFinished();
                EXPECT_EQ(editor.campoEmpresa->lblNome->text().toStdString(), caso.nome);
                EXPECT_EQ(mensagens.value(0).toStdString(), caso.mensagem ? caso.mensagem : "");
                if (caso.mensagem) {
                    EXPECT_EQ(titulos.last(), "Informações do estabelecimento");
                }
                EXPECT_EQ(editor.MainTable->field("codigo_empresa").asString(), caso.gravado);
            }
            // the lookup lists only the companies of the same CNPJ root
            escolhas = {2};
            editor.campoEmpresa->btnEmpresa->click();
            EXPECT_EQ(editor.MainTable->field("codigo_empresa").asString(), "2");
            // Wraps the lookup's last SQL in an aggregate to list the codes it offered, which must
            // be exactly 1 and 2.
            orvix::data::Query oferecidas(
                "data_base",
                "select string_agg(codigo_empresa::text, ',' order by codigo_empresa) c from (" +
                    pesquisas.last().toStdString() + ") e");
            oferecidas.open();
            EXPECT_EQ(oferecidas.field("c").asString(), "1,2");
            // B_Sair asks whether to save; No discards the record. resposta is set back to Yes for
            // the rest of the fixture.
            resposta = QMessageBox::No;
            editor.B_Sair->click();
            resposta = QMessageBox::Yes;
        });
        paginaDe<TPaginaR2050>(tela, teR2050).btnAdicionar->click();
    });
    // The discarded establishment left the table at one row.
    EXPECT_EQ(db.value("select count(*) from orvix_fis.reinf_2050"), "1");
}

// Leaving a new establishment with Esc: untouched (only its defaults) it closes without a
// question and leaves no row; with something typed it asks whether to save.
TEST_F(RuralTest, EscNumNovoEstabelecimentoSoPerguntaSeAlgoFoiDigitado) {
    struct Caso {
        const char* nome;
        const char* empresa; // typed into the company field; nullptr: nothing typed
        int perguntas;
    };
    const Caso casos[] = {{"intocado", nullptr, 0}, {"com empresa digitada", "3", 1}};
    // Row count before both cases; neither case may change it.
    const std::string antes = db.value("select count(*) from orvix_fis.reinf_2060");
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        mensagens.clear();
        // Answering No means that even the case that asks does not save.
        resposta = QMessageBox::No;
        naPagina(3, ApuracaoEmpresa3, teR2060, [&](Tela& tela) {
            quandoAbrir<TF_ApuracaoReinfDetalhesR2060>([&](TF_ApuracaoReinfDetalhesR2060& editor) {
                if (caso.empresa) {
                    editor.campoEmpresa->edtEmpresa->setText(caso.empresa);
                    emit editor.campoEmpresa->edtEmpresa->editingFinished();
                }
                // Esc must close the editor whether or not the question came.
                QTest::keyClick(&editor, Qt::Key_Escape);
                EXPECT_FALSE(editor.isVisible());
            });
            paginaDe<TPaginaR2060>(tela, teR2060).btnAdicionar->click();
        });
        resposta = QMessageBox::Yes;
        // The save question must appear only when a company was typed, and once.
        EXPECT_EQ(mensagens.count("Dados alterados. Deseja gravar o registro?"), caso.perguntas)
            << mensagens.join('|').toStdString();
        EXPECT_EQ(db.value("select count(*) from orvix_fis.reinf_2060"), antes);
    }
    EXPECT_TRUE(erros.isEmpty()) << erros.join('|').toStdString();
}

// In-place children: a lookup closed without a choice leaves no row; the activity grid
// computes the base from the revenue and the adjustments and leaves out processes that do
// not suspend enforceability (92).
TEST_F(RuralTest, FilhosNoLugarEColunasCalculadas) {
    // Activity 50 of establishment 1 has revenue 1000 and CPRB 45.
    db.exec("insert into orvix_fis.reinf_2060_atividade (id_reinf_2060_atividade, id_reinf_2060, "
            "codigo_atividade_economica, valor_receita_atividade, valor_contrib_receita_bruta) "
            "values (50, 1, '00000025', 1000, 45)");
    // Type 0 reduces by 100 and type 1 adds 50, so the grid expects totals 100 and 50 and a base
    // of 1000 - 100 + 50 = 950.
    db.exec("insert into orvix_fis.reinf_2060_ajuste (id_reinf_2060_ajuste, "
            "id_reinf_2060_atividade, tipo_ajuste, codigo_ajuste, valor_ajuste, "
            "descricao_ajuste, data_ajuste) values (50, 50, 0, 6, 100, 'Reducao', '2026-10'), "
            "(51, 50, 1, 6, 50, 'Acrescimo', '2026-10')");
    db.exec("insert into orvix_fis.reinf_processo_suspensao (id_reinf_processo_suspensao, "
            "id_reinf_processo, codigo_suspensao, codigo_indicativo_suspensao, data_decisao) "
            "values (50, 3, 2, 3, date '2026-01-15')");
    // Activity 50 gets 20 suspended under suspension 50 and 7 under suspension 4. The suspended
    // CPRB expected is 20, so the 7 is the amount left out.
    db.exec("insert into orvix_fis.reinf_2060_processo (id_reinf_2060_processo, "
            "id_reinf_2060_atividade, id_reinf_processo_suspensao, valor_contribuicao_suspensa) "
            "values (50, 50, 50, 20), (51, 50, 4, 7)");
    naPagina(3, ApuracaoEmpresa3, teR2060, [&](Tela& tela) {
        quandoAbrir<TF_ApuracaoReinfDetalhesR2060>([&](TF_ApuracaoReinfDetalhesR2060& editor) {
            auto& atividades = editor.qry2060Atividade;
            ASSERT_TRUE(atividades.locate("id_reinf_2060_atividade", std::int64_t(50)));
            EXPECT_EQ(atividades.field("total_reducao").asString(), "100");
            EXPECT_EQ(atividades.field("total_acrescimo").asString(), "50");
            EXPECT_EQ(atividades.field("base_calculo").asString(), "950");
            EXPECT_EQ(atividades.field("valor_cprb_suspensa").asString(), "20");
            quandoAbrir<TF_ApuracaoReinfDetalhesR2060Detalhes>(
                [&](TF_ApuracaoReinfDetalhesR2060Detalhes& atividade) {
                    EXPECT_EQ(atividade.qry2060Processos.recordCount(), 2); // 92 is listed
                    atividade.btnAdicionarProcesso->click(); // lookup closed: escolhas empty
                    atividade.btnAdicionarAjuste->click();
                    // Neither button added a row, so both counts stay at two.
                    EXPECT_EQ(atividade.qry2060Processos.recordCount(), 2);
                    EXPECT_EQ(atividade.qry2060Ajustes.recordCount(), 2);
                    atividade.B_Sair->click();
                });
            editor.btnAlterarAtividade->click();
            editor.B_Sair->click();
        });
        auto& pagina = paginaDe<TPaginaR2060>(tela, teR2060);
        pagina.btnAlterar->click();
        // the page sums every activity: demo 80000 with 2000 reduced, plus this one
        EXPECT_EQ(pagina.query.field("valor_receita_atividade").asString(), "81000");
        // The demo reduction of 2000 plus this activity's 100.
        EXPECT_EQ(pagina.query.field("ajuste_reducao").asString(), "2100");
        EXPECT_EQ(pagina.query.field("ajuste_acrescimo").asString(), "50");
        // Only the 20 counts toward valor_cprb_processo, as in the activity grid.
        EXPECT_EQ(pagina.query.field("valor_cprb_processo").asString(), "20");
    });
    EXPECT_TRUE(erros.isEmpty()) << erros.join('|').toStdString();
    // Activity 50's two process rows plus one already present.
    EXPECT_EQ(db.value("select count(*) from orvix_fis.reinf_2060_processo"), "3");
}

// The CPRB page of a month before July 2018 is only the notice that the event did not exist.
TEST_F(RuralTest, CprbDisponivelAPartirDeJulhoDe2018) {
    // Assessment 30 starts in June 2018 and 31 in July 2018, both open for company 3.
    db.exec("insert into orvix_fis.reinf_apuracao (id_reinf_apuracao, codigo_empresa, "
            "data_inicial, situacao, ambiente) values (30, 3, date '2018-06-01', 'AB', 1), "
            "(31, 3, date '2018-07-01', 'AB', 1)");
    // June expects the notice without grid or Adicionar, and July the reverse.
    for (const auto& [apuracao, aviso] : {std::pair{30, true}, std::pair{31, false}}) {
        SCOPED_TRACE(apuracao);
        naPagina(3, apuracao, teR2060, [&](Tela& tela) {
            auto& pagina = paginaDe<TPaginaR2060>(tela, teR2060);
            EXPECT_EQ(pagina.lblDisponivel->isVisible(), aviso);
            EXPECT_EQ(pagina.grade->isVisible(), !aviso);
            EXPECT_EQ(pagina.btnAdicionar->isVisible(), !aviso);
        });
    }
}

// The producer's registration is shown by the package's coding: 1 a person's CPF, 0 a
// company's CNPJ; the footer sums every money column but Funrural.
TEST_F(RuralTest, AquisicaoMostraCpfOuCnpjPeloTipo) {
    // Row 50 has tipo_inscricao 1 and an 11-digit number; row 51 has type 0 and a 14-digit number.
    db.exec("insert into orvix_fis.reinf_2055 (id_reinf_2055, id_reinf_apuracao, codigo_empresa, "
            "tipo_inscricao, numero_inscricao) values (50, 11, 1, 1, '52998224725'), "
            "(51, 11, 1, 0, '11222333000181')");
    // Gross revenues of 1000 and 500 sum to the 1.500,00 footer. indopccp S is shown as Sim.
    db.exec("insert into orvix_fis.reinf_2055_aquisicao (id_reinf_2055_aquisicao, id_reinf_2055, "
            "ind_aquisicao, indopccp, valor_receita_bruta, valor_contribuicao, "
            "valor_contribuicao_gilrat, valor_contribuicao_senar) values "
            "(50, 50, 1, 'S', 1000, 12, 1, 2), (51, 51, 1, 'N', 500, 6, 0.5, 1)");
    naPagina(1, 11, teR2055, [&](Tela& tela) {
        auto& pagina = paginaDe<TPaginaR2055>(tela, teR2055);
        ASSERT_TRUE(pagina.query.locate("id_reinf_2055", std::int64_t(50)));
        EXPECT_EQ(pagina.query.field("cpf_cnpj").asString(), "529.982.247-25");
        EXPECT_EQ(pagina.query.field("descricao_tipo_inscricao").asString(), "CPF");
        EXPECT_EQ(pagina.query.field("incidencia_folha").asString(), "Sim");
        ASSERT_TRUE(pagina.query.locate("id_reinf_2055", std::int64_t(51)));
        EXPECT_EQ(pagina.query.field("cpf_cnpj").asString(), "11.222.333/0001-81");
        EXPECT_EQ(pagina.query.field("descricao_tipo_inscricao").asString(), "CNPJ");
        const QStringList rodape = pagina.grade->footerTexts();
        // Column 6 uses Brazilian formatting: dot for thousands, comma for decimals.
        EXPECT_EQ(rodape.value(6), "1.500,00");
        EXPECT_EQ(rodape.value(10), ""); // Funrural
    });
}

// Removing an establishment or an activity asks first and takes its children with it.
TEST_F(RuralTest, RemoverPerguntaELevaOsFilhos) {
    naPagina(1, ApuracaoEmpresa1, teR2050, [&](Tela& tela) {
        // Removing the establishment asks first and then empties the page's query.
        paginaDe<TPaginaR2050>(tela, teR2050).btnRemover->click();
        EXPECT_EQ(mensagens.value(0), "Deseja excluir registro?");
        EXPECT_TRUE(paginaDe<TPaginaR2050>(tela, teR2050).query.isEmpty());
    });
    mensagens.clear();
    naPagina(3, ApuracaoEmpresa3, teR2060, [&](Tela& tela) {
        quandoAbrir<TF_ApuracaoReinfDetalhesR2060>([&](TF_ApuracaoReinfDetalhesR2060& editor) {
            // The activity is removed in the editor, and B_Grava then writes the establishment.
            editor.btnRemoverAtividade->click();
            EXPECT_TRUE(editor.qry2060Atividade.isEmpty());
            editor.B_Grava->click();
        });
        paginaDe<TPaginaR2060>(tela, teR2060).btnAlterar->click();
        EXPECT_EQ(mensagens.value(0), "Deseja excluir registro?");
    });
    EXPECT_TRUE(erros.isEmpty()) << erros.join('|').toStdString();
    // Every R-2050 row and every R-2060 child is gone, while the R-2060 establishment itself
    // stays.
    EXPECT_EQ(db.value("select (select count(*) from orvix_fis.reinf_2050) + (select count(*) "
                       "from orvix_fis.reinf_2050_comercializacao) + (select count(*) from "
                       "orvix_fis.reinf_2060_atividade) + (select count(*) from "
                       "orvix_fis.reinf_2060_ajuste) + (select count(*) from "
                       "orvix_fis.reinf_2060_processo)"),
              "0");
    EXPECT_EQ(db.value("select count(*) from orvix_fis.reinf_2060"), "1");
}

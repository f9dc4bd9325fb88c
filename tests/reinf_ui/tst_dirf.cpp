/*
 * Exercises the withholding pages of the assessment workspace for the R-4010, R-4020 and R-4040
 * events. It covers the nature-of-income checks, edits to grid cells, the recomputation of taxes
 * from an invoice's withholdings, the month-end date, the block's responsible person, the locking
 * of sent rows, Excluir and Apurar by event state, and reading a month in two steps. Most tests
 * first run TFluxoApuracao(Novembro).apurar for the event types they need. They then open company
 * 1's list, locate assessment 11, open it with Altera, and enter a sub-page with dirf::entra.
 * Lookups are replaced by assigning the static TPaginaDirf::pesquisar and restored afterwards, and
 * results are checked through db.value and the texts the fixture collected.
 */
#include "forms/progressiveopen.h"
#include "tests/reinf_ui/dirf.h"
#include "tests/reinf_ui/telas.h"
#include "tests/support/wait.h"

#include "datalayer/query.h"
#include "reinf/U_FluxoApuracao.h"
#include "reinf_ui/U_DirfRegras.h"

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

using Tela = TF_ApuracaoReinfDetalhes;

namespace {

// Used both as the id of the assessment located in the list and as the assessment TFluxoApuracao
// works on.
constexpr IdReinf Novembro = 11; // company 1, November 2026

// Natures of income only these tests use: one a person declares, one no longer active, and
// some with their own tax lists and pairs.
void naturezasDeTeste(enginetest::EngineDatabase& db) {
    // 99101 is an active nature a person declares ('PF'), 99102 an inactive one with declarant
    // 'A', and 99119 an inactive one of group 19.
    db.exec("insert into orvix_fis.natureza_rendimentos (codigo_natureza_rendimento, descricao, "
            "grupo, tributo, declarante, ativa) values "
            "(99101, 'Declarada por pessoa física', 10, 'IR', 'PF', 1), "
            "(99102, 'Natureza inativa', 10, 'IR', 'A', 0), "
            "(99119, 'Inativa do grupo 19', 19, 'IR', 'PJ', 0)");
    // Each is paired with tax type 5 only, the type the lookup filter below expects.
    db.exec("insert into orvix_fis.natureza_rendimentos_impostos values "
            "(99101, 5), (99102, 5), (99119, 5)");
}

// Joins the row's nature, or '-' when it is null, and its IR and aggregated pairs with '|'. Row 1
// as apurar leaves it reads "15043|20000.00|200.00|20000.00|930.00".
std::string linha4020(enginetest::EngineDatabase& db, long long id) {
    return db.value("select concat_ws('|', coalesce(codigo_natureza_rendimento::text, '-'), "
                    "base_ir, valor_ir, "
                    "base_agregado, valor_agregado) from orvix_fis.reinf_4020 "
                    "where id_reinf_4020 = " +
                    std::to_string(id));
}

} // namespace

// Which natures an R-4010 or R-4020 row takes for its tax type.
TEST_F(TelasTest, DirfNaturezaDoPagamento) {
    naturezasDeTeste(db);
    const QString recusaImposto = "Natureza não permitida para o Imposto IRRF!";
    struct Caso {
        const char* nome;
        EnumTipoEvento tipo;
        long long natureza, tipoImposto;
        const char* preparo;
        QString aviso; // empty: accepted
    };
    // Declarant 'PF' is accepted on R-4010 and refused on R-4020, 'PJ' the reverse, and 'A' is
    // accepted on R-4010. The last case's update to 12052 stays in the database, so it must stay
    // last.
    const Caso casos[] = {
        {"12052 sem par com o imposto, R-4010", teR4010, 12052, 6, nullptr, {}},
        {"12052 declarada PJ, R-4010", teR4010, 12052, 5, nullptr, {}},
        {"declarante A, R-4010", teR4010, 13002, 5, nullptr, {}},
        {"declarante PJ, R-4010", teR4010, 15043, 5, nullptr, recusaImposto},
        {"declarante PF, R-4010", teR4010, 99101, 5, nullptr, {}},
        {"declarante PF, R-4020", teR4020, 99101, 5, nullptr, recusaImposto},
        {"declarante PJ, R-4020", teR4020, 15043, 5, nullptr, {}},
        {"sem par com o imposto", teR4010, 10002, 6, nullptr, recusaImposto},
        {"inativa", teR4010, 99102, 5, nullptr,
         "Código Natureza Rendimento 99102 inválido ou não cadastrado."},
        {"desconhecida", teR4020, 99999, 5, nullptr,
         "Código Natureza Rendimento 99999 inválido ou não cadastrado."},
        {"12052 declarada PF, R-4020", teR4020, 12052, 5,
         "update orvix_fis.natureza_rendimentos set declarante = 'PF' "
         "where codigo_natureza_rendimento = 12052",
         recusaImposto},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        if (caso.preparo)
            db.exec(caso.preparo);
        // Checked directly, with no screen, against the IRRF tax name.
        const NaturezaConferida r =
            ConfereNaturezaPagamento(caso.tipo, caso.natureza, caso.tipoImposto, "IRRF");
        EXPECT_EQ(r.aviso, caso.aviso);
        // A description is returned exactly when the nature is accepted; a refused nature comes
        // back with an empty one.
        EXPECT_EQ(r.descricao.isEmpty(), !caso.aviso.isEmpty());
    }
}

// What a refused, a cleared, a cancelled and a chosen nature leave on an R-4020 row and in
// the table: a refusal or a cancel never touches the package's values.
TEST_F(TelasTest, DirfNaturezaNaGrade) {
    naturezasDeTeste(db);
    // Only R-4020 rows are assessed, so row 1 of reinf_4020 exists.
    TFluxoApuracao(Novembro).apurar({teR4020});
    // row 1: invoice 3, IR 20000/200 and aggregated 20000/930 under nature 15043
    const std::string antes = "15043|20000.00|200.00|20000.00|930.00";
    struct Caso {
        const char* nome;
        const char* preparo;
        const char* digitado; // nullptr: the cell's lookup, answering `escolha`
        orvix::data::Value escolha;
        std::string depois;
        QString mensagem;
    };
    const Caso casos[] = {
        {"desconhecida",
         nullptr,
         "99999",
         {},
         antes,
         "Código Natureza Rendimento 99999 inválido ou não cadastrado."},
        {"declarante PF",
         nullptr,
         "99101",
         {},
         antes,
         "Natureza não permitida para o Imposto IRRF - Imposto de Renda Retido na Fonte!"},
        {"limpa", nullptr, "", {}, "-|0.00|0.00|0.00|0.00", {}},
        {"pesquisa cancelada sem natureza",
         "update orvix_fis.reinf_4020 set codigo_natureza_rendimento = null "
         "where id_reinf_4020 = 1",
         nullptr,
         orvix::data::Null{},
         "-|20000.00|200.00|20000.00|930.00",
         {}},
        {"digitada: só IR", nullptr, "12052", {}, "12052|20000.00|200.00|0.00|0.00", {}},
        {"escolhida na pesquisa",
         nullptr,
         nullptr,
         std::int64_t(12052),
         "12052|20000.00|200.00|0.00|0.00",
         {}},
    };
    // Kept so that each case can install its own lookup and put the original back.
    const auto pesquisaOriginal = TPaginaDirf::pesquisar;
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Row 1 is reset to the same values before every case, so the cases do not depend on one
        // another.
        db.exec("update orvix_fis.reinf_4020 set codigo_natureza_rendimento = 15043, "
                "base_ir = 20000, valor_ir = 200, base_agregado = 20000, valor_agregado = 930 "
                "where id_reinf_4020 = 1");
        if (caso.preparo)
            db.exec(caso.preparo);
        mensagens.clear();
        int pesquisas = 0;
        // Counts its calls and checks that the lookup is filtered to tax type 5. It answers with
        // the case's escolha; a Null answer stands for a cancelled lookup.
        TPaginaDirf::pesquisar = [&](QWidget*, const PesquisaDirf& p) {
            ++pesquisas;
            EXPECT_TRUE(p.sql.contains("codigo_tipo_imposto = 5")) << p.sql.toStdString();
            return caso.escolha;
        };
        abreLista(1);
        ASSERT_TRUE(lista->MainTable.locate("id_reinf_apuracao", std::int64_t(Novembro)));
        naTela([&] { lista->B_Altera->click(); },
               [&](Tela& tela) {
                   // dirf::entra opens the R-4020 sub-page, and the row is found by id, not by
                   // grid position.
                   TSubPaginaDirf& sub = dirf::entra(tela, teR4020);
                   const int linha = dirf::linhaDe(sub, "id_reinf_4020", 1);
                   ASSERT_GE(linha, 0);
                   if (caso.digitado)
                       dirf::digita(sub, linha, "codigo_natureza_rendimento", caso.digitado);
                   else
                       dirf::clicaBotao(sub, linha, "codigo_natureza_rendimento");
                   // Whatever the outcome, the cell's edit must be ended and no edit left pending
                   // on the query.
                   EXPECT_FALSE(sub.query.isEditing());
               });
        // Restored before the checks, so a failing expectation does not leave the replaced lookup
        // for later cases.
        TPaginaDirf::pesquisar = pesquisaOriginal;
        // Refused codes leave the package's values as they were. Choosing 12052, which admits only
        // IR, keeps 20000/200 and zeroes the aggregated pair.
        EXPECT_EQ(linha4020(db, 1), caso.depois);
        EXPECT_EQ(mensagens.value(0), caso.mensagem);
        // Typing a code never calls the lookup, and the button calls it exactly once.
        EXPECT_EQ(pesquisas, caso.digitado ? 0 : 1);
        EXPECT_TRUE(erros.isEmpty()) << erros.join('|').toStdString();
    }
}

// R-4010: taxable income and IR from the nature's own tax list, else from its tax pairs,
// else 0.
TEST_F(TelasTest, DirfRecalculoR4010PelasFontes) {
    TFluxoApuracao(Novembro).apurar({teR4010});
    // invoice 8 withheld IRRF (type 5, 5000/505.64); a second income tax type whose name does
    // not begin with "IR" carries 1000/15
    db.exec("insert into orvix_fis.tipo_imposto (codigo_tipo_imposto, descricao, retencao_fonte, "
            "tributo_reinf) values (91, 'Retenção IR sobre aluguéis', 1, 'IR')");
    // Invoice 8 gets 1000 × 1.5% = 15 under type 91, beside its type 5 withholding.
    db.exec("insert into orvix_mat.tributacao_entrada (id_tributacao_entrada, "
            "sequencial_nota_entrada, codigo_tipo_imposto, base_calculo, aliquota, "
            "imposto_creditado) values (9901, 8, 91, 1000, 1.5, 15)");
    // Natures whose tax lists name IR, IRPJ and CSLL, plus 99204, whose only pair has no
    // withholding on the invoice.
    db.exec("insert into orvix_fis.natureza_rendimentos (codigo_natureza_rendimento, descricao, "
            "grupo, tributo, declarante, ativa) values "
            "(99201, 'Lista IR', 10, 'IR', 'A', 1), (99202, 'Lista IRPJ', 10, 'IRPJ', 'A', 1), "
            "(99203, 'Lista CSLL', 10, 'CSLL', 'A', 1), (99204, 'Sem fonte', 10, 'CSLL', 'A', 1)");
    db.exec("insert into orvix_fis.natureza_rendimentos_impostos values "
            "(99201, 91), (99202, 91), (99203, 91), (99204, 6)");
    struct Caso {
        const char* nome;
        long long natureza;
        const char* tributavel;
        const char* ir;
    };
    // 99201 names IR, so the invoice's type 5 gives 5000/505.64. 99202 and 99203 fall back to
    // their pair with type 91, 1000/15. 99204 has no source at all, so it gets 0.
    const Caso casos[] = {
        {"a lista da natureza nomeia o IR da nota", 99201, "5000.00", "505.64"},
        {"a lista nomeia um IR que a nota não tem: os pares", 99202, "1000.00", "15.00"},
        {"a lista não nomeia IR: os pares", 99203, "1000.00", "15.00"},
        {"nenhuma fonte", 99204, "0.00", "0.00"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // A fresh dataset for each case, edited but never posted, so the stored row stays as
        // apurar left it.
        orvix::data::DataSet linha("data_base");
        linha.setSql("select * from orvix_fis.reinf_4010 where sequencial_nota_entrada = 8");
        linha.open();
        linha.edit();
        linha.field("codigo_natureza_rendimento").setValue(std::int64_t(caso.natureza));
        RecalcularImpostosR4010(linha);
        EXPECT_EQ(linha.field("rendimento_tributavel").asDecimal().toString(2), caso.tributavel);
        EXPECT_EQ(linha.field("valor_ir").asDecimal().toString(2), caso.ir);
    }
}

// R-4020: each withholding of the invoice in the pair of its class, for the tax types the
// nature admits; the combined CSLL/COFINS/PIS withholding only in the aggregated pair.
TEST_F(TelasTest, DirfRecalculoR4020PorClasse) {
    TFluxoApuracao(Novembro).apurar({teR4020});
    // invoice 13: IR 9000/90, CSLL 9000/90, COFINS 9000/270, PIS 9000/58.50; plus combined
    db.exec("insert into orvix_mat.tributacao_entrada (id_tributacao_entrada, "
            "sequencial_nota_entrada, codigo_tipo_imposto, base_calculo, aliquota, "
            "imposto_creditado) values (9902, 13, 9, 9000, 4.65, 418.50)");
    db.exec("insert into orvix_fis.natureza_rendimentos (codigo_natureza_rendimento, descricao, "
            "grupo, tributo, declarante, ativa) values "
            "(99301, 'IR e agregado', 15, 'IR, Agreg', 'PJ', 1), "
            "(99302, 'Contribuições separadas', 15, 'CSLL, COFINS, PP', 'PJ', 1)");
    // 99301 admits types 5 and 9, and 99302 admits 6, 7 and 8.
    db.exec("insert into orvix_fis.natureza_rendimentos_impostos values "
            "(99301, 5), (99301, 9), (99302, 6), (99302, 7), (99302, 8)");
    const char* const campos[] = {
        "base_ir",    "valor_ir",    "base_agregado", "valor_agregado", "base_csll",
        "valor_csll", "base_cofins", "valor_cofins",  "base_pis_pasep", "valor_pis_pasep"};
    struct Caso {
        const char* nome;
        long long natureza;
        std::vector<const char*> valores; // in the order of `campos`
    };
    // 99301 puts type 5's 9000/90 in the IR pair and the combined 418.50 in the aggregated pair.
    // 99302 fills only CSLL, COFINS and PIS. 12052 keeps only IR.
    const Caso casos[] = {
        {"IR e agregado",
         99301,
         {"9000.00", "90.00", "9000.00", "418.50", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00"}},
        {"contribuições separadas",
         99302,
         {"0.00", "0.00", "0.00", "0.00", "9000.00", "90.00", "9000.00", "270.00", "9000.00",
          "58.50"}},
        {"só IR",
         12052,
         {"9000.00", "90.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00"}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        orvix::data::DataSet linha("data_base");
        linha.setSql("select * from orvix_fis.reinf_4020 where sequencial_nota_entrada = 13");
        linha.open();
        linha.edit();
        linha.field("codigo_natureza_rendimento").setValue(std::int64_t(caso.natureza));
        RecalcularImpostosR4020(linha);
        // The failing field's name is printed beside each mismatch.
        for (std::size_t i = 0; i < std::size(campos); ++i)
            EXPECT_EQ(linha.field(campos[i]).asDecimal().toString(2), caso.valores[i]) << campos[i];
    }
}

// The bookkeeping date of a payment may be any day up to the last moment of the month.
TEST_F(TelasTest, DirfDataDeEncerramento) {
    // 2028 is a leap year, so February's last moment is the 29th at 23:59:59.999.
    EXPECT_EQ(UltimoMomentoDoMes(orvix::DateTime::fromYmd(2028, 2, 10)),
              orvix::DateTime::fromYmd(2028, 2, 29, 23, 59, 59, 999000));
    TFluxoApuracao(Novembro).apurar({teR4010});
    const QString recusa = "Atenção! O Campo Data Escrituração Contábil deverá ser uma data igual "
                           "ou anterior ao Período da Apuração!";
    struct Caso {
        const char* digitado;
        const char* gravado;
        QString mensagem;
    };
    // The cases write the same cell in order. The refused 01/12 expects the 2026-11-30 stored by
    // the first case, and the empty input clears the stored date.
    const Caso casos[] = {
        {"30/11/2026", "2026-11-30", {}},
        {"01/12/2026", "2026-11-30", recusa},
        {"15/10/2026", "2026-10-15", {}},
        {"", "", {}},
    };
    abreLista(1);
    ASSERT_TRUE(lista->MainTable.locate("id_reinf_apuracao", std::int64_t(Novembro)));
    naTela([&] { lista->B_Altera->click(); },
           [&](Tela& tela) {
               TSubPaginaDirf& sub = dirf::entra(tela, teR4010);
               for (const Caso& caso : casos) {
                   SCOPED_TRACE(caso.digitado);
                   mensagens.clear();
                   // Row 0 is the first R-4010 row. Its id is read back from the query to find the
                   // stored date.
                   dirf::digita(sub, 0, "data_encerramento", caso.digitado);
                   EXPECT_EQ(mensagens.value(0), caso.mensagem);
                   EXPECT_EQ(db.value("select data_encerramento from orvix_fis.reinf_4010 "
                                      "where id_reinf_4010 = " +
                                      sub.query.field("id_reinf_4010").asString()),
                             caso.gravado);
               }
           });
    EXPECT_TRUE(erros.isEmpty()) << erros.join('|').toStdString();
}

// The person responsible for the block: an active natural person, by code or by lookup.
TEST_F(TelasTest, DirfResponsavel) {
    struct Caso {
        const char* codigo;
        QString mensagem;
        std::string id; // stored reference after the exit
    };
    // The cases set one field in turn. Refused codes leave it empty, 1002 stores reference "2",
    // and the empty code clears it again, leaving no responsible person for the checks below.
    const Caso casos[] = {
        {"99999", "Atenção! O Responsável 99999 inválido ou não cadastrado.", ""},
        {"1003", "Atenção! O Responsável \"PEDRO HENRIQUE MARTINS\" Não está ativo.", ""},
        {"2001",
         "Atenção! O Responsável \"LIMPEZA TOTAL SERVICOS LTDA\" Não é do tipo \"Pessoa "
         "Física\".",
         ""},
        {"1002", {}, "2"},
        {"", {}, ""},
    };
    abreLista(1);
    ASSERT_TRUE(lista->MainTable.locate("id_reinf_apuracao", std::int64_t(Novembro)));
    naTela([&] { lista->B_Altera->click(); },
           [&](Tela& tela) {
               dirf::entra(tela, teR4010);
               TPaginaDirf& pagina = dirf::pagina(tela);
               for (const Caso& caso : casos) {
                   SCOPED_TRACE(caso.codigo);
                   mensagens.clear();
                   pagina.Edt_CodigoResponsavel->setText(caso.codigo);
                   // Runs the field's exit check directly, without moving focus.
                   pagina.Edt_CodigoResponsavel->link().leave();
                   EXPECT_EQ(mensagens.value(0), caso.mensagem);
                   EXPECT_EQ(tela.MainTable->field("id_resonsavel_bloco_4000").asString(), caso.id);
               }
               // without one, the actions that need it stop at their warning
               mensagens.clear();
               // With the field empty, both actions must stop at the warning, one box each.
               dirf::entra(tela, teR4010).btnAcao->click();
               dirf::entra(tela, teR4040).btnAcao->click();
               EXPECT_EQ(mensagens.size(), 2);
               EXPECT_TRUE(mensagens.value(0).startsWith("Não foi informado o Responsável"));
               // the lookup lists active employees and runs the same check
               const auto pesquisaOriginal = TPaginaDirf::pesquisar;
               // Code 1001 is returned and stored as reference "1", after the same checks the
               // typed code goes through.
               TPaginaDirf::pesquisar = [](QWidget*, const PesquisaDirf& p) {
                   EXPECT_TRUE(p.sql.contains("orvix_rh.funcionario"));
                   return orvix::data::Value(std::int64_t(1001));
               };
               pagina.b_entidade->click();
               TPaginaDirf::pesquisar = pesquisaOriginal;
               EXPECT_EQ(tela.MainTable->field("id_resonsavel_bloco_4000").asString(), "1");
               EXPECT_EQ(pagina.lblNomeResponsavel->text(), "ANA BEATRIZ COSTA");
           });
    EXPECT_TRUE(erros.isEmpty()) << erros.join('|').toStdString();
}

// Sent data are read-only: cells and writing buttons act only while the assessment is "AB"
// and the row's event unsent; the table refuses a write to a sent row all the same.
TEST_F(TelasTest, DirfCelulasTravadas) {
    TFluxoApuracao(Novembro).apurar({teR4010});
    struct Caso {
        const char* nome;
        const char* situacao;
        const char* situacaoEvento;
        bool editavel, botoes;
    };
    // An open assessment with an unsent event is fully editable. A sent or processing event locks
    // the row's cells but leaves the page's buttons on. A closed or sent assessment turns
    // everything off.
    const Caso casos[] = {
        {"aberta, não enviado", "AB", "NE", true, true},
        {"aberta, autorizado", "AB", "A", false, true},
        {"aberta, em processamento", "AB", "P", false, true},
        {"fechada, não enviado", "FE", "NE", false, false},
        {"enviada", "EV", "A", false, false},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // The assessment's and the R-4010 event's states are set before the list is opened, so the
        // workspace reads them fresh.
        db.exec(std::string("update orvix_fis.reinf_apuracao set situacao = '") + caso.situacao +
                "' where id_reinf_apuracao = 11");
        db.exec(std::string("update orvix_fis.reinf_evento set situacao_rfb = '") +
                caso.situacaoEvento + "' where tipo_evento = 'R4010' and id_reinf_apuracao = 11");
        abreLista(1);
        ASSERT_TRUE(lista->MainTable.locate("id_reinf_apuracao", std::int64_t(Novembro)));
        naTela([&] { lista->B_Altera->click(); },
               [&](Tela& tela) {
                   TSubPaginaDirf& sub = dirf::entra(tela, teR4010);
                   for (const char* campo :
                        {"codigo_natureza_rendimento", "data_encerramento", "observacao"})
                       EXPECT_EQ(dirf::celulaEditavel(sub, 0, campo), caso.editavel) << campo;
                   // valor_ir is computed and never editable, whatever the states.
                   EXPECT_FALSE(dirf::celulaEditavel(sub, 0, "valor_ir"));
                   EXPECT_EQ(sub.btnAcao->isEnabled(), caso.botoes);
                   EXPECT_EQ(sub.btnExcluir->isEnabled(), caso.botoes);
                   EXPECT_EQ(dirf::pagina(tela).Edt_CodigoResponsavel->isEnabled(), caso.botoes);
                   // An editable row would accept the write below, so only locked rows try it.
                   if (caso.editavel)
                       return;
                   // a write that reaches the table anyway changes nothing
                   sub.query.edit();
                   sub.query.field("observacao").setAsString("escrito");
                   EXPECT_ANY_THROW(sub.query.post());
                   sub.query.cancel();
               });
        // Checked in the database, so a post that reported failure but still wrote would be
        // caught.
        EXPECT_EQ(db.value("select count(*) from orvix_fis.reinf_4010 where observacao = "
                           "'escrito'"),
                  "0");
    }
}

// Excluir acts by each event's own state: unsent events go with their rows, an event in
// processing refuses the whole exclusion.
TEST_F(TelasTest, DirfExcluirPorSituacaoDoEvento) {
    struct Caso {
        const char* nome;
        const char* situacaoEvento; // of the first R-4010 event
        std::string linhas, eventos;
        const char* titulo; // of the last box
    };
    // With every event unsent, rows and events all go. With one event in processing, the whole
    // exclusion is refused and both rows and events stay.
    const Caso casos[] = {
        {"não enviados", "NE", "0", "0", "Apurar Pagamentos/Créditos a Beneficiário Pessoa Física"},
        {"um em processamento", "P", "2", "2", "Reabrir Reinf"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Rows and events are wiped and assessed again, so each case starts from new events in the
        // same order.
        db.exec("delete from orvix_fis.reinf_4010");
        db.exec("delete from orvix_fis.reinf_evento where id_reinf_apuracao = 11");
        TFluxoApuracao(Novembro).apurar({teR4010});
        // Only the event with the lowest id gets the case's state; the other stays as apurar left
        // it.
        db.exec(std::string("update orvix_fis.reinf_evento set situacao_rfb = '") +
                caso.situacaoEvento +
                "' where id_reinf_evento = (select min(id_reinf_evento) from "
                "orvix_fis.reinf_evento where tipo_evento = 'R4010')");
        titulos.clear();
        mensagens.clear();
        abreLista(1);
        ASSERT_TRUE(lista->MainTable.locate("id_reinf_apuracao", std::int64_t(Novembro)));
        naTela([&] { lista->B_Altera->click(); },
               [&](Tela& tela) {
                   TSubPaginaDirf& sub = dirf::entra(tela, teR4010);
                   sub.btnExcluir->click();
                   EXPECT_EQ(sub.query.recordCount(), std::stoi(caso.linhas));
               });
        // The title of the last box shown tells which path the exclusion took. The messages are
        // printed on failure.
        EXPECT_EQ(titulos.value(titulos.size() - 1), caso.titulo)
            << mensagens.join('|').toStdString();
        EXPECT_EQ(db.value("select count(*) from orvix_fis.reinf_4010"), caso.linhas);
        EXPECT_EQ(db.value("select count(*) from orvix_fis.reinf_evento "
                           "where tipo_evento = 'R4010'"),
                  caso.eventos);
        EXPECT_TRUE(erros.isEmpty()) << erros.join('|').toStdString();
    }
    // After the loop, mensagens holds the last case's boxes, those of the refused exclusion.
    EXPECT_TRUE(mensagens.last().contains("está em processamento na Receita"))
        << mensagens.last().toStdString();
}

// Apurar sends nothing and keeps the rows of an accepted event: only the unsent ones are
// assessed again, so no document is declared twice.
TEST_F(TelasTest, DirfApurarMantemLinhasEnviadas) {
    TFluxoApuracao(Novembro).apurar({teR4010});
    // The first R-4010 event is marked accepted; the second stays unsent.
    db.exec("update orvix_fis.reinf_evento set situacao_rfb = 'A' where id_reinf_evento = "
            "(select min(id_reinf_evento) from orvix_fis.reinf_evento "
            "where tipo_evento = 'R4010')");
    const std::string enviado = db.value("select min(id_reinf_evento) from orvix_fis.reinf_evento "
                                         "where tipo_evento = 'R4010'");
    const std::string naoEnviado = db.value(
        "select max(id_reinf_evento) from orvix_fis.reinf_evento where tipo_evento = 'R4010'");
    abreLista(1);
    ASSERT_TRUE(lista->MainTable.locate("id_reinf_apuracao", std::int64_t(Novembro)));
    naTela([&] { lista->B_Altera->click(); },
           [&](Tela& tela) {
               TSubPaginaDirf& sub = dirf::entra(tela, teR4010);
               sub.btnAcao->click();
               // Both rows are still listed: the accepted one kept and the unsent one assessed
               // again.
               EXPECT_EQ(sub.query.recordCount(), 2);
           });
    EXPECT_TRUE(erros.isEmpty()) << erros.join('|').toStdString();
    // The accepted event's row still points at it.
    EXPECT_EQ(
        db.value("select count(*) from orvix_fis.reinf_4010 where id_reinf_evento = " + enviado),
        "1");
    // The unsent event is removed by the new run.
    EXPECT_EQ(db.value("select count(*) from orvix_fis.reinf_evento where id_reinf_evento = " +
                       naoEnviado),
              "0");
    // Two rows for two distinct invoices, so no document appears twice.
    EXPECT_EQ(db.value("select count(*) || '|' || count(distinct sequencial_nota_entrada) from "
                       "orvix_fis.reinf_4010 where id_reinf_apuracao = 11"),
              "2|2");
    // No R9000 event is created, so Apurar did not send anything.
    EXPECT_EQ(db.value("select count(*) from orvix_fis.reinf_evento where tipo_evento = 'R9000'"),
              "0");
}

// A month read in two steps: while the rest of the rows comes, nothing counts or changes
// them (buttons off, cells read-only, no partial totals); after Apurar the page waits for
// every row, so the report of the run counts the month's rows, not the first ones.
TEST_F(TelasTest, DirfLidaEmDuasEtapasContaTodasAsLinhas) {
    TFluxoApuracao(Novembro).apurar({teR4010});
    const std::string linhas =
        "select count(*) from orvix_fis.reinf_4010 where id_reinf_apuracao = 11";
    // Two rows, so a window of one leaves one for the second step.
    ASSERT_EQ(db.value(linhas), "2");
    abreLista(1);
    ASSERT_TRUE(lista->MainTable.locate("id_reinf_apuracao", std::int64_t(Novembro)));
    naTela([&] { lista->B_Altera->click(); },
           [&](Tela& tela) {
               TSubPaginaDirf& sub = dirf::entra(tela, teR4010);
               // A window of 1 makes the first step bring a single row.
               sub.abertura().setWindow(1);
               // looked at as the first rows arrive, before the rest is even asked for (on a
               // quiet machine the rest can be in by the time the reading returns)
               bool vistoLendo = false;
               QMetaObject::Connection primeiras;
               // Disconnected on the first call, so the checks run only while the first rows are
               // the only ones read.
               primeiras = QObject::connect(&sub.abertura(), &ProgressiveOpen::firstRows, [&] {
                   QObject::disconnect(primeiras);
                   vistoLendo = true;
                   EXPECT_TRUE(sub.lendo());
                   EXPECT_EQ(sub.query.recordCount(), 1);
                   EXPECT_FALSE(sub.btnAcao->isEnabled());
                   EXPECT_FALSE(sub.btnExcluir->isEnabled());
                   EXPECT_FALSE(sub.btnExportar->isEnabled());
                   EXPECT_FALSE(sub.linhaEditavel(0));
                   EXPECT_TRUE(sub.grid->footer()->isHidden());
               });
               // A re-read of the page starts the two-step reading under the window set above.
               dirf::pagina(tela).atualizar(); // as after an action that changed its rows
               ASSERT_TRUE(vistoLendo);
               // Processes events while waiting, for up to 30 seconds, so the second step can
               // arrive.
               orvix::test::waitUntil([&] { return !sub.lendo(); }, "every row read",
                                      std::chrono::seconds(30),
                                      [] { QCoreApplication::processEvents(); });
               EXPECT_EQ(sub.query.recordCount(), 2);
               EXPECT_TRUE(sub.btnAcao->isEnabled());
               EXPECT_FALSE(sub.grid->footer()->isHidden());

               mensagens.clear();
               sub.btnAcao->click();
               // The second box is the run's report. Its counts must cover both rows, not only the
               // first one read.
               ASSERT_EQ(mensagens.size(), 2) << mensagens.join('|').toStdString();
               EXPECT_TRUE(mensagens[1].startsWith(
                   "Apuração concluída.\rLinhas mantidas, com o que foi digitado: 2\r"))
                   << mensagens[1].toStdString();
               // the page holds every row again before the user acts
               EXPECT_FALSE(sub.lendo());
               // Compared with the database, so the page holds every row right after Apurar
               // returns.
               EXPECT_EQ(std::to_string(sub.query.recordCount()), db.value(linhas));
           });
    EXPECT_TRUE(erros.isEmpty()) << erros.join('|').toStdString();
}

// Apurar again over rows the user completed: the question names them first, declining
// changes nothing, and after the run the engine's count of rows kept, added and removed is
// reported.
TEST_F(TelasTest, DirfApurarDeNovoPerguntaPelasLinhasDigitadas) {
    TFluxoApuracao(Novembro).apurar({teR4010});
    // The row with the lowest id gets an observation, which makes it a row the user completed.
    db.exec("update orvix_fis.reinf_4010 set observacao = 'conferido' where id_reinf_4010 = "
            "(select min(id_reinf_4010) from orvix_fis.reinf_4010 where id_reinf_apuracao = 11)");
    const std::string linhas = "select count(*) from orvix_fis.reinf_4010 where "
                               "id_reinf_apuracao = 11 and observacao = 'conferido'";
    abreLista(1);
    ASSERT_TRUE(lista->MainTable.locate("id_reinf_apuracao", std::int64_t(Novembro)));
    naTela([&] { lista->B_Altera->click(); },
           [&](Tela& tela) {
               TSubPaginaDirf& sub = dirf::entra(tela, teR4010);
               const int antes = sub.query.recordCount();
               // Declining the question must end the action after the one box, and the note must
               // remain.
               resposta = QMessageBox::No;
               sub.btnAcao->click();
               ASSERT_EQ(mensagens.size(), 1);
               EXPECT_TRUE(mensagens[0].startsWith("ATENÇÃO! 1 linha(s) têm data de "
                                                   "escrituração ou observação digitadas"))
                   << mensagens[0].toStdString();
               EXPECT_EQ(db.value(linhas), "1");

               // Accepting runs Apurar. The report lists the rows kept, the documents added and
               // the rows removed, here kept = antes and 0 and 0.
               resposta = QMessageBox::Yes;
               mensagens.clear();
               sub.btnAcao->click();
               ASSERT_EQ(mensagens.size(), 2) << mensagens.join('|').toStdString();
               // nothing changed in the documents: every row kept with its note
               EXPECT_EQ(mensagens[1],
                         QString("Apuração concluída.\rLinhas mantidas, com o que foi digitado: "
                                 "%1\rDocumentos incluídos: 0\rLinhas removidas (documento não "
                                 "existe mais): 0")
                             .arg(antes));
               // The number of rows is unchanged, and the completed row keeps its note.
               EXPECT_EQ(sub.query.recordCount(), antes);
               EXPECT_EQ(db.value(linhas), "1");
           });
    EXPECT_TRUE(erros.isEmpty()) << erros.join('|').toStdString();
}

// A cell's write the table refuses (the row's event was sent from another station since the page
// read it): the user is told why and the cell opens again on what was typed, to be corrected.
TEST_F(TelasTest, DirfCelulaRecusadaPelaTabelaVoltaComOQueFoiDigitado) {
    TFluxoApuracao(Novembro).apurar({teR4010});
    const QString digitado = "paga em duas parcelas";
    abreLista(1);
    ASSERT_TRUE(lista->MainTable.locate("id_reinf_apuracao", std::int64_t(Novembro)));
    naTela([&] { lista->B_Altera->click(); },
           [&](Tela& tela) {
               TSubPaginaDirf& sub = dirf::entra(tela, teR4010);
               ASSERT_TRUE(dirf::celulaEditavel(sub, 0, "observacao"));
               // The event is marked accepted after the page read it, so the grid still shows the
               // cell as editable while the table will refuse the write.
               db.exec("update orvix_fis.reinf_evento set situacao_rfb = 'A' "
                       "where tipo_evento = 'R4010' and id_reinf_apuracao = 11");
               // The refused write ends up as one error in erros.
               dirf::digita(sub, 0, "observacao", digitado);
               EXPECT_EQ(erros.size(), 1) << erros.join('|').toStdString();
               DataGridView* grade = sub.grid->view();
               const QModelIndex celula = dirf::indice(sub, 0, "observacao");
               // The grid goes back to the same cell with its editor open, holding the typed text,
               // and the query is left in browse.
               EXPECT_EQ(grade->currentIndex(), celula);
               ASSERT_TRUE(grade->isEditingCell());
               auto* editor = qobject_cast<QPlainTextEdit*>(grade->indexWidget(celula));
               ASSERT_NE(editor, nullptr);
               EXPECT_EQ(editor->toPlainText(), digitado);
               EXPECT_EQ(sub.query.state(), orvix::data::DataSetState::Browse);
               // The editor is closed with a revert, so nothing is left pending after the
               // workspace closes.
               emit grade->cells()->closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
           });
    // The refused text never reached the table.
    EXPECT_EQ(db.value("select count(*) from orvix_fis.reinf_4010 where observacao = '" +
                       digitado.toStdString() + "'"),
              "0");
}

// Months of a real company assessed, closed and sent through the workflow against the
// simulator, which refuses what the Receita refuses: a second event or group for one key, a
// total that differs from its detail. Each case adds a few documents to the demo's October.

#include "reinf/U_FluxoApuracao.h"
#include "tests/reinf/enginetest.h"

#include <cctype>
#include <functional>
#include <gtest/gtest.h>

using namespace enginetest;

namespace {

// One parameter of the MesEnviado suite: nome becomes the test name once its non-alphanumeric
// characters turn into underscores, and documentos are SQL statements run in order on the demo
// database before October is assessed.
struct Caso {
    const char* nome;
    std::vector<std::string> documentos;
    // What the sent month must show besides every event accepted.
    std::function<void(EngineDatabase&)> conferir;
};

// The XML sent for the accepted events of a type of company 1's October.
std::string enviados(EngineDatabase& db, const char* tipo) {
    // Concatenates, in event-id order, the xml_envio of every accepted event of that type in
    // assessment 1, so callers can count fragments across several events at once; tipo is pasted
    // into the SQL text as it is.
    return db.value("select string_agg(xml_envio, '' order by id_reinf_evento) "
                    "from orvix_fis.reinf_evento where id_reinf_apuracao = 1 and tipo_evento = '" +
                    std::string(tipo) + "' and situacao_rfb = 'A'");
}

// Counts non-overlapping occurrences, because each search resumes past the whole previous match:
// "aa" in "aaaa" counts 2, not 3.
int ocorrencias(const std::string& texto, const std::string& trecho) {
    int n = 0;
    for (auto pos = texto.find(trecho); pos != std::string::npos;
         pos = texto.find(trecho, pos + trecho.size()))
        ++n;
    return n;
}

const Caso Casos[] = {
    {"two supplier records with one CNPJ",
     {"insert into orvix_ven.entidade (id_entidade, codigo_entidade, tipo_entidade, nome, "
      "cpf_cnpj, uf, id_pais) values (900, 900, 'J', 'LIMPEZA TOTAL SERVICOS LTDA', "
      "'23.456.789/0001-95', 'SP', 105)",
      "insert into orvix_mat.fornecedor (codigo_fornecedor, id_entidade, cgc, razao_social, "
      "previdencia_sobre_receita_bru) values (900, 900, '23456789000195', "
      "'LIMPEZA TOTAL (FILIAL CAMPINAS)', 0)",
      "insert into orvix_mat.nota_entrada (sequencial_nota_entrada, codigo_empresa, "
      "codigo_fornecedor, especie, serie, nota_entrada, data_emissao, data_entrada, "
      "data_pagamento, valor_total) values (900, 1, 900, 'NFS', 'B', 1002, '2026-10-08', "
      "'2026-10-08', '2026-10-15', 5000)",
      "insert into orvix_mat.item_entrada (sequencial_item_entrada, sequencial_nota_entrada, "
      "item, codigo_material, quantidade, valor_unitario, valor_total, codigo_tipo_servico, "
      "prev_possui_contribuicao, prev_base_calculo, prev_aliquota, prev_retencao_principal) "
      "values (900, 900, 1, 5001, 1, 5000, 5000, 100000001, 1, 5000, 11, 550)",
      "insert into orvix_mat.tributacao_entrada (id_tributacao_entrada, sequencial_nota_entrada, "
      "codigo_tipo_imposto, base_calculo, aliquota, imposto_creditado, "
      "codigo_natureza_rendimento) values (900, 900, 5, 5000, 1, 50, 15043), "
      "(901, 900, 9, 5000, 4.65, 232.50, 15043)"},
     [](EngineDatabase& db) {
         // Both supplier records carry CNPJ 23456789000195, so invoice 900 lands in the same
         // idePrestServ as the demo's invoice for that CNPJ, giving one group with two nfs; the
         // expected 25000,00 is invoice 900's 5000 plus what the demo already holds for that CNPJ.
         const std::string r2010 = enviados(db, "R2010");
         EXPECT_EQ(ocorrencias(r2010, "<idePrestServ>"), 1);
         EXPECT_EQ(ocorrencias(r2010, "<nfs>"), 2);
         EXPECT_EQ(ocorrencias(r2010, "<vlrTotalBruto>25000,00</vlrTotalBruto>"), 1);
         // The same invoice's taxes also reach R-4020, where the beneficiary must appear once
         // despite the two supplier records.
         EXPECT_EQ(ocorrencias(enviados(db, "R4020"), "<cnpjBenef>23456789000195</cnpjBenef>"), 1);
     }},
    {"two R-4040 payments on one day",
     {"insert into orvix_fis.reinf_4040 (id_reinf_4040, id_reinf_apuracao, codigo_empresa, "
      "data_fato_gerador, descricao_pagamento, codigo_natureza_rendimento, valor_liquido, "
      "valor_base_ir, valor_ir) values "
      "(900, 1, 1, '2026-10-09', 'Prêmio sorteado na feira', 19009, 650, 1000, 350), "
      "(901, 1, 1, '2026-10-09', 'Brindes do estande', 19009, 1300, 2000, 700)"},
     [](EngineDatabase& db) {
         // Both payments share the date and nature 19009, so they merge into one infoPgto whose
         // base is 1000 + 2000 = 3000,00.
         const std::string r4040 = enviados(db, "R4040");
         EXPECT_EQ(ocorrencias(r4040, "<infoPgto>"), 1);
         EXPECT_EQ(ocorrencias(r4040, "<vlrBaseIR>3000,00</vlrBaseIR>"), 1);
     }},
    {"an invoice under two natures",
     {"insert into orvix_mat.tributacao_entrada (id_tributacao_entrada, "
      "sequencial_nota_entrada, codigo_tipo_imposto, base_calculo, aliquota, imposto_creditado, "
      "codigo_natureza_rendimento) values (900, 2, 6, 4000, 1, 40, 15044)"},
     [](EngineDatabase& db) {
         // 12,000 split 12,000 : 4,000 by the withheld bases
         const std::string r4020 = enviados(db, "R4020");
         // 9000 = 12000 × 12000 / 16000 and 3000 = 12000 × 4000 / 16000; no line may keep the
         // undivided 12000,00.
         EXPECT_EQ(ocorrencias(r4020, "<vlrBruto>9000,00</vlrBruto>"), 1);
         EXPECT_EQ(ocorrencias(r4020, "<vlrBruto>3000,00</vlrBruto>"), 1);
         EXPECT_EQ(ocorrencias(r4020, "<vlrBruto>12000,00</vlrBruto>"), 0);
     }},
    {"an R-2010 with a process of indicator 92",
     {"insert into orvix_fis.reinf_processo_suspensao (id_reinf_processo_suspensao, "
      "id_reinf_processo, codigo_suspensao, codigo_indicativo_suspensao, data_decisao, "
      "codigo_indicativo_deposito) values (900, 1, 3, 92, '2026-09-10', 'N')",
      "insert into orvix_mat.item_entrada_processo (id_item_entrada_processo, "
      "sequencial_item_entrada, tipo, valor, id_reinf_processo_suspensao) values "
      "(900, 1, 'P', 300, 900)"},
     [](EngineDatabase& db) {
         // the process is declared, its amount is no withholding left undone
         const std::string r2010 = enviados(db, "R2010");
         EXPECT_EQ(ocorrencias(r2010, "<infoProcRetPr>"), 1);
         // The tag names are matched without brackets, so either an opening or a closing tag would
         // count.
         EXPECT_EQ(ocorrencias(r2010, "vlrTotalNRetPrinc"), 0);
         EXPECT_EQ(ocorrencias(r2010, "vlrNRetPrinc"), 0);
     }},
};

// The fixture is empty: each case builds its own database and simulator inside the test body.
class MesEnviado : public ::testing::TestWithParam<Caso> {};

TEST_P(MesEnviado, EveryEventAccepted) {
    // A fresh database wired to its own simulator per case keeps one case's documents out of the
    // others.
    EngineDatabase db;
    Simulator sim;
    db.useSimulator(sim);
    // The documents are inserted before the flow runs, so the assessment sees them alongside the
    // demo's October.
    for (const std::string& sql : GetParam().documentos)
        db.exec(sql);
    TFluxoApuracao fluxo(ApuracaoEmpresa1);
    // Assess, close and send run in this order; the CLI tests show that sending a month that is
    // still open exits with 3.
    fluxo.apurar();
    fluxo.fechar();
    fluxo.enviar();
    // Every event not accepted is listed as "type: message", with the situation standing in when
    // there is no message, so a failure prints them all; an empty result means none.
    EXPECT_EQ(db.value("select string_agg(tipo_evento || ': ' || coalesce(mensagem, situacao_rfb), "
                       "' | ') from orvix_fis.reinf_evento "
                       "where id_reinf_apuracao = 1 and situacao_rfb <> 'A'"),
              "");
    EXPECT_EQ(db.value("select situacao from orvix_fis.reinf_apuracao where id_reinf_apuracao = 1"),
              "EV");
    // The case's own checks run last, on the XML that was actually accepted.
    GetParam().conferir(db);
}

INSTANTIATE_TEST_SUITE_P(Casos, MesEnviado, ::testing::ValuesIn(Casos),
                         [](const ::testing::TestParamInfo<Caso>& caso) {
                             // gtest parameter names allow only letters, digits and underscores,
                             // so "two R-4040 payments on one day" becomes
                             // "two_R_4040_payments_on_one_day".
                             std::string nome;
                             for (char c : std::string(caso.param.nome))
                                 nome += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return nome;
                         });

// Re-assessing keeps what the accountant typed on rows whose document is still there, adds the
// new documents, removes the gone ones and says how many; the month then goes out as typed.
TEST(Reapuracao, KeepsTypedValuesAndCountsWhatChanged) {
    EngineDatabase db;
    Simulator sim;
    db.useSimulator(sim);
    TFluxoApuracao fluxo(ApuracaoEmpresa1);
    // Only R-4020 is assessed, so the second call returns a single result.
    fluxo.apurar({teR4020});
    // Typed values on invoice 1's row, a note and a changed nature, are what the re-assessment
    // must keep.
    db.exec("update orvix_fis.reinf_4020 set observacao = 'conferido com o contrato', "
            "codigo_natureza_rendimento = 15044 where id_reinf_apuracao = 1 "
            "and sequencial_nota_entrada = 1");
    // Cancelling invoice 2 with situation 'C' turns its row into the one to remove.
    db.exec("update orvix_mat.nota_entrada set situacao = 'C' where sequencial_nota_entrada = 2");
    // Invoice 900 and its tax under nature 15044 are the document to add; its new row takes that
    // nature from the tax.
    db.exec("insert into orvix_mat.nota_entrada (sequencial_nota_entrada, codigo_empresa, "
            "codigo_fornecedor, especie, serie, nota_entrada, data_emissao, data_entrada, "
            "data_pagamento, valor_total) values (900, 1, 105, 'NFS', '1', 2201, '2026-10-20', "
            "'2026-10-20', '2026-10-28', 3000)");
    db.exec("insert into orvix_mat.tributacao_entrada (id_tributacao_entrada, "
            "sequencial_nota_entrada, codigo_tipo_imposto, base_calculo, aliquota, "
            "imposto_creditado, codigo_natureza_rendimento) values (900, 900, 5, 3000, 1, 30, "
            "15044)");

    const std::vector<ResultadoApuracao> resultado = fluxo.apurar({teR4020});
    ASSERT_EQ(resultado.size(), 1u);
    EXPECT_EQ(resultado[0].tipo, teR4020);
    // Each count is 1: invoice 1 kept, invoice 900 added, invoice 2 removed.
    EXPECT_EQ(resultado[0].mantidas, 1);
    EXPECT_EQ(resultado[0].incluidas, 1);
    EXPECT_EQ(resultado[0].removidas, 1);
    // Invoice 1 keeps both the typed nature and the note, invoice 900 shows "-" for its null note,
    // and invoice 2 is gone.
    EXPECT_EQ(db.value("select string_agg(sequencial_nota_entrada || ':' || "
                       "codigo_natureza_rendimento || ':' || coalesce(observacao, '-'), ',' "
                       "order by sequencial_nota_entrada) from orvix_fis.reinf_4020 "
                       "where id_reinf_apuracao = 1"),
              "1:15044:conferido com o contrato,900:15044:-");

    fluxo.fechar();
    fluxo.enviar();
    EXPECT_EQ(db.value("select situacao from orvix_fis.reinf_apuracao where id_reinf_apuracao = 1"),
              "EV");
    // The typed note must reach the XML that was sent as observ.
    EXPECT_EQ(ocorrencias(enviados(db, "R4020"), "<observ>conferido com o contrato</observ>"), 1);
}

} // namespace

// The Receita's totals beside the assessed ones, through reinf-cli totals against the
// simulator: one table of months, each sent whole, and what the reconciliation says of it.

#include "tests/reinf/cli.h"
#include "tests/reinf/enginetest.h"

#include <array>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <sys/wait.h>

using namespace enginetest;

namespace {

// November of company 1: services taken, payments to companies and people, and the R-4040
// payments grossed up at 35 %.
constexpr IdReinf Novembro = 11;

void enviarMes(const EngineDatabase& db, IdReinf id) {
    for (const char* comando : {"assess ", "close ", "send "}) {
        const auto r = cli(db, comando + std::to_string(id));
        ASSERT_EQ(r.saida, 0) << comando << id << "\n" << r.texto;
    }
}

std::string contar(EngineDatabase& db, const std::string& condicao) {
    return db.value("select count(*) from orvix_fis.reinf_totalizador t where " + condicao);
}

struct Caso {
    const char* nome;
    // Prepares and sends the month (the simulator and database are fresh).
    std::function<void(EngineDatabase&, Simulator&)> mes;
    int saida;          // of reinf-cli totals
    const char* contem; // in its text output
    // What the stored totals and the JSON output must hold afterwards.
    std::function<void(EngineDatabase&, const std::string& json)> confere;
};

const Caso Casos[] = {
    {"a month whose totals agree, read once whatever the answer is recorded again",
     [](EngineDatabase& db, Simulator&) { enviarMes(db, Novembro); }, 0, "Totais conferem.",
     [](EngineDatabase& db, const std::string& json) {
         EXPECT_NE(json.find("\"series_fechadas\": [\"R-2000\", \"R-4000\"]"), std::string::npos)
             << json;
         // every accepted event with totals has them, the closings their consolidated ones
         EXPECT_EQ(db.value("select count(*) from orvix_fis.reinf_evento e where "
                            "e.id_reinf_apuracao = 11 and e.situacao_rfb = 'A' and "
                            "e.tipo_evento in ('R2010', 'R4010', 'R4020', 'R4040', 'R2099', "
                            "'R4099') and not exists (select 1 from orvix_fis.reinf_totalizador "
                            "t where t.id_reinf_evento = e.id_reinf_evento)"),
                   "0");
         const std::string antes = contar(db, "t.id_reinf_apuracao = 11");
         EXPECT_NE(antes, "0");
         // the same answers read again (as a second recording or another workstation would)
         db.exec("delete from orvix_fis.reinf_totalizador_leitura");
         EXPECT_EQ(cli(db, "totals 11").saida, 0);
         EXPECT_EQ(contar(db, "t.id_reinf_apuracao = 11"), antes);
     }},
    {"an event whose informed total differs from what was sent",
     [](EngineDatabase& db, Simulator& sim) {
         sim.control("POST", "faults", "wrongtotal*1");
         enviarMes(db, Novembro);
     },
     11, "1 linha(s) divergente(s).",
     [](EngineDatabase&, const std::string& json) {
         // one establishment's line, 1.00 over; the closing's sums stay honest
         EXPECT_NE(json.find("\"diferenca\": 1.00, \"confere\": false"), std::string::npos) << json;
         EXPECT_NE(json.find("\"divergencias\": 1,"), std::string::npos) << json;
     }},
    {"a withholding below the legislation's rate",
     [](EngineDatabase& db, Simulator&) {
         // 3,000.00 on a base of 10,000.00 where the Receita calculates 35 %
         db.exec("update orvix_fis.reinf_4040 set valor_ir = 3000.00 where id_reinf_4040 = 11");
         enviarMes(db, Novembro);
     },
     11, "calculado difere do informado",
     [](EngineDatabase& db, const std::string& json) {
         EXPECT_EQ(db.value("select sum(valor_tributo_calculado - valor_tributo_informado) from "
                            "orvix_fis.reinf_totalizador where tipo_retorno = 'R-9005' and "
                            "valor_tributo_calculado is not null and id_reinf_apuracao = 11 "
                            "and codigo_natureza = 19009"),
                   "500.00");
         EXPECT_NE(json.find("\"calculado\": null"), std::string::npos)
             << "other withholdings are not calculated by the Receita\n"
             << json;
     }},
    {"a month reopened, corrected and closed again: the last closing's totals win, the "
     "withdrawn event's totals are gone",
     [](EngineDatabase& db, Simulator&) {
         enviarMes(db, Novembro);
         // the correction: a retention typed wrong on one invoice item of an accepted event
         db.exec("update orvix_mat.item_entrada set prev_retencao_principal = "
                 "prev_retencao_principal - 10 where sequencial_item_entrada = (select "
                 "min(st.sequencial_item_entrada) from orvix_fis.reinf_servicos_tomados st "
                 "where st.id_reinf_apuracao = 11)");
         for (const char* comando : {"reopen 11", "exclude 11 R2010"}) {
             const auto r = cli(db, comando);
             ASSERT_EQ(r.saida, 0) << comando << "\n" << r.texto;
         }
         enviarMes(db, Novembro);
     },
     0, "Totais conferem.",
     [](EngineDatabase& db, const std::string&) {
         EXPECT_EQ(db.value("select count(*) from orvix_fis.reinf_totalizador t join "
                            "orvix_fis.reinf_evento x on x.id_reinf_evento_referencia = "
                            "t.id_reinf_evento where x.tipo_evento = 'R9000' and "
                            "x.situacao_rfb = 'A'"),
                   "0");
         // the two accepted R-2099 disagree with each other by the correction
         EXPECT_EQ(db.value("select count(distinct s) from (select t.id_reinf_evento, "
                            "sum(t.valor_tributo_informado) s from orvix_fis.reinf_totalizador "
                            "t where t.tipo_retorno = 'R-9011' and t.codigo_receita = '116201' "
                            "group by t.id_reinf_evento) x"),
                   "2");
     }},
};

} // namespace

TEST(Totalizadores, TheReceitasTotalsBesideTheAssessedOnes) {
    for (const Caso& caso : Casos) {
        SCOPED_TRACE(caso.nome);
        EngineDatabase db;
        Simulator sim;
        db.useSimulator(sim);
        caso.mes(db, sim);
        if (::testing::Test::HasFatalFailure())
            return;
        const auto texto = cli(db, "totals 11");
        EXPECT_EQ(texto.saida, caso.saida) << texto.texto;
        EXPECT_NE(texto.texto.find(caso.contem), std::string::npos) << texto.texto;
        const auto json = cli(db, "totals 11 --format json");
        EXPECT_EQ(json.saida, caso.saida);
        caso.confere(db, json.texto);
    }
}

TEST(Totalizadores, TotalsCommandLine) {
    EngineDatabase db;
    EXPECT_EQ(cli(db, "totals").saida, 2);
    EXPECT_EQ(cli(db, "totals 11 --format xml").saida, 2);
    EXPECT_EQ(cli(db, "totals 999").saida, 3);
    const auto csv = cli(db, "totals 11 --format csv");
    EXPECT_EQ(csv.saida, 0) << "nothing sent yet: nothing the Receita contradicts";
    EXPECT_EQ(csv.texto.rfind("serie,cr,natureza,estabelecimento,mes,", 0), 0u) << csv.texto;
}

// The Receita's totals beside the assessed ones, through reinf-cli totals against the
// simulator: one table of months, each sent whole, and what the reconciliation says of it.

#include "tests/reinf/cli.h"
#include "tests/reinf/enginetest.h"

#include <array>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/wait.h>

using namespace enginetest;

namespace {

// November of company 1: services taken, rural production bought, payments to companies and
// people, and the R-4040 payments grossed up at 35 %.
constexpr IdReinf Novembro = 11;
// October of company 1 (services taken, rural production sold) and of company 3 (CPRB).
constexpr IdReinf OutubroEmpresa1 = 1;
constexpr IdReinf OutubroEmpresa3 = 2;

void enviarMes(const EngineDatabase& db, IdReinf id) {
    for (const char* comando : {"assess ", "close ", "send "}) {
        const auto r = cli(db, comando + std::to_string(id));
        ASSERT_EQ(r.saida, 0) << comando << id << "\n" << r.texto;
    }
}

std::string contar(EngineDatabase& db, const std::string& condicao) {
    return db.value("select count(*) from orvix_fis.reinf_totalizador t where " + condicao);
}

std::vector<std::string> campos(const std::string& linha) {
    std::vector<std::string> f;
    std::istringstream in(linha);
    for (std::string campo; std::getline(in, campo, ',');)
        f.push_back(campo);
    return f;
}

// Each CR has an establishment's line and the month's, the module's figure beside the
// Receita's and agreeing (the CSV of reinf-cli totals).
void exigeConferidos(const EngineDatabase& db, IdReinf id, std::initializer_list<const char*> crs) {
    const auto csv = cli(db, "totals " + std::to_string(id) + " --format csv");
    for (const char* cr : crs) {
        int estabelecimento = 0, mes = 0;
        std::istringstream linhas(csv.texto);
        for (std::string linha; std::getline(linhas, linha);) {
            // serie,cr,natureza,estabelecimento,mes,apurado,informado,calculado,diferenca,situacao
            const std::vector<std::string> f = campos(linha);
            if (f.size() < 10 || f[1] != cr)
                continue;
            ++(f[4] == "1" ? mes : estabelecimento);
            EXPECT_FALSE(f[5].empty()) << "assessed by the module: " << linha;
            EXPECT_EQ(f[5], f[6]) << linha;
            EXPECT_EQ(f[9], "confere") << linha;
        }
        EXPECT_GE(estabelecimento, 1) << cr << "\n" << csv.texto;
        EXPECT_EQ(mes, 1) << cr << "\n" << csv.texto;
    }
}

struct Caso {
    const char* nome;
    IdReinf apuracao; // whose totals are checked
    // Prepares and sends the month (the simulator and database are fresh).
    std::function<void(EngineDatabase&, Simulator&)> mes;
    int saida;          // of reinf-cli totals
    const char* contem; // in its text output
    // What the stored totals and the JSON output must hold afterwards.
    std::function<void(EngineDatabase&, const std::string& json)> confere;
};

const Caso Casos[] = {
    {"a month whose totals agree, read once whatever the answer is recorded again", Novembro,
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
         // the rural production bought, by its CRs
         exigeConferidos(db, Novembro, {"165601", "164603", "121306"});
     }},
    {"the rural production sold and the CPRB agree per CR, beside the module's figures",
     OutubroEmpresa3,
     [](EngineDatabase& db, Simulator&) {
         enviarMes(db, OutubroEmpresa1);
         enviarMes(db, OutubroEmpresa3);
     },
     0, "Totais conferem.",
     [](EngineDatabase& db, const std::string&) {
         exigeConferidos(db, OutubroEmpresa3, {"298501"});
         // classTrib 99: the sale's CRs are those of a contributor other than a rural producer
         exigeConferidos(db, OutubroEmpresa1, {"165702", "164606", "121304"});
         EXPECT_EQ(cli(db, "totals 1").saida, 0);
     }},
    {"a CPRB total the Receita skews", OutubroEmpresa3,
     [](EngineDatabase& db, Simulator& sim) {
         sim.control("POST", "faults", "wrongtotal*1");
         enviarMes(db, OutubroEmpresa3);
     },
     11, "1 linha(s) divergente(s).",
     [](EngineDatabase&, const std::string& json) {
         EXPECT_NE(json.find("\"cr\": \"298501\""), std::string::npos) << json;
         EXPECT_NE(json.find("\"diferenca\": 1.00, \"confere\": false"), std::string::npos) << json;
     }},
    {"an event whose informed total differs from what was sent", Novembro,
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
    {"a withholding below the legislation's rate", Novembro,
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
     Novembro,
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
        const std::string totais = "totals " + std::to_string(caso.apuracao);
        const auto texto = cli(db, totais);
        EXPECT_EQ(texto.saida, caso.saida) << texto.texto;
        EXPECT_NE(texto.texto.find(caso.contem), std::string::npos) << texto.texto;
        const auto json = cli(db, totais + " --format json");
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

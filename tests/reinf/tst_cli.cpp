// reinf-cli against the simulator: one complete assessment of the demo database (assess,
// close, send, reopen at the Receita, correct R-2010 through R-9000, close and send again) and
// the exit codes of work left unfinished.

#include "tests/reinf/enginetest.h"

#include <array>
#include <cstdio>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/wait.h>

using namespace enginetest;

namespace {

struct Resultado {
    int saida = -1;
    std::string texto;
};

Resultado cli(const EngineDatabase& db, const std::string& argumentos) {
    const std::string comando =
        std::string(REINF_CLI) + " --conninfo '" + db.conninfo() + "' " + argumentos + " 2>&1";
    Resultado r;
    FILE* p = popen(comando.c_str(), "r");
    std::array<char, 4096> buffer{};
    size_t lidos = 0;
    while ((lidos = fread(buffer.data(), 1, buffer.size(), p)) > 0)
        r.texto.append(buffer.data(), lidos);
    const int status = pclose(p);
    r.saida = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

} // namespace

TEST(ReinfCli, DemoAssessmentSentReopenedAndCorrectedThroughR9000) {
    EngineDatabase db;
    Simulator sim;
    db.useSimulator(sim);
    auto contar = [&](const std::string& condicao) {
        return db.value("select count(*) from orvix_fis.reinf_evento where id_reinf_apuracao = 1 "
                        "and " +
                        condicao);
    };
    auto situacao = [&] {
        return db.value(
            "select situacao from orvix_fis.reinf_apuracao where id_reinf_apuracao = 1");
    };

    EXPECT_EQ(cli(db, "send 1").saida, 3) << "an open assessment is not sent";
    auto r = cli(db, "assess 1");
    ASSERT_EQ(r.saida, 0) << r.texto;
    r = cli(db, "close 1");
    ASSERT_EQ(r.saida, 0) << r.texto;
    EXPECT_EQ(situacao(), "FE");
    EXPECT_EQ(contar("tipo_evento in ('R1000', 'R2099', 'R4099')"), "3");

    r = cli(db, "send 1");
    ASSERT_EQ(r.saida, 0) << r.texto;
    EXPECT_EQ(contar("situacao_rfb <> 'A'"), "0") << r.texto;
    EXPECT_EQ(situacao(), "EV");
    EXPECT_NE(r.texto.find("R2099"), std::string::npos);

    r = cli(db, "reopen 1");
    ASSERT_EQ(r.saida, 0) << r.texto;
    EXPECT_EQ(situacao(), "AB");
    EXPECT_EQ(contar("tipo_evento = 'R2098' and situacao_rfb = 'A'"), "1");
    EXPECT_EQ(db.value("select count(*) from orvix_fis.reinf_evento where tipo_evento = 'R4099' "
                       "and xml_envio like '%<fechRet>1</fechRet>%'"),
              "1");

    r = cli(db, "exclude 1 R2010");
    ASSERT_EQ(r.saida, 0) << r.texto;
    EXPECT_EQ(contar("tipo_evento = 'R9000' and situacao_rfb = 'A'"), "1");
    r = cli(db, "assess 1 R2010");
    ASSERT_EQ(r.saida, 0) << r.texto;
    EXPECT_EQ(contar("tipo_evento = 'R2010' and situacao_rfb = 'NE'"), "1"); // released again
    ASSERT_EQ(cli(db, "close 1").saida, 0);
    r = cli(db, "send 1");
    ASSERT_EQ(r.saida, 0) << r.texto;
    EXPECT_EQ(situacao(), "EV");
    EXPECT_EQ(contar("situacao_rfb <> 'A'"), "0");
    EXPECT_EQ(contar("tipo_evento = 'R2010' and situacao_rfb = 'A'"), "2");
}

// Every demo assessment, in month order, goes through assess, close and send to "EV" with
// every event accepted, and the demo as a whole exercises every event type the module builds.
TEST(ReinfCli, EveryDemoAssessmentReachesSentAndTheDemoSendsEveryEventType) {
    EngineDatabase db;
    Simulator sim;
    db.useSimulator(sim);
    const std::string apuracoes =
        db.value("select string_agg(id_reinf_apuracao::text, ' ' order by data_inicial, "
                 "id_reinf_apuracao) from orvix_fis.reinf_apuracao");
    std::istringstream lista(apuracoes);
    std::string id;
    while (lista >> id) {
        for (const char* comando : {"assess ", "close ", "send "}) {
            const auto r = cli(db, comando + id);
            ASSERT_EQ(r.saida, 0) << comando << id << "\n" << r.texto;
        }
        EXPECT_EQ(db.value("select situacao from orvix_fis.reinf_apuracao where "
                           "id_reinf_apuracao = " +
                           id),
                  "EV")
            << "assessment " << id;
        EXPECT_EQ(db.value("select string_agg(tipo_evento || ': ' || coalesce(mensagem, ''), "
                           "E'\\n') from orvix_fis.reinf_evento where situacao_rfb <> 'A' and "
                           "id_reinf_apuracao = " +
                           id),
                  "")
            << "assessment " << id;
    }
    EXPECT_EQ(db.value("select situacao from orvix_fis.reinf_apuracao where codigo_empresa = 3 "
                       "and data_inicial = date '2026-10-01'"),
              "EV")
        << "company 3's October";
    EXPECT_EQ(db.value("select string_agg(distinct tipo_evento, ' ') from orvix_fis.reinf_evento "
                       "where situacao_rfb = 'A' and tipo_evento not in ('R2098', 'R9000')"),
              "R1000 R1070 R2010 R2050 R2055 R2060 R2099 R4010 R4020 R4040 R4080 R4099");
}

TEST(ReinfCli, UsageAndMissingAssessmentHaveTheirOwnExitCodes) {
    EngineDatabase db;
    EXPECT_EQ(cli(db, "").saida, 2);
    EXPECT_EQ(cli(db, "send abc").saida, 2);
    EXPECT_EQ(cli(db, "status 999").saida, 3);
    const auto lista = cli(db, "list 1");
    EXPECT_EQ(lista.saida, 0);
    EXPECT_NE(lista.texto.find("10/2026"), std::string::npos) << lista.texto;
}

// What a scheduler reads from the exit code when the month is not done.
TEST(ReinfCli, UnfinishedWorkIsNeverReportedAsDone) {
    EngineDatabase db;
    Simulator sim(600000);
    db.useSimulator(sim);
    ASSERT_EQ(cli(db, "assess 1").saida, 0);
    ASSERT_EQ(cli(db, "close 1").saida, 0);
    auto r = cli(db, "send 1");
    EXPECT_EQ(r.saida, 5) << r.texto; // in processing
    sim.control("POST", "process");
    for (int i = 0; i < 50 && r.saida == 5; ++i)
        r = cli(db, "consult 1");
    EXPECT_EQ(r.saida, 6) << "every event accepted, the closings not sent yet\n" << r.texto;

    sim.control("POST", "delay", "0");
    ASSERT_EQ(cli(db, "send 1").saida, 0);
    ASSERT_EQ(cli(db, "reopen 1").saida, 0);
    sim.control("POST", "faults", "http500@recepcao*1");
    r = cli(db, "exclude 1 R2010");
    EXPECT_EQ(r.saida, 1) << r.texto; // transport
    EXPECT_NE(db.value("select mensagem from orvix_fis.reinf_evento where tipo_evento = 'R9000' "
                       "and situacao_rfb = 'NE'")
                  .find("HTTP 500"),
              std::string::npos);

    db.exec("update orvix_fis.reinf_apuracao set contato_cpf = '123' where id_reinf_apuracao = 2");
    ASSERT_EQ(cli(db, "close 2").saida, 0);
    r = cli(db, "check 2");
    EXPECT_EQ(r.saida, 9) << r.texto;
    EXPECT_NE(r.texto.find("campo infoContri/inclusao/infoCadastro/contato/cpfCtt"),
              std::string::npos)
        << r.texto;

    r = cli(db, "create 3 2026-12");
    EXPECT_EQ(r.saida, 0) << r.texto;
    EXPECT_EQ(cli(db, "create 3 2026-12").saida, 3);
    EXPECT_EQ(cli(db, "delete 1").saida, 3) << "sent events";
}

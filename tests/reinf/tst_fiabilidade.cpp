// Faults on the way to the Receita and back, each a real run against the simulator on a fresh
// database: whatever broke the first send, a recovery run takes the month to "EV" and the
// Receita never got one event Id with two contents.

#include "datalayer/query.h"
#include "reinf/U_FluxoApuracao.h"
#include "tests/reinf/enginetest.h"

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <pwd.h>
#include <regex>
#include <set>
#include <sstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace enginetest;

namespace {

std::string lerArquivo(const std::filesystem::path& arquivo) {
    std::ifstream in(arquivo, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Every event Id the simulator received, with the content of each time it came.
std::map<std::string, std::vector<std::string>> eventosRecebidos(const Simulator& sim) {
    std::map<std::string, std::vector<std::string>> porId;
    static const std::regex evento(R"re(<evento Id="([^"]+)">([\s\S]*?)</evento>)re");
    const std::filesystem::path lotes = std::filesystem::path(sim.stateDir()) / "batches";
    if (!std::filesystem::exists(lotes))
        return porId;
    for (const auto& pasta : std::filesystem::directory_iterator(lotes)) {
        const std::string pedido = lerArquivo(pasta.path() / "request.xml");
        for (std::sregex_iterator it(pedido.begin(), pedido.end(), evento), fim; it != fim; ++it)
            porId[(*it)[1]].push_back((*it)[2]);
    }
    return porId;
}

int lotesRecebidos(const Simulator& sim) {
    const std::filesystem::path lotes = std::filesystem::path(sim.stateDir()) / "batches";
    if (!std::filesystem::exists(lotes))
        return 0;
    return static_cast<int>(std::distance(std::filesystem::directory_iterator(lotes),
                                          std::filesystem::directory_iterator()));
}

std::string situacaoApuracao(EngineDatabase& db) {
    return db.value("select situacao from orvix_fis.reinf_apuracao where id_reinf_apuracao = 1");
}

// Sends and consults until the month is "EV" (or the attempts run out), faults cleared.
void recuperar(EngineDatabase& db, const Simulator& sim) {
    sim.control("POST", "faults"); // an empty body clears them
    TFluxoApuracao fluxo(ApuracaoEmpresa1);
    for (int i = 0; i < 6 && situacaoApuracao(db) != "EV"; ++i) {
        try {
            sim.control("POST", "process");
            fluxo.consultar();
            if (db.value("select count(*) from orvix_fis.reinf_evento where id_reinf_apuracao = 1 "
                         "and situacao_rfb = 'NE'") != "0")
                fluxo.enviar();
        } catch (const ErroFluxo& e) {
            // Events waiting for the R-1000 go once a consultation completed it.
            if (e.tipo() != ErroFluxo::Tipo::Aguardando)
                ADD_FAILURE() << "recovery run failed: " << e.what();
        }
    }
}

// The recovery reached "EV", nothing is left undecided and no event Id came with two contents.
void conferirRecuperacao(EngineDatabase& db, const Simulator& sim) {
    EXPECT_EQ(situacaoApuracao(db), "EV");
    EXPECT_EQ(db.value("select string_agg(tipo_evento || ' ' || situacao_rfb || ' ' || "
                       "coalesce(mensagem, ''), '; ') from orvix_fis.reinf_evento "
                       "where id_reinf_apuracao = 1 and (situacao_rfb <> 'A' or "
                       "possivelmente_recebido)"),
              "");
    for (const auto& [id, vezes] : eventosRecebidos(sim))
        EXPECT_EQ(std::set<std::string>(vezes.begin(), vezes.end()).size(), 1u)
            << "event " << id << " received with other content";
    // Every accepted row holds the receipt of the event Id it was signed with.
    EXPECT_EQ(db.value("select count(*) from orvix_fis.reinf_evento where id_reinf_apuracao = 1 "
                       "and (id_evento_envio is null or numero_recibo is null)"),
              "0");
}

void prepararMes(EngineDatabase& db, const Simulator& sim) {
    db.useSimulator(sim);
    TFluxoApuracao fluxo(ApuracaoEmpresa1);
    fluxo.apurar();
    fluxo.fechar();
}

// reinf-cli in a child process.
struct Cli : orvix::test::ChildProcess {
    Cli(const EngineDatabase& db, const std::vector<std::string>& argumentos)
        : ChildProcess(linhaDeComando(db.conninfo(), argumentos)) {}
    static std::vector<std::string> linhaDeComando(const std::string& conninfo,
                                                   const std::vector<std::string>& argumentos) {
        std::vector<std::string> args{REINF_CLI, "--conninfo", conninfo};
        args.insert(args.end(), argumentos.begin(), argumentos.end());
        return args;
    }
};

// Waits until `sql` gives "t".
bool aguardar(EngineDatabase& db, const std::string& sql) {
    return orvix::test::waitUntil([&] { return db.value(sql) == "t"; }, sql);
}

constexpr const char* LoteSaiuSemResposta =
    "select exists (select 1 from orvix_fis.reinf_evento where possivelmente_recebido)";

std::string fotografiaDosEventos(EngineDatabase& db) {
    return db.value("select string_agg(concat_ws('|', id_reinf_evento, situacao_rfb, "
                    "numero_protocolo, numero_recibo, mensagem, possivelmente_recebido, "
                    "id_evento_envio), ';' order by id_reinf_evento) from orvix_fis.reinf_evento");
}

std::string usuarioDoSistema() {
    const passwd* conta = getpwuid(geteuid());
    return conta ? conta->pw_name : "?";
}

std::string nomeDaMaquina() {
    char nome[256] = {};
    gethostname(nome, sizeof nome - 1);
    return nome;
}

struct LinhaDeFalha {
    const char* nome;
    std::vector<std::string> falhas; // armed before the first send
    const char* tentativas;          // transport attempts per exchange
    const char* timeoutMs;
    bool loteReenviado = false; // the Receita stored a batch whose answer was lost
};

class Falhas : public ::testing::TestWithParam<LinhaDeFalha> {};

} // namespace

// Reception faults before and after the batch is stored, and consultation faults.
TEST_P(Falhas, RecoveryReachesEnviadoWithoutAnEventTwice) {
    const LinhaDeFalha& linha = GetParam();
    EngineDatabase db;
    Simulator sim;
    prepararMes(db, sim);
    db.setSetting("tentativas", linha.tentativas);
    db.setSetting("timeout_ms", linha.timeoutMs);
    for (const std::string& falha : linha.falhas)
        sim.control("POST", "faults", falha);
    try {
        TFluxoApuracao(ApuracaoEmpresa1).enviar();
    } catch (const ErroFluxo&) {
        // The first run may fail in any way the fault brings; the recovery decides.
    }
    recuperar(db, sim);
    conferirRecuperacao(db, sim);
    if (linha.loteReenviado) {
        // A late answer's batch may reach the Receita's store after the recovery ended.
        orvix::test::waitUntil(
            [&] {
                const auto recebidos = eventosRecebidos(sim);
                return std::any_of(recebidos.begin(), recebidos.end(),
                                   [](const auto& evento) { return evento.second.size() > 1; });
            },
            "a batch posted again");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Recepcao, Falhas,
    ::testing::Values(
        // Before the batch is stored: nothing reached the Receita.
        LinhaDeFalha{"reset", {"reset@recepcao*1"}, "1", "5000"},
        LinhaDeFalha{"http500", {"http500@recepcao*1"}, "1", "5000"},
        LinhaDeFalha{"http422", {"http422@recepcao*1"}, "1", "5000"},
        LinhaDeFalha{"garbage", {"notxml@recepcao*1"}, "1", "5000"},
        LinhaDeFalha{"truncated", {"truncated@recepcao*1"}, "1", "5000"},
        // The answer is late: the Receita stores the batch after the client gave up.
        LinhaDeFalha{"timeout", {"delay:1500@recepcao*1"}, "1", "800", true},
        // Stored, then the answer is lost; with two attempts the transport's retry posts the
        // same bytes again.
        LinhaDeFalha{"storedTimeout", {"storedtimeout:1500@recepcao*1"}, "1", "800", true},
        LinhaDeFalha{"storedTimeoutRetried", {"storedtimeout:1500@recepcao*1"}, "2", "800", true},
        LinhaDeFalha{"storedReset", {"storedreset@recepcao*1"}, "1", "5000", true},
        LinhaDeFalha{"storedResetRetried", {"storedreset@recepcao*2"}, "2", "5000", true},
        LinhaDeFalha{"storedGarbage", {"storedgarbage@recepcao*1"}, "1", "5000", true},
        LinhaDeFalha{"storedHttp500", {"storedhttp500@recepcao*1"}, "1", "5000", true},
        // A later batch than the first one loses its answer.
        LinhaDeFalha{"storedResetLater",
                     {"delay:1@recepcao*2", "storedreset@recepcao*1"},
                     "1",
                     "5000",
                     true},
        // Consultations: refused, garbled, too slow (closings accepted in different runs).
        LinhaDeFalha{"consultaHttp500", {"http500@consulta*2"}, "1", "5000"},
        LinhaDeFalha{"consultaTruncated", {"truncated@consulta*2"}, "1", "5000"},
        LinhaDeFalha{"consultaSlow", {"delay:1200@consulta*3"}, "1", "800"}),
    [](const ::testing::TestParamInfo<LinhaDeFalha>& caso) { return caso.param.nome; });

// kill -9 while the Receita holds the answer: the batch was committed before it left, the lock
// died with the process, and a second workstation meanwhile changed nothing.
TEST(Fiabilidade, KilledWhileTheReceitaHoldsTheAnswerAndASecondWorkstationWaits) {
    EngineDatabase db;
    Simulator sim;
    prepararMes(db, sim);
    db.setSetting("timeout_ms", "20000");
    sim.control("POST", "faults", "storedtimeout:15000@recepcao*1");
    Cli cli(db, {"send", "1"});
    ASSERT_TRUE(aguardar(db, LoteSaiuSemResposta));

    const std::string antes = fotografiaDosEventos(db);
    std::string mensagem;
    try {
        TFluxoApuracao(ApuracaoEmpresa1).enviar();
        ADD_FAILURE() << "the second workstation sent";
    } catch (const ErroFluxo& e) {
        mensagem = e.what();
        EXPECT_EQ(e.tipo(), ErroFluxo::Tipo::Situacao);
    }
    EXPECT_TRUE(std::regex_match(mensagem, std::regex("Apuração em uso por " + usuarioDoSistema() +
                                                      " \\(reinf-cli\\) na estação " +
                                                      nomeDaMaquina() + " desde \\d\\d:\\d\\d")))
        << mensagem;
    EXPECT_EQ(fotografiaDosEventos(db), antes);

    cli.signal(SIGKILL);
    EXPECT_EQ(cli.wait(), 128 + SIGKILL);
    aguardarTravasLiberadas(db);
    recuperar(db, sim);
    conferirRecuperacao(db, sim);
}

// The database session dies while the answer is on its way: the answer is lost with it, the
// committed batch is not, and reinf-cli reconnects and resumes the send on a new session.
TEST(Fiabilidade, SessionTerminatedDuringTheReceptionExchange) {
    EngineDatabase db;
    Simulator sim;
    prepararMes(db, sim);
    db.setSetting("timeout_ms", "20000");
    sim.control("POST", "faults", "storedtimeout:1500@recepcao*1");
    Cli cli(db, {"send", "1"});
    ASSERT_TRUE(aguardar(db, LoteSaiuSemResposta));
    db.value("select pg_terminate_backend(pid) from orvix_fis.reinf_apuracao_uso");
    EXPECT_EQ(cli.wait(), 0) << "the send resumed on a new session and completed the month";
    EXPECT_EQ(situacaoApuracao(db), "EV");
    recuperar(db, sim);
    conferirRecuperacao(db, sim);
}

// The month cannot be let go at the end of a send (its holder's row refuses to go): the send
// is done, reinf-cli says the month stays held and fails, and the month is free once it exits.
TEST(Fiabilidade, AFailedReleaseIsReportedNotSwallowed) {
    EngineDatabase db;
    Simulator sim;
    prepararMes(db, sim);
    db.exec("create function public.recusa_liberacao() returns trigger language plpgsql as "
            "$$begin raise exception 'liberação recusada'; end$$");
    db.exec("create trigger recusa_liberacao before delete on orvix_fis.reinf_apuracao_uso "
            "for each row execute function public.recusa_liberacao()");
    orvix::test::ChildProcess envio(
        {"/bin/sh", "-c",
         std::string(REINF_CLI) + " --conninfo '" + db.conninfo() + "' send 1 2>&1"},
        orvix::test::ChildProcess::Output::Pipe);
    std::string saida;
    for (std::string linha = envio.readLine(); !linha.empty(); linha = envio.readLine())
        saida += linha + "\n";
    EXPECT_EQ(envio.wait(), 7) << saida;
    EXPECT_NE(saida.find("A operação foi concluída, mas a apuração 1 não pôde ser liberada ("),
              std::string::npos)
        << saida;
    EXPECT_NE(saida.find("liberação recusada"), std::string::npos) << saida;
    aguardarTravasLiberadas(db);
    db.exec("drop trigger recusa_liberacao on orvix_fis.reinf_apuracao_uso");
    recuperar(db, sim);
    conferirRecuperacao(db, sim);
}

// Two workstations on one month, in a set order: the second starts while the first holds the
// month in the middle of a reception exchange, and is told the month is in use.
TEST(Fiabilidade, TwoTransmittersInTheSameSecond) {
    EngineDatabase db;
    Simulator sim;
    prepararMes(db, sim);
    db.setSetting("timeout_ms", "30000");
    sim.control("POST", "faults", "storedtimeout:8000@recepcao*1");
    Cli primeiro(db, {"send", "1"});
    ASSERT_TRUE(aguardar(db, LoteSaiuSemResposta));
    Cli segundo(db, {"send", "1"});
    EXPECT_EQ(segundo.wait(), 3) << "the second must find the month in use";
    EXPECT_NE(primeiro.wait(), 3) << "the first keeps the month";
    recuperar(db, sim);
    conferirRecuperacao(db, sim);
}

// The screens' session names its ERP user and workstation from the host's session rows; a
// reinf-cli that finds the month in use is told exactly who holds it.
TEST(Fiabilidade, TheContenderIsToldTheHoldersErpUserAndWorkstation) {
    EngineDatabase db;
    Simulator sim;
    prepararMes(db, sim);
    db.setSetting("timeout_ms", "30000");
    sim.control("POST", "faults", "storedtimeout:8000@recepcao*1");
    auto& sessao = orvix::data::Database::get("data_base");
    sessao.detach();
    sessao.setParams({"SERVER NAME=" + db.conninfo(), "ERP USER=ana.souza", "WORKSTATION=caixa-3"});
    std::thread primeiro([] {
        try {
            TFluxoApuracao(ApuracaoEmpresa1).enviar();
        } catch (const ErroFluxo&) {
            // the answer held back by the fault; the recovery below completes the month
        }
    });
    orvix::data::Connection vigia(db.conninfo());
    EXPECT_TRUE(orvix::test::waitUntil(
        [&] {
            orvix::data::Query q(vigia, LoteSaiuSemResposta);
            q.open();
            return q.field(0).asBoolean();
        },
        LoteSaiuSemResposta));
    orvix::test::ChildProcess segundo(
        {"/bin/sh", "-c",
         std::string(REINF_CLI) + " --conninfo '" + db.conninfo() + "' send 1 2>&1"},
        orvix::test::ChildProcess::Output::Pipe);
    std::string mensagem;
    for (std::string linha = segundo.readLine(); !linha.empty(); linha = segundo.readLine())
        if (linha.find("em uso") != std::string::npos)
            mensagem = linha;
    EXPECT_EQ(segundo.wait(), 3);
    primeiro.join();
    EXPECT_TRUE(std::regex_match(mensagem, std::regex("reinf-cli: Apuração em uso por ana.souza na "
                                                      "estação caixa-3 desde \\d\\d:\\d\\d")))
        << mensagem;
    recuperar(db, sim);
    conferirRecuperacao(db, sim);
}

// A session holds the month without a name row (a holder between taking the month and naming
// itself, or one letting it go) and lets it go a moment later: the next workstation takes the
// month instead of being told another station holds it.
TEST(Fiabilidade, AMonthLetGoWhileAskedForIsTaken) {
    EngineDatabase db;
    orvix::data::Connection outra(db.conninfo());
    orvix::data::Query(outra, "select pg_advisory_lock(7305, 1)").open();
    std::thread soltura([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        orvix::data::Query(outra, "select pg_advisory_unlock(7305, 1)").open();
    });
    EXPECT_NO_THROW(TFluxoApuracao(ApuracaoEmpresa1).apurar({teR2010}));
    soltura.join();
}

// While the contributor's R-1000 is in processing nothing else leaves; the command line says
// to consult later, not to correct data.
TEST(Fiabilidade, DependentEventsWaitForTheContributorsAcceptance) {
    EngineDatabase db;
    Simulator sim;
    prepararMes(db, sim);
    sim.control("POST", "delay", "60000");
    Cli cli(db, {"send", "1"});
    EXPECT_EQ(cli.wait(), 5);
    EXPECT_EQ(lotesRecebidos(sim), 1);
    EXPECT_EQ(db.value("select string_agg(tipo_evento || situacao_rfb, ',') from "
                       "orvix_fis.reinf_evento where situacao_rfb <> 'NE'"),
              "R1000P");
    sim.control("POST", "delay", "0");
    recuperar(db, sim);
    conferirRecuperacao(db, sim);
}

// Another company's certificate is refused before anything is signed, naming both CNPJs; the
// month goes on once the right certificate is set.
TEST(Fiabilidade, AnotherCompanysCertificateIsRefusedBeforeSigning) {
    EngineDatabase db;
    Simulator sim;
    prepararMes(db, sim);
    const std::string certificado =
        db.value("select caminho_certificado from orvix_nfe.parametros where codigo_empresa = 1");
    db.exec("update orvix_nfe.parametros set caminho_certificado = '" + certsDir() +
            "/other-client.pfx' where codigo_empresa = 1");
    std::string mensagem;
    try {
        TFluxoApuracao(ApuracaoEmpresa1).enviar();
        ADD_FAILURE() << "sent with another company's certificate";
    } catch (const ErroFluxo& e) {
        mensagem = e.what();
        EXPECT_EQ(e.tipo(), ErroFluxo::Tipo::Certificado);
    }
    EXPECT_NE(mensagem.find("11222333000181"), std::string::npos) << mensagem;
    EXPECT_NE(mensagem.find("não pertence ao contribuinte"), std::string::npos) << mensagem;
    EXPECT_EQ(lotesRecebidos(sim), 0);
    EXPECT_EQ(db.value("select count(*) from orvix_fis.reinf_lote"), "0");

    db.exec("update orvix_nfe.parametros set caminho_certificado = '" + certificado +
            "' where codigo_empresa = 1");
    recuperar(db, sim);
    conferirRecuperacao(db, sim);
}

// A character no XML document may carry is refused before signing, naming the event's record
// and the field, and nothing leaves; once the data is corrected the month goes out.
TEST(Fiabilidade, AnInvalidCharacterIsRefusedNamingTheRecordAndField) {
    EngineDatabase db;
    Simulator sim;
    prepararMes(db, sim);
    const std::string contato =
        db.value("select contato_nome from orvix_fis.reinf_apuracao where id_reinf_apuracao = 1");
    db.exec("update orvix_fis.reinf_apuracao set contato_nome = 'Jos' || chr(65535) "
            "where id_reinf_apuracao = 1");
    std::string mensagem;
    try {
        TFluxoApuracao(ApuracaoEmpresa1).enviar();
        ADD_FAILURE() << "sent a character XML forbids";
    } catch (const ErroFluxo& e) {
        mensagem = e.what();
        EXPECT_EQ(e.tipo(), ErroFluxo::Tipo::Schema);
    }
    for (const char* parte : {"Evento R1000 (registro ", "contato/nmCtt", "caracteres inválidos"})
        EXPECT_NE(mensagem.find(parte), std::string::npos) << parte << " in " << mensagem;
    EXPECT_EQ(lotesRecebidos(sim), 0);

    db.exec("update orvix_fis.reinf_apuracao set contato_nome = '" + contato +
            "' where id_reinf_apuracao = 1");
    recuperar(db, sim);
    conferirRecuperacao(db, sim);
}

// A 50 MB answer read by the command line: refused while reading, memory stays small.
TEST(Fiabilidade, HugeAnswerKeepsTheCommandLineSmall) {
    EngineDatabase db;
    Simulator sim;
    prepararMes(db, sim);
    db.setSetting("timeout_ms", "20000");
    sim.control("POST", "faults", "huge:51200@recepcao*1");
    Cli cli(db, {"send", "1"});
    long memoriaKb = 0;
    EXPECT_EQ(cli.wait(&memoriaKb), 1); // the Receita answered what cannot be read
    EXPECT_LT(memoriaKb, 40 * 1024);
    EXPECT_EQ(db.value(LoteSaiuSemResposta), "t");
    recuperar(db, sim);
    conferirRecuperacao(db, sim);
}

// Usage errors exit 2 before any connection is tried.
TEST(Fiabilidade, CommandLineUsageErrorsExitTwoWithoutADatabase) {
    const struct {
        std::vector<std::string> argumentos;
        int saida;
    } casos[] = {
        {{"frobnicate", "1"}, 2}, {{"send"}, 2},
        {{"send", "abc"}, 2},     {{"assess", "1", "R9999"}, 2},
        {{"exclude", "1"}, 2},    {{"exclude", "1", "X"}, 2},
        {{"send", "1"}, 7},
    };
    for (const auto& caso : casos) {
        orvix::test::ChildProcess cli(
            Cli::linhaDeComando("host=/nonexistent-socket-dir dbname=x", caso.argumentos));
        EXPECT_EQ(cli.wait(), caso.saida) << caso.argumentos.front();
    }
}

// Any bytes the Receita sends can be stored: invalid UTF-8 and NUL become U+FFFD.
TEST(Fiabilidade, AnswersWithInvalidUtf8AreStored) {
    EXPECT_EQ(TextoArmazenavel("ação <ok/>"), "ação <ok/>");
    EXPECT_EQ(TextoArmazenavel(std::string("a\xff"
                                           "b\xc3",
                                           4)),
              "a\xEF\xBF\xBD"
              "b\xEF\xBF\xBD");
    EXPECT_EQ(TextoArmazenavel(std::string("\xed\xa0\x80", 3)),
              "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"); // a surrogate
    EXPECT_EQ(TextoArmazenavel(std::string("x\0y", 3)), "x\xEF\xBF\xBDy");

    EngineDatabase db;
    const IdReinf id = novoEvento(ApuracaoEmpresa1, teR1000);
    RegistroRetorno r;
    r.situacao = "NE";
    r.mensagem = std::string("recusa \xff\xfe", 9);
    r.xmlRetorno = std::string("<r>\xc0\xaf</r>", 9);
    TGenericReinf::getInstance().atualizarEvento(id, r);
    EXPECT_EQ(db.value("select mensagem from orvix_fis.reinf_evento where id_reinf_evento = " +
                       std::to_string(id)),
              "recusa \xEF\xBF\xBD\xEF\xBF\xBD");
}

// A row whose state changed meanwhile is not overwritten by an answer meant for the old one.
TEST(Fiabilidade, AnAnswerIsRecordedOnlyOverTheStateItExpects) {
    EngineDatabase db;
    const IdReinf id = novoEvento(ApuracaoEmpresa1, teR1000);
    db.exec("update orvix_fis.reinf_evento set situacao_rfb = 'A', numero_recibo = '1-1' "
            "where id_reinf_evento = " +
            std::to_string(id));
    RegistroRetorno r;
    r.situacao = "NE";
    r.mensagem = "recusado";
    r.situacaoAnterior = "NE";
    EXPECT_THROW(TGenericReinf::getInstance().atualizarEvento(id, r), ErroFluxo);
    EXPECT_EQ(db.value("select situacao_rfb || numero_recibo || coalesce(mensagem, '') from "
                       "orvix_fis.reinf_evento where id_reinf_evento = " +
                       std::to_string(id)),
              "A1-1");
}

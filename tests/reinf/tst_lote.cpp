// Batch mode against the simulator: a month of 121 R-2010 (batches of 50, 50 and 21) besides
// the demo's own events. Every row must end as one event per batch would leave it, each with
// its own verdict, and no event may reach the Receita signed twice.

#include "efdreinf/client.h"
#include "efdreinf/eventwriter.h"
#include "reinf/U_Eventos.h"
#include "reinf/U_FluxoApuracao.h"
#include "tests/reinf/enginetest.h"

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace enginetest;

namespace {

constexpr int Prestadores = 120; // plus the demo's own R-2010: 121
constexpr int Recusado = 70;     // the supplier whose retention the Receita refuses

std::string contar(EngineDatabase& db, const std::string& filtro) {
    return db.value("select count(*) from orvix_fis.reinf_evento where id_reinf_apuracao = 1 and " +
                    filtro);
}

// The R-2010 row of generated supplier n.
std::string eventoDoPrestador(EngineDatabase& db, int n) {
    return db.value("select s.id_reinf_evento from orvix_fis.reinf_servicos_tomados s where "
                    "s.sequencial_item_entrada = " +
                    std::to_string(100000 + n));
}

enum class Interrupcao {
    Nenhuma,
    CanceladoNaMetade,       // the user stops once half the batches left
    RespostaPerdidaNaMetade, // the Receita stores a batch and its answer is lost
};

struct CasoLote {
    const char* nome;
    std::vector<std::string> falhas = {}; // armed before the first send
    // Batches stay in processing until the workflow pauses between two consultations.
    bool retidosAteAPausa = false;
    Interrupcao interrupcao = Interrupcao::Nenhuma;
    bool linhaDeComando = false; // reinf-cli send --lote 50 instead of the workflow
    bool loteReenviado = false;  // a batch whose answer was lost went again, byte for byte
    // After the first send (and, when interrupted, the resumed one).
    std::string situacao = {};                    // of the assessment
    std::map<std::string, std::string> contagens; // filter -> count of rows
};

// Has the simulator process every waiting batch whenever the workflow pauses to consult again.
class ProcessaNaPausa : public ObservadorFluxo {
public:
    explicit ProcessaNaPausa(const Simulator& sim) : m_sim(sim) {}
    void progresso(const ProgressoFluxo& passo) override {
        if (passo.etapa != ProgressoFluxo::Etapa::Espera)
            return;
        m_sim.control("POST", "process");
        m_sim.waitAllProcessed();
    }

private:
    const Simulator& m_sim;
};

// Cancels once `lotes` batches are stored.
class CancelaAposLotes : public ObservadorFluxo {
public:
    CancelaAposLotes(EngineDatabase& db, int lotes) : m_db(db), m_lotes(lotes) {}
    bool cancelado() const override {
        return std::stoi(m_db.value("select count(*) from orvix_fis.reinf_lote")) >= m_lotes;
    }

private:
    EngineDatabase& m_db;
    int m_lotes;
};

// reinf-cli in a child process (output discarded).
orvix::test::ChildProcess iniciarCli(const std::string& conninfo,
                                     const std::vector<std::string>& argumentos) {
    std::vector<std::string> args{REINF_CLI, "--conninfo", conninfo};
    args.insert(args.end(), argumentos.begin(), argumentos.end());
    return orvix::test::ChildProcess(args);
}

int executarCli(EngineDatabase& db, const std::vector<std::string>& argumentos) {
    return iniciarCli(db.conninfo(), argumentos).wait();
}

// Batches the simulator has processed.
class Lotes : public ::testing::TestWithParam<CasoLote> {};

} // namespace

TEST_P(Lotes, EveryRowEndsWithItsOwnVerdict) {
    const CasoLote& caso = GetParam();
    EngineDatabase db;
    Simulator sim(caso.retidosAteAPausa ? 600000 : 0);
    db.useSimulator(sim);
    db.setSetting("eventos_por_lote", "50");
    db.setSetting("tentativas", "1");
    gerarServicosTomados(db, Prestadores);
    {
        TFluxoApuracao fluxo(ApuracaoEmpresa1);
        fluxo.apurar();
        fluxo.fechar();
    }
    for (const std::string& falha : caso.falhas)
        sim.control("POST", "faults", falha);

    if (caso.linhaDeComando) {
        db.setSetting("eventos_por_lote", "1");
        EXPECT_EQ(executarCli(db, {"send", "1", "--lote", "50"}), 0);
    } else if (caso.interrupcao == Interrupcao::Nenhuma) {
        ProcessaNaPausa processa(sim);
        TFluxoApuracao(ApuracaoEmpresa1, caso.retidosAteAPausa ? &processa : nullptr).enviar();
    } else {
        // Four of eight batches: R-1000, R-1070, three R-2010, R-2050, R-4020, R-4099.
        CancelaAposLotes cancela(db, 4);
        try {
            TFluxoApuracao(ApuracaoEmpresa1,
                           caso.interrupcao == Interrupcao::CanceladoNaMetade ? &cancela : nullptr)
                .enviar();
            ADD_FAILURE() << "the send was not interrupted";
        } catch (const ErroFluxo& e) {
            EXPECT_EQ(e.tipo(), caso.interrupcao == Interrupcao::CanceladoNaMetade
                                    ? ErroFluxo::Tipo::Cancelado
                                    : ErroFluxo::Tipo::Transporte)
                << e.what();
        }
        EXPECT_EQ(contar(db, "situacao_rfb = 'NE' and id_reinf_lote is null and "
                             "tipo_evento = 'R2010'"),
                  "21")
            << "the last R-2010 batch must not have left";
        if (caso.interrupcao == Interrupcao::CanceladoNaMetade) {
            // The batches that left are completed by a consultation, one per batch.
            ASSERT_TRUE(sim.waitAllProcessed());
            TFluxoApuracao(ApuracaoEmpresa1).consultar();
            EXPECT_EQ(contar(db, "situacao_rfb = 'P'"), "0");
            EXPECT_EQ(contar(db, "situacao_rfb = 'A'"), "103"); // 1 + 2 + 50 + 50
        }
        TFluxoApuracao(ApuracaoEmpresa1).enviar();
    }

    EXPECT_EQ(db.value("select situacao from orvix_fis.reinf_apuracao where id_reinf_apuracao = 1"),
              caso.situacao);
    for (const auto& [filtro, esperado] : caso.contagens)
        EXPECT_EQ(contar(db, filtro), esperado) << filtro;

    // Batches of one type, never above 50; an event Id always with the same content.
    std::map<std::string, std::set<std::string>> conteudos;
    std::map<std::string, int> vezes;
    for (const LoteRecebido& lote : lotesDoSimulador(sim)) {
        EXPECT_LE(lote.eventos.size(), 50u);
        std::set<std::string> tipos;
        for (const auto& [id, xml] : lote.eventos) {
            conteudos[id].insert(xml);
            ++vezes[id];
            tipos.insert(xml.substr(0, xml.find("id=")));
        }
        EXPECT_EQ(tipos.size(), 1u) << "a batch mixes event types";
    }
    for (const auto& [id, versoes] : conteudos)
        EXPECT_EQ(versoes.size(), 1u) << id << " reached the Receita with two contents";
    const auto repetidos =
        std::count_if(vezes.begin(), vezes.end(), [](const auto& v) { return v.second > 1; });
    EXPECT_EQ(repetidos, caso.loteReenviado ? 50 : 0);

    // Every accepted row holds the receipt the Receita gave its own event Id; no row is left
    // possibly received or in processing.
    const auto recibos = recibosDoSimulador(sim);
    orvix::data::Query q("data_base", "select id_reinf_evento, id_evento_envio, numero_recibo "
                                      "from orvix_fis.reinf_evento where situacao_rfb = 'A'");
    q.open();
    for (; !q.eof(); q.next()) {
        const auto it = recibos.find(q.field("id_evento_envio").asString());
        ASSERT_NE(it, recibos.end()) << "row " << q.field("id_reinf_evento").asString();
        EXPECT_EQ(q.field("numero_recibo").asString(), it->second)
            << "row " << q.field("id_reinf_evento").asString();
    }
    EXPECT_EQ(contar(db, "(possivelmente_recebido or situacao_rfb = 'P')"), "0");
}

// A refused event inside a full batch: only its own row is refused, with its own occurrence;
// the closing of its series waits, the other series closes.
TEST(Lote, ARefusedEventNeverMarksItsNeighbours) {
    EngineDatabase db;
    Simulator sim;
    db.useSimulator(sim);
    db.setSetting("eventos_por_lote", "50");
    gerarServicosTomados(db, Prestadores, Recusado);
    TFluxoApuracao fluxo(ApuracaoEmpresa1);
    fluxo.apurar();
    fluxo.fechar();
    fluxo.enviar();

    const std::string recusado = eventoDoPrestador(db, Recusado);
    const std::string lote = db.value(
        "select id_reinf_lote from orvix_fis.reinf_evento where id_reinf_evento = " + recusado);
    EXPECT_EQ(db.value("select count(*) from orvix_fis.reinf_evento where id_reinf_lote = " + lote),
              "50");
    const auto linha = db.row("select situacao_rfb, mensagem, xml_retorno, numero_recibo from "
                              "orvix_fis.reinf_evento where id_reinf_evento = " +
                              recusado);
    EXPECT_EQ(linha.at("situacao_rfb"), "NE");
    EXPECT_EQ(linha.at("mensagem").rfind("SIM141 - ", 0), 0u) << linha.at("mensagem");
    EXPECT_EQ(linha.at("mensagem").find('\r'), std::string::npos) << "another event's occurrence";
    EXPECT_NE(linha.at("xml_retorno").find("SIM141"), std::string::npos);
    EXPECT_EQ(linha.at("numero_recibo"), "");
    EXPECT_EQ(
        db.value("select count(*) from orvix_fis.reinf_evento where id_reinf_lote = " + lote +
                 " and situacao_rfb = 'A' and numero_recibo is not null and "
                 "coalesce(mensagem, '') not like '%SIM141%' and xml_retorno not like '%SIM141%'"),
        "49");
    // The R-2000 closing waits for the refused event; the R-4000 series is closed.
    EXPECT_EQ(db.value("select situacao_rfb || coalesce(id_reinf_lote::text, '-') from "
                       "orvix_fis.reinf_evento where tipo_evento = 'R2099'"),
              "NE-");
    EXPECT_EQ(db.value("select situacao_rfb from orvix_fis.reinf_evento where tipo_evento = "
                       "'R4099'"),
              "A");
    EXPECT_EQ(db.value("select situacao from orvix_fis.reinf_apuracao where id_reinf_apuracao = 1"),
              "FE");

    // Sending again signs only the refused event anew; the closing still waits.
    const std::string lotesAntes = db.value("select count(*) from orvix_fis.reinf_lote");
    fluxo.enviar();
    EXPECT_EQ(std::stoi(db.value("select count(*) from orvix_fis.reinf_lote")),
              std::stoi(lotesAntes) + 1);
    EXPECT_EQ(contar(db, "situacao_rfb <> 'A'"), "2"); // the refused event and the R-2099
}

INSTANTIATE_TEST_SUITE_P(
    EstadosFinais, Lotes,
    ::testing::Values(
        CasoLote{
            .nome = "allAccepted", .situacao = "EV", .contagens = {{"situacao_rfb = 'A'", "129"}}},
        CasoLote{.nome = "allAcceptedFromTheCommandLine",
                 .linhaDeComando = true,
                 .situacao = "EV",
                 .contagens = {{"situacao_rfb = 'A'", "129"}}},
        // The first consultation finds every batch still in processing.
        CasoLote{.nome = "stillProcessingAtTheFirstConsultation",
                 .retidosAteAPausa = true,
                 .situacao = "EV",
                 .contagens = {{"situacao_rfb = 'A'", "129"}}},
        // The second R-2010 batch (the fourth) is refused at reception: its 50 rows carry the
        // batch's occurrence and are not received; the closing of their series waits.
        CasoLote{.nome = "batchRefusedAtReception",
                 .falhas = {"delay:1@recepcao*3", "http422@recepcao*1"},
                 .situacao = "FE",
                 .contagens = {{"situacao_rfb = 'NE' and tipo_evento = 'R2010' and mensagem = "
                                "'SIM422 - Ocorrencia simulada no lote. ' and xml_retorno like "
                                "'%SIM422%'",
                                "50"},
                               {"situacao_rfb = 'A'", "78"}}},
        CasoLote{.nome = "cancelledAfterHalfTheBatchesThenResumed",
                 .interrupcao = Interrupcao::CanceladoNaMetade,
                 .situacao = "EV",
                 .contagens = {{"situacao_rfb = 'A'", "129"}}},
        // The Receita stores the fourth batch and its answer is lost: the resumed send posts
        // the same bytes and gets the original receipts.
        CasoLote{.nome = "answerLostAfterHalfTheBatchesThenResumed",
                 .falhas = {"storedtimeout:1@recepcao*3", "storedhttp500@recepcao*1"},
                 .interrupcao = Interrupcao::RespostaPerdidaNaMetade,
                 .loteReenviado = true,
                 .situacao = "EV",
                 .contagens = {{"situacao_rfb = 'A'", "129"}}}),
    [](const ::testing::TestParamInfo<CasoLote>& caso) { return caso.param.nome; });

// A batch's R-2010 are loaded together: each must carry exactly what it carries loaded alone
// (its own invoices, service types and processes, never a neighbour's).
TEST(Lote, EventsLoadedTogetherEqualEventsLoadedAlone) {
    EngineDatabase db;
    gerarServicosTomados(db, 30);
    // Processes not withheld on two suppliers (one of each kind, one with two), and a second
    // invoice for a third supplier.
    db.exec("insert into orvix_mat.item_entrada_processo (id_item_entrada_processo, "
            "sequencial_item_entrada, tipo, valor, id_reinf_processo_suspensao) values "
            "(900001, 100005, 'P', 10, 1), (900002, 100005, 'P', 5, 2), "
            "(900003, 100020, 'A', 7, 3)");
    db.exec("insert into orvix_mat.nota_entrada (sequencial_nota_entrada, codigo_empresa, "
            "codigo_fornecedor, nota_entrada, serie, data_emissao, data_entrada, valor_total) "
            "values (200012, 1, 100012, 9912, 'B', '2026-10-20', '2026-10-20', 500)");
    db.exec("insert into orvix_mat.item_entrada (sequencial_item_entrada, sequencial_nota_entrada, "
            "item, codigo_material, quantidade, valor_unitario, valor_total, prev_base_calculo, "
            "prev_retencao_principal, prev_possui_contribuicao, codigo_tipo_servico) select "
            "200012, 200012, 1, codigo_material, 1, 500, 500, 500, 55, 1, 100000001 "
            "from orvix_mat.item_entrada where sequencial_item_entrada = 100012");
    TFluxoApuracao(ApuracaoEmpresa1).apurar();
    TTransmissor::getInstance().configurarTransmissor(ApuracaoEmpresa1);
    TEvento2010 servicos(ApuracaoEmpresa1);
    std::vector<IdReinf> ids;
    std::vector<std::string> sozinhos;
    const efdreinf::WriteOptions opcoes{efdreinf::Layout::V2_01_02,
                                        efdreinf::Environment::Restricted,
                                        "ID1112223330000002026101512000000001"};
    servicos.percorrerPendentes([&](IdReinf id, const efdreinf::Event* evento, std::exception_ptr) {
        ASSERT_NE(evento, nullptr);
        ids.push_back(id);
        sozinhos.push_back(efdreinf::writeEvent(*evento, opcoes));
    });
    ASSERT_EQ(ids.size(), 31u);
    EXPECT_NE(std::count_if(sozinhos.begin(), sozinhos.end(),
                            [](const std::string& xml) {
                                return xml.find("infoProcRetPr") != std::string::npos ||
                                       xml.find("infoProcRetAd") != std::string::npos;
                            }),
              0);
    // Another order than the pending rows'.
    std::rotate(ids.begin(), ids.begin() + 15, ids.end());
    std::rotate(sozinhos.begin(), sozinhos.begin() + 15, sozinhos.end());
    const std::vector<efdreinf::Event> juntos = servicos.carregarBloco(ids);
    ASSERT_EQ(juntos.size(), ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i)
        EXPECT_EQ(efdreinf::writeEvent(juntos[i], opcoes), sozinhos[i]) << "row " << ids[i];
}

// The batch size is checked with the rest of the command line, before any connection.
TEST(Lote, CommandLineRefusesABatchSizeOutsideOneToFifty) {
    const std::vector<std::string> erradas[] = {
        {"send", "1", "--lote", "51"}, {"send", "1", "--lote", "0"}, {"send", "1", "--lote", "x"},
        {"send", "1", "--lote"},       {"send", "--lote", "10"},     {"send", "1", "2"}};
    for (const auto& argumentos : erradas)
        EXPECT_EQ(iniciarCli("host=/nonexistent-socket-dir dbname=x", argumentos).wait(), 2)
            << argumentos.back();
}

// kill -9 while the Receita holds the fourth batch's answer: its rows were committed marked
// before it left; the next send posts the same bytes and gets the original receipts.
TEST(Lote, KilledWhileTheReceitaHoldsABatchThenResumed) {
    EngineDatabase db;
    Simulator sim;
    db.useSimulator(sim);
    db.setSetting("timeout_ms", "20000");
    gerarServicosTomados(db, Prestadores);
    {
        TFluxoApuracao fluxo(ApuracaoEmpresa1);
        fluxo.apurar();
        fluxo.fechar();
    }
    sim.control("POST", "faults", "storedtimeout:1@recepcao*3");
    sim.control("POST", "faults", "storedtimeout:15000@recepcao*1");
    orvix::test::ChildProcess cli = iniciarCli(db.conninfo(), {"send", "1", "--lote", "50"});
    const bool saiu = orvix::test::waitUntil(
        [&] {
            return db.value("select count(*) from orvix_fis.reinf_evento where "
                            "possivelmente_recebido and id_reinf_lote = 4") == "50";
        },
        "the fourth batch to leave");
    // The Receita stores (and processes) the batch before it holds the answer.
    orvix::test::waitUntil([&] { return lotesProcessados(sim) == 4; },
                           "the simulator to hold the fourth batch");
    cli.signal(SIGKILL);
    EXPECT_EQ(cli.wait(), 128 + SIGKILL);
    ASSERT_TRUE(saiu) << "the fourth batch never left";
    aguardarTravasLiberadas(db);

    sim.control("POST", "faults"); // an empty body clears them
    TFluxoApuracao fluxo(ApuracaoEmpresa1);
    fluxo.setEventosPorLote(50);
    fluxo.enviar();
    EXPECT_EQ(db.value("select situacao from orvix_fis.reinf_apuracao where id_reinf_apuracao = 1"),
              "EV");
    EXPECT_EQ(contar(db, "situacao_rfb <> 'A' or possivelmente_recebido"), "0");
    // The fourth batch reached the Receita twice, byte for byte; nothing else went twice.
    std::map<std::string, std::set<std::string>> conteudos;
    std::map<std::string, int> vezes;
    for (const LoteRecebido& lote : lotesDoSimulador(sim))
        for (const auto& [id, xml] : lote.eventos) {
            conteudos[id].insert(xml);
            ++vezes[id];
        }
    for (const auto& [id, versoes] : conteudos)
        EXPECT_EQ(versoes.size(), 1u) << id;
    EXPECT_EQ(std::count_if(vezes.begin(), vezes.end(), [](const auto& v) { return v.second > 1; }),
              50);
}

// One batch signs its events within the same second. With every key 100,000 apart from the
// next (one sequence shared by every company makes that possible), the events of one
// contributor still get Ids of their own and the Receita accepts them all.
TEST(Lote, EventsSignedInOneSecondGetIdsOfTheirOwn) {
    EngineDatabase db;
    Simulator sim;
    db.useSimulator(sim);
    db.setSetting("eventos_por_lote", "50");
    gerarServicosTomados(db, 3);
    db.exec("alter sequence orvix_fis.sq_reinf_evento increment by 100000");
    TFluxoApuracao fluxo(ApuracaoEmpresa1);
    fluxo.apurar();
    fluxo.fechar();
    fluxo.enviar();

    EXPECT_EQ(contar(db, "situacao_rfb <> 'A'"), "0");
    EXPECT_EQ(db.value("select count(distinct id_evento_envio) = count(*) from "
                       "orvix_fis.reinf_evento where id_reinf_apuracao = 1"),
              "t");
    EXPECT_EQ(db.value("select count(*) from orvix_fis.reinf_evento e where "
                       "e.id_reinf_apuracao = 1 and e.tipo_evento = 'R2010'"),
              "4");
}

// The Receita answers a reused Id with the receipt it holds (evtDupl) whatever the content: a
// different event under that Id is refused, naming it, and goes again under an Id of its own.
TEST(Lote, DuplicateAnswerForAnotherContentIsNoAcceptance) {
    EngineDatabase db;
    Simulator sim;
    db.useSimulator(sim);
    gerarServicosTomados(db, 2);
    efdreinf::Client& componente = TTransmissor::getInstance().componente();
    // The third event signed reuses the Id of the second.
    int assinados = 0;
    std::string repetido;
    componente.setIdAllocator([&](int tpInsc, const std::string& numero, const auto& instante) {
        if (++assinados == 3)
            return repetido;
        const std::string id = AlocarIdEvento(tpInsc, numero, instante);
        if (assinados == 2)
            repetido = id;
        return id;
    });
    TFluxoApuracao fluxo(ApuracaoEmpresa1);
    fluxo.apurar();
    fluxo.fechar();
    try {
        fluxo.enviar();
    } catch (const std::exception&) {
    }
    componente.setIdAllocator(AlocarIdEvento);

    const auto linhas = [&](const std::string& situacao) {
        return db.value("select count(*) from orvix_fis.reinf_evento where id_evento_envio = '" +
                        repetido + "' and situacao_rfb = '" + situacao + "'");
    };
    EXPECT_EQ(linhas("A"), "1");
    EXPECT_EQ(linhas("NE"), "1");
    const std::string mensagem =
        db.value("select mensagem from orvix_fis.reinf_evento where id_evento_envio = '" +
                 repetido + "' and situacao_rfb = 'NE'");
    EXPECT_NE(mensagem.find("Evento " + repetido), std::string::npos) << mensagem;
    EXPECT_NE(mensagem.find("duplicado"), std::string::npos) << mensagem;

    fluxo.enviar();
    EXPECT_EQ(contar(db, "situacao_rfb <> 'A'"), "0");
}

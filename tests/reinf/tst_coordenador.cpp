// The coordinator's send order, closing follow-up and exclusion, against the simulator.

#include "reinf/U_ErroFluxo.h"
#include "reinf/U_Eventos.h"
#include "tests/reinf/enginetest.h"

#include <gtest/gtest.h>

using namespace enginetest;

namespace {

// Records the order in which rows get their first answer.
struct Ordem {
    // Each row is kept once, at the position of its first answer, so a row answered again later
    // does not reorder the list.
    std::vector<IdReinf> ids;
    Ordem() {
        // The observer goes on the singleton transmitter and captures this, so the destructor must
        // clear it before the Ordem dies.
        TTransmissor::getInstance().setObservador(
            [this](IdReinf idEvento, const std::string&, const std::string&) {
                if (std::find(ids.begin(), ids.end(), idEvento) == ids.end())
                    ids.push_back(idEvento);
            });
    }
    ~Ordem() { TTransmissor::getInstance().setObservador({}); }
};

// Gives "A", "P" or "NE", the row states these tests compare.
std::string situacao(EngineDatabase& db, IdReinf idEvento) {
    return db.value("select situacao_rfb from orvix_fis.reinf_evento where id_reinf_evento = " +
                    std::to_string(idEvento));
}

// The demo's hand-typed R-2050 row of company 1, carried by a new event row.
IdReinf eventoR2050(EngineDatabase& db) {
    // Points the existing reinf_2050 row 1 at the new event row, giving the R-2050 content to
    // send.
    const IdReinf id = novoEvento(ApuracaoEmpresa1, teR2050);
    db.exec("update orvix_fis.reinf_2050 set id_reinf_evento = " + std::to_string(id) +
            " where id_reinf_2050 = 1");
    return id;
}

} // namespace

TEST(Coordenador, SendsTableEventsThenPeriodicEventsThenTheClosing) {
    EngineDatabase db;
    Simulator sim;
    db.useSimulator(sim);
    // Created in the reverse of the send order.
    const IdReinf fechamento = novoEvento(ApuracaoEmpresa1, teR2099);
    const IdReinf comercializacao = eventoR2050(db);
    const IdReinf contribuinte = novoEvento(ApuracaoEmpresa1, teR1000);
    // Built after the rows exist and just before the send, so only the send's answers are
    // recorded.
    Ordem ordem;
    TReinfApuracao apuracao(ApuracaoEmpresa1);
    apuracao.enviarApuracao();
    // The send order is R-1000, then R-2050, then R-2099, although the rows were created in the
    // opposite order, so the order follows the event type and not the creation order.
    EXPECT_EQ(ordem.ids, (std::vector<IdReinf>{contribuinte, comercializacao, fechamento}));
    for (IdReinf id : ordem.ids)
        EXPECT_EQ(situacao(db, id), "A") << id;
    EXPECT_EQ(apuracao.Evento2099().Status(), CodigoRetorno::Aceito);
    EXPECT_FALSE(apuracao.Evento2099().NumeroProtocolo().empty());
    // No R-4099 row exists, so its status stays SemResposta.
    EXPECT_EQ(apuracao.Evento4099().Status(), CodigoRetorno::SemResposta); // nothing to close
    EXPECT_TRUE(apuracao.PossuiFechamentoAutrorizado());
}

TEST(Coordenador, ClosingWaitsUntilEveryEarlierEventIsAccepted) {
    EngineDatabase db;
    Simulator sim(600000);
    db.useSimulator(sim);
    // With this simulator the R-1000 answer stays in processing until the test posts "process".
    const IdReinf contribuinte = novoEvento(ApuracaoEmpresa1, teR1000);
    const IdReinf fechamento = novoEvento(ApuracaoEmpresa1, teR2099);
    TReinfApuracao apuracao(ApuracaoEmpresa1);
    apuracao.enviarApuracao();
    EXPECT_EQ(situacao(db, contribuinte), "P");
    // The closing is not sent while R-1000 is "P": it keeps "NE" and has no answer.
    EXPECT_EQ(situacao(db, fechamento), "NE"); // R-1000 still in processing
    EXPECT_EQ(apuracao.Evento2099().Status(), CodigoRetorno::SemResposta);

    // Processing on the simulator and then consulting the R-1000 turns it "A", which frees the
    // closing for the next send.
    sim.control("POST", "process");
    const std::string protocolo =
        db.value("select numero_protocolo from orvix_fis.reinf_evento where id_reinf_evento = " +
                 std::to_string(contribuinte));
    ASSERT_TRUE(sim.waitProcessed(protocolo));
    apuracao.consultarRegistro(contribuinte, protocolo);
    ASSERT_EQ(situacao(db, contribuinte), "A");
    // The closing now goes out; still in processing, it is consulted once and stays so.
    apuracao.enviarApuracao();
    EXPECT_EQ(situacao(db, fechamento), "P");
    EXPECT_EQ(apuracao.Evento2099().Status(), CodigoRetorno::EmProcessamento);
    EXPECT_FALSE(apuracao.Evento2099().NumeroProtocolo().empty());

    sim.control("POST", "process");
    ASSERT_TRUE(sim.waitProcessed(apuracao.Evento2099().NumeroProtocolo()));
    // consultarFechamento updates both the Evento2099 status and the closing's row.
    apuracao.consultarFechamento(fechamento, apuracao.Evento2099().NumeroProtocolo());
    EXPECT_EQ(apuracao.Evento2099().Status(), CodigoRetorno::Aceito);
    EXPECT_EQ(situacao(db, fechamento), "A");
}

TEST(Coordenador, AFailureStopsTheSendAndIsReportedWithItsCause) {
    EngineDatabase db;
    Simulator sim;
    db.useSimulator(sim);
    // A three-digit contact CPF makes the R-1000 fail. rfind at position 0 below checks the
    // message's prefix only.
    db.exec("update orvix_fis.reinf_apuracao set contato_cpf = '123' where id_reinf_apuracao = 1");
    novoEvento(ApuracaoEmpresa1, teR1000);
    const IdReinf comercializacao = eventoR2050(db);
    TReinfApuracao apuracao(ApuracaoEmpresa1);
    try {
        apuracao.enviarApuracao();
        ADD_FAILURE() << "no exception";
    } catch (const std::exception& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Erro ao Tentar Transmitir. Evento R1000", 0), 0u)
            << e.what();
    }
    // The R-2050 was never signed (its xml_envio is still null), so the send stopped at the first
    // failing event.
    EXPECT_EQ(db.value("select coalesce(xml_envio, 'nada') from orvix_fis.reinf_evento "
                       "where id_reinf_evento = " +
                       std::to_string(comercializacao)),
              "nada");
}

TEST(Coordenador, NothingPendingSendsNothing) {
    EngineDatabase db;
    // Nothing is pending, so no exchange takes place; the unreachable URL proves that none was
    // tried.
    db.setSetting("url_base_receita", "https://127.0.0.1:1"); // unreachable: must not matter
    TReinfApuracao apuracao(ApuracaoEmpresa1);
    EXPECT_NO_THROW(apuracao.enviarApuracao());
    EXPECT_EQ(apuracao.Evento2099().Status(), CodigoRetorno::SemResposta);
}

TEST(Coordenador, AcceptedExclusionReleasesTheExcludedEvent) {
    EngineDatabase db;
    Simulator sim;
    db.useSimulator(sim);
    novoEvento(ApuracaoEmpresa1, teR1000);
    const IdReinf comercializacao = eventoR2050(db);
    TReinfApuracao apuracao(ApuracaoEmpresa1);
    apuracao.enviarApuracao();
    ASSERT_EQ(situacao(db, comercializacao), "A");

    // The exclusion creates an R9000 row referencing the excluded event, and that row's XML names
    // R-2050 in tpEvento.
    apuracao.excluirComercializacaoProducao(comercializacao);
    const std::string exclusao =
        db.value("select id_reinf_evento from orvix_fis.reinf_evento where tipo_evento = 'R9000' "
                 "and id_reinf_evento_referencia = " +
                 std::to_string(comercializacao));
    ASSERT_FALSE(exclusao.empty());
    EXPECT_EQ(situacao(db, std::stoll(exclusao)), "A");
    EXPECT_NE(
        db.value("select xml_envio from orvix_fis.reinf_evento where id_reinf_evento = " + exclusao)
            .find("<tpEvento>R-2050</tpEvento>"),
        std::string::npos);
    // Released: the hand-typed row is free for a new event at the next closing.
    EXPECT_EQ(db.value("select id_reinf_evento is null from orvix_fis.reinf_2050 "
                       "where id_reinf_2050 = 1"),
              "t");
}

// An R-1070 the Receita refused (here an alteration of a process it never held) holds back the
// periodic events that name the process, naming it, and only those.
TEST(Coordenador, APeriodicEventNamingARefusedProcessWaitsAndTheOthersGo) {
    // The test runs twice: once with the R-2050 naming process 3 and once naming no process.
    for (const bool nomeiaProcesso : {true, false}) {
        SCOPED_TRACE(nomeiaProcesso ? "names the process" : "names no process");
        EngineDatabase db;
        Simulator sim;
        db.useSimulator(sim);
        novoEvento(ApuracaoEmpresa1, teR1000);
        const IdReinf processo = novoEvento(ApuracaoEmpresa1, teR1070);
        // The R-1070 row alters ('A') process 3, which the simulator refuses.
        db.exec("insert into orvix_fis.reinf_apuracao_processo (id_reinf_apuracao_processo, "
                "id_reinf_evento, id_reinf_processo_suspensao, tipo_operacao) values (900, " +
                std::to_string(processo) + ", 3, 'A')");
        const IdReinf comercializacao = eventoR2050(db);
        if (nomeiaProcesso)
            db.exec("insert into orvix_fis.reinf_2050_processo (id_reinf_2050_processo, "
                    "id_reinf_2050_comercializacao, id_reinf_processo_suspensao, "
                    "valor_contrib_suspensa) values (900, 1, 3, 10.00)");
        TReinfApuracao apuracao(ApuracaoEmpresa1);
        std::string erro;
        // Only a held-back event raises the ErroFluxo; when none names the process, erro stays
        // empty.
        try {
            apuracao.enviarApuracao();
        } catch (const ErroFluxo& e) {
            EXPECT_EQ(e.tipo(), ErroFluxo::Tipo::Recusa);
            erro = e.what();
        }
        EXPECT_EQ(situacao(db, processo), "NE");
        EXPECT_NE(db.value("select mensagem from orvix_fis.reinf_evento where id_reinf_evento = " +
                           std::to_string(processo)),
                  "");
        if (nomeiaProcesso) {
            // The message names the R-2050 row, the refused R-1070 row, and the apuração with its
            // period.
            EXPECT_NE(erro.find("Evento R2050 (registro " + std::to_string(comercializacao) +
                                "): aguarda o R-1070 registro " + std::to_string(processo) +
                                " da apuração 1 (10/2026), recusado pela Receita: "),
                      std::string::npos)
                << erro;
            EXPECT_EQ(db.value("select coalesce(xml_envio, 'nada') from orvix_fis.reinf_evento "
                               "where id_reinf_evento = " +
                               std::to_string(comercializacao)),
                      "nada");
        } else {
            EXPECT_EQ(erro, "");
            EXPECT_EQ(situacao(db, comercializacao), "A");
        }
    }
}

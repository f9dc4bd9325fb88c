// The transmitter against the Receita simulator: what each kind of answer leaves on the row.

#include "reinf/U_Eventos.h"
#include "tests/reinf/enginetest.h"

#include <gtest/gtest.h>

using namespace enginetest;

namespace {

// The text form of an id, used both in SQL statements and in the expected messages.
std::string id(IdReinf v) {
    return std::to_string(v);
}

// Every nullable column is coalesced to '' so tests can compare with "" and compare two whole row
// maps taken before and after an action. The id is spliced into the statement as text.
std::map<std::string, std::string> linha(EngineDatabase& db, IdReinf idEvento) {
    return db.row("select situacao_rfb, coalesce(numero_protocolo, '') numero_protocolo, "
                  "coalesce(numero_recibo, '') numero_recibo, coalesce(mensagem, '') mensagem, "
                  "coalesce(xml_envio, '') xml_envio, coalesce(xml_retorno, '') xml_retorno "
                  "from orvix_fis.reinf_evento where id_reinf_evento = " +
                  id(idEvento));
}

// Fills and sends one pending R-1000 of the assessment through the transmitter itself.
int enviarR1000(IdReinf apuracao, IdReinf idEvento) {
    // The singleton is configured for the assessment before the builder reads pending events. It
    // is then cleared so only this one event is added. If no event is pending, the EXPECT fails
    // and at(0) throws std::out_of_range.
    TTransmissor& t = TTransmissor::getInstance();
    t.configurarTransmissor(apuracao);
    TEvento1000 builder(apuracao);
    auto eventos = builder.eventosPendentes();
    EXPECT_EQ(eventos.size(), 1u);
    t.limparTransmissor();
    t.adicionarEvento(eventos.at(0));
    return TEnvioEvento::enviarEvento(idEvento);
}

} // namespace

TEST(Transmissor, AcceptedR1000IsRecordedAtOnceWithItsReceiptAndAuthorisedValidity) {
    EngineDatabase db;
    Simulator sim;
    db.useSimulator(sim);
    const IdReinf evento = novoEvento(ApuracaoEmpresa1, teR1000);
    // The builder sends through the singleton, so the singleton is configured first.
    TTransmissor::getInstance().configurarTransmissor(ApuracaoEmpresa1);
    TEvento1000 builder(ApuracaoEmpresa1);
    EXPECT_TRUE(builder.enviar());
    auto r = linha(db, evento);
    EXPECT_EQ(r["situacao_rfb"], "A");
    EXPECT_FALSE(r["numero_protocolo"].empty());
    EXPECT_FALSE(r["numero_recibo"].empty());
    EXPECT_NE(r["xml_envio"].find("evtInfoContri"), std::string::npos);
    // The consultation decided the row: its return event, not the reception answer.
    EXPECT_NE(r["xml_retorno"].find("evtTotal"), std::string::npos) << r["xml_retorno"];
    EXPECT_NE(r["xml_retorno"].find("<cdRetorno>0</cdRetorno>"), std::string::npos);
    // The coalesce renders a missing end date as 'null', so "2026-01-01|null" means an authorised
    // start and no end.
    EXPECT_EQ(db.value("select validade_inicial_autorizada || '|' || "
                       "coalesce(validade_final_autorizada::text, 'null') "
                       "from orvix_fis.reinf_apuracao where id_reinf_apuracao = 1"),
              "2026-01-01|null");
    // The singleton's last protocol must equal the one written on the row.
    EXPECT_EQ(TTransmissor::getInstance().ultimoProtocolo(), r["numero_protocolo"]);
}

TEST(Transmissor, BatchRefusedAtReceptionIsRecordedNotSentWithTheOccurrences) {
    EngineDatabase db;
    // One HTTP 422 is armed at reception; the second send in this test succeeds, which shows the
    // fault is spent after one use.
    Simulator sim(0, {"http422@recepcao*1"});
    db.useSimulator(sim);
    const IdReinf evento = novoEvento(ApuracaoEmpresa1, teR1000);
    // A refusal at reception leaves the row NE with no protocol. It still keeps the sent XML and
    // the occurrence, so the next pending read picks it up again.
    EXPECT_EQ(enviarR1000(ApuracaoEmpresa1, evento), CodigoRetorno::Recusado);
    auto r = linha(db, evento);
    EXPECT_EQ(r["situacao_rfb"], "NE");
    EXPECT_EQ(r["numero_protocolo"], "");
    EXPECT_NE(r["mensagem"].find("SIM422 - Ocorrencia simulada no lote."), std::string::npos);
    EXPECT_NE(r["xml_retorno"].find("<cdResposta>7</cdResposta>"), std::string::npos);
    EXPECT_NE(r["xml_envio"].find("evtInfoContri"), std::string::npos);
    // Still pending: the next send takes it again and succeeds.
    EXPECT_EQ(enviarR1000(ApuracaoEmpresa1, evento), CodigoRetorno::Aceito);
    EXPECT_EQ(linha(db, evento)["situacao_rfb"], "A");
}

TEST(Transmissor, BatchInProcessingStaysInProcessingUntilAConsultationCompletesIt) {
    EngineDatabase db;
    // With this first argument the batch is still in processing when the send's own consultation
    // runs, so the send returns EmProcessamento and the row keeps its protocol.
    Simulator sim(600000);
    db.useSimulator(sim);
    const IdReinf evento = novoEvento(ApuracaoEmpresa1, teR1000);
    EXPECT_EQ(enviarR1000(ApuracaoEmpresa1, evento), CodigoRetorno::EmProcessamento);
    auto r = linha(db, evento);
    EXPECT_EQ(r["situacao_rfb"], "P");
    const std::string protocolo = r["numero_protocolo"];
    ASSERT_FALSE(protocolo.empty());

    TTransmissor& t = TTransmissor::getInstance();
    // A consultation that finds the batch still in processing writes nothing new; the row stays P.
    EXPECT_EQ(t.consultar(evento, protocolo), CodigoRetorno::EmProcessamento);
    EXPECT_EQ(linha(db, evento)["situacao_rfb"], "P");
    // A builder's send does not take a row in processing again.
    EXPECT_TRUE(TEvento1000(ApuracaoEmpresa1).eventosPendentes().empty());

    // The ASSERT stops the test if the simulator never reports the protocol processed, so the
    // consultation below only runs on a finished batch.
    sim.control("POST", "process");
    ASSERT_TRUE(sim.waitProcessed(protocolo));
    EXPECT_EQ(t.consultar(evento, protocolo), CodigoRetorno::Aceito);
    r = linha(db, evento);
    EXPECT_EQ(r["situacao_rfb"], "A");
    EXPECT_FALSE(r["numero_recibo"].empty());
    EXPECT_NE(r["xml_envio"].find("evtInfoContri"), std::string::npos); // kept from the send
}

TEST(Transmissor, FailedConsultationsRecordNothing) {
    EngineDatabase db;
    // The batch stays in processing and one HTTP 500 is armed for consultation, so the send's
    // consultation gets no answer while the row still gets P and its protocol.
    Simulator sim(600000, {"http500@consulta*1"});
    db.useSimulator(sim);
    const IdReinf evento = novoEvento(ApuracaoEmpresa1, teR1000);
    // The consultation right after the send meets the armed HTTP 500.
    EXPECT_EQ(enviarR1000(ApuracaoEmpresa1, evento), CodigoRetorno::SemResposta);
    const auto antes = linha(db, evento);
    EXPECT_EQ(antes.at("situacao_rfb"), "P");
    TTransmissor& t = TTransmissor::getInstance();
    // Both an unknown protocol and a malformed one give SemResposta.
    for (const std::string protocolo : {"2.202611.999999", "protocolo-invalido"})
        EXPECT_EQ(t.consultar(evento, protocolo), CodigoRetorno::SemResposta) << protocolo;
    // Port 1 on the loopback address is used as an address with no answer. The transmitter is
    // configured again so the consultation uses the new base URL.
    db.setSetting("url_base_receita", "https://127.0.0.1:1");
    t.configurarTransmissor(ApuracaoEmpresa1);
    EXPECT_EQ(t.consultar(evento, antes.at("numero_protocolo")), CodigoRetorno::SemResposta);
    // The whole row equals the snapshot, so none of the three failed consultations wrote any
    // column.
    EXPECT_EQ(linha(db, evento), antes);
}

TEST(Transmissor, FailuresWithoutAnAnswerRaiseNamingTheRowAndLeaveItAsItWas) {
    EngineDatabase db;
    Simulator sim(0, {"http500@recepcao"});
    db.useSimulator(sim);
    const IdReinf evento = novoEvento(ApuracaoEmpresa1, teR1000);
    const auto antes = linha(db, evento);
    // Each pass, first with the simulator's HTTP 500 and then with an unreachable address, must
    // throw an exception that names "R1000 (registro <id>)". A send that returns instead is
    // recorded as a failure, and the row must not change.
    for (const std::string& url : {sim.url(), std::string("https://127.0.0.1:1")}) {
        db.setSetting("url_base_receita", url);
        try {
            enviarR1000(ApuracaoEmpresa1, evento);
            ADD_FAILURE() << "no exception for " << url;
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find("R1000 (registro " + id(evento) + ")"),
                      std::string::npos)
                << e.what();
        }
        EXPECT_EQ(linha(db, evento), antes) << url;
    }
}

TEST(Transmissor, EventTheSchemaRefusesIsNeverSentAndTheFieldIsNamed) {
    EngineDatabase db;
    Simulator sim;
    db.useSimulator(sim);
    // A three-digit CPF fails schema validation before anything is sent. The simulator's state
    // must then hold no "protocol" key, and the row stays NE.
    db.exec("update orvix_fis.reinf_apuracao set contato_cpf = '123' where id_reinf_apuracao = 1");
    const IdReinf evento = novoEvento(ApuracaoEmpresa1, teR1000);
    try {
        enviarR1000(ApuracaoEmpresa1, evento);
        ADD_FAILURE() << "the schema accepted cpfCtt 123";
    } catch (const std::exception& e) {
        const std::string m = e.what();
        EXPECT_NE(m.find("registro " + id(evento)), std::string::npos) << m;
        EXPECT_NE(m.find("cpfCtt"), std::string::npos) << m;
    }
    EXPECT_EQ(linha(db, evento).at("situacao_rfb"), "NE");
    EXPECT_EQ(sim.state().find("\"protocol\""), std::string::npos) << sim.state();
}

TEST(Transmissor, EventRefusedByTheReceitaComesBackToPendingWithItsOccurrences) {
    EngineDatabase db;
    Simulator sim;
    db.useSimulator(sim);
    // No R-1000 accepted for the contributor: the closing is refused (SIM110).
    const IdReinf evento = novoEvento(ApuracaoEmpresa1, teR2099);
    TTransmissor::getInstance().configurarTransmissor(ApuracaoEmpresa1);
    TEvento2099 fechamento(ApuracaoEmpresa1);
    // enviar() still returns true for an event the Receita refuses; the refusal shows in Status()
    // and on the row.
    EXPECT_TRUE(fechamento.enviar());
    EXPECT_EQ(fechamento.Status(), CodigoRetorno::Recusado);
    auto r = linha(db, evento);
    EXPECT_EQ(r["situacao_rfb"], "NE");
    EXPECT_NE(r["mensagem"].find("SIM110"), std::string::npos) << r["mensagem"];
    EXPECT_NE(r["xml_retorno"].find("SIM110"), std::string::npos) << "the verdict is kept";
    // Unlike a refusal at reception, this refusal comes after a batch was accepted, so the row
    // keeps its protocol.
    EXPECT_FALSE(r["numero_protocolo"].empty());
    EXPECT_EQ(fechamento.NumeroProtocolo(), r["numero_protocolo"]);
}

TEST(Transmissor, Layout1SendRecordsTheEventsOwnReturn) {
    EngineDatabase db;
    Simulator sim;
    db.useSimulator(sim);
    // Layout 1.05.01 in force today, as for a period before the 2.x layouts.
    db.exec("update orvix_fis.reinf_versao_leiaute set data_inicio = '2099-01-01', data_fim = "
            "null where codigo in (5, 6)");
    // The row with code 4 loses its end date, and codes 5 and 6 start in 2099, so the code-4 row
    // is the one open today; layout2() being false confirms it.
    db.exec("update orvix_fis.reinf_versao_leiaute set data_fim = null where codigo = 4");
    const IdReinf evento = novoEvento(ApuracaoEmpresa1, teR1000);
    TTransmissor::getInstance().configurarTransmissor(ApuracaoEmpresa1);
    ASSERT_FALSE(TTransmissor::getInstance().layout2());
    TEvento1000 builder(ApuracaoEmpresa1);
    EXPECT_TRUE(builder.enviar());
    auto r = linha(db, evento);
    EXPECT_EQ(r["situacao_rfb"], "A") << r["mensagem"];
    EXPECT_FALSE(r["numero_recibo"].empty());
    // Under this layout the protocol column holds the same value as the receipt.
    EXPECT_EQ(r["numero_protocolo"], r["numero_recibo"]);
    EXPECT_NE(r["xml_envio"].find("v1_05_01"), std::string::npos);
}

// The assessment workflow against the real database and the simulator: situation from the
// stored closings, interrupted and cancelled sends, late answers, reopening per series,
// exclusion and deletion by the rows' own state, and the check that sends nothing.

#include "reinf/U_FluxoApuracao.h"
#include "tests/reinf/enginetest.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <set>
#include <thread>

using namespace enginetest;

namespace {

std::string id(IdReinf v) {
    return std::to_string(v);
}

std::string situacaoEvento(EngineDatabase& db, IdReinf idEvento) {
    return db.value("select situacao_rfb from orvix_fis.reinf_evento where id_reinf_evento = " +
                    id(idEvento));
}

std::string situacaoApuracao(EngineDatabase& db) {
    return db.value("select situacao from orvix_fis.reinf_apuracao where id_reinf_apuracao = 1");
}

// Company 1's October, closed by hand with the given event rows (no package run), so that a
// test chooses exactly which events the month has.
void fechada(EngineDatabase& db) {
    db.exec("update orvix_fis.reinf_apuracao set situacao = 'FE' where id_reinf_apuracao = 1");
}

IdReinf eventoR2050(EngineDatabase& db) {
    const IdReinf evento = novoEvento(ApuracaoEmpresa1, teR2050);
    db.exec("update orvix_fis.reinf_2050 set id_reinf_evento = " + id(evento) +
            " where id_reinf_2050 = 1");
    return evento;
}

// Progress of an operation, with a hook the test may act in.
struct Registro : ObservadorFluxo {
    std::vector<ProgressoFluxo> passos;
    std::function<void(const ProgressoFluxo&)> aoAvancar;
    void progresso(const ProgressoFluxo& passo) override {
        passos.push_back(passo);
        if (aoAvancar)
            aoAvancar(passo);
    }
    int eventos() const {
        return static_cast<int>(std::count_if(passos.begin(), passos.end(), [](const auto& p) {
            return p.etapa == ProgressoFluxo::Etapa::Evento;
        }));
    }
};

ErroFluxo::Tipo tipoDoErro(const std::function<void()>& operacao, std::string* mensagem = nullptr) {
    try {
        operacao();
    } catch (const ErroFluxo& e) {
        if (mensagem)
            *mensagem = e.what();
        return e.tipo();
    }
    ADD_FAILURE() << "no ErroFluxo";
    return ErroFluxo::Tipo::Situacao;
}

// Has the simulator process every waiting batch, then consults: no row is left in processing.
void consultarAteConcluir(TFluxoApuracao& fluxo, EngineDatabase& db, const Simulator& sim) {
    sim.control("POST", "process");
    ASSERT_TRUE(sim.waitAllProcessed());
    fluxo.consultar();
    EXPECT_EQ(db.value("select count(*) from orvix_fis.reinf_evento where situacao_rfb = 'P'"),
              "0");
}

} // namespace

TEST(Fluxo, TransportFaultKeepsEveryRecordedAnswerAndTheNextSendResumes) {
    EngineDatabase db;
    Simulator sim;
    db.useSimulator(sim);
    TFluxoApuracao fluxo(ApuracaoEmpresa1);
    fluxo.apurar();
    fluxo.fechar();
    const std::string pendentes =
        db.value("select count(*) from orvix_fis.reinf_evento where id_reinf_apuracao = 1");
    ASSERT_GT(std::stoi(pendentes), 3);

    // The Receita stops answering once the R-2000 closing was accepted: the R-4099 fails.
    Registro registro;
    registro.aoAvancar = [&](const ProgressoFluxo& p) {
        if (p.etapa == ProgressoFluxo::Etapa::Evento && p.tipo == teR2099)
            sim.control("POST", "faults", "http500@recepcao*1");
    };
    fluxo.setObservador(&registro);
    std::string mensagem;
    EXPECT_EQ(tipoDoErro([&] { fluxo.enviar(); }, &mensagem), ErroFluxo::Tipo::Transporte);
    EXPECT_EQ(mensagem.rfind("Erro ao Tentar Transmitir. Evento R4099", 0), 0u) << mensagem;
    EXPECT_EQ(db.value("select string_agg(tipo_evento, ',') from orvix_fis.reinf_evento "
                       "where id_reinf_apuracao = 1 and situacao_rfb <> 'A'"),
              "R4099");
    EXPECT_EQ(situacaoApuracao(db), "FE");

    // The next send has only the R-4099 left; the accepted R-2099 still counts.
    fluxo.setObservador(nullptr);
    fluxo.enviar();
    EXPECT_EQ(db.value("select count(*) from orvix_fis.reinf_evento where situacao_rfb <> 'A'"),
              "0");
    EXPECT_EQ(situacaoApuracao(db), "EV");
    EXPECT_FALSE(db.value("select usuario_transmissao from orvix_fis.reinf_apuracao "
                          "where id_reinf_apuracao = 1")
                     .empty());
}

// As a screen runs it: the send on a worker thread (the shared connection with it), the cancel
// request from the thread that shows the progress.
TEST(Fluxo, CancelFromAnotherThreadStopsAfterTheCurrentEvent) {
    EngineDatabase db;
    Simulator sim;
    db.useSimulator(sim);
    db.setSetting("espera_consulta_ms", "1"); // a pause after the send, for the screen to show
    TFluxoApuracao fluxo(ApuracaoEmpresa1);
    fluxo.apurar();
    fluxo.fechar();

    struct Tela : Registro {
        std::promise<void> primeiroEvento;
        std::promise<void> cancelou;
        std::atomic<bool> cancelar{false};
        void progresso(const ProgressoFluxo& passo) override {
            Registro::progresso(passo);
            if (passo.etapa != ProgressoFluxo::Etapa::Evento || passo.atual != 1)
                return;
            primeiroEvento.set_value();
            // the user reads the first line and presses Cancel
            cancelou.get_future().wait();
        }
        bool cancelado() const override { return cancelar; }
    } tela;
    fluxo.setObservador(&tela);
    std::exception_ptr falha;
    std::thread trabalho([&] {
        try {
            fluxo.enviar();
        } catch (...) {
            falha = std::current_exception();
        }
    });
    tela.primeiroEvento.get_future().wait();
    tela.cancelar = true;
    tela.cancelou.set_value();
    trabalho.join();

    EXPECT_EQ(tipoDoErro([&] { std::rethrow_exception(falha); }), ErroFluxo::Tipo::Cancelado);
    EXPECT_EQ(tela.eventos(), 1);
    // The one event is complete; nothing else left the building.
    EXPECT_EQ(db.value("select count(*) from orvix_fis.reinf_evento where xml_envio is not null"),
              "1");
    EXPECT_EQ(db.value("select count(*) from orvix_fis.reinf_evento where situacao_rfb = 'A'"),
              "1");
    EXPECT_EQ(situacaoApuracao(db), "FE");
    const auto& passos = tela.passos;
    EXPECT_TRUE(std::any_of(passos.begin(), passos.end(), [](auto& p) {
        return p.etapa == ProgressoFluxo::Etapa::Espera;
    })) << "the wait after the send is reported";
    const auto evento = std::find_if(passos.begin(), passos.end(), [](auto& p) {
        return p.etapa == ProgressoFluxo::Etapa::Evento;
    });
    ASSERT_NE(evento, passos.end());
    EXPECT_EQ(evento->situacao, "A");
    EXPECT_GT(evento->total, 1);
    EXPECT_NE(evento->texto.find("Evento 1 de "), std::string::npos) << evento->texto;

    fluxo.setObservador(nullptr);
    fluxo.enviar();
    EXPECT_EQ(situacaoApuracao(db), "EV");
}

TEST(Fluxo, FailedConsultationOnAFreshObjectLeavesInProcessing) {
    EngineDatabase db;
    Simulator sim(600000);
    db.useSimulator(sim);
    const IdReinf fechamento = novoEvento(ApuracaoEmpresa1, teR2099);
    fechada(db);
    TFluxoApuracao(ApuracaoEmpresa1).enviar();
    ASSERT_EQ(situacaoEvento(db, fechamento), "P");
    EXPECT_EQ(situacaoApuracao(db), "PR");

    sim.control("POST", "process");
    sim.control("POST", "faults", "http500@consulta*1");
    TFluxoApuracao(ApuracaoEmpresa1).consultar();
    EXPECT_EQ(situacaoEvento(db, fechamento), "P");
    EXPECT_EQ(situacaoApuracao(db), "PR");

    TFluxoApuracao nova(ApuracaoEmpresa1);
    nova.consultar();
    EXPECT_EQ(situacaoEvento(db, fechamento), "NE") << "no R-1000 at the Receita: refused";
    EXPECT_EQ(situacaoApuracao(db), "FE");
}

TEST(Fluxo, NoTransmissionInsideTheCallersTransaction) {
    EngineDatabase db;
    Simulator sim;
    db.useSimulator(sim);
    const IdReinf contribuinte = novoEvento(ApuracaoEmpresa1, teR1000);
    fechada(db);
    db.exec("begin");
    EXPECT_EQ(tipoDoErro([] { TFluxoApuracao(ApuracaoEmpresa1).enviar(); }),
              ErroFluxo::Tipo::Situacao);
    db.exec("rollback");
    EXPECT_EQ(situacaoEvento(db, contribuinte), "NE");
    EXPECT_EQ(sim.state().find("\"protocol\""), std::string::npos) << "nothing was sent";
}

// Only the closings the month needs count: none for a month of table events only, none of the
// R-4000 series without R-4000 events.
TEST(Fluxo, EnviadoNeedsOnlyTheClosingsTheMonthNeeds) {
    EngineDatabase db;
    Simulator sim;
    db.useSimulator(sim);
    novoEvento(ApuracaoEmpresa1, teR1000);
    fechada(db);
    TFluxoApuracao fluxo(ApuracaoEmpresa1);
    fluxo.enviar();
    EXPECT_EQ(situacaoApuracao(db), "EV");

    const IdReinf comercializacao = eventoR2050(db);
    fechada(db);
    fluxo.enviar();
    EXPECT_EQ(situacaoEvento(db, comercializacao), "A");
    EXPECT_EQ(situacaoApuracao(db), "FE") << "its R-2099 is due";
    novoEvento(ApuracaoEmpresa1, teR2099);
    fluxo.enviar();
    EXPECT_EQ(situacaoApuracao(db), "EV");
}

TEST(Fluxo, ReopeningAfterAPartialAcceptanceReopensOnlyTheAcceptedSeries) {
    EngineDatabase db;
    Simulator sim;
    db.useSimulator(sim);
    novoEvento(ApuracaoEmpresa1, teR1000);
    const IdReinf r2099 = novoEvento(ApuracaoEmpresa1, teR2099);
    const IdReinf r4099 = novoEvento(ApuracaoEmpresa1, teR4099); // no R-4000 event: refused
    fechada(db);
    TFluxoApuracao fluxo(ApuracaoEmpresa1);
    fluxo.enviar();
    ASSERT_EQ(situacaoEvento(db, r2099), "A");
    ASSERT_EQ(situacaoEvento(db, r4099), "NE");
    EXPECT_EQ(situacaoApuracao(db), "FE");

    fluxo.reabrir();
    EXPECT_EQ(situacaoApuracao(db), "AB");
    EXPECT_EQ(db.value("select string_agg(tipo_evento || ':' || situacao_rfb, ',' order by "
                       "id_reinf_evento) from orvix_fis.reinf_evento where id_reinf_evento > " +
                       id(r4099)),
              "R2098:A");
    EXPECT_EQ(db.value("select count(*) from orvix_fis.reinf_evento where id_reinf_evento = " +
                       id(r4099)),
              "0")
        << "the refused closing goes with the reopening";
}

TEST(Fluxo, RefusedReopeningKeepsTheSituationWithTheMessage) {
    EngineDatabase db;
    Simulator sim;
    db.useSimulator(sim);
    novoEvento(ApuracaoEmpresa1, teR1000);
    novoEvento(ApuracaoEmpresa1, teR2099);
    fechada(db);
    TFluxoApuracao fluxo(ApuracaoEmpresa1);
    fluxo.enviar();
    ASSERT_EQ(situacaoApuracao(db), "EV") << "R-4099 is not needed: no R-4000 event";

    sim.control("POST", "reset"); // the Receita no longer knows the closing
    std::string mensagem;
    EXPECT_EQ(tipoDoErro([&] { fluxo.reabrir(); }, &mensagem), ErroFluxo::Tipo::Recusa);
    EXPECT_NE(mensagem.find("SIM1"), std::string::npos) << mensagem;
    EXPECT_EQ(situacaoApuracao(db), "EV");
    const auto reabertura = db.row("select situacao_rfb, mensagem from orvix_fis.reinf_evento "
                                   "where tipo_evento = 'R2098'");
    EXPECT_EQ(reabertura.at("situacao_rfb"), "NE");
    EXPECT_NE(mensagem.find(reabertura.at("mensagem")), std::string::npos);
}

TEST(Fluxo, AnAssessmentWithSentEventsIsNeverDeleted) {
    EngineDatabase db;
    Simulator sim;
    db.useSimulator(sim);
    novoEvento(ApuracaoEmpresa1, teR1000);
    novoEvento(ApuracaoEmpresa1, teR2099);
    fechada(db);
    TFluxoApuracao(ApuracaoEmpresa1).enviar();
    EXPECT_EQ(tipoDoErro([] { TFluxoApuracao(ApuracaoEmpresa1).excluirApuracao(); }),
              ErroFluxo::Tipo::Situacao);
    EXPECT_EQ(db.value("select count(*) from orvix_fis.reinf_evento where id_reinf_apuracao = 1 "
                       "and xml_envio is not null"),
              "2");

    // Company 3's month never went out: it goes, events and all.
    novoEvento(ApuracaoEmpresa3, teR1000);
    TFluxoApuracao(ApuracaoEmpresa3).excluirApuracao();
    EXPECT_EQ(db.value("select count(*) from orvix_fis.reinf_apuracao where id_reinf_apuracao = 2"),
              "0");
}

// Every acceptance the send's own consultation did not see: R-1000 records its validity, the
// closing moves the assessment, the reopening opens it, R-9000 releases the excluded event.
TEST(Fluxo, LateAcceptancesRunTheirDuties) {
    EngineDatabase db;
    Simulator sim(600000);
    db.useSimulator(sim);
    const IdReinf contribuinte = novoEvento(ApuracaoEmpresa1, teR1000);
    const IdReinf comercializacao = eventoR2050(db);
    novoEvento(ApuracaoEmpresa1, teR2099);
    fechada(db);
    TFluxoApuracao fluxo(ApuracaoEmpresa1);
    auto validade = [&] {
        return db.value("select validade_inicial_autorizada from orvix_fis.reinf_apuracao "
                        "where id_reinf_apuracao = 1");
    };

    // The R-1000 in processing holds every other event back.
    EXPECT_EQ(tipoDoErro([&] { fluxo.enviar(); }), ErroFluxo::Tipo::Aguardando);
    ASSERT_EQ(situacaoEvento(db, contribuinte), "P");
    EXPECT_EQ(situacaoEvento(db, comercializacao), "NE");
    EXPECT_EQ(validade(), "");
    consultarAteConcluir(fluxo, db, sim);
    EXPECT_EQ(situacaoEvento(db, contribuinte), "A");
    EXPECT_NE(validade(), "");

    fluxo.enviar(); // the R-2050 in processing holds the closing back
    consultarAteConcluir(fluxo, db, sim);
    ASSERT_EQ(situacaoEvento(db, comercializacao), "A");

    fluxo.enviar(); // the closing
    EXPECT_EQ(situacaoApuracao(db), "PR");
    consultarAteConcluir(fluxo, db, sim);
    EXPECT_EQ(situacaoApuracao(db), "EV");

    fluxo.reabrir(); // R-2098 still in processing: the month stays sent
    EXPECT_EQ(situacaoApuracao(db), "EV");
    consultarAteConcluir(fluxo, db, sim);
    EXPECT_EQ(situacaoApuracao(db), "AB");

    fluxo.excluir(teR2050, comercializacao);
    EXPECT_EQ(db.value("select id_reinf_evento from orvix_fis.reinf_2050 where id_reinf_2050 = 1"),
              id(comercializacao));
    consultarAteConcluir(fluxo, db, sim);
    EXPECT_EQ(db.value("select situacao_rfb from orvix_fis.reinf_evento where tipo_evento = "
                       "'R9000'"),
              "A");
    EXPECT_EQ(db.value("select coalesce(id_reinf_evento::text, 'livre') from orvix_fis.reinf_2050 "
                       "where id_reinf_2050 = 1"),
              "livre");
}

TEST(Fluxo, ExclusionGoesByEachRowsOwnState) {
    EngineDatabase db;
    Simulator sim;
    db.useSimulator(sim);
    novoEvento(ApuracaoEmpresa1, teR1000);
    const IdReinf aceito = eventoR2050(db);
    fechada(db);
    TFluxoApuracao fluxo(ApuracaoEmpresa1);
    fluxo.enviar();
    ASSERT_EQ(situacaoEvento(db, aceito), "A");
    db.exec("update orvix_fis.reinf_apuracao set situacao = 'AB' where id_reinf_apuracao = 1");

    const IdReinf naoEnviado = novoEvento(ApuracaoEmpresa1, teR2060);
    fluxo.excluir(teR2060, naoEnviado);
    EXPECT_EQ(situacaoEvento(db, naoEnviado), "") << "an unsent event is deleted locally";

    const IdReinf emProcessamento = novoEvento(ApuracaoEmpresa1, teR2060);
    db.exec("update orvix_fis.reinf_evento set situacao_rfb = 'P' where id_reinf_evento = " +
            id(emProcessamento));
    EXPECT_EQ(tipoDoErro([&] { fluxo.excluir(teR2060, emProcessamento); }),
              ErroFluxo::Tipo::Situacao);
    EXPECT_EQ(situacaoEvento(db, emProcessamento), "P");

    // A failed R-9000 send leaves its reason on the row and the command fails.
    sim.control("POST", "faults", "http500@recepcao*1");
    EXPECT_EQ(tipoDoErro([&] { fluxo.excluir(teR2050, aceito); }), ErroFluxo::Tipo::Transporte);
    const auto exclusao = db.row("select situacao_rfb, mensagem from orvix_fis.reinf_evento "
                                 "where tipo_evento = 'R9000'");
    EXPECT_EQ(exclusao.at("situacao_rfb"), "NE");
    EXPECT_NE(exclusao.at("mensagem").find("HTTP 500"), std::string::npos)
        << exclusao.at("mensagem");

    fluxo.excluir(teR2050, aceito); // the pending exclusion goes out now
    EXPECT_EQ(db.value("select situacao_rfb from orvix_fis.reinf_evento where tipo_evento = "
                       "'R9000'"),
              "A");
}

// A screen reads again only the types an operation changed: each operation names them, a
// failed one included, and those that touch every type say so.
TEST(Fluxo, EachOperationNamesTheTypesItChanged) {
    EngineDatabase db;
    Simulator sim;
    db.useSimulator(sim);
    auto tipos = [](const TFluxoApuracao& fluxo) {
        const TiposAlterados& a = fluxo.tiposAlterados();
        return std::pair{a.todos, a.tipos};
    };
    using Tipos = std::set<EnumTipoEvento>;

    TFluxoApuracao apuracao(ApuracaoEmpresa1);
    apuracao.apurar({teR2010});
    EXPECT_EQ(tipos(apuracao), std::pair(false, Tipos{teR2010}));

    TFluxoApuracao exclusao(ApuracaoEmpresa1);
    exclusao.excluir(teR2060, novoEvento(ApuracaoEmpresa1, teR2060));
    EXPECT_EQ(tipos(exclusao), std::pair(false, Tipos{teR2060}));

    // a consultation changes the types of the events in processing, even when it fails
    const IdReinf emProcessamento = eventoR2050(db);
    db.exec("update orvix_fis.reinf_evento set situacao_rfb = 'P', numero_protocolo = "
            "'1.2.202611.0000000000000000001' where id_reinf_evento = " +
            id(emProcessamento));
    sim.control("POST", "faults", "http500@consulta*5");
    TFluxoApuracao consulta(ApuracaoEmpresa1);
    try {
        consulta.consultar();
    } catch (const std::exception&) {
        // the fault's error: what counts is what the object says it touched
    }
    EXPECT_EQ(tipos(consulta), std::pair(false, Tipos{teR2050}));

    TFluxoApuracao envio(ApuracaoEmpresa1);
    EXPECT_EQ(tipoDoErro([&] { envio.enviar(); }), ErroFluxo::Tipo::Situacao) << "still open";
    EXPECT_TRUE(envio.tiposAlterados().todos);
}

TEST(Fluxo, CheckListsEveryProblemWithoutSending) {
    EngineDatabase db;
    Simulator sim;
    db.useSimulator(sim);
    db.exec("update orvix_fis.reinf_apuracao set contato_cpf = '123' where id_reinf_apuracao = 1");
    novoEvento(ApuracaoEmpresa1, teR1000);
    eventoR2050(db);
    novoEvento(ApuracaoEmpresa1, teR4099);
    const auto problemas = TFluxoApuracao(ApuracaoEmpresa1).verificar();
    std::set<EnumTipoEvento> tipos;
    for (const auto& p : problemas) {
        tipos.insert(p.tipo);
        EXPECT_FALSE(p.mensagem.empty());
    }
    // The contact's CPF breaks both events that carry it; R-2050 is sound.
    EXPECT_EQ(tipos, (std::set<EnumTipoEvento>{teR1000, teR4099}));
    EXPECT_TRUE(std::any_of(problemas.begin(), problemas.end(), [](const auto& p) {
        return p.campo.find("cpfResp") != std::string::npos;
    }));
    EXPECT_EQ(db.value("select count(*) from orvix_fis.reinf_evento where xml_envio is not null"),
              "0");
    EXPECT_EQ(sim.state().find("\"protocol\""), std::string::npos) << "nothing reached the Receita";
}

TEST(Fluxo, CreateCopiesTheLatestAssessmentAndRefusesASecondOneForTheMonth) {
    EngineDatabase db;
    const IdReinf dezembro = TFluxoApuracao::criar(1, orvix::DateTime::fromYmd(2026, 12, 17));
    const auto nova = db.row("select data_inicial, situacao, classificacao_tributaria, "
                             "contato_nome from orvix_fis.reinf_apuracao where "
                             "id_reinf_apuracao = " +
                             id(dezembro));
    EXPECT_EQ(nova.at("data_inicial"), "2026-12-01");
    EXPECT_EQ(nova.at("situacao"), "AB");
    EXPECT_EQ(nova.at("classificacao_tributaria"), "99");
    EXPECT_EQ(nova.at("contato_nome"), "ANA BEATRIZ COSTA");

    // Company 2 has nothing to copy: the fixed defaults, with an open end of validity.
    const IdReinf primeira = TFluxoApuracao::criar(2, orvix::DateTime::fromYmd(2026, 9, 1));
    EXPECT_EQ(db.value("select classificacao_tributaria || ' ' || "
                       "coalesce(validade_final_contribuinte::text, 'aberta') "
                       "from orvix_fis.reinf_apuracao where id_reinf_apuracao = " +
                       id(primeira)),
              "06 aberta");

    EXPECT_EQ(tipoDoErro([] { TFluxoApuracao::criar(1, orvix::DateTime::fromYmd(2026, 12, 31)); }),
              ErroFluxo::Tipo::Situacao);
    // Company 2 shares company 1's CNPJ root, which already has October.
    EXPECT_EQ(tipoDoErro([] { TFluxoApuracao::criar(2, orvix::DateTime::fromYmd(2026, 10, 1)); }),
              ErroFluxo::Tipo::Situacao);
}

// A validity changed in the month whose R-1000 was accepted names, as the period to alter, the
// validity that acceptance recorded (the package and the builder agree on which one).
TEST(Fluxo, ContributorValidityChangedInTheAcceptedMonthGoesAsAnAlteration) {
    EngineDatabase db;
    Simulator sim;
    db.useSimulator(sim);
    TFluxoApuracao fluxo(ApuracaoEmpresa1);
    fluxo.apurar();
    fluxo.fechar();
    fluxo.enviar();
    ASSERT_EQ(situacaoApuracao(db), "EV");
    fluxo.reabrir();
    ASSERT_EQ(situacaoApuracao(db), "AB");
    // sent a while ago: the stamp below is later, whatever second the test runs in
    db.exec("update orvix_fis.reinf_evento set data_transmissao = data_transmissao - interval "
            "'1 hour' where tipo_evento = 'R1000'");

    EXPECT_EQ(fluxo.alterarContribuinte(), TFluxoApuracao::AlteracaoContribuinte::Liberada);
    db.exec("update orvix_fis.reinf_apuracao set validade_final_contribuinte = date '2026-10-31' "
            "where id_reinf_apuracao = 1");
    EXPECT_EQ(fluxo.alterarContribuinte(), TFluxoApuracao::AlteracaoContribuinte::Autorizada);
    const std::string xml =
        db.value("select xml_envio from orvix_fis.reinf_evento where tipo_evento = 'R1000' "
                 "order by id_reinf_evento desc limit 1");
    const auto novaValidade = xml.find("<novaValidade>");
    ASSERT_NE(novaValidade, std::string::npos) << xml;
    EXPECT_NE(xml.find("<fimValid>2026-10</fimValid>", novaValidade), std::string::npos) << xml;
    EXPECT_EQ(xml.find("fimValid"), xml.find("fimValid", novaValidade)) << "the old one is open";
}

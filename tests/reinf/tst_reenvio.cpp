// What an acceptance obliges, and what is posted again when the Receita may already hold a
// batch, against the simulator: a duty survives a killed process and runs once; a failing duty
// never undoes a verdict; a batch that may have been received goes again from its stored bytes
// only (once, halved when it keeps getting no answer), and its follow-up backs off.

#include "reinf/U_FluxoApuracao.h"
#include "tests/reinf/cli.h"
#include "tests/reinf/enginetest.h"

#include <array>
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>
#include <regex>
#include <set>
#include <sys/wait.h>

using namespace enginetest;

namespace {

std::string situacao(EngineDatabase& db) {
    return db.value("select situacao from orvix_fis.reinf_apuracao where id_reinf_apuracao = 1");
}

std::string contar(EngineDatabase& db, const std::string& filtro) {
    return db.value("select count(*) from orvix_fis.reinf_evento where id_reinf_apuracao = 1 and " +
                    filtro);
}

// Assessed and closed: every event of the demo's month 1 waits to be sent.
void prepararMes(EngineDatabase& db, int prestadores = 0) {
    if (prestadores > 0)
        gerarServicosTomados(db, prestadores);
    TFluxoApuracao fluxo(ApuracaoEmpresa1);
    fluxo.apurar();
    fluxo.fechar();
}

// Receptions before the first R-2010 leaves: the contributor and its processes, one post per
// row, or one per type in batch mode.
int postsAntesDosServicos(EngineDatabase& db, bool emLotes) {
    return std::stoi(db.value(std::string("select count(") +
                              (emLotes ? "distinct tipo_evento" : "*") +
                              ") from orvix_fis.reinf_evento where id_reinf_apuracao = 1 and "
                              "tipo_evento in ('R1000', 'R1070')"));
}

// The next `posts` receptions go through; the one after them meets `falha`. The simulator
// takes faults in order within their stage (a stored* fault after the batch is stored, the
// others before), so the harmless ones are of the same stage.
void falharAposPosts(Simulator& sim, int posts, const std::string& falha) {
    const bool aposGuardar = falha.rfind("stored", 0) == 0;
    if (posts > 0)
        sim.control("POST", "faults",
                    (aposGuardar ? "storedtimeout:1@recepcao*" : "delay:1@recepcao*") +
                        std::to_string(posts));
    sim.control("POST", "faults", falha);
}

// How often each event Id reached the Receita, and every content it came with.
struct Recebidos {
    std::map<std::string, int> vezes;
    std::map<std::string, std::set<std::string>> conteudos;
};

Recebidos recebidos(const Simulator& sim) {
    Recebidos r;
    for (const LoteRecebido& lote : lotesDoSimulador(sim))
        for (const auto& [id, xml] : lote.eventos) {
            ++r.vezes[id];
            r.conteudos[id].insert(xml);
        }
    return r;
}

std::set<std::string> idsDoLote(const std::string& xmlLote) {
    static const std::regex evento(R"re(<evento Id="([^"]+)">)re");
    std::set<std::string> ids;
    for (std::sregex_iterator it(xmlLote.begin(), xmlLote.end(), evento), fim; it != fim; ++it)
        ids.insert((*it)[1]);
    return ids;
}

} // namespace

// kill -9 after the R-1000's acceptance was committed and before its duty (the authorised
// validity) was: the next consultation does the duty, and no later operation does it again.
TEST(Deveres, KilledBetweenAnAcceptanceAndItsDutyDoneOnceByTheNextConsultation) {
    EngineDatabase db;
    Simulator sim;
    db.useSimulator(sim);
    prepararMes(db);
    db.exec("update orvix_fis.reinf_apuracao set validade_inicial_autorizada = null, "
            "validade_final_autorizada = null where id_reinf_apuracao = 1");
    // The duty waits on a lock the test holds, and counts each time it is done for good.
    db.exec("create table public.validade_gravada (em timestamp default clock_timestamp())");
    db.exec("grant all on public.validade_gravada to public");
    db.exec(R"(create function public.gravar_validade() returns trigger language plpgsql as $$
begin
    perform pg_advisory_xact_lock(4242);
    insert into public.validade_gravada default values;
    return new;
end $$)");
    db.exec("create trigger validade_gravada before update of validade_inicial_autorizada on "
            "orvix_fis.reinf_apuracao for each row execute function public.gravar_validade()");
    db.exec("select pg_advisory_lock(4242)");
    const std::string aguardando = "select count(*) from pg_locks where locktype = 'advisory' "
                                   "and objid = 4242 and not granted";

    orvix::test::ChildProcess envio({REINF_CLI, "--conninfo", db.conninfo(), "send", "1"});
    const bool noDever =
        orvix::test::waitUntil([&] { return db.value(aguardando) == "1"; }, "the R-1000's duty");
    envio.signal(SIGKILL);
    EXPECT_EQ(envio.wait(), 128 + SIGKILL);
    db.exec("select pg_terminate_backend(pid) from pg_locks where locktype = 'advisory' and "
            "objid = 4242 and not granted");
    orvix::test::waitUntil([&] { return db.value(aguardando) == "0"; }, "the killed backend");
    aguardarTravasLiberadas(db);
    db.exec("select pg_advisory_unlock(4242)");
    ASSERT_TRUE(noDever) << "the send never reached the R-1000's duty";

    const std::string r1000 = "select situacao_rfb || ' ' || dever_aceite_pendente from "
                              "orvix_fis.reinf_evento where id_reinf_apuracao = 1 and "
                              "tipo_evento = 'R1000'";
    const std::string validadeAutorizada =
        "select validade_inicial_autorizada is not distinct from validade_inicial_contribuinte "
        "and validade_inicial_autorizada is not null from orvix_fis.reinf_apuracao where "
        "id_reinf_apuracao = 1";
    EXPECT_EQ(db.value(r1000), "A true");
    EXPECT_EQ(db.value("select count(*) from public.validade_gravada"), "0");
    EXPECT_EQ(db.value(validadeAutorizada), "f");

    const Resultado consulta = cli(db, "consult 1");
    EXPECT_EQ(db.value(r1000), "A false") << consulta.texto;
    EXPECT_EQ(db.value(validadeAutorizada), "t");
    EXPECT_EQ(db.value("select count(*) from public.validade_gravada"), "1");

    const Resultado fim = cli(db, "send 1");
    EXPECT_EQ(fim.saida, 0) << fim.texto;
    EXPECT_EQ(situacao(db), "EV");
    EXPECT_EQ(db.value("select count(*) from public.validade_gravada"), "1");
}

// In batch mode both closings are accepted while a constraint refuses the situation "EV" the
// second closing's duty moves the assessment to: every verdict stays recorded (the first
// closing's duty done), the command says which duty failed and why, and once the constraint is
// gone a consultation finishes the month.
TEST(Deveres, AFailingDutyKeepsEveryVerdictAndIsDoneOnceItsCauseIsGone) {
    EngineDatabase db;
    Simulator sim;
    db.useSimulator(sim);
    prepararMes(db, 3);
    db.exec("alter table orvix_fis.reinf_apuracao add constraint teste_sem_envio check "
            "(situacao <> 'EV') not valid");

    const Resultado envio = cli(db, "send 1 --lote 50");
    EXPECT_EQ(envio.saida, 7) << envio.texto;
    EXPECT_NE(envio.texto.find("Evento R4099 (registro "), std::string::npos) << envio.texto;
    EXPECT_NE(envio.texto.find("aceito pela Receita, mas a atualização da situação da apuração "
                               "falhou"),
              std::string::npos)
        << envio.texto;
    EXPECT_NE(envio.texto.find("teste_sem_envio"), std::string::npos) << envio.texto;
    EXPECT_EQ(contar(db, "situacao_rfb <> 'A'"), "0");
    EXPECT_EQ(db.value("select string_agg(tipo_evento || ' ' || dever_aceite_pendente || ' ' || "
                       "(numero_recibo is not null), ', ' order by tipo_evento) from "
                       "orvix_fis.reinf_evento where id_reinf_apuracao = 1 and tipo_evento in "
                       "('R2099', 'R4099')"),
              "R2099 false true, R4099 true true");
    EXPECT_EQ(situacao(db), "PR");

    db.exec("alter table orvix_fis.reinf_apuracao drop constraint teste_sem_envio");
    const Resultado consulta = cli(db, "consult 1");
    EXPECT_EQ(consulta.saida, 0) << consulta.texto;
    EXPECT_EQ(situacao(db), "EV");
    EXPECT_EQ(contar(db, "dever_aceite_pendente or falha_dever_aceite is not null"), "0");
}

// The answer of an R-2010's post is lost while the Receita stores it, and then the event's
// invoice leaves it in the ERP: its row can no longer be loaded. The next send posts the stored
// bytes without loading anything; that repost is refused at reception, which decides nothing;
// the send after it gets the original receipt and the month completes.
TEST(Reenvio, AfterTheHostDataChangedThePostedBytesGoAgainUntilTheReceitaAnswers) {
    EngineDatabase db;
    Simulator sim;
    db.useSimulator(sim);
    prepararMes(db);
    TFluxoApuracao fluxo(ApuracaoEmpresa1);
    falharAposPosts(sim, postsAntesDosServicos(db, false), "storedhttp500@recepcao*1");
    EXPECT_THROW(fluxo.enviar(), ErroFluxo);
    const std::string marcado =
        db.value("select id_reinf_evento from orvix_fis.reinf_evento where possivelmente_recebido");
    ASSERT_NE(marcado, "");
    const std::string idEnvio = db.value(
        "select id_evento_envio from orvix_fis.reinf_evento where id_reinf_evento = " + marcado);
    db.exec("delete from orvix_fis.reinf_servicos_tomados where id_reinf_evento = " + marcado);

    sim.control("POST", "faults", "http422@recepcao*1");
    fluxo.enviar();
    auto linha = db.row("select situacao_rfb, possivelmente_recebido, mensagem from "
                        "orvix_fis.reinf_evento where id_reinf_evento = " +
                        marcado);
    EXPECT_EQ(linha.at("situacao_rfb"), "NE");
    EXPECT_EQ(linha.at("possivelmente_recebido"), "t") << "a refused repost decided the row";
    EXPECT_NE(linha.at("mensagem").find("SIM422"), std::string::npos) << linha.at("mensagem");
    EXPECT_EQ(situacao(db), "FE");

    fluxo.enviar();
    EXPECT_EQ(situacao(db), "EV");
    linha = db.row("select situacao_rfb, possivelmente_recebido, numero_recibo, id_evento_envio "
                   "from orvix_fis.reinf_evento where id_reinf_evento = " +
                   marcado);
    EXPECT_EQ(linha.at("situacao_rfb"), "A");
    EXPECT_EQ(linha.at("possivelmente_recebido"), "f");
    EXPECT_EQ(linha.at("id_evento_envio"), idEnvio) << "signed anew";
    EXPECT_EQ(linha.at("numero_recibo"), recibosDoSimulador(sim).at(idEnvio));
    // The Receita stored the event twice (the lost post and the last repost), byte for byte.
    const Recebidos r = recebidos(sim);
    EXPECT_EQ(r.vezes.at(idEnvio), 2);
    EXPECT_EQ(r.conteudos.at(idEnvio).size(), 1u);
}

// A batch of six R-2010 posted in batch mode loses its answer; the next send goes one event at
// a time and posts that batch once, not once per row.
TEST(Reenvio, AOneByOneSendPostsAPendingBatchOnce) {
    EngineDatabase db;
    Simulator sim;
    db.useSimulator(sim);
    prepararMes(db, 5);
    TFluxoApuracao fluxo(ApuracaoEmpresa1);
    fluxo.setEventosPorLote(50);
    falharAposPosts(sim, postsAntesDosServicos(db, true), "storedhttp500@recepcao*1");
    EXPECT_THROW(fluxo.enviar(), ErroFluxo);
    const std::string lote = db.value("select distinct id_reinf_lote from orvix_fis.reinf_evento "
                                      "where possivelmente_recebido");
    ASSERT_NE(lote, "");
    EXPECT_EQ(contar(db, "id_reinf_lote = " + lote), "6");

    fluxo.setEventosPorLote(1);
    fluxo.enviar();
    EXPECT_EQ(situacao(db), "EV");
    EXPECT_EQ(contar(db, "situacao_rfb <> 'A' or possivelmente_recebido"), "0");
    const Recebidos r = recebidos(sim);
    for (const std::string& id : idsDoLote(
             db.value("select xml_lote from orvix_fis.reinf_lote where id_reinf_lote = " + lote))) {
        EXPECT_EQ(r.vezes.at(id), 2) << id;
        EXPECT_EQ(r.conteudos.at(id).size(), 1u) << id;
    }
}

// A stored batch whose posts keep timing out goes, after the third, as two halves: new stored
// batches of the very events first signed.
TEST(Reenvio, ABatchThatKeepsTimingOutGoesAsHalvesOfTheSameSignedEvents) {
    EngineDatabase db;
    Simulator sim;
    db.useSimulator(sim);
    db.setSetting("timeout_ms", "2000");
    db.setSetting("tentativas", "1");
    prepararMes(db, 5);
    TFluxoApuracao fluxo(ApuracaoEmpresa1);
    fluxo.setEventosPorLote(50);
    falharAposPosts(sim, postsAntesDosServicos(db, true), "delay:6000@recepcao*1");
    EXPECT_THROW(fluxo.enviar(), ErroFluxo);
    const std::string lote = db.value("select distinct id_reinf_lote from orvix_fis.reinf_evento "
                                      "where possivelmente_recebido");
    ASSERT_NE(lote, "");
    const std::string xmlLote =
        db.value("select xml_lote from orvix_fis.reinf_lote where id_reinf_lote = " + lote);
    for (int envio = 2; envio <= 3; ++envio) {
        sim.control("POST", "faults", "delay:6000@recepcao*1");
        EXPECT_THROW(fluxo.enviar(), ErroFluxo) << "send " << envio;
    }
    EXPECT_EQ(db.value("select envios_sem_resposta from orvix_fis.reinf_lote where "
                       "id_reinf_lote = " +
                       lote),
              "3");

    fluxo.enviar();
    EXPECT_EQ(situacao(db), "EV");
    EXPECT_EQ(contar(db, "situacao_rfb <> 'A' or possivelmente_recebido"), "0");
    EXPECT_EQ(db.value("select string_agg(n::text, ',') from (select count(*) n from "
                       "orvix_fis.reinf_evento where id_reinf_apuracao = 1 and tipo_evento = "
                       "'R2010' group by id_reinf_lote) x"),
              "3,3");
    // Every event of the first batch reached the Receita only as it was first signed.
    const std::set<std::string> ids = idsDoLote(xmlLote);
    ASSERT_EQ(ids.size(), 6u);
    const Recebidos r = recebidos(sim);
    for (const std::string& id : ids) {
        ASSERT_TRUE(r.conteudos.count(id)) << id;
        EXPECT_EQ(r.conteudos.at(id).size(), 1u) << id;
        EXPECT_NE(xmlLote.find(*r.conteudos.at(id).begin()), std::string::npos) << id;
    }
}

// A batch stuck in processing is consulted at doubling intervals, within its budget
// (consultas_por_lote base waits of 50 ms here), and then left for a later consultation.
TEST(Reenvio, ConsultationsOfABatchInProcessingBackOff) {
    EngineDatabase db;
    Simulator sim;
    db.useSimulator(sim);
    db.setSetting("consultas_por_lote", "10");
    prepararMes(db);
    class Esperas : public ObservadorFluxo {
    public:
        void progresso(const ProgressoFluxo& passo) override {
            if (passo.etapa == ProgressoFluxo::Etapa::Espera)
                ms.push_back(passo.esperaMs);
        }
        std::vector<long> ms;
    } esperas;
    TFluxoApuracao fluxo(ApuracaoEmpresa1, &esperas);
    fluxo.setEventosPorLote(50);
    sim.control("POST", "faults", "stuck@recepcao*1"); // the contributor's R-1000
    EXPECT_THROW(fluxo.enviar(), ErroFluxo);
    EXPECT_EQ(esperas.ms, (std::vector<long>{50, 100, 200, 150}));
    EXPECT_EQ(contar(db, "tipo_evento = 'R1000' and situacao_rfb = 'P'"), "1");
}

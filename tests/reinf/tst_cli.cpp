// reinf-cli against the simulator: one complete assessment of the demo database (assess,
// close, send, reopen at the Receita, correct R-2010 through R-9000, close and send again) and
// the exit codes of work left unfinished.

#include "tests/reinf/cli.h"
#include "tests/reinf/enginetest.h"

#include <array>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/wait.h>

using namespace enginetest;

namespace {} // namespace

// Runs a whole assessment through the CLI and checks exit codes and rows at each step: 3 for
// sending an open month, then "FE" after close, "EV" after send, "AB" after reopen, and finally
// two accepted R-2010 after an exclusion and a re-assessment.
TEST(ReinfCli, DemoAssessmentSentReopenedAndCorrectedThroughR9000) {
    EngineDatabase db;
    Simulator sim;
    db.useSimulator(sim);
    // The condition is appended after "and", so it must be a complete SQL predicate over
    // reinf_evento.
    auto contar = [&](const std::string& condicao) {
        return db.value("select count(*) from orvix_fis.reinf_evento where id_reinf_apuracao = 1 "
                        "and " +
                        condicao);
    };
    auto situacao = [&] {
        return db.value(
            "select situacao from orvix_fis.reinf_apuracao where id_reinf_apuracao = 1");
    };

    // This runs before any assessment, so the month is still open and nothing is sent.
    EXPECT_EQ(cli(db, "send 1").saida, 3) << "an open assessment is not sent";
    auto r = cli(db, "assess 1");
    ASSERT_EQ(r.saida, 0) << r.texto;
    r = cli(db, "close 1");
    ASSERT_EQ(r.saida, 0) << r.texto;
    EXPECT_EQ(situacao(), "FE");
    // Closing creates one event of each of these three types.
    EXPECT_EQ(contar("tipo_evento in ('R1000', 'R2099', 'R4099')"), "3");

    r = cli(db, "send 1");
    ASSERT_EQ(r.saida, 0) << r.texto;
    EXPECT_EQ(contar("situacao_rfb <> 'A'"), "0") << r.texto;
    EXPECT_EQ(situacao(), "EV");
    // The send output must name R2099, the closing it sent.
    EXPECT_NE(r.texto.find("R2099"), std::string::npos);

    r = cli(db, "reopen 1");
    ASSERT_EQ(r.saida, 0) << r.texto;
    EXPECT_EQ(situacao(), "AB");
    // Reopening gets one R2098 accepted.
    EXPECT_EQ(contar("tipo_evento = 'R2098' and situacao_rfb = 'A'"), "1");
    // The count is not limited to assessment 1, so it finds exactly one R4099 in the whole
    // database whose XML carries that fechRet value.
    EXPECT_EQ(db.value("select count(*) from orvix_fis.reinf_evento where tipo_evento = 'R4099' "
                       "and xml_envio like '%<fechRet>1</fechRet>%'"),
              "1");

    // Excluding R2010 sends an R-9000 that must be accepted before the type can be assessed again.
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
    // Two accepted R-2010 rows remain: the original, withdrawn by the R-9000, and the one declared
    // after it.
    EXPECT_EQ(contar("tipo_evento = 'R2010' and situacao_rfb = 'A'"), "2");
}

// Every demo assessment, in month order, goes through assess, close and send to "EV" with
// every event accepted, and the demo as a whole exercises every event type the module builds.
TEST(ReinfCli, EveryDemoAssessmentReachesSentAndTheDemoSendsEveryEventType) {
    EngineDatabase db;
    Simulator sim;
    db.useSimulator(sim);
    // Assessments are ordered by start date, then id, so every month is sent after the earlier
    // ones.
    const std::string apuracoes =
        db.value("select string_agg(id_reinf_apuracao::text, ' ' order by data_inicial, "
                 "id_reinf_apuracao) from orvix_fis.reinf_apuracao");
    std::istringstream lista(apuracoes);
    std::string id;
    while (lista >> id) {
        // The loop stops at the first command of a month that does not exit with 0, since
        // ASSERT_EQ ends the test.
        for (const char* comando : {"assess ", "close ", "send "}) {
            const auto r = cli(db, comando + id);
            ASSERT_EQ(r.saida, 0) << comando << id << "\n" << r.texto;
        }
        EXPECT_EQ(db.value("select situacao from orvix_fis.reinf_apuracao where "
                           "id_reinf_apuracao = " +
                           id),
                  "EV")
            << "assessment " << id;
        // Every event of the month not accepted is listed with its message, so an empty string
        // means all were accepted.
        EXPECT_EQ(db.value("select string_agg(tipo_evento || ': ' || coalesce(mensagem, ''), "
                           "E'\\n') from orvix_fis.reinf_evento where situacao_rfb <> 'A' and "
                           "id_reinf_apuracao = " +
                           id),
                  "")
            << "assessment " << id;
    }
    // This checks one assessment found by company and month, so it does not depend on company 3's
    // October id.
    EXPECT_EQ(db.value("select situacao from orvix_fis.reinf_apuracao where codigo_empresa = 3 "
                       "and data_inicial = date '2026-10-01'"),
              "EV")
        << "company 3's October";
    // R2098 and R9000 are left out because only reopening and excluding produce them, and this
    // test does neither; the expected list holds every other type the demo must have had accepted.
    EXPECT_EQ(db.value("select string_agg(distinct tipo_evento, ' ') from orvix_fis.reinf_evento "
                       "where situacao_rfb = 'A' and tipo_evento not in ('R2098', 'R9000')"),
              "R1000 R1070 R2010 R2050 R2055 R2060 R2099 R4010 R4020 R4040 R4080 R4099");
}

TEST(ReinfCli, UsageAndMissingAssessmentHaveTheirOwnExitCodes) {
    EngineDatabase db;
    // An empty command line and a non-numeric id are usage errors (2), while an unknown assessment
    // is 3; no simulator is attached here.
    EXPECT_EQ(cli(db, "").saida, 2);
    EXPECT_EQ(cli(db, "send abc").saida, 2);
    EXPECT_EQ(cli(db, "status 999").saida, 3);
    const auto lista = cli(db, "list 1");
    EXPECT_EQ(lista.saida, 0);
    // The listing of company 1 must show its October as "10/2026".
    EXPECT_NE(lista.texto.find("10/2026"), std::string::npos) << lista.texto;
}

// What a scheduler reads from the exit code when the month is not done.
TEST(ReinfCli, UnfinishedWorkIsNeverReportedAsDone) {
    EngineDatabase db;
    // The constructor value is the same one later passed as "delay", so sends stay in processing
    // until the test releases them.
    Simulator sim(600000);
    db.useSimulator(sim);
    ASSERT_EQ(cli(db, "assess 1").saida, 0);
    ASSERT_EQ(cli(db, "close 1").saida, 0);
    auto r = cli(db, "send 1");
    // The test releases the queued events with "process", then runs consult up to 50 times while
    // the exit code stays 5.
    EXPECT_EQ(r.saida, 5) << r.texto; // in processing
    sim.control("POST", "process");
    for (int i = 0; i < 50 && r.saida == 5; ++i)
        r = cli(db, "consult 1");
    // 6 means every event was accepted but the closings have not gone out yet, so a second send is
    // still needed.
    EXPECT_EQ(r.saida, 6) << "every event accepted, the closings not sent yet\n" << r.texto;

    sim.control("POST", "delay", "0");
    ASSERT_EQ(cli(db, "send 1").saida, 0);
    ASSERT_EQ(cli(db, "reopen 1").saida, 0);
    // The simulator fault makes the R-9000 from the next exclusion fail in transport: exit 1, and
    // the event stays 'NE' with a message containing "HTTP 500".
    sim.control("POST", "faults", "http500@recepcao*1");
    r = cli(db, "exclude 1 R2010");
    EXPECT_EQ(r.saida, 1) << r.texto; // transport
    EXPECT_NE(db.value("select mensagem from orvix_fis.reinf_evento where tipo_evento = 'R9000' "
                       "and situacao_rfb = 'NE'")
                  .find("HTTP 500"),
              std::string::npos);

    // An invalid contact CPF on assessment 2 still lets close succeed; check then exits with 9 and
    // names the XML path of the field.
    db.exec("update orvix_fis.reinf_apuracao set contato_cpf = '123' where id_reinf_apuracao = 2");
    ASSERT_EQ(cli(db, "close 2").saida, 0);
    r = cli(db, "check 2");
    EXPECT_EQ(r.saida, 9) << r.texto;
    EXPECT_NE(r.texto.find("campo infoContri/inclusao/infoCadastro/contato/cpfCtt"),
              std::string::npos)
        << r.texto;

    r = cli(db, "create 3 2026-12");
    EXPECT_EQ(r.saida, 0) << r.texto;
    // A second create for the same company and month exits with 3, and delete exits with 3 for a
    // month whose events were already sent.
    EXPECT_EQ(cli(db, "create 3 2026-12").saida, 3);
    EXPECT_EQ(cli(db, "delete 1").saida, 3) << "sent events";
}

// A month created from the defaults: with nothing to copy its contributor validity is
// open-ended and goes out without an end; an end copied from a month that had one after the
// current month is refused before signing, naming the field, and nothing reaches the Receita;
// a second company of the same CNPJ root cannot open the month again.
TEST(ReinfCli, NewMonthDefaultsAreSentAndAFutureEndIsRefusedBeforeSigning) {
    // Tests a month created from defaults: a fresh one is sent with an open-ended validity, a
    // copied end after the current month is refused by check and send before reaching the Receita,
    // and a company sharing a CNPJ root cannot create the month again.
    EngineDatabase db;
    Simulator sim;
    db.useSimulator(sim);
    // The month comes from the database clock, so this test always creates the current month
    // rather than a fixed one.
    const std::string mes = db.value("select to_char(localtimestamp, 'YYYY-MM')");
    // Looks up the company's assessment for that month; it returns one id only while each company
    // has one assessment per month.
    auto apuracao = [&](const char* empresa) {
        return db.value("select id_reinf_apuracao from orvix_fis.reinf_apuracao where "
                        "codigo_empresa = " +
                        std::string(empresa) + " and to_char(data_inicial, 'YYYY-MM') = '" + mes +
                        "'");
    };

    // Company 2 has no assessment of its own: nothing is copied.
    auto r = cli(db, "create 2 " + mes);
    ASSERT_EQ(r.saida, 0) << r.texto;
    const std::string nova = apuracao("2");
    // With nothing to copy, validade_final_contribuinte is null, shown here as 'aberta'.
    EXPECT_EQ(db.value("select coalesce(validade_final_contribuinte::text, 'aberta') from "
                       "orvix_fis.reinf_apuracao where id_reinf_apuracao = " +
                       nova),
              "aberta");
    // the environment, the contact and the start of validity (the root's processes start in
    // January), which nothing provides, as the accountant types them; the end stays open
    db.exec("update orvix_fis.reinf_apuracao n set ambiente = o.ambiente, "
            "validade_inicial_contribuinte = o.validade_inicial_contribuinte, contato_nome = "
            "o.contato_nome, contato_cpf = "
            "o.contato_cpf, contato_tel_fixo = o.contato_tel_fixo, contato_email = "
            "o.contato_email from orvix_fis.reinf_apuracao o where o.id_reinf_apuracao = 1 and "
            "n.id_reinf_apuracao = " +
            nova);
    for (const char* comando : {"assess ", "close ", "send "}) {
        r = cli(db, comando + nova);
        ASSERT_EQ(r.saida, 0) << comando << nova << "\n" << r.texto;
    }
    EXPECT_EQ(
        db.value("select situacao from orvix_fis.reinf_apuracao where id_reinf_apuracao = " + nova),
        "EV");
    // The R-1000 must carry iniValid and no fimValid at all, since the validity is open.
    const std::string xml = db.value("select xml_envio from orvix_fis.reinf_evento where "
                                     "tipo_evento = 'R1000' and id_reinf_apuracao = " +
                                     nova);
    EXPECT_NE(xml.find("<iniValid>"), std::string::npos) << xml;
    EXPECT_EQ(xml.find("fimValid"), std::string::npos) << xml;

    // Company 3's last assessment ends its validity six months ahead; the new month copies it.
    db.exec("update orvix_fis.reinf_apuracao set validade_final_contribuinte = "
            "(date_trunc('month', localtimestamp) + interval '6 months')::date "
            "where id_reinf_apuracao = 12");
    ASSERT_EQ(cli(db, "create 3 " + mes).saida, 0);
    const std::string copiada = apuracao("3");
    ASSERT_EQ(cli(db, "close " + copiada).saida, 0);
    r = cli(db, "check " + copiada);
    // check reports the refused field by its path and exits with 9; send refuses it the same way.
    EXPECT_EQ(r.saida, 9) << r.texto;
    EXPECT_NE(r.texto.find("idePeriodo/fimValid"), std::string::npos) << r.texto;
    r = cli(db, "send " + copiada);
    EXPECT_EQ(r.saida, 9) << r.texto;
    EXPECT_NE(r.texto.find("fimValid"), std::string::npos) << r.texto;
    // The R-1000 stays 'NE' with no protocol number, showing that nothing reached the simulator.
    EXPECT_EQ(db.value("select situacao_rfb || ' ' || coalesce(numero_protocolo, '-') from "
                       "orvix_fis.reinf_evento where tipo_evento = 'R1000' and "
                       "id_reinf_apuracao = " +
                       copiada),
              "NE -");

    // Company 1 shares company 2's CNPJ root: one contributor, one assessment per month.
    r = cli(db, "create 1 " + mes);
    // Company 1 shares the CNPJ root with company 2, which already has this month, so create exits
    // with 3 and says so.
    EXPECT_EQ(r.saida, 3) << r.texto;
    EXPECT_NE(r.texto.find("mesma raiz de CNPJ"), std::string::npos) << r.texto;
}

namespace {

// An event row of the month still in force at the Receita: accepted and not excluded.
const std::string Vivo =
    "e.situacao_rfb = 'A' and not exists (select 1 from orvix_fis.reinf_evento x where "
    "x.id_reinf_evento_referencia = e.id_reinf_evento and x.tipo_evento = 'R9000' and "
    "x.situacao_rfb = 'A')";

// Invoice 900: a copy of `nota` (items and taxes too), booked after its month was sent.
void notaAtrasada(EngineDatabase& db, int nota) {
    // Each copy takes the source row as JSON and overrides its keys on the right of ||; invoice
    // 14's copy gets sequence 900 and its number plus 90000, which is why the R-2010 case expects
    // "nota 90640".
    const std::string n = std::to_string(nota);
    db.exec("insert into orvix_mat.nota_entrada select (jsonb_populate_record(null::orvix_mat."
            "nota_entrada, to_jsonb(n) || jsonb_build_object('sequencial_nota_entrada', 900, "
            "'nota_entrada', n.nota_entrada + 90000))).* from orvix_mat.nota_entrada n where "
            "sequencial_nota_entrada = " +
            n);
    // Item and tax ids are moved up by 90000 and pointed at invoice 900, so the copies don't
    // collide with the rows they copy.
    db.exec("insert into orvix_mat.item_entrada select (jsonb_populate_record(null::orvix_mat."
            "item_entrada, to_jsonb(i) || jsonb_build_object('sequencial_item_entrada', 90000 + "
            "i.sequencial_item_entrada, 'sequencial_nota_entrada', 900))).* from "
            "orvix_mat.item_entrada i where sequencial_nota_entrada = " +
            n);
    db.exec("insert into orvix_mat.tributacao_entrada select (jsonb_populate_record(null::"
            "orvix_mat.tributacao_entrada, to_jsonb(t) || jsonb_build_object("
            "'id_tributacao_entrada', 90000 + t.id_tributacao_entrada, 'sequencial_nota_entrada', "
            "900))).* from orvix_mat.tributacao_entrada t where sequencial_nota_entrada = " +
            n);
}

// "events of the key in force | what of invoice 900 is not declared by them"
std::string declaracaoDaChave(EngineDatabase& db, const std::string& tipo) {
    // The key is the company and supplier of invoice 900: every invoice sharing both is joined as
    // n.
    const std::string chave = "join orvix_mat.nota_entrada t on t.sequencial_nota_entrada = 900 "
                              "and t.codigo_empresa = n.codigo_empresa and t.codigo_fornecedor = "
                              "n.codigo_fornecedor";
    // For R-2010, the first number counts distinct in-force events holding items of any invoice of
    // the key, and the second counts items of invoice 900 that no in-force event holds.
    if (tipo == "R2010")
        return db.value(
            "select (select count(distinct e.id_reinf_evento) from orvix_fis.reinf_evento e join "
            "orvix_fis.reinf_servicos_tomados st on st.id_reinf_evento = e.id_reinf_evento join "
            "orvix_mat.item_entrada i on i.sequencial_item_entrada = st.sequencial_item_entrada "
            "join orvix_mat.nota_entrada n on n.sequencial_nota_entrada = "
            "i.sequencial_nota_entrada " +
            chave + " where " + Vivo +
            ") || '|' || (select count(*) from orvix_mat.item_entrada i where "
            "i.sequencial_nota_entrada = 900 and not exists (select 1 from "
            "orvix_fis.reinf_servicos_tomados st join orvix_fis.reinf_evento e on "
            "e.id_reinf_evento = st.id_reinf_evento where st.sequencial_item_entrada = "
            "i.sequencial_item_entrada and " +
            Vivo + "))");
    if (tipo == "R4010" || tipo == "R4020") {
        const std::string tabela =
            tipo == "R4010" ? "orvix_fis.reinf_4010" : "orvix_fis.reinf_4020";
        // For R-4010 and R-4020, the second number is 1 minus the in-force rows of invoice 900, so
        // it is 0 when the invoice is declared exactly once, -1 when twice, and 1 when not at all.
        return db.value("select (select count(distinct e.id_reinf_evento) from "
                        "orvix_fis.reinf_evento e join " +
                        tabela + " n on n.id_reinf_evento = e.id_reinf_evento " + chave +
                        " where " + Vivo + ") || '|' || (select 1 - count(*) from " + tabela +
                        " r join orvix_fis.reinf_evento e on e.id_reinf_evento = "
                        "r.id_reinf_evento where r.sequencial_nota_entrada = 900 and " +
                        Vivo + ")");
    }
    // R-2055: the producer's acquisitions in force against every invoice of the month
    const std::string produtor =
        "(select orvix.so_numero(coalesce(en.cpf_cnpj, f.cgc)) from orvix_mat.nota_entrada t "
        "join orvix_mat.fornecedor f on f.codigo_fornecedor = t.codigo_fornecedor join "
        "orvix_ven.entidade en on en.id_entidade = f.id_entidade where "
        "t.sequencial_nota_entrada = 900)";
    // For R-2055, the first number counts the producer's in-force events, and the second subtracts
    // the declared gross revenue from the rural items of the key's November invoices with
    // situation 'N', cast to int so a match reads 0.
    return db.value(
        "select (select count(*) from orvix_fis.reinf_evento e join orvix_fis.reinf_2055 r on "
        "r.id_reinf_evento = e.id_reinf_evento where r.numero_inscricao = " +
        produtor + " and " + Vivo +
        ") || '|' || ((select sum(i.valor_total) from orvix_mat.item_entrada i join "
        "orvix_mat.nota_entrada n on n.sequencial_nota_entrada = i.sequencial_nota_entrada " +
        chave +
        " where i.rural_ind_aquisicao is not null and n.situacao = 'N' and date_trunc('month', "
        "n.data_emissao) = date '2026-11-01') - (select sum(q.valor_receita_bruta) from "
        "orvix_fis.reinf_2055_aquisicao q join orvix_fis.reinf_2055 r on r.id_reinf_2055 = "
        "q.id_reinf_2055 join orvix_fis.reinf_evento e on e.id_reinf_evento = r.id_reinf_evento "
        "where r.numero_inscricao = " +
        produtor + " and " + Vivo + "))::int");
}

} // namespace

// A document booked after its key's event was accepted: assess lists the key and changes
// nothing; with --redeclarar the accepted event is withdrawn (R-9000) and the key declared
// again whole, and the month ends sent with the late invoice declared once.
TEST(ReinfCli, LateDocumentsAreWithdrawnAndDeclaredAgainWhole) {
    struct Caso {
        const char* tipo;
        int nota;            // November's invoice the late one copies
        const char* mudanca; // as assess lists it
    };
    // Each case copies one November invoice of the assessment with id 11, so the late copy falls
    // in a key already accepted for that month.
    const Caso casos[] = {
        {"R2010", 14, "nota 90640 lançada depois do envio"},       // the branch's INSS retention
        {"R2055", 10, "declarado 60000.00, documentos 120000.00"}, // a rural producer
        {"R4010", 8, "nota 90031 paga depois do envio"},           // income tax of a person
        {"R4020", 7, "nota 2116117 paga depois do envio"},         // income tax of a firm
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.tipo);
        EngineDatabase db;
        Simulator sim;
        db.useSimulator(sim);
        auto naoAceitos = [&] {
            return db.value("select coalesce(string_agg(tipo_evento || ' ' || situacao_rfb || ' "
                            "' || coalesce(mensagem, ''), ' / '), '') from orvix_fis.reinf_evento "
                            "where id_reinf_apuracao = 11 and situacao_rfb <> 'A'");
        };
        // The month is first sent clean, and only then is the late invoice booked and the month
        // reopened.
        for (const char* comando : {"assess 11", "close 11", "send 11"})
            ASSERT_EQ(cli(db, comando).saida, 0) << comando;
        ASSERT_EQ(naoAceitos(), "");
        notaAtrasada(db, caso.nota);
        ASSERT_EQ(cli(db, "reopen 11").saida, 0);

        auto r = cli(db, "assess 11");
        // Without --redeclarar, assess exits with 3, names the key's type with " evento " and the
        // change, and assesses nothing.
        EXPECT_EQ(r.saida, 3) << r.texto;
        EXPECT_NE(r.texto.find(std::string(caso.tipo) + " evento "), std::string::npos) << r.texto;
        EXPECT_NE(r.texto.find(caso.mudanca), std::string::npos) << r.texto;
        EXPECT_EQ(naoAceitos(), "") << "nothing assessed";

        // --redeclarar withdraws the accepted event and declares the key again; close and send
        // must then end in "EV".
        r = cli(db, "assess 11 --redeclarar");
        ASSERT_EQ(r.saida, 0) << r.texto;
        for (const char* comando : {"close 11", "send 11"}) {
            r = cli(db, comando);
            ASSERT_EQ(r.saida, 0) << comando << "\n" << r.texto;
        }
        EXPECT_EQ(db.value("select situacao from orvix_fis.reinf_apuracao where "
                           "id_reinf_apuracao = 11"),
                  "EV");
        EXPECT_EQ(naoAceitos(), "");
        // "1|0" means exactly one in-force event for the key and nothing of invoice 900 left
        // undeclared.
        EXPECT_EQ(declaracaoDaChave(db, caso.tipo), "1|0");
    }
}

// October and November closed before October's answer: both carry the contributor's R-1000
// and R-1070 inclusions. November waits for October's, naming it, and then declares
// alterations instead of second inclusions; both months end sent.
TEST(ReinfCli, TwoMonthsClosedBeforeTheFirstAnswerBothEndSent) {
    EngineDatabase db;
    Simulator sim(600000);
    db.useSimulator(sim);
    // Both months are assessed and closed before anything is sent, so each builds its own R-1000
    // inclusion, as the count of 2 confirms.
    for (const char* id : {"1", "11"})
        for (const char* comando : {"assess ", "close "})
            ASSERT_EQ(cli(db, comando + std::string(id)).saida, 0) << comando << id;
    ASSERT_EQ(db.value("select count(*) from orvix_fis.reinf_evento where tipo_evento = 'R1000' "
                       "and id_reinf_apuracao in (1, 11)"),
              "2");

    auto r = cli(db, "send 1");
    ASSERT_EQ(r.saida, 5) << r.texto;
    const std::string outubro = db.value("select id_reinf_evento from orvix_fis.reinf_evento "
                                         "where tipo_evento = 'R1000' and id_reinf_apuracao = 1");
    // November's send exits with 5, names October's R-1000 by its id, and holds every November
    // event back: none gets a protocol.
    r = cli(db, "send 11");
    EXPECT_EQ(r.saida, 5) << r.texto;
    EXPECT_NE(r.texto.find("aguarda o R-1000 registro " + outubro + " da apuração 1"),
              std::string::npos)
        << r.texto;
    EXPECT_EQ(db.value("select count(*) from orvix_fis.reinf_evento where id_reinf_apuracao = 11 "
                       "and numero_protocolo is not null"),
              "0")
        << "nothing of November left";

    // With the delay removed, "process" releases October's queue and consult is repeated until it
    // stops returning 5.
    sim.control("POST", "delay", "0");
    sim.control("POST", "process");
    for (int i = 0; i < 50 && r.saida == 5; ++i)
        r = cli(db, "consult 1");
    for (const char* id : {"1", "11"}) {
        r = cli(db, "send " + std::string(id));
        EXPECT_EQ(r.saida, 0) << id << "\n" << r.texto;
        EXPECT_EQ(db.value("select situacao from orvix_fis.reinf_apuracao where "
                           "id_reinf_apuracao = " +
                           std::string(id)),
                  "EV")
            << id;
    }
    EXPECT_EQ(db.value("select coalesce(string_agg(tipo_evento || ' ' || situacao_rfb || ' ' || "
                       "coalesce(mensagem, ''), ' / '), '') from orvix_fis.reinf_evento where "
                       "situacao_rfb <> 'A' and id_reinf_apuracao in (1, 11)"),
              "");
    // Once October is accepted, November's R-1000 and R-1070 must be sent without <inclusao>, and
    // so as alterations.
    EXPECT_EQ(db.value("select count(*) from orvix_fis.reinf_evento where id_reinf_apuracao = 11 "
                       "and tipo_evento in ('R1000', 'R1070') and xml_envio like '%<inclusao>%'"),
              "0");
}

// A process whose validity changes after its R-1070 was accepted is declared again as an
// alteration naming the accepted validity, with the new one.
TEST(ReinfCli, AProcessValidityChangeIsDeclaredAsAnAlteration) {
    EngineDatabase db;
    Simulator sim;
    db.useSimulator(sim);
    for (const char* comando : {"assess 1", "close 1", "send 1"})
        ASSERT_EQ(cli(db, comando).saida, 0) << comando;
    // Picks the lowest-numbered process tied to an accepted October event; the ASSERT stops the
    // test when there is none.
    const std::string processo = db.value(
        "select min(ps.id_reinf_processo) from orvix_fis.reinf_apuracao_processo rap join "
        "orvix_fis.reinf_processo_suspensao ps on ps.id_reinf_processo_suspensao = "
        "rap.id_reinf_processo_suspensao join orvix_fis.reinf_evento e on e.id_reinf_evento = "
        "rap.id_reinf_evento where e.situacao_rfb = 'A'");
    ASSERT_NE(processo, "");
    const std::string inicio = db.value("select to_char(inicio_validade, 'YYYY-MM') from "
                                        "orvix_fis.reinf_processo where id_reinf_processo = " +
                                        processo);
    // Ending the process on 2026-11-30 after October declared it means November must alter it with
    // fimValid 2026-11.
    db.exec("update orvix_fis.reinf_processo set fim_validade = date '2026-11-30' where "
            "id_reinf_processo = " +
            processo);

    for (const char* comando : {"assess 11", "close 11", "send 11"}) {
        const auto r = cli(db, comando);
        ASSERT_EQ(r.saida, 0) << comando << "\n" << r.texto;
    }
    const std::string xml = db.value(
        "select e.xml_envio from orvix_fis.reinf_evento e where e.id_reinf_apuracao = 11 and "
        "e.tipo_evento = 'R1070' and e.situacao_rfb = 'A' and exists (select 1 from "
        "orvix_fis.reinf_apuracao_processo rap join orvix_fis.reinf_processo_suspensao ps on "
        "ps.id_reinf_processo_suspensao = rap.id_reinf_processo_suspensao where "
        "rap.id_reinf_evento = e.id_reinf_evento and ps.id_reinf_processo = " +
        processo + ")");
    const auto alteracao = xml.find("<alteracao><ideProcesso>");
    const auto nova = xml.find("<novaValidade><iniValid>" + inicio +
                               "</iniValid><fimValid>2026-11</fimValid></novaValidade>");
    ASSERT_NE(alteracao, std::string::npos) << xml;
    EXPECT_NE(nova, std::string::npos) << xml;
    // The first <fimValid> of the XML must sit right after the new iniValid: with inicio "2026-01"
    // that is nova + 24 + 7 + 11 = nova + 42, so the ideProcesso part carries no end.
    EXPECT_EQ(xml.find("<fimValid>"), nova + std::string("<novaValidade><iniValid>").size() +
                                          inicio.size() + std::string("</iniValid>").size())
        << "the accepted validity, open, is the one altered\n"
        << xml;
}

// November closed while October's R-1000 is in processing has none of its own: its events wait
// for October's, naming it, instead of going out to be refused.
TEST(ReinfCli, AMonthWaitsForTheContributorOfAnotherMonth) {
    EngineDatabase db;
    Simulator sim(600000);
    db.useSimulator(sim);
    for (const char* comando : {"assess 1", "close 1"})
        ASSERT_EQ(cli(db, comando).saida, 0) << comando;
    auto r = cli(db, "send 1");
    ASSERT_EQ(r.saida, 5) << r.texto;
    for (const char* comando : {"assess 11", "close 11"})
        ASSERT_EQ(cli(db, comando).saida, 0) << comando;
    // November, closed while October's R-1000 is still in processing, gets no R-1000 of its own.
    ASSERT_EQ(db.value("select count(*) from orvix_fis.reinf_evento where id_reinf_apuracao = 11 "
                       "and tipo_evento = 'R1000'"),
              "0");

    r = cli(db, "send 11");
    EXPECT_EQ(r.saida, 5) << r.texto;
    // The message names the R-1000 id of assessment 1 and its month "(10/2026)".
    EXPECT_NE(r.texto.find("aguardam o R-1000 registro " +
                           db.value("select id_reinf_evento from orvix_fis.reinf_evento where "
                                    "tipo_evento = 'R1000' and id_reinf_apuracao = 1") +
                           " da apuração 1 (10/2026)"),
              std::string::npos)
        << r.texto;
    // None of November's events that need the contributor may carry a protocol.
    EXPECT_EQ(db.value("select count(*) from orvix_fis.reinf_evento where id_reinf_apuracao = 11 "
                       "and numero_protocolo is not null"),
              "0")
        << "no event of November that needs the contributor left";

    sim.control("POST", "delay", "0");
    sim.control("POST", "process");
    for (int i = 0; i < 50 && r.saida == 5; ++i)
        r = cli(db, "consult 1");
    for (const char* id : {"1", "11"}) {
        r = cli(db, "send " + std::string(id));
        EXPECT_EQ(r.saida, 0) << id << "\n" << r.texto;
    }
    // Both months end sent, listed in id order as "EV EV".
    EXPECT_EQ(db.value("select string_agg(situacao, ' ' order by id_reinf_apuracao) from "
                       "orvix_fis.reinf_apuracao where id_reinf_apuracao in (1, 11)"),
              "EV EV");
}

namespace {

// What a scenario below works with: a fresh demo database and its simulator.
struct Cenario {
    EngineDatabase db;
    Simulator sim;
    // The simulator is attached in the constructor, so every call made through a scenario reaches
    // it.
    Cenario() { db.useSimulator(sim); }

    // Uses EXPECT rather than ASSERT, so a wrong exit code is reported and the scenario goes on;
    // the result is returned for checks on its text.
    Resultado executar(const std::string& comando, int saidaEsperada = 0) {
        const Resultado r = cli(db, comando);
        EXPECT_EQ(r.saida, saidaEsperada) << comando << "\n" << r.texto;
        return r;
    }
    void apurarFecharEnviar(const std::string& id) {
        for (const char* comando : {"assess ", "close ", "send "})
            executar(comando + id);
    }
    // The XML the month sent for its R-1070 of `processo`, once accepted.
    std::string r1070Aceito(const std::string& apuracao, const std::string& processo) {
        // max picks one XML when there are several, and coalesce gives "", so a missing event
        // makes later find calls return npos.
        return db.value("select coalesce(max(e.xml_envio), '') from orvix_fis.reinf_evento e "
                        "where e.id_reinf_apuracao = " +
                        apuracao +
                        " and e.tipo_evento = 'R1070' and e.situacao_rfb = 'A' and exists (select "
                        "1 from orvix_fis.reinf_apuracao_processo rap join "
                        "orvix_fis.reinf_processo_suspensao ps on ps.id_reinf_processo_suspensao "
                        "= rap.id_reinf_processo_suspensao where rap.id_reinf_evento = "
                        "e.id_reinf_evento and ps.id_reinf_processo = " +
                        processo + ")");
    }
    // apuracoes is pasted into an SQL IN list, so it must be comma-separated ids such as "1, 11".
    std::string naoAceitos(const std::string& apuracoes) {
        return db.value("select coalesce(string_agg(tipo_evento || ' ' || situacao_rfb || ' ' || "
                        "coalesce(mensagem, ''), ' / '), '') from orvix_fis.reinf_evento where "
                        "situacao_rfb <> 'A' and id_reinf_apuracao in (" +
                        apuracoes + ")");
    }
};

// Demo process 2 (administrative, from 01/2026, no document names it) after October declared it.
const std::string Processo2 = "<tpProc>1</tpProc><nrProc>10880123456202511</nrProc>"
                              "<iniValid>2026-01</iniValid>";

} // namespace

// The contributor's processes and the events that name them, month after month, against the
// Receita's rules: each scenario ends with every event of its months accepted.
TEST(ReinfCli, ProcessesAndTheEventsThatNameThemAcrossMonths) {
    struct Caso {
        const char* nome;
        std::function<void(Cenario&)> roteiro;
    };
    const Caso casos[] = {
        {"a process ended before the month is declared with its end",
         [](Cenario& c) {
             c.apurarFecharEnviar("1");
             // The end of 2026-10-31 must reach November's alteration as fimValid 2026-10, next to
             // the unchanged start 2026-01.
             c.db.exec("update orvix_fis.reinf_processo set fim_validade = date '2026-10-31' "
                       "where id_reinf_processo = 2");
             c.apurarFecharEnviar("11");
             EXPECT_NE(c.r1070Aceito("11", "2").find("<alteracao><ideProcesso>" + Processo2 + "<"),
                       std::string::npos)
                 << c.r1070Aceito("11", "2");
             EXPECT_NE(c.r1070Aceito("11", "2").find("<novaValidade><iniValid>2026-01</iniValid>"
                                                     "<fimValid>2026-10</fimValid>"),
                       std::string::npos);
         }},
        {"a withdrawn process is excluded at the Receita",
         [](Cenario& c) {
             c.apurarFecharEnviar("1");
             // Marking process 2 as excluded must produce an R-1070 exclusion naming exactly the
             // identification October declared.
             c.db.exec("update orvix_fis.reinf_processo set excluido = true where "
                       "id_reinf_processo = 2");
             c.apurarFecharEnviar("11");
             EXPECT_NE(c.r1070Aceito("11", "2").find("<exclusao><ideProcesso>" + Processo2 +
                                                     "</ideProcesso></exclusao>"),
                       std::string::npos)
                 << c.r1070Aceito("11", "2");
         }},
        {"an event waits for the R-1070 of another month in processing",
         [](Cenario& c) {
             c.apurarFecharEnviar("1");
             // October declares a new suspension, and November's invoice 5 names it
             c.db.exec("insert into orvix_fis.reinf_processo_suspensao values (5, 1, 3, 1, "
                       "date '2026-10-20', 'N')");
             c.db.exec("update orvix_mat.item_entrada_processo set id_reinf_processo_suspensao "
                       "= 5 where id_item_entrada_processo = 1");
             // Reopening and closing October again declares the new suspension in an R-1070, and
             // setting the delay keeps that send in processing.
             c.executar("reopen 1");
             c.executar("close 1");
             c.sim.control("POST", "delay", "600000");
             c.executar("send 1", 5);
             c.executar("assess 11");
             c.executar("close 11");
             const Resultado r = c.executar("send 11", 5);
             const std::string outubro =
                 c.db.value("select max(id_reinf_evento) from orvix_fis.reinf_evento where "
                            "id_reinf_apuracao = 1 and tipo_evento = 'R1070'");
             // November's send exits with 5 and names October's newest R-1070, with its month and
             // the fact that it is still in processing.
             EXPECT_NE(r.texto.find("aguarda o R-1070 registro " + outubro +
                                    " da apuração 1 (10/2026), ainda em processamento"),
                       std::string::npos)
                 << r.texto;
             EXPECT_EQ(c.db.value("select count(*) from orvix_fis.reinf_evento where "
                                  "id_reinf_apuracao = 11 and tipo_evento = 'R2010' and "
                                  "numero_protocolo is not null"),
                       "0")
                 << "nothing naming the process left";
             c.sim.control("POST", "delay", "0");
             c.sim.control("POST", "process");
             // Starts at 5 so the loop consults at least once; the exit code of consult is not
             // checked here.
             Resultado consulta{5, ""};
             for (int i = 0; i < 50 && consulta.saida == 5; ++i)
                 consulta = cli(c.db, "consult 1");
             c.executar("send 1");
             c.executar("send 11");
         }},
        {"a suspension with indicator 92 stays out of the amounts not withheld",
         [](Cenario& c) {
             // Suspension 2 is switched to indicator 92, and invoice item 5 gets 50.00 under it.
             c.db.exec("update orvix_fis.reinf_processo_suspensao set "
                       "codigo_indicativo_suspensao = 92 where id_reinf_processo_suspensao = 2");
             c.db.exec("insert into orvix_mat.item_entrada_processo (id_item_entrada_processo, "
                       "sequencial_item_entrada, tipo, valor, id_reinf_processo_suspensao) values "
                       "(4, 5, 'P', 50.00, 2)");
             c.apurarFecharEnviar("1");
             c.apurarFecharEnviar("11");
             const std::string xml =
                 c.db.value("select e.xml_envio from orvix_fis.reinf_evento e join "
                            "orvix_fis.reinf_servicos_tomados st on st.id_reinf_evento = "
                            "e.id_reinf_evento where st.sequencial_item_entrada = 5");
             // The item's event reports 225,00 as the total not withheld and lists the 50,00 under
             // suspension code 2.
             EXPECT_NE(xml.find("<vlrTotalNRetPrinc>225,00</vlrTotalNRetPrinc>"), std::string::npos)
                 << xml;
             EXPECT_NE(xml.find("<codSuspPrinc>2</codSuspPrinc><valorPrinc>50,00</valorPrinc>"),
                       std::string::npos)
                 << xml;
         }},
        {"a rural producer's corrected contribution is withdrawn and declared again",
         [](Cenario& c) {
             c.apurarFecharEnviar("11");
             // Adding 10 to item 10's contribution after November was sent makes the declared
             // 720.00 differ from the 730.00 in the documents, which assess must report with exit
             // 3.
             c.db.exec("update orvix_mat.item_entrada set rural_valor_contribuicao = "
                       "rural_valor_contribuicao + 10 where sequencial_item_entrada = 10");
             c.executar("reopen 11");
             const Resultado r = c.executar("assess 11", 3);
             EXPECT_NE(r.texto.find("contribuições (previdência/GILRAT/SENAR) declaradas "
                                    "720.00/60.00/120.00, documentos 730.00/60.00/120.00"),
                       std::string::npos)
                 << r.texto;
             c.executar("assess 11 --redeclarar");
             c.executar("close 11");
             c.executar("send 11");
             // 910.00 in force is the corrected producer's 730.00 plus 180.00 from the other
             // producer.
             EXPECT_EQ(c.db.value("select sum(q.valor_contribuicao) from "
                                  "orvix_fis.reinf_2055_aquisicao q join orvix_fis.reinf_2055 r "
                                  "using (id_reinf_2055) join orvix_fis.reinf_evento e on "
                                  "e.id_reinf_evento = r.id_reinf_evento where " +
                                  Vivo),
                       "910.00")
                 << "both producers in force, the corrected one with 730.00";
         }},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Each scenario gets a fresh database and simulator, and must end with every event of both
        // months accepted.
        Cenario c;
        caso.roteiro(c);
        EXPECT_EQ(c.naoAceitos("1, 11"), "");
    }
}

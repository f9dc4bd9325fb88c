// The registry's reads and writes of reinf_evento rows.

#include "datalayer/databaseerror.h"
#include "tests/reinf/enginetest.h"

#include <gtest/gtest.h>

using namespace enginetest;

namespace {

// Returns the instance TGenericReinf::getInstance() gives, so every test reaches the registry
// through that one call instead of building its own.
TGenericReinf& registro() {
    return TGenericReinf::getInstance();
}

} // namespace

// A new row starts with situacao_evento 'N' and situacao_rfb 'NE'. The R-9000's last argument, the
// target's id as text, lands in id_reinf_evento_referencia, while a row created without one keeps
// that column null (the boolean reads back as "t").
TEST(Registro, NewEventRowIsPendingAndKeepsItsReferences) {
    EngineDatabase db;
    const IdReinf alvo = novoEvento(ApuracaoEmpresa1, teR2010);
    const IdReinf exclusao =
        registro().novoEvento(ApuracaoEmpresa1, teR9000, "ref", std::to_string(alvo));
    auto r = db.row("select * from orvix_fis.reinf_evento where id_reinf_evento = " +
                    std::to_string(exclusao));
    EXPECT_EQ(r["tipo_evento"], "R9000");
    EXPECT_EQ(r["situacao_evento"], "N");
    EXPECT_EQ(r["situacao_rfb"], "NE");
    EXPECT_EQ(r["referencia"], "ref");
    EXPECT_EQ(r["id_reinf_evento_referencia"], std::to_string(alvo));
    EXPECT_EQ(db.value("select id_reinf_evento_referencia is null from orvix_fis.reinf_evento "
                       "where id_reinf_evento = " +
                       std::to_string(alvo)),
              "t");
}

// The second update passes an empty protocol and empty XMLs, and those leave the first update's
// values in place. Its default DateTime stores a transmission date equal to current_date. Its
// message, status and receipt overwrite the earlier ones: "recebido" becomes "0 - aceito" and 'P'
// becomes 'A'.
TEST(Registro, UpdateKeepsProtocolAndXmlWhenNotGivenAndDatesEmptyAsToday) {
    EngineDatabase db;
    const IdReinf id = novoEvento(ApuracaoEmpresa1, teR1000);
    const std::string where =
        " from orvix_fis.reinf_evento where id_reinf_evento = " + std::to_string(id);
    registro().atualizarEvento(id, {"1.202610.7", "recebido",
                                    orvix::DateTime::fromYmd(2026, 11, 2, 10, 30), "<envio/>",
                                    "<retorno/>", "P", "", false, ""});
    registro().atualizarEvento(
        id, {"", "0 - aceito", orvix::DateTime(), "", "", "A", "1-00-2026-1102-1", false, ""});
    auto r = db.row("select numero_protocolo, numero_recibo, mensagem, situacao_rfb, xml_envio, "
                    "xml_retorno, data_transmissao::date = current_date hoje" +
                    where);
    EXPECT_EQ(r["numero_protocolo"], "1.202610.7");
    EXPECT_EQ(r["numero_recibo"], "1-00-2026-1102-1");
    EXPECT_EQ(r["mensagem"], "0 - aceito");
    EXPECT_EQ(r["situacao_rfb"], "A");
    EXPECT_EQ(r["xml_envio"], "<envio/>");
    EXPECT_EQ(r["xml_retorno"], "<retorno/>");
    EXPECT_EQ(r["hoje"], "t");
}

// Before any accepted R-2099 exists the result is 0. Once the row has situacao_rfb 'A', its id is
// returned. An R-9000 that references it, passed as the helper's third argument, makes the result
// 0 again. PossuiFechamentoAutrorizado, called on an object built before that R-9000, follows the
// change, so it reads the rows when called.
TEST(Registro, AcceptedEventCountsOnlyWhileNothingReferencesIt) {
    EngineDatabase db;
    EXPECT_EQ(registro().eventoAutorizadoNaReceita(ApuracaoEmpresa1, teR2099), 0);
    const IdReinf fechamento = novoEvento(ApuracaoEmpresa1, teR2099);
    db.exec("update orvix_fis.reinf_evento set situacao_rfb = 'A' where id_reinf_evento = " +
            std::to_string(fechamento));
    EXPECT_EQ(registro().eventoAutorizadoNaReceita(ApuracaoEmpresa1, teR2099), fechamento);
    TReinfApuracao apuracao(ApuracaoEmpresa1);
    EXPECT_TRUE(apuracao.PossuiFechamentoAutrorizado());
    novoEvento(ApuracaoEmpresa1, teR9000, fechamento);
    EXPECT_EQ(registro().eventoAutorizadoNaReceita(ApuracaoEmpresa1, teR2099), 0);
    EXPECT_FALSE(apuracao.PossuiFechamentoAutrorizado());
}

// Only rows of the given type still at 'NE' go. The R-2010 set to 'P' stays, and so does the
// R-2050. string_agg joins the surviving ids in id order with a comma.
TEST(Registro, DeletingUnsentRowsLeavesSentOnes) {
    EngineDatabase db;
    const IdReinf naoEnviado = novoEvento(ApuracaoEmpresa1, teR2010);
    const IdReinf emProcessamento = novoEvento(ApuracaoEmpresa1, teR2010);
    const IdReinf outroTipo = novoEvento(ApuracaoEmpresa1, teR2050);
    db.exec("update orvix_fis.reinf_evento set situacao_rfb = 'P' where id_reinf_evento = " +
            std::to_string(emProcessamento));
    registro().excluirEventoNaoEnviado(ApuracaoEmpresa1, teR2010);
    EXPECT_EQ(db.value("select string_agg(id_reinf_evento::text, ',' order by id_reinf_evento) "
                       "from orvix_fis.reinf_evento where id_reinf_apuracao = 1"),
              std::to_string(emProcessamento) + "," + std::to_string(outroTipo));
    (void)naoEnviado;
}

// Event Ids are counted per contributor and second: never the same twice for one contributor,
// and a second whose 99,999 tails are spent gives way to the next one.
TEST(Registro, EventIdsNeverRepeatForAContributor) {
    // The cases run in order against one database, so each one sees the counters the earlier ones
    // left.
    struct Caso {
        const char* nome;
        const char* preparo; // SQL run first ("" none)
        int tpInsc;
        const char* nrInsc;
        orvix::DateTime instante;
        const char* esperado;
    };
    const auto ultimoSegundoDeOutubro = orvix::DateTime::fromYmd(2026, 10, 31, 23, 59, 59);
    const auto meioDia = orvix::DateTime::fromYmd(2026, 10, 15, 12, 0, 0);
    // Each expected Id is "ID", the inscription type, the number padded with zeros to 14 digits,
    // the second as yyyyMMddHHmmss, then a five-digit tail. For example: ID, 1, 11222333000000,
    // 20261015120000, 00001.
    const Caso casos[] = {
        {"first of the second", "", 1, "11222333", meioDia, "ID1112223330000002026101512000000001"},
        {"second of the same second", "", 1, "11222333", meioDia,
         "ID1112223330000002026101512000000002"},
        {"another contributor counts apart", "", 1, "44555666", meioDia,
         "ID1445556660000002026101512000000001"},
        {"a CPF counts apart", "", 2, "12345678909", meioDia,
         "ID2123456789090002026101512000000001"},
        {"spent second moves on, across the month",
         "insert into orvix_fis.reinf_id_evento values (1, '11222333', '20261031235959', 99999)", 1,
         "11222333", ultimoSegundoDeOutubro, "ID1112223330000002026110100000000001"},
        {"and keeps counting there", "", 1, "11222333", ultimoSegundoDeOutubro,
         "ID1112223330000002026110100000000002"},
    };
    EngineDatabase db;
    for (const Caso& caso : casos) {
        // An empty preparo runs nothing.
        if (*caso.preparo)
            db.exec(caso.preparo);
        EXPECT_EQ(AlocarIdEvento(caso.tpInsc, caso.nrInsc, caso.instante), caso.esperado)
            << caso.nome;
    }
}

// Ids handed out from reserved blocks: two signers of one contributor (two processes) never
// share one, and a second with fewer tails left than a block gives its last ones, then the next
// second's.
TEST(Registro, EventIdsFromBlocksNeverRepeatAcrossSigners) {
    // Blocks of three share one counter with single allocations. The first signer takes 001–003
    // and the second takes 004–006. The first then reserves 007–009, the second still has 005, and
    // AlocarIdEvento gets 010.
    EngineDatabase db;
    const auto meioDia = orvix::DateTime::fromYmd(2026, 10, 15, 12, 0, 0);
    const std::string segundo = "ID1112223330000002026101512000000";
    ReservaIdsEvento primeiro(3), segundoAssinante(3);
    auto de = [&](ReservaIdsEvento& reserva) { return reserva.proximo(1, "11222333", meioDia); };
    EXPECT_EQ(de(primeiro), segundo + "001");
    EXPECT_EQ(de(segundoAssinante), segundo + "004");
    EXPECT_EQ(de(primeiro), segundo + "002");
    EXPECT_EQ(de(primeiro), segundo + "003");
    EXPECT_EQ(de(primeiro), segundo + "007") << "a new block after the other signer's";
    EXPECT_EQ(de(segundoAssinante), segundo + "005");
    EXPECT_EQ(AlocarIdEvento(1, "11222333", meioDia), segundo + "010");

    // With the counter at 99998, only 99999 is left in that second. The rest of the block comes
    // from the next second, a new day: tails 00001–00003. Two are handed out, descartar drops
    // 00003, and the next call reserves a fresh block starting at 00004.
    const auto fimDoDia = orvix::DateTime::fromYmd(2026, 10, 15, 23, 59, 59);
    db.exec("insert into orvix_fis.reinf_id_evento values (1, '11222333', '20261015235959', "
            "99998)");
    ReservaIdsEvento perto(3);
    EXPECT_EQ(perto.proximo(1, "11222333", fimDoDia), "ID1112223330000002026101523595999999");
    EXPECT_EQ(perto.proximo(1, "11222333", fimDoDia), "ID1112223330000002026101600000000001");
    EXPECT_EQ(perto.proximo(1, "11222333", fimDoDia), "ID1112223330000002026101600000000002");
    perto.descartar();
    EXPECT_EQ(perto.proximo(1, "11222333", fimDoDia), "ID1112223330000002026101600000000004")
        << "forgotten tails are never handed out again";
}

// A deadlock's victim or a serialization failure runs again from the start, when the unit of
// work began its own transaction; any other failure, or one inside the caller's transaction,
// goes to the caller. Each attempt's writes go with its rollback.
TEST(Registro, AUnitOfWorkRunsAgainWhenPostgreSQLAsksForIt) {
    EngineDatabase db;
    db.exec("create table tentativa (n int)");
    const struct {
        const char* estado;
        bool repetida;
    } casos[] = {{"40P01", true}, {"40001", true}, {"23505", false}};
    // Each attempt inserts its number, and the first raises the case's SQLSTATE. For 40P01 and
    // 40001 only "2" remains, because the first attempt's insert was rolled back and the work ran
    // a second time. 23505 reaches the caller after one attempt.
    for (const auto& caso : casos) {
        db.exec("truncate tentativa");
        int tentativas = 0;
        const auto trabalho = [&] {
            db.exec("insert into tentativa values (" + std::to_string(++tentativas) + ")");
            if (tentativas == 1)
                db.exec(std::string("do $$ begin raise exception 'falha' using errcode = '") +
                        caso.estado + "'; end $$");
        };
        if (caso.repetida) {
            ExecutarEmTransacao(trabalho);
            EXPECT_EQ(db.value("select string_agg(n::text, ',') from tentativa"), "2")
                << caso.estado;
        } else {
            EXPECT_THROW(ExecutarEmTransacao(trabalho), orvix::data::DatabaseError) << caso.estado;
            EXPECT_EQ(tentativas, 1) << caso.estado;
        }
    }

    int tentativas = 0;
    // With the caller's Transaction open on the "data_base" connection, even a 40P01 is thrown
    // after a single attempt.
    orvix::data::Transaction doChamador(orvix::data::Database::get("data_base").connection());
    EXPECT_THROW(ExecutarEmTransacao([&] {
                     ++tentativas;
                     db.exec("do $$ begin raise exception 'falha' using errcode = '40P01'; end $$");
                 }),
                 orvix::data::DatabaseError);
    EXPECT_EQ(tentativas, 1) << "the caller's transaction decides";
}

/*
 * Checks the engine's facts about each event type against the rows of orvix_fis.reinf_tipo_evento,
 * and checks the lists the engine derives from those facts. The engine's list is printed in the
 * same pipe-separated form that a string_agg query builds from the table, so one string comparison
 * covers every field of every row. A regex over the events table's check constraint shows that the
 * constraint admits exactly the table's types. The derived lists are compared against fixed
 * vectors, so any change to the table's order shows up here.
 */
#include "reinf/U_TiposEvento.h"
#include "tests/reinf/enginetest.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// Gives the same lowercase words that etapa_envio holds. Nenhuma falls through to "", which
// matches the SQL side's coalesce(etapa_envio, '') only when that column is null.
const char* textoEtapa(EtapaEnvio etapa) {
    switch (etapa) {
    case EtapaEnvio::Contribuinte:
        return "contribuinte";
    case EtapaEnvio::Processos:
        return "processos";
    case EtapaEnvio::Periodicos:
        return "periodicos";
    case EtapaEnvio::Fechamentos:
        return "fechamentos";
    case EtapaEnvio::Exclusoes:
        return "exclusoes";
    case EtapaEnvio::Nenhuma:
        break;
    }
    return "";
}

} // namespace

// The package reads the facts of the event types from orvix_fis.reinf_tipo_evento, the engine
// from its own table: row by row they must be the same.
TEST(TiposEvento, SqlTableHoldsTheRowsOfTheEngine) {
    enginetest::EngineDatabase db("orvix_tmpl");
    std::ostringstream esperado;
    // One line per type, in the order TiposEvento() lists them. A zero ordemEnvio and a missing
    // serie print empty, and booleans print t/f the way PostgreSQL renders them in concat_ws. The
    // SQL side sorts by ordem_envio nulls last, then tipo_evento, so TiposEvento() must list the
    // types in that same order too.
    for (const TipoEventoInfo& t : TiposEvento()) {
        esperado << TipoEventoTexto(t.tipo) << '|'
                 << (t.serie ? (*t.serie == SerieFechamento::R2000 ? "R2000" : "R4000") : "") << '|'
                 << textoEtapa(t.etapa) << '|' << (t.ordemEnvio ? std::to_string(t.ordemEnvio) : "")
                 << '|' << (t.fechamento ? 't' : 'f') << '|' << (t.reabertura ? 't' : 'f') << '\n';
    }
    const std::string sql =
        db.value("select string_agg(concat_ws('|', tipo_evento, coalesce(serie, ''), "
                 "coalesce(etapa_envio, ''),"
                 " coalesce(ordem_envio::text, ''), fechamento, reabertura) || E'\\n', ''"
                 " order by ordem_envio nulls last, tipo_evento) from orvix_fis.reinf_tipo_evento");
    EXPECT_EQ(sql, esperado.str());
    // The types the events table admits are the table's types.
    EXPECT_EQ(db.value("select string_agg(m[1], ',' order by m[1]) from pg_constraint c,"
                       " regexp_matches(pg_get_constraintdef(c.oid), '(R[0-9]{4})', 'g') m"
                       " where c.conname = 'reinf_evento_tipo_ck'"),
              db.value("select string_agg(tipo_evento, ',' order by tipo_evento)"
                       " from orvix_fis.reinf_tipo_evento"));
}

TEST(TiposEvento, ListsDerivedFromTheTable) {
    // The closings R-2099 and R-4099 come after every periodic type in the send order, and R-9000
    // comes last.
    EXPECT_EQ(FechamentoDaSerie(SerieFechamento::R2000), teR2099);
    EXPECT_EQ(FechamentoDaSerie(SerieFechamento::R4000), teR4099);
    EXPECT_EQ(TiposEnviadosDaSerie(SerieFechamento::R2000),
              (std::vector<EnumTipoEvento>{teR2010, teR2050, teR2055, teR2060}));
    EXPECT_EQ(TiposEnviadosDaSerie(SerieFechamento::R4000),
              (std::vector<EnumTipoEvento>{teR4010, teR4020, teR4040, teR4080}));
    EXPECT_EQ(
        TiposEmOrdemDeEnvio(),
        (std::vector<EnumTipoEvento>{teR1000, teR1070, teR2010, teR2050, teR2055, teR2060, teR4010,
                                     teR4020, teR4040, teR4080, teR2099, teR4099, teR9000}));
}

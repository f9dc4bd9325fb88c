/*
 * Tests the simulator's parts without a server: the CNPJ and CPF check digits, the --fault spec
 * parser and FaultPlan's use of counted faults, and the event fixtures that the transport tests
 * send. The fixture test validates each signed event against the schema folder from the
 * environment. A schema refusal in another test can then be traced to the rule under test rather
 * than to its fixture.
 */
#include "simulator/faultplan.h"
#include "simulator/inscription.h"
#include "simulator/schemaset.h"
#include "tests/simulator/simtestsupport.h"

#include <gtest/gtest.h>

using namespace receitasim;
using simtest::EventFields;
using simtest::Events;

TEST(Inscription, CheckDigitsOfCnpjAndCpf) {
    struct Case {
        const char* number;
        bool cnpj;
        bool valid;
    };
    // For each kind the cases hold valid numbers, a changed check digit, a number made of one
    // repeated digit, a number one digit short and one with a letter in place of a digit.
    const Case cases[] = {
        {"11222333000181", true, true},  {"11444777000161", true, true},
        {"11222333000182", true, false}, {"11222333000191", true, false},
        {"00000000000000", true, false}, {"1122233300018", true, false},
        {"1122233300018a", true, false}, {"12345678909", false, true},
        {"12345678900", false, false},   {"11111111111", false, false},
        {"52998224725", false, true},    {"5299822472", false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.cnpj ? isValidCnpj(c.number) : isValidCpf(c.number), c.valid) << c.number;
    // headOfficeCnpj completes an 8-digit root into a full 14-digit number with valid check
    // digits; for this root the result equals the first valid case above.
    EXPECT_EQ(headOfficeCnpj("11222333"), "11222333000181");
}

TEST(FaultSpec, ParsesKindsScopesAndCounts) {
    // A spec is a kind, then an optional ':' argument, '@' scope and '*' count, and toString gives
    // the same text back.
    auto delay = Fault::parse("delay:1500@consulta*2");
    ASSERT_TRUE(delay);
    EXPECT_EQ(delay->kind, FaultKind::Delay);
    EXPECT_EQ(delay->delayMs, 1500);
    EXPECT_EQ(delay->scope, "consulta");
    EXPECT_EQ(delay->remaining, 2);
    EXPECT_EQ(delay->toString(), "delay:1500@consulta*2");
    // Without a scope the fault applies to "all", and without a count remaining is -1.
    auto always = Fault::parse("http500");
    ASSERT_TRUE(always);
    EXPECT_EQ(always->scope, "all");
    EXPECT_EQ(always->remaining, -1);
    // Each of these is refused: empty text, delay without its value, an unknown kind, an unknown
    // scope, a count that is not a number, and a trailing space.
    for (const char* bad : {"", "delay", "explode", "http500@nowhere", "reset*x", "stuck "})
        EXPECT_FALSE(Fault::parse(bad)) << bad;

    // take hands out a fault only for a matching scope; the fault added with count 1 is gone after
    // one take.
    FaultPlan plan;
    plan.add(*Fault::parse("http422@recepcao*1"));
    EXPECT_FALSE(plan.take("consulta"));
    EXPECT_TRUE(plan.take("recepcao"));
    EXPECT_FALSE(plan.take("recepcao")) << "a counted fault is used up";
}

// The fixtures the other tests send must be valid events, so refusals come from the rule
// under test and not from a broken fixture.
TEST(Fixtures, SignedEventsValidateAgainstTheOfficialSchemas) {
    SchemaSet schemas(simtest::schemasDir());
    EventFields fields;
    // One EventFields with a receipt number set feeds all seven builders.
    fields.nrRecibo = "1-10-2026-1201-1";
    const std::string events[] = {
        Events::r1000(fields), Events::r2010(fields), Events::r2098(fields), Events::r2099(fields),
        Events::r4020(fields), Events::r4099(fields), Events::r9000(fields)};
    for (const std::string& event : events) {
        XmlDocument doc = XmlDocument::parse(Events::sign(event));
        ASSERT_TRUE(doc.isValid());
        const auto errors = schemas.validate(doc.get());
        EXPECT_TRUE(errors.empty()) << event << "\n" << (errors.empty() ? "" : errors.front());
    }
}

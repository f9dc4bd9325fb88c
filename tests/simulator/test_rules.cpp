/*
 * Runs a simulator through scripted event sequences and checks each verdict and return document. A
 * Scenario is a list of Steps. Each Step holds a closure that starts from default EventFields,
 * lets an optional tune callback adjust them, and then builds and signs the event; the tune
 * callback can read the receipts of earlier accepted steps. The scenario test gives every scenario
 * a fresh simulator on its own temporary state directory and sends the steps one per batch, in
 * order. It stores each accepted step's receipt under the step's label, so that later
 * retifications and R-9000 steps can point at it. The other tests send fixed sequences and search
 * the returned documents for exact XML fragments of the totals.
 */
#include "tests/simulator/simtestsupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

using namespace simtest;

namespace {

// One event of a scenario: how to build it from the receipts gathered so far, and the
// expected verdict ("" accepted, else the occurrence code).
struct Step {
    // Key under which an accepted step's receipt is stored for later steps to target. A refused
    // step stores nothing, and a repeated label overwrites the receipt stored before it.
    std::string label;
    // Takes the receipts map by non-const reference because lookups use operator[], which inserts
    // an empty string for a label that has no receipt yet.
    std::function<std::string(std::map<std::string, std::string>&)> event;
    std::string expected;
    // The return type the simulator must answer with, checked for refused steps as well as
    // accepted ones. The helpers below set R-9001 for R-1000, R-2010, R-2098 and R-9000, R-9005
    // for R-4020, R-9011 for R-2099 and R-9015 for R-4099.
    std::string returnType = {};
};

// The name prefixes every failure message. The steps run in vector order against one simulator
// instance, so each verdict depends on the steps before it.
struct Scenario {
    const char* name;
    std::vector<Step> steps;
};

using Receipts = std::map<std::string, std::string>;

// Defers building until the step runs, which is after earlier steps have stored their receipts.
// Without a tune callback the event is the builder's default.
std::function<std::string(Receipts&)>
signedEvent(std::string (*build)(const EventFields&),
            std::function<void(EventFields&, Receipts&)> tune = {}) {
    // Captures build and tune by value so that the closure stays usable after this call returns.
    return [build, tune](Receipts& receipts) {
        EventFields fields;
        if (tune)
            tune(fields, receipts);
        return Events::sign(build(fields));
    };
}

// Putting this value into cnpjPrestador or cnpjBenef gives an event a different key from the
// default one. That is why the scenarios accept it where a second default original is refused.
const std::string Other = "11222333000181"; // a second provider / beneficiary

// Labelled "r1000" so that its receipt can be targeted, as r9000("r1000") does. An empty expected
// means the step must be accepted.
Step r1000(std::string expected = "", std::function<void(EventFields&, Receipts&)> tune = {}) {
    return {"r1000", signedEvent(Events::r1000, tune), expected, "R-9001"};
}
Step r2010(std::string label, std::string expected = "",
           std::function<void(EventFields&, Receipts&)> tune = {}) {
    return {label, signedEvent(Events::r2010, tune), expected, "R-9001"};
}
// Every use is labelled "other", so repeated uses in one scenario overwrite each other's stored
// receipt.
Step r2010Other(std::string expected = "") {
    return r2010("other", expected, [](EventFields& s, Receipts&) { s.cnpjPrestador = Other; });
}
// otherBenef switches the beneficiary to Other, which opens a second key in the R-4000 movement.
Step r4020(std::string label, std::string expected = "", bool otherBenef = false) {
    return {label,
            signedEvent(Events::r4020,
                        [otherBenef](EventFields& s, Receipts&) {
                            if (otherBenef)
                                s.cnpjBenef = Other;
                        }),
            expected, "R-9005"};
}
// The flag goes into flags2010, which must agree with whether R-2010 events exist in the period.
// In the scenarios, "S" with no R-2010 and "N" after one are both refused with SIM151.
Step r2099(std::string expected = "", std::string flag = "S") {
    return {"r2099",
            signedEvent(Events::r2099, [flag](EventFields& s, Receipts&) { s.flags2010 = flag; }),
            expected, "R-9011"};
}
Step r2098(std::string expected = "") {
    return {"r2098", signedEvent(Events::r2098), expected, "R-9001"};
}
// In the scenarios, fechRet "0" closes the R-4000 movement and "1" reopens it. Closing with no
// R-4020 yields SIM154, reopening while open yields SIM153, and closing twice yields SIM150.
Step r4099(std::string fechRet, std::string expected = "") {
    return {
        "r4099",
        signedEvent(Events::r4099, [fechRet](EventFields& s, Receipts&) { s.fechRet = fechRet; }),
        expected, "R-9015"};
}
// Reads the receipt stored under target only when the step runs, so the target must be an earlier
// accepted step; otherwise nrRecibo is sent empty. The tune callback here adjusts only the fields,
// after nrRecibo is set.
Step r9000(std::string target, std::string expected = "",
           std::function<void(EventFields&)> tune = {}) {
    return {"r9000",
            signedEvent(Events::r9000,
                        [target, tune](EventFields& s, Receipts& r) {
                            s.nrRecibo = r[target];
                            if (tune)
                                tune(s);
                        }),
            expected, "R-9001"};
}
// indRetif "2" marks a retification. An empty target sends an empty nrRecibo, which the scenarios
// expect to be refused with SIM131. Retifying a receipt that has already been replaced is refused
// with SIM132.
Step retify(std::string target, std::string label, std::string expected = "") {
    return r2010(label, expected, [target](EventFields& s, Receipts& r) {
        s.indRetif = "2";
        s.nrRecibo = target.empty() ? "" : r[target];
    });
}

// Built once, on the first call, as a function-local static, and returned by reference.
const std::vector<Scenario>& scenarios() {
    static const std::vector<Scenario> all = {
        {"periodic event needs an R-1000", {r2010("a", "SIM110")}},
        {"R-1000 validity must cover the period",
         {r1000("", [](EventFields& s, Receipts&) { s.iniValid = monthOffset(-1); }),
          r2010("a", "SIM110", [](EventFields& s, Receipts&) { s.perApur = monthOffset(-2); }),
          r2010("b")}},
        {"R-1000 inclusions may not overlap",
         {r1000(),
          r1000("SIM120", [](EventFields& s, Receipts&) { s.iniValid = monthOffset(-3); })}},
        {"R-1000 alteration needs the record",
         {r1000("SIM121", [](EventFields& s, Receipts&) { s.operation = "alteracao"; }), r1000(),
          r1000("", [](EventFields& s, Receipts&) { s.operation = "alteracao"; })}},
        {"R-1000 validity may not start in the future",
         {r1000("SIM123", [](EventFields& s, Receipts&) { s.iniValid = monthOffset(12); })}},
        {"R-1000 exclusion refused while events refer to it",
         {r1000(), r2010("a"),
          r1000("SIM122", [](EventFields& s, Receipts&) { s.operation = "exclusao"; }), r9000("a"),
          r1000("", [](EventFields& s, Receipts&) { s.operation = "exclusao"; }),
          r2010("b", "SIM110")}},
        {"one original per establishment and provider",
         {r1000(), r2010("a"), r2010("b", "SIM130"), r2010Other()}},
        {"retification needs a valid receipt of the same key",
         {r1000(), r2010("a"), retify("", "x", "SIM131"), retify("a", "b"),
          retify("a", "c", "SIM132"), retify("b", "d")}},
        {"future period refused",
         {r1000(),
          r2010("a", "SIM111", [](EventFields& s, Receipts&) { s.perApur = monthOffset(1); })}},
        {"closing blocks the R-2000 movement until reopened",
         {r1000(), r2010("a"), r2099(), r2010Other("SIM133"), retify("a", "b", "SIM133"),
          r9000("a", "SIM162"), r2098(), r2010Other(), r2099()}},
        {"closing flags must match the events of the period",
         {r1000(), r2099("SIM151", "S"), r2010("a"), r2099("SIM151", "N"), r2099("", "S")}},
        {"closing twice and reopening without closing",
         {r1000(), r2098("SIM152"), r2099("", "N"), r2099("SIM150", "N"), r2098(),
          r2098("SIM152")}},
        {"R-4099 closes and reopens the R-4000 movement",
         {r1000(), r4099("0", "SIM154"), r4020("a"), r4099("1", "SIM153"), r4099("0"),
          r4020("b", "SIM133", true), r4099("0", "SIM150"), r4099("1"), r4020("b", "", true)}},
        {"R-2000 and R-4000 movements are independent",
         {r1000(), r2099("", "N"), r4020("a"), r4099("0"), r2098()}},
        {"R-9000 withdraws a receipt once and frees the key",
         {r1000(), r2010("a"), r9000("a"), r9000("a", "SIM161"), r2010("b"),
          retify("a", "c", "SIM132")}},
        {"R-9000 only for periodic events of the same period",
         {r1000(), r2010("a"),
          r9000("r1000", "SIM160", [](EventFields& s) { s.excludedType = "R-1000"; }),
          r9000("a", "SIM161", [](EventFields& s) { s.perApur = monthOffset(-2); }),
          r9000("a", "SIM161", [](EventFields& s) { s.excludedType = "R-2020"; })}},
        {"R-2010 amounts must add up and respect the 11 % limit",
         {r1000(),
          r2010("a", "SIM140", [](EventFields& s, Receipts&) { s.vlrTotalRet = "100,00"; }),
          r2010("b", "SIM141", [](EventFields& s, Receipts&) { s.vlrRetencao = "120,00"; }),
          r2010("c", "",
                [](EventFields& s, Receipts&) {
                    // The base and the retention are set together so that the retention differs
                    // from the 11 % limit only by rounding.
                    s.vlrBase = "999,99";
                    s.vlrRetencao = "110,00"; // 109,9989 rounded up by one cent: tolerated
                })}},
        {"R-2010 total retention is net of what subcontractors withheld",
         {r1000(), r2010("a", "SIM140", [](EventFields& s, Receipts&) { s.vlrRetSub = "30,00"; }),
          r2010("b", "",
                [](EventFields& s, Receipts&) {
                    // The default event's retention is 110,00, as its R-9001 shows in the
                    // closing-totals test. Net of the 30,00 withheld by subcontractors, the total
                    // must be 110,00 − 30,00 = 80,00. Leaving the default total in place is what
                    // the SIM140 step before refuses.
                    s.vlrRetSub = "30,00";
                    s.vlrTotalRet = "80,00";
                })}},
    };
    return all;
}

} // namespace

// ASSERT failures return from this whole test body, so a missing event result also skips every
// later scenario.
TEST(BusinessRules, ScenariosFollowTheLayoutRules) {
    for (const Scenario& scenario : scenarios()) {
        // A fresh state directory and simulator per scenario keep closings, receipts and R-1000
        // records from leaking between scenarios.
        TempDir state;
        RunningSim sim(state.path().string());
        Client client;
        Receipts receipts;
        int index = 0;
        for (const Step& step : scenario.steps) {
            ++index;
            // The step's closure runs only here, so a tune or r9000 lookup sees every receipt
            // stored by earlier steps of the same scenario.
            const Answer answer = sendAndWait(client, sim, Events::batch({step.event(receipts)}));
            ASSERT_EQ(answer.events.size(), 1u) << scenario.name << " step " << index;
            const EventResult& result = answer.events[0];
            const std::string where = std::string(scenario.name) + ", step " +
                                      std::to_string(index) + " (" + step.label + ")";
            // An accepted step must return cdRetorno "0" and a non-empty receipt, which is then
            // stored under its label.
            if (step.expected.empty()) {
                EXPECT_EQ(result.cdRetorno, "0") << where << "\n" << result.document;
                EXPECT_FALSE(result.receipt.empty()) << where;
                receipts[step.label] = result.receipt;
            } else {
                // A refused step must return cdRetorno "1", and the expected code only has to
                // appear somewhere among the occurrence codes, since one event can raise several.
                EXPECT_EQ(result.cdRetorno, "1") << where;
                EXPECT_NE(std::find(result.codes.begin(), result.codes.end(), step.expected),
                          result.codes.end())
                    << where << "\n"
                    << result.document;
            }
            EXPECT_EQ(result.returnType, step.returnType) << where;
            // Applied to refused and accepted steps alike, so refusal documents must pass the same
            // check as acceptances.
            EXPECT_EQ(returnProblem(result.document), "") << where << "\n" << result.document;
        }
    }
}

// R-9001 carries each R-2010's amounts; R-9011 sums the period's active R-2010 per provider,
// after retifications and exclusions.
TEST(BusinessRules, ClosingTotalsSumTheActiveServicesOfThePeriod) {
    TempDir state;
    RunningSim sim(state.path().string());
    Client client;
    // Requires cdResposta 2 for every batch. events.at(0) throws std::out_of_range instead of
    // reading past the end when the answer carries no event.
    auto send = [&](const std::string& event) {
        const Answer answer = sendAndWait(client, sim, Events::batch({Events::sign(event)}));
        EXPECT_EQ(answer.cdResposta, 2) << (answer.events.empty() ? "" : answer.events[0].document);
        return answer.events.at(0);
    };
    send(Events::r1000({}));
    const EventResult first = send(Events::r2010({}));
    // The default R-2010 yields a base of 1000,00 and a retention of 110,00 for its provider.
    EXPECT_NE(first.document.find("<RTom><cnpjPrestador>11444777000161</cnpjPrestador>"
                                  "<vlrTotalBaseRet>1000,00</vlrTotalBaseRet><infoCRTom>"
                                  "<CRTom>116201</CRTom><vlrCRTom>110,00</vlrCRTom>"),
              std::string::npos)
        << first.document;
    // Retifying the first receipt replaces its figures, so the closing must show 2000,00 and
    // 220,00 rather than 3000,00 and 330,00.
    EventFields retified;
    retified.indRetif = "2";
    retified.nrRecibo = first.receipt;
    retified.vlrBruto = retified.vlrBase = "2000,00";
    retified.vlrRetencao = "220,00";
    send(Events::r2010(retified));
    // The second provider's first original, 500,00 and 55,00, is withdrawn by the R-9000 below.
    EventFields other;
    other.cnpjPrestador = "11222333000181";
    other.vlrBruto = other.vlrBase = "500,00";
    other.vlrRetencao = "55,00";
    const EventResult excluded = send(Events::r2010(other));
    EventFields exclusion;
    exclusion.nrRecibo = excluded.receipt;
    send(Events::r9000(exclusion));
    // The exclusion frees the key, so a new original for the same provider is accepted, and only
    // its 300,00 and 33,00 reach the closing.
    other.vlrBruto = other.vlrBase = "300,00";
    other.vlrRetencao = "33,00";
    send(Events::r2010(other));

    const EventResult closing = send(Events::r2099({}));
    EXPECT_EQ(closing.returnType, "R-9011");
    EXPECT_EQ(returnProblem(closing.document), "");
    for (const char* expected :
         {"<indExistInfo>1</indExistInfo>",
          "<cnpjPrestador>11444777000161</cnpjPrestador><vlrTotalBaseRet>2000,00</vlrTotalBaseRet>"
          "<infoCRTom><CRTom>116201</CRTom><vlrCRTom>220,00</vlrCRTom>",
          "<cnpjPrestador>11222333000181</cnpjPrestador><vlrTotalBaseRet>300,00</vlrTotalBaseRet>"
          "<infoCRTom><CRTom>116201</CRTom><vlrCRTom>33,00</vlrCRTom>"})
        EXPECT_NE(closing.document.find(expected), std::string::npos) << expected;
    // Searching the whole document for 500,00 shows that the withdrawn event adds nothing to any
    // total.
    EXPECT_EQ(closing.document.find("500,00"), std::string::npos) << "the excluded R-2010 counts";
}

// R-9001 totals the rural and CPRB events per CR: the sale's by the contributor's classTrib
// (7, rural producer, or another) as its R-1000 gave it, the purchases' by their indicator, the
// CPRB's by the activity's CR in Tabela 09; R-9011 sums the period's per CR. Every return
// validates against its schema.
TEST(BusinessRules, RuralAndCprbTotalsByRevenueCode) {
    // Pairs the R-1000's classTrib with the three CR codes under which the sale must be totalled
    // for that classTrib.
    struct Case {
        const char* classTrib;
        const char* cp;
        const char* gilrat;
        const char* senar;
    };
    for (const Case& c :
         {Case{"07", "165701", "164605", "121302"}, Case{"99", "165702", "164606", "121304"}}) {
        SCOPED_TRACE(c.classTrib);
        TempDir state;
        Client client;
        // Takes the simulator as an argument because the R-1000 goes to an instance that is
        // destroyed before the rest of the events are sent.
        auto sendTo = [&](RunningSim& sim, const std::string& event) {
            const Answer answer = sendAndWait(client, sim, Events::batch({Events::sign(event)}));
            EXPECT_EQ(answer.cdResposta, 2)
                << (answer.events.empty() ? "" : answer.events[0].document);
            const EventResult result = answer.events.at(0);
            EXPECT_EQ(returnProblem(result.document), "") << result.document;
            return result;
        };
        EventFields contributor;
        contributor.classTrib = c.classTrib;
        {
            // The inner block ends this instance before the next one opens the same state
            // directory. The later events can therefore see the classTrib only through what was
            // persisted there.
            RunningSim first(state.path().string());
            sendTo(first, Events::r1000(contributor));
        }
        // restarted: the classTrib comes back from the state directory
        RunningSim sim(state.path().string());
        auto send = [&](const std::string& event) { return sendTo(sim, event); };
        // Builds a group from its name. For name "RComl", g is "Coml", giving
        // <RComl><CRComl>code</CRComl><vlrCRComl>value</vlrCRComl></RComl>. The Susp element is
        // added only when suspended is given.
        auto group = [](const std::string& name, const std::string& code, const char* value,
                        const char* suspended = nullptr) {
            const std::string g = name.substr(1);
            return "<" + name + "><CR" + g + ">" + code + "</CR" + g + "><vlrCR" + g + ">" + value +
                   "</vlrCR" + g + ">" +
                   (suspended ? "<vlrCR" + g + "Susp>" + suspended + "</vlrCR" + g + "Susp>"
                              : std::string()) +
                   "</" + name + ">";
        };
        // The first fragment ties the sale to its establishment. The closing check below skips it
        // by its <ideEstab> prefix.
        const std::vector<std::string> sale = {
            "<ideEstab><tpInsc>1</tpInsc><nrInsc>11222333000181</nrInsc><RComl>",
            group("RComl", c.cp, "100,00"), group("RComl", c.gilrat, "10,00"),
            group("RComl", c.senar, "20,00", "5,00")};
        const std::vector<std::string> purchase = {
            group("RAquis", "165601", "12,00"), group("RAquis", "164603", "1,00"),
            group("RAquis", "165603", "6,00"), group("RAquis", "164607", "0,50"),
            group("RAquis", "121306", "3,00")};
        const std::vector<std::string> cprb = {group("RCPRB", "298501", "45,00"),
                                               group("RCPRB", "299101", "15,00")};
        // The events are sent in this order, and each R-9001 must contain every fragment listed
        // for its event.
        const std::pair<std::string, const std::vector<std::string>*> events[] = {
            {Events::r2050({}), &sale}, {Events::r2055({}), &purchase}, {Events::r2060({}), &cprb}};
        for (const auto& [event, expected] : events) {
            const EventResult result = send(event);
            EXPECT_EQ(result.returnType, "R-9001");
            for (const std::string& text : *expected)
                EXPECT_NE(result.document.find(text), std::string::npos) << text << "\n"
                                                                         << result.document;
        }

        // flags2010 is "N" because this run sends no R-2010. A mismatch would be refused, as the
        // flags scenario shows.
        EventFields closing;
        closing.flags2010 = "N";
        closing.flagsRural = "S";
        const EventResult consolidated = send(Events::r2099(closing));
        EXPECT_EQ(consolidated.returnType, "R-9011");
        EXPECT_NE(consolidated.document.find("<indExistInfo>1</indExistInfo>"), std::string::npos);
        // the same groups, without the establishment
        for (const auto& [event, expected] : events)
            for (const std::string& text : *expected) {
                // rfind from position 0 is a prefix test, so only the establishment fragment is
                // skipped.
                if (text.rfind("<ideEstab>", 0) == 0)
                    continue;
                EXPECT_NE(consolidated.document.find(text), std::string::npos)
                    << text << "\n"
                    << consolidated.document;
            }
    }
}

// An R-2010 occurrence of one invoice names the invoice's position, as the Receita's do; the
// provider's totals have none.
TEST(BusinessRules, ServiceOccurrencesNameTheInvoicePosition) {
    TempDir state;
    RunningSim sim(state.path().string());
    Client client;
    sendAndWait(client, sim, Events::batch({Events::sign(Events::r1000({}))}));
    EventFields fields;
    std::string event = Events::r2010(fields);
    // The + 6 is the length of "</nfs>", so the slice covers the first invoice including its
    // closing tag.
    const size_t from = event.find("<nfs>");
    const size_t to = event.find("</nfs>") + 6;
    const std::string invoice = event.substr(from, to - from);
    std::string excessive = invoice;
    // Raises this copy's retention from 110,00 to 150,00, which is expected to be reported at
    // vlrRetencao.
    excessive.replace(excessive.find("110,00"), 6, "150,00");
    std::string outside = invoice;
    // Replaces the 7-character period inside the copy with one three months earlier, which puts
    // its issue date outside the period.
    outside.replace(outside.find(fields.perApur), 7, monthOffset(-3));
    // The invoices now sit at positions 1 (excessive), 2 (unchanged) and 3 (outside), so nfs[2]
    // must never appear in a location.
    event.replace(from, to - from, excessive + invoice + outside);
    const Answer answer = sendAndWait(client, sim, Events::batch({Events::sign(event)}));
    const std::string& document = answer.events.at(0).document;
    const std::string base = "<localErroAviso>/Reinf/evtServTom/infoServTom/ideEstabObra/"
                             "idePrestServ/";
    EXPECT_NE(document.find(base + "nfs[1]/infoTpServ[1]/vlrRetencao</localErroAviso>"),
              std::string::npos)
        << document;
    EXPECT_NE(document.find(base + "nfs[3]/dtEmissaoNF</localErroAviso>"), std::string::npos)
        << document;
    EXPECT_EQ(document.find("nfs[2]"), std::string::npos) << document;
    // The provider's totals still describe one invoice while there are now three, so vlrTotalBruto
    // is refused and named without any nfs position.
    EXPECT_NE(document.find("<localErroAviso>vlrTotalBruto</localErroAviso>"), std::string::npos)
        << document;
    EXPECT_EQ(returnProblem(document), "") << document;
}

// R-9005 gives each R-4020 payment the CR of its nature from the manual's table; R-9015 sums
// the period per CR and nature. The wrongtotal fault skews the next informed tax by 1,00.
TEST(BusinessRules, WithholdingTotalsFollowTheNatureTableAndTheClosingSumsThem) {
    TempDir state;
    RunningSim sim(state.path().string());
    Client client;
    auto send = [&](const std::string& event) {
        const Answer answer = sendAndWait(client, sim, Events::batch({Events::sign(event)}));
        EXPECT_EQ(answer.cdResposta, 2) << (answer.events.empty() ? "" : answer.events[0].document);
        return answer.events.at(0);
    };
    send(Events::r1000({}));
    const EventResult first = send(Events::r4020({}));
    EXPECT_EQ(returnProblem(first.document), "");
    // The default R-4020 gives a base of 1000,00 and an informed tax of 15,00 under its nature's
    // CR.
    EXPECT_NE(first.document.find("<nrInscBenef>11444777000161</nrInscBenef><totApurMen>"
                                  "<CRMen>328006</CRMen><vlrBaseCRMen>1000,00</vlrBaseCRMen>"
                                  "<natRend>15001</natRend><totApurTribMen>"
                                  "<vlrCRMenInf>15,00</vlrCRMenInf></totApurTribMen>"),
              std::string::npos)
        << first.document;
    EventFields other;
    other.cnpjBenef = "11222333000181";
    // Posted only after the first R-4020, so that event's return is unaffected and only the next
    // one shows 16,00.
    ASSERT_EQ(client.post(sim.url("/_control/faults"), "wrongtotal*1", "text/plain").status, 200);
    const EventResult skewed = send(Events::r4020(other));
    EXPECT_EQ(returnProblem(skewed.document), "");
    EXPECT_NE(skewed.document.find("<vlrCRMenInf>16,00</vlrCRMenInf>"), std::string::npos)
        << skewed.document;

    EventFields closing;
    closing.fechRet = "0";
    const EventResult consolidated = send(Events::r4099(closing));
    EXPECT_EQ(consolidated.returnType, "R-9015");
    EXPECT_EQ(returnProblem(consolidated.document), "");
    EXPECT_NE(consolidated.document.find("<indExistInfo>1</indExistInfo>"), std::string::npos);
    // 30,00 is 15,00 + 15,00 from the two events as sent. The skewed 16,00 would have made it
    // 31,00.
    EXPECT_NE(consolidated.document.find("<totApurMen><CRMen>328006</CRMen>"
                                         "<vlrCRMenInf>30,00</vlrCRMenInf>"
                                         "<vlrCRMenDCTF>30,00</vlrCRMenDCTF>"
                                         "<natRend>15001</natRend></totApurMen>"),
              std::string::npos)
        << "the honest figures, not the skewed one: " << consolidated.document;
}

// The Receita calculates a tax only where the official material states the rate: R-4040's 35 %
// of the grossed-up base (the manual's example). A withholding below it shows in the return
// and in the closing's sums, each valid against its schema; R-4020 carries no calculated one.
TEST(BusinessRules, CalculatedTaxOnlyWhereTheRateIsStated) {
    TempDir state;
    RunningSim sim(state.path().string());
    Client client;
    auto send = [&](const std::string& event) {
        const Answer answer = sendAndWait(client, sim, Events::batch({Events::sign(event)}));
        EXPECT_EQ(answer.cdResposta, 2) << (answer.events.empty() ? "" : answer.events[0].document);
        return answer.events.at(0);
    };
    send(Events::r1000({}));
    const EventResult r4020 = send(Events::r4020({}));
    // Searching for "Calc>" matches any element whose name ends in Calc, opening or closing.
    EXPECT_EQ(r4020.document.find("Calc>"), std::string::npos) << r4020.document;
    // The informed tax is 3000,00. The calculated tax is 35 % of the 10000,00 base, which is
    // 3500,00.
    const EventResult r4040 = send(Events::r4040({}, "3000,00"));
    EXPECT_EQ(returnProblem(r4040.document), "");
    EXPECT_NE(r4040.document.find("<CRDia>521701</CRDia><vlrBaseCRDia>10000,00</vlrBaseCRDia>"
                                  "<natRend>19009</natRend><totApurTribDia>"
                                  "<vlrCRDiaInf>3000,00</vlrCRDiaInf>"
                                  "<vlrCRDiaCalc>3500,00</vlrCRDiaCalc>"),
              std::string::npos)
        << r4040.document;
    EventFields closing;
    closing.fechRet = "0";
    const EventResult consolidated = send(Events::r4099(closing));
    EXPECT_EQ(returnProblem(consolidated.document), "");
    // The closing keeps the informed and calculated values apart, and its DCTF value follows the
    // informed 3000,00.
    EXPECT_NE(consolidated.document.find("<vlrCRDiaInf>3000,00</vlrCRDiaInf>"
                                         "<vlrCRDiaCalc>3500,00</vlrCRDiaCalc>"
                                         "<vlrCRDiaDCTF>3000,00</vlrCRDiaDCTF>"),
              std::string::npos)
        << consolidated.document;
}

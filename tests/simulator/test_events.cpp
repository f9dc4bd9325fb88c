/*
 * Starts the simulator inside the test process for each test, has it accept a signed R-1000 first,
 * and then sends batches built by Events through sendAndWait to check each event's answer. Each
 * answer carries the batch's cdResposta and, in file order, one EventResult per event with its
 * cdRetorno, receipt, occurrence codes and duplicate flag. The fixture's members are built in
 * declaration order, so the TempDir exists before SetUp gives its path to the simulator, and the
 * simulator is destroyed before the directory.
 */
#include "tests/simulator/simtestsupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace simtest;

namespace {

// Only the first occurrence is replaced; when `from` is absent the text comes back unchanged.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

class EventChecks : public ::testing::Test {
protected:
    void SetUp() override {
        sim = std::make_unique<RunningSim>(state.path().string());
        // Every test starts with an accepted R-1000 (cdResposta 2), so the events it sends are
        // judged with that record already held.
        ASSERT_EQ(send({Events::sign(Events::r1000({}))}).cdResposta, 2);
    }
    // Wraps the events in one envioLoteEventosAssincrono for `nrInsc` and blocks until the batch
    // is processed.
    Answer send(const std::vector<std::string>& events, const std::string& nrInsc = "11222333") {
        return sendAndWait(client, *sim, Events::batch(events, nrInsc));
    }
    TempDir state;
    std::unique_ptr<RunningSim> sim;
    Client client;
};

} // namespace

// Each event is refused alone, with the occurrence that names its fault; the batch itself
// was received and processed (cdResposta 3).
TEST_F(EventChecks, RefusesEventsWithStructureSignatureOrIdentityFaults) {
    EventFields fields;
    // Differs from the default provider CNPJ only in its last digit, and the case table expects
    // SIM104 for it.
    fields.cnpjPrestador = "11444777000162";
    const std::string badPrestador = Events::sign(Events::r2010(fields));
    const std::string wrongIdOwner = [] {
        EventFields s;
        // The Id is made for 99888777 while the event's own nrInsc stays 11222333, so the Id's
        // owner and the contributor disagree.
        s.id = Events::newId("99888777");
        return Events::sign(Events::r2010(s));
    }();
    const std::string production = [] {
        EventFields s;
        s.tpAmb = "1";
        return Events::sign(Events::r2010(s));
    }();
    // Cases edited after signing break the signature and expect SIM010; cases edited before
    // Events::sign carry a valid signature over invalid content and expect SIM001.
    const std::string signedOk = Events::sign(Events::r2010({}));
    struct Case {
        const char* name;
        std::string event;
        std::string code;
        // No case overrides this, so every batch here declares 11222333, even when the event
        // inside names 44555666.
        std::string nrInsc = "11222333";
    };
    const Case cases[] = {
        {"unsigned", Events::r2010({}), "SIM001"},
        {"tampered amount",
         replaced(signedOk, "1000,00</vlrTotalBruto>", "9000,00</vlrTotalBruto>"), "SIM010"},
        {"decimal point in amount",
         Events::sign(
             replaced(Events::r2010({}), "1000,00</vlrTotalBruto>", "1000.00</vlrTotalBruto>")),
         "SIM001"},
        {"unknown namespace",
         Events::sign(replaced(Events::r2010({}), "evtTomadorServicos/v2_01_02",
                               "evtTomadorServicos/v9_99_99")),
         "SIM001"},
        {"reference to the whole document",
         replaced(signedOk, "URI=\"#" + Events::idOf(signedOk) + "\"", "URI=\"\""), "SIM010"},
        {"expired signer", Events::sign(Events::r2010({}), "client-expired.pfx"), "SIM010"},
        {"signer of another company", Events::sign(Events::r2010({}), "other-client.pfx"),
         "SIM011"},
        {"event of another contributor",
         [] {
             EventFields s;
             s.nrInsc = "44555666";
             return Events::sign(Events::r2010(s), "other-client.pfx");
         }(),
         "SIM012"},
        {"person contributor signed with an e-CNPJ",
         [] {
             EventFields s;
             // tpInsc 2 with an 11-digit number, signed with the default client.pfx, which the
             // case name calls an e-CNPJ.
             s.tpInsc = "2";
             s.nrInsc = "12345678909";
             return Events::sign(Events::r2010(s));
         }(),
         "SIM011"},
        {"Id of another contributor", wrongIdOwner, "SIM101"},
        {"production tpAmb", production, "SIM103"},
        {"invalid provider CNPJ", badPrestador, "SIM104"},
    };
    // One batch per case, so each answer holds exactly the one event under test.
    for (const Case& c : cases) {
        const Answer answer = send({c.event}, c.nrInsc);
        ASSERT_EQ(answer.cdResposta, 3) << c.name;
        ASSERT_EQ(answer.events.size(), 1u) << c.name;
        // "1" marks a refused event; the accepted events in the last test get "0".
        EXPECT_EQ(answer.events[0].cdRetorno, "1") << c.name;
        EXPECT_TRUE(answer.events[0].receipt.empty()) << c.name;
        ASSERT_FALSE(answer.events[0].codes.empty()) << c.name;
        // The first occurrence is the one naming the fault; the signed return document is printed
        // on failure to show the others.
        EXPECT_EQ(answer.events[0].codes[0], c.code) << c.name << "\n" << answer.events[0].document;
    }
}

TEST_F(EventChecks, WrapperIdMustMatchTheEventId) {
    const std::string event = Events::sign(Events::r2010({}));
    std::string batch = Events::batch({event});
    const std::string id = Events::idOf(event);
    const std::string other = Events::newId();
    // Swaps the first `Id="<id>` in the batch, 4 characters of `Id="` plus the id, for a fresh Id;
    // the answer then reports that Id as the event's.
    batch.replace(batch.find("Id=\"" + id), 4 + id.size(), "Id=\"" + other);
    const Answer answer = sendAndWait(client, *sim, batch);
    ASSERT_EQ(answer.events.size(), 1u);
    EXPECT_EQ(answer.events[0].id, other);
    EXPECT_EQ(answer.events[0].codes, std::vector<std::string>{"SIM002"});
}

// A reused Id is known as a duplicate by Id alone: the answer is the held event's receipt and
// hash, never a receipt for the new content.
TEST_F(EventChecks, ResentEventGetsItsReceiptBackAndReusedIdGetsTheHeldOne) {
    const std::string event = Events::sign(Events::r2010({}));
    const Answer first = send({event});
    ASSERT_EQ(first.cdResposta, 2);
    // The identical signed event is still a successful batch (cdResposta 2); only the duplicate
    // flag and the repeated receipt tell it apart.
    const Answer again = send({event});
    ASSERT_EQ(again.cdResposta, 2);
    EXPECT_TRUE(again.events[0].duplicate);
    EXPECT_EQ(again.events[0].receipt, first.events[0].receipt);

    EventFields fields;
    fields.id = Events::idOf(event);
    // Same Id with different content: the event is still answered as the held one.
    fields.cnpjPrestador = "11222333000181";
    const Answer reused = send({Events::sign(Events::r2010(fields))});
    EXPECT_TRUE(reused.events[0].duplicate);
    EXPECT_EQ(reused.events[0].receipt, first.events[0].receipt);
    // Takes the text from `<hash>` up to `</hash>`, so the opening tag is part of what is
    // compared.
    const auto hashOf = [](const std::string& document) {
        const auto start = document.find("<hash>");
        return document.substr(start, document.find("</hash>") - start);
    };
    EXPECT_EQ(hashOf(reused.events[0].document), hashOf(first.events[0].document));
}

TEST_F(EventChecks, EventsOfOneBatchAreJudgedSeparatelyInFileOrder) {
    const std::string original = Events::sign(Events::r2010({}));
    // A signed R-2010, the same event unsigned, and a signed R-4020; only the middle one is
    // refused, which makes the batch cdResposta 3.
    const Answer answer = send({original, Events::r2010({}), Events::sign(Events::r4020({}))});
    ASSERT_EQ(answer.cdResposta, 3);
    ASSERT_EQ(answer.events.size(), 3u);
    EXPECT_EQ(answer.events[0].cdRetorno, "0");
    EXPECT_EQ(answer.events[1].cdRetorno, "1");
    EXPECT_EQ(answer.events[2].cdRetorno, "0");
    // The R-4020 is answered with an R-9005 return rather than the R-9001 used for the R-2010.
    EXPECT_EQ(answer.events[2].returnType, "R-9005");
}

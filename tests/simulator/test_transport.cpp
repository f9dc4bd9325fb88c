/*
 * Runs the simulator binary on a fresh state folder for each test and drives it over HTTPS with
 * the test client certificates. The tests cover reception and consultation answers, refusals,
 * restarts, mutated input and the command line. A test posts batches built by Events to
 * /recepcao/lotes, takes the protocol from the answer and polls /consulta/lotes/<protocol> until
 * the batch is processed, while /_control endpoints read and steer the running server. The
 * fixture's TempDir outlives every RunningSim started inside a test, which is what lets the
 * restart test start a second server on the state the first one left.
 */
#include "simulator/batchstore.h"
#include "simulator/schemaset.h"
#include "simulator/xmlsignature.h"
#include "tests/simulator/simtestsupport.h"
#include "tests/support/wait.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <random>

#include <csignal>
#include <cstdlib>

using namespace simtest;
using receitasim::XmlDocument;

namespace {

// Each test gets its own temporary state folder, removed after the test, so stored batches and
// registries never carry over from one test to the next.
class Transport : public ::testing::Test {
protected:
    TempDir state;
};

} // namespace

TEST_F(Transport, ReceivesProcessesAndAnswersWithSignedReturns) {
    // The 300 given here is what keeps the batch unprocessed for the early consultation below; the
    // other tests leave this argument at its default.
    RunningSim sim(state.path().string(), 300);
    Client client;
    EventFields fields;
    // Three signed events in one batch; the answer holds one result per event, and the results are
    // checked by position further down.
    const auto sent = client.post(
        sim.url("/recepcao/lotes"),
        Events::batch({Events::sign(Events::r1000(fields)), Events::sign(Events::r2010(fields)),
                       Events::sign(Events::r4020(fields))}));
    // ASSERT rather than EXPECT: every later step needs the protocol taken from this answer.
    ASSERT_EQ(sent.status, 201) << sent.body;
    const Answer received = parseAnswer(sent.body);
    EXPECT_EQ(received.cdResposta, 1);
    // Only the protocol's format is checked through BatchStore::isProtocol, since its value is
    // chosen by the server.
    EXPECT_TRUE(receitasim::BatchStore::isProtocol(received.protocol)) << received.protocol;

    // Consulted right after reception, while the delay still holds the batch, so the answer must
    // still report cdResposta 1.
    const auto early = client.get(sim.url("/consulta/lotes/" + received.protocol));
    EXPECT_EQ(early.status, 200);
    EXPECT_EQ(parseAnswer(early.body).cdResposta, 1) << "still in processing during the delay";

    // waitProcessed polls the consultation until the batch leaves processing; cdResposta 2 then
    // means the batch was processed.
    const Answer done = waitProcessed(client, sim, received.protocol);
    ASSERT_EQ(done.cdResposta, 2);
    ASSERT_EQ(done.events.size(), 3u);
    EXPECT_EQ(done.events[0].returnType, "R-9001");
    EXPECT_EQ(done.events[1].returnType, "R-9001");
    EXPECT_EQ(done.events[2].returnType, "R-9005");
    // Every event must be accepted with cdRetorno "0" and a receipt, and its returned document
    // must pass returnProblem with an empty result.
    for (const EventResult& event : done.events) {
        EXPECT_EQ(event.cdRetorno, "0");
        EXPECT_FALSE(event.receipt.empty());
        EXPECT_EQ(returnProblem(event.document), "") << event.document;
    }
    // Besides each event's own return, the whole consultation answer must validate against the
    // schemas.
    receitasim::SchemaSet schemas(schemasDir());
    const auto again = client.get(sim.url("/consulta/lotes/" + received.protocol));
    XmlDocument answer = XmlDocument::parse(again.body);
    EXPECT_TRUE(schemas.validate(answer.get()).empty());
}

TEST_F(Transport, CertificatesAreRequiredAndChecked) {
    RunningSim sim(state.path().string());
    struct Case {
        const char* pfx;
        long status;
    };
    // With no certificate the expected status is 496 and with an expired one 495, on the
    // consultation, reception and control endpoints alike; the protocol in the URL is never looked
    // at because the certificate check answers first.
    for (const Case& c : {Case{"", 496}, Case{"client-expired.pfx", 495}}) {
        Client client(c.pfx);
        EXPECT_EQ(client.get(sim.url("/consulta/lotes/2.202612.1")).status, c.status) << c.pfx;
        EXPECT_EQ(client.post(sim.url("/recepcao/lotes"), "<a/>").status, c.status) << c.pfx;
        EXPECT_EQ(client.post(sim.url("/_control/reset"), "").status, c.status) << c.pfx;
    }
}

TEST_F(Transport, RefusesBadBatchesWithTheManualsCodes) {
    RunningSim sim(state.path().string());
    Client client;
    // The valid batch is also the base that the DTD and wrong-version cases are derived from.
    const std::string valid = Events::batch({Events::sign(Events::r1000({}))});
    std::string duplicateIds =
        Events::batch({Events::sign(Events::r1000({})), Events::sign(Events::r1000({}))});
    {
        // Same wrapper Id twice: the batch schema's xs:ID refuses it.
        const std::string first = Events::idOf(Events::r1000({}));
        // Both events get the same Id through fields.id, taken from an R-1000 built with default
        // fields.
        EventFields fields;
        fields.id = first;
        duplicateIds = Events::batch(
            {Events::sign(Events::r1000(fields)), Events::sign(Events::r1000(fields))});
    }
    std::string tooMany;
    {
        std::vector<std::string> events;
        const std::string one = Events::sign(Events::r1000({}));
        // 51 R-1000 events whose iniValid cycles through nine values (i = 0 and i = 9 give the
        // same one); the case below is named only for the count.
        for (int i = 0; i < 51; ++i) {
            EventFields fields;
            fields.iniValid = "2026-0" + std::to_string(1 + i % 9);
            events.push_back(Events::sign(Events::r1000(fields)));
        }
        tooMany = Events::batch(events);
    }
    // Puts a DOCTYPE that declares an internal entity in front of the valid batch from its 39th
    // character on; the server must answer 422 with cdResposta 7 instead of processing it.
    const std::string withDtd =
        "<?xml version=\"1.0\"?><!DOCTYPE Reinf [<!ENTITY x \"boom\">]>" + valid.substr(38);
    // Replaces the first occurrence of the 8 characters v1_00_00 in a copy of the valid batch.
    const std::string wrongVersion =
        std::string(valid).replace(valid.find("v1_00_00"), 8, "v9_99_99");
    struct Case {
        const char* name;
        std::string body;
        std::string contentType;
        long status;
        int cdResposta; // -1: no XML answer
    };
    // Problems at the transport level (media type, unparsable or truncated XML, body size) get a
    // status and no XML answer. XML that parses but breaks a batch rule gets 422 with cdResposta
    // 7. The oversized body is 1024*1024+10 = 1048586 spaces and must get 413.
    const Case cases[] = {
        {"text media type", valid, "text/plain", 415, -1},
        {"not XML", "isto nao e xml", "application/xml", 415, -1},
        {"truncated XML", valid.substr(0, valid.size() / 2), "application/xml", 415, -1},
        {"DTD with entity", withDtd, "application/xml", 422, 7},
        {"unknown batch version", wrongVersion, "application/xml", 422, 7},
        {"repeated event Id", duplicateIds, "application/xml", 422, 7},
        {"51 events", tooMany, "application/xml", 422, 7},
        {"oversized body", std::string(1024 * 1024 + 10, ' '), "application/xml", 413, -1},
    };
    for (const Case& c : cases) {
        const auto result = client.post(sim.url("/recepcao/lotes"), c.body, c.contentType);
        EXPECT_EQ(result.status, c.status) << c.name << "\n" << result.body;
        EXPECT_EQ(parseAnswer(result.body).cdResposta, c.cdResposta) << c.name;
    }
    // None of them was stored as a batch.
    EXPECT_EQ(client.get(sim.url("/_control/state")).body.find("\"protocol\""), std::string::npos);
}

TEST_F(Transport, ConsultationCodes) {
    RunningSim sim(state.path().string());
    Client client;
    // sendAndWait posts and waits for processing, so done.protocol names a processed batch owned
    // by the default client certificate.
    const Answer done = sendAndWait(client, sim, Events::batch({Events::sign(Events::r1000({}))}));
    ASSERT_EQ(done.cdResposta, 2);

    struct Case {
        const char* pfx;
        std::string protocol;
        long status;
        int cdResposta;
    };
    // A well-formed but unknown protocol gives 404 with cdResposta 9, and a malformed one gives
    // 422 with 8. Another certificate asking for an existing batch gets exactly the
    // unknown-protocol answer.
    const Case cases[] = {
        {"client.pfx", done.protocol, 200, 2},       {"client.pfx", "2.202612.999999", 404, 9},
        {"client.pfx", "2.2026.1", 422, 8},          {"client.pfx", "abc", 422, 8},
        {"other-client.pfx", done.protocol, 404, 9}, // another company's batch stays hidden
    };
    for (const Case& c : cases) {
        Client asker(c.pfx);
        const auto result = asker.get(sim.url("/consulta/lotes/" + c.protocol));
        EXPECT_EQ(result.status, c.status) << c.protocol;
        EXPECT_EQ(parseAnswer(result.body).cdResposta, c.cdResposta) << c.protocol;
    }
}

TEST_F(Transport, RestartKeepsReceiptsAnswersAndPendingBatches) {
    std::string processed, pending, receipt;
    EventFields fields;
    {
        // Scoped so that this RunningSim is destroyed before the second one is started on the same
        // state folder.
        RunningSim sim(state.path().string());
        Client client;
        const Answer done =
            sendAndWait(client, sim, Events::batch({Events::sign(Events::r1000(fields))}));
        ASSERT_EQ(done.cdResposta, 2);
        processed = done.protocol;
        receipt = done.events.at(0).receipt;
        // The delay raised through the control interface keeps the next batch in processing, so it
        // is still pending when the block ends.
        client.post(sim.url("/_control/delay"), "600000", "text/plain");
        const auto sent = client.post(sim.url("/recepcao/lotes"),
                                      Events::batch({Events::sign(Events::r2010(fields))}));
        pending = parseAnswer(sent.body).protocol;
        ASSERT_EQ(sent.status, 201);
    }
    RunningSim sim(state.path().string());
    Client client;
    // After the restart the processed batch must answer with the receipt it had before.
    const auto again = parseAnswer(client.get(sim.url("/consulta/lotes/" + processed)).body);
    EXPECT_EQ(again.cdResposta, 2);
    EXPECT_EQ(again.events.at(0).receipt, receipt);
    // The pending batch is processed after the restart, against the R-1000 accepted before.
    const Answer late = waitProcessed(client, sim, pending);
    ASSERT_EQ(late.cdResposta, 2) << (late.events.empty() ? "" : late.events[0].document);
    // The replayed registry still knows the R-1000: a second inclusion conflicts.
    const Answer conflict =
        sendAndWait(client, sim, Events::batch({Events::sign(Events::r1000(fields))}));
    // The second inclusion of the same R-1000 must be refused with exactly the code SIM120 and
    // nothing else.
    ASSERT_EQ(conflict.events.size(), 1u);
    EXPECT_EQ(conflict.events[0].codes, std::vector<std::string>{"SIM120"});
}

TEST(Binary, HelpDescribesTheCommandLine) {
    // RECEITA_SIM_BINARY is a string literal macro, so it joins the option text by literal
    // concatenation.
    FILE* pipe = popen(RECEITA_SIM_BINARY " --help", "r");
    ASSERT_TRUE(pipe);
    std::string text;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe))
        text += buffer;
    EXPECT_EQ(pclose(pipe), 0);
    for (const char* option : {"--listen", "--ca", "--cert", "--key", "--state", "--schemas",
                               "--delay", "--fault", "/recepcao/lotes", "/consulta/lotes"})
        EXPECT_NE(text.find(option), std::string::npos) << option;
    // An unknown option must make the program exit with a nonzero status; its output is thrown
    // away.
    EXPECT_NE(system(RECEITA_SIM_BINARY " --bogus >/dev/null 2>&1"), 0);
}

// Mutated and cut batches, events and SOAP messages: whatever arrives, the server answers and
// keeps serving, and nothing broken is accepted.
TEST_F(Transport, SurvivesMutatedInput) {
    RunningSim sim(state.path().string());
    Client client;
    // An accepted R-1000 is in place before the mutation rounds start.
    ASSERT_EQ(sendAndWait(client, sim, Events::batch({Events::sign(Events::r1000({}))})).cdResposta,
              2);
    const std::string valid = Events::batch({Events::sign(Events::r2010({}))});
    const std::string soap =
        Events::soapBatch({Events::sign(Events::toLayout1(Events::r1000({})))});
    // The fixed seed makes all 150 rounds repeat identically between runs, so a failing round
    // number can be reproduced.
    std::mt19937 random(20261215);
    // sizeof noise - 1 leaves out only the terminating null, so the embedded \x00 is still among
    // the characters that can be drawn.
    const char noise[] = "<>&\"'/=:; xA\x00\xff";
    std::vector<std::string> protocols;
    for (int round = 0; round < 150; ++round) {
        // Every third round (round % 3 == 2) mutates the SOAP message and posts it to the SOAP
        // endpoint as text/xml; the other rounds mutate the REST batch.
        std::string body = round % 3 == 2 ? soap : valid;
        // One to four edits per round: replace a character with noise, erase 1 to 40 characters,
        // or insert a copy of up to 59 characters taken from elsewhere in the body.
        const int edits = 1 + static_cast<int>(random() % 4);
        for (int e = 0; e < edits; ++e) {
            const size_t at = random() % body.size();
            switch (random() % 3) {
            case 0:
                body[at] = noise[random() % (sizeof noise - 1)];
                break;
            case 1:
                body.erase(at, 1 + random() % 40);
                break;
            default:
                body.insert(at, body.substr(random() % body.size(), random() % 60));
            }
        }
        const HttpResult result =
            round % 3 == 2 ? client.post(sim.url("/RecepcaoLoteReinf.svc"), body, "text/xml")
                           : client.post(sim.url("/recepcao/lotes"), body);
        // CURLE_OK means an answer came back over the connection; if the server crashes or drops
        // the connection, the test fails here with the round number.
        ASSERT_EQ(result.curlCode, CURLE_OK) << "round " << round;
        EXPECT_GT(result.status, 0);
        if (result.status == 201)
            protocols.push_back(parseAnswer(result.body).protocol);
    }
    // Only the untouched event can ever be accepted, and only once.
    int accepted = 0;
    // Each batch accepted with 201 must reach at least cdResposta 2. Across all of them, at most
    // one event may be accepted as new (cdRetorno "0" and not a duplicate).
    for (const std::string& protocol : protocols) {
        const Answer answer = waitProcessed(client, sim, protocol);
        ASSERT_GE(answer.cdResposta, 2) << protocol;
        for (const EventResult& event : answer.events)
            accepted += event.cdRetorno == "0" && !event.duplicate;
    }
    EXPECT_LE(accepted, 1);
    // After all rounds the server must still answer a control request.
    EXPECT_EQ(client.get(sim.url("/_control/state")).status, 200);
}

namespace {

// Running and not a zombie (the test does not reap the shell's background child).
bool running(int pid) {
    // /proc/<pid>/stat reads "pid (name) state ...", and the name may itself contain spaces and
    // parentheses, so the state letter is taken two characters after the last ')'. For "42 (sim)
    // Z", close is 7 and text[9] is 'Z', so a zombie counts as stopped. A missing file leaves text
    // empty, which also gives false.
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    std::getline(stat, text);
    const size_t close = text.rfind(')');
    return close != std::string::npos && close + 2 < text.size() && text[close + 2] != 'Z';
}

} // namespace

// The program as the demo and the engine's tests start it: any free port, printed on stdout;
// state kept in --state; SIGTERM ends it cleanly.
TEST(Binary, ServesOnThePrintedPortAndStopsOnSigterm) {
    TempDir state;
    // The shell starts the program in the background and echoes its pid. The pipe's first line is
    // therefore the pid, and the next is the program's own first output line, with the port after
    // its last colon; port 0 lets the system choose a free one.
    const std::string command = std::string(RECEITA_SIM_BINARY) + " --listen 127.0.0.1:0" +
                                " --ca " + certsDir() + "/ca.crt --cert " + certsDir() +
                                "/server.crt --key " + certsDir() + "/server.key --state " +
                                state.path().string() + " --schemas " + schemasDir() +
                                " --delay 0 & echo $!";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_TRUE(pipe);
    char line[256] = {};
    ASSERT_TRUE(fgets(line, sizeof line, pipe));
    const int pid = std::atoi(line);
    ASSERT_TRUE(fgets(line, sizeof line, pipe));
    const std::string banner = line;
    const size_t colon = banner.rfind(':');
    ASSERT_NE(colon, std::string::npos) << banner;
    // The port is the number after the last colon of that line, so the address part may itself
    // contain colons.
    const std::string base =
        "https://127.0.0.1:" + std::to_string(std::atoi(banner.c_str() + colon + 1));

    {
        // Closed before the signal: an open kept-alive connection delays the stop until its
        // idle timeout.
        Client client;
        const HttpResult sent =
            client.post(base + "/recepcao/lotes", Events::batch({Events::sign(Events::r1000({}))}));
        EXPECT_EQ(sent.status, 201) << sent.body;
    }
    EXPECT_EQ(kill(pid, SIGTERM), 0);
    // pclose waits only for the shell, which exits right after echo; the background program is not
    // reaped, which is why running treats a zombie as stopped.
    pclose(pipe);
    // If the process never stops, waitUntil fails the test at its default deadline.
    orvix::test::waitUntil([&] { return !running(pid); }, "receita-sim to stop on SIGTERM");
    // The folder given with --state must hold a batches folder after the run.
    EXPECT_TRUE(std::filesystem::exists(state.path() / "batches"));
}

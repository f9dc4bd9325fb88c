/*
 * Checks the simulator's fault injection and control interface. Faults are armed by posting a text
 * spec to /_control/faults, either on the running server or through the RunningSim constructor. A
 * spec such as "http500@recepcao*1" names the kind, the endpoint and how many requests it hits,
 * while "http500@consulta" has no count. Each test then shows that the broken answer comes once
 * and that the same client gets normal service afterwards. The TempDir is declared before the
 * RunningSim, so the state directory exists when the simulator starts.
 */
#include "tests/simulator/simtestsupport.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace simtest;

namespace {

class Faults : public ::testing::Test {
protected:
    // An ASSERT failure here ends only this helper, not the calling test, and gtest still records
    // the test as failed.
    void arm(const std::string& fault) {
        ASSERT_EQ(client.post(sim.url("/_control/faults"), fault, "text/plain").status, 200)
            << fault;
    }
    // Each call signs a new R-1000 with a fresh Id, so repeated batches are never answered as
    // duplicates of each other.
    std::string batch() { return Events::batch({Events::sign(Events::r1000({}))}); }

    TempDir state;
    RunningSim sim{state.path().string()};
    Client client;
};

} // namespace

TEST_F(Faults, BrokenAnswersThenNormalServiceOnTheSameClient) {
    struct Case {
        const char* fault;
        long status;
        int cdResposta; // -1: no readable answer
    };
    // The status and the body are both faulty. The 500 and 422 answers still parse to a
    // cdResposta, the "notxml" answer comes with status 200, and the "truncated" one has the
    // normal 201 but no readable answer.
    const Case cases[] = {
        {"http500@recepcao*1", 500, 99},
        {"http422@recepcao*1", 422, 7},
        {"notxml@recepcao*1", 200, -1},
        {"truncated@recepcao*1", 201, -1},
    };
    for (const Case& c : cases) {
        arm(c.fault);
        const HttpResult broken = client.post(sim.url("/recepcao/lotes"), batch());
        EXPECT_EQ(broken.status, c.status) << c.fault;
        EXPECT_EQ(parseAnswer(broken.body).cdResposta, c.cdResposta) << c.fault;
        const HttpResult normal = client.post(sim.url("/recepcao/lotes"), batch());
        // The same Client is used right after the broken answer, so its kept-alive connection must
        // still work.
        EXPECT_EQ(normal.status, 201) << c.fault << " is used up after one request";
    }
}

TEST_F(Faults, ConnectionResetAndTimeoutLeaveTheClientUsable) {
    arm("reset@consulta*1");
    // A fresh connection: libcurl silently retries a request whose reused connection died.
    Client fresh;
    const HttpResult reset = fresh.get(sim.url("/consulta/lotes/2.202612.1"));
    EXPECT_NE(reset.curlCode, CURLE_OK);
    // No batch was ever sent in this test, so consulting that protocol answers 404; this shows the
    // new connection works after the reset.
    EXPECT_EQ(fresh.get(sim.url("/consulta/lotes/2.202612.1")).status, 404);

    // A 300 ms timeout, set against the 1500 ms delay armed next.
    Client impatient("client.pfx", 300);
    arm("delay:1500@consulta*1");
    const HttpResult late = impatient.get(sim.url("/consulta/lotes/2.202612.1"));
    EXPECT_EQ(late.curlCode, CURLE_OPERATION_TIMEDOUT);
    // The next request resumes the TLS session on a new connection, served while the late
    // answer is still held.
    const HttpResult next = impatient.get(sim.url("/consulta/lotes/2.202612.1"));
    EXPECT_EQ(next.curlCode, CURLE_OK);
    EXPECT_EQ(next.status, 404);
}

TEST_F(Faults, StuckBatchStaysInProcessing) {
    arm("stuck*1");
    // The stuck batch still gets the normal 201 reception answer with a protocol.
    const HttpResult sent = client.post(sim.url("/recepcao/lotes"), batch());
    ASSERT_EQ(sent.status, 201);
    const std::string stuck = parseAnswer(sent.body).protocol;
    const Answer other = sendAndWait(client, sim, batch());
    // The stuck batch's R-1000 was never processed, so this later one is the first accepted and
    // gives 2.
    EXPECT_EQ(other.cdResposta, 2) << "later batches are processed normally";
    client.post(sim.url("/_control/process"), "", "text/plain");
    // The worker handles batches in order: once a later one is processed (whatever its
    // verdict), the process request has been worked through.
    EXPECT_NE(sendAndWait(client, sim, batch()).cdResposta, 1);
    // The forced process request does not release the stuck batch: it is still answered with
    // cdResposta 1.
    EXPECT_EQ(parseAnswer(client.get(sim.url("/consulta/lotes/" + stuck)).body).cdResposta, 1);
}

TEST_F(Faults, ControlInterfaceInspectsResetsAndSetsTheDelay) {
    const Answer done = sendAndWait(client, sim, batch());
    ASSERT_EQ(done.cdResposta, 2);
    const std::string inspected = client.get(sim.url("/_control/state")).body;
    EXPECT_NE(inspected.find(done.protocol), std::string::npos);
    EXPECT_NE(inspected.find(done.events.at(0).receipt), std::string::npos);

    // Armed with no count, so it stays until the DELETE below clears it; the /_control/state
    // request in between is unaffected.
    arm("http500@consulta");
    EXPECT_NE(client.get(sim.url("/_control/state")).body.find("http500@consulta"),
              std::string::npos);
    EXPECT_EQ(client.send("DELETE", sim.url("/_control/faults"), "", "text/plain").status, 200);
    // "boom" is not a parsable spec, so the control endpoint answers 400.
    EXPECT_EQ(client.post(sim.url("/_control/faults"), "boom", "text/plain").status, 400);

    ASSERT_EQ(client.post(sim.url("/_control/delay"), "600000", "text/plain").status, 200);
    const HttpResult sent = client.post(sim.url("/recepcao/lotes"), batch());
    const std::string pending = parseAnswer(sent.body).protocol;
    // The large delay keeps the batch pending (cdResposta 1) until /_control/process forces it.
    EXPECT_EQ(parseAnswer(client.get(sim.url("/consulta/lotes/" + pending)).body).cdResposta, 1);
    client.post(sim.url("/_control/process"), "", "text/plain");
    EXPECT_EQ(waitProcessed(client, sim, pending).cdResposta, 3) << "second R-1000 conflicts";

    ASSERT_EQ(client.post(sim.url("/_control/reset"), "", "text/plain").status, 200);
    // After the reset the earlier protocol is unknown and gets 404.
    EXPECT_EQ(client.get(sim.url("/consulta/lotes/" + done.protocol)).status, 404);
    // The delay goes back to 0 so sendAndWait below does not hang on the 600000 delay.
    client.post(sim.url("/_control/delay"), "0", "text/plain");
    EXPECT_EQ(sendAndWait(client, sim, batch()).cdResposta, 2) << "the registry is empty again";
}

TEST(FaultsFromCommandLine, ArmedAtStart) {
    TempDir state;
    // The parsed fault is given to the constructor, so it is armed before any request arrives.
    RunningSim sim(state.path().string(), 0, {*receitasim::Fault::parse("http500@recepcao*1")});
    Client client;
    const std::string batch = Events::batch({Events::sign(Events::r1000({}))});
    EXPECT_EQ(client.post(sim.url("/recepcao/lotes"), batch).status, 500);
    // The "*1" fault has been used up by the first post, so the same batch is received normally.
    EXPECT_EQ(client.post(sim.url("/recepcao/lotes"), batch).status, 201);
}

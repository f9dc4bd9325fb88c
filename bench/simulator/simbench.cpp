// Measures how many batches receita-sim receives and processes per second on this machine:
// one client, one kept-alive mutual-TLS connection, batch and event schemas, signatures and
// business rules all on, return events signed.
#include "simulator/inscription.h"
#include "tests/simulator/simtestsupport.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace simtest;
using Clock = std::chrono::steady_clock;

namespace {

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Scans argument pairs from index 1 and returns atoi of the value after `name`; an absent flag, or
// one given last with no value, yields `fallback`, and a non-numeric value yields 0.
int option(int argc, char** argv, const char* name, int fallback) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], name) == 0)
            return std::atoi(argv[i + 1]);
    return fallback;
}

} // namespace

int main(int argc, char** argv) {
    const int batches = option(argc, argv, "--batches", 200);
    const int perBatch = option(argc, argv, "--events", 10);

    // Every R-2010 has its own provider, so every event is a new original.
    std::vector<std::string> bodies;
    // Counts across all batches rather than per batch, so with the defaults of 200 batches of 10
    // the number handed to headOfficeCnpj runs from 20000000 to 20001999 and no two events share a
    // provider.
    int provider = 0;
    // Every body is built and signed before the clock starts, so signing time stays out of both
    // rates.
    for (int b = 0; b < batches; ++b) {
        std::vector<std::string> events;
        for (int e = 0; e < perBatch; ++e) {
            EventFields fields;
            fields.cnpjPrestador =
                receitasim::headOfficeCnpj(std::to_string(20000000 + provider++));
            events.push_back(Events::sign(Events::r2010(fields)));
        }
        bodies.push_back(Events::batch(events));
    }

    TempDir state;
    RunningSim sim(state.path().string(), 0);
    Client client;
    // The R-1000 goes first and is waited on; a cdResposta other than 2 ends the run before any
    // timing.
    if (sendAndWait(client, sim, Events::batch({Events::sign(Events::r1000({}))})).cdResposta !=
        2) {
        std::fprintf(stderr, "simbench: R-1000 refused\n");
        return 1;
    }

    // One start time serves both figures: `receiving` ends after the last POST answers, `total`
    // after every protocol is processed, so end to end includes reception.
    const Clock::time_point start = Clock::now();
    std::vector<std::string> protocols;
    for (const std::string& body : bodies) {
        const HttpResult sent = client.post(sim.url("/recepcao/lotes"), body);
        // Any status other than 201 stops the run with exit code 1; each accepted batch's protocol
        // is kept for the waiting loop.
        if (sent.status != 201) {
            std::fprintf(stderr, "simbench: batch refused with HTTP %ld\n", sent.status);
            return 1;
        }
        protocols.push_back(parseAnswer(sent.body).protocol);
    }
    const double receiving = secondsSince(start);
    int refused = 0;
    for (const std::string& protocol : protocols) {
        const Answer answer = waitProcessed(client, sim, protocol);
        // Batches are waited on in the order sent; each cdResposta other than 2 counts as refused
        // and makes the exit status 1.
        refused += answer.cdResposta != 2;
    }
    const double total = secondsSince(start);
    const int events = batches * perBatch;

    std::printf("batches: %d x %d events (R-2010), delay 0, 1 client on kept-alive mutual TLS\n",
                batches, perBatch);
    std::printf("reception:   %8.1f batches/s  (%6.1f events/s)\n", batches / receiving,
                events / receiving);
    std::printf("end to end:  %8.1f batches/s  (%6.1f events/s) received, processed, consulted\n",
                batches / total, events / total);
    std::printf("refused batches: %d\n", refused);
    return refused == 0 ? 0 : 1;
}

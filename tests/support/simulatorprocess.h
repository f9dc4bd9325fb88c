#pragma once

// receita-sim as a child process on a free loopback port, for tests that talk to it the way
// the module does (engine, screens, command line).

#include "tests/support/childprocess.h"

#include <memory>
#include <string>
#include <vector>

namespace orvix::test {

class SimulatorProcess {
public:
    // `faults` are --fault arguments (docs/simulator.md). Control "sync" is on: with the delay
    // at 0 a batch is processed before its reception answers, so no test depends on timing.
    explicit SimulatorProcess(int delayMs = 0, const std::vector<std::string>& faults = {});
    ~SimulatorProcess();
    SimulatorProcess(const SimulatorProcess&) = delete;
    SimulatorProcess& operator=(const SimulatorProcess&) = delete;

    std::string url() const { return "https://127.0.0.1:" + std::to_string(m_port); }
    // Batches as received: <stateDir>/batches/<protocol>/request.xml.
    const std::string& stateDir() const { return m_stateDir; }
    // Control interface: GET, or POST for any other method, on /_control/<path>.
    std::string control(const std::string& method, const std::string& path,
                        const std::string& body = {}) const;
    std::string state() const; // GET /_control/state
    // Whether the batch is processed, and waits for it (failing the test at the deadline).
    bool processed(const std::string& protocol) const;
    bool waitProcessed(const std::string& protocol) const;
    // Waits until no received batch is left in processing (none may be stuck).
    bool waitAllProcessed() const;

private:
    std::unique_ptr<ChildProcess> m_process;
    int m_port = 0;
    std::string m_stateDir;
};

} // namespace orvix::test

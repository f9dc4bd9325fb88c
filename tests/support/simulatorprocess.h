#pragma once

// receita-sim as a child process on a free loopback port, for tests that talk to it the way
// the module does (engine, screens, command line).

#include <string>
#include <sys/types.h>
#include <vector>

namespace orvix::test {

class SimulatorProcess {
public:
    // `faults` are --fault arguments (docs/simulator.md).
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

private:
    pid_t m_pid = -1;
    int m_port = 0;
    std::string m_stateDir;
};

} // namespace orvix::test

#pragma once

#include "simulator/faultplan.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace receitasim {

struct SimConfig {
    std::string host = "127.0.0.1";
    int port = 0; // 0: any free port
    std::string caFile, certFile, keyFile;
    std::string stateDir;
    std::string schemasDir;
    int processingDelayMs = 2000;
    std::string environment = "2"; // 1 production, 2 restricted production
    size_t maxBodyBytes = 2 * 1024 * 1024;
    std::vector<Fault> faults;
};

// The simulated Receita service: HTTPS with client certificates, the asynchronous REST API of
// layout 2.x, the SOAP batch service of layout 1.x and the control interface under /_control.
class SimServer {
public:
    explicit SimServer(SimConfig config);
    ~SimServer();
    SimServer(const SimServer&) = delete;
    SimServer& operator=(const SimServer&) = delete;

    // Binds the listening socket; returns the port. Throws on failure.
    int bind();
    // Serves until stop(); call after bind().
    void serve();
    void stop();
    int port() const;

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace receitasim

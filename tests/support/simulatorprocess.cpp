/*
 * Starts the simulator binary with the test certificates, a fresh state folder under /tmp and the
 * given delay and faults. It learns the port from the first line the program prints and switches
 * the control flag sync on before any test uses the server. control opens a new client Transport
 * with client.pfx on every call, and state, processed and both waits read /_control/state through
 * it and search its text. The destructor stops the child with a short grace period and removes the
 * state folder.
 */
#include "tests/support/simulatorprocess.h"

#include "efdreinf/transport.h"
#include "tests/support/testenv.h"
#include "tests/support/wait.h"

#include <filesystem>
#include <stdexcept>

namespace orvix::test {

SimulatorProcess::SimulatorProcess(int delayMs, const std::vector<std::string>& faults) {
    // mkdtemp replaces the XXXXXX in this array in place, leaving the created folder's path in it.
    char pattern[] = "/tmp/orvix-sim-XXXXXX";
    if (!mkdtemp(pattern))
        throw std::runtime_error("mkdtemp failed");
    m_stateDir = pattern;
    std::vector<std::string> args{RECEITA_SIM_BINARY,
                                  "--listen",
                                  "127.0.0.1:0",
                                  "--ca",
                                  certsDir() + "/ca.crt",
                                  "--cert",
                                  certsDir() + "/server.crt",
                                  "--key",
                                  certsDir() + "/server.key",
                                  "--state",
                                  m_stateDir,
                                  "--schemas",
                                  std::filesystem::absolute(schemasDir()).string(),
                                  "--delay",
                                  std::to_string(delayMs)};
    for (const auto& f : faults) {
        args.push_back("--fault");
        args.push_back(f);
    }
    m_process = std::make_unique<ChildProcess>(args, ChildProcess::Output::Pipe);
    // The first output line carries the listening address, and the text after its last colon is
    // the port. If the child exits first, readLine returns an empty string and no colon is found.
    const std::string text = m_process->readLine();
    const auto colon = text.rfind(':');
    if (colon == std::string::npos) {
        // A constructor that throws gets no destructor call, so the child and the folder are
        // cleaned up here.
        m_process.reset();
        std::filesystem::remove_all(m_stateDir);
        throw std::runtime_error("receita-sim did not start: " + text);
    }
    m_port = std::stoi(text.substr(colon + 1));
    control("POST", "sync", "1");
}

SimulatorProcess::~SimulatorProcess() {
    // A client's kept-alive connection would hold a graceful stop for seconds.
    if (m_process)
        m_process->stop(200);
    std::error_code ignored;
    std::filesystem::remove_all(m_stateDir, ignored);
}

namespace {

efdreinf::Transport controlTransport() {
    efdreinf::TransportSettings s;
    s.pfxPath = certsDir() + "/client.pfx";
    s.pfxPassword = pfxPassword();
    s.caBundle = certsDir() + "/ca.crt";
    // One attempt with a 10000 ms timeout, so a failing control call surfaces at once instead of
    // being retried.
    s.attempts = 1;
    s.timeoutMs = 10000;
    return efdreinf::Transport(s);
}

} // namespace

std::string SimulatorProcess::control(const std::string& method, const std::string& path,
                                      const std::string& body) const {
    efdreinf::Transport t = controlTransport();
    const std::string target = url() + "/_control/" + path;
    // Any method other than GET is sent as a POST with a text/plain body.
    if (method == "GET")
        return t.get(target).body;
    return t.post(target, body, "text/plain").body;
}

std::string SimulatorProcess::state() const {
    return control("GET", "state");
}

bool SimulatorProcess::processed(const std::string& protocol) const {
    const std::string text = state();
    // Finds the batch's entry in the JSON text, then compares the 16 characters of the first
    // "processed": after it with "processed":true.
    const auto at = text.find("\"protocol\":\"" + protocol + "\"");
    return at != std::string::npos &&
           text.compare(text.find("\"processed\":", at), 16, "\"processed\":true") == 0;
}

bool SimulatorProcess::waitProcessed(const std::string& protocol) const {
    return waitUntil([&] { return processed(protocol); }, "receita-sim to process " + protocol);
}

bool SimulatorProcess::waitAllProcessed() const {
    // Holds once no "processed":false is left anywhere in the state, which includes a state with
    // no batches at all.
    return waitUntil([&] { return state().find("\"processed\":false") == std::string::npos; },
                     "receita-sim to process every batch");
}

} // namespace orvix::test

#include "simulatorprocess.h"

#include "testenv.h"
#include "transport.h"

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace orvix::test {

SimulatorProcess::SimulatorProcess(int delayMs, const std::vector<std::string>& faults) {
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
    int fds[2];
    if (pipe(fds) != 0)
        throw std::runtime_error("pipe failed");
    m_pid = fork();
    if (m_pid == 0) {
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        close(fds[1]);
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(fds[1]);
    FILE* out = fdopen(fds[0], "r");
    char line[512] = {};
    const bool read = fgets(line, sizeof line, out) != nullptr;
    fclose(out);
    const std::string text = read ? line : "";
    const auto colon = text.rfind(':');
    if (colon == std::string::npos) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
        std::filesystem::remove_all(m_stateDir);
        throw std::runtime_error("receita-sim did not start: " + text);
    }
    m_port = std::stoi(text.substr(colon + 1));
}

SimulatorProcess::~SimulatorProcess() {
    if (m_pid > 0) {
        // A client's kept-alive connection would hold a graceful stop for seconds.
        kill(m_pid, SIGTERM);
        int status = 0;
        for (int i = 0; i < 20 && waitpid(m_pid, &status, WNOHANG) == 0; ++i)
            usleep(10000);
        if (waitpid(m_pid, &status, WNOHANG) == 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, &status, 0);
        }
    }
    std::error_code ignored;
    std::filesystem::remove_all(m_stateDir, ignored);
}

namespace {

efdreinf::Transport controlTransport() {
    efdreinf::TransportSettings s;
    s.pfxPath = certsDir() + "/client.pfx";
    s.pfxPassword = pfxPassword();
    s.caBundle = certsDir() + "/ca.crt";
    s.attempts = 1;
    s.timeoutMs = 10000;
    return efdreinf::Transport(s);
}

} // namespace

std::string SimulatorProcess::control(const std::string& method, const std::string& path,
                                      const std::string& body) const {
    efdreinf::Transport t = controlTransport();
    const std::string target = url() + "/_control/" + path;
    if (method == "GET")
        return t.get(target).body;
    return t.post(target, body, "text/plain").body;
}

std::string SimulatorProcess::state() const {
    return control("GET", "state");
}

} // namespace orvix::test

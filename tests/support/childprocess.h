#pragma once

// A program of the project (receita-sim, reinf-cli, orvix-host) started by a test as a child
// process, killed and reaped when the object goes away.

#include <cstdio>
#include <string>
#include <sys/types.h>
#include <vector>

namespace orvix::test {

class ChildProcess {
public:
    enum class Output {
        Discard, // standard output and error to /dev/null
        Pipe,    // standard output readable with readLine(); error inherited
    };
    // argv[0] is the program's path.
    explicit ChildProcess(const std::vector<std::string>& argv, Output output = Output::Discard);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return m_pid; }
    // The next line of standard output without its newline; empty at its end.
    std::string readLine();
    void signal(int sig) const;
    // Reaps the child if it has ended.
    bool running();
    // Exit code, or 128 + signal; the child's peak memory in kB when asked.
    int wait(long* maxRssKb = nullptr);
    // SIGTERM, then SIGKILL unless it ends within `graceMs`.
    void stop(int graceMs);

private:
    pid_t m_pid = -1;
    int m_status = 0;
    FILE* m_out = nullptr;
};

} // namespace orvix::test

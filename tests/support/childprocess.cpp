/*
 * Starts a program with fork and execv, with its standard output either discarded or captured
 * through a pipe, and keeps its pid until the child is reaped. running, wait and stop reap through
 * waitpid or wait4 and then set the pid to -1, so later calls see a finished child. The destructor
 * kills and reaps whatever is still running and closes the pipe. stop sends SIGTERM, polls running
 * until the grace period ends, sends SIGKILL if the child is still there, and then waits.
 */
#include "tests/support/childprocess.h"

#include <chrono>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace orvix::test {

ChildProcess::ChildProcess(const std::vector<std::string>& argv, Output output) {
    int fds[2] = {-1, -1};
    if (output == Output::Pipe && pipe(fds) != 0)
        throw std::runtime_error("pipe failed");
    // The strings are copied because execv takes non-const char*. The null-terminated pointer list
    // is built before fork, so the child only redirects its output and calls execv.
    std::vector<std::string> args = argv;
    std::vector<char*> pointers;
    for (auto& a : args)
        pointers.push_back(a.data());
    pointers.push_back(nullptr);
    m_pid = fork();
    if (m_pid < 0)
        throw std::runtime_error("fork failed");
    if (m_pid == 0) {
        if (output == Output::Pipe) {
            // In the child, the pipe's write end becomes stdout, and both original descriptors are
            // closed so that no extra copy of the write end stays open.
            dup2(fds[1], STDOUT_FILENO);
            close(fds[0]);
            close(fds[1]);
        } else {
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
            close(null);
        }
        execv(pointers[0], pointers.data());
        // Reached only if execv fails. 127 is the shell's code for a command that could not run,
        // and _exit skips the atexit handlers and the stdio buffers copied by fork.
        _exit(127);
    }
    if (output == Output::Pipe) {
        // The parent must close its write end, or readLine would never see end of file after the
        // child exits.
        close(fds[1]);
        m_out = fdopen(fds[0], "r");
    }
}

ChildProcess::~ChildProcess() {
    if (m_pid > 0) {
        // SIGKILL followed by waitpid leaves no zombie; a child that was already reaped has m_pid
        // -1 and is skipped.
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
    if (m_out)
        fclose(m_out);
}

std::string ChildProcess::readLine() {
    std::string line;
    if (!m_out)
        return line;
    // Reads byte by byte up to the newline, so an empty line and the end of the output both give
    // an empty string.
    for (int c; (c = fgetc(m_out)) != EOF && c != '\n';)
        line += char(c);
    return line;
}

void ChildProcess::signal(int sig) const {
    if (m_pid > 0)
        kill(m_pid, sig);
}

bool ChildProcess::running() {
    if (m_pid <= 0)
        return false;
    // With WNOHANG, waitpid returns 0 while the child runs. Any other result, whether the child's
    // status or an error, ends the tracking, and m_status keeps what was read for wait.
    if (waitpid(m_pid, &m_status, WNOHANG) == 0)
        return true;
    m_pid = -1;
    return false;
}

int ChildProcess::wait(long* maxRssKb) {
    rusage usage{};
    if (m_pid > 0) {
        // wait4 blocks and fills usage; on Linux ru_maxrss is in kB. When running has already
        // reaped the child, the saved status is used and the peak memory reads 0.
        wait4(m_pid, &m_status, 0, &usage);
        m_pid = -1;
    }
    if (maxRssKb)
        *maxRssKb = usage.ru_maxrss;
    // Shell style: an exit code is returned as it is, and a signal as 128 plus its number, so
    // SIGKILL (9) gives 137.
    return WIFEXITED(m_status) ? WEXITSTATUS(m_status) : 128 + WTERMSIG(m_status);
}

void ChildProcess::stop(int graceMs) {
    if (m_pid <= 0)
        return;
    kill(m_pid, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(graceMs);
    while (running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5)); // polling step
    if (running())
        kill(m_pid, SIGKILL);
    wait();
}

} // namespace orvix::test

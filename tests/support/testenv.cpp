/*
 * Reads the paths the test script exports from the environment and throws when one is unset or
 * empty. It also gives the test layers shared helpers for files, temporary folders and shell
 * commands. The certificate folder holds the PFX password file that pfxPassword reads. TempDir
 * creates its folder with mkdtemp and removes it recursively, ignoring errors, when it is
 * destroyed.
 */
#include "tests/support/testenv.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace orvix::test {

std::string env(const char* name) {
    const char* value = std::getenv(name);
    if (!value || !*value)
        throw std::runtime_error(std::string(name) +
                                 " is not set: run the tests through scripts/test.sh");
    return value;
}

std::string certsDir() {
    return env("ORVIX_CERTS");
}
std::string schemasDir() {
    return env("ORVIX_REINF_SCHEMAS");
}
std::string sourceDir() {
    return env("ORVIX_SOURCE_DIR");
}

std::string pfxPassword() {
    std::string password = readFile(certsDir() + "/pfx-password");
    // Trailing CR and LF are stripped, so a password file saved with either line ending works.
    while (!password.empty() && (password.back() == '\n' || password.back() == '\r'))
        password.pop_back();
    return password;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    if (!(out << text))
        throw std::runtime_error("cannot write " + path);
}

TempDir::TempDir(const std::string& prefix) {
    // mkdtemp writes the random suffix into the string's own buffer, so pattern holds the created
    // path afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed for " + pattern);
    m_path = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

int run(const std::string& command, std::string* output) {
    // stderr is merged into the same pipe, so output holds both streams; if popen fails, the
    // result is -1.
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe)
        return -1;
    char buffer[4096];
    std::string text;
    while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe))
        text.append(buffer, n);
    const int status = pclose(pipe);
    if (output)
        *output = text;
    // A command ended by a signal also gives -1, just like a failed popen.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace orvix::test

/*
 * Test support driven by environment variables that scripts/test.sh sets. The folder lookups throw
 * when a variable is missing. It also provides whole-file read and write, a temporary folder that
 * removes itself, and a shell runner that captures stdout and stderr together. patchedSchemasDir
 * builds a patched copy of the schemas on its first call and returns the same folder afterwards.
 */
#include "testenv.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>

namespace efdtest {

namespace {

// An empty value counts as unset. Throwing instead of returning an empty path makes a run outside
// the script fail with a message naming the variable.
std::filesystem::path fromEnv(const char* name) {
    const char* value = std::getenv(name);
    if (!value || !*value)
        throw std::runtime_error(std::string(name) +
                                 " is not set: run the tests through scripts/test.sh");
    return value;
}

} // namespace

std::filesystem::path certsDir() {
    return fromEnv("ORVIX_CERTS");
}

std::filesystem::path schemasDir() {
    return fromEnv("ORVIX_REINF_SCHEMAS");
}

std::filesystem::path clientPfx() {
    return certsDir() / "client.pfx";
}

std::filesystem::path patchedSchemasDir() {
    namespace fs = std::filesystem;
    // Both statics are function-local, so the copy and the patches happen only on the first call,
    // and C++ runs the initialiser once even if several threads call at the same time. The folder
    // lives until the process exits. If the lambda throws, the next call tries again into the same
    // folder.
    static TempDir dir;
    static const bool ready = [] {
        const fs::path src = schemasDir();
        fs::copy(src, dir.path(), fs::copy_options::recursive);
        for (const char* name :
             {"R-9005-evtRet-v2_01_02_B.xsd", "R-9015-evtRetCons-v2_01_02_B.xsd"}) {
            const fs::path file = dir.path() / "v2_01_02" / name;
            // Replaces every empty minLength facet value with 0 in the two v2_01_02 files.
            writeFile(file, std::regex_replace(readFile(file), std::regex("minLength value=\"\""),
                                               "minLength value=\"0\""));
        }
        // Puts the xmldsig schema beside the 1.x batch schemas. overwrite_existing lets this
        // succeed if a file of that name is already there.
        fs::copy_file(src / "v1_05_01" / "xmldsig-core-schema.xsd",
                      dir.path() / "lote-v1_05_01" / "xmldsig-core-schema.xsd",
                      fs::copy_options::overwrite_existing);
        return true;
    }();
    (void)ready;
    return dir.path();
}

std::string pfxPassword() {
    std::string password = readFile(certsDir() / "pfx-password");
    // Strips only trailing CR and LF, so Unix or Windows line endings both give the bare password.
    // Other whitespace is kept.
    while (!password.empty() && (password.back() == '\n' || password.back() == '\r'))
        password.pop_back();
    return password;
}

// Binary mode keeps the bytes unchanged. A file that cannot be opened yields an empty string, not
// an error.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

TempDir::TempDir() {
    // mkdtemp overwrites the trailing XXXXXX in place, so the pattern must be a mutable buffer.
    std::string pattern = (std::filesystem::temp_directory_path() / "efdreinf-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload keeps the destructor from throwing.
    std::filesystem::remove_all(m_path, ec);
}

int run(const std::string& command, std::string* output) {
    // Appending 2>&1 captures stderr together with stdout. A failed popen returns -1 and leaves
    // output untouched.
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
    // Returns the exit code if the shell exited normally. A process ended by a signal gives -1,
    // the same value as a failed popen.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace efdtest

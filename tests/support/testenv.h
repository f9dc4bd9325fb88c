#pragma once

// What every layer's tests share: the paths scripts/test.sh exports, the test certificates,
// files, temporary folders and shell commands.

#include <filesystem>
#include <string>

namespace orvix::test {

// Paths the test script exports; a missing variable fails the test with a clear message.
std::string env(const char* name);
std::string certsDir();   // ORVIX_CERTS
std::string schemasDir(); // ORVIX_REINF_SCHEMAS
std::string sourceDir();  // ORVIX_SOURCE_DIR
// Password of the test PFX files (scripts/make-test-certs.sh makes a new one per machine).
std::string pfxPassword();

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& text);

// A fresh private temporary folder, removed with everything in it when the object goes away.
class TempDir {
public:
    explicit TempDir(const std::string& prefix = "orvix-test");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

// Runs a shell command, returning its exit status (-1 when it did not exit normally); its
// standard output and error go to `output` when given.
int run(const std::string& command, std::string* output = nullptr);

} // namespace orvix::test

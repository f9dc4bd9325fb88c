#pragma once

#include <filesystem>
#include <string>

namespace efdtest {

// Folders handed over by scripts/test.sh.
std::filesystem::path certsDir();   // ORVIX_CERTS
std::filesystem::path schemasDir(); // ORVIX_REINF_SCHEMAS
std::string pfxPassword();
std::filesystem::path clientPfx();

std::string readFile(const std::filesystem::path& path);
void writeFile(const std::filesystem::path& path, const std::string& text);

// A fresh temporary folder removed when the object goes away.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

// Runs a shell command, returning its exit status; output goes to `output` when given.
int run(const std::string& command, std::string* output = nullptr);

} // namespace efdtest

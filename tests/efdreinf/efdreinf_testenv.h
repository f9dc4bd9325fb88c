#pragma once

// The EFD-Reinf library tests' names for the shared test support (tests/support).

#include "tests/support/testenv.h"

#include <filesystem>
#include <string>

namespace efdtest {

// Folders handed over by scripts/test.sh.
std::filesystem::path certsDir();   // ORVIX_CERTS
std::filesystem::path schemasDir(); // ORVIX_REINF_SCHEMAS
std::string pfxPassword();
std::filesystem::path clientPfx();
// Copy of the official schemas, patched as the package needs to compile everywhere (broken
// facet of R-9005/R-9015, xmldsig file missing beside the 1.x batch schemas). One per process.
std::filesystem::path patchedSchemasDir();

std::string readFile(const std::filesystem::path& path);
void writeFile(const std::filesystem::path& path, const std::string& text);

using orvix::test::run;
using orvix::test::TempDir;

} // namespace efdtest

#pragma once

#include <string>

namespace orvix::test {

// Paths the test script exports; a missing variable fails the test with a clear message.
std::string env(const char* name);
std::string certsDir();   // ORVIX_CERTS
std::string schemasDir(); // ORVIX_REINF_SCHEMAS
std::string sourceDir();  // ORVIX_SOURCE_DIR
std::string readFile(const std::string& path);

} // namespace orvix::test

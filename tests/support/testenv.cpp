#include "testenv.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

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

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

} // namespace orvix::test

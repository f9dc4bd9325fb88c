/*
 * Provides the paths, password and file helpers the efdreinf tests use, delegating them to
 * orvix::test. patchedSchemasDir also builds a writable copy of the official schemas in a
 * temporary directory and adjusts it so the test fixtures validate. That copy is made once per
 * process and reused by every later call.
 */
#include "tests/efdreinf/efdreinf_testenv.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>

namespace efdtest {

std::filesystem::path certsDir() {
    return orvix::test::certsDir();
}

std::filesystem::path schemasDir() {
    return orvix::test::schemasDir();
}

std::filesystem::path clientPfx() {
    return certsDir() / "client.pfx";
}

std::filesystem::path patchedSchemasDir() {
    namespace fs = std::filesystem;
    // Function-local statics: the directory lives until the program exits, and the lambda runs
    // only on the first call, under C++'s thread-safe static initialization.
    static TempDir dir;
    static const bool ready = [] {
        const fs::path src = schemasDir();
        fs::copy(src, dir.path(), fs::copy_options::recursive);
        // In the two return schemas, every empty minLength value is rewritten to "0".
        for (const char* name :
             {"R-9005-evtRet-v2_01_02_B.xsd", "R-9015-evtRetCons-v2_01_02_B.xsd"}) {
            const fs::path file = dir.path() / "v2_01_02" / name;
            writeFile(file, std::regex_replace(readFile(file), std::regex("minLength value=\"\""),
                                               "minLength value=\"0\""));
        }
        // Copies the XML signature schema from v1_05_01 into lote-v1_05_01, overwriting any
        // existing file there.
        fs::copy_file(src / "v1_05_01" / "xmldsig-core-schema.xsd",
                      dir.path() / "lote-v1_05_01" / "xmldsig-core-schema.xsd",
                      fs::copy_options::overwrite_existing);
        return true;
    }();
    (void)ready;
    return dir.path();
}

std::string pfxPassword() {
    return orvix::test::pfxPassword();
}

std::string readFile(const std::filesystem::path& path) {
    return orvix::test::readFile(path.string());
}

void writeFile(const std::filesystem::path& path, const std::string& text) {
    orvix::test::writeFile(path.string(), text);
}

} // namespace efdtest

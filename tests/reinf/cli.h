#pragma once

// reinf-cli run as a scheduler runs it, on a test database: its exit code and what it printed.
// Needs REINF_CLI (the program's path), defined by the test targets that use it.

#include "tests/reinf/enginetest.h"

#include <array>
#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace enginetest {

struct Resultado {
    int saida = -1;
    std::string texto; // standard output and error
};

inline Resultado cli(const EngineDatabase& db, const std::string& argumentos) {
    const std::string comando =
        std::string(REINF_CLI) + " --conninfo '" + db.conninfo() + "' " + argumentos + " 2>&1";
    Resultado r;
    FILE* p = popen(comando.c_str(), "r");
    std::array<char, 4096> buffer{};
    size_t lidos = 0;
    while ((lidos = fread(buffer.data(), 1, buffer.size(), p)) > 0)
        r.texto.append(buffer.data(), lidos);
    const int status = pclose(p);
    r.saida = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

} // namespace enginetest

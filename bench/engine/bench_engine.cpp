// Sends N generated R-2010 events (one supplier each, all valid) through the engine to a
// receita-sim process with every wait at zero; prints the rate and the peak memory.
// usage: bench_engine [--events N]

#include "reinf/U_Eventos.h"
#include "tests/reinf/enginetest.h"

#include <chrono>
#include <cstring>
#include <iostream>
#include <sys/resource.h>

using namespace enginetest;

int main(int argc, char** argv) {
    int eventos = 1000;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--events") == 0)
            eventos = std::atoi(argv[i + 1]);
    if (eventos < 1 || eventos > 79999) {
        std::cerr << "--events must be between 1 and 79999\n";
        return 2;
    }
    try {
        EngineDatabase db;
        Simulator sim(0);
        db.useSimulator(sim);
        db.setSetting("espera_consulta_ms", "0");
        gerarServicosTomados(db, eventos, 0, true);
        // The contributor first: periodic events need an accepted R-1000.
        novoEvento(ApuracaoEmpresa1, teR1000);
        TTransmissor::getInstance().configurarTransmissor(ApuracaoEmpresa1);
        TEvento1000(ApuracaoEmpresa1).enviar();

        TEvento2010 servicos(ApuracaoEmpresa1);
        const auto inicio = std::chrono::steady_clock::now();
        servicos.enviar();
        const double segundos =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();

        const std::string sql = "select count(*) filter (where situacao_rfb = 'A') || ' ' || "
                                "count(*) filter (where situacao_rfb = 'P') || ' ' || "
                                "count(*) filter (where situacao_rfb = 'NE') from "
                                "orvix_fis.reinf_evento where tipo_evento = 'R2010'";
        rusage uso{};
        getrusage(RUSAGE_SELF, &uso);
        std::cout << "events sent and recorded: " << eventos << " in " << segundos
                  << " s = " << eventos / segundos
                  << " events/s (one event per batch, send + consultation)\n"
                  << "rows A P NE after the send: " << db.value(sql) << "\n"
                  << "peak memory (max RSS) of the process: " << uso.ru_maxrss / 1024 << " MB\n";
    } catch (const std::exception& e) {
        std::cerr << "bench_engine: " << e.what() << "\n";
        return 1;
    }
    return 0;
}

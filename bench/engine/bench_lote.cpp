// Batch mode against receita-sim, through the assessment workflow (lock, send, consultations,
// situation) on generated R-2010 months.
//
//   bench_lote p5 [--events 5000] [--sample 20]
//     The designed waits (2 s before a consultation, 2 s of processing at the simulator):
//     the month in batches of 50, against one event per batch timed on a sample of the same
//     month and extrapolated (the whole month one by one would take hours). The end states of
//     every row are compared with the whole month sent one by one with the waits at zero.
//   bench_lote p3 [--events 2000]
//     Every wait at zero, batches of 50: events sent and recorded per second, the rows' states
//     and the peak memory of the process.

#include "reinf/U_FluxoApuracao.h"
#include "tests/reinf/enginetest.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <map>
#include <string>
#include <sys/resource.h>

using namespace enginetest;

namespace {

constexpr int Recusado = 17; // one supplier the Receita refuses, so that the states differ

int opcao(int argc, char** argv, const char* nome, int padrao) {
    for (int i = 2; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], nome) == 0)
            return std::atoi(argv[i + 1]);
    return padrao;
}

// A closed month of `eventos` R-2010 plus the contributor's R-1000, pointed at `sim`.
void prepararMes(EngineDatabase& db, const Simulator& sim, int eventos, bool esperasProjetadas) {
    db.useSimulator(sim);
    db.setSetting("espera_consulta_ms", esperasProjetadas ? "2000" : "0");
    db.setSetting("espera_fechamento_ms", esperasProjetadas ? "3000" : "0");
    db.setSetting("consultas_por_lote", "100000");
    gerarServicosTomados(db, eventos, Recusado, true);
    novoEvento(ApuracaoEmpresa1, teR1000);
    db.exec("update orvix_fis.reinf_apuracao set situacao = 'FE' where id_reinf_apuracao = 1");
}

// Sends the month and consults until no row is in processing; seconds taken.
double enviarMes(EngineDatabase& db, int porLote) {
    const auto inicio = std::chrono::steady_clock::now();
    TFluxoApuracao fluxo(ApuracaoEmpresa1);
    fluxo.setEventosPorLote(porLote);
    // One by one with the waits at zero, the R-1000 may still be in processing when the next
    // event would leave: consult and send again, as a scheduler would.
    for (int tentativa = 0;; ++tentativa) {
        try {
            fluxo.enviar();
            break;
        } catch (const ErroFluxo& e) {
            if (e.tipo() != ErroFluxo::Tipo::Aguardando || tentativa == 5)
                throw;
            fluxo.consultar();
        }
    }
    while (db.value("select count(*) from orvix_fis.reinf_evento where situacao_rfb = 'P'") != "0")
        fluxo.consultar();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
}

// Row -> state, whether it holds a receipt, and the first occurrence code.
std::map<std::string, std::string> estados(EngineDatabase& db) {
    std::map<std::string, std::string> porLinha;
    orvix::data::Query q("data_base",
                         "select id_reinf_evento, situacao_rfb || ' ' || (numero_recibo is not "
                         "null)::text || ' ' || coalesce(substr(mensagem, 1, 6), '') estado "
                         "from orvix_fis.reinf_evento order by id_reinf_evento");
    q.open();
    for (; !q.eof(); q.next())
        porLinha[q.field("id_reinf_evento").asString()] = q.field("estado").asString();
    return porLinha;
}

std::string resumo(EngineDatabase& db) {
    return db.value("select count(*) filter (where situacao_rfb = 'A') || ' ' || "
                    "count(*) filter (where situacao_rfb = 'P') || ' ' || "
                    "count(*) filter (where situacao_rfb = 'NE') from orvix_fis.reinf_evento");
}

long memoriaMb() {
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    return uso.ru_maxrss / 1024;
}

int p5(int eventos, int amostra) {
    std::map<std::string, std::string> emLotes, umPorLote;
    double segundosEmLotes = 0, segundosAmostra = 0;
    {
        EngineDatabase db;
        Simulator sim(2000);
        prepararMes(db, sim, eventos, true);
        segundosEmLotes = enviarMes(db, 50);
        emLotes = estados(db);
        std::cout << "batch mode: " << eventos << " events in " << segundosEmLotes
                  << " s (rows A P NE: " << resumo(db) << ")\n";
    }
    {
        EngineDatabase db;
        Simulator sim(2000);
        prepararMes(db, sim, amostra, true);
        segundosAmostra = enviarMes(db, 1);
        std::cout << "one event per batch, sample: " << amostra << " events in " << segundosAmostra
                  << " s\n";
    }
    {
        EngineDatabase db;
        Simulator sim(0);
        prepararMes(db, sim, eventos, false);
        const double segundos = enviarMes(db, 1);
        umPorLote = estados(db);
        std::cout << "one event per batch, waits at zero (end states): " << eventos << " events in "
                  << segundos << " s (rows A P NE: " << resumo(db) << ")\n";
    }
    int diferentes = 0;
    for (const auto& [linha, estado] : emLotes) {
        const auto it = umPorLote.find(linha);
        if (it == umPorLote.end() || it->second != estado) {
            if (++diferentes <= 5)
                std::cout << "  row " << linha << ": batch '" << estado << "', one by one '"
                          << (it == umPorLote.end() ? "-" : it->second) << "'\n";
        }
    }
    diferentes += static_cast<int>(umPorLote.size() > emLotes.size());
    // Every row of the sample pays the same send, wait and consultation.
    const double extrapolado = segundosAmostra * eventos / amostra;
    std::printf("one event per batch, extrapolated from the sample: %.0f s\n", extrapolado);
    std::printf("rows with another end state: %d of %zu\n", diferentes, emLotes.size());
    std::printf("ratio (one by one / batch): %.1f\n", extrapolado / segundosEmLotes);
    return diferentes == 0 ? 0 : 1;
}

int p3(int eventos) {
    EngineDatabase db;
    Simulator sim(0);
    prepararMes(db, sim, eventos, false);
    const double segundos = enviarMes(db, 50);
    std::printf("engine, batches of 50: %d events sent and recorded in %.2f s = %.1f events/s\n",
                eventos, segundos, eventos / segundos);
    std::cout << "rows A P NE after the send: " << resumo(db) << "\n";
    std::printf("peak memory (max RSS) of the process: %ld MB\n", memoriaMb());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::string modo = argc > 1 ? argv[1] : "";
    try {
        if (modo == "p5")
            return p5(opcao(argc, argv, "--events", 5000), opcao(argc, argv, "--sample", 20));
        if (modo == "p3")
            return p3(opcao(argc, argv, "--events", 2000));
    } catch (const std::exception& e) {
        std::cerr << "bench_lote: " << e.what() << "\n";
        return 1;
    }
    std::cerr << "usage: bench_lote p5 [--events N] [--sample N] | p3 [--events N]\n";
    return 2;
}

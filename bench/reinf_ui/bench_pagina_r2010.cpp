// The services-taken page over one assessment with many R-2010 items: the time to open it
// (query, model and the first painted screen) and to scroll from its first row to its last,
// painting each page on the way. Prints the figures bench/run.sh reads.
//   bench_pagina_r2010 --conninfo STR [--apuracao ID] [--no-scroll]

#include "U_PaginaServicosTomados.h"
#include "database.h"
#include "dataset.h"

#include <QApplication>
#include <QScrollBar>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

namespace {

using Relogio = std::chrono::steady_clock;

// Enough painted pages for a steady figure; all 3,000 pages of 100,000 rows take minutes.
constexpr int MaximoPaginas = 300;

double segundosDesde(Relogio::time_point inicio) {
    return std::chrono::duration<double>(Relogio::now() - inicio).count();
}

} // namespace

int main(int argc, char** argv) {
    std::string conninfo;
    long long apuracao = 1;
    bool rolar = true;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--conninfo") && i + 1 < argc)
            conninfo = argv[++i];
        else if (!std::strcmp(argv[i], "--apuracao") && i + 1 < argc)
            apuracao = std::stoll(argv[++i]);
        else if (!std::strcmp(argv[i], "--no-scroll"))
            rolar = false;
    }
    if (conninfo.empty()) {
        std::fprintf(stderr,
                     "usage: bench_pagina_r2010 --conninfo STR [--apuracao ID] [--no-scroll]\n");
        return 1;
    }
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    orvix::data::Database banco("data_base");
    banco.setParams({"SERVER NAME=" + conninfo});
    banco.connection();

    TGradeServicosTomados grade;
    grade.resize(1280, 720);
    grade.show();
    QApplication::processEvents();

    // the statement alone, rows fetched into a dataset, as a reference for the page's time
    const auto consulta = Relogio::now();
    {
        orvix::data::DataSet so("data_base");
        so.setSql(TGradeServicosTomados::Sql);
        so.bind("id_reinf_apuracao", std::int64_t(apuracao));
        so.open();
    }
    const double segundosConsulta = segundosDesde(consulta);

    const auto abertura = Relogio::now();
    const std::clock_t cpuAbertura = std::clock();
    grade.abrir(apuracao);
    grade.view()->viewport()->repaint();
    const double segundosAbertura = segundosDesde(abertura);
    const double cpuSegundosAbertura = double(std::clock() - cpuAbertura) / CLOCKS_PER_SEC;
    const int linhas = grade.gridModel()->dataRowCount();

    // Pages spread evenly from the first row to the last, each one painted: every row is
    // reached without drawing all of them.
    QScrollBar* barra = grade.view()->verticalScrollBar();
    const int paginas =
        rolar ? std::min(MaximoPaginas, barra->maximum() / barra->pageStep() + 1) : 0;
    const auto rolagem = Relogio::now();
    for (int pagina = 0; pagina < paginas; ++pagina) {
        barra->setValue(paginas > 1 ? int(std::int64_t(barra->maximum()) * pagina / (paginas - 1))
                                    : 0);
        grade.view()->viewport()->repaint();
    }
    const double segundosRolagem = segundosDesde(rolagem);

    std::printf("rows: %d\n", linhas);
    std::printf("query alone (rows into a dataset): %.3f s\n", segundosConsulta);
    std::printf("page opened (query + model + first paint): %.3f s\n", segundosAbertura);
    std::printf("  of which this process's CPU: %.3f s\n", cpuSegundosAbertura);
    if (rolar)
        std::printf("scrolled from the first row to the last: %.3f s (%d pages, %.2f ms per "
                    "page)\n",
                    segundosRolagem, paginas, 1000.0 * segundosRolagem / std::max(paginas, 1));
    banco.detach();
    return linhas > 0 ? 0 : 2;
}

// The services-taken page over one assessment with many R-2010 items: the time to open it
// (its first rows painted), the time until every row is in while the screen stays usable (and
// the longest the screen stopped answering meanwhile), and the time to scroll from its first
// row to its last, painting each page on the way. Prints the figures bench/run.sh reads.
//   bench_pagina_r2010 --conninfo STR [--apuracao ID] [--no-scroll]

#include "datalayer/database.h"
#include "datalayer/dataset.h"
#include "reinf_ui/U_PaginaServicosTomados.h"

#include <QApplication>
#include <QEventLoop>
#include <QScrollBar>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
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

    // The rows arrive through the event loop; a 5 ms timer shows how long the screen stalls.
    double maiorPausa = 0;
    auto ultimoTique = Relogio::now();
    QTimer tique;
    QObject::connect(&tique, &QTimer::timeout, [&] {
        maiorPausa = std::max(maiorPausa, segundosDesde(ultimoTique));
        ultimoTique = Relogio::now();
    });
    auto esperaSinal = [&](auto sinal, const std::function<bool()>& pronto) {
        if (pronto())
            return;
        QEventLoop espera;
        QObject::connect(&grade.abertura(), sinal, &espera, &QEventLoop::quit);
        espera.exec();
    };

    const auto abertura = Relogio::now();
    const std::clock_t cpuAbertura = std::clock();
    tique.start(5);
    grade.abrir(apuracao);
    esperaSinal(&ProgressiveOpen::firstRows, [&] {
        return grade.gridModel()->dataRowCount() > 0 || !grade.abertura().loading();
    });
    grade.view()->viewport()->repaint();
    const double segundosAbertura = segundosDesde(abertura);
    const double cpuSegundosAbertura = double(std::clock() - cpuAbertura) / CLOCKS_PER_SEC;
    const int linhasIniciais = grade.gridModel()->dataRowCount();

    esperaSinal(&ProgressiveOpen::completed, [&] { return !grade.abertura().loading(); });
    tique.stop();
    maiorPausa = std::max(maiorPausa, segundosDesde(ultimoTique));
    grade.view()->viewport()->repaint();
    const double segundosCompleto = segundosDesde(abertura);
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
    std::printf("page opened (first %d rows painted): %.3f s\n", linhasIniciais, segundosAbertura);
    std::printf("  of which this process's CPU: %.3f s\n", cpuSegundosAbertura);
    std::printf("every row in, screen answering meanwhile: %.3f s\n", segundosCompleto);
    std::printf("  longest the screen stopped answering meanwhile: %.3f s\n", maiorPausa);
    if (rolar)
        std::printf("scrolled from the first row to the last: %.3f s (%d pages, %.2f ms per "
                    "page)\n",
                    segundosRolagem, paginas, 1000.0 * segundosRolagem / std::max(paginas, 1));
    banco.detach();
    return linhas > 0 ? 0 : 2;
}

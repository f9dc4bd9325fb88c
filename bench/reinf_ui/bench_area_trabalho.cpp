// The assessment workspace over a large month: how long its UI thread stops answering (the
// longest gap between the ticks of a 5 ms timer on that thread) while the workspace opens, the
// user goes to every event page and the workflow's actions run, and how long each page takes
// to show its first rows. Prints the figures bench/run.sh reads.
//   bench_area_trabalho --conninfo STR [--apuracao ID]

#include "datalayer/database.h"
#include "forms/datagrid.h"
#include "forms/errorboundary.h"
#include "forms/messagedialog.h"
#include "reinf/U_FluxoApuracao.h"
#include "reinf_ui/U_ApuracaoReinf.h"
#include "reinf_ui/U_ApuracaoReinfDetalhes.h"
#include "reinf_ui/U_PaginaDirf.h"
#include "reinf_ui/U_PaginaEvento.h"

#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using Relogio = std::chrono::steady_clock;

double segundosDesde(Relogio::time_point inicio) {
    return std::chrono::duration<double>(Relogio::now() - inicio).count();
}

// The longest gap between the ticks of a timer on the UI thread, per phase and overall.
class MedidorPausas {
public:
    MedidorPausas() {
        QObject::connect(&m_tique, &QTimer::timeout, [this] { tique(); });
        m_tique.setTimerType(Qt::PreciseTimer);
    }
    void inicia() {
        m_ultimo = Relogio::now();
        m_tique.start(5);
    }
    void para() {
        tique();
        m_tique.stop();
    }
    // Starts a new phase; the figure of the one that ends is returned.
    double fase() {
        tique();
        return std::exchange(m_daFase, 0.0);
    }
    double maior() const { return m_maior; }

private:
    void tique() {
        const double pausa = segundosDesde(m_ultimo);
        m_maior = std::max(m_maior, pausa);
        m_daFase = std::max(m_daFase, pausa);
        m_ultimo = Relogio::now();
    }

    QTimer m_tique;
    Relogio::time_point m_ultimo = Relogio::now();
    double m_maior = 0;
    double m_daFase = 0;
};

// Runs the event loop until `pronto` holds (checked on every turn of a 1 ms timer).
void esperaAte(const std::function<bool()>& pronto) {
    if (pronto())
        return;
    QEventLoop espera;
    QTimer verifica;
    QObject::connect(&verifica, &QTimer::timeout, [&] {
        if (pronto())
            espera.quit();
    });
    verifica.start(1);
    espera.exec();
}

// The grid of a page in view (the DIRF page: the sub-page's).
DataGrid* gradeVisivel(QWidget* pagina) {
    for (DataGrid* grade : pagina->findChildren<DataGrid*>())
        if (grade->isVisible())
            return grade;
    return nullptr;
}

struct Figura {
    std::string nome;
    double segundos;
    double pausa;
};

class Roteiro {
public:
    Roteiro(TF_ApuracaoReinfDetalhes& tela, MedidorPausas& medidor)
        : m_tela(tela), m_medidor(medidor) {}

    // Every event page in tab order (the DIRF page by each of its sub-pages): the time until its
    // grid shows rows (or the page read it all, empty).
    void visitaPaginas() {
        m_tela.pgctrlApuracao->setCurrentWidget(m_tela.tbApuracao);
        for (TPaginaEvento* pagina : m_tela.paginas) {
            if (pagina->findChildren<DataGrid*>().isEmpty())
                continue; // a type not declared yet
            auto* dirf = qobject_cast<TPaginaDirf*>(pagina);
            mede("page " + nome(pagina, dirf), [&] {
                m_tela.pgctrlEventos->setCurrentWidget(pagina);
                esperaPrimeiras(pagina);
            });
            if (!dirf)
                continue;
            const int entrada = dirf->PgC_Dirf->currentIndex();
            for (int i = 0; i < dirf->PgC_Dirf->count(); ++i)
                if (i != entrada)
                    mede("page " + nome(pagina, dirf, i), [&] {
                        dirf->PgC_Dirf->setCurrentIndex(i);
                        esperaPrimeiras(pagina);
                    });
        }
    }

    // A workflow action as the workspace runs it: behind the progress dialog, then the pages
    // it touched read again.
    void acao(const std::string& nome, const std::function<void(TFluxoApuracao&)>& operacao) {
        mede(nome, [&] {
            try {
                m_tela.executaAcao(QString::fromStdString(nome), operacao);
            } catch (const std::exception& e) {
                std::fprintf(stderr, "%s failed: %s\n", nome.c_str(), e.what());
                m_falhas++;
            }
        });
    }

    void mede(const std::string& nome, const std::function<void()>& passo) {
        m_medidor.fase();
        const auto inicio = Relogio::now();
        passo();
        m_figuras.push_back({nome, segundosDesde(inicio), m_medidor.fase()});
    }

    const std::vector<Figura>& figuras() const { return m_figuras; }
    int falhas() const { return m_falhas; }

private:
    static std::string nome(TPaginaEvento* pagina, TPaginaDirf* dirf, int sub = -1) {
        if (!dirf)
            return pagina->titulo().toStdString();
        return dirf->PgC_Dirf->tabText(sub < 0 ? dirf->PgC_Dirf->currentIndex() : sub)
            .toStdString();
    }

    void esperaPrimeiras(TPaginaEvento* pagina) {
        esperaAte([pagina] {
            DataGrid* grade = gradeVisivel(pagina);
            return !pagina->lendo() || (grade && grade->gridModel()->dataRowCount() > 0);
        });
        if (DataGrid* grade = gradeVisivel(pagina))
            grade->view()->viewport()->repaint();
    }

    TF_ApuracaoReinfDetalhes& m_tela;
    MedidorPausas& m_medidor;
    std::vector<Figura> m_figuras;
    int m_falhas = 0;
};

} // namespace

int main(int argc, char** argv) {
    std::string conninfo;
    long long apuracao = 1;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--conninfo") && i + 1 < argc)
            conninfo = argv[++i];
        else if (!std::strcmp(argv[i], "--apuracao") && i + 1 < argc)
            apuracao = std::stoll(argv[++i]);
    }
    if (conninfo.empty()) {
        std::fprintf(stderr, "usage: bench_area_trabalho --conninfo STR [--apuracao ID]\n");
        return 1;
    }
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    orvix::data::Database banco("data_base");
    banco.setParams({"SERVER NAME=" + conninfo});
    banco.connection();
    // every question answered "Sim"; every error counted and printed
    MessageDialog::setAnswerer([](const MessageDialog::Request& caixa) {
        const int sim = caixa.indexOf(QMessageBox::Yes);
        return sim >= 0 ? sim : 0;
    });
    int erros = 0;
    ErrorBoundary::setRoute([&erros](QObject*, const std::exception& e) {
        std::fprintf(stderr, "error: %s\n", e.what());
        ++erros;
    });

    TF_ApuracaoReinf lista;
    lista.show();
    QApplication::processEvents();
    lista.cmbEmpresa->setCurrentIndex(lista.cmbEmpresa->findData(qlonglong(1)));
    QApplication::processEvents();
    if (!lista.MainTable.locate("id_reinf_apuracao", std::int64_t(apuracao))) {
        std::fprintf(stderr, "assessment %lld not in the list\n", apuracao);
        return 2;
    }

    MedidorPausas medidor;
    std::vector<Figura> figuras;
    int falhas = 0;
    Relogio::time_point abertura;
    lista.aoAbrirDetalhes = [&](TF_ApuracaoReinfDetalhes& tela) {
        // once the workspace is up and painted: its opening, the pages, the actions
        QTimer::singleShot(0, &tela, [&] {
            tela.repaint();
            figuras.push_back({"workspace opened", segundosDesde(abertura), medidor.fase()});
            Roteiro roteiro(tela, medidor);
            roteiro.visitaPaginas();
            roteiro.acao("action Apurar R-2010", [](TFluxoApuracao& f) { f.apurar({teR2010}); });
            roteiro.acao("action Apurar R-4020", [](TFluxoApuracao& f) { f.apurar({teR4020}); });
            roteiro.acao("action Consultar", [](TFluxoApuracao& f) { f.consultar(); });
            roteiro.visitaPaginas();
            figuras.insert(figuras.end(), roteiro.figuras().begin(), roteiro.figuras().end());
            falhas = roteiro.falhas();
            tela.B_Sair->click();
        });
    };
    medidor.inicia();
    abertura = Relogio::now();
    lista.B_Altera->click();
    medidor.para();

    for (const Figura& f : figuras)
        std::printf("%-40s %8.3f s   longest stall %6.1f ms\n", f.nome.c_str(), f.segundos,
                    1000 * f.pausa);
    double primeiras = 0;
    for (const Figura& f : figuras)
        if (f.nome.rfind("page ", 0) == 0)
            primeiras = std::max(primeiras, f.segundos);
    std::printf("slowest page to show its first rows: %.3f s\n", primeiras);
    std::printf("longest UI stall overall: %.1f ms\n", 1000 * medidor.maior());
    std::printf("failed actions: %d, errors shown: %d\n", falhas, erros);
    banco.detach();
    return falhas == 0 && erros == 0 ? 0 : 2;
}

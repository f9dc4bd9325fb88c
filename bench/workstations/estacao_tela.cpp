// One workstation of the load bench that works through the screens, as an accountant would:
// picks the company and its month on the assessment list, opens the workspace and clicks
// Apurar, Fechar, Enviar and Consultar (until the month is "Enviado"), answering "Sim" to every
// question. A step that finds the month in use by another workstation is clicked again a moment
// later. Prints one line per step ("STEP 0" or "STEP 1 message"), as the reinf-cli stations log
// theirs, and exits non-zero when the month did not end "EV".
//   estacao_tela --conninfo STR --empresa CODE --apuracao ID [--estacao NAME] [--usuario NAME]

#include "datalayer/database.h"
#include "forms/errorboundary.h"
#include "forms/messagedialog.h"
#include "forms/progressdialog.h"
#include "reinf_ui/U_ApuracaoReinf.h"
#include "reinf_ui/U_ApuracaoReinfDetalhes.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

namespace {

struct Opcoes {
    std::string conninfo;
    std::string estacao = "estacao-tela";
    std::string usuario = "contador.tela";
    long long empresa = 0;
    long long apuracao = 0;
};

bool lerOpcoes(int argc, char** argv, Opcoes& o) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string nome = argv[i];
        const char* valor = argv[i + 1];
        if (nome == "--conninfo")
            o.conninfo = valor;
        else if (nome == "--empresa")
            o.empresa = std::stoll(valor);
        else if (nome == "--apuracao")
            o.apuracao = std::stoll(valor);
        else if (nome == "--estacao")
            o.estacao = valor;
        else if (nome == "--usuario")
            o.usuario = valor;
        else
            return false;
    }
    return !o.conninfo.empty() && o.empresa > 0 && o.apuracao > 0;
}

// What the screens said during one click: every box and every error shown.
struct Falas {
    QStringList textos;
    bool emUso() const {
        for (const QString& t : textos)
            if (t.contains(QStringLiteral("em uso por")))
                return true;
        return false;
    }
};

class Estacao {
public:
    explicit Estacao(TF_ApuracaoReinfDetalhes& tela) : m_tela(tela) {}

    // Clicks `botao` again while the month is in use elsewhere; true when the month then is in
    // `situacaoEsperada` (empty: any) and nothing else was said.
    bool clica(QPushButton* botao, const QString& situacaoEsperada, Falas& falas) {
        for (int tentativa = 0; tentativa < 300; ++tentativa) {
            falas.textos.clear();
            botao->click();
            if (!falas.emUso())
                break;
            QThread::msleep(200);
        }
        return situacaoEsperada.isEmpty() ? falas.textos.isEmpty()
                                          : m_tela.situacao() == situacaoEsperada;
    }

    static bool relata(const char* passo, bool chegou, const Falas& falas) {
        std::printf("%s %d %s\n", passo, chegou ? 0 : 1,
                    chegou ? "" : falas.textos.join(QStringLiteral(" | ")).toStdString().c_str());
        std::fflush(stdout);
        return chegou;
    }

    bool mesInteiro(Falas& falas) {
        m_tela.pgctrlApuracao->setCurrentWidget(m_tela.tbApuracao);
        if (!relata("assess", clica(m_tela.btnApurar, QStringLiteral("AB"), falas), falas))
            return false;
        m_tela.pgctrlApuracao->setCurrentWidget(m_tela.tbFechamento);
        if (!relata("close", clica(m_tela.btnFechar, QStringLiteral("FE"), falas), falas))
            return false;
        // what the send leaves in processing is decided by the consultations that follow
        clica(m_tela.btnEnviar, QStringLiteral("EV"), falas);
        relata("send", true, falas);
        bool enviado = m_tela.situacao() == QStringLiteral("EV");
        for (int consulta = 0; consulta < 200 && !enviado; ++consulta) {
            QThread::msleep(200);
            enviado = clica(m_tela.btnConsultar, QStringLiteral("EV"), falas);
        }
        return relata("consult", enviado, falas);
    }

private:
    TF_ApuracaoReinfDetalhes& m_tela;
};

} // namespace

int main(int argc, char** argv) {
    Opcoes opcoes;
    if (!lerOpcoes(argc, argv, opcoes)) {
        std::fprintf(stderr, "usage: estacao_tela --conninfo STR --empresa CODE --apuracao ID "
                             "[--estacao NAME] [--usuario NAME]\n");
        return 1;
    }
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    orvix::data::Database banco("data_base");
    banco.setParams({"SERVER NAME=" + opcoes.conninfo, "ERP USER=" + opcoes.usuario,
                     "WORKSTATION=" + opcoes.estacao});
    banco.connection();

    Falas falas;
    MessageDialog::setAnswerer([&falas](const MessageDialog::Request& caixa) {
        falas.textos << caixa.text;
        const int sim = caixa.indexOf(QMessageBox::Yes);
        return sim >= 0 ? sim : 0;
    });
    ErrorBoundary::setRoute([&falas](QObject*, const std::exception& e) {
        falas.textos << QString::fromUtf8(e.what());
    });
    ProgressDialog::setSummaryAnswerer([](const ProgressDialog::Summary&) { return false; });

    TF_ApuracaoReinf lista;
    lista.show();
    QApplication::processEvents();
    lista.cmbEmpresa->setCurrentIndex(lista.cmbEmpresa->findData(qlonglong(opcoes.empresa)));
    QApplication::processEvents();
    if (!lista.MainTable.locate("id_reinf_apuracao", std::int64_t(opcoes.apuracao))) {
        std::fprintf(stderr, "assessment %lld not on company %lld's list\n", opcoes.apuracao,
                     opcoes.empresa);
        return 2;
    }
    bool enviado = false;
    lista.aoAbrirDetalhes = [&](TF_ApuracaoReinfDetalhes& tela) {
        QTimer::singleShot(0, &tela, [&] {
            enviado = Estacao(tela).mesInteiro(falas);
            tela.B_Sair->click();
        });
    };
    lista.B_Altera->click();
    banco.detach();
    return enviado ? 0 : 3;
}

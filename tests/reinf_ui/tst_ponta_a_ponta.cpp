// Whole months driven only through the screens, as an accountant would: picks on the list,
// clicks on the workspace and answers to its boxes, against the Receita simulator. The
// database is only read, to check what the screens left behind.

#include "reinf_ui/U_PaginaServicosTomados.h"
#include "tests/reinf_ui/protocolo.h"
#include "tests/reinf_ui/telas.h"

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <sstream>

using Tela = TF_ApuracaoReinfDetalhes;

class PontaAPontaTest : public TelasTest {
protected:
    // Picks the company on the list and its October row on the grid, and opens it.
    void outubro(long long empresa, const std::function<void(Tela&)>& acao) {
        abreLista(empresa);
        DataGridView* grade = lista->grdPrincipal->view();
        DataSetModel* modelo = grade->gridModel();
        int coluna = -1;
        for (int c = 0; c < modelo->columnCount(); ++c)
            if (modelo->columns()[c].fieldName == "competencia")
                coluna = c;
        bool achou = false;
        for (int linha = 0; linha < modelo->rowCount() && !achou; ++linha)
            if (modelo->data(modelo->index(linha, coluna), Qt::DisplayRole) == "Outubro/2026") {
                grade->setCurrentIndex(modelo->index(linha, coluna));
                achou = true;
            }
        ASSERT_TRUE(achou) << "no October on the list of company " << empresa;
        naTela([&] { lista->B_Altera->click(); }, acao);
    }

    static void fechamento(Tela& tela) { tela.pgctrlApuracao->setCurrentWidget(tela.tbFechamento); }
    static void apurar(Tela& tela) {
        tela.pgctrlApuracao->setCurrentWidget(tela.tbApuracao);
        tela.btnApurar->click();
    }
    static void fechar(Tela& tela) {
        fechamento(tela);
        tela.btnFechar->click();
    }
    static void enviar(Tela& tela) {
        fechamento(tela);
        tela.btnEnviar->click();
    }
    static void consultarFechamento(Tela& tela) {
        fechamento(tela);
        PainelEvento& painel = tela.painel(teR2099);
        ASSERT_TRUE(painel.consulta->isVisibleTo(painel.quadro)) << "no consult link on R-2099";
        emit painel.consulta->linkActivated(QStringLiteral("#"));
    }
    static void apurarServicosTomados(Tela& tela) {
        tela.pgctrlApuracao->setCurrentWidget(tela.tbApuracao);
        auto& pagina = *static_cast<TPaginaServicosTomados*>(tela.pagina(teR2010));
        tela.pgctrlEventos->setCurrentWidget(&pagina);
        pagina.btnApurarServicosTomados->click();
    }
    // Apurar, Fechar and Enviar of an open month, each step checked on the screen.
    void ateEnviado(Tela& tela) {
        apurar(tela);
        fechar(tela);
        ASSERT_EQ(tela.situacao(), "FE");
        enviar(tela);
        ASSERT_EQ(tela.situacao(), "EV") << falhas().toStdString();
    }

    QString falhas() const { return (erros + mensagens).join('|'); }
    std::string situacaoGravada(int apuracao) {
        return db.value("select situacao from orvix_fis.reinf_apuracao where id_reinf_apuracao = " +
                        std::to_string(apuracao));
    }
    // Event rows of the assessment in a state, by type: "R2010,R2099".
    std::string eventos(int apuracao, const std::string& condicao) {
        return db.value("select coalesce(string_agg(tipo_evento, ',' order by id_reinf_evento), "
                        "'') from orvix_fis.reinf_evento where id_reinf_apuracao = " +
                        std::to_string(apuracao) + " and " + condicao);
    }
    // "id:protocol" of the assessment's rows that match.
    std::string respostas(const std::string& condicao) {
        return db.value("select coalesce(string_agg(id_reinf_evento || ':' || "
                        "coalesce(numero_protocolo, ''), ',' order by id_reinf_evento), '') "
                        "from orvix_fis.reinf_evento where id_reinf_apuracao = 1 and " +
                        condicao);
    }
    static std::string ids(const std::string& respostas) {
        std::string lista;
        std::stringstream entrada(respostas);
        for (std::string item; std::getline(entrada, item, ',');)
            lista += (lista.empty() ? "" : ",") + item.substr(0, item.find(':'));
        return lista;
    }
    int lotesRecebidos(const enginetest::Simulator& sim) {
        const std::string estado = sim.state();
        int lotes = 0;
        for (auto pos = estado.find("\"protocol\""); pos != std::string::npos;
             pos = estado.find("\"protocol\"", pos + 1))
            ++lotes;
        return lotes;
    }
};

// Company 1: the month sent and accepted, reopened, its services taken assessed again (the
// accepted event withdrawn at the Receita) and sent again; company 3 closed and sent.
TEST_F(PontaAPontaTest, MesesEnviadosReabertosECorrigidosPelasTelas) {
    enginetest::Simulator sim;
    db.useSimulator(sim);
    outubro(1, [&](Tela& tela) {
        ateEnviado(tela);
        EXPECT_EQ(eventos(1, "situacao_rfb <> 'A'"), "");
        EXPECT_EQ(tela.painel(teR2010).cor, Tela::Verde);
        EXPECT_EQ(tela.painel(teR2099).cor, Tela::Verde);

        // the protocol report, to PDF, lists every accepted event with its protocol
        QTemporaryDir pasta;
        const QString relatorio = TextoDoProtocolo(tela, pasta);
        const QStringList protocolos =
            QString::fromStdString(
                db.value("select string_agg(numero_protocolo, ',') from orvix_fis.reinf_evento "
                         "where id_reinf_apuracao = 1 and situacao_rfb = 'A'"))
                .split(',', Qt::SkipEmptyParts);
        EXPECT_GT(protocolos.size(), 5);
        for (const QString& protocolo : protocolos)
            EXPECT_TRUE(relatorio.contains(protocolo)) << protocolo.toStdString();

        fechar(tela); // "Reabrir", confirmed
        ASSERT_EQ(tela.situacao(), "AB") << falhas().toStdString();
        const std::string autorizado = eventos(1, "tipo_evento = 'R2010'");
        ASSERT_EQ(autorizado, "R2010");

        apurarServicosTomados(tela);
        EXPECT_TRUE(mensagens.last().startsWith("ATENÇÃO! Este evento já foi autorizado"))
            << mensagens.last().toStdString();
        EXPECT_EQ(eventos(1, "tipo_evento = 'R9000' and situacao_rfb = 'A'"), "R9000");
        EXPECT_EQ(eventos(1, "tipo_evento = 'R2010' and situacao_rfb = 'NE'"), "R2010");
        fechamento(tela);
        EXPECT_EQ(tela.painel(teR2010).cor, Tela::Vermelho);

        fechar(tela);
        ASSERT_EQ(tela.situacao(), "FE") << falhas().toStdString();
        enviar(tela);
        EXPECT_EQ(tela.situacao(), "EV") << falhas().toStdString();
        EXPECT_EQ(tela.painel(teR2010).cor, Tela::Verde);
    });
    EXPECT_EQ(situacaoGravada(1), "EV");
    EXPECT_EQ(eventos(1, "situacao_rfb <> 'A'"), "");

    outubro(3, [&](Tela& tela) {
        fechar(tela);
        ASSERT_EQ(tela.situacao(), "FE") << falhas().toStdString();
        enviar(tela);
        EXPECT_EQ(tela.situacao(), "EV") << falhas().toStdString();
    });
    EXPECT_EQ(situacaoGravada(2), "EV");
    EXPECT_EQ(eventos(2, "situacao_rfb <> 'A'"), "");
    EXPECT_TRUE(erros.isEmpty()) << erros.join('|').toStdString();
}

// The closings stay in processing longer than the send waits: the month is "PR" until the
// R-2099 panel's "consultar" finds them accepted. A consultation that fails, on a workspace
// just opened, leaves the month in processing.
TEST_F(PontaAPontaTest, FechamentoEmProcessamentoAteAConsulta) {
    enginetest::Simulator sim;
    db.useSimulator(sim);
    outubro(1, [&](Tela& tela) {
        ateEnviado(tela);
        fechar(tela); // reopened: only the closings go again
        fechar(tela);
        ASSERT_EQ(tela.situacao(), "FE") << falhas().toStdString();
        sim.control("POST", "delay", "600000");
        enviar(tela);
        EXPECT_EQ(tela.situacao(), "PR") << falhas().toStdString();
        EXPECT_EQ(tela.painel(teR2099).cor, Tela::Laranja);
    });
    EXPECT_EQ(situacaoGravada(1), "PR");

    sim.control("POST", "faults", "http500@consulta");
    erros.clear();
    outubro(1, [&](Tela& tela) {
        consultarFechamento(tela);
        EXPECT_EQ(tela.situacao(), "PR");
        EXPECT_EQ(tela.txtSituacaoDescricao->text(), "Em Processamento");
    });
    EXPECT_EQ(situacaoGravada(1), "PR");
    EXPECT_EQ(eventos(1, "situacao_rfb = 'P'"), "R2099,R4099");

    sim.control("DELETE", "faults");
    sim.control("POST", "process");
    erros.clear();
    outubro(1, [&](Tela& tela) {
        consultarFechamento(tela);
        EXPECT_EQ(tela.situacao(), "EV") << falhas().toStdString();
        EXPECT_EQ(tela.painel(teR2099).cor, Tela::Verde);
    });
    EXPECT_EQ(situacaoGravada(1), "EV");
    EXPECT_TRUE(erros.isEmpty()) << erros.join('|').toStdString();
}

// The Receita stops answering in the middle of a send: the error says so, every answer already
// received stays on its row, the month stays closed, and the next send carries only the rest.
TEST_F(PontaAPontaTest, FalhaDeTransporteNoMeioDoEnvio) {
    enginetest::Simulator sim;
    db.useSimulator(sim);
    outubro(1, [&](Tela& tela) {
        apurar(tela);
        fechar(tela);
        ASSERT_EQ(tela.situacao(), "FE");
        // two batches go through, every later one fails
        sim.control("POST", "faults", "delay:0@recepcao*2");
        sim.control("POST", "faults", "http500@recepcao");
        enviar(tela);
        EXPECT_TRUE(falhas().contains("Erro ao Tentar Transmitir. ")) << falhas().toStdString();
        EXPECT_EQ(tela.situacao(), "FE");
        const std::string aceitos = respostas("situacao_rfb = 'A'");
        const std::string pendentes = eventos(1, "situacao_rfb <> 'A'");
        EXPECT_FALSE(aceitos.empty());
        ASSERT_FALSE(pendentes.empty());

        sim.control("DELETE", "faults");
        const int antes = lotesRecebidos(sim);
        erros.clear();
        enviar(tela);
        EXPECT_EQ(tela.situacao(), "EV") << falhas().toStdString();
        EXPECT_EQ(eventos(1, "situacao_rfb <> 'A'"), "");
        // the answered events were not sent again: their protocols stand, and no more batches
        // went out than events were pending
        EXPECT_EQ(respostas("id_reinf_evento in (" + ids(aceitos) + ")"), aceitos);
        const int pendentesAntes = int(std::count(pendentes.begin(), pendentes.end(), ',')) + 1;
        EXPECT_LE(lotesRecebidos(sim) - antes, pendentesAntes);
    });
    EXPECT_EQ(situacaoGravada(1), "EV");
}

// A reopening the Receita refuses keeps the month sent, and the user reads why.
TEST_F(PontaAPontaTest, ReaberturaRecusadaMantemEnviado) {
    enginetest::Simulator sim;
    db.useSimulator(sim);
    outubro(1, [&](Tela& tela) {
        ateEnviado(tela);
        sim.control("POST", "reset"); // the Receita no longer knows the closing
        fechar(tela);
        EXPECT_EQ(tela.situacao(), "EV");
        EXPECT_EQ(tela.txtSituacaoDescricao->text(), "Enviado");
        EXPECT_TRUE(falhas().contains("A Receita recusou a reabertura")) << falhas().toStdString();
    });
    EXPECT_EQ(situacaoGravada(1), "EV");
}

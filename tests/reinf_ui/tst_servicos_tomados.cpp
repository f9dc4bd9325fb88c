#include "reinf/U_FluxoApuracao.h"
#include "reinf_ui/U_PaginaServicosTomados.h"
#include "tests/reinf_ui/telas.h"
#include "tests/support/wait.h"

#include "datalayer/connection.h"
#include "datalayer/query.h"
#include "forms/progressdialog.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QToolButton>
#include <libpq-fe.h>

using Tela = TF_ApuracaoReinfDetalhes;

namespace {

TPaginaServicosTomados& paginaDe(Tela& tela) {
    return *static_cast<TPaginaServicosTomados*>(tela.pagina(teR2010));
}

// Texts of one column for every item row of the grid, in view order.
QStringList coluna(TGradeServicosTomados& grade, const char* campo) {
    DataSetModel& modelo = *grade.gridModel();
    int indice = -1;
    for (int c = 0; c < modelo.columnCount(); ++c)
        if (modelo.columns()[c].fieldName == campo)
            indice = c;
    QStringList textos;
    for (int linha = 0; linha < modelo.rowCount(); ++linha)
        if (!modelo.isGroupRow(linha))
            textos << modelo.cellText(modelo.dataRowOf(linha), indice);
    return textos;
}

} // namespace

class ServicosTomadosTest : public TelasTest {
protected:
    // Opens the workspace of an assessment on the R-2010 page.
    void naPagina(IdReinf apuracao, const std::function<void(Tela&, TPaginaServicosTomados&)>& acao,
                  long long empresa = 1) {
        abreLista(empresa);
        ASSERT_TRUE(lista->MainTable.locate("id_reinf_apuracao", std::int64_t(apuracao)));
        naTela([&] { lista->B_Altera->click(); },
               [&](Tela& tela) {
                   tela.pgctrlApuracao->setCurrentWidget(tela.tbApuracao);
                   tela.pgctrlEventos->setCurrentWidget(&paginaDe(tela));
                   acao(tela, paginaDe(tela));
               });
    }

    // October of company 1 sent, accepted and reopened at the Receita: its R-2010 event is
    // accepted and the month is open again.
    void enviadoEReaberto(enginetest::Simulator& sim) {
        db.useSimulator(sim);
        TFluxoApuracao fluxo(enginetest::ApuracaoEmpresa1);
        fluxo.apurar();
        fluxo.fechar();
        fluxo.enviar();
        ASSERT_EQ(fluxo.situacao(), "EV");
        fluxo.reabrir();
        ASSERT_EQ(fluxo.situacao(), "AB");
        ASSERT_EQ(contaR2010("situacao_rfb = 'A'"), "1");
    }

    std::string contaR2010(const std::string& condicao) {
        return db.value("select count(*) from orvix_fis.reinf_evento e where id_reinf_apuracao = "
                        "1 and tipo_evento = 'R2010' and " +
                        condicao);
    }
    std::string exclusoes(const std::string& situacao) {
        return db.value("select count(*) from orvix_fis.reinf_evento where id_reinf_apuracao = 1 "
                        "and tipo_evento = 'R9000' and situacao_rfb = '" +
                        situacao + "'");
    }

    static constexpr const char* AvisoAutorizado =
        "ATENÇÃO! Este evento já foi autorizado anteriormente pela Receita.\rCaso existam "
        "alterações nos serviços já autorizados, o sistema enviará a Receita uma instrução para "
        "excluir as informações dos Serviços Tomados.\rApós apurar será necessário Reenviar as "
        "novas informações a Receita\rDeseja continuar?";
};

// November of company 1 on the demo: each establishment is a group, every group open, and the
// total withholding is principal - subcontracted - principal not withheld + additional -
// additional not withheld, an empty amount counting as zero.
TEST_F(ServicosTomadosTest, ItensAgrupadosPorEstabelecimentoComOTotalRetido) {
    TFluxoApuracao(11).apurar({teR2010});
    naPagina(11, [&](Tela&, TPaginaServicosTomados& pagina) {
        TGradeServicosTomados& grade = *pagina.grdServicosTomados;
        DataSetModel& modelo = *grade.gridModel();
        QStringList grupos;
        for (int linha = 0; linha < modelo.rowCount(); ++linha) {
            EXPECT_FALSE(grade.view()->isRowHidden(linha)) << linha;
            if (modelo.isGroupRow(linha))
                grupos << modelo.data(modelo.index(linha, 0), Qt::DisplayRole).toString();
        }
        EXPECT_EQ(grupos.join('|').toStdString(),
                  QStringList({"Empresa: 01 - ORVIX DEMO INDUSTRIA LTDA (3)",
                               "Empresa: 02 - ORVIX DEMO INDUSTRIA LTDA - FILIAL "
                               "RIBEIRAO PRETO (3)"})
                      .join('|')
                      .toStdString());
        struct Item {
            const char* documento;
            const char* aliquota;
            const char* total;
        };
        const Item esperado[] = {
            {"1021", "11,00 %", "2.200,00"}, // principal only
            {"1035", "11,00 %", "880,00"},   // subcontracted empty
            {"7788", "3,50 %", "1.000,00"},  // 225,00 of the principal suspended
            {"1029", "11,00 %", "660,00"},
            {"640", "11,00 %", "3.600,00"}, // 4.400 - 1.100 + (400 - 100 suspended)
            {"640", "", "0,00"},            // item without withholding on the same invoice
        };
        const QStringList documentos = coluna(grade, "nota_entrada");
        const QStringList aliquotas = coluna(grade, "prev_aliquota");
        const QStringList totais = coluna(grade, "total_retencao");
        ASSERT_EQ(totais.size(), int(std::size(esperado)));
        for (int i = 0; i < totais.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(documentos[i], esperado[i].documento);
            EXPECT_EQ(aliquotas[i], esperado[i].aliquota);
            EXPECT_EQ(totais[i], esperado[i].total);
        }
        EXPECT_EQ(coluna(grade, "situacao_rfb"), QStringList(6, "Não enviado"));
        // an item's double-click opens the returns of the type; a group title's folds it
        const auto viewer = Tela::exibirRetornos;
        std::vector<std::pair<int, long long>> abertos;
        Tela::exibirRetornos = [&](QWidget*, EnumTipoEvento tipo, long long id) {
            abertos.push_back({tipo, id});
        };
        emit grade.view()->doubleClicked(modelo.index(0, 1));
        emit grade.view()->doubleClicked(modelo.index(1, 1));
        Tela::exibirRetornos = viewer;
        EXPECT_EQ(abertos, (std::vector<std::pair<int, long long>>{{teR2010, 11}}));
        EXPECT_TRUE(grade.view()->isRowHidden(1));
        EXPECT_FALSE(pagina.lblErroServicosTomados->isVisibleTo(&pagina));
        EXPECT_EQ(grade.bandCaptions().join('|').toStdString(),
                  "Evento Reinf|Prestador|Nota Fiscal|Retenção Principal||Detalhes|Item|Processo "
                  "Principal|Retenção Adicional|Processo Adicional");
    });
    EXPECT_TRUE(erros.isEmpty()) << erros.join('|').toStdString();
}

// Nothing happens after a declined question, nor in an assessment that is not open (the
// button is disabled there; its handler still refuses).

// A month larger than the first window shows its first items at once and every item once the
// rest is read, in the same order and groups; the checks read the database meanwhile.
TEST_F(ServicosTomadosTest, MesGrandeMostraAsPrimeirasLinhasEDepoisTodas) {
    TFluxoApuracao(11).apurar({teR2010});
    naPagina(11, [&](Tela&, TPaginaServicosTomados& pagina) {
        TGradeServicosTomados& grade = *pagina.grdServicosTomados;
        const QStringList todos = coluna(grade, "nota_entrada");
        ASSERT_EQ(todos.size(), 6);
        QSignalSpy completo(&grade.abertura(), &ProgressiveOpen::completed);
        grade.setJanela(2);
        pagina.atualizar();
        EXPECT_TRUE(grade.abertura().loading());
        EXPECT_EQ(coluna(grade, "nota_entrada"), todos.mid(0, 2));
        EXPECT_FALSE(grade.possuiAutorizado());
        EXPECT_FALSE(pagina.lblErroServicosTomados->isVisibleTo(&pagina));
        ASSERT_TRUE(completo.wait(5000));
        EXPECT_EQ(coluna(grade, "nota_entrada"), todos);
        for (int linha = 0; linha < grade.gridModel()->rowCount(); ++linha)
            EXPECT_FALSE(grade.view()->isRowHidden(linha)) << linha;
    });
}
// The page's own reading dies while an action holds the workspace's connection on the worker
// thread: the page reads again on a new session of its own (never on the worker's, which a
// second thread must not touch) and ends with every item, nothing reported.
TEST_F(ServicosTomadosTest, LeituraPerdidaDuranteUmaAcaoVoltaNumaSessaoPropria) {
    TFluxoApuracao(11).apurar({teR2010});
    naPagina(11, [&](Tela& tela, TPaginaServicosTomados& pagina) {
        TGradeServicosTomados& grade = *pagina.grdServicosTomados;
        const QStringList todos = coluna(grade, "nota_entrada");
        ASSERT_EQ(todos.size(), 6);
        orvix::data::Connection trava(db.conninfo());    // holds the page's rest back
        orvix::data::Connection controle(db.conninfo()); // holds the worker, ends the reading
        controle.executeCommand("select pg_advisory_lock(4712)");
        // the first rows read, the rest waits on a lock until the test ends that session
        grade.setJanela(2);
        QObject::connect(&grade.abertura(), &ProgressiveOpen::firstRows, &grade, [&] {
            if (trava.inTransaction())
                return;
            trava.startTransaction();
            trava.executeCommand("lock table orvix_mat.material in access exclusive mode");
        });
        pagina.atualizar();
        ASSERT_TRUE(grade.abertura().loading());
        ASSERT_EQ(coluna(grade, "nota_entrada"), todos.mid(0, 2));

        auto escalar = [&](const std::string& sql) {
            const auto r = controle.execute(sql);
            return std::string(PQgetvalue(r.get(), 0, 0));
        };
        bool recuperou = false;
        quandoAbrir<ProgressDialog>([&](ProgressDialog&) {
            orvix::test::waitUntil(
                [&] {
                    return escalar("select count(*) from pg_locks where not granted and "
                                   "locktype = 'advisory'") == "1";
                },
                "the worker waiting", std::chrono::seconds(30));
            ASSERT_EQ(escalar("select count(pg_terminate_backend(pid)) from pg_stat_activity "
                              "where pid <> pg_backend_pid() and wait_event_type = 'Lock' "
                              "and query like '%lpad(e.codigo_empresa::text, 2%'"),
                      "1");
            trava.rollback();
            orvix::test::waitUntil([&] { return !grade.abertura().loading(); },
                                   "the page read again", std::chrono::seconds(30),
                                   [] { QCoreApplication::processEvents(); });
            recuperou = coluna(grade, "nota_entrada") == todos;
            controle.executeCommand("select pg_advisory_unlock(4712)");
        });
        tela.executaAcao("espera", [](TFluxoApuracao&) {
            orvix::data::Query("data_base",
                               "select pg_advisory_lock(4712), pg_advisory_unlock(4712)")
                .open();
        });
        EXPECT_TRUE(recuperou);
        EXPECT_EQ(coluna(grade, "nota_entrada"), todos);
    });
    EXPECT_TRUE(erros.isEmpty()) << erros.join('|').toStdString();
}

TEST_F(ServicosTomadosTest, ApurarRecusadoOuForaDeAbertoNaoMudaNada) {
    struct Caso {
        const char* nome;
        const char* situacao;
        QMessageBox::StandardButton resposta;
        bool botaoHabilitado;
    };
    const Caso casos[] = {
        {"pergunta recusada", "AB", QMessageBox::No, true},
        {"apuração fechada", "FE", QMessageBox::Yes, false},
        {"apuração enviada", "EV", QMessageBox::Yes, false},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        db.exec(std::string("update orvix_fis.reinf_apuracao set situacao = '") + caso.situacao +
                "', data_apuracao = null where id_reinf_apuracao = 11");
        mensagens.clear();
        resposta = caso.resposta;
        naPagina(11, [&](Tela&, TPaginaServicosTomados& pagina) {
            EXPECT_EQ(pagina.btnApurarServicosTomados->isEnabled(), caso.botaoHabilitado);
            emit pagina.btnApurarServicosTomados->clicked(false);
        });
        EXPECT_EQ(mensagens.value(0), "Deseja apurar as informações dos Serviços Tomados?");
        EXPECT_EQ(titulos.value(0), "Apurar Serviços Tomados");
        EXPECT_EQ(db.value("select count(*) from orvix_fis.reinf_evento where id_reinf_apuracao "
                           "= 11"),
                  "0");
        EXPECT_EQ(db.value("select data_apuracao from orvix_fis.reinf_apuracao where "
                           "id_reinf_apuracao = 11"),
                  "");
    }
    EXPECT_TRUE(erros.isEmpty()) << erros.join('|').toStdString();
}

// An accepted R-2010 is withdrawn by an R-9000 before the items are assessed again: the page
// shows them unsent, under a new event, and the assessment is stamped.
TEST_F(ServicosTomadosTest, ApurarComEventoAutorizadoExcluiNaReceitaEApuraDeNovo) {
    enginetest::Simulator sim;
    enviadoEReaberto(sim);
    const std::string autorizado = db.value("select id_reinf_evento from orvix_fis.reinf_evento "
                                            "where tipo_evento = 'R2010' and situacao_rfb = 'A'");
    db.exec("update orvix_fis.reinf_apuracao set data_apuracao = null where id_reinf_apuracao = 1");
    naPagina(1, [&](Tela& tela, TPaginaServicosTomados& pagina) {
        EXPECT_EQ(coluna(*pagina.grdServicosTomados, "situacao_rfb"), QStringList({"Aceito"}));
        pagina.btnApurarServicosTomados->click();
        EXPECT_EQ(coluna(*pagina.grdServicosTomados, "situacao_rfb"), QStringList({"Não enviado"}));
        EXPECT_NE(coluna(*pagina.grdServicosTomados, "id_reinf_evento").value(0),
                  QString::fromStdString(autorizado));
        tela.pgctrlApuracao->setCurrentWidget(tela.tbFechamento);
        EXPECT_EQ(tela.painel(teR2010).cor, Tela::Vermelho);
    });
    EXPECT_TRUE(erros.isEmpty()) << erros.join('|').toStdString();
    ASSERT_EQ(mensagens.size(), 1) << mensagens.join('|').toStdString();
    EXPECT_EQ(mensagens[0].toStdString(), AvisoAutorizado);
    EXPECT_EQ(titulos[0], "Apurar Serviços Tomados");
    EXPECT_EQ(exclusoes("A"), "1");
    EXPECT_EQ(db.value("select id_reinf_evento_referencia from orvix_fis.reinf_evento where "
                       "tipo_evento = 'R9000'"),
              autorizado);
    EXPECT_EQ(contaR2010("situacao_rfb = 'NE'"), "1");
    EXPECT_EQ(db.value("select data_apuracao is not null from orvix_fis.reinf_apuracao where "
                       "id_reinf_apuracao = 1"),
              "t");
}

// The Receita cannot be reached while the exclusion goes out: the box says so, nothing the
// Receita accepted is lost and nothing is assessed; once it answers again, Apurar completes.
TEST_F(ServicosTomadosTest, FalhaNaExclusaoMantemOAutorizadoEOutroApurarConclui) {
    enginetest::Simulator sim;
    enviadoEReaberto(sim);
    naPagina(1, [&](Tela&, TPaginaServicosTomados& pagina) {
        sim.control("POST", "faults", "http500@recepcao");
        pagina.btnApurarServicosTomados->click();
        EXPECT_EQ(coluna(*pagina.grdServicosTomados, "situacao_rfb"), QStringList({"Aceito"}));
        ASSERT_EQ(mensagens.size(), 2) << mensagens.join('|').toStdString();
        EXPECT_TRUE(mensagens[1].startsWith("Não foi possivel reabrir o Reinf na Receita.\r"
                                            "Segue abaixo o erro retornado.\r"))
            << mensagens[1].toStdString();
        EXPECT_GT(mensagens[1].size(), 70) << "the cause follows";
        EXPECT_EQ(titulos[1], "Reabrir Reinf");
        EXPECT_EQ(contaR2010("situacao_rfb = 'A'"), "1");
        EXPECT_EQ(exclusoes("A"), "0");

        sim.control("DELETE", "faults");
        mensagens.clear();
        pagina.btnApurarServicosTomados->click();
        EXPECT_EQ(mensagens.size(), 1) << mensagens.join('|').toStdString();
        EXPECT_EQ(coluna(*pagina.grdServicosTomados, "situacao_rfb"), QStringList({"Não enviado"}));
    });
    EXPECT_TRUE(erros.isEmpty()) << erros.join('|').toStdString();
    EXPECT_EQ(exclusoes("A"), "1");
    EXPECT_EQ(exclusoes("NE"), "0");
    EXPECT_EQ(contaR2010("situacao_rfb = 'NE'"), "1");
}

// The exclusion withdraws every accepted event of the page, so the warning does not depend on
// which row happens to be current: one accepted supplier among unsent ones is enough.
TEST_F(ServicosTomadosTest, QualquerItemAutorizadoTrazOAviso) {
    TFluxoApuracao(11).apurar({teR2010});
    db.exec("update orvix_fis.reinf_evento set situacao_rfb = 'A' where id_reinf_evento = "
            "(select max(id_reinf_evento) from orvix_fis.reinf_evento where id_reinf_apuracao = "
            "11 and tipo_evento = 'R2010')");
    resposta = QMessageBox::No;
    naPagina(11, [&](Tela&, TPaginaServicosTomados& pagina) {
        ASSERT_EQ(coluna(*pagina.grdServicosTomados, "situacao_rfb").value(0), "Não enviado");
        pagina.btnApurarServicosTomados->click();
    });
    ASSERT_EQ(mensagens.size(), 1);
    EXPECT_EQ(mensagens[0].toStdString(), AvisoAutorizado);
    EXPECT_TRUE(erros.isEmpty()) << erros.join('|').toStdString();
}

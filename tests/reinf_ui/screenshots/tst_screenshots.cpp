/*
 * Shoots each base form and the assessment screens over the demo copy; at the end, the number of
 * PNGs in the folder must match the number of shots. Modal screens are shot from callbacks given
 * to whenModal before the call that opens them, and each callback closes its screen. Event rows
 * are inserted first so the returns viewer and the status panel have content. The returns viewer
 * and the workspace are also shot under the Spanish and English translations. The two progress
 * dialogs are shot from 5 ms timers while their operation is still running.
 */
#include "forms/C_FiltroGlobal2.h"
#include "forms/C_Global_Form5.h"
#include "forms/C_PesquisaGlobal5.h"
#include "forms/U_Listagem5.h"
#include "forms/U_Preview.h"
#include "forms/dataaware.h"
#include "forms/progressdialog.h"
#include "host/U_Erro.h"
#include "host/U_ProcessarContabilizacaoInconsistencia.h"
#include "reinf_ui/U_ApuracaoReinf.h"
#include "reinf_ui/U_ApuracaoReinfDetalhes.h"
#include "reinf_ui/U_ReinfRetorno.h"
#include "tests/forms/demoscreens.h"
#include "tests/forms/formstest.h"
#include "tests/reinf_ui/screenshots/screenshots.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDir>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QTranslator>
#include <atomic>
#include <chrono>
#include <thread>

TEST_F(ScreenshotsTest, EachBaseForm) {
    TF_Global_Form5 global;
    global.resize(400, 120);
    shoot(global, "TF_Global_Form5");
    TF_Single_Form5 single;
    single.resize(400, 160);
    shoot(single, "TF_Single_Form5");

    TF_DemoItens lista;
    shoot(lista, "TF_EntryGrid5");
    TF_DemoEditor editor(&lista);
    // The editor shares the list's MainTable. Putting the table in edit mode before the shot shows
    // the editor editing, and the cancel afterwards leaves the list unchanged.
    editor.MainTable = &lista.MainTable;
    lista.MainTable.edit();
    shoot(editor, "TF_DetailGrid5");
    editor.hide();
    lista.MainTable.cancel();

    TF_FiltroGlobal2 filtro;
    filtro.Q_Criterio.open();
    // One posted criterion (nome CONTENDO 'a') gives the filter a filled row to show.
    filtro.Q_Criterio.append();
    filtro.Q_Criterio.field("campo").setAsString("nome");
    filtro.Q_Criterio.field("operador").setAsString("CONTENDO");
    filtro.Q_Criterio.field("valor1").setAsString("a");
    filtro.Q_Criterio.post();
    shoot(filtro, "TF_FiltroGlobal2");

    TF_PesquisaGlobal5 pesquisa;
    // Open shows the search modally, so the shot and the cancel click are queued before the call.
    whenModal([&] {
        shoot(pesquisa, "TF_PesquisaGlobal5");
        pesquisa.B_Cancela->click();
    });
    pesquisa.Open("select id, nome, valor from public.item", 1, 2, 1, pgWordSearch);

    TF_Listagem5 listagem;
    listagem.CriaRelatorio(lista.cxGrid1->view(), TF_Listagem5::TableView);
    listagem.setTitulo(TF_EntryGrid5::IDS_0() + lista.windowTitle());
    TF_Preview preview;
    preview.attach(listagem);
    preview.resize(900, 700);
    shoot(preview, "TF_Preview");

    TF_Erro erro;
    erro.Memo1->setPlainText("Registro duplicado: já existe um registro com os mesmos dados.");
    shoot(erro, "TF_Erro");

    TF_ProcessarContabilizacaoInconsistencia inconsistencias;
    inconsistencias.Q_Inconsistencia.open();
    shoot(inconsistencias, "TF_ProcessarContabilizacaoInconsistencia");

    TF_ApuracaoReinf apuracoes;
    apuracoes.resize(820, 420);
    shoot(apuracoes, "TF_ApuracaoReinf");

    // The returns viewer over an R-2010 refused for two of the supplier's invoices.
    s_conn->executeCommand(R"SQL(
insert into orvix_fis.reinf_evento (id_reinf_evento, id_reinf_apuracao, tipo_evento,
       situacao_rfb, mensagem, xml_envio, xml_retorno)
values (nextval('orvix_fis.sq_reinf_evento'), 1, 'R2010', 'NE', null,
  '<Reinf><evtServTom><infoServTom><ideEstabObra><idePrestServ>'
  || '<nfs><numDocto>998</numDocto></nfs><nfs><numDocto>1001</numDocto></nfs>'
  || '<nfs><numDocto>1002</numDocto></nfs></idePrestServ></ideEstabObra></infoServTom>'
  || '</evtServTom></Reinf>',
  '<Reinf xmlns="http://www.reinf.esocial.gov.br/schemas/evtTotal/v2_01_02"><evtTotal id="ID9">'
  || '<ideRecRetorno><ideStatus><cdRetorno>1</cdRetorno><descRetorno>ERRO</descRetorno>'
  || '<regOcorrs><tpOcorr>1</tpOcorr><localErroAviso>/Reinf/evtServTom/infoServTom/'
  || 'ideEstabObra/idePrestServ/nfs[1]/infoTpServ[1]/vlrRetencao</localErroAviso>'
  || '<codResp>SIM141</codResp><dscResp>O valor da retenção excede 11% da base de '
  || 'cálculo.</dscResp></regOcorrs><regOcorrs><tpOcorr>1</tpOcorr><localErroAviso>'
  || '/Reinf/evtServTom/infoServTom/ideEstabObra/idePrestServ/nfs[3]/dtEmissaoNF'
  || '</localErroAviso><codResp>SIM142</codResp><dscResp>A data informada não pertence ao '
  || 'período de apuração.</dscResp></regOcorrs></ideStatus></ideRecRetorno></evtTotal>'
  || '</Reinf>')
)SQL");
    // currval ties this service row to the event just inserted in the same session, under
    // assessment 1, which the viewer below opens for R-2010.
    s_conn->executeCommand(R"SQL(
insert into orvix_fis.reinf_servicos_tomados
values (nextval('orvix_fis.sq_reinf_servicos_tomados'), 1, currval('orvix_fis.sq_reinf_evento'), 1)
)SQL");
    TF_ReinfRetorno retorno(nullptr, 1, teR2010);
    shoot(retorno, "TF_ReinfRetorno");
    // Each translator is installed, shot under and removed before it leaves scope, so the screen
    // returns to Portuguese afterwards.
    for (const char* idioma : {"es", "en"}) {
        QTranslator traducao;
        ASSERT_TRUE(traducao.load(QStringLiteral(":/i18n/orvix_%1.qm").arg(idioma)));
        QApplication::installTranslator(&traducao);
        QApplication::processEvents();
        shoot(retorno, QStringLiteral("TF_ReinfRetorno_%1").arg(idioma));
        QApplication::removeTranslator(&traducao);
    }
    // Lets the language-change events from the last removal run, so the title check below sees the
    // Portuguese title.
    QApplication::processEvents();
    EXPECT_EQ(retorno.windowTitle(), "Mensagens de Retorno do Evento R-2010");
    retorno.hide();

    // The workspace of November over prepared event rows: the contributor page, then the
    // status panel with a type sent, one refused and the closing in processing.
    conn().executeCommand(
        "update orvix_fis.reinf_apuracao set situacao = 'PR' where id_reinf_apuracao = 11");
    // Fixed ids for assessment 11: an accepted R-1000, a refused R-2010 with its message and an
    // R-2099 in processing. With situacao set to PR, these rows give the status panel one event of
    // each state.
    conn().executeCommand(
        "insert into orvix_fis.reinf_evento (id_reinf_evento, id_reinf_apuracao, tipo_evento, "
        "situacao_rfb, mensagem) values (9001, 11, 'R1000', 'A', null), "
        "(9002, 11, 'R2010', 'NE', 'MS0030 - CNPJ do prestador inválido'), "
        "(9003, 11, 'R2099', 'P', null)");
    apuracoes.B_LocalizaClick();
    apuracoes.MainTable.locate("id_reinf_apuracao", std::int64_t(11));
    // The hook gets the workspace that B_Altera opens. The shots are queued with whenModal, and
    // B_Sair closes the workspace so the click returns.
    apuracoes.aoAbrirDetalhes = [&](TF_ApuracaoReinfDetalhes& tela) {
        whenModal([&] {
            shoot(tela, "TF_ApuracaoReinfDetalhes");
            for (const char* idioma : {"es", "en"}) {
                QTranslator traducao;
                ASSERT_TRUE(traducao.load(QStringLiteral(":/i18n/orvix_%1.qm").arg(idioma)));
                QCoreApplication::installTranslator(&traducao);
                shoot(tela, QStringLiteral("TF_ApuracaoReinfDetalhes_%1").arg(idioma));
                QCoreApplication::removeTranslator(&traducao);
            }
            tela.pgctrlApuracao->setCurrentWidget(tela.tbFechamento);
            shoot(tela, "TF_ApuracaoReinfDetalhes_Fechamento");
            tela.B_Sair->click();
        });
    };
    apuracoes.B_Altera->click();

    // A new assessment of the list's company, with the defaults of its last one.
    apuracoes.aoAbrirDetalhes = [&](TF_ApuracaoReinfDetalhes& tela) {
        whenModal([&] {
            shoot(tela, "TF_ApuracaoReinfDetalhes_Novo");
            // No is queued as the answer to the next message box, before leaving with B_Sair.
            answer({QMessageBox::No});
            tela.B_Sair->click();
        });
    };
    apuracoes.B_Novo->click();

    // The progress dialog, shot while its operation runs.
    ProgressDialog progresso(QStringLiteral("Enviar Eventos"));
    // The operation spins on this flag, and only the timer's shot sets it, so the operation cannot
    // end before the dialog is shot.
    std::atomic<bool> shot{false};
    // Shot once the three lines are on the screen.
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, &progresso, [&] {
        // The timer waits until all three lines are in the memo, so the picture shows them all.
        if (shot || progresso.Memo1->blockCount() < 3)
            return;
        poll.stop();
        shoot(progresso, "ProgressDialog");
        shot = true;
    });
    poll.start();
    progresso.run([&](ProgressDialog::Channel& channel) {
        channel.line(QStringLiteral("R-1000 1 de 1 — autorizado"));
        channel.line(QStringLiteral("R-2010 1 de 12 — autorizado"));
        channel.line(QStringLiteral("Aguardando 2,0 s"));
        while (!shot)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    });

    // The same dialog at the end of a send: its summary, waiting for the user.
    {
        // Removing the answerer that main installs lets the summary wait for the user and show its
        // link button. The false answerer is put back at the end of this block for later tests.
        ProgressDialog::setSummaryAnswerer(nullptr);
        ProgressDialog resumo(QStringLiteral("Enviar Eventos"));
        resumo.setSummary([] {
            return ProgressDialog::Summary{
                QStringLiteral(
                    "Eventos enviados: 14 · Aceitos: 12 · Recusados: 1 · Em processamento: 1"),
                QStringLiteral("Ver retornos")};
        });
        QTimer fim;
        fim.setInterval(5);
        QObject::connect(&fim, &QTimer::timeout, &resumo, [&] {
            // The visible link button marks the summary as shown; cancel then closes it.
            if (!resumo.B_Link->isVisible())
                return;
            fim.stop();
            shoot(resumo, "ProgressDialog_Resumo");
            resumo.B_Cancela->click();
        });
        fim.start();
        resumo.run([](ProgressDialog::Channel& channel) {
            channel.line(QStringLiteral("R-1000 1 de 1 — autorizado"));
            channel.line(QStringLiteral("R-2010 12 de 12 — autorizado"));
            channel.line(QStringLiteral("R-2099 1 de 1 — não autorizado"));
        });
        ProgressDialog::setSummaryAnswerer([](const ProgressDialog::Summary&) { return false; });
    }

    // A date field with its buttons and its calendar open.
    QWidget janela;
    // The date field is owned by janela and is deleted with it.
    auto* dia = new DBDateEdit(&janela);
    dia->setText(QStringLiteral("14/11/2026"));
    janela.resize(260, 40);
    shoot(janela, "DBDateEdit");
    dia->showCalendar();
    shoot(*dia->calendar(), "DBDateEdit_Calendario");
    dia->calendar()->hide();

    // Compares the PNGs in the folder with the names recorded by shoot.
    EXPECT_EQ(QDir(folder).entryList({"*.png"}).size(), saved.size());
}

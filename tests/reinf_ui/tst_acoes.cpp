#include "datalayer/query.h"
#include "forms/progressdialog.h"
#include "reinf/U_EventoBase.h"
#include "reinf/U_Transmissor.h"
#include "reinf_ui/U_ProtocoloReinf.h"
#include "tests/reinf_ui/protocolo.h"
#include "tests/reinf_ui/telas.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolButton>

using Tela = TF_ApuracaoReinfDetalhes;

namespace {

// Newest row of a type of the assessment: its state at the Receita, "" when there is none.
std::string situacaoRfb(enginetest::EngineDatabase& db, IdReinf apuracao, const char* tipo) {
    return db.value("select situacao_rfb from orvix_fis.reinf_evento where id_reinf_apuracao = " +
                    std::to_string(apuracao) + " and tipo_evento = '" + tipo +
                    "' and coalesce(referencia, '') <> 'reabertura' "
                    "order by id_reinf_evento desc limit 1");
}

std::string situacaoApuracao(enginetest::EngineDatabase& db, IdReinf apuracao) {
    return db.value("select situacao from orvix_fis.reinf_apuracao where id_reinf_apuracao = " +
                    std::to_string(apuracao));
}

// The R-2010 rows of October counted as accepted without going out: the Receita holds no
// R-2010 of the month, so the R-2099 that declares them is refused.
constexpr const char* R2010SemEnvio =
    "update orvix_fis.reinf_evento set situacao_rfb = 'A' where id_reinf_apuracao = 1 and "
    "tipo_evento = 'R2010'";
constexpr const char* R2010Pendentes =
    "update orvix_fis.reinf_evento set situacao_rfb = 'NE' where id_reinf_apuracao = 1 and "
    "tipo_evento = 'R2010' and numero_protocolo is null";

// One step of a month followed on the screens: what the database holds before it, what the
// user does on the workspace, and what the stored closings make of the assessment.
struct Passo {
    const char* nome;
    IdReinf apuracao;
    std::vector<std::string> preparo; // statements run before the step
    std::function<void(Tela&)> acao;
    const char* situacao;
    const char* r2099;
    const char* r4099;
    std::function<void()> verifica = {}; // what else the step must leave
};

} // namespace

class AcoesTest : public TelasTest {
protected:
    void SetUp() override {
        TelasTest::SetUp();
        db.useSimulator(sim);
    }

    void executa(const Passo& passo) {
        SCOPED_TRACE(passo.nome);
        for (const std::string& sql : passo.preparo)
            db.exec(sql);
        mensagens.clear();
        titulos.clear();
        erros.clear();
        abreLista(passo.apuracao == enginetest::ApuracaoEmpresa3 ? 3 : 1);
        ASSERT_TRUE(lista->MainTable.locate("id_reinf_apuracao", std::int64_t(passo.apuracao)));
        naTela([&] { lista->B_Altera->click(); },
               [&](Tela& tela) {
                   // what the actions write on the screen never widens it
                   tela.pgctrlApuracao->setCurrentWidget(tela.tbFechamento);
                   QApplication::processEvents();
                   const int largura = tela.width();
                   passo.acao(tela);
                   QApplication::processEvents();
                   EXPECT_EQ(tela.width(), largura);
               });
        EXPECT_TRUE(erros.isEmpty()) << erros.join('|').toStdString();
        EXPECT_EQ(situacaoApuracao(db, passo.apuracao), passo.situacao);
        EXPECT_EQ(situacaoRfb(db, passo.apuracao, "R2099"), passo.r2099);
        EXPECT_EQ(situacaoRfb(db, passo.apuracao, "R4099"), passo.r4099);
        if (passo.verifica)
            passo.verifica();
    }

    enginetest::Simulator sim;
};

namespace {

void apurarEFechar(Tela& tela) {
    tela.btnApurar->click();
    tela.btnFechar->click();
}

// Every pending event of the assessment but the closings, answered as by an earlier send.
void enviaMenosFechamentos(IdReinf apuracao) {
    TTransmissor::getInstance().configurarTransmissor(apuracao);
    TReinfApuracao coordenador(apuracao);
    for (TEventoReinf* construtor : coordenador.construtoresEmOrdemDeEnvio())
        if (construtor->tipo() != teR2099 && construtor->tipo() != teR4099 &&
            construtor->tipo() != teR9000)
            construtor->enviar();
}

} // namespace

// The situation after Enviar and Consultar comes from both closings as stored: one refused
// keeps "FE" whatever the other did; the refused one accepted later joins the one accepted
// before; a closing answered after the send is consulted into "EV" (one without its protocol
// cannot be, and the user is told, as when nothing is in processing); a month without the
// withholding series has no R-4099 to wait for; a closing the Receita keeps processing makes
// "PR", and a consultation that finds it still processing leaves "PR".
TEST_F(AcoesTest, EnviarEConsultarPelosFechamentosGravados) {
    const Passo sequencia[] = {
        {"fechado", 1, {}, apurarEFechar, "FE", "NE", "NE"},
        {"consultado sem nada em processamento",
         1,
         {},
         [](Tela& tela) { tela.btnConsultar->click(); },
         "FE",
         "NE",
         "NE",
         [&] {
             EXPECT_EQ(titulos, QStringList{"Consultar Fechamento"});
             EXPECT_EQ(mensagens.value(0).toStdString(),
                       "Não há eventos em processamento na Receita para consultar.");
         }},
        {"um recusado",
         1,
         {R2010SemEnvio},
         [](Tela& tela) { tela.btnEnviar->click(); },
         "FE",
         "NE",
         "A"},
        {"aceito antes e o outro agora",
         1,
         {R2010Pendentes},
         [](Tela& tela) { tela.btnEnviar->click(); },
         "EV",
         "A",
         "A"},
        {"fechamento em processamento consultado",
         1,
         {"update orvix_fis.reinf_evento set situacao_rfb = 'P' where id_reinf_evento = (select "
          "max(id_reinf_evento) from orvix_fis.reinf_evento where id_reinf_apuracao = 1 and "
          "tipo_evento = 'R2099')",
          "update orvix_fis.reinf_apuracao set situacao = 'PR' where id_reinf_apuracao = 1"},
         [](Tela& tela) {
             EXPECT_TRUE(tela.btnConsultar->isEnabled());
             tela.btnConsultar->click();
         },
         "EV",
         "A",
         "A"},
        {"fechamento em processamento sem protocolo",
         1,
         {"update orvix_fis.reinf_evento set situacao_rfb = 'P', numero_protocolo = null where "
          "id_reinf_evento = (select max(id_reinf_evento) from orvix_fis.reinf_evento where "
          "id_reinf_apuracao = 1 and tipo_evento = 'R2099')",
          "update orvix_fis.reinf_apuracao set situacao = 'PR' where id_reinf_apuracao = 1"},
         [](Tela& tela) { tela.btnConsultar->click(); },
         "PR",
         "P",
         "A",
         [&] {
             EXPECT_EQ(titulos, QStringList{"Consultar Fechamento"});
             EXPECT_EQ(mensagens.value(0).toStdString(),
                       "Não foi encontrado o número de protocolo do fechamento atual. Favor "
                       "consultar o administrador do sistema.");
         }},
        {"mês sem eventos R-4000",
         enginetest::ApuracaoEmpresa3,
         {"update orvix_fis.reinf_apuracao set id_resonsavel_bloco_4000 = null where "
          "id_reinf_apuracao = 2"},
         [](Tela& tela) {
             apurarEFechar(tela);
             tela.btnEnviar->click();
         },
         "EV",
         "A",
         ""},
        {"fechamento ainda em processamento",
         11,
         {},
         [&](Tela& tela) {
             apurarEFechar(tela);
             enviaMenosFechamentos(11);
             sim.control("POST", "faults", "stuck*1"); // the next batch: the R-2099
             tela.btnEnviar->click();
             EXPECT_EQ(tela.situacao(), "PR");
             tela.btnConsultar->click();
             EXPECT_EQ(tela.situacao(), "PR");
         },
         "PR",
         "P",
         "A"},
    };
    for (const Passo& passo : sequencia)
        executa(passo);
}

// A send ends on its summary: how many went out and how they ended; "Ver retornos" opens the
// returns of the first type left unaccepted, over the workspace that shows the new states.
TEST_F(AcoesTest, EnvioTerminaNoResumoEAbreOsRetornos) {
    std::vector<ProgressDialog::Summary> resumos;
    ProgressDialog::setSummaryAnswerer([&](const ProgressDialog::Summary& resumo) {
        resumos.push_back(resumo);
        return true;
    });
    const auto viewer = Tela::exibirRetornos;
    std::vector<EnumTipoEvento> abertos;
    std::string situacaoAoAbrir;
    Tela::exibirRetornos = [&](QWidget*, EnumTipoEvento tipo, long long) {
        abertos.push_back(tipo);
        situacaoAoAbrir = situacaoApuracao(db, 1);
    };
    executa({"fechado", 1, {}, apurarEFechar, "FE", "NE", "NE"});
    executa({"R-2099 recusado",
             1,
             {R2010SemEnvio},
             [](Tela& tela) { tela.btnEnviar->click(); },
             "FE",
             "NE",
             "A"});
    Tela::exibirRetornos = viewer;
    ProgressDialog::setSummaryAnswerer([](const ProgressDialog::Summary&) { return false; });

    ASSERT_EQ(resumos.size(), 1u);
    const QString texto = resumos[0].text;
    EXPECT_TRUE(texto.contains("Recusados: 1")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("Em processamento: 0")) << texto.toStdString();
    EXPECT_FALSE(texto.contains("Aceitos: 0")) << texto.toStdString();
    EXPECT_EQ(resumos[0].linkCaption, "Ver retornos");
    EXPECT_EQ(abertos, std::vector<EnumTipoEvento>{teR2099});
    EXPECT_EQ(situacaoAoAbrir, "FE");
}

// Closing and reopening: a failing closing procedure rolls everything back and says why in
// the closing's own box; a closed month reopens locally; a partly accepted month reopens the
// accepted series at the Receita; a reopening the Receita refuses keeps "EV" and its message.
TEST_F(AcoesTest, FecharEReabrir) {
    auto caixa = [this](const char* trecho) {
        return [this, trecho] {
            ASSERT_FALSE(mensagens.isEmpty());
            EXPECT_EQ(titulos.last(), "Apuração Reinf");
            EXPECT_TRUE(mensagens.last().startsWith("Atenção!\r"))
                << mensagens.last().toStdString();
            EXPECT_TRUE(mensagens.last().contains(trecho)) << mensagens.last().toStdString();
        };
    };
    const Passo passos[] = {
        {"procedimento de fechamento falha",
         1,
         {"create function orvix_fis.falha_fechamento() returns trigger language plpgsql as $$ "
          "begin if new.tipo_evento = 'R2099' then raise exception 'Fechamento indisponível'; "
          "end if; return new; end $$",
          "create trigger falha_fechamento before insert on orvix_fis.reinf_evento for each row "
          "execute function orvix_fis.falha_fechamento()"},
         [](Tela& tela) {
             tela.btnFechar->click();
             EXPECT_EQ(tela.situacao(), "AB");
             EXPECT_EQ(tela.btnFechar->text(), "Fechar");
         },
         "AB",
         "",
         "",
         [&] {
             caixa("Fechamento indisponível")();
             // the contributor's R-1000, generated before the failing step, went back too
             EXPECT_EQ(db.value("select count(*) from orvix_fis.reinf_evento"), "0");
             EXPECT_EQ(db.value("select count(*) from orvix_fis.reinf_apuracao where "
                                "data_fechamento is not null"),
                       "0");
         }},
        {"fechado e reaberto sem envio",
         1,
         {"drop trigger falha_fechamento on orvix_fis.reinf_evento"},
         [](Tela& tela) {
             tela.btnFechar->click();
             EXPECT_EQ(tela.situacao(), "FE");
             tela.btnFechar->click();
             EXPECT_EQ(tela.situacao(), "AB");
         },
         "AB",
         "",
         "",
         [&] {
             EXPECT_EQ(db.row("select usuario_fechamento, data_fechamento, usuario_transmissao "
                              "from orvix_fis.reinf_apuracao where id_reinf_apuracao = 1"),
                       (std::map<std::string, std::string>{{"usuario_fechamento", ""},
                                                           {"data_fechamento", ""},
                                                           {"usuario_transmissao", ""}}));
             EXPECT_TRUE(mensagens.isEmpty()) << mensagens.join('|').toStdString();
         }},
        {"reaberto após aceitação parcial",
         1,
         {},
         [&](Tela& tela) {
             apurarEFechar(tela);
             db.exec(R2010SemEnvio);
             tela.btnEnviar->click();
             EXPECT_EQ(tela.situacao(), "FE"); // R-2099 refused, R-4099 accepted
             db.exec(R2010Pendentes);
             tela.btnFechar->click();
         },
         "AB",
         "",
         "A",
         [&] {
             // only the series the Receita had closed was reopened there
             EXPECT_EQ(db.value("select string_agg(tipo_evento || ' ' || situacao_rfb, ',') from "
                                "orvix_fis.reinf_evento where id_reinf_apuracao = 1 and "
                                "(tipo_evento = 'R2098' or referencia = 'reabertura')"),
                       "R4099 A");
         }},
        {"reabertura recusada",
         1,
         {},
         [&](Tela& tela) {
             tela.btnFechar->click();
             tela.btnEnviar->click();
             EXPECT_EQ(tela.situacao(), "EV");
             sim.control("POST", "reset"); // the Receita has no closing of the month to reopen
             tela.btnFechar->click();
             EXPECT_EQ(tela.situacao(), "EV");
             EXPECT_EQ(tela.btnFechar->text(), "Reabrir");
         },
         "EV",
         "A",
         "A",
         [&] { caixa("recusou a reabertura")(); }},
    };
    for (const Passo& passo : passos)
        executa(passo);
}

// The send stops half-way (the Receita stops answering after the first event): what was
// answered stays answered, "Não" at the close prompt drops only the user's typing, and the
// next Enviar sends the rest; "Não" after a send never takes back the "EV".
TEST_F(AcoesTest, EnvioInterrompidoEONaoAoFechar) {
    // something typed that the user then declines to save
    auto digitaContato = [](Tela& tela) {
        tela.MainTable->field("contato_nome").setAsString("OUTRO CONTATO");
    };
    abreLista(1);
    ASSERT_TRUE(lista->MainTable.locate("id_reinf_apuracao", std::int64_t(1)));
    naTela([&] { lista->B_Altera->click(); },
           [&](Tela& tela) {
               apurarEFechar(tela);
               QTimer vigia;
               vigia.setInterval(2);
               bool armado = false;
               QString linhas; // what the progress dialog listed
               QObject::connect(&vigia, &QTimer::timeout, [&] {
                   auto* dialogo = qobject_cast<ProgressDialog*>(QApplication::activeModalWidget());
                   if (dialogo)
                       linhas = dialogo->Memo1->toPlainText();
                   if (!armado && linhas.contains(" 1 de ")) {
                       armado = true;
                       sim.control("POST", "faults", "http500@recepcao");
                   }
               });
               vigia.start();
               tela.btnEnviar->click();
               vigia.stop();
               EXPECT_TRUE(armado);
               // each event as it went: its type, how far the send was, how it ended
               EXPECT_TRUE(linhas.contains(QRegularExpression("R-1000 1 de \\d+ — autorizado")))
                   << linhas.toStdString();
               EXPECT_EQ(tela.situacao(), "FE");
               digitaContato(tela);
               resposta = QMessageBox::No;
               tela.B_Sair->click();
               resposta = QMessageBox::Yes;
           });
    ASSERT_EQ(erros.size(), 1) << erros.join('|').toStdString();
    EXPECT_TRUE(erros[0].startsWith("Erro ao Tentar Transmitir. ")) << erros[0].toStdString();
    EXPECT_EQ(situacaoApuracao(db, 1), "FE");
    const std::string aceitos = db.value("select count(*) from orvix_fis.reinf_evento where "
                                         "id_reinf_apuracao = 1 and situacao_rfb = 'A'");
    EXPECT_NE(aceitos, "0");
    EXPECT_EQ(situacaoRfb(db, 1, "R1000"), "A");
    EXPECT_EQ(db.value("select contato_nome from orvix_fis.reinf_apuracao where "
                       "id_reinf_apuracao = 1"),
              "ANA BEATRIZ COSTA");

    sim.control("DELETE", "faults");
    erros.clear();
    ASSERT_TRUE(lista->MainTable.locate("id_reinf_apuracao", std::int64_t(1)));
    naTela([&] { lista->B_Altera->click(); },
           [&](Tela& tela) {
               tela.btnEnviar->click();
               EXPECT_EQ(tela.situacao(), "EV");
               digitaContato(tela);
               resposta = QMessageBox::No;
               tela.B_Sair->click();
               resposta = QMessageBox::Yes;
           });
    EXPECT_TRUE(erros.isEmpty()) << erros.join('|').toStdString();
    EXPECT_EQ(situacaoApuracao(db, 1), "EV");
    // one batch per event: none of those answered before went out again
    const auto lotes = QDir(QString::fromStdString(sim.stateDir()) + "/batches")
                           .entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    EXPECT_EQ(std::to_string(lotes.size()),
              db.value("select count(*) from orvix_fis.reinf_evento where id_reinf_apuracao = 1 "
                       "and situacao_rfb = 'A'"));
    ASSERT_TRUE(lista->MainTable.locate("id_reinf_apuracao", std::int64_t(1)));
    EXPECT_EQ(lista->MainTable.field("situacao").asString(), "EV");
}

// "Alterar dados na Receita" needs a contributor the Receita knows. A first click unlocks the
// contributor data, stamped with the server's date; the second sends their R-1000 alteration
// at once and locks them again; "Não" at the question does nothing, and a refusal is
// reported with the data left open.
TEST_F(AcoesTest, AlterarDadosNaReceita) {
    QString recusa; // what the user was told of a refused alteration
    abreLista(1);
    ASSERT_TRUE(lista->MainTable.locate("id_reinf_apuracao", std::int64_t(11)));
    naTela([&] { lista->B_Altera->click(); },
           [&](Tela& tela) { EXPECT_FALSE(tela.btnAlterarContribuinte->isVisibleTo(&tela)); });
    // October sent an hour ago: the contributor is known at the Receita
    ASSERT_TRUE(lista->MainTable.locate("id_reinf_apuracao", std::int64_t(1)));
    naTela([&] { lista->B_Altera->click(); },
           [&](Tela& tela) {
               apurarEFechar(tela);
               tela.btnEnviar->click();
           });
    ASSERT_EQ(situacaoApuracao(db, 1), "EV");
    db.exec("update orvix_fis.reinf_evento set data_transmissao = data_transmissao - interval "
            "'1 hour'");

    mensagens.clear();
    titulos.clear();
    ASSERT_TRUE(lista->MainTable.locate("id_reinf_apuracao", std::int64_t(11)));
    naTela([&] { lista->B_Altera->click(); },
           [&](Tela& tela) {
               EXPECT_TRUE(tela.btnAlterarContribuinte->isVisibleTo(&tela));
               EXPECT_TRUE(tela.btnAlterarContribuinte->isEnabled());
               EXPECT_FALSE(tela.edtContato->isEnabled());
               resposta = QMessageBox::No;
               tela.btnAlterarContribuinte->click();
               resposta = QMessageBox::Yes;
               EXPECT_EQ(db.value("select data_alteracao from orvix_fis.reinf_apuracao where "
                                  "id_reinf_apuracao = 11"),
                         "");

               tela.btnAlterarContribuinte->click();
               EXPECT_TRUE(tela.edtContato->isEnabled());
               EXPECT_EQ(tela.lblUsuarioAlteracao->text().toStdString(),
                         db.value("select session_user"));
               EXPECT_FALSE(tela.lblDataAlteracao->text().isEmpty());

               // an alteration the Receita refuses is reported, and the data stay open
               tela.MainTable->field("contato_cpf").setAsString("52998224700");
               tela.btnAlterarContribuinte->click();
               EXPECT_EQ(erros.size(), 1);
               EXPECT_TRUE(tela.edtContato->isEnabled());
               recusa = erros.join('|');
               erros.clear();

               tela.MainTable->field("contato_cpf").setAsString("52998224725");
               tela.MainTable->field("contato_tel_fixo").setAsString("1933334444");
               tela.btnAlterarContribuinte->click();
               EXPECT_FALSE(tela.edtContato->isEnabled());
               EXPECT_EQ(tela.situacao(), "AB");
           });
    EXPECT_TRUE(erros.isEmpty()) << erros.join('|').toStdString();
    EXPECT_TRUE(recusa.contains("R-1000")) << recusa.toStdString();
    ASSERT_EQ(mensagens.size(), 6) << mensagens.join('|').toStdString();
    const QString pergunta = QString::fromUtf8("ATENÇÃO!  Este processo atualizará as informações "
                                               "do contribuinte do Reinf na Receita. Deseja "
                                               "continuar?");
    for (int i : {0, 1, 3, 4})
        EXPECT_EQ(mensagens[i].toStdString(), pergunta.toStdString());
    EXPECT_TRUE(mensagens[2].startsWith("Os dados do contribuinte foram liberados"));
    EXPECT_EQ(mensagens[5], "Dados do contribuinte atualizados na Receita.");
    for (const QString& titulo : titulos)
        EXPECT_EQ(titulo, "Salvar dados contribuinte");
    // stamped with the server's clock
    EXPECT_EQ(db.value("select abs(extract(epoch from localtimestamp - data_alteracao)) < 120 "
                       "from orvix_fis.reinf_apuracao where id_reinf_apuracao = 11"),
              "t");
    const auto r1000 = db.row("select situacao_rfb, xml_envio like '%<alteracao>%' alteracao, "
                              "xml_envio like '%1933334444%' telefone from orvix_fis.reinf_evento "
                              "where id_reinf_apuracao = 11 and tipo_evento = 'R1000'");
    EXPECT_EQ(r1000, (std::map<std::string, std::string>{
                         {"situacao_rfb", "A"}, {"alteracao", "t"}, {"telefone", "t"}}));
    EXPECT_EQ(situacaoApuracao(db, 11), "AB");
}

// "&Novo" on the workspace saves the assessment on screen and starts the next one with the
// company's defaults, as the list's "&Novo" does, taken from the assessment just saved.
TEST_F(TelasTest, NovoDentroDaTela) {
    abreLista(1);
    ASSERT_TRUE(lista->MainTable.locate("id_reinf_apuracao", std::int64_t(11)));
    naTela(
        [&] { lista->B_Altera->click(); },
        [&](Tela& tela) {
            tela.MainTable->field("contato_email").setAsString("novo@orvixdemo.com.br");
            tela.B_Novo->click();
            EXPECT_EQ(tela.MainTable->state(), orvix::data::DataSetState::Insert);
            EXPECT_NE(tela.idApuracao(), 11);
            EXPECT_EQ(tela.situacao(), "AB");
            EXPECT_EQ(tela.codigoEmpresa(), 1);
            EXPECT_EQ(tela.MainTable->field("contato_email").asString(), "novo@orvixdemo.com.br");
            EXPECT_TRUE(tela.edtCompetencia->isEnabled());
            EXPECT_TRUE(tela.btnApurar->isEnabled());
            tela.MainTable->field("data_inicial").setValue(orvix::DateTime::fromYmd(2026, 12, 1));
            tela.B_Grava->click();
        });
    EXPECT_TRUE(erros.isEmpty()) << erros.join('|').toStdString();
    EXPECT_EQ(db.row("select situacao, contato_email, contato_nome from orvix_fis.reinf_apuracao "
                     "where codigo_empresa = 1 and data_inicial = date '2026-12-01'"),
              (std::map<std::string, std::string>{{"situacao", "AB"},
                                                  {"contato_email", "novo@orvixdemo.com.br"},
                                                  {"contato_nome", "ANA BEATRIZ COSTA"}}));
    EXPECT_EQ(db.value("select contato_email from orvix_fis.reinf_apuracao where "
                       "id_reinf_apuracao = 11"),
              "novo@orvixdemo.com.br");
}

// The protocol report of a sent month lists every accepted event with its protocol, R-2055 and
// the withholding series included, one group per type; an event withdrawn by an R-9000 gives
// way to the exclusion. A month without protocols says so and prints nothing.
TEST_F(AcoesTest, ProtocoloListaCadaEventoAceito) {
    abreLista(1);
    ASSERT_TRUE(lista->MainTable.locate("id_reinf_apuracao", std::int64_t(1)));
    naTela([&] { lista->B_Altera->click(); },
           [&](Tela& tela) {
               apurarEFechar(tela);
               tela.btnEnviar->click();
           });
    ASSERT_EQ(situacaoApuracao(db, 1), "EV");
    const std::string retirado = db.value("select min(id_reinf_evento) from orvix_fis.reinf_evento "
                                          "where id_reinf_apuracao = 1 and tipo_evento = 'R2010'");
    const std::string protocoloRetirado = db.value(
        "select numero_protocolo from orvix_fis.reinf_evento where id_reinf_evento = " + retirado);
    db.exec("insert into orvix_fis.reinf_evento (id_reinf_evento, id_reinf_apuracao, tipo_evento, "
            "situacao_rfb, id_reinf_evento_referencia, numero_protocolo, data_transmissao) values "
            "(nextval('orvix_fis.sq_reinf_evento'), 1, 'R9000', 'A', " +
            retirado + ", '1-EXCLUSAO-TESTE', localtimestamp)");
    // an acquisition of rural production from a person, accepted
    db.exec("insert into orvix_fis.reinf_evento (id_reinf_evento, id_reinf_apuracao, tipo_evento, "
            "situacao_rfb, numero_protocolo, data_transmissao) values (9055, 1, 'R2055', 'A', "
            "'1-R2055-TESTE', localtimestamp)");
    db.exec("insert into orvix_fis.reinf_2055 (id_reinf_2055, id_reinf_apuracao, id_reinf_evento, "
            "codigo_empresa, tipo_inscricao, numero_inscricao) values (9055, 1, 9055, 1, 1, "
            "'52998224725')");

    // the assessment's company has a logo; the host's current company is none
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::darkBlue);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(logo.save(&buffer, "PNG"));
    db.exec("update orvix_fis.empresa set logotipo = decode('" + png.toHex().toStdString() +
            "', 'hex') where codigo_empresa = 1");

    QTemporaryDir pasta;
    QString pdf;
    QString lido;
    ASSERT_TRUE(lista->MainTable.locate("id_reinf_apuracao", std::int64_t(1)));
    naTela([&] { lista->B_Altera->click(); },
           [&](Tela& tela) { lido = TextoDoProtocolo(tela, pasta, &pdf); });
    ASSERT_FALSE(lido.isEmpty());
    for (const char* trecho : {"Apuração Reinf - Protocolos de Autorização", "KELVARON Software",
                               "01 - ", "outubro/2026", "Exclusão: R2010 "})
        EXPECT_TRUE(lido.contains(QString::fromUtf8(trecho))) << trecho;

    const std::string tipos =
        db.value("select string_agg(distinct tipo_evento, ',') from orvix_fis.reinf_evento "
                 "where id_reinf_apuracao = 1 and situacao_rfb = 'A'");
    for (const char* tipo :
         {"R1000", "R1070", "R2010", "R2050", "R2055", "R2099", "R4020", "R4099"})
        EXPECT_NE(tipos.find(tipo), std::string::npos) << tipo << " was not sent: " << tipos;
    orvix::data::Query aceitos(
        "data_base",
        "select e.tipo_evento, e.numero_protocolo from orvix_fis.reinf_evento e "
        "where e.id_reinf_apuracao = 1 and e.situacao_rfb = 'A' and not exists (select 1 from "
        "orvix_fis.reinf_evento r where r.id_reinf_evento_referencia = e.id_reinf_evento)");
    aceitos.open();
    int linhas = 0;
    for (; !aceitos.eof(); aceitos.next(), ++linhas) {
        const QString tipo = QString::fromStdString(aceitos.field("tipo_evento").asString());
        EXPECT_TRUE(lido.contains(QStringLiteral("Evento: ") + tipo) ||
                    lido.contains(QRegularExpression("Evento:\\s+" + tipo)))
            << tipo.toStdString();
        EXPECT_TRUE(
            lido.contains(QString::fromStdString(aceitos.field("numero_protocolo").asString())))
            << tipo.toStdString() << " " << aceitos.field("numero_protocolo").asString();
    }
    EXPECT_GT(linhas, 5);
    EXPECT_FALSE(lido.contains(QString::fromStdString(protocoloRetirado)))
        << "the withdrawn R-2010 is listed";
    EXPECT_TRUE(lido.contains("Cnpj: ")) << lido.left(2000).toStdString();
    EXPECT_TRUE(lido.contains("Cpf: 529.982.247-25")) << lido.left(3000).toStdString();
    QProcess imagens;
    imagens.start("pdfimages", {"-list", pdf});
    ASSERT_TRUE(imagens.waitForFinished(20000));
    const QStringList listadas =
        QString::fromUtf8(imagens.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(listadas.size(), 3) << "the logo, once on the one page: "
                                  << listadas.join('\n').toStdString();

    // nothing accepted in November
    mensagens.clear();
    const QString vazio = pasta.filePath("vazio.pdf");
    ASSERT_TRUE(lista->MainTable.locate("id_reinf_apuracao", std::int64_t(11)));
    naTela([&] { lista->B_Altera->click(); },
           [&](Tela& tela) {
               tela.btnProtocolo->click();
               EXPECT_FALSE(tela.salvaProtocoloPdf(vazio));
           });
    EXPECT_EQ(mensagens, QStringList{"Não foram encontradas informações para serem apresentadas"});
    EXPECT_EQ(titulos.last(), "Impressão de Protocolos");
    EXPECT_FALSE(QFile::exists(vazio));
}

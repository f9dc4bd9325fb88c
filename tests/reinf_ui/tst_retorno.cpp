/*
 * Checks the viewer of an assessment's return messages. Each test seeds reinf_evento rows, and
 * linked R-2010, R-2050 or R-4020 rows, through EngineDatabase. It then opens TF_ReinfRetorno for
 * one event type and compares linhas() and the grid cells with the expected text. Helpers build a
 * sent R-2010 with invoices in a chosen order and an R-9001 refusal whose occurrence paths point
 * at those invoices by position. Respostas answers each MessageDialog by button caption and
 * records the request. The form's abreArquivo and escolheArquivo hooks replace opening and
 * choosing files. The last tests drive the simulator and the row loading that follows scrolling.
 */
#include "forms/messagedialog.h"
#include "reinf/U_FluxoApuracao.h"
#include "reinf_ui/U_ReinfRetorno.h"
#include "tests/reinf/enginetest.h"
#include "tests/support/wait.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

using namespace enginetest;
using Linha = TF_ReinfRetorno::Linha;

namespace {

// Expected in the name column of the R-2010 and R-4020 cases, the only types whose views show that
// column.
const char* const Prestador = "LIMPEZA TOTAL SERVICOS LTDA"; // supplier 101, invoice 998

// Wraps the text in $x$ dollar quotes, so XML with quotes or accents goes into the SQL unescaped.
// An empty text becomes null, so passing "" to evento() stores a missing XML or message, not an
// empty one.
std::string quoted(const std::string& text) {
    return text.empty() ? "null" : "$x$" + text + "$x$";
}

// Takes the id from the sequence before the insert so the caller can link child rows to the event.
// Every event belongs to ApuracaoEmpresa1, and the id is returned.
IdReinf evento(EngineDatabase& db, const char* tipo, const char* situacao,
               const std::string& xmlEnvio, const std::string& xmlRetorno,
               const std::string& mensagem = {}) {
    const IdReinf id = std::stoll(db.value("select nextval('orvix_fis.sq_reinf_evento')"));
    db.exec("insert into orvix_fis.reinf_evento (id_reinf_evento, id_reinf_apuracao, "
            "tipo_evento, situacao_rfb, mensagem, xml_envio, xml_retorno) values (" +
            std::to_string(id) + ", " + std::to_string(ApuracaoEmpresa1) + ", '" + tipo + "', '" +
            situacao + "', " + quoted(mensagem) + ", " + quoted(xmlEnvio) + ", " +
            quoted(xmlRetorno) + ")");
    return id;
}

// An R-2010 row of supplier 101 (its October invoice's item).
IdReinf evento2010(EngineDatabase& db, const std::string& xmlEnvio, const std::string& xmlRetorno,
                   const std::string& mensagem = {}) {
    // The services row is filled positionally: a sequence id, the assessment, the new event's id
    // and 1.
    const IdReinf id = evento(db, "R2010", "NE", xmlEnvio, xmlRetorno, mensagem);
    db.exec("insert into orvix_fis.reinf_servicos_tomados values "
            "(nextval('orvix_fis.sq_reinf_servicos_tomados'), " +
            std::to_string(ApuracaoEmpresa1) + ", " + std::to_string(id) + ", 1)");
    return id;
}

// The sent R-2010 with its invoices in order.
std::string envio2010(std::initializer_list<const char*> numeros) {
    // Builds one nfs element per number, in the order given. An occurrence path ending in nfs[k]
    // therefore names the k-th number (1-based). For example, {"998", "1001", "1002"} makes nfs[3]
    // invoice 1002.
    std::string nfs;
    for (const char* numero : numeros)
        nfs += std::string("<nfs><serie>A</serie><numDocto>") + numero +
               "</numDocto><infoTpServ><tpServico>100000001</tpServico></infoTpServ></nfs>";
    return "<Reinf xmlns=\"http://www.reinf.esocial.gov.br/schemas/evtTomadorServicos/v2_01_02\">"
           "<evtServTom id=\"ID1\"><infoServTom><ideEstabObra><idePrestServ>"
           "<cnpjPrestador>23456789000195</cnpjPrestador>" +
           nfs + "</idePrestServ></ideEstabObra></infoServTom></evtServTom></Reinf>";
}

// One refusal occurrence. local becomes localErroAviso and is left out of the XML when empty;
// descricao becomes dscResp.
struct Ocorr {
    std::string local, descricao;
};

// An R-9001 refusing the event with these occurrences.
std::string retorno9001(std::initializer_list<Ocorr> ocorrencias) {
    // Each occurrence gets tpOcorr 1 and code SIM141. An empty list gives an R-9001 with no
    // regOcorrs, which the accepted R-1000 case uses.
    std::string regs;
    for (const Ocorr& o : ocorrencias)
        regs += "<regOcorrs><tpOcorr>1</tpOcorr>" +
                (o.local.empty() ? "" : "<localErroAviso>" + o.local + "</localErroAviso>") +
                "<codResp>SIM141</codResp><dscResp>" + o.descricao + "</dscResp></regOcorrs>";
    return "<Reinf xmlns=\"http://www.reinf.esocial.gov.br/schemas/evtTotal/v2_01_02\">"
           "<evtTotal id=\"ID9\"><ideEvento><perApur>2026-10</perApur></ideEvento>"
           "<ideContri><tpInsc>1</tpInsc><nrInsc>11222333</nrInsc></ideContri>"
           "<ideRecRetorno><ideStatus><cdRetorno>1</cdRetorno><descRetorno>ERRO</descRetorno>" +
           regs + "</ideStatus></ideRecRetorno></evtTotal></Reinf>";
}

// Prefix of the invoice elements in envio2010's XML. Appending [n] to it points an occurrence at
// the n-th invoice.
const std::string Nfs = "/Reinf/evtServTom/infoServTom/ideEstabObra/idePrestServ/nfs";

// One scenario of RowsOfEachCase. prepara seeds a fresh database, tipo picks the form's event
// type, and esperadas lists the rows in the order the form returns them.
struct Caso {
    const char* nome;
    EnumTipoEvento tipo;
    std::function<void(EngineDatabase&)> prepara;
    std::vector<std::vector<QString>> esperadas; // situação, nome, documento, mensagem
};

// The function-local static is built on the first call and keeps the lambdas and vectors alive for
// every later call.
const std::vector<Caso>& casos() {
    static const std::vector<Caso> todos = {
        {"all accepted",
         teR1000,
         [](EngineDatabase& db) {
             // The view is for R-1000 and expects no rows. The accepted R-1000 is not listed, and
             // the not-accepted R-1070 belongs to another type.
             evento(db, "R1000", "A", "<envio/>", retorno9001({}));
             evento(db, "R1070", "NE", "<envio/>", "", "other type");
         },
         {}},
        {"no return yet",
         teR1070,
         [](EngineDatabase& db) { evento(db, "R1070", "P", "<envio/>", "", "em processamento"); },
         {{"Em Processamento", "", "", "em processamento"}}},
        {"occurrences on invoices 1 and 3 of one supplier",
         teR2010,
         [](EngineDatabase& db) {
             // The return lists nfs[3], nfs[1], a path without nfs, then nfs[1] again. The
             // expected rows follow invoice position, and the row without a position comes last.
             // Invoice 998 (nfs[1]) collects both retentions, numbered 1 and 2 in return order;
             // 1002 gets Data fora; Total goes to a row with an empty document. The stored
             // mensagem is not shown, because the return has occurrences.
             evento2010(db, envio2010({"998", "1001", "1002"}),
                        retorno9001({{Nfs + "[3]/dtEmissaoNF", "Data fora"},
                                     {Nfs + "[1]/infoTpServ[1]/vlrRetencao", "Retencao 1"},
                                     {"vlrTotalBruto", "Total"},
                                     {Nfs + "[1]/infoTpServ[2]/vlrRetencao", "Retencao 2"}}),
                        "stored lines");
         },
         {{"Com Erro", Prestador, "998", "1 - Retencao 1\n2 - Retencao 2"},
          {"Com Erro", Prestador, "1002", "1 - Data fora"},
          {"Com Erro", Prestador, "", "1 - Total"}}},
        {"occurrences without position, one invoice",
         teR2010,
         [](EngineDatabase& db) {
             // No path names an invoice. With a single invoice, both occurrences land on the 998
             // row, numbered 1 and 2; the empty local is simply omitted from the XML.
             evento2010(db, envio2010({"998"}),
                        retorno9001({{"vlrTotalBruto", "Total"}, {"", "Sem local"}}));
         },
         {{"Com Erro", Prestador, "998", "1 - Total\n2 - Sem local"}}},
        {"R-2010 refused at reception shows its stored message",
         teR2010,
         [](EngineDatabase& db) {
             // The return is not an R-9001, so no occurrences are read. One row with an empty
             // document shows the stored message, even though the event has two invoices.
             evento2010(db, envio2010({"998", "1001"}), "<html>erro</html>",
                        "SIM052 - lote inválido");
         },
         {{"Com Erro", Prestador, "", "SIM052 - lote inválido"}}},
        {"establishment's CNPJ masked",
         teR2050,
         [](EngineDatabase& db) {
             // The R-2050 row links the event to company 2. The document column shows that
             // company's CNPJ masked, with an empty name, and the message comes from the event.
             const IdReinf id = evento(db, "R2050", "NE", "<envio/>", "", "recusado");
             db.exec("insert into orvix_fis.reinf_2050 (id_reinf_2050, id_reinf_apuracao, "
                     "id_reinf_evento, codigo_empresa) values "
                     "(nextval('orvix_fis.sq_reinf_2050'), 1, " +
                     std::to_string(id) + ", 2)");
         },
         {{"Com Erro", "", "11.222.333/0002-62", "recusado"}}},
        {"beneficiary named by its entity",
         teR4020,
         [](EngineDatabase& db) {
             // The tax type is the lowest code found in tipo_imposto, so the insert needs no fixed
             // code. Supplier 101 supplies both the name and the unmasked document expected.
             const IdReinf id = evento(db, "R4020", "NE", "<envio/>", "", "recusado");
             db.exec("insert into orvix_fis.reinf_4020 (id_reinf_4020, id_reinf_apuracao, "
                     "id_reinf_evento, codigo_empresa, codigo_tipo_imposto, "
                     "sequencial_nota_entrada, data, codigo_fornecedor) "
                     "select nextval('orvix_fis.sq_reinf_4020'), 1, " +
                     std::to_string(id) +
                     ", 1, min(codigo_tipo_imposto), 1, date '2026-10-05', 101 "
                     "from orvix_fis.tipo_imposto");
         },
         {{"Com Erro", Prestador, "23456789000195", "recusado"}}},
        {"accented message",
         teR2010,
         [](EngineDatabase& db) {
             // Accents and the long dash must pass unchanged from the return XML to the message
             // column. Here nfs[2] is invoice 1001.
             evento2010(db, envio2010({"998", "1001"}),
                        retorno9001({{Nfs + "[2]/dtEmissaoNF",
                                      "A data de emissão não pertence ao período — ação"}}));
         },
         {{"Com Erro", Prestador, "1001", "1 - A data de emissão não pertence ao período — ação"}}},
    };
    return todos;
}

// Flattens rows into the column order of Caso::esperadas, so a whole case compares in one
// EXPECT_EQ.
std::vector<std::vector<QString>> textos(const std::vector<Linha>& linhas) {
    std::vector<std::vector<QString>> out;
    for (const Linha& l : linhas)
        out.push_back({l.situacao, l.nome, l.documento, l.mensagem});
    return out;
}

// While alive, answers every MessageDialog with the index of the button captioned botao and
// records each request. The destructor clears the answerer. The lambda captures this, so the
// object must stay where it was built.
class Respostas {
public:
    explicit Respostas(QString botao) {
        MessageDialog::setAnswerer([this, botao](const MessageDialog::Request& r) {
            pedidos.push_back(r);
            return r.indexOf(botao);
        });
    }
    ~Respostas() { MessageDialog::setAnswerer({}); }
    std::vector<MessageDialog::Request> pedidos;
};

// The XML cell holds a widget with a tool button inside, found through findChild. The result of
// cellWidget is used unchecked, so callers pass only rows that have XML cells.
QToolButton* botaoXml(TF_ReinfRetorno& form, int linha, TF_ReinfRetorno::Coluna coluna) {
    return form.grdRetorno->cellWidget(linha, coluna)->findChild<QToolButton*>();
}

} // namespace

// Each case gets its own EngineDatabase, so rows seeded by one case never reach the next.
TEST(ReinfRetorno, RowsOfEachCase) {
    for (const Caso& caso : casos()) {
        EngineDatabase db;
        caso.prepara(db);
        TF_ReinfRetorno form(nullptr, ApuracaoEmpresa1, caso.tipo);
        form.show();
        // The model rows are compared first; then the grid must have the same count and show each
        // row's message in the Mensagem column.
        EXPECT_EQ(textos(form.linhas()), caso.esperadas) << caso.nome;
        ASSERT_EQ(form.grdRetorno->rowCount(), int(caso.esperadas.size())) << caso.nome;
        for (int r = 0; r < form.grdRetorno->rowCount(); ++r)
            EXPECT_EQ(form.grdRetorno->item(r, TF_ReinfRetorno::Mensagem)->text(),
                      caso.esperadas[size_t(r)][3])
                << caso.nome;
        // Only R-2010 and R-4020 views show the name column; every other type hides it.
        const bool comNome = caso.tipo == teR2010 || caso.tipo == teR4020;
        EXPECT_EQ(form.grdRetorno->isColumnHidden(TF_ReinfRetorno::Nome), !comNome) << caso.nome;
    }
}

// Every type's statement runs; the types the viewer has no statement for show nothing.
TEST(ReinfRetorno, EveryTypeShowsItsRowsNotAccepted) {
    EngineDatabase db;
    const char* const comConsulta[] = {"R1000", "R1070", "R2010", "R2050", "R2055", "R2060",
                                       "R2099", "R4010", "R4020", "R4040", "R4080", "R4099"};
    const char* const semConsulta[] = {"R2020", "R2098", "R9000"};
    for (const char* tipo : comConsulta) {
        // Each type with a statement gets one NE and one A event. One row per type is expected, so
        // the accepted one is left out.
        evento(db, tipo, "NE", "", "");
        evento(db, tipo, "A", "", "");
    }
    // These types get only a not-accepted event, yet zero rows are expected.
    for (const char* tipo : semConsulta)
        evento(db, tipo, "NE", "", "");
    auto linhas = [&](const char* tipo) {
        // A fresh form per type, destroyed when the lambda returns; only the row count leaves it.
        TF_ReinfRetorno form(nullptr, ApuracaoEmpresa1, TipoEventoDeTexto(tipo));
        form.show();
        return form.linhas().size();
    };
    for (const char* tipo : comConsulta)
        EXPECT_EQ(linhas(tipo), 1u) << tipo;
    for (const char* tipo : semConsulta)
        EXPECT_EQ(linhas(tipo), 0u) << tipo;
}

TEST(ReinfRetorno, CaptionAndEmptyReturnCell) {
    EngineDatabase db;
    // The empty return XML is stored as null. The cell label therefore reads VAZIO, and the click
    // below only informs.
    evento(db, "R1070", "P", "<envio/>", "");
    TF_ReinfRetorno form(nullptr, ApuracaoEmpresa1, teR1070);
    form.show();
    EXPECT_EQ(form.windowTitle(), "Mensagens de Retorno do Evento R-1070");
    ASSERT_EQ(form.grdRetorno->rowCount(), 1);
    EXPECT_EQ(
        form.grdRetorno->cellWidget(0, TF_ReinfRetorno::XmlRetorno)->findChild<QLabel*>()->text(),
        "VAZIO");
    // Visualizar would be picked if offered. The single recorded request shows that no choice was
    // asked, only the notice.
    Respostas respostas("Visualizar");
    botaoXml(form, 0, TF_ReinfRetorno::XmlRetorno)->click(); // NULL: said so, nothing to choose
    ASSERT_EQ(respostas.pedidos.size(), 1u);
    EXPECT_EQ(respostas.pedidos[0].text, "Este registro ainda não tem XML de retorno.");

    // R-9000 has no statement: the caption lacks the event name and the grid stays empty.
    TF_ReinfRetorno semConsulta(nullptr, ApuracaoEmpresa1, teR9000);
    semConsulta.show();
    EXPECT_EQ(semConsulta.windowTitle(), "Mensagens de Retorno");
    EXPECT_EQ(semConsulta.grdRetorno->rowCount(), 0);
}

// "Visualizar" writes each view to its own file that only the user can read, with the text
// as stored (accents included); "Salvar" writes the chosen file; the files of the views go
// with the screen.
TEST(ReinfRetorno, VisualizarTwiceAndSalvar) {
    EngineDatabase db;
    const std::string xml = "<envio><nome>Construções São João</nome></envio>";
    evento(db, "R1070", "NE", xml, retorno9001({{"", "Descrição"}}));
    std::vector<QString> abertos;
    std::vector<QString> nomes;
    {
        TF_ReinfRetorno form(nullptr, ApuracaoEmpresa1, teR1070);
        // Records each file name instead of opening it.
        form.abreArquivo = [&](const QString& arquivo) { abertos.push_back(arquivo); };
        form.show();
        ASSERT_EQ(form.grdRetorno->rowCount(), 1);
        {
            Respostas respostas("Visualizar");
            // Two views of the same XML must give two distinct files, listed by
            // arquivosVisualizados in the order they were made.
            botaoXml(form, 0, TF_ReinfRetorno::XmlEnvio)->click();
            botaoXml(form, 0, TF_ReinfRetorno::XmlEnvio)->click();
            ASSERT_EQ(respostas.pedidos.size(), 2u);
            EXPECT_EQ(respostas.pedidos[0].text, "XML Envio Reinf");
            EXPECT_EQ(respostas.pedidos[0].buttons,
                      QStringList({"Salvar", "Visualizar", "Cancelar"}));
        }
        ASSERT_EQ(abertos.size(), 2u);
        EXPECT_NE(abertos[0], abertos[1]);
        EXPECT_EQ(form.arquivosVisualizados(), abertos);
        for (const QString& nome : abertos) {
            QFile arquivo(nome);
            ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly)) << nome.toStdString();
            EXPECT_EQ(arquivo.readAll().toStdString(), xml);
            // No read or write bit for group or others may be set on a viewed file.
            EXPECT_EQ(arquivo.permissions() & (QFile::ReadGroup | QFile::ReadOther |
                                               QFile::WriteGroup | QFile::WriteOther),
                      QFile::Permissions());
            EXPECT_NE(QFileInfo(nome).fileName(), "reinf.txt");
        }

        // The directory and the saved file are removed when pasta leaves scope.
        QTemporaryDir pasta;
        const QString destino = pasta.filePath("retorno.xml");
        QString titulo;
        // Records the dialog title and answers with the path inside the temporary directory.
        form.escolheArquivo = [&](const QString& t) {
            titulo = t;
            return destino;
        };
        {
            Respostas respostas("Salvar");
            botaoXml(form, 0, TF_ReinfRetorno::XmlRetorno)->click();
            EXPECT_EQ(respostas.pedidos.at(0).text, "XML Retorno Reinf");
        }
        EXPECT_EQ(titulo, "Salvar XML Retorno Reinf");
        QFile salvo(destino);
        ASSERT_TRUE(salvo.open(QIODevice::ReadOnly));
        // The saved bytes, decoded as UTF-8, must equal the stored return XML.
        EXPECT_EQ(QString::fromUtf8(salvo.readAll()), form.linhas()[0].xmlRetorno.value());
        {
            // Cancelar neither views nor saves, so the list of opened files stays at two.
            Respostas respostas("Cancelar");
            botaoXml(form, 0, TF_ReinfRetorno::XmlEnvio)->click();
        }
        EXPECT_EQ(abertos.size(), 2u);
    }
    // The form has been destroyed here, and every file it viewed must have gone with it.
    for (const QString& nome : abertos)
        EXPECT_FALSE(QFile::exists(nome)) << nome.toStdString();
}

// Without a test hook "Visualizar" shows the XML in the program's own viewer.
TEST(ReinfRetorno, VisualizarShowsTheXmlInsideTheProgram) {
    EngineDatabase db;
    const std::string xml = "<envio><nome>Construções São João</nome></envio>";
    evento(db, "R1070", "NE", xml, retorno9001({{"", "Descrição"}}));
    TF_ReinfRetorno form(nullptr, ApuracaoEmpresa1, teR1070);
    form.show();
    ASSERT_EQ(form.grdRetorno->rowCount(), 1);
    QString mostrado, janela;
    // The viewer is modal, so the check is queued before the click. The zero-delay shot fires
    // inside the modal loop, reads the window's object name and the text of its plain text editor,
    // then closes it so click() can return.
    QTimer::singleShot(0, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        janela = modal->objectName();
        if (auto* texto = modal->findChild<QPlainTextEdit*>())
            mostrado = texto->toPlainText();
        modal->close();
    });
    Respostas respostas("Visualizar");
    botaoXml(form, 0, TF_ReinfRetorno::XmlEnvio)->click();
    EXPECT_EQ(janela, "F_VisualizaXml");
    EXPECT_EQ(mostrado.toStdString(), xml);
}

// The month sent to the simulator with two of the supplier's three October invoices withholding
// more than 11 %: the Receita names each invoice, and the viewer shows one row per invoice.
TEST(ReinfRetorno, RefusalOfTheSimulatorSplitPerInvoice) {
    EngineDatabase db;
    Simulator sim;
    db.useSimulator(sim);
    // Two more October service invoices of supplier 101, numbered 999 and 1000, besides the demo
    // invoice 998.
    db.exec("insert into orvix_mat.nota_entrada (sequencial_nota_entrada, codigo_empresa, "
            "codigo_fornecedor, codigo_categoria, especie, serie, nota_entrada, data_emissao, "
            "data_entrada, data_pagamento, valor_mercadorias, valor_servicos, valor_total, "
            "contabilizada) values "
            "(901, 1, 101, 1, 'NFS', 'A', 999, date '2026-10-12', date '2026-10-12', "
            "date '2026-10-20', 0, 1000.00, 1000.00, 1), "
            "(902, 1, 101, 1, 'NFS', 'A', 1000, date '2026-10-14', date '2026-10-14', "
            "date '2026-10-20', 0, 1000.00, 1000.00, 1)");
    // Both items have a base of 1000.00 at 11 %. Item 901 withholds 110.00, within the limit; item
    // 902 withholds 150.00, above it.
    db.exec("insert into orvix_mat.item_entrada (sequencial_item_entrada, sequencial_nota_entrada, "
            "item, codigo_material, quantidade, valor_unitario, valor_total, codigo_tipo_servico, "
            "prev_possui_contribuicao, prev_base_calculo, prev_aliquota, "
            "prev_retencao_principal, prev_retencao_subcontratado, prev_retencao_adicional) values "
            "(901, 901, 1, 5001, 1, 1000.00, 1000.00, 100000001, 1, 1000.00, 11, 110.00, 0, 0), "
            "(902, 902, 1, 5001, 1, 1000.00, 1000.00, 100000001, 1, 1000.00, 11, 150.00, 0, 0)");
    // Raises item 1 to 3000.00. The expected rows name invoices 998 and 1000, each with the 11 %
    // message, and 999 gets no row.
    db.exec("update orvix_mat.item_entrada set prev_retencao_principal = 3000.00 "
            "where sequencial_item_entrada = 1");
    TFluxoApuracao fluxo(ApuracaoEmpresa1);
    fluxo.apurar();
    fluxo.fechar();
    // enviar() may throw once the R-2010 is refused. Only the rows of the viewer are checked
    // afterwards.
    try {
        fluxo.enviar();
    } catch (const std::exception&) {
        // the refused R-2010 leaves the month unsent; the viewer is what tells why
    }
    TF_ReinfRetorno form(nullptr, ApuracaoEmpresa1, teR2010);
    form.show();
    const QString excede = "1 - O valor da retencao excede 11% da base de calculo.";
    EXPECT_EQ(textos(form.linhas()),
              (std::vector<std::vector<QString>>{{"Com Erro", Prestador, "998", excede},
                                                 {"Com Erro", Prestador, "1000", excede}}));
}

// A month of many refused events: the rows come a batch at a time as the user scrolls down,
// only the rows in view get their XML cells, and scrolling to the end shows every event.
TEST(ReinfRetorno, ManyEventsBecomeRowsAsTheUserScrolls) {
    EngineDatabase db;
    // Two full batches plus 50, so showing every event needs at least three loads.
    constexpr int Eventos = 2 * TF_ReinfRetorno::Lote + 50;
    // generate_series creates all events in one insert, each with its own message number.
    db.exec("insert into orvix_fis.reinf_evento (id_reinf_evento, id_reinf_apuracao, "
            "tipo_evento, situacao_rfb, mensagem, xml_envio) "
            "select nextval('orvix_fis.sq_reinf_evento'), " +
            std::to_string(ApuracaoEmpresa1) +
            ", 'R1070', 'NE', 'recusado ' || g, '<envio/>' "
            "from generate_series(1, " +
            std::to_string(Eventos) + ") g");
    TF_ReinfRetorno form(nullptr, ApuracaoEmpresa1, teR1070);
    // The fixed height keeps only part of the rows in view, which the cell counts below rely on.
    form.resize(900, 400);
    form.show();
    // Lets the first batch and the cells of the rows in view be built.
    QApplication::processEvents();
    ASSERT_EQ(form.quantidadeEventos(), Eventos);
    // The event count is known up front, but not every event is a row yet.
    EXPECT_LT(form.linhas().size(), size_t(Eventos));
    // Counts the rows that got an XML send cell; rows out of view have none.
    auto comCelulas = [&] {
        int linhas = 0;
        for (int r = 0; r < form.grdRetorno->rowCount(); ++r)
            linhas += form.grdRetorno->cellWidget(r, TF_ReinfRetorno::XmlEnvio) != nullptr;
        return linhas;
    };
    EXPECT_GT(comCelulas(), 0);
    EXPECT_LT(comCelulas(), form.grdRetorno->rowCount());

    QScrollBar* barra = form.grdRetorno->verticalScrollBar();
    // Each poll scrolls to the bottom and processes events, which brings in the next batch. It
    // stops when every event is a row, or fails after 30 seconds.
    orvix::test::waitUntil([&] { return form.linhas().size() == size_t(Eventos); },
                           "every event a row", std::chrono::seconds(30),
                           [&] {
                               barra->setValue(barra->maximum());
                               QApplication::processEvents();
                           });
    EXPECT_EQ(form.grdRetorno->rowCount(), Eventos);
    // Scrolling to the end again puts the last rows in view so they get their cells.
    barra->setValue(barra->maximum()); // the last rows in view
    QApplication::processEvents();
    // The last row now has its cell, while rows scrolled out of view still lack theirs.
    EXPECT_NE(form.grdRetorno->cellWidget(Eventos - 1, TF_ReinfRetorno::XmlEnvio), nullptr);
    EXPECT_LT(comCelulas(), Eventos);
}

/*
 * Seeds assessment 11 with six accepted events, two services-taken rows, an R-2055 acquisition,
 * and closing and transmission stamps. It then stores a freshly drawn PNG as company 1's logo. The
 * workspace is opened through the list to write the protocol PDF into the screenshot folder and to
 * shoot the report preview. Two flags, set inside the modal callback, are checked only after
 * B_Altera returns, that is, after the workspace has closed.
 */
#include "reinf_ui/U_ApuracaoReinf.h"
#include "reinf_ui/U_ApuracaoReinfDetalhes.h"
#include "tests/reinf_ui/screenshots/screenshots.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>

// The protocol report of November over prepared accepted events (contributor, services taken
// from two suppliers, rural production bought from a person, both closings): as the preview
// shows it, and as the PDF the workspace writes.
TEST_F(ScreenshotsTest, ProtocoloEnvio) {
    // Event ids 9101 to 9106 are fixed because the next statements refer to them: the
    // services-taken rows point at 9102 and 9103, and the R-2055 row at 9104.
    for (const char* sql :
         {"insert into orvix_fis.reinf_evento (id_reinf_evento, id_reinf_apuracao, "
          "tipo_evento, situacao_rfb, numero_protocolo, data_transmissao) values "
          "(9101, 11, 'R1000', 'A', '2.202612.101', timestamp '2026-12-05 10:01:00'), "
          "(9102, 11, 'R2010', 'A', '2.202612.102', timestamp '2026-12-05 10:01:10'), "
          "(9103, 11, 'R2010', 'A', '2.202612.103', timestamp '2026-12-05 10:01:20'), "
          "(9104, 11, 'R2055', 'A', '2.202612.104', timestamp '2026-12-05 10:01:30'), "
          "(9105, 11, 'R2099', 'A', '2.202612.105', timestamp '2026-12-05 10:01:40'), "
          "(9106, 11, 'R4099', 'A', '2.202612.106', timestamp '2026-12-05 10:01:50')",
          "insert into orvix_fis.reinf_servicos_tomados values "
          "(nextval('orvix_fis.sq_reinf_servicos_tomados'), 11, 9102, 3), "
          "(nextval('orvix_fis.sq_reinf_servicos_tomados'), 11, 9103, 5)",
          "insert into orvix_fis.reinf_2055 (id_reinf_2055, id_reinf_apuracao, "
          "id_reinf_evento, codigo_empresa, tipo_inscricao, numero_inscricao) values "
          "(9104, 11, 9104, 1, 1, '52998224725')",
          "update orvix_fis.reinf_apuracao set usuario_fechamento = 'orvix', data_fechamento = "
          "timestamp '2026-12-05 09:58:00', usuario_transmissao = 'orvix', data_transmissao = "
          "timestamp '2026-12-05 10:01:50' where id_reinf_apuracao = 11"})
        conn().executeCommand(sql);

    // the company's logo, drawn here
    QImage logo(240, 140, QImage::Format_RGB32);
    // A 240 by 140 blue image with white bold "ORVIX" centred in it. The painter is ended before
    // saving so the drawing is complete.
    logo.fill(QColor(0, 70, 140));
    QPainter pintor(&logo);
    pintor.setPen(Qt::white);
    QFont fonte = pintor.font();
    fonte.setPixelSize(56);
    fonte.setBold(true);
    pintor.setFont(fonte);
    pintor.drawText(logo.rect(), Qt::AlignCenter, QStringLiteral("ORVIX"));
    pintor.end();
    // The PNG is written into a byte array through a QBuffer. Its hex text is then turned back
    // into bytes by the database's decode(..., 'hex').
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    logo.save(&buffer, "PNG");
    conn().executeCommand("update orvix_fis.empresa set logotipo = decode('" +
                          png.toHex().toStdString() + "', 'hex') where codigo_empresa = 1");

    TF_ApuracaoReinf apuracoes;
    apuracoes.show();
    QApplication::processEvents();
    apuracoes.MainTable.locate("id_reinf_apuracao", std::int64_t(11));
    bool pdf = false;
    bool previa = false;
    apuracoes.aoAbrirDetalhes = [&](TF_ApuracaoReinfDetalhes& tela) {
        whenModal([&] {
            // The PDF is written before the preview opens. pdf holds the result of
            // salvaProtocoloPdf.
            pdf = tela.salvaProtocoloPdf(QDir(folder).filePath("ProtocoloEnvio.pdf"));
            // the preview the button opens, shot while it is up
            shootPreviewWhenUp(&tela, "ProtocoloEnvio", previa);
            tela.btnProtocolo->click();
            tela.B_Sair->click();
        });
    };
    apuracoes.B_Altera->click();
    // Both flags and the file on disk are checked once the workspace has closed.
    EXPECT_TRUE(pdf);
    EXPECT_TRUE(previa);
    EXPECT_TRUE(QFile::exists(QDir(folder).filePath("ProtocoloEnvio.pdf")));
}

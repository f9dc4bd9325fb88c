#pragma once

#include "reinf_ui/U_ApuracaoReinfDetalhes.h"

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// The workspace's "Protocolo Envio" report written to PDF and read back as text (pdftotext,
// from poppler-utils, keeping the layout's lines); empty when the assessment has no accepted
// event with a protocol. `pdf`, when given, receives the file's path, valid while `pasta` lives.
inline QString TextoDoProtocolo(TF_ApuracaoReinfDetalhes& tela, const QTemporaryDir& pasta,
                                QString* pdf = nullptr) {
    const QString arquivo = pasta.filePath(QStringLiteral("protocolos.pdf"));
    if (pdf)
        *pdf = arquivo;
    if (!tela.salvaProtocoloPdf(arquivo))
        return {};
    EXPECT_FALSE(QStandardPaths::findExecutable("pdftotext").isEmpty())
        << "poppler-utils (scripts/install-deps.sh)";
    QProcess texto;
    texto.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), arquivo, "-"});
    EXPECT_TRUE(texto.waitForFinished(20000));
    return QString::fromUtf8(texto.readAllStandardOutput());
}

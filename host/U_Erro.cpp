#include "U_Erro.h"

#include <QMessageBox>

TF_Erro* F_Erro = nullptr;

TF_Erro::TF_Erro(QWidget* parent) : QDialog(parent) { setWindowTitle("Mensagem"); }

void TF_Erro::Translate(QObject*, const std::exception& error) {
    QMessageBox::critical(nullptr, "Mensagem", QString::fromUtf8(error.what()));
}

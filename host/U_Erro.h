#pragma once

#include <QDialog>
#include <exception>

// Error dialog: every exception escaping a handler of a module window ends here.
class TF_Erro : public QDialog {
    Q_OBJECT
public:
    explicit TF_Erro(QWidget* parent = nullptr);
    void Translate(QObject* sender, const std::exception& error);
};

extern TF_Erro* F_Erro;

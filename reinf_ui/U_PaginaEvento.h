#pragma once

#include "reinf/U_ReinfConstants.h"

#include <QList>
#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;
class QVBoxLayout;
class TContextoPagina;

// One page of the workspace's "Apuração" page control, for one event type. The workspace owns
// the assessment record and the workflow; a page shows and edits its event's rows and asks the
// workspace for everything else (assessment key, situation, running an action behind the
// progress dialog, the returns viewer).
//
// The workspace calls, in this order of life:
// - aplicarEdicao(situacao) whenever the assessment's situation may have changed;
// - atualizar() when the workspace is shown and after every workflow action (Apurar, Fechar,
//   Enviar, Consultar, Reabrir, the pages' own actions) that changed a type the page shows;
//   a large page reads in the background (lendo()) and the workspace waits for it after an
//   action, with the event loop running;
// - aoEntrar() each time the user enters the page.
class TPaginaEvento : public QWidget {
    Q_OBJECT
public:
    TPaginaEvento(TContextoPagina& area, EnumTipoEvento tipo);

    EnumTipoEvento tipo() const { return m_tipo; }
    TContextoPagina& area() const { return m_area; }

    // The page's tab caption, in the current language.
    virtual QString titulo() const = 0;
    // Default: the buttons registered as writing are enabled only while the assessment is "AB".
    virtual void aplicarEdicao(const QString& situacao);
    virtual void atualizar() {}
    // The event types whose rows the page shows.
    virtual bool mostra(EnumTipoEvento tipo) const { return tipo == m_tipo; }
    // Some of its rows are still being read.
    virtual bool lendo() const { return false; }
    virtual void aoEntrar() {}
    virtual void retranslateUi() {}

protected:
    // Holds `flag` while one of the page's actions runs; the action returns at once when it
    // finds it set, so a second click meanwhile does nothing.
    class Executando {
    public:
        explicit Executando(bool& flag) : m_flag(flag) { m_flag = true; }
        ~Executando() { m_flag = false; }
        Executando(const Executando&) = delete;
        Executando& operator=(const Executando&) = delete;

    private:
        bool& m_flag;
    };

    // Title bar of the page (title text, then buttons added to it by the page) over `corpo`.
    QLabel* lblTitulo;
    QWidget* barraTitulo;
    QVBoxLayout* corpo;
    // Buttons that change the assessment's data: follow aplicarEdicao.
    QList<QPushButton*> botoesEscrita;

    QPushButton* adicionaBotao(const char* nome, bool escrita = true);
    // Opens the returns viewer on this page's event type (the error label's and image's click).
    void exibirErros();

private:
    TContextoPagina& m_area;
    EnumTipoEvento m_tipo;
};

// The pages of events the module does not declare yet: a title, an "Apurar" that does
// nothing and the red "Indisponível no momento".
class TPaginaIndisponivel : public TPaginaEvento {
    Q_OBJECT
public:
    TPaginaIndisponivel(TContextoPagina& area, EnumTipoEvento tipo, const char* aba,
                        const char* tituloEvento);
    QString titulo() const override;
    void retranslateUi() override;
    void aplicarEdicao(const QString&) override {}

private:
    const char* m_aba;
    const char* m_tituloEvento;
    QPushButton* btnApurar;
    QLabel* lblIndisponivel;
};

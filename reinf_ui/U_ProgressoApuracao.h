#pragma once

// The assessment workflow behind the progress dialog: its progress lines in the dialog, the
// dialog's "Cancelar" as the workflow's cancel request.

#include "forms/progressdialog.h"
#include "reinf/U_FluxoApuracao.h"

#include <QString>
#include <functional>

class QWidget;

// Called on the worker thread that runs the workflow.
class TObservadorProgresso : public ObservadorFluxo {
public:
    explicit TObservadorProgresso(ProgressDialog::Channel& canal) : m_canal(canal) {}
    void progresso(const ProgressoFluxo& passo) override;
    bool cancelado() const override;

    // The line shown for a step: the workflow's own text, or "Evento n de m: tipo, situação".
    static QString Linha(const ProgressoFluxo& passo);

private:
    ProgressDialog::Channel& m_canal;
};

// Runs `operacao` on `fluxo` behind a progress dialog (for instance
// [](TFluxoApuracao& f) { f.enviar(); }); its exception is thrown again here.
void ExecutaComProgresso(QWidget* parent, const QString& titulo, TFluxoApuracao& fluxo,
                         const std::function<void(TFluxoApuracao&)>& operacao);

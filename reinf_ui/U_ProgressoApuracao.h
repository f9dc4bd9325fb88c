#pragma once

// The assessment workflow behind the progress dialog: its progress lines in the dialog, the
// dialog's "Cancelar" as the workflow's cancel request.

#include "forms/progressdialog.h"
#include "reinf/U_FluxoApuracao.h"

#include <QString>
#include <functional>
#include <map>
#include <optional>

class QWidget;

// Called on the worker thread that runs the workflow.
class TObservadorProgresso : public ObservadorFluxo {
public:
    explicit TObservadorProgresso(ProgressDialog::Channel& canal) : m_canal(canal) {}
    void progresso(const ProgressoFluxo& passo) override;
    bool cancelado() const override;

    // The line shown for a step: the workflow's own text, or "Evento n de m: tipo, situação".
    static QString Linha(const ProgressoFluxo& passo);

    // Read after the operation ended: how each event it recorded ended, the last word on an
    // event counting (a consultation may accept what the send left in processing).
    struct Resumo {
        int enviados = 0, aceitos = 0, recusados = 0, emProcessamento = 0;
        std::optional<EnumTipoEvento> tipoARever; // first type with an event not accepted
        QString texto() const;                    // empty when nothing was recorded
    };
    Resumo resumo() const;

private:
    ProgressDialog::Channel& m_canal;
    std::map<IdReinf, std::pair<EnumTipoEvento, std::string>> m_situacoes;
};

// Runs `operacao` on `fluxo` behind a progress dialog (for instance
// [](TFluxoApuracao& f) { f.enviar(); }); its exception is thrown again here. With
// `aoVerRetornos`, an operation that recorded answers ends on a summary (sent, accepted,
// refused, in processing) that the user dismisses; its "Ver retornos" calls `aoVerRetornos`
// with the first type left unaccepted, after the dialog closed.
void ExecutaComProgresso(QWidget* parent, const QString& titulo, TFluxoApuracao& fluxo,
                         const std::function<void(TFluxoApuracao&)>& operacao,
                         const std::function<void(EnumTipoEvento)>& aoVerRetornos = {});

/*
 * Connects the assessment workflow to the progress dialog. TObservadorProgresso turns each
 * workflow step into a dialog line and keeps the latest situation of each event by id. resumo()
 * counts those situations for the closing summary. ExecutaComProgresso installs an observer in the
 * workflow for the duration of one operation on the dialog's worker. The observer is held in this
 * function's frame rather than the worker's, because the summary and the "Ver retornos" link read
 * it after run returns.
 */
#include "reinf_ui/U_ProgressoApuracao.h"

#include <QCoreApplication>
#include <QLocale>
#include <QStringList>

namespace {

// Local tr, so every line and state word is translated under the TObservadorProgresso context, the
// same one texto() uses.
QString tr(const char* texto) {
    return QCoreApplication::translate("TObservadorProgresso", texto);
}

// "R-2010": the type as the user reads it on the status panel.
QString tipoLegivel(EnumTipoEvento tipo) {
    // Inserts a hyphen after the first character, so "R2010" becomes "R-2010". An empty code stays
    // empty instead of turning into "-".
    const QString codigo = QString::fromStdString(TipoEventoTexto(tipo));
    return codigo.isEmpty() ? codigo : codigo.left(1) + '-' + codigo.mid(1);
}

// Any situation other than accepted or in processing reads as not accepted, an empty one included.
QString estadoLegivel(const std::string& situacao) {
    if (situacao == SituacaoRfb::Autorizado)
        return tr("autorizado");
    if (situacao == SituacaoRfb::EmProcessamento)
        return tr("em processamento");
    return tr("não autorizado");
}

} // namespace

void TObservadorProgresso::progresso(const ProgressoFluxo& passo) {
    // Only event steps with a non-zero id are recorded. A later step for the same id overwrites
    // the earlier one, so a consultation's answer replaces what the send left.
    if (passo.etapa == ProgressoFluxo::Etapa::Evento && passo.idEvento != 0)
        m_situacoes[passo.idEvento] = {passo.tipo, passo.situacao};
    m_canal.line(Linha(passo));
}

TObservadorProgresso::Resumo TObservadorProgresso::resumo() const {
    Resumo r;
    std::optional<EnumTipoEvento> recusado, processando;
    for (const auto& [id, tipoESituacao] : m_situacoes) {
        const auto& [tipo, situacao] = tipoESituacao;
        ++r.enviados;
        if (situacao == SituacaoRfb::Autorizado) {
            ++r.aceitos;
        } else if (situacao == SituacaoRfb::EmProcessamento) {
            ++r.emProcessamento;
            if (!processando || tipo < *processando)
                processando = tipo;
        } else {
            ++r.recusados;
            if (!recusado || tipo < *recusado)
                recusado = tipo;
        }
    }
    // Each recorded event counts once in enviados and in exactly one of the other three counts.
    // The smallest refused type wins, and only without refusals the smallest type in processing.
    // For example, refused R-4010 and R-2010 plus an R-1000 in processing give R-2010.
    r.tipoARever = recusado ? recusado : processando;
    return r;
}

QString TObservadorProgresso::Resumo::texto() const {
    // No recorded event means no summary text, which leaves the dialog's summary line empty.
    if (enviados == 0)
        return QString();
    // Default QLocale, so the counts use the user's digit grouping.
    const QLocale local;
    QStringList partes{QCoreApplication::translate("TObservadorProgresso", "Eventos enviados: %1")
                           .arg(local.toString(enviados)),
                       QCoreApplication::translate("TObservadorProgresso", "Aceitos: %1")
                           .arg(local.toString(aceitos)),
                       QCoreApplication::translate("TObservadorProgresso", "Recusados: %1")
                           .arg(local.toString(recusados)),
                       QCoreApplication::translate("TObservadorProgresso", "Em processamento: %1")
                           .arg(local.toString(emProcessamento))};
    return partes.join(QStringLiteral(" · "));
}

bool TObservadorProgresso::cancelado() const {
    return m_canal.cancelRequested();
}

QString TObservadorProgresso::Linha(const ProgressoFluxo& passo) {
    // each event as the user follows it: its type, how far the send is and how it went
    if (passo.etapa == ProgressoFluxo::Etapa::Evento)
        return tr("%1 %2 de %3 — %4")
            .arg(tipoLegivel(passo.tipo))
            .arg(passo.atual)
            .arg(passo.total)
            .arg(estadoLegivel(passo.situacao));
    // a wait in the user's language and numbers, whatever text the engine put on it
    if (passo.etapa == ProgressoFluxo::Etapa::Espera)
        return tr("Aguardando %1 s")
            .arg(QLocale().toString(double(passo.esperaMs) / 1000.0, 'f', 1));
    // Any other step shows the engine's own text unchanged.
    return QString::fromStdString(passo.texto);
}

void ExecutaComProgresso(QWidget* parent, const QString& titulo, TFluxoApuracao& fluxo,
                         const std::function<void(TFluxoApuracao&)>& operacao,
                         const std::function<void(EnumTipoEvento)>& aoVerRetornos) {
    ProgressDialog dialogo(titulo, parent);
    // Stays empty until the worker emplaces it. The summary lambda and the link handling below
    // dereference it after run has started the worker.
    std::optional<TObservadorProgresso> observador; // lives past the worker for the summary
    if (aoVerRetornos)
        dialogo.setSummary([&]() -> ProgressDialog::Summary {
            const auto resumo = observador->resumo();
            return {resumo.texto(), resumo.tipoARever ? QCoreApplication::translate(
                                                            "TObservadorProgresso", "Ver retornos")
                                                      : QString()};
        });
    dialogo.run([&](ProgressDialog::Channel& canal) {
        // Emplaced inside the worker with the dialog's channel, so progress lines and the cancel
        // request go through that channel.
        observador.emplace(canal);
        fluxo.setObservador(&*observador);
        // The workflow's observer pointer is cleared on both the normal and the exception path, so
        // the workflow never keeps a pointer to this observer after the operation. The exception
        // is rethrown so that run carries it to the caller.
        try {
            operacao(fluxo);
        } catch (...) {
            fluxo.setObservador(nullptr);
            throw;
        }
        fluxo.setObservador(nullptr);
    });
    // Runs only after the dialog has closed. A chosen link with no type to review calls nothing.
    if (dialogo.linkChosen())
        if (const auto tipo = observador->resumo().tipoARever)
            aoVerRetornos(*tipo);
}

#include "reinf_ui/U_ProgressoApuracao.h"

#include <QCoreApplication>
#include <QLocale>

namespace {

QString tr(const char* texto) {
    return QCoreApplication::translate("TObservadorProgresso", texto);
}

// "R-2010": the type as the user reads it on the status panel.
QString tipoLegivel(EnumTipoEvento tipo) {
    const QString codigo = QString::fromStdString(TipoEventoTexto(tipo));
    return codigo.isEmpty() ? codigo : codigo.left(1) + '-' + codigo.mid(1);
}

QString estadoLegivel(const std::string& situacao) {
    if (situacao == SituacaoRfb::Autorizado)
        return tr("autorizado");
    if (situacao == SituacaoRfb::EmProcessamento)
        return tr("em processamento");
    return tr("não autorizado");
}

} // namespace

void TObservadorProgresso::progresso(const ProgressoFluxo& passo) {
    m_canal.line(Linha(passo));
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
    if (!passo.texto.empty())
        return QString::fromStdString(passo.texto);
    switch (passo.etapa) {
    case ProgressoFluxo::Etapa::Espera:
        return tr("Aguardando %1 s")
            .arg(QLocale().toString(double(passo.esperaMs) / 1000.0, 'f', 1));
    case ProgressoFluxo::Etapa::Evento:
    case ProgressoFluxo::Etapa::Inicio:
    case ProgressoFluxo::Etapa::Mensagem:
        break;
    }
    return QString();
}

void ExecutaComProgresso(QWidget* parent, const QString& titulo, TFluxoApuracao& fluxo,
                         const std::function<void(TFluxoApuracao&)>& operacao) {
    ProgressDialog::execute(parent, titulo, [&](ProgressDialog::Channel& canal) {
        TObservadorProgresso observador(canal);
        fluxo.setObservador(&observador);
        try {
            operacao(fluxo);
        } catch (...) {
            fluxo.setObservador(nullptr);
            throw;
        }
        fluxo.setObservador(nullptr);
    });
}

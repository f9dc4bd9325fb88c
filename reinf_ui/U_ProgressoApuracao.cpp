#include "U_ProgressoApuracao.h"

void TObservadorProgresso::progresso(const ProgressoFluxo& passo) {
    m_canal.line(Linha(passo));
}

bool TObservadorProgresso::cancelado() const {
    return m_canal.cancelRequested();
}

QString TObservadorProgresso::Linha(const ProgressoFluxo& passo) {
    if (!passo.texto.empty())
        return QString::fromStdString(passo.texto);
    switch (passo.etapa) {
    case ProgressoFluxo::Etapa::Evento:
        return QStringLiteral("Evento %1 de %2: %3, %4")
            .arg(passo.atual)
            .arg(passo.total)
            .arg(QString::fromStdString(TipoEventoTexto(passo.tipo)),
                 QString::fromStdString(passo.situacao));
    case ProgressoFluxo::Etapa::Espera:
        return QStringLiteral("Aguardando %1 s").arg(double(passo.esperaMs) / 1000.0, 0, 'f', 1);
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

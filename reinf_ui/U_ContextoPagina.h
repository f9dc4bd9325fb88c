#pragma once

#include "common/datetime.h"
#include "reinf/U_ReinfConstants.h"

#include <QString>
#include <functional>

class QWidget;
class TFluxoApuracao;

namespace orvix::data {
class DataSet;
}

// What an event page or dialog may ask of the assessment workspace: its record, its window,
// running a workflow operation and showing an event type's returns. The workspace fills it in;
// the pages know only this, never the workspace itself.
class TContextoPagina {
public:
    using Acao = std::function<void(TFluxoApuracao&)>;
    using Executa = std::function<void(const QString& titulo, const Acao& acao)>;
    using Retornos = std::function<void(EnumTipoEvento tipo)>;

    // `registro` is the workspace's own pointer to the assessment record, null until opened.
    TContextoPagina(QWidget* janela, orvix::data::DataSet* const& registro, Executa executa,
                    Retornos retornos);

    // The widget dialogs and messages of the pages are parented to.
    QWidget* janela() const { return m_janela; }
    orvix::data::DataSet* registro() const { return m_registro; }
    long long idApuracao() const;
    long long codigoEmpresa() const;
    orvix::DateTime dataInicial() const;
    // "AB", "FE", "EV" or "PR" as the record holds it; empty before the record is opened.
    QString situacao() const;
    // Runs a workflow operation behind the progress dialog and reads everything again; the
    // operation's exception reaches the caller.
    void executaAcao(const QString& titulo, const Acao& acao) const { m_executa(titulo, acao); }
    void abreRetornos(EnumTipoEvento tipo) const { m_retornos(tipo); }
    // Stores the record's pending changes (a new record included) before a page writes rows
    // that depend on them.
    void gravaRegistro() const {
        if (m_grava)
            m_grava();
    }
    void defineGravacao(std::function<void()> grava) { m_grava = std::move(grava); }

private:
    QWidget* m_janela;
    orvix::data::DataSet* const& m_registro;
    Executa m_executa;
    Retornos m_retornos;
    std::function<void()> m_grava;
};

/*
 * Reads the assessment record's fields through a reference to the workspace's own pointer, so each
 * call sees whichever record is open at that moment.
 */
#include "reinf_ui/U_ContextoPagina.h"

#include "datalayer/dataset.h"
#include "reinf_ui/U_TextoCampo.h"

#include <utility>

TContextoPagina::TContextoPagina(QWidget* janela, orvix::data::DataSet* const& registro,
                                 Executa executa, Retornos retornos)
    : m_janela(janela), m_registro(registro), m_executa(std::move(executa)),
      m_retornos(std::move(retornos)) {}

long long TContextoPagina::idApuracao() const {
    return m_registro->field("id_reinf_apuracao").asInteger();
}

long long TContextoPagina::codigoEmpresa() const {
    return m_registro->field("codigo_empresa").asInteger();
}

orvix::DateTime TContextoPagina::dataInicial() const {
    return m_registro->field("data_inicial").asDateTime();
}

QString TContextoPagina::situacao() const {
    // Only situacao allows for a record not yet opened; the other getters dereference the pointer
    // directly.
    return m_registro ? texto(*m_registro, "situacao").trimmed() : QString();
}

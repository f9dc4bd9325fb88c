#pragma once

#include "forms/C_Global_Form5.h"
#include "reinf/U_ReinfConstants.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QTableWidget;
class QTemporaryFile;

using IdReinf = std::int64_t;

// Opens the returns viewer of one event type of an assessment, modally, and frees it.
void AbreRetornoReinf(QWidget* parent, IdReinf idApuracao, EnumTipoEvento tipo);

// The Receita's messages of the events of one type that are not accepted yet, with the XML
// sent and returned. An R-2010 event covers every invoice of one provider: its occurrences are
// shown one row per invoice the Receita names. Reads only.
class TF_ReinfRetorno : public TF_Single_Form5 {
    Q_OBJECT
public:
    TF_ReinfRetorno(QWidget* owner, IdReinf pIdApuracao, EnumTipoEvento pTipoEvento);
    ~TF_ReinfRetorno() override;

    enum Coluna { Situacao, Nome, Documento, Mensagem, XmlEnvio, XmlRetorno, QuantidadeColunas };

    struct Linha {
        QString situacao, nome, documento, mensagem;
        std::optional<QString> xmlEnvio, xmlRetorno; // empty when the row holds NULL
    };

    QTableWidget* grdRetorno = nullptr;

    const std::vector<Linha>& linhas() const { return m_linhas; }
    // The ellipsis button of an XML cell.
    void BotaoXmlClick(int linha, Coluna coluna);

    // Where "Salvar" writes (empty: cancelled) and how "Visualizar" opens a file; tests
    // replace them.
    std::function<QString(const QString& titulo)> escolheArquivo;
    std::function<void(const QString& arquivo)> abreArquivo;
    // The private files "Visualizar" wrote, removed with the screen.
    std::vector<QString> arquivosVisualizados() const;
    // The program's own read-only viewer of an XML file.
    static void mostraXml(QWidget* parent, const QString& arquivo);

protected:
    void showEvent(QShowEvent* event) override;
    void retranslateUi() override;

private:
    void FormShow();
    void carregaLinhas();
    void mostraLinhas();
    void salva(const QString& xml, const QString& titulo);
    void visualiza(const QString& xml);

    IdReinf m_idApuracao;
    EnumTipoEvento m_tipoEvento;
    std::vector<Linha> m_linhas;
    std::vector<std::unique_ptr<QTemporaryFile>> m_visualizados;
    bool m_mostrado = false;
};

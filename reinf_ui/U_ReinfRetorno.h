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
// shown one row per invoice the Receita names. Reads only. A month may hold thousands of such
// events: they become rows a batch at a time as the user scrolls down (each R-2010 answer
// parsed then), and only the rows in view get their XML cells' buttons.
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

    // The rows made so far (every row once the user scrolled to the end).
    const std::vector<Linha>& linhas() const { return m_linhas; }
    int quantidadeEventos() const { return int(m_eventos.size()); }
    // Events made into rows per batch.
    static constexpr int Lote = 100;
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
    // Makes rows of the next `quantidade` events.
    void acrescentaEventos(int quantidade);
    // Gives the rows in view their XML cells, and makes more rows near the end.
    void preencheVisiveis();
    QWidget* celulaXml(int linha, Coluna coluna);
    void salva(const QString& xml, const QString& titulo);
    void visualiza(const QString& xml);

    IdReinf m_idApuracao;
    EnumTipoEvento m_tipoEvento;
    struct Evento {
        Linha linha;
        IdReinf id = 0;
        std::string xmlRetorno;
    };
    std::vector<Evento> m_eventos;
    size_t m_acrescentados = 0;
    std::vector<Linha> m_linhas;
    std::vector<std::unique_ptr<QTemporaryFile>> m_visualizados;
    bool m_mostrado = false;
};

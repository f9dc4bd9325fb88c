#pragma once

#include "forms/C_DetailGrid5.h"
#include "forms/dataaware.h"
#include "forms/monthedit.h"
#include "reinf/U_ReinfConstants.h"
#include "reinf_ui/U_ContextoPagina.h"
#include "reinf_ui/U_ProtocoloReinf.h"
#ifndef Q_MOC_RUN
#include "datalayer/dataset.h"
#endif

#include <QColor>
#include <QImage>
#include <QList>
#include <functional>
#include <vector>

class QFrame;
class QLabel;
class QPushButton;
class QTabWidget;
class BandedReport;
class TFluxoApuracao;
struct TiposAlterados;
class TPaginaConferencia;
class TPaginaEvento;
class TRelatorioProtocolos;

// One event type's box on the "Fechamento" page: its frame colour says how the type stands at
// the Receita; the "erros de envio" link opens its returns, "consultar" asks again for the
// events still in processing.
struct PainelEvento {
    EnumTipoEvento tipo;
    const char* codigo; // "R1000" ...
    QFrame* quadro = nullptr;
    QLabel* titulo = nullptr;
    QLabel* erro = nullptr;
    QLabel* consulta = nullptr;
    QColor cor;
    QLabel* resumo = nullptr; // counts by state and the latest receipt or message
};

// The assessment workspace: one assessment (company and month) prepared, closed, sent and
// followed up. It edits the list screen's current record; every action of the workflow writes
// the database itself and the record is read again afterwards.
class TF_ApuracaoReinfDetalhes : public TF_DetailGrid5 {
    Q_OBJECT
public:
    explicit TF_ApuracaoReinfDetalhes(QWidget* parent = nullptr);
    ~TF_ApuracaoReinfDetalhes() override;

    static const QColor Vermelho, Verde, Laranja, Prata;

    QLabel* lblEmpresa;
    DBMonthEdit* edtCompetencia;
    QLabel* lblVersao;
    QLabel* txtSituacaoDescricao;
    QTabWidget* pgctrlApuracao;
    QWidget *tbParametros, *tbApuracao, *tbFechamento;
    TPaginaConferencia* tbConferencia; // the Receita's totals beside the assessed ones
    QLabel* lblConferencia;            // the status panel's verdict on the month's totals
    QTabWidget* pgctrlEventos;
    QList<TPaginaEvento*> paginas; // the event pages, in tab order
    DBLookupCombo *cmbAmbiente, *cmbClassificacao, *cmbDesoneraFolha, *cmbAcordoMulta,
        *cmbObrigaECD, *cmbSituacaoPJ;
    DBDateEdit *edtValidadeInicio, *edtValidadeFim;
    DBEdit *edtContato, *edtCpf, *edtTelFixo, *edtTelCelular, *edtEmail;
    QLabel *lblUsuarioAlteracao, *lblDataAlteracao;
    QLabel *lblUltimaApuracao, *lblUltimoFechamento, *lblUltimaTransmissao;
    QPushButton *btnApurar, *btnFechar, *btnEnviar, *btnConsultar, *btnProtocolo,
        *btnAlterarContribuinte;
    std::vector<PainelEvento> paineis;
    orvix::data::DataSet qrySituacaoEvento{"data_base"};

    // Shows the returns of one event type (tests replace it).
    static std::function<void(QWidget* parent, EnumTipoEvento tipo, long long idApuracao)>
        exibirRetornos;

    PainelEvento& painel(EnumTipoEvento tipo);
    // The page of an event type (the DIRF page answers for teR4010); nullptr when none.
    TPaginaEvento* pagina(EnumTipoEvento tipo) const;
    // What the event pages see of the workspace.
    TContextoPagina& contexto() { return m_contexto; }
    long long idApuracao() const { return m_contexto.idApuracao(); }
    long long codigoEmpresa() const { return m_contexto.codigoEmpresa(); }
    orvix::DateTime dataInicial() const { return m_contexto.dataInicial(); }
    QString situacao() const { return m_contexto.situacao(); }
    // Saves the record (the workflow reads what is stored), runs the operation behind the
    // progress dialog and reads the record, the status panel and the pages of the types the
    // operation changed again, whatever its end. The operation's exception reaches the caller.
    // `comResumo`: the dialog ends on the summary of the answers (sends and consultations).
    void executaAcao(const QString& titulo, const std::function<void(TFluxoApuracao&)>& acao,
                     bool comResumo = false);
    void atualizarEdicaoPorSituacao();
    void atualizarSituacaoApuracao();
    void atualizarPainelEventos();
    // Writes the protocol report of the assessment to a PDF file; false (and no file) when it
    // has no accepted event with a protocol.
    bool salvaProtocoloPdf(const QString& arquivo);

protected:
    void FormShow() override;
    void B_NovoClick() override;
    // a new month carries the previous month's data copied in: leaving asks whether to keep it
    bool novoIntocadoSaiSemPerguntar() const override { return false; }
    void retranslateUi() override;
    void Grava() override;

private:
    void executaAcaoERele(const QString& titulo, const std::function<void(TFluxoApuracao&)>& acao,
                          const std::function<void(EnumTipoEvento)>& aoVerRetornos);
    void montaCabecalho(QWidget* area);
    QWidget* montaParametros();
    QWidget* montaApuracao();
    QWidget* montaFechamento();
    void preencheEscolhas();
    bool registroNovo() const;
    void registroAlteradoEmOutraEstacao();
    bool gravaPendente();
    bool fechamentoAceito() const;
    void atualizarBotaoApurar();
    void habilitarEdicao(bool flag);
    void aplicarRegrasContribuinte();
    struct RegrasContribuinte {
        bool primeiraTransmissao, dados, validade;
    };
    RegrasContribuinte regras();
    void competenciaInformada();
    // Reads again the pages of the types `alterados` names (every page when null).
    void atualizarPaginas(const TiposAlterados* alterados = nullptr);
    void releAposAcao(const TiposAlterados& alterados);
    // Returns once no page is reading, the event loop running and the user's input held.
    void aguardaLeituraPaginas();
    void entraPaginaEvento();
    void mostraCarimbos();
    void btnApurarClick();
    void btnFecharClick();
    void btnEnviarClick();
    void btnConsultarClick();
    void btnProtocoloClick();
    void btnAlterarContribuinteClick();
    bool preparaProtocolo(TRelatorioProtocolos& relatorio);
    // The logo on `relatorio` and the header every report of the assessment prints.
    TRelatorioProtocolos::Cabecalho cabecalhoRelatorio(BandedReport& relatorio);
    void mostraConferencia();

    QImage m_logo;
    bool m_logoLido = false;
    TContextoPagina m_contexto;
};

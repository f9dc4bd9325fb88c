#pragma once

#include "forms/dataaware.h"
#include "forms/datagrid.h"
#include "forms/progressiveopen.h"
#include "reinf_ui/U_PaginaEvento.h"
#ifndef Q_MOC_RUN
#include "datalayer/dataset.h"
#include "datalayer/updatesql.h"
#endif

#include <QString>
#include <functional>

class QLabel;
class QPushButton;
class QTabWidget;
class QToolButton;
class TPaginaDirf;

// A lookup of the withholding block: the statement and how the dialog opens (1-based
// columns, operator index of the lookup dialog).
struct PesquisaDirf {
    QString sql;
    int colunaResultado = 1;
    int colunaPadrao = 3;
    int operador = 3; // "Contendo"
};

// One sub-page of the DIRF page: one event's rows in a banded grid over its page query, its
// buttons and export. Rows of sent events and every row outside "AB" are read-only.
class TSubPaginaDirf : public QWidget {
    Q_OBJECT
public:
    TSubPaginaDirf(TPaginaDirf& dirf, EnumTipoEvento tipo);

    EnumTipoEvento tipo() const { return m_tipo; }
    virtual QString titulo() const = 0;
    virtual void retranslateUi();

    // Reads the rows in the background (a month may hold many thousand), waiting a little
    // for the first ones while the page is in view.
    void abrir();
    void fechar();
    // The rows in hand (or being read) are the assessment's as of the last abrir().
    bool lida() const;
    // Some rows are still being read; nothing that counts or changes them runs until every
    // row is in.
    bool lendo() const { return m_abertura.loading(); }
    ProgressiveOpen& abertura() { return m_abertura; }
    // Rows shown before the whole month is read.
    static constexpr int Janela = 500;
    // The row's data may be changed: every row is in, the assessment is "AB" and the row's
    // event unsent.
    bool linhaEditavel(int linha) const;
    void aplicarEdicao(bool aberta);
    void SpeedButtonExportarClick();

    orvix::data::DataSet query{"data_base"};
    DataGrid* grid;
    QPushButton* btnAcao;    // Apurar (R-4010, R-4020) or Incluir (R-4040, R-4080)
    QPushButton* btnExcluir; // Excluir
    QToolButton* btnExportar;

protected:
    // The grid's bands and columns, money shown "#,0.00" and summed in the footer.
    virtual std::vector<GridColumn> colunas() const = 0;
    virtual void btnAcaoClick() = 0;
    virtual void btnExcluirClick() = 0;
    QString situacaoRfb(int linha) const;

    TPaginaDirf& m_dirf;
    orvix::data::UpdateSql m_update;

private:
    EnumTipoEvento m_tipo;
    ProgressiveOpen m_abertura{query, Janela, this};
    std::string m_sqlPagina;
    bool m_completa = true;
    bool m_aberta = false;
    long long m_apuracaoLida = -1; // the assessment abrir() read; -1 once closed
};

// The "DIRF" page of the workspace: the person responsible for the withholding block and the
// R-4010, R-4020, R-4040 and R-4080 sub-pages.
class TPaginaDirf : public TPaginaEvento {
    Q_OBJECT
public:
    explicit TPaginaDirf(TContextoPagina& area);

    QString titulo() const override;
    void aplicarEdicao(const QString& situacao) override;
    void atualizar() override;
    void aoEntrar() override;
    bool mostra(EnumTipoEvento tipo) const override;
    bool lendo() const override;
    void retranslateUi() override;

    // Opens the lookup dialog; Null when nothing was chosen (tests replace it).
    static std::function<orvix::data::Value(QWidget* parent, const PesquisaDirf& pesquisa)>
        pesquisar;

    // "N" while a nature cell may be validated; "S" right after a refused nature, until the
    // next value is typed.
    QString V_OnValidade = QStringLiteral("N");
    // The assessment month, from its first day to its last moment; set on entering the page.
    orvix::DateTime V_DataInicioPeriodo;
    orvix::DateTime V_DataUltimoDiaPeriodo;

    QLabel* lblResponsavel;
    DBEdit* Edt_CodigoResponsavel;
    QToolButton* b_entidade;
    QLabel* lblNomeResponsavel;
    QTabWidget* PgC_Dirf;
    TSubPaginaDirf *TbS_R4010, *TbS_R4020, *TbS_R4040, *TbS_R4080;

    // Closes the four page queries and opens the visible one.
    void abrirPaginaDirf();
    // Opens the visible sub-page unless it already holds this assessment's rows.
    void abrirVisivelSeFechada();
    // False (after its warning) when no responsible person is set.
    bool validarResponsavelDirf();
    void b_entidadeClick();
    // Refuses (orvix::data::Abort, after its warning) a code that names no active person.
    void Edt_CodigoResponsavelExit();
    bool apuracaoAberta() const;
    TSubPaginaDirf* subPagina(EnumTipoEvento tipo) const;

private:
    void ligaRegistro();
    void defineDatasPeriodo();
    QList<TSubPaginaDirf*> m_subPaginas;
};

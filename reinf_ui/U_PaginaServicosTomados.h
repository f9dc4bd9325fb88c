#pragma once

#include "forms/datagrid.h"
#include "forms/progressiveopen.h"
#include "reinf_ui/U_PaginaEvento.h"
#ifndef Q_MOC_RUN
#include "datalayer/dataset.h"
#endif

class QLabel;
class QPushButton;

// The services-taken grid: every invoice item of an assessment's R-2010 events with its
// withholding, grouped by establishment. Read-only; the rows stay in the dataset and the view
// draws only those in sight, so a month of many thousand items needs no widget per row. A
// large month shows its first rows at once and the rest as soon as they are read.
class TGradeServicosTomados : public DataGrid {
    Q_OBJECT
public:
    explicit TGradeServicosTomados(QWidget* parent = nullptr);

    static const char* const Sql;
    // Rows shown before the whole month is read: several screens' worth.
    static constexpr int Janela = 1000;

    // Reads the items of the assessment again and shows every group expanded.
    void abrir(long long idApuracao);
    void retranslateUi();
    orvix::data::DataSet& qryServicosTomados() { return m_qry; }
    ProgressiveOpen& abertura() { return m_abertura; }
    const ProgressiveOpen& abertura() const { return m_abertura; }
    void setJanela(int linhas);
    // Some item's event was accepted by the Receita (read from the database, so it holds
    // while the rows are still being read).
    bool possuiAutorizado() const;
    // Some item's event was refused with a message.
    bool possuiErro() const;

private:
    bool situacaoEventos(const char* condicao) const;
    void guardaPosicao();
    void restauraPosicao();

    orvix::data::DataSet m_qry{"data_base"};
    ProgressiveOpen m_abertura{m_qry, Janela, this};
    long long m_idApuracao = 0;
    int m_posicaoRolagem = 0;
    bool m_guardada = false;  // between completing and completed
    bool m_restaurar = false; // the grid was rebuilt meanwhile
};

// The "Serviços Tomados" page: the grid and its "Apurar", which withdraws the accepted events
// at the Receita before the month's items are assessed again.
class TPaginaServicosTomados : public TPaginaEvento {
    Q_OBJECT
public:
    explicit TPaginaServicosTomados(TContextoPagina& area);

    QString titulo() const override;
    void atualizar() override;
    bool lendo() const override { return grdServicosTomados->abertura().loading(); }
    void retranslateUi() override;

    TGradeServicosTomados* grdServicosTomados;
    QPushButton* btnApurarServicosTomados;
    QLabel* lblErroServicosTomados;

private:
    void btnApurarServicosTomadosClick();
    bool m_apurando = false;
};

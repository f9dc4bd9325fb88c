#pragma once

#include "forms/datagrid.h"
#include "reinf_ui/U_PaginaEvento.h"
#ifndef Q_MOC_RUN
#include "datalayer/dataset.h"
#include "datalayer/updatesql.h"
#endif

#include <memory>
#include <vector>

class TF_DetailGrid5;

// A page of hand-entered establishment rows (R-2050, R-2060): the assessment's rows in a grid,
// added, changed and removed through the establishment editor, and "Retificar Evento", which
// withdraws an accepted event at the Receita so that its row may be changed and sent again.
class TPaginaEstabelecimento : public TPaginaEvento {
    Q_OBJECT
public:
    orvix::data::DataSet query{"data_base"};
    DataGrid* grade;
    QPushButton *btnRetificar, *btnAdicionar, *btnAlterar, *btnRemover;

    QString titulo() const override;
    void aplicarEdicao(const QString& situacao) override;
    void atualizar() override;
    void aoEntrar() override { atualizar(); }
    void retranslateUi() override;

    // The event state shown on the current row ("NE" when the grid is empty).
    QString situacaoLinha();
    void atualizarBotoes();
    void btnRetificarClick();
    void btnAdicionarClick();
    void btnAlterarClick();
    void btnRemoverClick();

protected:
    // What one page supplies; texts are the Portuguese sources of context "Rural".
    struct Definicao {
        const char* codigo; // "2050": the buttons' names
        const char* aba;
        const char* tituloPagina;
        std::string sql; // the assessment's rows, parameter :id_reinf_apuracao
        orvix::data::UpdateSql atualizacao;
        const char* sequencia;
        const char* chave;
        const char* tituloRetificar;
        const char* perguntaRetificar;
        const char* tituloErroRetificar;
        const char* erroRetificar;
    };
    TPaginaEstabelecimento(TContextoPagina& area, EnumTipoEvento tipo, Definicao definicao);

    virtual std::vector<GridColumn> colunas() const = 0;
    virtual std::unique_ptr<TF_DetailGrid5> criaEditor() = 0;
    // Defaults of a new row besides its key, the assessment and the registration type.
    virtual void valoresIniciais() {}
    // Checks before a post, in order; the first failing one refuses it.
    virtual void conferir() = 0;

private:
    void executaEditor(const std::function<void(TF_DetailGrid5&)>& acao);
    Definicao m_def;
    QString m_situacao;
};

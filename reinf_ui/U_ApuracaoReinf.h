#pragma once

#include "forms/C_EntryGrid5.h"

#include <QPointer>
#include <functional>

class QComboBox;
class TF_ApuracaoReinfDetalhes;

// The assessment list: the EFD-Reinf assessments of one company, newest period first; the
// only way to create, open or delete an assessment. The workspace edits this screen's
// current row of MainTable.
class TF_ApuracaoReinf : public TF_EntryGrid5 {
    Q_OBJECT
public:
    explicit TF_ApuracaoReinf(QWidget* owner = nullptr);

    QComboBox* cmbEmpresa = nullptr;
    DataGrid* grdPrincipal = nullptr;
    orvix::data::DataSet qryEmpresa{"data_base"};
    orvix::data::DataSet qryDadosIniciais{"data_base"};

    // Runs on the workspace before it opens (tests answer it there).
    std::function<void(TF_ApuracaoReinfDetalhes&)> aoAbrirDetalhes;

    long long empresaAtual() const;
    static QString MensagemMesOcupado();
    void B_LocalizaClick() override;

protected:
    void FormShow() override;
    void B_NovoClick() override;
    void B_AlteraClick() override;
    void B_ExcluiClick() override;
    void retranslateUi() override;

private:
    void MainTableAfterInsert();
    void preencheNovaApuracao();
    void MainTableBeforePost();
    void MainTableAfterOpen();
    void abreDetalhes(bool novo);
    bool m_empresasAbertas = false;
};

extern QPointer<TF_ApuracaoReinf> F_ApuracaoReinf;

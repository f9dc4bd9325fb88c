#pragma once

#include "forms/C_DetailGrid5.h"
#include "forms/dataaware.h"
#include "reinf/U_ReinfConstants.h"

#include <QString>
#include <functional>
#include <vector>

class QFormLayout;
class QLabel;
class QToolButton;
class TPaginaDirf;
namespace orvix::data {
class DataSet;
}

// What the R-4040 and R-4080 entry dialogs share: one typed row of the DIRF page's query, its
// company of the assessment's CNPJ root and its nature of income with their lookups (F3 in an
// editor clicks its lookup), the fact date and the IR values, and the save checks run in
// order before the row is written.
class TDialogoRetencao : public TF_DetailGrid5 {
    Q_OBJECT
public:
    TDialogoRetencao(TPaginaDirf& dirf, EnumTipoEvento tipo, QWidget* parent);

    DBEdit* Edit_CodigoEmpresa;
    QToolButton* SpB_CodigoEmpresa;
    QLabel* lblRazaoSocial;
    DBEdit* Edit_CodigoNaturezaRendimento;
    QToolButton* SpB_NaturezaRendimento;
    QLabel* lblDescricao;
    DBDateEdit* Edt_DataRecebimento;
    DBNumEdit* Edit_ValorBaseIR;
    DBNumEdit* Edit_ValorIR;

    // Refuse (orvix::data::Abort, after their warning) a value the row cannot take.
    void Edit_CodigoEmpresaExit();
    void Edit_CodigoNaturezaRendimentoExit();
    void SpB_CodigoEmpresaClick();
    void SpB_NaturezaRendimentoClick();
    // The save checks in order: the first that fails shows its warning, takes the focus to its
    // control and answers false.
    bool confereGravacao();

protected:
    struct Verificacao {
        std::function<bool()> falha;
        const char* aviso;
        QWidget* foco;
    };
    virtual std::vector<Verificacao> verificacoes() = 0;
    virtual QString sqlNaturezas() const = 0;
    virtual void ligaCampos();

    void FormShow() override;
    void Grava() override;

    orvix::data::DataSet& registro() const { return *MainTable; }
    bool vazio(const char* campo) const;
    bool naoPositivo(const char* campo) const;
    bool foraDoPeriodo(const char* campo) const;
    void adicionaCampo(const char* titulo, QWidget* editor);
    void adicionaNatureza();
    // An editor with its lookup button and the text it finds.
    QWidget* comPesquisa(DBEdit* editor, QToolButton*& botao, QLabel*& texto);
    DBNumEdit* novoValor(const char* nome);
    void define(const char* campo, const orvix::data::Value& valor);
    void limitaMemo(DBMemo* memo);

    TPaginaDirf& m_dirf;
    EnumTipoEvento m_tipo;
    QFormLayout* campos;
};

/*
 * Builds the R-4080 entry dialog on top of TDialogoRetencao. The constructor adds the rows in
 * screen order: company, paying source, nature, receipt date, gross value, IR base, IR and note.
 * It also wires the paying-source editor's exit check and lookup, and records itself in the global
 * pointer until destroyed. On show, ligaCampos binds this event's columns and FormShow fills the
 * source's name label. The exit check stores the accepted source's name and id, and verificacoes
 * gives the ordered save checks that confereGravacao runs before Grava writes the row.
 */
#include "reinf_ui/U_ApuracaoReinfR4080.h"

#include "datalayer/abort.h"
#include "datalayer/dataset.h"
#include "forms/messagedialog.h"
#include "reinf_ui/U_DirfRegras.h"
#include "reinf_ui/U_PaginaDirf.h"

#include <QLabel>
#include <QToolButton>

// Set by the constructor and reset to null by the destructor, so it points at the dialog only
// while it exists.
TF_ApuracaoReinfDetalhesR4080* F_ApuracaoReinfDetalhesR4080 = nullptr;

TF_ApuracaoReinfDetalhesR4080::TF_ApuracaoReinfDetalhesR4080(TPaginaDirf& dirf, QWidget* parent)
    : TDialogoRetencao(dirf, teR4080, parent) {
    setObjectName(QStringLiteral("F_ApuracaoReinfDetalhesR4080"));
    setTranslatedTitle(
        "TF_ApuracaoReinfDetalhesR4080",
        QT_TRANSLATE_NOOP("TF_ApuracaoReinfDetalhesR4080", "Detalhes Retenção no Recebimento"));
    Edit_CodigoEntidade = new DBEdit(this);
    Edit_CodigoEntidade->setObjectName(QStringLiteral("Edit_CodigoEntidade"));
    // comPesquisa assigns SpB_CodigoEntidade and lblNome through its reference parameters, so the
    // button can be named only after this call.
    adicionaCampo(QT_TRANSLATE_NOOP("TPaginaDirf", "Fonte Pagadora"),
                  comPesquisa(Edit_CodigoEntidade, SpB_CodigoEntidade, lblNome));
    SpB_CodigoEntidade->setObjectName(QStringLiteral("SpB_CodigoEntidade"));
    // The base constructor creates the nature editor but leaves its row to the subclass, which
    // places it here, after the paying source.
    adicionaNatureza();
    Edt_DataRecebimento = new DBDateEdit(this);
    Edt_DataRecebimento->setObjectName(QStringLiteral("Edt_DataRecebimento"));
    Edt_DataRecebimento->setMaximumWidth(180);
    adicionaCampo(QT_TRANSLATE_NOOP("TPaginaDirf", "Data Recebimento"), Edt_DataRecebimento);
    Edt_ValorBruto = novoValor("Edt_ValorBruto");
    adicionaCampo(QT_TRANSLATE_NOOP("TPaginaDirf", "Valor Bruto"), Edt_ValorBruto);
    // The IR base and IR editors come from the base constructor, which creates them without a row;
    // these untranslated titles pass through translate unchanged when no translation exists.
    adicionaCampo("Valor Base IR", Edit_ValorBaseIR);
    adicionaCampo("Valor IR", Edit_ValorIR);
    Memo_Observacao = new DBMemo(this);
    Memo_Observacao->setObjectName(QStringLiteral("Memo_Observacao"));
    limitaMemo(Memo_Observacao);
    adicionaCampo(QT_TRANSLATE_NOOP("TPaginaDirf", "Observação"), Memo_Observacao);
    // Leaving the code editor runs the paying-source check; the lookup button reaches the same
    // check after storing the chosen code.
    Edit_CodigoEntidade->link().OnExit = [this] { Edit_CodigoEntidadeExit(); };
    connect(SpB_CodigoEntidade, &QToolButton::clicked, this,
            guardedSlot(this, [this] { SpB_CodigoEntidadeClick(); }));
    F_ApuracaoReinfDetalhesR4080 = this;
}

TF_ApuracaoReinfDetalhesR4080::~TF_ApuracaoReinfDetalhesR4080() {
    F_ApuracaoReinfDetalhesR4080 = nullptr;
}

void TF_ApuracaoReinfDetalhesR4080::ligaCampos() {
    TDialogoRetencao::ligaCampos();
    Edit_CodigoEntidade->setField(MainTable, QStringLiteral("codigo_entidade"));
    Edt_DataRecebimento->setField(MainTable, QStringLiteral("data_recebimento"));
    Edt_ValorBruto->setField(MainTable, QStringLiteral("valor_bruto"));
    Memo_Observacao->setField(MainTable, QStringLiteral("observacao"));
}

void TF_ApuracaoReinfDetalhesR4080::FormShow() {
    TDialogoRetencao::FormShow();
    // The base FormShow fills the company and nature labels; the source's name comes from the
    // row's nome column, which the exit check keeps in step with the code.
    lblNome->setText(QString::fromStdString(registro().field("nome").asString()));
}

void TF_ApuracaoReinfDetalhesR4080::Edit_CodigoEntidadeExit() {
    const QString codigo = QString::fromStdString(registro().field("codigo_entidade").asString());
    // A blank code clears id, name and label and is accepted here, leaving the missing source to
    // the save checks.
    if (codigo.trimmed().isEmpty()) {
        define("id_entidade_fonte_pagadora", orvix::data::Null{});
        define("nome", orvix::data::Null{});
        lblNome->clear();
        return;
    }
    const EntidadeConferida fonte = ConfereFontePagadora(codigo);
    // The name is stored only when the source is accepted; the label shows whatever name came
    // back, which is empty on a refusal.
    define("nome", fonte.aviso.isEmpty() ? orvix::data::Value(fonte.nome.toStdString())
                                         : orvix::data::Value(orvix::data::Null{}));
    lblNome->setText(fonte.nome);
    // The throw skips the id assignment below, so the id is written only for an accepted source.
    if (!fonte.aviso.isEmpty()) {
        AvisoDirf(this, fonte.aviso);
        throw orvix::data::Abort();
    }
    define("id_entidade_fonte_pagadora", std::int64_t(fonte.id));
}

void TF_ApuracaoReinfDetalhesR4080::SpB_CodigoEntidadeClick() {
    Edit_CodigoEntidade->setFocus(Qt::OtherFocusReason);
    // Lists only active legal entities, the same conditions ConfereFontePagadora applies to a
    // typed code; a cancelled lookup gives null and leaves the row as it was.
    const orvix::data::Value escolhido = TPaginaDirf::pesquisar(
        this, {QStringLiteral(
                   R"SQL(select codigo_entidade as "Código Entidade", nome as "Razão Social",
       fantasia as "Nome Fantasia"
  from orvix_ven.entidade
 where tipo_entidade = 'J' and ativa = 1
 order by codigo_entidade)SQL"),
               1, 3, 3});
    if (orvix::data::isNull(escolhido))
        return;
    define("codigo_entidade", escolhido);
    // A chosen code goes through the same check as a typed one, so its name and id get filled.
    Edit_CodigoEntidadeExit();
}

QString TF_ApuracaoReinfDetalhesR4080::sqlNaturezas() const {
    // Only active natures of group 20, descriptions cut to 190 characters; ConfereNaturezaDigitada
    // also demands group 20 for R-4080.
    return QStringLiteral(
        R"SQL(select codigo_natureza_rendimento as "Código", left(descricao, 190) as "Descrição"
  from orvix_fis.natureza_rendimentos
 where ativa = 1 and grupo = 20
 order by codigo_natureza_rendimento)SQL");
}

std::vector<TDialogoRetencao::Verificacao> TF_ApuracaoReinfDetalhesR4080::verificacoes() {
    // Order matters: confereGravacao stops at the first failure and naoPositivo passes a null
    // field, so each empty check comes before its positive check, and the period check only sees a
    // filled date. The source fails when either the code or the id set by the exit check is
    // missing.
    return {
        {[this] { return vazio("codigo_empresa"); }, "Atenção! O Campo Empresa Deve ser informado!",
         Edit_CodigoEmpresa},
        {[this] { return vazio("codigo_entidade") || vazio("id_entidade_fonte_pagadora"); },
         QT_TRANSLATE_NOOP("TPaginaDirf", "Atenção! O Campo Fonte Pagadora Deve ser informado!"),
         Edit_CodigoEntidade},
        {[this] { return vazio("codigo_natureza_rendimento"); },
         "Atenção! O Campo Natureza Rendimento Deve ser informado!", Edit_CodigoNaturezaRendimento},
        {[this] { return vazio("data_recebimento"); },
         QT_TRANSLATE_NOOP("TPaginaDirf", "Atenção! O Campo Data Recebimento Deve ser informado!"),
         Edt_DataRecebimento},
        {[this] { return foraDoPeriodo("data_recebimento"); },
         QT_TRANSLATE_NOOP("TPaginaDirf", "Atenção! A Data do Recebimento deve estar "
                                          "compreendida no período de apuração.!"),
         Edt_DataRecebimento},
        {[this] { return vazio("valor_bruto"); },
         QT_TRANSLATE_NOOP("TPaginaDirf", "Atenção! O Campo Valor Bruto Deve ser informado!"),
         Edt_ValorBruto},
        {[this] { return naoPositivo("valor_bruto"); },
         QT_TRANSLATE_NOOP("TPaginaDirf", "Atenção! O Campo Valor Bruto Deve ser maior que zero!"),
         Edt_ValorBruto},
        {[this] { return vazio("valor_base_ir"); },
         "Atenção! O Campo Valor Base IR Deve ser informado!", Edit_ValorBaseIR},
        {[this] { return naoPositivo("valor_base_ir"); },
         "Atenção! O Campo Valor Base IR Deve ser maior que zero!", Edit_ValorBaseIR},
        {[this] { return vazio("valor_ir"); }, "Atenção! O Campo Valor IR Deve ser informado!",
         Edit_ValorIR},
        {[this] { return naoPositivo("valor_ir"); },
         "Atenção! O Campo Valor IR Deve ser maior que zero!", Edit_ValorIR},
    };
}

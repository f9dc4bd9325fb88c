/*
 * Dialog for an R-4040 record, a payment or credit to an unidentified beneficiary, built on
 * TDialogoRetencao with teR4040. The constructor lays out the nature, event date, net value, IR
 * base and IR, payment description and accounting date fields. ligaCampos binds the controls the
 * constructor creates to the record's columns. Leaving the net value recomputes the IR base,
 * sqlNaturezas limits the nature search, and verificacoes lists each check with its message and
 * the control it concerns. A global pointer is set to the dialog while it exists.
 */
#include "reinf_ui/U_ApuracaoReinfR4040.h"

#include "datalayer/dataset.h"
#include "reinf_ui/U_ContextoPagina.h"
#include "reinf_ui/U_DirfRegras.h"
#include "reinf_ui/U_PaginaDirf.h"

#include <QFormLayout>

// Assigned at the end of the constructor and reset to null in the destructor.
TF_ApuracaoReinfDetalhesR4040* F_ApuracaoReinfDetalhesR4040 = nullptr;

TF_ApuracaoReinfDetalhesR4040::TF_ApuracaoReinfDetalhesR4040(TPaginaDirf& dirf, QWidget* parent)
    : TDialogoRetencao(dirf, teR4040, parent) {
    setObjectName(QStringLiteral("F_ApuracaoReinfDetalhesR4040"));
    setTranslatedTitle("TF_ApuracaoReinfDetalhesR4040",
                       QT_TRANSLATE_NOOP("TF_ApuracaoReinfDetalhesR4040",
                                         "Detalhes Pagamentos/Créditos a Beneficiário não "
                                         "Identificados"));
    // Fields are added in the order they appear on screen. The IR base and IR edits are inherited
    // and are only placed here.
    adicionaNatureza();
    Edt_DataRecebimento = new DBDateEdit(this);
    Edt_DataRecebimento->setObjectName(QStringLiteral("Edt_DataRecebimento"));
    Edt_DataRecebimento->setMaximumWidth(180);
    adicionaCampo(QT_TRANSLATE_NOOP("TPaginaDirf", "Data Fato Gerador"), Edt_DataRecebimento);
    Edt_ValorLiquido = novoValor("Edt_ValorLiquido");
    adicionaCampo(QT_TRANSLATE_NOOP("TPaginaDirf", "Valor Líquido"), Edt_ValorLiquido);
    adicionaCampo(QT_TRANSLATE_NOOP("TPaginaDirf", "Valor Base IR"), Edit_ValorBaseIR);
    adicionaCampo(QT_TRANSLATE_NOOP("TPaginaDirf", "Valor IR"), Edit_ValorIR);
    Memo_DescricaoPagamento = new DBMemo(this);
    Memo_DescricaoPagamento->setObjectName(QStringLiteral("Memo_DescricaoPagamento"));
    limitaMemo(Memo_DescricaoPagamento);
    adicionaCampo(QT_TRANSLATE_NOOP("TPaginaDirf", "Descrição Pagamento"), Memo_DescricaoPagamento);
    edtDataEncerramento = new DBDateEdit(this);
    edtDataEncerramento->setObjectName(QStringLiteral("edtDataEncerramento"));
    edtDataEncerramento->setMaximumWidth(120);
    adicionaCampo(QT_TRANSLATE_NOOP("TPaginaDirf", "Data Escr. Contábil"), edtDataEncerramento);
    // Leaving the net value recalculates the IR base from it through Pr_CalculaValorBaseIr.
    Edt_ValorLiquido->link().OnExit = [this] { Pr_CalculaValorBaseIr(); };
    F_ApuracaoReinfDetalhesR4040 = this;
}

TF_ApuracaoReinfDetalhesR4040::~TF_ApuracaoReinfDetalhesR4040() {
    F_ApuracaoReinfDetalhesR4040 = nullptr;
}

// The base bindings run first, then this dialog's own controls are bound to their columns.
void TF_ApuracaoReinfDetalhesR4040::ligaCampos() {
    TDialogoRetencao::ligaCampos();
    Edt_DataRecebimento->setField(MainTable, QStringLiteral("data_fato_gerador"));
    Edt_ValorLiquido->setField(MainTable, QStringLiteral("valor_liquido"));
    Memo_DescricaoPagamento->setField(MainTable, QStringLiteral("descricao_pagamento"));
    edtDataEncerramento->setField(MainTable, QStringLiteral("data_encerramento"));
}

// The base is replaced only while the record is being edited and the net value is above zero;
// otherwise whatever is already in valor_base_ir stays. The new value comes from BaseIrDoLiquido
// applied to the net value.
void TF_ApuracaoReinfDetalhesR4040::Pr_CalculaValorBaseIr() {
    const auto liquido = registro().field("valor_liquido");
    if (!registro().isEditing() || liquido.isNull() || liquido.asDecimal() <= orvix::Decimal(0))
        return;
    registro().field("valor_base_ir").setValue(BaseIrDoLiquido(liquido.asDecimal()));
}

// Lists active natures of group 19 plus the one coded NaturezaJurosCapitalProprio, with
// descriptions cut to 190 characters. The aliases become the search headings.
QString TF_ApuracaoReinfDetalhesR4040::sqlNaturezas() const {
    return QStringLiteral(
               R"SQL(select codigo_natureza_rendimento as "Código", left(descricao, 190) as "Descrição"
  from orvix_fis.natureza_rendimentos
 where ativa = 1 and (grupo = 19 or codigo_natureza_rendimento = %1)
 order by codigo_natureza_rendimento)SQL")
        .arg(NaturezaJurosCapitalProprio);
}

// Each entry pairs a test that is true when the data is wrong with its message and the control it
// concerns. The tests capture this, so they read the record when they run, not when the list is
// built.
std::vector<TDialogoRetencao::Verificacao> TF_ApuracaoReinfDetalhesR4040::verificacoes() {
    // the closing date is checked against the month the record holds now
    auto encerramentoForaDoMes = [this] {
        // A missing closing date passes. Otherwise the date must lie from the area's start date
        // through UltimoMomentoDoMes of that date, so a date in a later month or before the start
        // is refused.
        const auto encerramento = registro().field("data_encerramento");
        const auto inicio = m_dirf.area().dataInicial();
        return !encerramento.isNull() && (encerramento.asDateTime() > UltimoMomentoDoMes(inicio) ||
                                          encerramento.asDateTime() < inicio);
    };
    // For each required value, the emptiness entry comes before its range entry, and the list
    // follows the order of the fields on screen.
    return {
        {[this] { return vazio("codigo_empresa"); },
         QT_TRANSLATE_NOOP("TPaginaDirf", "Atenção! O Campo Empresa Deve ser informado!"),
         Edit_CodigoEmpresa},
        {[this] { return vazio("codigo_natureza_rendimento"); },
         QT_TRANSLATE_NOOP("TPaginaDirf",
                           "Atenção! O Campo Natureza Rendimento Deve ser informado!"),
         Edit_CodigoNaturezaRendimento},
        {[this] { return vazio("data_fato_gerador"); },
         QT_TRANSLATE_NOOP("TPaginaDirf", "Atenção! O Campo Data Fato Gerador Deve ser informado!"),
         Edt_DataRecebimento},
        {[this] { return foraDoPeriodo("data_fato_gerador"); },
         QT_TRANSLATE_NOOP("TPaginaDirf", "Atenção! A Data Fato Gerador deve estar compreendida "
                                          "no período de apuração.!"),
         Edt_DataRecebimento},
        {[this] { return vazio("valor_liquido"); },
         QT_TRANSLATE_NOOP("TPaginaDirf", "Atenção! O Campo Valor Líquido Deve ser informado!"),
         Edt_ValorLiquido},
        {[this] { return naoPositivo("valor_liquido"); },
         QT_TRANSLATE_NOOP("TPaginaDirf",
                           "Atenção! O Campo Valor Líquido Deve ser maior que zero!"),
         Edt_ValorLiquido},
        {[this] { return vazio("valor_base_ir"); },
         QT_TRANSLATE_NOOP("TPaginaDirf", "Atenção! O Campo Valor Base IR Deve ser informado!"),
         Edit_ValorBaseIR},
        {[this] { return naoPositivo("valor_base_ir"); },
         QT_TRANSLATE_NOOP("TPaginaDirf",
                           "Atenção! O Campo Valor Base IR Deve ser maior que zero!"),
         Edit_ValorBaseIR},
        {[this] { return vazio("valor_ir"); },
         QT_TRANSLATE_NOOP("TPaginaDirf", "Atenção! O Campo Valor IR Deve ser informado!"),
         Edit_ValorIR},
        {[this] { return naoPositivo("valor_ir"); },
         QT_TRANSLATE_NOOP("TPaginaDirf", "Atenção! O Campo Valor IR Deve ser maior que zero!"),
         Edit_ValorIR},
        {[this] { return vazio("descricao_pagamento"); },
         QT_TRANSLATE_NOOP("TPaginaDirf",
                           "Atenção! O Campo Descrição Pagamento Deve ser informado!"),
         Memo_DescricaoPagamento},
        {encerramentoForaDoMes,
         QT_TRANSLATE_NOOP("TPaginaDirf", "Atenção! O Campo Data Escrituração Contábil deve "
                                          "estar compreendida no Período da Apuração!"),
         edtDataEncerramento},
    };
}

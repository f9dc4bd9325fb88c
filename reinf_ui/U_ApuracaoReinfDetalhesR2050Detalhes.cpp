/*
 * Edits one commercialization type held in MainTable: its indicator code, its gross revenue, and
 * the suspension processes that belong to it. The indicator is typed as a code and checked against
 * v_indicativo_comercializacao, or picked with the search button; both routes end in
 * edtIndicadorExit, which shows the description and writes the code only while MainTable is
 * editing. The processes are edited in place in an editable grid over qry2050Processos, with
 * cached updates through upd2050Processos, and each post or delete is passed on at once. New
 * process rows, and the ellipsis of the grid's description column, pick their suspension process
 * through escolheProcesso, which needs the assessment behind the parent R-2050 record.
 */
#include "reinf_ui/U_ApuracaoReinfDetalhesR2050Detalhes.h"

#include "datalayer/abort.h"
#include "datalayer/query.h"
#include "forms/celleditors.h"
#include "forms/messagedialog.h"
#include "routines/U_Orvix.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using orvix::data::DataSet;
using orvix::data::Value;

namespace {

// The left joins keep a process row even when its suspension, process or indicator has no match;
// those columns then come back null.
const char* const Sql2050Processos =
    R"SQL(select p.id_reinf_2050_processo, p.id_reinf_2050_comercializacao,
       p.id_reinf_processo_suspensao, i.descricao as descricao_indicativo_suspensao,
       pr.numero_processo, p.valor_contrib_suspensa, p.valor_contrib_suspensa_gilrat,
       p.valor_contrib_suspensa_senar
  from orvix_fis.reinf_2050_processo p
  left join orvix_fis.reinf_processo_suspensao s
    on s.id_reinf_processo_suspensao = p.id_reinf_processo_suspensao
  left join orvix_fis.reinf_processo pr on pr.id_reinf_processo = s.id_reinf_processo
  left join orvix_fis.v_reinf_indicativo_suspensao i on i.codigo = s.codigo_indicativo_suspensao
 where p.id_reinf_2050_comercializacao = :id_reinf_2050_comercializacao
 order by p.id_reinf_2050_processo)SQL";

// The list of codes and descriptions offered by the indicator's search button.
const char* const SqlIndicadores =
    "select CODIGO, DESCRICAO from orvix_fis.v_indicativo_comercializacao";

constexpr const char* Caption = QT_TRANSLATE_NOOP("Rural", "Comercialização da Produção");

} // namespace

// As on the parent screen, update and delete find the stored row through its OLD_ key.
TF_ApuracaoReinfDetalhesR2050Detalhes::TF_ApuracaoReinfDetalhesR2050Detalhes(QWidget* pOwner,
                                                                             bool pPermiteAlterar)
    : TEditorRural(pOwner), FPermiteAlteracao(pPermiteAlterar),
      upd2050Processos(
          R"SQL(insert into orvix_fis.reinf_2050_processo (id_reinf_2050_processo,
       id_reinf_2050_comercializacao, id_reinf_processo_suspensao, valor_contrib_suspensa,
       valor_contrib_suspensa_gilrat, valor_contrib_suspensa_senar)
values (:ID_REINF_2050_PROCESSO, :ID_REINF_2050_COMERCIALIZACAO, :ID_REINF_PROCESSO_SUSPENSAO,
        :VALOR_CONTRIB_SUSPENSA, :VALOR_CONTRIB_SUSPENSA_GILRAT, :VALOR_CONTRIB_SUSPENSA_SENAR))SQL",
          R"SQL(update orvix_fis.reinf_2050_processo
   set id_reinf_2050_comercializacao = :ID_REINF_2050_COMERCIALIZACAO,
       id_reinf_processo_suspensao = :ID_REINF_PROCESSO_SUSPENSAO,
       valor_contrib_suspensa = :VALOR_CONTRIB_SUSPENSA,
       valor_contrib_suspensa_gilrat = :VALOR_CONTRIB_SUSPENSA_GILRAT,
       valor_contrib_suspensa_senar = :VALOR_CONTRIB_SUSPENSA_SENAR
 where id_reinf_2050_processo = :OLD_ID_REINF_2050_PROCESSO)SQL",
          "delete from orvix_fis.reinf_2050_processo\n"
          " where id_reinf_2050_processo = :OLD_ID_REINF_2050_PROCESSO") {
    setObjectName(QStringLiteral("F_ApuracaoReinfDetalhesR2050Detalhes"));
    resize(760, 440);
    auto* layout = new QVBoxLayout(clientArea());
    auto* campos = new QFormLayout;
    // One form row holds the code edit, the "..." search button and the description label, and the
    // label takes the spare width.
    auto* indicador = new QWidget(clientArea());
    auto* linha = new QHBoxLayout(indicador);
    linha->setContentsMargins(0, 0, 0, 0);
    edtIndicador = new QLineEdit(indicador);
    edtIndicador->setObjectName(QStringLiteral("edtIndicador"));
    edtIndicador->setMaximumWidth(60);
    btnIndicador = new QToolButton(indicador);
    btnIndicador->setObjectName(QStringLiteral("btnIndicador"));
    btnIndicador->setText(QStringLiteral("..."));
    lblIndicador = new QLabel(indicador);
    lblIndicador->setObjectName(QStringLiteral("lblIndicador"));
    linha->addWidget(edtIndicador);
    linha->addWidget(btnIndicador);
    linha->addWidget(lblIndicador, 1);
    campos->addRow(
        comTexto(new QLabel(clientArea()), QT_TRANSLATE_NOOP("Rural", "Ind. de Comercialização")),
        indicador);
    edtValorReceitaBruta = new DBNumEdit(clientArea());
    edtValorReceitaBruta->setObjectName(QStringLiteral("edtValorReceitaBruta"));
    edtValorReceitaBruta->setMaximumWidth(160);
    campos->addRow(
        comTexto(new QLabel(clientArea()), QT_TRANSLATE_NOOP("Rural", "Valor Comercialização")),
        edtValorReceitaBruta);
    layout->addLayout(campos);

    auto grupo = rural::montaGrupo(clientArea(), "grpProcessos", qry2050Processos,
                                   {"btnAdicionarProcesso", "btnRemoverProcesso"});
    comTexto(grupo.grupo, QT_TRANSLATE_NOOP("Rural", "Processos Administrativos/Judiciais"));
    grdProcessos = grupo.grade;
    grdProcessos->setFooterVisible(true);
    // The grid takes typing directly so that the suspended values are entered in place;
    // retranslateUi keeps the two descriptive columns read-only.
    grdProcessos->view()->setReadOnly(false);
    btnAdicionarProcesso = comTexto(grupo.botoes[0], QT_TRANSLATE_NOOP("Rural", "Adicionar"));
    btnRemoverProcesso = comTexto(grupo.botoes[1], QT_TRANSLATE_NOOP("Rural", "Remover"));
    layout->addWidget(grupo.grupo, 1);
    FirstTabField = edtIndicador;

    qry2050Processos.setSql(Sql2050Processos);
    qry2050Processos.setCachedUpdates(true);
    qry2050Processos.setUpdateObject(&upd2050Processos);
    // A new process row gets its key from the sequence and its link from the type in MainTable.
    // Its three values start at the default Decimal(), which is the same value beforePost treats
    // as "not informed".
    qry2050Processos.afterInsert = [this](DataSet& ds) {
        ds.field("id_reinf_2050_processo")
            .setValue(
                static_cast<std::int64_t>(ProximoSequencial("orvix_fis.sq_reinf_2050_processo")));
        ds.field("id_reinf_2050_comercializacao")
            .setValue(MainTable->field("id_reinf_2050_comercializacao").value());
        for (const char* campo : {"valor_contrib_suspensa", "valor_contrib_suspensa_gilrat",
                                  "valor_contrib_suspensa_senar"})
            ds.field(campo).setValue(orvix::Decimal());
    };
    // The checks run in order: the lock, then the suspension process, then at least one value. For
    // example, 0 / 12.50 / 0 passes, while all three at the default is refused. Once one value
    // differs, the short-circuit stops the remaining values from being read.
    qry2050Processos.beforePost = [this](DataSet& ds) {
        if (!FPermiteAlteracao)
            rural::recusa(this, ds, Caption,
                          QT_TRANSLATE_NOOP("Rural", "Não é permitido alterar registros que já "
                                                     "foram enviados a Receita"),
                          true);
        rural::exigeCampos(
            this, ds, Caption,
            {{"id_reinf_processo_suspensao",
              QT_TRANSLATE_NOOP("Rural", "Não é foi informado o indicativo de suspensão")}},
            true);
        bool algumValor = false;
        for (const char* campo : {"valor_contrib_suspensa", "valor_contrib_suspensa_gilrat",
                                  "valor_contrib_suspensa_senar"})
            algumValor = algumValor || ds.field(campo).asDecimal() != orvix::Decimal();
        if (!algumValor)
            rural::recusa(this, ds, Caption,
                          QT_TRANSLATE_NOOP("Rural", "Deve ser informado valor em ao menos um "
                                                     "dos campos de valores suspensos"),
                          true);
    };
    qry2050Processos.afterPost = [](DataSet& ds) { rural::gravaJa(ds); };
    qry2050Processos.afterDelete = [](DataSet& ds) { rural::gravaJa(ds); };
    filhosNoLugar.push_back(&qry2050Processos);

    // The ellipsis of the suspension column runs the same chooser as the add button; its result is
    // ignored here.
    grdProcessos->view()->cells()->setEditor(
        QStringLiteral("descricao_indicativo_suspensao"),
        CellEditor{.kind = CellEditor::Ellipsis,
                   .OnButtonClick = [this](CellEdit&) { escolheProcesso(); }});
    connect(btnIndicador, &QToolButton::clicked, this,
            guardedSlot(this, [this] { btnIndicadorClick(); }));
    connect(edtIndicador, &QLineEdit::editingFinished, this,
            guardedSlot(this, [this] { edtIndicadorExit(); }));
    connect(btnAdicionarProcesso, &QPushButton::clicked, this,
            guardedSlot(this, [this] { btnAdicionarProcessoClick(); }));
    connect(btnRemoverProcesso, &QPushButton::clicked, this,
            guardedSlot(this, [this] { btnRemoverProcessoClick(); }));
    // the title also sets every text of the screen
    setTranslatedTitle("Rural", QT_TRANSLATE_NOOP("Rural", "R-2050 - Tipo de Comercialização"));
}

// The process and indicator columns are read-only, and the three values sit under one band with
// footer totals.
void TF_ApuracaoReinfDetalhesR2050Detalhes::retranslateUi() {
    TEditorRural::retranslateUi();
    const QString banda = TR_RURAL("Valores Suspensos por Processos");
    grdProcessos->setDataSet(
        &qry2050Processos,
        {{.fieldName = "descricao_indicativo_suspensao",
          .caption = TR_RURAL("Indicativo de Suspensão"),
          .width = 220,
          .readOnly = true},
         {.fieldName = "numero_processo",
          .caption = TR_RURAL("Número Processo"),
          .width = 170,
          .readOnly = true},
         rural::moeda("valor_contrib_suspensa", TR_RURAL("Contri. Previdenciária"), banda, true),
         rural::moeda("valor_contrib_suspensa_gilrat", TR_RURAL("Contri. Previdenciária GILRAT"),
                      banda, true),
         rural::moeda("valor_contrib_suspensa_senar", TR_RURAL("Contri. Previdenciária SENAR"),
                      banda, true)});
}

// A null code leaves both the edit and the label empty. Otherwise the code is shown as an integer
// and the description comes from descricao_indicativo on MainTable, not from a new lookup.
void TF_ApuracaoReinfDetalhesR2050Detalhes::FormShow() {
    TEditorRural::FormShow();
    edtValorReceitaBruta->setField(MainTable, "valor_receita_bruta");
    const auto codigo = MainTable->field("indicativo_comercializacao");
    edtIndicador->setText(codigo.isNull() ? QString() : QString::number(codigo.asInteger()));
    lblIndicador->setText(
        codigo.isNull()
            ? QString()
            : QString::fromStdString(MainTable->field("descricao_indicativo").asString()));
    rural::reabreFilho(qry2050Processos, *MainTable, "id_reinf_2050_comercializacao");
}

// A cancelled search returns null and changes nothing. A chosen code is put into the edit and then
// run through the same check as a typed code.
void TF_ApuracaoReinfDetalhesR2050Detalhes::btnIndicadorClick() {
    const Value escolha = rural::pesquisa(this, QString::fromLatin1(SqlIndicadores), 1);
    if (orvix::data::isNull(escolha))
        return;
    edtIndicador->setText(QString::fromStdString(orvix::data::toText(escolha)));
    edtIndicadorExit();
}

// An empty entry clears the label and writes null, and counts as valid. A non-numeric entry skips
// the lookup and takes the not-found path, as does a number missing from the view: the code
// becomes null, an error is shown, focus returns to the edit and the result is false. For example,
// "abc" and "999" are both refused when 999 is absent from the view. The code is written only
// while MainTable is editing; otherwise only the label changes.
bool TF_ApuracaoReinfDetalhesR2050Detalhes::edtIndicadorExit() {
    const QString typed = edtIndicador->text().trimmed();
    auto grava = [this](const Value& v) {
        if (MainTable && MainTable->isEditing())
            MainTable->field("indicativo_comercializacao").setValue(v);
    };
    if (typed.isEmpty()) {
        lblIndicador->clear();
        grava(orvix::data::Null{});
        return true;
    }
    bool inteiro = false;
    const long long codigo = typed.toLongLong(&inteiro);
    const Value descricao = inteiro
                                ? BuscaValor("orvix_fis.v_indicativo_comercializacao", "descricao",
                                             "codigo", "", static_cast<std::int64_t>(codigo))
                                : Value{};
    if (orvix::data::isNull(descricao)) {
        lblIndicador->clear();
        grava(orvix::data::Null{});
        MessageDialog::error(this, TR_RURAL("Tipos de comercialização"),
                             TR_RURAL("Não foi encontrado o Indicativo de Comercialização "
                                      "informado!"));
        edtIndicador->setFocus();
        return false;
    }
    lblIndicador->setText(QString::fromStdString(orvix::data::toText(descricao)));
    grava(static_cast<std::int64_t>(codigo));
    return true;
}

// A process can only be chosen into an existing current row. The assessment is found from the
// parent R-2050 record through MainTable's id_reinf_2050, and the result of rural::escolheProcesso
// is returned.
bool TF_ApuracaoReinfDetalhesR2050Detalhes::escolheProcesso() {
    if (!qry2050Processos.isActive() || qry2050Processos.isEmpty())
        return false;
    const long long apuracao = rural::apuracaoDoPai("reinf_2050", "id_reinf_2050",
                                                    MainTable->field("id_reinf_2050").value());
    return rural::escolheProcesso(this, qry2050Processos, apuracao);
}

// The process of the new row is picked through the same chooser as the grid's ellipsis.
void TF_ApuracaoReinfDetalhesR2050Detalhes::btnAdicionarProcessoClick() {
    adicionaNoLugar(qry2050Processos, [this] { return escolheProcesso(); });
}

// Deletes the current process row of the grid.
void TF_ApuracaoReinfDetalhesR2050Detalhes::btnRemoverProcessoClick() {
    excluiNoLugar(qry2050Processos);
}

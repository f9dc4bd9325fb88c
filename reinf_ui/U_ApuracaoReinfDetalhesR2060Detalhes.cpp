/*
 * Edits one R-2060 economic activity, the row in MainTable, along with two child lists edited
 * directly in their grids: adjustments to its revenue base and processes that suspend its CPRB.
 * When the screen shows, each child query is reloaded for the activity's id_reinf_2060_atividade.
 * Each one writes through its own UpdateSql with cached updates, and on insert takes its key from
 * a sequence and its parent link from MainTable. The descriptive columns come from joins and are
 * read-only; the ellipsis buttons and the add buttons fill them through escolheAjuste and
 * escolheProcesso. apuracao() climbs from the parent R-2060 row to its assessment, which dates new
 * adjustments and is passed to the process chooser.
 */
#include "reinf_ui/U_ApuracaoReinfDetalhesR2060Detalhes.h"

#include "datalayer/query.h"
#include "forms/celleditors.h"
#include "forms/editmask.h"
#include "routines/U_Orvix.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using orvix::data::DataSet;
using orvix::data::Query;
using orvix::data::Value;

namespace {

// The left join keeps an adjustment whose code has no match in the code view; its description is
// then null.
const char* const Sql2060Ajustes =
    R"SQL(select j.id_reinf_2060_ajuste, j.id_reinf_2060_atividade, j.codigo_ajuste,
       v.descricao as codigo_ajuste_descricao, j.tipo_ajuste, j.valor_ajuste, j.descricao_ajuste,
       j.data_ajuste
  from orvix_fis.reinf_2060_ajuste j
  left join orvix_fis.v_reinf_2060_ajuste v on v.codigo = j.codigo_ajuste
 where j.id_reinf_2060_atividade = :id_reinf_2060_atividade
 order by j.id_reinf_2060_ajuste)SQL";

// Each process row reaches its number through the suspension record, and the indicator's
// description through the suspension's code. All the joins are left joins, so a row without a
// suspension is still listed, with those columns null.
const char* const Sql2060Processos =
    R"SQL(select p.id_reinf_2060_processo, p.id_reinf_2060_atividade,
       p.id_reinf_processo_suspensao, i.descricao as descricao_indicativo_suspensao,
       pr.numero_processo, p.valor_contribuicao_suspensa
  from orvix_fis.reinf_2060_processo p
  left join orvix_fis.reinf_processo_suspensao s
    on s.id_reinf_processo_suspensao = p.id_reinf_processo_suspensao
  left join orvix_fis.reinf_processo pr on pr.id_reinf_processo = s.id_reinf_processo
  left join orvix_fis.v_reinf_indicativo_suspensao i on i.codigo = s.codigo_indicativo_suspensao
 where p.id_reinf_2060_atividade = :id_reinf_2060_atividade
 order by p.id_reinf_2060_processo)SQL";

// The column aliases become the headings of the search opened by escolheAjuste.
const char* const SqlCodigosAjuste =
    "select codigo as \"Código\", descricao as \"Descrição\" from ORVIX_FIS.V_REINF_2060_AJUSTE";

constexpr const char* Caption = QT_TRANSLATE_NOOP("Rural", "CPRB - Atividades");

} // namespace

// In both UpdateSql objects, update and delete find the row by its OLD_ key, the value as it was
// loaded.
TF_ApuracaoReinfDetalhesR2060Detalhes::TF_ApuracaoReinfDetalhesR2060Detalhes(QWidget* pOwner)
    : TEditorRural(pOwner),
      upd2060Ajustes(
          R"SQL(insert into orvix_fis.reinf_2060_ajuste (id_reinf_2060_ajuste, id_reinf_2060_atividade,
       tipo_ajuste, codigo_ajuste, valor_ajuste, descricao_ajuste, data_ajuste)
values (:ID_REINF_2060_AJUSTE, :ID_REINF_2060_ATIVIDADE, :TIPO_AJUSTE, :CODIGO_AJUSTE,
        :VALOR_AJUSTE, :DESCRICAO_AJUSTE, :DATA_AJUSTE))SQL",
          R"SQL(update orvix_fis.reinf_2060_ajuste
   set id_reinf_2060_atividade = :ID_REINF_2060_ATIVIDADE, tipo_ajuste = :TIPO_AJUSTE,
       codigo_ajuste = :CODIGO_AJUSTE, valor_ajuste = :VALOR_AJUSTE,
       descricao_ajuste = :DESCRICAO_AJUSTE, data_ajuste = :DATA_AJUSTE
 where id_reinf_2060_ajuste = :OLD_ID_REINF_2060_AJUSTE)SQL",
          "delete from orvix_fis.reinf_2060_ajuste where id_reinf_2060_ajuste = "
          ":OLD_ID_REINF_2060_AJUSTE"),
      upd2060Processos(
          R"SQL(insert into orvix_fis.reinf_2060_processo (id_reinf_2060_processo,
       id_reinf_2060_atividade, id_reinf_processo_suspensao, valor_contribuicao_suspensa)
values (:ID_REINF_2060_PROCESSO, :ID_REINF_2060_ATIVIDADE, :ID_REINF_PROCESSO_SUSPENSAO,
        :VALOR_CONTRIBUICAO_SUSPENSA))SQL",
          R"SQL(update orvix_fis.reinf_2060_processo
   set id_reinf_2060_atividade = :ID_REINF_2060_ATIVIDADE,
       id_reinf_processo_suspensao = :ID_REINF_PROCESSO_SUSPENSAO,
       valor_contribuicao_suspensa = :VALOR_CONTRIBUICAO_SUSPENSA
 where id_reinf_2060_processo = :OLD_ID_REINF_2060_PROCESSO)SQL",
          "delete from orvix_fis.reinf_2060_processo where id_reinf_2060_processo = "
          ":OLD_ID_REINF_2060_PROCESSO") {
    setObjectName(QStringLiteral("F_ApuracaoReinfDetalhesR2060Detalhes"));
    resize(820, 560);
    auto* layout = new QVBoxLayout(clientArea());
    auto* campos = new QFormLayout;
    edtAtividade = new DBEdit(clientArea());
    edtAtividade->setObjectName(QStringLiteral("edtAtividade"));
    edtAtividade->setMaximumWidth(120);
    edtValorReceita = new DBNumEdit(clientArea());
    edtValorReceita->setObjectName(QStringLiteral("edtValorReceita"));
    edtValorReceita->setMaximumWidth(160);
    edtValorCprb = new DBNumEdit(clientArea());
    edtValorCprb->setObjectName(QStringLiteral("edtValorCprb"));
    edtValorCprb->setMaximumWidth(160);
    campos->addRow(
        comTexto(new QLabel(clientArea()), QT_TRANSLATE_NOOP("Rural", "Atividade Economica")),
        edtAtividade);
    campos->addRow(comTexto(new QLabel(clientArea()),
                            QT_TRANSLATE_NOOP("Rural", "Valor Receita da Atividade")),
                   edtValorReceita);
    campos->addRow(comTexto(new QLabel(clientArea()), QT_TRANSLATE_NOOP("Rural", "Valor CPRB")),
                   edtValorCprb);
    layout->addLayout(campos);

    auto ajustes = rural::montaGrupo(clientArea(), "grpAjustes", qry2060Ajustes,
                                     {"btnAdicionarAjuste", "btnRemoverAjuste"});
    comTexto(ajustes.grupo, QT_TRANSLATE_NOOP("Rural", "Ajustes da Contribuição"));
    grdAjuste = ajustes.grade;
    btnAdicionarAjuste = comTexto(ajustes.botoes[0], QT_TRANSLATE_NOOP("Rural", "Adicionar"));
    btnRemoverAjuste = comTexto(ajustes.botoes[1], QT_TRANSLATE_NOOP("Rural", "Remover"));
    layout->addWidget(ajustes.grupo, 1);
    auto processos = rural::montaGrupo(clientArea(), "grpProcessos", qry2060Processos,
                                       {"btnAdicionarProcesso", "btnRemoverProcesso"});
    comTexto(processos.grupo, QT_TRANSLATE_NOOP("Rural", "Processos de Suspensão da CPRB"));
    grdProcesso = processos.grade;
    btnAdicionarProcesso = comTexto(processos.botoes[0], QT_TRANSLATE_NOOP("Rural", "Adicionar"));
    btnRemoverProcesso = comTexto(processos.botoes[1], QT_TRANSLATE_NOOP("Rural", "Remover"));
    layout->addWidget(processos.grupo, 1);
    // Both grids are made editable so values are typed in place; the descriptive columns are still
    // marked read-only in retranslateUi.
    for (DataGrid* grade : {grdAjuste, grdProcesso})
        grade->view()->setReadOnly(false);
    FirstTabField = edtAtividade;

    qry2060Ajustes.setSql(Sql2060Ajustes);
    qry2060Ajustes.setCachedUpdates(true);
    qry2060Ajustes.setUpdateObject(&upd2060Ajustes);
    // A new adjustment gets a sequence key and the activity key from MainTable. Its data_ajuste is
    // the year and month of the assessment's start date, formatted as yyyy-mm, which costs one
    // extra query per insert.
    qry2060Ajustes.afterInsert = [this](DataSet& ds) {
        ds.field("id_reinf_2060_ajuste")
            .setValue(
                static_cast<std::int64_t>(ProximoSequencial("orvix_fis.sq_reinf_2060_ajuste")));
        ds.field("id_reinf_2060_atividade")
            .setValue(MainTable->field("id_reinf_2060_atividade").value());
        // the adjustment belongs to the assessment's own month
        Query q("data_base", "select to_char(data_inicial, 'yyyy-mm') as mes\n"
                             "  from orvix_fis.reinf_apuracao where id_reinf_apuracao = :id");
        // The assessment id comes from apuracao(), which goes through the parent R-2060 row.
        q.bind("id", static_cast<std::int64_t>(apuracao())).open();
        ds.field("data_ajuste").setValue(q.field("mes").value());
    };
    // An adjustment cannot be posted without its code, type, value and short description.
    qry2060Ajustes.beforePost = [this](DataSet& ds) {
        rural::exigeCampos(
            this, ds, Caption,
            {{"codigo_ajuste", QT_TRANSLATE_NOOP("Rural", "Não foi informado ajuste de suspensão")},
             {"tipo_ajuste",
              QT_TRANSLATE_NOOP("Rural", "Não foi informado o tipo de ajuste de suspensão")},
             {"valor_ajuste",
              QT_TRANSLATE_NOOP("Rural", "Não foi informado o valor do ajuste de suspensão")},
             {"descricao_ajuste", QT_TRANSLATE_NOOP("Rural", "Não foi informado a descrição "
                                                             "resumida do ajuste de suspensão")}},
            true);
    };
    qry2060Processos.setSql(Sql2060Processos);
    qry2060Processos.setCachedUpdates(true);
    qry2060Processos.setUpdateObject(&upd2060Processos);
    // New process rows get their key and activity link the same way; the suspension itself is
    // chosen afterwards through escolheProcesso.
    qry2060Processos.afterInsert = [this](DataSet& ds) {
        ds.field("id_reinf_2060_processo")
            .setValue(
                static_cast<std::int64_t>(ProximoSequencial("orvix_fis.sq_reinf_2060_processo")));
        ds.field("id_reinf_2060_atividade")
            .setValue(MainTable->field("id_reinf_2060_atividade").value());
    };
    // A process row cannot be posted without its suspension and the suspended value.
    qry2060Processos.beforePost = [this](DataSet& ds) {
        rural::exigeCampos(
            this, ds, Caption,
            {{"id_reinf_processo_suspensao",
              QT_TRANSLATE_NOOP("Rural", "Não é foi informado o indicativo de suspensão")},
             {"valor_contribuicao_suspensa",
              QT_TRANSLATE_NOOP("Rural", "Deve ser informado valor da contribuição suspensa")}},
            true);
    };
    // Both child queries call rural::gravaJa after each post and delete, and are added to
    // filhosNoLugar.
    for (DataSet* filho : {&qry2060Ajustes, &qry2060Processos}) {
        filho->afterPost = [](DataSet& ds) { rural::gravaJa(ds); };
        filho->afterDelete = [](DataSet& ds) { rural::gravaJa(ds); };
        filhosNoLugar.push_back(filho);
    }

    // codigo_ajuste is not a grid column, so in the grid the code is set only through this
    // ellipsis on the description column.
    grdAjuste->view()->cells()->setEditor(
        QStringLiteral("codigo_ajuste_descricao"),
        CellEditor{.kind = CellEditor::Ellipsis,
                   .OnButtonClick = [this](CellEdit&) { escolheAjuste(); }});
    grdProcesso->view()->cells()->setEditor(
        QStringLiteral("descricao_indicativo_suspensao"),
        CellEditor{.kind = CellEditor::Ellipsis,
                   .OnButtonClick = [this](CellEdit&) { escolheProcesso(); }});
    // The chooser is handed to adicionaNoLugar as a function returning bool. escolheAjuste returns
    // false when there is no row or the search gives no value.
    connect(btnAdicionarAjuste, &QPushButton::clicked, this, guardedSlot(this, [this] {
                adicionaNoLugar(qry2060Ajustes, [this] { return escolheAjuste(); });
            }));
    connect(btnRemoverAjuste, &QPushButton::clicked, this,
            guardedSlot(this, [this] { excluiNoLugar(qry2060Ajustes); }));
    connect(btnAdicionarProcesso, &QPushButton::clicked, this, guardedSlot(this, [this] {
                adicionaNoLugar(qry2060Processos, [this] { return escolheProcesso(); });
            }));
    connect(btnRemoverProcesso, &QPushButton::clicked, this,
            guardedSlot(this, [this] { excluiNoLugar(qry2060Processos); }));
    // the title also sets every text of the screen
    setTranslatedTitle("Rural", QT_TRANSLATE_NOOP("Rural", "R-2060 - Atividade Economica"));
}

// The type lookup and both column sets are rebuilt on each retranslation so their texts follow the
// language. tipo_ajuste stores 0 for a reduction and 1 for an addition, which matches how the
// establishment query sums them.
void TF_ApuracaoReinfDetalhesR2060Detalhes::retranslateUi() {
    TEditorRural::retranslateUi();
    grdAjuste->view()->cells()->setEditor(
        QStringLiteral("tipo_ajuste"),
        CellEditor{.kind = CellEditor::Lookup,
                   .choices = {{QStringLiteral("0"), TR_RURAL("Ajuste de Redução")},
                               {QStringLiteral("1"), TR_RURAL("Ajuste de Acréscimo")}}});
    grdAjuste->setDataSet(&qry2060Ajustes,
                          {{.fieldName = "codigo_ajuste_descricao",
                            .caption = TR_RURAL("Ajuste"),
                            .width = 260,
                            .readOnly = true},
                           {.fieldName = "tipo_ajuste", .caption = TR_RURAL("Tipo"), .width = 150},
                           rural::moeda("valor_ajuste", TR_RURAL("Valor do Ajuste")),
                           {.fieldName = "descricao_ajuste",
                            .caption = TR_RURAL("Descrição Resumida do Ajuste"),
                            .width = 200}});
    // The process number comes from the join, is read-only and is displayed through the
    // process-number edit mask.
    grdProcesso->setDataSet(
        &qry2060Processos,
        {{.fieldName = "descricao_indicativo_suspensao",
          .caption = TR_RURAL("Indicativo de Suspensão"),
          .width = 260,
          .readOnly = true},
         {.fieldName = "numero_processo",
          .caption = TR_RURAL("Número do Processo"),
          .width = 190,
          .readOnly = true,
          .editMask = EditMask::processNumber().text()},
         rural::moeda("valor_contribuicao_suspensa", TR_RURAL("Valor da Contribuição Suspensa"))});
}

// The controls are bound to the activity row only after the base FormShow. Both child lists are
// then reloaded for the activity's key, and focus goes to the activity code.
void TF_ApuracaoReinfDetalhesR2060Detalhes::FormShow() {
    TEditorRural::FormShow();
    edtAtividade->setField(MainTable, "codigo_atividade_economica");
    edtValorReceita->setField(MainTable, "valor_receita_atividade");
    edtValorCprb->setField(MainTable, "valor_contrib_receita_bruta");
    rural::reabreFilho(qry2060Ajustes, *MainTable, "id_reinf_2060_atividade");
    rural::reabreFilho(qry2060Processos, *MainTable, "id_reinf_2060_atividade");
    edtAtividade->setFocus();
}

// Finds the owning assessment through rural::apuracaoDoPai, using table reinf_2060 and the
// id_reinf_2060 held by the activity row.
long long TF_ApuracaoReinfDetalhesR2060Detalhes::apuracao() const {
    return rural::apuracaoDoPai("reinf_2060", "id_reinf_2060",
                                MainTable->field("id_reinf_2060").value());
}

// Does nothing unless the adjustment list is open and has a row to receive the code.
bool TF_ApuracaoReinfDetalhesR2060Detalhes::escolheAjuste() {
    if (!qry2060Ajustes.isActive() || qry2060Ajustes.isEmpty())
        return false;
    const Value escolha = rural::pesquisa(this, QString::fromUtf8(SqlCodigosAjuste), 1);
    // A null result from the search leaves the row unchanged.
    if (orvix::data::isNull(escolha))
        return false;
    // edit() is called only when the row is not already being edited.
    if (!qry2060Ajustes.isEditing())
        qry2060Ajustes.edit();
    qry2060Ajustes.field("codigo_ajuste").setValue(escolha);
    // The description is a joined column, so it is looked up in the code view here; this way the
    // grid shows the new code's text without reloading the list.
    qry2060Ajustes.field("codigo_ajuste_descricao")
        .setValue(BuscaValor("orvix_fis.v_reinf_2060_ajuste", "descricao", "codigo", "", escolha));
    return true;
}

// Uses the same guard as escolheAjuste, then hands the choice to rural::escolheProcesso together
// with the assessment id.
bool TF_ApuracaoReinfDetalhesR2060Detalhes::escolheProcesso() {
    if (!qry2060Processos.isActive() || qry2060Processos.isEmpty())
        return false;
    return rural::escolheProcesso(this, qry2060Processos, apuracao());
}

/*
 * Shows and edits one R-2060 establishment record, held in the inherited MainTable, together with
 * the list of its economic activities. The registration type and company are bound to MainTable
 * when the screen shows. The activities are loaded by a query keyed on the establishment's
 * id_reinf_2060, and their changes go through upd2060Atividade. Adding or changing an activity
 * opens the detail screen on the current row through editaFilho; removing one reuses that screen
 * for the deletion and then reloads the list. Suspended CPRB, the adjustment totals and the
 * calculation base are computed by the query itself rather than read from stored columns.
 */
#include "reinf_ui/U_ApuracaoReinfDetalhesR2060.h"

#include "reinf_ui/U_ApuracaoReinfDetalhesR2060Detalhes.h"
#include "routines/U_Orvix.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using orvix::data::DataSet;

namespace {

// Suspended CPRB leaves out the processes that do not suspend enforceability (code 92).
const char* const Sql2060Atividade = R"SQL(select t.id_reinf_2060_atividade, t.id_reinf_2060,
       t.codigo_atividade_economica, t.valor_receita_atividade, t.valor_contrib_receita_bruta,
       coalesce(p.suspensa, 0) as valor_cprb_suspensa,
       coalesce(aj.reducao, 0) as total_reducao,
       coalesce(aj.acrescimo, 0) as total_acrescimo,
       t.valor_receita_atividade + coalesce(aj.acrescimo, 0) - coalesce(aj.reducao, 0)
         as base_calculo
  from orvix_fis.reinf_2060_atividade t
  left join lateral (select sum(p.valor_contribuicao_suspensa) as suspensa
                       from orvix_fis.reinf_2060_processo p
                       join orvix_fis.reinf_processo_suspensao s
                         on s.id_reinf_processo_suspensao = p.id_reinf_processo_suspensao
                      where p.id_reinf_2060_atividade = t.id_reinf_2060_atividade
                        and s.codigo_indicativo_suspensao <> 92) p on true
  left join lateral (select sum(j.valor_ajuste) filter (where j.tipo_ajuste = 0) as reducao,
                            sum(j.valor_ajuste) filter (where j.tipo_ajuste = 1) as acrescimo
                       from orvix_fis.reinf_2060_ajuste j
                      where j.id_reinf_2060_atividade = t.id_reinf_2060_atividade) aj on true
 where t.id_reinf_2060 = :id_reinf_2060
 order by t.id_reinf_2060_atividade)SQL";

// Caption passed to rural::exigeCampos when a required activity field is missing on post.
constexpr const char* Caption = QT_TRANSLATE_NOOP("Rural", "CPRB");

} // namespace

// The three statements are filled from the row's fields by name. Update and delete find the row by
// OLD_ID_REINF_2060_ATIVIDADE, the key as it was loaded, so the key column itself may be rewritten
// by the update.
TF_ApuracaoReinfDetalhesR2060::TF_ApuracaoReinfDetalhesR2060(QWidget* pOwner, double pCodigoEmpresa)
    : TEditorRural(pOwner), FCodigoEmpresaApuracao(pCodigoEmpresa),
      upd2060Atividade(
          R"SQL(insert into orvix_fis.reinf_2060_atividade (id_reinf_2060_atividade, id_reinf_2060,
       codigo_atividade_economica, valor_receita_atividade, valor_contrib_receita_bruta)
values (:ID_REINF_2060_ATIVIDADE, :ID_REINF_2060, :CODIGO_ATIVIDADE_ECONOMICA,
        :VALOR_RECEITA_ATIVIDADE, :VALOR_CONTRIB_RECEITA_BRUTA))SQL",
          R"SQL(update orvix_fis.reinf_2060_atividade
   set id_reinf_2060 = :ID_REINF_2060, codigo_atividade_economica = :CODIGO_ATIVIDADE_ECONOMICA,
       valor_receita_atividade = :VALOR_RECEITA_ATIVIDADE,
       valor_contrib_receita_bruta = :VALOR_CONTRIB_RECEITA_BRUTA
 where id_reinf_2060_atividade = :OLD_ID_REINF_2060_ATIVIDADE)SQL",
          "delete from orvix_fis.reinf_2060_atividade\n"
          " where id_reinf_2060_atividade = :OLD_ID_REINF_2060_ATIVIDADE") {
    setObjectName(QStringLiteral("F_ApuracaoReinfDetalhesR2060"));
    resize(900, 480);
    auto* layout = new QVBoxLayout(clientArea());
    auto* campos = new QFormLayout;
    cmbTipoInscricao = new DBLookupCombo(clientArea());
    cmbTipoInscricao->setObjectName(QStringLiteral("cmbTipoInscricao"));
    cmbTipoInscricao->addChoice(QStringLiteral("1"), QStringLiteral("CNPJ"));
    cmbTipoInscricao->addChoice(QStringLiteral("4"), QStringLiteral("CNO"));
    // The registration type is display only here; it is bound to tipo_inscricao in FormShow.
    cmbTipoInscricao->setEnabled(false);
    cmbTipoInscricao->setMaximumWidth(120);
    campos->addRow(comTexto(new QLabel(clientArea()), QT_TRANSLATE_NOOP("Rural", "Tipo Inscrição")),
                   cmbTipoInscricao);
    // The company code arrives as a double and is truncated to an integer for the company field.
    campoEmpresa = new rural::CampoEmpresa(clientArea(), static_cast<long long>(pCodigoEmpresa));
    campos->addRow(comTexto(new QLabel(clientArea()), QT_TRANSLATE_NOOP("Rural", "Empresa")),
                   campoEmpresa);
    layout->addLayout(campos);

    // montaGrupo creates the buttons in the order of these names, so indexes 0, 1 and 2 below are
    // add, change and remove.
    auto grupo =
        rural::montaGrupo(clientArea(), "grpAtividades", qry2060Atividade,
                          {"btnAdicionarAtividade", "btnAlterarAtividade", "btnRemoverAtividade"});
    comTexto(grupo.grupo, QT_TRANSLATE_NOOP("Rural", "Tipos de Atividade Economica"));
    grdTipo = grupo.grade;
    grdTipo->setFooterVisible(true);
    btnAdicionarAtividade = comTexto(grupo.botoes[0], QT_TRANSLATE_NOOP("Rural", "Adicionar"));
    btnAlterarAtividade = comTexto(grupo.botoes[1], QT_TRANSLATE_NOOP("Rural", "Alterar"));
    btnRemoverAtividade = comTexto(grupo.botoes[2], QT_TRANSLATE_NOOP("Rural", "Remover"));
    layout->addWidget(grupo.grupo, 1);
    FirstTabField = campoEmpresa->edtEmpresa;

    // The query computes each activity's base as revenue plus additions minus reductions, counting
    // tipo_ajuste 1 as an addition and 0 as a reduction. For example, revenue 1000 with additions
    // 50 and reductions 200 gives 850. Each lateral subquery aggregates without grouping, so it
    // yields one row even when an activity has no processes or adjustments, and coalesce turns
    // those empty sums into 0.
    qry2060Atividade.setSql(Sql2060Atividade);
    // Cached updates send the writes through the UpdateSql object set on the next line.
    qry2060Atividade.setCachedUpdates(true);
    qry2060Atividade.setUpdateObject(&upd2060Atividade);
    // A new row takes its key from the sequence and is tied to the establishment row currently in
    // MainTable, so MainTable must be positioned on that establishment before any insert.
    qry2060Atividade.afterInsert = [this](DataSet& ds) {
        ds.field("id_reinf_2060_atividade")
            .setValue(
                static_cast<std::int64_t>(ProximoSequencial("orvix_fis.sq_reinf_2060_atividade")));
        ds.field("id_reinf_2060").setValue(MainTable->field("id_reinf_2060").value());
    };
    // A post is refused through rural::exigeCampos, under the CPRB caption, when the activity
    // code, the revenue or the CPRB value is missing.
    qry2060Atividade.beforePost = [this](DataSet& ds) {
        rural::exigeCampos(
            this, ds, Caption,
            {{"codigo_atividade_economica",
              QT_TRANSLATE_NOOP("Rural", "Não foi informado o código de atividade economica")},
             {"valor_receita_atividade",
              QT_TRANSLATE_NOOP("Rural", "Não foi informado o valor da receita da atividade")},
             {"valor_contrib_receita_bruta",
              QT_TRANSLATE_NOOP("Rural", "Não foi informado o valor da CPRB")}});
    };
    qry2060Atividade.afterPost = [](DataSet& ds) { rural::gravaJa(ds); };
    qry2060Atividade.afterDelete = [](DataSet& ds) { rural::gravaJa(ds); };

    connect(btnAdicionarAtividade, &QPushButton::clicked, this,
            guardedSlot(this, [this] { btnAdicionarAtividadeClick(); }));
    connect(btnAlterarAtividade, &QPushButton::clicked, this,
            guardedSlot(this, [this] { btnAlterarAtividadeClick(); }));
    connect(btnRemoverAtividade, &QPushButton::clicked, this,
            guardedSlot(this, [this] { btnRemoverAtividadeClick(); }));
    // Double-clicking a row behaves the same as the change button.
    connect(grdTipo->view(), &QAbstractItemView::doubleClicked, this,
            guardedSlot(this, [this] { btnAlterarAtividadeClick(); }));
    // the title also sets every text of the screen
    setTranslatedTitle("Rural",
                       QT_TRANSLATE_NOOP("Rural", "R-2060 - Informações do Estabelecimento"));
}

// The columns are built here, not in the constructor, so their captions are read again each time
// retranslateUi runs. The last three share the contribution-adjustments text as an extra argument.
// Suspended CPRB, the two totals and the base are computed columns of the query.
void TF_ApuracaoReinfDetalhesR2060::retranslateUi() {
    TEditorRural::retranslateUi();
    const QString ajustes = TR_RURAL("Ajustes da Contribuição");
    grdTipo->setDataSet(
        &qry2060Atividade,
        {{.fieldName = "codigo_atividade_economica",
          .caption = TR_RURAL("Código da Atividade Economica"),
          .width = 170},
         rural::moeda("valor_contrib_receita_bruta", TR_RURAL("Valor da CPRB"), {}, true),
         rural::moeda("valor_cprb_suspensa", TR_RURAL("Total da CPRB Suspensa"), {}, true),
         rural::moeda("valor_receita_atividade", TR_RURAL("Valor Receita da Atividade"), {}, true),
         rural::moeda("total_reducao", TR_RURAL("Total Exclusões Receita Bruta"), ajustes, true),
         rural::moeda("total_acrescimo", TR_RURAL("Total Adições Receita Bruta"), ajustes, true),
         rural::moeda("base_calculo", TR_RURAL("Base Calculo CPRB"), ajustes, true)});
}

// The base class runs first. Then the registration combo and the company field are bound to the
// establishment row, and the activity list is reopened for its id_reinf_2060.
void TF_ApuracaoReinfDetalhesR2060::FormShow() {
    TEditorRural::FormShow();
    cmbTipoInscricao->setField(MainTable, "tipo_inscricao");
    campoEmpresa->setDataSet(MainTable);
    campoEmpresa->mostra();
    rural::reabreFilho(qry2060Atividade, *MainTable, "id_reinf_2060");
}

// Typed values are accepted only when the company code is accepted on leaving its field.
bool TF_ApuracaoReinfDetalhesR2060::confereDigitados() {
    return campoEmpresa->edtEmpresaExit();
}

// Opens the detail screen for a new activity: this call passes true, while
// btnAlterarAtividadeClick passes false, and id_reinf_2060 names the parent link.
void TF_ApuracaoReinfDetalhesR2060::btnAdicionarAtividadeClick() {
    TF_ApuracaoReinfDetalhesR2060Detalhes tela(this);
    editaFilho(tela, qry2060Atividade, true, "id_reinf_2060");
}

void TF_ApuracaoReinfDetalhesR2060::btnAlterarAtividadeClick() {
    // With no current activity there is nothing to change, so no screen is opened.
    if (qry2060Atividade.isEmpty())
        return;
    TF_ApuracaoReinfDetalhesR2060Detalhes tela(this);
    editaFilho(tela, qry2060Atividade, false, "id_reinf_2060");
}

void TF_ApuracaoReinfDetalhesR2060::btnRemoverAtividadeClick() {
    if (qry2060Atividade.isEmpty())
        return;
    // The detail screen is built only to run its ExcluiRegistro on the current row of this
    // screen's activity query.
    TF_ApuracaoReinfDetalhesR2060Detalhes tela(this);
    // Reabre's destructor reloads the activity list when the method leaves, whether ExcluiRegistro
    // returns or throws, so the computed totals are refreshed either way. Any exception from the
    // reload is swallowed, because a destructor that throws during unwinding ends the program.
    struct Reabre {
        TF_ApuracaoReinfDetalhesR2060* tela;
        ~Reabre() {
            try {
                rural::reabreFilho(tela->qry2060Atividade, *tela->MainTable, "id_reinf_2060");
            } catch (...) {
                // the removal's own error is the one to show
            }
        }
    } reabre{this};
    tela.ExcluiRegistro(qry2060Atividade, true);
}

/*
 * Edits one R-2050 record held in MainTable: its company, its three contribution values, and the
 * commercialization types that belong to it. The types are loaded into qry2050Comercializacao,
 * filtered by the record's id_reinf_2050, with cached updates written through
 * upd2050Comercializacao. FormShow binds the edits and reloads that list. The Adicionar and
 * Alterar buttons, and a double click on the grid, open TF_ApuracaoReinfDetalhesR2050Detalhes
 * through editaFilho. Remover deletes the current row and then reloads the list. Every posted or
 * deleted type row is passed straight to rural::gravaJa.
 */
#include "reinf_ui/U_ApuracaoReinfDetalhesR2050.h"

#include "reinf_ui/U_ApuracaoReinfDetalhesR2050Detalhes.h"
#include "routines/U_Orvix.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using orvix::data::DataSet;

namespace {

// For each type, a lateral subquery adds up the suspended contributions of its processes, and
// coalesce turns a type with no process into zeros instead of nulls. For example, a type with
// processes suspending 10 and 5 shows 15, and one with none shows 0. Because the view is joined
// with a left join, a code missing from the view still lists its row, with a null description.
const char* const Sql2050Comercializacao =
    R"SQL(select c.id_reinf_2050_comercializacao, c.id_reinf_2050,
       c.indicativo_comercializacao, v.descricao as descricao_indicativo, c.valor_receita_bruta,
       coalesce(p.suspensa, 0) as total_contrib_suspensa,
       coalesce(p.suspensa_gilrat, 0) as total_contrib_suspensa_gilrat,
       coalesce(p.suspensa_senar, 0) as total_contrib_suspensa_senar
  from orvix_fis.reinf_2050_comercializacao c
  left join orvix_fis.v_indicativo_comercializacao v on v.codigo = c.indicativo_comercializacao
  left join lateral (select sum(p.valor_contrib_suspensa) as suspensa,
                            sum(p.valor_contrib_suspensa_gilrat) as suspensa_gilrat,
                            sum(p.valor_contrib_suspensa_senar) as suspensa_senar
                       from orvix_fis.reinf_2050_processo p
                      where p.id_reinf_2050_comercializacao = c.id_reinf_2050_comercializacao) p
    on true
 where c.id_reinf_2050 = :id_reinf_2050
 order by c.id_reinf_2050_comercializacao)SQL";

// Title used for the refusals raised in beforePost.
constexpr const char* Caption = QT_TRANSLATE_NOOP("Rural", "Comercialização da Produção");

} // namespace

// These are the insert, update and delete statements that the cached updates run. Update and
// delete find the stored row through the OLD_ key, so a row whose key was changed still reaches
// the stored record.
TF_ApuracaoReinfDetalhesR2050::TF_ApuracaoReinfDetalhesR2050(QWidget* pOwner, bool pPermitirAlterar,
                                                             double pCodigoEmpresa)
    : TEditorRural(pOwner), FPermiteAlteracao(pPermitirAlterar),
      FCodigoEmpresaApuracao(pCodigoEmpresa),
      upd2050Comercializacao(
          R"SQL(insert into orvix_fis.reinf_2050_comercializacao (id_reinf_2050_comercializacao,
       id_reinf_2050, indicativo_comercializacao, valor_receita_bruta)
values (:ID_REINF_2050_COMERCIALIZACAO, :ID_REINF_2050, :INDICATIVO_COMERCIALIZACAO,
        :VALOR_RECEITA_BRUTA))SQL",
          R"SQL(update orvix_fis.reinf_2050_comercializacao
   set id_reinf_2050 = :ID_REINF_2050, indicativo_comercializacao = :INDICATIVO_COMERCIALIZACAO,
       valor_receita_bruta = :VALOR_RECEITA_BRUTA
 where id_reinf_2050_comercializacao = :OLD_ID_REINF_2050_COMERCIALIZACAO)SQL",
          "delete from orvix_fis.reinf_2050_comercializacao\n"
          " where id_reinf_2050_comercializacao = :OLD_ID_REINF_2050_COMERCIALIZACAO") {
    setObjectName(QStringLiteral("F_ApuracaoReinfDetalhesR2050"));
    resize(820, 520);
    auto* layout = new QVBoxLayout(clientArea());
    auto* campos = new QFormLayout;
    campoEmpresa = new rural::CampoEmpresa(clientArea(), static_cast<long long>(pCodigoEmpresa));
    campos->addRow(comTexto(new QLabel(clientArea()), QT_TRANSLATE_NOOP("Rural", "Empresa")),
                   campoEmpresa);
    layout->addLayout(campos);

    auto* contribuicoes =
        comTexto(new QGroupBox(clientArea()), QT_TRANSLATE_NOOP("Rural", "Contribuições"));
    contribuicoes->setObjectName(QStringLiteral("grpContribuicoes"));
    auto* valores = new QFormLayout(contribuicoes);
    // The edits are created unbound here; FormShow binds them to the contribution fields of
    // MainTable.
    auto numero = [&](DBNumEdit*& edit, const char* nome, const char* rotulo) {
        edit = new DBNumEdit(contribuicoes);
        edit->setObjectName(QString::fromLatin1(nome));
        edit->setMaximumWidth(160);
        valores->addRow(comTexto(new QLabel(contribuicoes), rotulo), edit);
    };
    numero(edtContribuicao, "edtContribuicao", QT_TRANSLATE_NOOP("Rural", "Previdenciária"));
    numero(edtContribuicaoGilrat, "edtContribuicaoGilrat",
           QT_TRANSLATE_NOOP("Rural", "Previdenciária GILRAT"));
    numero(edtContribuicaoSenar, "edtContribuicaoSenar",
           QT_TRANSLATE_NOOP("Rural", "Previdenciária SENAR"));
    layout->addWidget(contribuicoes);

    // The button names are passed in this order, and botoes is indexed by that same order below.
    auto grupo = rural::montaGrupo(
        clientArea(), "grpTipos", qry2050Comercializacao,
        {"btnAdicionarComercializacao", "btnAlterarComercializacao", "btnRemoverComercializacao"});
    comTexto(grupo.grupo, QT_TRANSLATE_NOOP("Rural", "Tipos de Comercialização"));
    grdTipo = grupo.grade;
    grdTipo->setFooterVisible(true);
    btnAdicionarComercializacao =
        comTexto(grupo.botoes[0], QT_TRANSLATE_NOOP("Rural", "Adicionar"));
    btnAlterarComercializacao = comTexto(grupo.botoes[1], QT_TRANSLATE_NOOP("Rural", "Alterar"));
    btnRemoverComercializacao = comTexto(grupo.botoes[2], QT_TRANSLATE_NOOP("Rural", "Remover"));
    layout->addWidget(grupo.grupo, 1);
    FirstTabField = campoEmpresa->edtEmpresa;

    qry2050Comercializacao.setSql(Sql2050Comercializacao);
    // With cached updates, changes stay in the dataset until they are written; the afterPost and
    // afterDelete handlers below pass each change on at once.
    qry2050Comercializacao.setCachedUpdates(true);
    qry2050Comercializacao.setUpdateObject(&upd2050Comercializacao);
    // A new type row gets its key from the sequence and its parent link from the R-2050 record
    // that MainTable currently holds. MainTable must therefore be positioned on that record before
    // an insert.
    qry2050Comercializacao.afterInsert = [this](DataSet& ds) {
        ds.field("id_reinf_2050_comercializacao")
            .setValue(static_cast<std::int64_t>(
                ProximoSequencial("orvix_fis.sq_reinf_2050_comercializacao")));
        ds.field("id_reinf_2050").setValue(MainTable->field("id_reinf_2050").value());
    };
    // The lock test runs before the required-field test, so a record that can no longer be changed
    // reports the lock first and not a missing field.
    qry2050Comercializacao.beforePost = [this](DataSet& ds) {
        if (!FPermiteAlteracao)
            rural::recusa(this, ds, Caption,
                          QT_TRANSLATE_NOOP("Rural", "Não é permitido alterar registros que já "
                                                     "foram enviados a Receita"),
                          true);
        rural::exigeCampos(
            this, ds, Caption,
            {{"indicativo_comercializacao",
              QT_TRANSLATE_NOOP("Rural", "Não foi informado o indicativo de comercialização")},
             {"valor_receita_bruta",
              QT_TRANSLATE_NOOP("Rural", "Não foi informado o valor da receita bruta")}});
    };
    qry2050Comercializacao.afterPost = [](DataSet& ds) { rural::gravaJa(ds); };
    qry2050Comercializacao.afterDelete = [](DataSet& ds) { rural::gravaJa(ds); };

    connect(btnAdicionarComercializacao, &QPushButton::clicked, this,
            guardedSlot(this, [this] { btnAdicionarComercializacaoClick(); }));
    connect(btnAlterarComercializacao, &QPushButton::clicked, this,
            guardedSlot(this, [this] { btnAlterarComercializacaoClick(); }));
    connect(btnRemoverComercializacao, &QPushButton::clicked, this,
            guardedSlot(this, [this] { btnRemoverComercializacaoClick(); }));
    // Double-clicking a row does the same as the Alterar button.
    connect(grdTipo->view(), &QAbstractItemView::doubleClicked, this,
            guardedSlot(this, [this] { btnAlterarComercializacaoClick(); }));
    // the title also sets every text of the screen
    setTranslatedTitle("Rural",
                       QT_TRANSLATE_NOOP("Rural", "R-2050 - Informações do Estabelecimento"));
}

// The columns are rebuilt here so that their captions follow a change of language. The first two
// columns sit under the "Tipo" band and the three suspension totals sit under their own band.
void TF_ApuracaoReinfDetalhesR2050::retranslateUi() {
    TEditorRural::retranslateUi();
    const QString tipo = TR_RURAL("Tipo de Comercialização");
    const QString suspensoes = TR_RURAL("Total Suspensões por Processos");
    grdTipo->setDataSet(
        &qry2050Comercializacao,
        {{.fieldName = "descricao_indicativo",
          .caption = TR_RURAL("Ind. de Comercialização"),
          .width = 260,
          .band = tipo},
         rural::moeda("valor_receita_bruta", TR_RURAL("Valor Comercialização"), tipo, true),
         rural::moeda("total_contrib_suspensa", TR_RURAL("Contrib. Previdenciaria"), suspensoes,
                      true),
         rural::moeda("total_contrib_suspensa_gilrat", TR_RURAL("Contrib. Previdenciaria GILRAT"),
                      suspensoes, true),
         rural::moeda("total_contrib_suspensa_senar", TR_RURAL("Contrib. Previdenciaria SENAR"),
                      suspensoes, true)});
}

// The base FormShow runs first, and the fields are bound to MainTable only after it. The type list
// is then reopened for the current id_reinf_2050.
void TF_ApuracaoReinfDetalhesR2050::FormShow() {
    TEditorRural::FormShow();
    edtContribuicao->setField(MainTable, "valor_contribuicao");
    edtContribuicaoGilrat->setField(MainTable, "valor_contribuicao_gilrat");
    edtContribuicaoSenar->setField(MainTable, "valor_contribuicao_senar");
    campoEmpresa->setDataSet(MainTable);
    campoEmpresa->mostra();
    rural::reabreFilho(qry2050Comercializacao, *MainTable, "id_reinf_2050");
}

// The screen's verdict on what was typed is the company field's own exit check.
bool TF_ApuracaoReinfDetalhesR2050::confereDigitados() {
    return campoEmpresa->edtEmpresaExit();
}

void TF_ApuracaoReinfDetalhesR2050::btnAdicionarComercializacaoClick() {
    TF_ApuracaoReinfDetalhesR2050Detalhes tela(this, FPermiteAlteracao);
    editaFilho(tela, qry2050Comercializacao, true, "id_reinf_2050");
}

// With no rows there is no current type to edit, so nothing opens.
void TF_ApuracaoReinfDetalhesR2050::btnAlterarComercializacaoClick() {
    if (qry2050Comercializacao.isEmpty())
        return;
    TF_ApuracaoReinfDetalhesR2050Detalhes tela(this, FPermiteAlteracao);
    editaFilho(tela, qry2050Comercializacao, false, "id_reinf_2050");
}

// After the delete, the list is reopened so that the rows and the footer totals come again from
// the stored data.
void TF_ApuracaoReinfDetalhesR2050::btnRemoverComercializacaoClick() {
    if (qry2050Comercializacao.isEmpty())
        return;
    qry2050Comercializacao.remove();
    rural::reabreFilho(qry2050Comercializacao, *MainTable, "id_reinf_2050");
}

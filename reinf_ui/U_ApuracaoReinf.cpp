/*
 * Lists the Reinf assessments (one per company and month) and opens the details dialog to start or
 * change one. FormShow fills the company combo from qryEmpresa, then B_LocalizaClick reopens
 * MainTable bound to the chosen company. A new row takes the workflow's defaults, a sequence id
 * and the latest active responsible person. Before it is posted, MainTableBeforePost requires a
 * period and, on insert, a month free for that company. Deletion and the workflow's actions write
 * the table outside the dataset, so the list is refreshed after them.
 */
#include "reinf_ui/U_ApuracaoReinf.h"

#include "datalayer/abort.h"
#include "datalayer/query.h"
#include "forms/C_DetailGrid5.h"
#include "forms/messagedialog.h"
#include "reinf/U_FluxoApuracao.h"
#include "reinf_ui/U_ApuracaoReinfDetalhes.h"
#include "reinf_ui/U_ProgressoApuracao.h"
#include "routines/U_Orvix.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using orvix::data::DataSet;
using orvix::data::Query;

// Global handle to the form; being a QPointer, it reads null once the form is destroyed.
QPointer<TF_ApuracaoReinf> F_ApuracaoReinf;

namespace {

// Companies that are not an own branch of another company.
const char* const EmpresaSql = R"SQL(select e.uf, e.codigo_empresa,
       to_char(e.codigo_empresa, '09') || ' - ' || e.razao_social as razao_social
  from orvix_fis.empresa e
 where not exists (select 1 from orvix_fis.filial f
                    where f.codigo_empresa_filial = e.codigo_empresa
                      and f.codigo_empresa <> e.codigo_empresa
                      and f.coligada = 0)
 order by e.codigo_empresa)SQL";

// The list is a derived table so that the filter and the title-click sorting, which rewrite
// what follows the markers, work on its decoded columns too.
const char* const MainTableSql = R"SQL(select * from (
select a.id_reinf_apuracao, a.codigo_empresa, a.data_inicial, a.usuario_apuracao,
       a.data_apuracao, a.usuario_fechamento, a.data_fechamento, a.usuario_transmissao,
       a.data_transmissao, a.situacao, a.ambiente, a.classificacao_tributaria,
       a.indicativo_escrituracao_ecd, a.indicativo_desoneracao_folha,
       a.possui_acordo_isencao_multa, a.situacao_pessoa_juridica, a.contato_nome, a.contato_cpf,
       a.contato_tel_fixo, a.contato_tel_celular, a.contato_email, a.usuario_alteracao,
       a.data_alteracao, a.validade_inicial_contribuinte, a.validade_final_contribuinte,
       a.id_resonsavel_bloco_4000,
       to_char(e.codigo_empresa, '09') || ' - ' || e.razao_social as razao_social,
       (array['Janeiro','Fevereiro','Março','Abril','Maio','Junho','Julho','Agosto',
              'Setembro','Outubro','Novembro','Dezembro'])[extract(month from a.data_inicial)::int]
         || '/' || extract(year from a.data_inicial)::int as competencia,
       case a.situacao when 'AB' then 'Aberto' when 'FE' then 'Fechado'
                       when 'EV' then 'Enviado' when 'PR' then 'Em Processamento' end
         as situacao_desc,
       case a.ambiente when 0 then 'Produção' when 1 then 'Homologação' end as ambiente_desc,
       left(pkg_reinf_apuracao.buscaversaoreinf(a.data_inicial), 20) as versao,
       r.codigo_entidade, r.nome
  from orvix_fis.reinf_apuracao a
  join orvix_fis.empresa e on e.codigo_empresa = a.codigo_empresa
  left join orvix_ven.entidade r on r.id_entidade = a.id_resonsavel_bloco_4000
 where a.codigo_empresa = :codigo_empresa or :codigo_empresa = 0) apuracao
/* Clausula WHERE */
/* Clausula ORDER BY */
order by data_inicial desc)SQL";

// Writes every column, the situation and stamps included; the id is already set, taken from the
// sequence in preencheNovaApuracao.
const char* const InsertSql = R"SQL(insert into orvix_fis.reinf_apuracao
  (id_reinf_apuracao, codigo_empresa, data_inicial, usuario_apuracao, data_apuracao,
   usuario_fechamento, data_fechamento, usuario_transmissao, data_transmissao, situacao,
   ambiente, classificacao_tributaria, indicativo_escrituracao_ecd, indicativo_desoneracao_folha,
   possui_acordo_isencao_multa, situacao_pessoa_juridica, contato_nome, contato_cpf,
   contato_tel_fixo, contato_tel_celular, contato_email, usuario_alteracao, data_alteracao,
   validade_inicial_contribuinte, validade_final_contribuinte, id_resonsavel_bloco_4000)
values
  (:id_reinf_apuracao, :codigo_empresa, :data_inicial, :usuario_apuracao, :data_apuracao,
   :usuario_fechamento, :data_fechamento, :usuario_transmissao, :data_transmissao, :situacao,
   :ambiente, :classificacao_tributaria, :indicativo_escrituracao_ecd,
   :indicativo_desoneracao_folha, :possui_acordo_isencao_multa, :situacao_pessoa_juridica,
   :contato_nome, :contato_cpf, :contato_tel_fixo, :contato_tel_celular, :contato_email,
   :usuario_alteracao, :data_alteracao, :validade_inicial_contribuinte,
   :validade_final_contribuinte, :id_resonsavel_bloco_4000))SQL";

// Only what the user edits is written, and only over the values the screen read: the
// situation and the stamps belong to the workflow, which may have closed, sent or reopened the
// month from another workstation meanwhile. The company and the month never change.
const char* const ModifySql = R"SQL(update orvix_fis.reinf_apuracao set
   ambiente = :ambiente, classificacao_tributaria = :classificacao_tributaria,
   indicativo_escrituracao_ecd = :indicativo_escrituracao_ecd,
   indicativo_desoneracao_folha = :indicativo_desoneracao_folha,
   possui_acordo_isencao_multa = :possui_acordo_isencao_multa,
   situacao_pessoa_juridica = :situacao_pessoa_juridica, contato_nome = :contato_nome,
   contato_cpf = :contato_cpf, contato_tel_fixo = :contato_tel_fixo,
   contato_tel_celular = :contato_tel_celular, contato_email = :contato_email,
   validade_inicial_contribuinte = :validade_inicial_contribuinte,
   validade_final_contribuinte = :validade_final_contribuinte,
   id_resonsavel_bloco_4000 = :id_resonsavel_bloco_4000
 where id_reinf_apuracao = :old_id_reinf_apuracao
   and situacao = :old_situacao
   and ambiente is not distinct from :old_ambiente
   and classificacao_tributaria is not distinct from :old_classificacao_tributaria
   and indicativo_escrituracao_ecd is not distinct from :old_indicativo_escrituracao_ecd
   and indicativo_desoneracao_folha is not distinct from :old_indicativo_desoneracao_folha
   and possui_acordo_isencao_multa is not distinct from :old_possui_acordo_isencao_multa
   and situacao_pessoa_juridica is not distinct from :old_situacao_pessoa_juridica
   and contato_nome is not distinct from :old_contato_nome
   and contato_cpf is not distinct from :old_contato_cpf
   and contato_tel_fixo is not distinct from :old_contato_tel_fixo
   and contato_tel_celular is not distinct from :old_contato_tel_celular
   and contato_email is not distinct from :old_contato_email
   and validade_inicial_contribuinte is not distinct from :old_validade_inicial_contribuinte
   and validade_final_contribuinte is not distinct from :old_validade_final_contribuinte
   and id_resonsavel_bloco_4000 is not distinct from :old_id_resonsavel_bloco_4000)SQL";

// Keyed only by the id as read, like ModifySql's where clause.
const char* const DeleteSql =
    "delete from orvix_fis.reinf_apuracao where id_reinf_apuracao = :old_id_reinf_apuracao";

// Defaults of a new assessment (the workflow's), with the environment's caption.
const std::string DadosIniciaisSql =
    std::string("select d.*, case d.ambiente when 0 then 'Produção' else 'Homologação' end "
                "as ambiente_desc\n  from (") +
    SqlValoresIniciaisApuracao + ") d";

// Finds any row of the company whose start date falls in the calendar month of :data_inicial. A
// date on the 15th checks from the 1st to the last day of that month, because the month's first
// day plus '1 month - 1 day' is its last day.
const char* const MesOcupadoSql = R"SQL(select 1 from orvix_fis.reinf_apuracao
 where codigo_empresa = :codigo_empresa
   and data_inicial between date_trunc('month', cast(:data_inicial as date))
                        and (date_trunc('month', cast(:data_inicial as date))
                             + interval '1 month - 1 day'))SQL";

// The responsible person of the company's latest assessment, while still an active person.
const char* const UltimoResponsavelSql = R"SQL(select a.id_resonsavel_bloco_4000, r.codigo_entidade,
       r.nome
  from orvix_fis.reinf_apuracao a
  join orvix_ven.entidade r on r.id_entidade = a.id_resonsavel_bloco_4000
 where a.codigo_empresa = :codigo_empresa
   and a.id_reinf_apuracao = (select max(x.id_reinf_apuracao) from orvix_fis.reinf_apuracao x
                               where x.codigo_empresa = :codigo_empresa)
   and r.ativa = 1 and r.tipo_entidade = 'F')SQL";

// Fields a new row takes from qryDadosIniciais; ambiente_desc is the caption that DadosIniciaisSql
// adds. The id, company, situation and responsible person are set separately in
// preencheNovaApuracao.
const char* const CamposCopiados[] = {"ambiente",
                                      "ambiente_desc",
                                      "classificacao_tributaria",
                                      "indicativo_escrituracao_ecd",
                                      "indicativo_desoneracao_folha",
                                      "possui_acordo_isencao_multa",
                                      "situacao_pessoa_juridica",
                                      "contato_nome",
                                      "contato_cpf",
                                      "contato_tel_fixo",
                                      "contato_tel_celular",
                                      "contato_email",
                                      "validade_inicial_contribuinte",
                                      "validade_final_contribuinte"};

} // namespace

TF_ApuracaoReinf::TF_ApuracaoReinf(QWidget* owner) : TF_EntryGrid5(owner) {
    setObjectName(QStringLiteral("F_ApuracaoReinf"));
    setWindowFlag(Qt::Window);
    resize(954, 457);
    auto* layout = new QVBoxLayout(clientArea());
    auto* top = new QHBoxLayout;
    auto* label = new QLabel(clientArea());
    label->setObjectName(QStringLiteral("lblEmpresa"));
    cmbEmpresa = new QComboBox(clientArea());
    cmbEmpresa->setObjectName(QStringLiteral("cmbEmpresa"));
    cmbEmpresa->setMinimumWidth(400);
    top->addWidget(label);
    top->addWidget(cmbEmpresa, 1);
    layout->addLayout(top);
    grdPrincipal = new DataGrid(clientArea());
    grdPrincipal->setObjectName(QStringLiteral("grdPrincipal"));
    layout->addWidget(grdPrincipal);
    cxGridTV = grdPrincipal; // "&Imprime" lists this grid

    qryEmpresa.setSql(EmpresaSql);
    qryDadosIniciais.setSql(DadosIniciaisSql);
    MainTable.setSql(MainTableSql);
    // Zero matches every company in MainTableSql's where clause, until B_LocalizaClick binds the
    // selected one.
    MainTable.bind("codigo_empresa", std::int64_t(0));
    MainTable.setKeyFields({"id_reinf_apuracao"});
    // The modify statement only matches while the row still holds the values the screen read, so a
    // row changed from another workstation is not overwritten.
    UPD_MainTable = orvix::data::UpdateSql(InsertSql, ModifySql, DeleteSql);
    MainTable.afterInsert = [this](DataSet&) { MainTableAfterInsert(); };
    MainTable.beforePost = [this](DataSet&) { MainTableBeforePost(); };
    MainTable.afterOpen = [this](DataSet&) { MainTableAfterOpen(); };

    // FormShow clears and refills the combo, and each change of index fires this signal; the flag
    // holds these back until the list is complete.
    connect(cmbEmpresa, &QComboBox::currentIndexChanged, this, guardedSlot(this, [this] {
                if (m_empresasAbertas)
                    B_LocalizaClick();
            }));
    connect(grdPrincipal->view(), &QAbstractItemView::doubleClicked, this,
            guardedSlot(this, [this] { B_AlteraClick(); }));
    // Title clicks sort the list by rewriting what follows MainTableSql's ORDER BY marker.
    connect(grdPrincipal->view(), &DataGridView::titleClicked, this,
            guardedSlot(this, [this](int column) { CliqueTituloCxGrid(grdPrincipal, column); }));
    retranslateUi();
}

// Rebuilds the grid's columns so their captions follow the current translation; the base class
// translates its own widgets first.
void TF_ApuracaoReinf::retranslateUi() {
    TF_EntryGrid5::retranslateUi();
    setWindowTitle(tr("Apuração REINF"));
    findChild<QLabel*>(QStringLiteral("lblEmpresa"))->setText(tr("Empresa"));
    grdPrincipal->setDataSet(
        &MainTable,
        {{.fieldName = "id_reinf_apuracao", .caption = tr("ID"), .width = 50},
         {.fieldName = "codigo_empresa", .caption = tr("Empresa"), .width = 98},
         {.fieldName = "versao", .caption = tr("Versão Reinf"), .width = 104},
         {.fieldName = "competencia", .caption = tr("Competência"), .width = 131},
         {.fieldName = "ambiente_desc", .caption = tr("Ambiente"), .width = 126},
         {.fieldName = "situacao_desc", .caption = tr("Situação"), .width = 112},
         {.fieldName = "data_fechamento",
          .caption = tr("Data Fechamento"),
          .width = 131,
          .displayFormat = "dd/mm/yyyy hh:nn"},
         {.fieldName = "usuario_fechamento", .caption = tr("Usuário Fechamento"), .width = 158}});
}

QString TF_ApuracaoReinf::MensagemMesOcupado() {
    return tr("Já existe uma apuração cadastrada no período informado. Altere a competencia da "
              "apuração");
}

// The selected item's company code; with no item selected, the QVariant is invalid and gives 0,
// which MainTableSql reads as every company.
long long TF_ApuracaoReinf::empresaAtual() const {
    return cmbEmpresa->currentData().toLongLong();
}

void TF_ApuracaoReinf::FormShow() {
    TF_EntryGrid5::FormShow();
    // Cleared before the combo is emptied, so neither the clearing nor each added item reopens the
    // list.
    m_empresasAbertas = false;
    qryEmpresa.close();
    qryEmpresa.open();
    cmbEmpresa->clear();
    for (qryEmpresa.first(); !qryEmpresa.eof(); qryEmpresa.next())
        cmbEmpresa->addItem(QString::fromStdString(qryEmpresa.field("razao_social").asString()),
                            qlonglong(qryEmpresa.field("codigo_empresa").asInteger()));
    // addItem on an empty combo selects index 0, so this puts qryEmpresa's cursor on the same
    // company the combo shows.
    qryEmpresa.first();
    m_empresasAbertas = true;
    // The searches held back while filling are replaced by this one, for the first company.
    B_LocalizaClick();
}

void TF_ApuracaoReinf::B_LocalizaClick() {
    TF_EntryGrid5::B_LocalizaClick();
    // Keeps qryEmpresa's cursor on the company the combo selects; skipped when the combo is empty.
    if (cmbEmpresa->currentIndex() >= 0)
        qryEmpresa.locate("codigo_empresa", std::int64_t(empresaAtual()));
    // Closed before binding, so the reopened list uses the new company parameter.
    MainTable.close();
    MainTable.bind("codigo_empresa", std::int64_t(empresaAtual()));
    MainTable.open();
    Ativa_Desativa_Botoes();
}

void TF_ApuracaoReinf::MainTableAfterOpen() {
    // The buttons follow whatever rows the reopened list holds, including none.
    Ativa_Desativa_Botoes();
}

void TF_ApuracaoReinf::MainTableAfterInsert() {
    try {
        preencheNovaApuracao();
    } catch (...) {
        // no half-made row stays behind in the list (a missing sequence, defaults unreadable)
        MainTable.cancel();
        // Rethrown after the cancel, so the failure still reaches whoever started the insert.
        throw;
    }
}

void TF_ApuracaoReinf::preencheNovaApuracao() {
    // The defaults are read for the selected company, so they can differ between companies.
    qryDadosIniciais.close();
    qryDadosIniciais.bind("codigo_empresa", std::int64_t(empresaAtual()));
    qryDadosIniciais.open();
    MainTable.field("codigo_empresa").setValue(std::int64_t(empresaAtual()));
    MainTable.field("razao_social").setAsString(cmbEmpresa->currentText().toStdString());
    // The id is taken from the sequence before the post, so InsertSql receives it and the new
    // row's key is known at once.
    MainTable.field("id_reinf_apuracao")
        .setValue(std::int64_t(ProximoSequencial("orvix_fis.sq_reinf_apuracao")));
    // Matches the 'AB' caption that MainTableSql's case expression shows, so the new row looks
    // like the rows read from the database.
    MainTable.field("situacao").setAsString("AB");
    MainTable.field("situacao_desc").setAsString("Aberto");
    for (const char* campo : CamposCopiados)
        MainTable.field(campo).setValue(qryDadosIniciais.field(campo).value());
    // The version is derived from the start date in MainTableSql; a new row has no month yet, so
    // none is shown.
    MainTable.field("versao").clear();
    // the person responsible for the withholding block stays from one month to the next
    Query responsavel("data_base", UltimoResponsavelSql);
    responsavel.bind("codigo_empresa", std::int64_t(empresaAtual())).open();
    // When the company has no earlier assessment, or its latest person is inactive or not of type
    // 'F', the three fields stay as the insert left them.
    if (!responsavel.eof())
        for (const char* campo : {"id_resonsavel_bloco_4000", "codigo_entidade", "nome"})
            MainTable.field(campo).setValue(responsavel.field(campo).value());
}

void TF_ApuracaoReinf::MainTableBeforePost() {
    // Checked on every post, edits included; the month is the one thing the user must supply.
    if (MainTable.field("data_inicial").isNull()) {
        MessageDialog::error(this, tr("Apuração Reinf"),
                             tr("Não foi informado o período da apuração."));
        throw orvix::data::Abort();
    }
    // Only an insert can take a month: ModifySql never writes the company or the start date.
    if (MainTable.state() != orvix::data::DataSetState::Insert)
        return;
    Query ocupado("data_base", MesOcupadoSql);
    ocupado.bind("codigo_empresa", MainTable.field("codigo_empresa").value())
        .bind("data_inicial", MainTable.field("data_inicial").value())
        .open();
    // Any row already in that calendar month refuses the insert, whatever day each one starts on.
    if (!ocupado.eof()) {
        MessageDialog::error(this, tr("Apuração Reinf"), MensagemMesOcupado());
        throw orvix::data::Abort();
    }
}

void TF_ApuracaoReinf::abreDetalhes(bool novo) {
    TF_ApuracaoReinfDetalhes detalhes(this);
    // Lets whoever holds the form adjust the dialog before it runs.
    if (aoAbrirDetalhes)
        aoAbrirDetalhes(detalhes);
    // on an empty list there is nothing to change: the workspace starts a new assessment
    if (novo || MainTable.isEmpty())
        detalhes.NovoRegistro(MainTable);
    else
        detalhes.AlteraRegistro(MainTable);
    // the workflow's actions wrote the row behind the cache's back
    if (!MainTable.isEditing())
        MainTable.refresh();
}

void TF_ApuracaoReinf::B_NovoClick() {
    abreDetalhes(true);
}

void TF_ApuracaoReinf::B_AlteraClick() {
    abreDetalhes(false);
}

// Through the workflow, which refuses an assessment with any event sent to the Receita.
void TF_ApuracaoReinf::B_ExcluiClick() {
    // Nothing happens on a closed or empty list.
    if (!MainTable.isActive() || MainTable.isEmpty())
        return;
    if (!MessageDialog::confirm(this, TF_DetailGrid5::IDS_0()))
        return;
    // a month of many rows takes a while to delete: behind the progress dialog
    TFluxoApuracao fluxo(MainTable.field("id_reinf_apuracao").asInteger());
    ExecutaComProgresso(this, tr("Excluir Apuração"), fluxo,
                        [](TFluxoApuracao& f) { f.excluirApuracao(); });
    // The workflow deleted the rows outside MainTable, so the list is reread and the buttons
    // follow what remains.
    MainTable.refresh();
    Ativa_Desativa_Botoes();
}

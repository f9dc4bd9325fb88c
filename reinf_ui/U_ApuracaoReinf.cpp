#include "U_ApuracaoReinf.h"

#include "errorboundary.h"
#include "query.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using orvix::data::Query;

QPointer<TF_ApuracaoReinf> F_ApuracaoReinf;

namespace {

// Companies that are not an own branch of another company.
const char* const EmpresaSql = R"SQL(
select e.uf, e.codigo_empresa,
       to_char(e.codigo_empresa, '09') || ' - ' || e.razao_social as razao_social
  from orvix_fis.empresa e
 where not exists (select 1 from orvix_fis.filial f
                    where f.codigo_empresa_filial = e.codigo_empresa
                      and f.codigo_empresa <> e.codigo_empresa
                      and f.coligada = 0)
 order by e.codigo_empresa)SQL";

const char* const MainTableSql = R"SQL(
select a.id_reinf_apuracao, a.codigo_empresa,
       (array['Janeiro','Fevereiro','Março','Abril','Maio','Junho','Julho','Agosto',
              'Setembro','Outubro','Novembro','Dezembro'])[extract(month from a.data_inicial)::int]
         || '/' || extract(year from a.data_inicial)::int as competencia,
       case a.ambiente when 0 then 'Produção' when 1 then 'Homologação' end as ambiente_desc,
       case a.situacao when 'AB' then 'Aberto' when 'FE' then 'Fechado'
                       when 'EV' then 'Enviado' when 'PR' then 'Em Processamento' end as situacao_desc,
       to_char(a.data_fechamento, 'DD/MM/YYYY HH24:MI') as data_fechamento,
       a.usuario_fechamento
  from orvix_fis.reinf_apuracao a
 where (a.codigo_empresa = :codigo_empresa or :codigo_empresa = 0)
 order by a.data_inicial desc)SQL";

const char* const Columns[] = {"id_reinf_apuracao", "codigo_empresa", "competencia",
                               "ambiente_desc",     "situacao_desc",  "data_fechamento",
                               "usuario_fechamento"};

} // namespace

TF_ApuracaoReinf::TF_ApuracaoReinf(QWidget* owner) : QWidget(owner, Qt::Window) {
    setObjectName(QStringLiteral("F_ApuracaoReinf"));
    resize(954, 457);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* label = new QLabel(this);
    label->setObjectName(QStringLiteral("lblEmpresa"));
    cmbEmpresa = new QComboBox(this);
    cmbEmpresa->setMinimumWidth(400);
    auto* localiza = new QPushButton(this);
    localiza->setObjectName(QStringLiteral("B_Localiza"));
    auto* sair = new QPushButton(this);
    sair->setObjectName(QStringLiteral("B_Sair"));
    top->addWidget(label);
    top->addWidget(cmbEmpresa, 1);
    top->addWidget(localiza);
    top->addWidget(sair);
    layout->addLayout(top);
    grdPrincipal = new QTableWidget(0, int(std::size(Columns)), this);
    grdPrincipal->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdPrincipal->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdPrincipal->verticalHeader()->hide();
    const int widths[] = {50, 98, 131, 126, 112, 131, 158};
    for (int i = 0; i < int(std::size(widths)); ++i)
        grdPrincipal->setColumnWidth(i, widths[i]);
    layout->addWidget(grdPrincipal);
    connect(localiza, &QPushButton::clicked, this,
            guardedSlot(this, [this] { B_LocalizaClick(); }));
    connect(sair, &QPushButton::clicked, this, &QWidget::close);
    connect(cmbEmpresa, &QComboBox::currentIndexChanged, this, guardedSlot(this, [this] {
                if (m_shown)
                    B_LocalizaClick();
            }));
    retranslateUi();
}

void TF_ApuracaoReinf::retranslateUi() {
    setWindowTitle(tr("Apuração REINF"));
    findChild<QLabel*>(QStringLiteral("lblEmpresa"))->setText(tr("Empresa"));
    findChild<QPushButton*>(QStringLiteral("B_Localiza"))->setText(tr("&Localiza"));
    findChild<QPushButton*>(QStringLiteral("B_Sair"))->setText(tr("&Sair"));
    grdPrincipal->setHorizontalHeaderLabels({tr("ID"), tr("Empresa"), tr("Competência"),
                                             tr("Ambiente"), tr("Situação"), tr("Data Fechamento"),
                                             tr("Usuário Fechamento")});
}

void TF_ApuracaoReinf::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
    QWidget::changeEvent(event);
}

void TF_ApuracaoReinf::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!m_shown)
        ErrorBoundary::run(this, [this] { FormShow(); });
}

void TF_ApuracaoReinf::FormShow() {
    Query empresas("data_base", EmpresaSql);
    empresas.open();
    cmbEmpresa->clear();
    for (; !empresas.eof(); empresas.next())
        cmbEmpresa->addItem(QString::fromStdString(empresas.field("razao_social").asString()),
                            qlonglong(empresas.field("codigo_empresa").asInteger()));
    m_shown = true;
    B_LocalizaClick();
}

void TF_ApuracaoReinf::B_LocalizaClick() {
    Query mainTable("data_base", MainTableSql);
    mainTable.bind("codigo_empresa", std::int64_t(cmbEmpresa->currentData().toLongLong())).open();
    grdPrincipal->setRowCount(mainTable.recordCount());
    for (int row = 0; !mainTable.eof(); mainTable.next(), ++row)
        for (int col = 0; col < int(std::size(Columns)); ++col)
            grdPrincipal->setItem(row, col,
                                  new QTableWidgetItem(QString::fromStdString(
                                      mainTable.field(Columns[col]).asString())));
}

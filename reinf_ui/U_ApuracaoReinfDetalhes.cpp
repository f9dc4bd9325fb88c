/*
 * The workspace for one EFD-Reinf assessment, the row MainTable is positioned on. It has four
 * tabs: contributor data, the assessment with one page per event type, status panels for the
 * closing, and the reconciliation. FormShow binds the editors to MainTable fields.
 * atualizarEdicaoPorSituacao then enables widgets by the situation code: AB, FE, EV or PR. Every
 * workflow action goes through executaAcao and executaAcaoERele. That path saves pending edits,
 * runs a TFluxoApuracao under a progress dialog, and always rereads the record, the closing panels
 * and the changed pages, blocking input until the pages finish reading. Grava turns a duplicate
 * month or a row changed elsewhere into a message followed by Abort. The protocol report and its
 * PDF share one header, whose logo is read once per workspace.
 */
#include "reinf_ui/U_ApuracaoReinfDetalhes.h"

#include "datalayer/abort.h"
#include "datalayer/databaseerror.h"
#include "datalayer/query.h"
#include "forms/U_OrvixForms.h"
#include "forms/U_Preview.h"
#include "forms/messagedialog.h"
#include "reinf/U_FluxoApuracao.h"
#include "reinf_ui/U_ApuracaoReinf.h"
#include "reinf_ui/U_PaginaConferencia.h"
#include "reinf_ui/U_PaginaEvento.h"
#include "reinf_ui/U_PaginaServicosTomados.h"
#include "reinf_ui/U_PaginasEventos.h"
#include "reinf_ui/U_ProgressoApuracao.h"
#include "reinf_ui/U_ProtocoloReinf.h"
#include "reinf_ui/U_ReinfRetorno.h"
#include "reinf_ui/U_TextoCampo.h"
#include "routines/U_Orvix.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFontMetrics>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

using orvix::data::DataSet;
using orvix::data::Query;

// Shared by the situation header, the closing panels and the legend. In atualizarPainelEventos an
// event not sent is red, an accepted one green and any other reported status orange. Silver marks
// a panel that has no row in the status query.
const QColor TF_ApuracaoReinfDetalhes::Vermelho(255, 0, 0);
const QColor TF_ApuracaoReinfDetalhes::Verde(0, 128, 0);
const QColor TF_ApuracaoReinfDetalhes::Laranja(255, 128, 0);
const QColor TF_ApuracaoReinfDetalhes::Prata(192, 192, 192);

// A static, assignable hook. The panels' error links, the pages' context and the after-send
// summary all open their return lists through this one call. By default it opens the return screen
// for the assessment id and the event type.
std::function<void(QWidget*, EnumTipoEvento, long long)> TF_ApuracaoReinfDetalhes::exibirRetornos =
    [](QWidget* parent, EnumTipoEvento tipo, long long idApuracao) {
        AbreRetornoReinf(parent, IdReinf(idApuracao), tipo);
    };

namespace {

// As large as a laptop's screen allows, up to 1366x768: the event pages' identifying and money
// columns need about 1,300 px, and the designed 1100x640 left the totals cut off until the user
// maximised the window. Room is kept for the window's frame; never below the designed size.
QSize tamanhoInicial(const QWidget& tela) {
    // The designed size, used as the lower bound and whenever no screen is known.
    const QSize desenho(1100, 640);
    const QScreen* monitor = tela.screen();
    // A widget not yet placed on a screen has no available geometry to measure.
    if (!monitor)
        return desenho;
    // The 16x48 taken off leaves room for the frame and title bar around the client size.
    const QSize livre = monitor->availableGeometry().size() - QSize(16, 48);
    // For example, an available area of 1280x760 gives livre 1264x712, which is within 1366x768
    // and above 1100x640, so the result is 1264x712. An available area of 1024x728 gives 1008x680,
    // and expandedTo raises the width back to 1100, giving 1100x680.
    return QSize(1366, 768).boundedTo(livre).expandedTo(desenho);
}

// The page shows some type the operation changed.
bool afeta(const TiposAlterados& alterados, const TPaginaEvento& pagina) {
    if (alterados.todos)
        return true;
    // Otherwise the page is refreshed only if it shows at least one of the changed types.
    return std::any_of(alterados.tipos.begin(), alterados.tipos.end(),
                       [&pagina](EnumTipoEvento tipo) { return pagina.mostra(tipo); });
}

// How each event type stands at the Receita: live rows (not withdrawn by an R-9000) counted
// per type; the closings only once the assessment was closed, by their latest event.
const char* const SituacaoEventoSql = R"SQL(with evento as (
  select e.*, not exists (select 1 from orvix_fis.reinf_evento x
                           where x.tipo_evento = 'R9000'
                             and x.id_reinf_evento_referencia = e.id_reinf_evento) as vivo
    from orvix_fis.reinf_evento e
   where e.id_reinf_apuracao = :id_reinf_apuracao and e.tipo_evento <> 'R9000'),
mensagem as (
  select tipo_evento, 1 as exibe from evento
   where situacao_rfb = 'NE' and coalesce(mensagem, '') <> '' group by tipo_evento),
comum as (
  select tipo_evento as evento,
         count(*) filter (where situacao_rfb = 'A') as autorizados,
         count(*) filter (where situacao_rfb = 'P') as em_processamento,
         count(*) filter (where situacao_rfb = 'NE') as nao_enviados,
         (array_agg(numero_recibo order by id_reinf_evento desc)
            filter (where numero_recibo is not null))[1] as recibo,
         (array_agg(mensagem order by id_reinf_evento desc)
            filter (where situacao_rfb = 'NE' and coalesce(mensagem, '') <> ''))[1] as ultima_mensagem
    from evento where vivo and tipo_evento not in ('R2099', 'R4099', 'R2098')
   group by tipo_evento),
fechamento as (
  select distinct on (e.tipo_evento) e.tipo_evento as evento, e.situacao_rfb, e.numero_recibo,
         e.mensagem
    from evento e join orvix_fis.reinf_apuracao a on a.id_reinf_apuracao = e.id_reinf_apuracao
   where e.tipo_evento in ('R2099', 'R4099') and a.situacao in ('FE', 'EV', 'PR')
   order by e.tipo_evento, e.id_reinf_evento desc)
select c.evento,
       case when c.nao_enviados > 0 then 'NE' when c.em_processamento > 0 then 'P' else 'A' end
         as situacao_rfb,
       coalesce(m.exibe, 0) as exibe_informacao, c.em_processamento, c.autorizados,
       c.nao_enviados, c.recibo, c.ultima_mensagem
  from comum c left join mensagem m on m.tipo_evento = c.evento
union all
select f.evento, f.situacao_rfb, coalesce(m.exibe, 0),
       case when f.situacao_rfb = 'P' then 1 else 0 end,
       case when f.situacao_rfb = 'A' then 1 else 0 end,
       case when f.situacao_rfb = 'NE' then 1 else 0 end, f.numero_recibo,
       case when f.situacao_rfb = 'NE' then f.mensagem end
  from fechamento f left join mensagem m on m.tipo_evento = f.evento)SQL";

// One panel of the closing tab. codigo is compared with the evento column of SituacaoEventoSql,
// and titulo is translated only when shown.
struct DefPainel {
    EnumTipoEvento tipo;
    const char* codigo;
    const char* titulo;
};

// The order here is the grid order: six panels a row, so these 17 fill rows of 6, 6 and 5. paineis
// is built in the same order, so retranslateUi can pair paineis[i] with Paineis[i].
const DefPainel Paineis[] = {
    {teR1000, "R1000",
     QT_TRANSLATE_NOOP("TF_ApuracaoReinfDetalhes", "R-1000 - Informações do Contribuinte")},
    {teR1070, "R1070",
     QT_TRANSLATE_NOOP("TF_ApuracaoReinfDetalhes", "R-1070 - Processos Administrativos/Judiciais")},
    {teR1050, "R1050",
     QT_TRANSLATE_NOOP("TF_ApuracaoReinfDetalhes", "R-1050 - Tabela de entidades ligadas")},
    {teR2020, "R2020",
     QT_TRANSLATE_NOOP("TF_ApuracaoReinfDetalhes", "R-2020 - Serviços Prestados")},
    {teR2030, "R2030",
     QT_TRANSLATE_NOOP("TF_ApuracaoReinfDetalhes", "R-2030 - Recebidos por Associação Desportiva")},
    {teR2010, "R2010", QT_TRANSLATE_NOOP("TF_ApuracaoReinfDetalhes", "R-2010 - Serviços Tomados")},
    {teR2040, "R2040",
     QT_TRANSLATE_NOOP("TF_ApuracaoReinfDetalhes", "R-2040 - Repassados p Associação Desportiva")},
    {teR2050, "R2050",
     QT_TRANSLATE_NOOP("TF_ApuracaoReinfDetalhes",
                       "R-2050 - Produção Produtor Rural PJ / Agroindustria")},
    {teR2055, "R2055",
     QT_TRANSLATE_NOOP("TF_ApuracaoReinfDetalhes", "R-2055 - Aquisição de Produção Rural")},
    {teR2060, "R2060", QT_TRANSLATE_NOOP("TF_ApuracaoReinfDetalhes", "R-2060 - CPRB")},
    {teR2070, "R2070", QT_TRANSLATE_NOOP("TF_ApuracaoReinfDetalhes", "R-2070 - DIRF")},
    {teR2099, "R2099", QT_TRANSLATE_NOOP("TF_ApuracaoReinfDetalhes", "R-2099 - Fechamento")},
    {teR4010, "R4010",
     QT_TRANSLATE_NOOP("TF_ApuracaoReinfDetalhes",
                       "R-4010 - Pagamentos/créditos a beneficiário PF")},
    {teR4020, "R4020",
     QT_TRANSLATE_NOOP("TF_ApuracaoReinfDetalhes",
                       "R-4020 - Pagamentos/créditos a beneficiário PJ")},
    {teR4040, "R4040",
     QT_TRANSLATE_NOOP("TF_ApuracaoReinfDetalhes",
                       "R-4040 - Pagamentos/créditos a beneficiários não identificados")},
    {teR4080, "R4080",
     QT_TRANSLATE_NOOP("TF_ApuracaoReinfDetalhes", "R-4080 - Retenção no recebimento")},
    {teR4099, "R4099",
     QT_TRANSLATE_NOOP("TF_ApuracaoReinfDetalhes", "R-4099 - Fechamento/ Reabertura")},
};

// A stored code and the untranslated text a combo shows for it.
struct Escolha {
    const char* codigo;
    const char* texto;
};

// Translation happens at fill time in the TF_ApuracaoReinfDetalhes context, so calling this again
// after a language change gives the new texts.
void preenche(DBLookupCombo* combo, std::initializer_list<Escolha> escolhas) {
    for (const Escolha& e : escolhas)
        combo->addChoice(e.codigo,
                         QCoreApplication::translate("TF_ApuracaoReinfDetalhes", e.texto));
}

// An empty string for a null field. Otherwise the value is formatted with the dd/mm/yyyy hh:nn
// pattern.
QString dataHora(DataSet& ds, const char* campo) {
    const auto f = ds.field(campo);
    return f.isNull() ? QString()
                      : QString::fromStdString(f.asDateTime().format("dd/mm/yyyy hh:nn"));
}

// The assessment's situation in the current language (the list's query gives it in Portuguese).
QString situacaoLegivel(const QString& codigo) {
    // Untranslated names; translation happens in the loop, at call time.
    static const std::pair<const char*, const char*> nomes[] = {
        {"AB", QT_TRANSLATE_NOOP("TF_ApuracaoReinfDetalhes", "Aberto")},
        {"FE", QT_TRANSLATE_NOOP("TF_ApuracaoReinfDetalhes", "Fechado")},
        {"EV", QT_TRANSLATE_NOOP("TF_ApuracaoReinfDetalhes", "Enviado")},
        {"PR", QT_TRANSLATE_NOOP("TF_ApuracaoReinfDetalhes", "Em Processamento")}};
    // A code not in the table comes back unchanged, such as an empty situation on a record not yet
    // filled.
    for (const auto& [sigla, nome] : nomes)
        if (codigo == QLatin1String(sigla))
            return QCoreApplication::translate("TF_ApuracaoReinfDetalhes", nome);
    return codigo;
}

// Replaces the widget's whole style sheet, so colours set this way do not add up across calls.
void pinta(QWidget* w, const QColor& fundo, const QColor& letra) {
    w->setStyleSheet(
        QStringLiteral("background-color: %1; color: %2;").arg(fundo.name(), letra.name()));
}

} // namespace

// The shared page context gets MainTable and two callbacks. Page actions run through executaAcao,
// so they save, show progress and reread like the workspace's own buttons. Return lists open
// through exibirRetornos.
TF_ApuracaoReinfDetalhes::TF_ApuracaoReinfDetalhes(QWidget* parent)
    : TF_DetailGrid5(parent),
      m_contexto(
          this, MainTable,
          [this](const QString& titulo, const TContextoPagina::Acao& acao) {
              executaAcao(titulo, acao);
          },
          [this](EnumTipoEvento tipo) { exibirRetornos(this, tipo, idApuracao()); }) {
    // The pages' save hook. Only when gravaPendente actually wrote the row is the record put back
    // into edit and the enabled states refreshed. When nothing was written, the row is already as
    // stored.
    m_contexto.defineGravacao([this] {
        if (!gravaPendente())
            return;
        MainTable->edit();
        atualizarEdicaoPorSituacao();
    });
    setObjectName(QStringLiteral("F_ApuracaoReinfDetalhes"));
    // Sized before any layout is built; see tamanhoInicial.
    resize(tamanhoInicial(*this));
    // montaCabecalho casts clientArea()'s layout to QVBoxLayout, so this layout must exist before
    // it is called.
    auto* layout = new QVBoxLayout(clientArea());
    montaCabecalho(clientArea());
    pgctrlApuracao = new QTabWidget(clientArea());
    pgctrlApuracao->setObjectName(QStringLiteral("pgctrlApuracao"));
    // The three builders create the buttons and pgctrlEventos that the connects below use, so they
    // have to run first.
    tbParametros = montaParametros();
    tbApuracao = montaApuracao();
    tbFechamento = montaFechamento();
    pgctrlApuracao->addTab(tbParametros, QString());
    pgctrlApuracao->addTab(tbApuracao, QString());
    pgctrlApuracao->addTab(tbFechamento, QString());
    // The reconciliation page shares the context. Its reports take their header from
    // cabecalhoRelatorio, so the logo is read once for both reports.
    tbConferencia = new TPaginaConferencia(m_contexto);
    tbConferencia->cabecalhoRelatorio = [this](BandedReport& r) { return cabecalhoRelatorio(r); };
    pgctrlApuracao->addTab(tbConferencia, QString());
    layout->addWidget(pgctrlApuracao, 1);
    // The SQL is set once; atualizarPainelEventos only binds the id and reopens it.
    qrySituacaoEvento.setSql(SituacaoEventoSql);

    // Each tab refreshes what it shows when entered. The reconciliation is skipped for a record
    // not yet stored, which has no rows to reconcile.
    connect(pgctrlApuracao, &QTabWidget::currentChanged, this, guardedSlot(this, [this] {
                if (pgctrlApuracao->currentWidget() == tbFechamento)
                    atualizarPainelEventos();
                else if (pgctrlApuracao->currentWidget() == tbParametros && MainTable)
                    atualizarEdicaoPorSituacao();
                else if (pgctrlApuracao->currentWidget() == tbApuracao && MainTable)
                    entraPaginaEvento();
                else if (pgctrlApuracao->currentWidget() == tbConferencia && MainTable &&
                         !registroNovo())
                    tbConferencia->atualizar();
            }));
    // Switching event page runs the new page's entry step, through the same checks as entering the
    // assessment tab.
    connect(pgctrlEventos, &QTabWidget::currentChanged, this,
            guardedSlot(this, [this] { entraPaginaEvento(); }));
    connect(btnApurar, &QPushButton::clicked, this,
            guardedSlot(this, [this] { btnApurarClick(); }));
    connect(btnFechar, &QPushButton::clicked, this,
            guardedSlot(this, [this] { btnFecharClick(); }));
    connect(btnEnviar, &QPushButton::clicked, this,
            guardedSlot(this, [this] { btnEnviarClick(); }));
    connect(btnConsultar, &QPushButton::clicked, this,
            guardedSlot(this, [this] { btnConsultarClick(); }));
    connect(btnProtocolo, &QPushButton::clicked, this,
            guardedSlot(this, [this] { btnProtocoloClick(); }));
    connect(btnAlterarContribuinte, &QPushButton::clicked, this,
            guardedSlot(this, [this] { btnAlterarContribuinteClick(); }));
    // activated fires on the user's choice only. The combo is bound to the "ambiente" code, so the
    // shown description is copied into ambiente_desc by hand, and only while the record is being
    // edited.
    connect(cmbAmbiente, &QComboBox::activated, this, guardedSlot(this, [this] {
                if (MainTable && MainTable->isEditing())
                    MainTable->field("ambiente_desc")
                        .setAsString(cmbAmbiente->currentText().toStdString());
            }));
    FirstTabField = cmbClassificacao;
    // Sets every text and fills the fixed combo lists for the first time, through
    // preencheEscolhas.
    retranslateUi();
}

TF_ApuracaoReinfDetalhes::~TF_ApuracaoReinfDetalhes() = default;

// Title labels are created without text. retranslateUi finds them by their lblTitulo… object
// names. The company name label takes the spare width (stretch 1), and the other values keep their
// own size.
void TF_ApuracaoReinfDetalhes::montaCabecalho(QWidget* area) {
    auto* top = new QHBoxLayout;
    lblEmpresa = new QLabel(area);
    lblEmpresa->setObjectName(QStringLiteral("lblEmpresa"));
    edtCompetencia = new DBMonthEdit(area);
    edtCompetencia->setObjectName(QStringLiteral("edtCompetencia"));
    edtCompetencia->setMaximumWidth(160);
    lblVersao = new QLabel(area);
    lblVersao->setObjectName(QStringLiteral("lblVersao"));
    txtSituacaoDescricao = new QLabel(area);
    txtSituacaoDescricao->setObjectName(QStringLiteral("txtSituacaoDescricao"));
    txtSituacaoDescricao->setAlignment(Qt::AlignCenter);
    txtSituacaoDescricao->setMinimumWidth(160);
    QFont negrito = txtSituacaoDescricao->font();
    negrito.setBold(true);
    txtSituacaoDescricao->setFont(negrito);
    const std::pair<const char*, QWidget*> campos[] = {{"lblTituloEmpresa", lblEmpresa},
                                                       {"lblTituloCompetencia", edtCompetencia},
                                                       {"lblTituloVersao", lblVersao}};
    for (const auto& [nome, valor] : campos) {
        auto* titulo = new QLabel(area);
        titulo->setObjectName(nome);
        top->addWidget(titulo);
        top->addWidget(valor, valor == lblEmpresa ? 1 : 0);
    }
    top->addWidget(txtSituacaoDescricao);
    // Relies on the QVBoxLayout the constructor set on the client area before calling this.
    static_cast<QVBoxLayout*>(area->layout())->addLayout(top);
    // the month of the assessment: any day typed is its month's first day
    edtCompetencia->link().OnExit = [this] { competenciaInformada(); };
}

// The labels of both form layouts are created empty. retranslateUi fills them by row index, so the
// row order here must match its combos[] and contatos[] arrays. The validity group is added after
// the six combo rows.
QWidget* TF_ApuracaoReinfDetalhes::montaParametros() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tbParametros"));
    auto* layout = new QVBoxLayout(page);
    auto* pnlTopParam = new QGroupBox(page);
    pnlTopParam->setObjectName(QStringLiteral("pnlTopParam"));
    auto* combos = new QFormLayout(pnlTopParam);
    auto combo = [&](DBLookupCombo*& target, const char* nome) {
        target = new DBLookupCombo(pnlTopParam);
        target->setObjectName(nome);
        combos->addRow(new QLabel(pnlTopParam), target);
    };
    combo(cmbAmbiente, "cmbAmbiente");
    combo(cmbClassificacao, "cmbClassificacao");
    combo(cmbDesoneraFolha, "cmbDesoneraFolha");
    combo(cmbAcordoMulta, "cmbAcordoMulta");
    combo(cmbObrigaECD, "cmbObrigaECD");
    combo(cmbSituacaoPJ, "cmbSituacaoPJ");
    auto* grpbxValidade = new QGroupBox(pnlTopParam);
    grpbxValidade->setObjectName(QStringLiteral("grpbxValidade"));
    auto* validade = new QHBoxLayout(grpbxValidade);
    edtValidadeInicio = new DBDateEdit(grpbxValidade);
    edtValidadeInicio->setObjectName(QStringLiteral("edtValidadeInicio"));
    edtValidadeFim = new DBDateEdit(grpbxValidade);
    edtValidadeFim->setObjectName(QStringLiteral("edtValidadeFim"));
    // retranslateUi sets the texts of items 0 and 2 of this row, the two labels, so label, edit,
    // label, edit is a fixed order.
    for (QWidget* w :
         {static_cast<QWidget*>(new QLabel(grpbxValidade)),
          static_cast<QWidget*>(edtValidadeInicio),
          static_cast<QWidget*>(new QLabel(grpbxValidade)), static_cast<QWidget*>(edtValidadeFim)})
        validade->addWidget(w);
    combos->addRow(grpbxValidade);
    layout->addWidget(pnlTopParam);

    auto* grpbxContato = new QGroupBox(page);
    grpbxContato->setObjectName(QStringLiteral("grpbxContato"));
    auto* contato = new QFormLayout(grpbxContato);
    // Each call appends one row to the contact form; the order of the calls below is the row order
    // retranslateUi expects.
    auto edit = [&](DBEdit*& target, const char* nome, int largura) {
        target = new DBEdit(grpbxContato);
        target->setObjectName(nome);
        target->setMaximumWidth(largura);
        contato->addRow(new QLabel(grpbxContato), target);
    };
    edit(edtContato, "edtContato", 480);
    edit(edtCpf, "edtCpf", 140);
    edit(edtTelFixo, "edtTelFixo", 140);
    edit(edtTelCelular, "edtTelCelular", 140);
    edit(edtEmail, "edtEmail", 420);
    edtCpf->setEditMask(EditMask::cpf());
    edtTelFixo->setEditMask(EditMask::phone());
    edtTelCelular->setEditMask(EditMask::mobile());
    // e-mail addresses are kept in lower case
    connect(edtEmail, &QLineEdit::textEdited, edtEmail, [this](const QString& typed) {
        // setText moves the cursor to the end, so the position is saved and restored. textEdited
        // is not emitted for setText, so the rewrite does not trigger this handler again.
        if (typed != typed.toLower()) {
            const int cursor = edtEmail->cursorPosition();
            edtEmail->setText(typed.toLower());
            edtEmail->setCursorPosition(cursor);
        }
    });
    layout->addWidget(grpbxContato);

    auto* grpbxUltimaAlteracao = new QGroupBox(page);
    grpbxUltimaAlteracao->setObjectName(QStringLiteral("grpbxUltimaAlteracao"));
    auto* alteracao = new QHBoxLayout(grpbxUltimaAlteracao);
    lblUsuarioAlteracao = new QLabel(grpbxUltimaAlteracao);
    lblUsuarioAlteracao->setObjectName(QStringLiteral("lblUsuarioAlteracao"));
    lblDataAlteracao = new QLabel(grpbxUltimaAlteracao);
    lblDataAlteracao->setObjectName(QStringLiteral("lblDataAlteracao"));
    btnAlterarContribuinte = new QPushButton(grpbxUltimaAlteracao);
    btnAlterarContribuinte->setObjectName(QStringLiteral("btnAlterarContribuinte"));
    // Named titles, so retranslateUi's set can find them.
    for (auto [titulo, valor] : {std::pair{"lblTituloUsuarioAlteracao", lblUsuarioAlteracao},
                                 std::pair{"lblTituloDataAlteracao", lblDataAlteracao}}) {
        auto* rotulo = new QLabel(grpbxUltimaAlteracao);
        rotulo->setObjectName(titulo);
        alteracao->addWidget(rotulo);
        alteracao->addWidget(valor);
        alteracao->addSpacing(20);
    }
    // The stretch pushes the Receita alteration button to the right end of the group.
    alteracao->addStretch(1);
    alteracao->addWidget(btnAlterarContribuinte);
    layout->addWidget(grpbxUltimaAlteracao);
    layout->addStretch(1);

    return page;
}

// The event pages come from CriaPaginasEventos with the shared context. Tabs are added in paginas
// order, and retranslateUi relies on tab index i being paginas[i].
QWidget* TF_ApuracaoReinfDetalhes::montaApuracao() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tbApuracao"));
    auto* layout = new QVBoxLayout(page);
    auto* barra = new QHBoxLayout;
    btnApurar = new QPushButton(page);
    btnApurar->setObjectName(QStringLiteral("btnApurar"));
    lblUltimaApuracao = new QLabel(page);
    lblUltimaApuracao->setObjectName(QStringLiteral("lblUltimaApuracao"));
    barra->addWidget(btnApurar);
    barra->addWidget(lblUltimaApuracao, 1);
    layout->addLayout(barra);
    pgctrlEventos = new QTabWidget(page);
    pgctrlEventos->setObjectName(QStringLiteral("pgctrlEventos"));
    // Without scroll buttons every tab must fit the width, which is why retranslateUi gives most
    // tabs only the event code.
    pgctrlEventos->setUsesScrollButtons(false);
    paginas = CriaPaginasEventos(m_contexto);
    for (TPaginaEvento* p : paginas)
        pgctrlEventos->addTab(p, QString());
    layout->addWidget(pgctrlEventos, 1);
    return page;
}

QWidget* TF_ApuracaoReinfDetalhes::montaFechamento() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tbFechamento"));
    auto* layout = new QVBoxLayout(page);
    auto* grade = new QGridLayout;
    int posicao = 0;
    for (const DefPainel& def : Paineis) {
        PainelEvento p{def.tipo, def.codigo, nullptr, nullptr, nullptr, nullptr, Prata};
        p.quadro = new QFrame(page);
        // Object names drop the leading letter, so R2099 gives pnl2099. The QFrame#name selector
        // in atualizarPainelEventos uses it to colour only the frame's border, not the labels
        // inside.
        p.quadro->setObjectName(QStringLiteral("pnl") + QString(def.codigo).mid(1));
        p.quadro->setMinimumSize(150, 90);
        auto* dentro = new QVBoxLayout(p.quadro);
        p.titulo = new QLabel(p.quadro);
        p.titulo->setWordWrap(true);
        p.titulo->setAlignment(Qt::AlignCenter);
        QFont negrito = p.titulo->font();
        negrito.setBold(true);
        p.titulo->setFont(negrito);
        p.erro = new QLabel(p.quadro);
        p.erro->setObjectName(QStringLiteral("lblErro") + QString(def.codigo).mid(1));
        p.resumo = new QLabel(p.quadro);
        p.resumo->setObjectName(QStringLiteral("lblResumo") + QString(def.codigo).mid(1));
        p.resumo->setWordWrap(true);
        p.resumo->setAlignment(Qt::AlignCenter);
        // An ignored horizontal policy lets a long summary wrap inside the panel instead of
        // widening its grid column.
        p.resumo->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        p.consulta = new QLabel(p.quadro);
        p.consulta->setObjectName(QStringLiteral("lblUpdate") + QString(def.codigo).mid(1));
        // Both links stay hidden until the status query shows errors or processing for the panel.
        for (QLabel* link : {p.erro, p.consulta}) {
            link->setAlignment(Qt::AlignCenter);
            link->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
            link->hide();
        }
        dentro->addWidget(p.titulo);
        dentro->addWidget(p.resumo, 1);
        dentro->addWidget(p.erro);
        dentro->addWidget(p.consulta);
        const EnumTipoEvento tipo = def.tipo;
        // tipo is copied per panel, so each error link opens the returns of its own event type.
        // The id is read at click time.
        connect(p.erro, &QLabel::linkActivated, this, guardedSlot(this, [this, tipo] {
                    exibirRetornos(this, tipo, MainTable->field("id_reinf_apuracao").asInteger());
                }));
        connect(p.consulta, &QLabel::linkActivated, this,
                guardedSlot(this, [this] { btnConsultarClick(); }));
        // For example, R2099 at position 11 goes to row 1, column 5, and R4010 at position 12
        // starts row 2.
        grade->addWidget(p.quadro, posicao / 6, posicao % 6);
        paineis.push_back(p);
        ++posicao;
    }
    // Equal stretch for all six columns and three rows keeps every panel the same size.
    for (int i = 0; i < 6; ++i)
        grade->setColumnStretch(i, 1); // panels of one size
    for (int i = 0; i < 3; ++i)
        grade->setRowStretch(i, 1);
    layout->addLayout(grade, 1);

    // Two rows, so the page fits 1366 px whatever the dates and users the labels show: the
    // actions, then what was last done and the legend.
    auto* rodape = new QHBoxLayout;
    btnFechar = new QPushButton(page);
    btnFechar->setObjectName(QStringLiteral("btnFechar"));
    btnEnviar = new QPushButton(page);
    btnEnviar->setObjectName(QStringLiteral("btnEnviar"));
    btnConsultar = new QPushButton(page);
    btnConsultar->setObjectName(QStringLiteral("btnConsultar"));
    btnProtocolo = new QPushButton(page);
    btnProtocolo->setObjectName(QStringLiteral("btnProtocolo"));
    lblUltimoFechamento = new QLabel(page);
    lblUltimaTransmissao = new QLabel(page);
    // Word wrap with an ignored horizontal policy keeps long user names and dates from widening
    // the page.
    for (QLabel* rotulo : {lblUltimoFechamento, lblUltimaTransmissao}) {
        rotulo->setWordWrap(true);
        rotulo->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    }
    rodape->addWidget(btnFechar);
    rodape->addWidget(btnEnviar);
    rodape->addWidget(btnConsultar);
    rodape->addWidget(btnProtocolo);
    rodape->addStretch(1);
    lblConferencia = new QLabel(page);
    lblConferencia->setObjectName(QStringLiteral("lblConferencia"));
    lblConferencia->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    // The reconciliation summary is a link to the reconciliation tab.
    connect(lblConferencia, &QLabel::linkActivated, this,
            guardedSlot(this, [this] { pgctrlApuracao->setCurrentWidget(tbConferencia); }));
    rodape->addWidget(lblConferencia);
    auto* situacao = new QHBoxLayout;
    situacao->addWidget(lblUltimoFechamento, 1);
    situacao->addSpacing(20);
    situacao->addWidget(lblUltimaTransmissao, 1);
    situacao->addSpacing(20);
    // Each legend uses the colour of the status it names. The texts are set by retranslateUi
    // through these object names.
    for (auto [cor, nome] :
         {std::pair{Vermelho, "lblLegendaNaoEnviado"}, std::pair{Verde, "lblLegendaAutorizado"},
          std::pair{Laranja, "lblLegendaProcessamento"},
          std::pair{Prata, "lblLegendaSemInformacao"}}) {
        auto* legenda = new QLabel(page);
        legenda->setObjectName(nome);
        legenda->setMargin(3);
        // white is lost on silver
        pinta(legenda, cor, cor == Prata ? QColor(Qt::black) : QColor(Qt::white));
        situacao->addWidget(legenda);
    }
    // The situation row goes above the buttons row.
    layout->addLayout(situacao);
    layout->addLayout(rodape);
    return page;
}

// The fixed lists behind the contributor combos, in the current language.
void TF_ApuracaoReinfDetalhes::preencheEscolhas() {
    for (DBLookupCombo* combo :
         {cmbAmbiente, cmbObrigaECD, cmbDesoneraFolha, cmbAcordoMulta, cmbSituacaoPJ})
        combo->clear();
    preenche(cmbAmbiente, {{"0", QT_TRANSLATE_NOOP("TF_ApuracaoReinfDetalhes", "Produção")},
                           {"1", QT_TRANSLATE_NOOP("TF_ApuracaoReinfDetalhes", "Homologação")}});
    preenche(
        cmbObrigaECD,
        {{"0", QT_TRANSLATE_NOOP("TF_ApuracaoReinfDetalhes", "0 - Empresa Não obrigada à ECD")},
         {"1", QT_TRANSLATE_NOOP("TF_ApuracaoReinfDetalhes", "1 - Empresa obrigada à ECD")}});
    preenche(cmbDesoneraFolha,
             {{"0", QT_TRANSLATE_NOOP("TF_ApuracaoReinfDetalhes", "0 - Não aplicável")},
              {"1", QT_TRANSLATE_NOOP("TF_ApuracaoReinfDetalhes",
                                      "1 - Empresa enquadrada nos termos da Lei 12.546/2011 e "
                                      "alterações")}});
    preenche(cmbAcordoMulta,
             {{"0", QT_TRANSLATE_NOOP("TF_ApuracaoReinfDetalhes", "0 - Sem acordo")},
              {"1", QT_TRANSLATE_NOOP("TF_ApuracaoReinfDetalhes", "1 - Com acordo")}});
    preenche(cmbSituacaoPJ,
             {{"0", QT_TRANSLATE_NOOP("TF_ApuracaoReinfDetalhes", "0 - Situação Normal")},
              {"1", QT_TRANSLATE_NOOP("TF_ApuracaoReinfDetalhes", "1 - Extinção")},
              {"2", QT_TRANSLATE_NOOP("TF_ApuracaoReinfDetalhes", "2 - Fusão")},
              {"3", QT_TRANSLATE_NOOP("TF_ApuracaoReinfDetalhes", "3 - Cisão")},
              {"4", QT_TRANSLATE_NOOP("TF_ApuracaoReinfDetalhes", "4 - Incorporação")}});
    // After refilling, each bound combo reloads its field so it shows the translated text of the
    // stored code.
    if (MainTable && MainTable->isActive())
        for (DBLookupCombo* combo :
             {cmbAmbiente, cmbObrigaECD, cmbDesoneraFolha, cmbAcordoMulta, cmbSituacaoPJ})
            combo->link().refresh();
}

// Besides texts, this refills the combos, renames tabs and panels, and redraws the stamps when
// data is open, so a language switch leaves nothing in the old language.
void TF_ApuracaoReinfDetalhes::retranslateUi() {
    TF_DetailGrid5::retranslateUi();
    setWindowTitle(tr("Apuração Reinf Detalhes"));
    auto set = [this](const char* nome, const QString& text) {
        if (auto* w = findChild<QLabel*>(nome))
            w->setText(text);
    };
    set("lblTituloEmpresa", tr("Empresa Contribuinte"));
    set("lblTituloCompetencia", tr("Competência"));
    set("lblTituloVersao", tr("Versão"));
    pgctrlApuracao->setTabText(0, tr("Dados do Contribuinte"));
    pgctrlApuracao->setTabText(1, tr("Apuração"));
    pgctrlApuracao->setTabText(2, tr("Fechamento"));
    pgctrlApuracao->setTabText(3, tr("Conferência"));
    tbConferencia->retranslateUi();
    const QString combos[] = {tr("Ambiente"),
                              tr("Classificação Tributária"),
                              tr("Desoneração da Folha pela CPRB"),
                              tr("Acordo Intern. Isenção Multa"),
                              tr("Obrigatoriedade ECD"),
                              tr("Situação PJ")};
    // Labels are found by row index, in the order montaParametros added the rows.
    auto* form = static_cast<QFormLayout*>(findChild<QGroupBox*>("pnlTopParam")->layout());
    for (int i = 0; i < int(std::size(combos)); ++i)
        static_cast<QLabel*>(form->itemAt(i, QFormLayout::LabelRole)->widget())->setText(combos[i]);
    auto* validade = findChild<QGroupBox*>("grpbxValidade");
    validade->setTitle(tr("Validade dos Dados do Contribuinte"));
    static_cast<QLabel*>(validade->layout()->itemAt(0)->widget())->setText(tr("Início"));
    static_cast<QLabel*>(validade->layout()->itemAt(2)->widget())->setText(tr("Fim"));
    auto* contato = findChild<QGroupBox*>("grpbxContato");
    contato->setTitle(tr("Contato"));
    const QString contatos[] = {tr("Contato"), tr("CPF"), tr("Telefone Fixo"),
                                tr("Telefone Celular"), tr("E-mail")};
    auto* contatoForm = static_cast<QFormLayout*>(contato->layout());
    for (int i = 0; i < int(std::size(contatos)); ++i)
        static_cast<QLabel*>(contatoForm->itemAt(i, QFormLayout::LabelRole)->widget())
            ->setText(contatos[i]);
    preencheEscolhas();
    // paginas and pgctrlEventos tabs share indexes, as montaApuracao added them in order.
    for (int i = 0; i < paginas.size(); ++i) {
        paginas[i]->retranslateUi();
        // every tab in view at 1366 px: the event's code on the tab, its name in the tooltip
        // and on the page's own title
        QString codigo = QString::fromStdString(TipoEventoTexto(paginas[i]->tipo()));
        if (codigo.isEmpty()) // types the engine does not send yet
            codigo = paginas[i]->tipo() == teR2030   ? QStringLiteral("R2030")
                     : paginas[i]->tipo() == teR2040 ? QStringLiteral("R2040")
                     : paginas[i]->tipo() == teR3010 ? QStringLiteral("R3010")
                                                     : QString();
        // For example, "R2010" becomes the tab "R-2010". R-4010 keeps its full title, as does any
        // page whose code stays empty.
        pgctrlEventos->setTabText(i, paginas[i]->tipo() == teR4010 || codigo.isEmpty()
                                         ? paginas[i]->titulo()
                                         : codigo.left(1) + '-' + codigo.mid(1));
        pgctrlEventos->setTabToolTip(i, paginas[i]->titulo());
    }
    btnApurar->setText(tr("Apurar"));
    btnEnviar->setText(tr("Enviar Eventos"));
    btnConsultar->setText(tr("&Consultar"));
    btnConsultar->setToolTip(tr("A consulta só pode ser realizada na situação Em Processamento"));
    btnProtocolo->setText(tr("Protocolo Envio"));
    findChild<QGroupBox*>("grpbxUltimaAlteracao")->setTitle(tr("Ultima Alteração"));
    set("lblTituloUsuarioAlteracao", tr("Usuário:"));
    set("lblTituloDataAlteracao", tr("Data:"));
    btnAlterarContribuinte->setText(tr("Alterar dados na Receita"));
    btnAlterarContribuinte->setToolTip(tr("Alterações nos dados do contribuinte deverão ser "
                                          "salvas para que sejam transmistidas posteriormente"));
    // Set only when empty. atualizarEdicaoPorSituacao puts "Reabrir" or "Fechar" here by
    // situation, and retranslation must not replace that choice with the generic text.
    if (btnFechar->text().isEmpty())
        btnFechar->setText(tr("Fechar Apuração"));
    set("lblLegendaNaoEnviado", tr("Não Enviado"));
    set("lblLegendaAutorizado", tr("Autorizado"));
    set("lblLegendaProcessamento", tr("Processamento"));
    set("lblLegendaSemInformacao", tr("Sem Informação"));
    // Same index in both: montaFechamento pushed one panel per entry of Paineis, in order.
    for (std::size_t i = 0; i < paineis.size(); ++i) {
        paineis[i].titulo->setText(tr(Paineis[i].titulo));
        paineis[i].erro->setText(
            QStringLiteral("<a href=\"#\" style=\"color:red\">%1</a>").arg(tr("erros de envio")));
        paineis[i].consulta->setText(
            QStringLiteral("<a href=\"#\" style=\"color:navy\">%1</a>").arg(tr("consultar")));
    }
    // The stamps include translated prefixes, so they are rebuilt, but only when there is a row to
    // read.
    if (MainTable && MainTable->isActive())
        mostraCarimbos();
}

// Reads the tax classification choices from the view on every show, before binding the combo. Then
// it binds each editor to its MainTable field and refreshes states and pages for the current row.
void TF_ApuracaoReinfDetalhes::FormShow() {
    TF_DetailGrid5::FormShow();
    Query classificacao("data_base", "select codigo, codigo || ' - ' || descricao as descricao\n"
                                     "  from orvix_fis.v_classificacao_tributaria order by codigo");
    classificacao.open();
    cmbClassificacao->clear();
    for (; !classificacao.eof(); classificacao.next())
        cmbClassificacao->addChoice(QString::fromStdString(classificacao.field(0).asString()),
                                    QString::fromStdString(classificacao.field(1).asString()));
    edtCompetencia->setField(MainTable, "data_inicial");
    cmbAmbiente->setField(MainTable, "ambiente");
    cmbClassificacao->setField(MainTable, "classificacao_tributaria");
    cmbDesoneraFolha->setField(MainTable, "indicativo_desoneracao_folha");
    cmbAcordoMulta->setField(MainTable, "possui_acordo_isencao_multa");
    cmbObrigaECD->setField(MainTable, "indicativo_escrituracao_ecd");
    cmbSituacaoPJ->setField(MainTable, "situacao_pessoa_juridica");
    edtValidadeInicio->setField(MainTable, "validade_inicial_contribuinte");
    edtValidadeFim->setField(MainTable, "validade_final_contribuinte");
    edtContato->setField(MainTable, "contato_nome");
    edtCpf->setField(MainTable, "contato_cpf");
    edtTelFixo->setField(MainTable, "contato_tel_fixo");
    edtTelCelular->setField(MainTable, "contato_tel_celular");
    edtEmail->setField(MainTable, "contato_email");
    // If the tab changes, the currentChanged handler already refreshes the edit state. The
    // explicit call below covers a parameters tab that was already current.
    pgctrlApuracao->setCurrentWidget(tbParametros);
    atualizarEdicaoPorSituacao();
    atualizarSituacaoApuracao();
    atualizarPaginas();
}

// A linear search. It returns nullptr when no page reports that type.
TPaginaEvento* TF_ApuracaoReinfDetalhes::pagina(EnumTipoEvento tipo) const {
    for (TPaginaEvento* p : paginas)
        if (p->tipo() == tipo)
            return p;
    return nullptr;
}

// A record not stored yet has no rows: its pages show none (not the previous record's).
void TF_ApuracaoReinfDetalhes::atualizarPaginas(const TiposAlterados* alterados) {
    // A null list refreshes every page. Otherwise only pages that show a changed type are
    // refreshed.
    for (TPaginaEvento* p : paginas)
        if (!alterados || afeta(*alterados, *p))
            p->atualizar();
}

// Only for a stored record: a record being inserted has no rows for the page to enter with.
void TF_ApuracaoReinfDetalhes::entraPaginaEvento() {
    if (auto* p = qobject_cast<TPaginaEvento*>(pgctrlEventos->currentWidget());
        p && MainTable && !registroNovo())
        p->aoEntrar();
}

// The header and the last-action stamps, all read from the current row.
void TF_ApuracaoReinfDetalhes::mostraCarimbos() {
    lblEmpresa->setText(texto(*MainTable, "razao_social"));
    lblVersao->setText(texto(*MainTable, "versao"));
    txtSituacaoDescricao->setText(situacaoLegivel(situacao()));
    // Builds "title user date" from usuario_<campo> and data_<campo>. For example, "apuracao"
    // reads usuario_apuracao and data_apuracao.
    auto carimbo = [this](const QString& titulo, const char* campo) {
        return titulo + ' ' + texto(*MainTable, (std::string("usuario_") + campo).c_str()) + ' ' +
               dataHora(*MainTable, (std::string("data_") + campo).c_str());
    };
    lblUsuarioAlteracao->setText(texto(*MainTable, "usuario_alteracao"));
    lblDataAlteracao->setText(dataHora(*MainTable, "data_alteracao"));
    lblUltimaApuracao->setText(carimbo(tr("Ultima Apuração:"), "apuracao"));
    lblUltimoFechamento->setText(carimbo(tr("Ultimo Fechamento:"), "fechamento"));
    lblUltimaTransmissao->setText(carimbo(tr("Ultima Transmissão:"), "transmissao"));
}

// The contributor rules in one round trip (they are all stable reads).
TF_ApuracaoReinfDetalhes::RegrasContribuinte TF_ApuracaoReinfDetalhes::regras() {
    // Three package functions in one select. In the return below, only a value of 1 counts as true
    // for each rule.
    Query q("data_base", "select pkg_reinf_apuracao.primeiratransmissaor1000(:codigo_empresa, "
                         ":id_reinf_apuracao) as primeira,\n"
                         "       pkg_reinf_apuracao.habilitardadoscontribuinte(:codigo_empresa, "
                         ":id_reinf_apuracao) as dados,\n"
                         "       pkg_reinf_apuracao.habilitarvalidadecontribuinte(:codigo_empresa, "
                         ":id_reinf_apuracao) as validade");
    q.bind("codigo_empresa", MainTable->field("codigo_empresa").value())
        .bind("id_reinf_apuracao", MainTable->field("id_reinf_apuracao").value())
        .open();
    return {q.field("primeira").asInteger() == 1, q.field("dados").asInteger() == 1,
            q.field("validade").asInteger() == 1};
}

// The close button is always enabled here; atualizarEdicaoPorSituacao disables it afterwards for
// PR.
void TF_ApuracaoReinfDetalhes::habilitarEdicao(bool flag) {
    edtCompetencia->setEnabled(flag);
    btnApurar->setEnabled(flag);
    btnAlterarContribuinte->setEnabled(flag);
    btnFechar->setEnabled(true);
}

void TF_ApuracaoReinfDetalhes::atualizarEdicaoPorSituacao() {
    const QString s = situacao();
    // Closed, sent or in processing: nothing that changes the assessment is editable. AB reopens
    // it. Any other code leaves the enabled states as they were.
    if (s == "FE" || s == "EV" || s == "PR") {
        habilitarEdicao(false);
    } else if (s == "AB") {
        habilitarEdicao(true);
        // the month of an existing assessment never changes
        edtCompetencia->setEnabled(registroNovo());
    }
    // The rules are read from the database on every call, so they follow changes made by the
    // workflow.
    aplicarRegrasContribuinte();
    btnEnviar->setEnabled(s == "FE");
    // Only PR blocks both closing and reopening. The text then says "Reabrir" for FE and EV,
    // "Fechar" for AB.
    btnFechar->setEnabled(s != "PR");
    if (s == "FE" || s == "EV")
        btnFechar->setText(tr("Reabrir"));
    else if (s == "AB")
        btnFechar->setText(tr("Fechar"));
    for (TPaginaEvento* p : paginas)
        p->aplicarEdicao(registroNovo() ? QString() : s);
    atualizarBotaoApurar();
    mostraCarimbos();
}

void TF_ApuracaoReinfDetalhes::aplicarRegrasContribuinte() {
    const RegrasContribuinte r = regras();
    const bool primeiraTransmissao = r.primeiraTransmissao;
    // an alteration needs a contributor the Receita already knows
    btnAlterarContribuinte->setVisible(!primeiraTransmissao);
    // Contributor data is editable only on an open assessment and when the package allows it.
    // Validity also needs its own rule on top of that.
    const bool dados = situacao() == "AB" && r.dados;
    for (QWidget* w : std::initializer_list<QWidget*>{
             cmbClassificacao, cmbDesoneraFolha, cmbAcordoMulta, cmbObrigaECD, cmbSituacaoPJ,
             edtContato, edtCpf, edtTelFixo, edtTelCelular, edtEmail})
        w->setEnabled(dados);
    const bool validade = dados && r.validade;
    edtValidadeInicio->setEnabled(validade);
    edtValidadeFim->setEnabled(validade);
    // The environment can be chosen only while the R-1000 rule reports a first transmission.
    cmbAmbiente->setEnabled(primeiraTransmissao);
}

// Not stored yet: being inserted, or posted to the list's cache but refused by the database.
bool TF_ApuracaoReinfDetalhes::registroNovo() const {
    // Either still in insert state, or posted to the cache but still flagged Inserted because the
    // database refused it. The recNo check avoids asking the update status of an empty dataset.
    return MainTable->state() == orvix::data::DataSetState::Insert ||
           (MainTable->recNo() >= 0 &&
            MainTable->updateStatus(MainTable->recNo()) == orvix::data::UpdateStatus::Inserted);
}

// Wraps the base save so that two known conflicts end in a message and an Abort. Other errors
// propagate unchanged.
void TF_ApuracaoReinfDetalhes::Grava() {
    try {
        TF_DetailGrid5::Grava();
    } catch (const orvix::data::DatabaseError& e) {
        // another session stored the same month between the list's check and this insert
        if (e.sqlState() != "23505" ||
            e.serverMessage().find("reinf_apuracao_periodo_uk") == std::string::npos)
            throw;
        // The month stays editable only while the record is still new, so the user can choose
        // another month.
        edtCompetencia->setEnabled(registroNovo());
        MessageDialog::error(this, tr("Apuração Reinf"), TF_ApuracaoReinf::MensagemMesOcupado());
        // The message has already been shown; Abort ends the save without a second error box.
        throw orvix::data::Abort();
    } catch (const std::runtime_error& e) {
        // The row-changed case is recognised by the exact text of the exception.
        if (std::string_view(e.what()) != orvix::data::kRecordChangedElsewhere)
            throw;
        registroAlteradoEmOutraEstacao();
        throw orvix::data::Abort();
    }
}

namespace {

// A column the user can edit and its label, compared field by field when a save finds the row
// changed.
struct CampoEditavel {
    const char* campo;
    const char* titulo;
};

// The names must be MainTable's column names exactly as spelled. btnApurarClick reads
// id_resonsavel_bloco_4000 under the same name.
const CampoEditavel CamposEditaveis[] = {
    {"ambiente", QT_TRANSLATE_NOOP("TF_ApuracaoReinfDetalhes", "Ambiente")},
    {"classificacao_tributaria",
     QT_TRANSLATE_NOOP("TF_ApuracaoReinfDetalhes", "Classificação Tributária")},
    {"indicativo_escrituracao_ecd",
     QT_TRANSLATE_NOOP("TF_ApuracaoReinfDetalhes", "Obrigada a ECD")},
    {"indicativo_desoneracao_folha",
     QT_TRANSLATE_NOOP("TF_ApuracaoReinfDetalhes", "Desoneração da Folha")},
    {"possui_acordo_isencao_multa",
     QT_TRANSLATE_NOOP("TF_ApuracaoReinfDetalhes", "Acordo de Isenção de Multa")},
    {"situacao_pessoa_juridica",
     QT_TRANSLATE_NOOP("TF_ApuracaoReinfDetalhes", "Situação da Pessoa Jurídica")},
    {"validade_inicial_contribuinte",
     QT_TRANSLATE_NOOP("TF_ApuracaoReinfDetalhes", "Validade Inicial")},
    {"validade_final_contribuinte",
     QT_TRANSLATE_NOOP("TF_ApuracaoReinfDetalhes", "Validade Final")},
    {"contato_nome", QT_TRANSLATE_NOOP("TF_ApuracaoReinfDetalhes", "Contato")},
    {"contato_cpf", QT_TRANSLATE_NOOP("TF_ApuracaoReinfDetalhes", "CPF do Contato")},
    {"contato_tel_fixo", QT_TRANSLATE_NOOP("TF_ApuracaoReinfDetalhes", "Telefone Fixo")},
    {"contato_tel_celular", QT_TRANSLATE_NOOP("TF_ApuracaoReinfDetalhes", "Telefone Celular")},
    {"contato_email", QT_TRANSLATE_NOOP("TF_ApuracaoReinfDetalhes", "E-mail")},
    {"id_resonsavel_bloco_4000",
     QT_TRANSLATE_NOOP("TF_ApuracaoReinfDetalhes", "Responsável DIRF (bloco 4000)")},
};

// A last-action stamp: the usuario_ and data_ columns built from campo, with its label.
struct Carimbo {
    const char* campo; // usuario_<campo>, data_<campo>
    const char* titulo;
};

const Carimbo Carimbos[] = {
    {"apuracao", QT_TRANSLATE_NOOP("TF_ApuracaoReinfDetalhes", "Apurada")},
    {"fechamento", QT_TRANSLATE_NOOP("TF_ApuracaoReinfDetalhes", "Fechada")},
    {"transmissao", QT_TRANSLATE_NOOP("TF_ApuracaoReinfDetalhes", "Enviada")},
    {"alteracao", QT_TRANSLATE_NOOP("TF_ApuracaoReinfDetalhes", "Dados do contribuinte liberados")},
};

// As a dataset field shows it, so values as read compare with the stored row's text.
QString comoTexto(const orvix::data::Value& valor) {
    // Decimals lose trailing zeros only after a point: "12.500" gives "12.5" and "3.000" gives
    // "3", while "100" is kept.
    std::string texto;
    if (const auto* d = std::get_if<orvix::Decimal>(&valor)) {
        texto = d->toString();
        if (texto.find('.') != std::string::npos) {
            while (texto.back() == '0')
                texto.pop_back();
            if (texto.back() == '.')
                texto.pop_back();
        }
    } else if (const auto* t = std::get_if<orvix::DateTime>(&valor)) {
        // An empty date gives an empty string. A time of exactly midnight gives the date alone;
        // any other time gives the full ISO form.
        if (!t->isEmpty())
            texto = t->hour() || t->minute() || t->second() ? t->toIso() : t->toIsoDate();
    } else {
        texto = orvix::data::toText(valor);
    }
    return QString::fromStdString(texto);
}

// Translates the QT_TRANSLATE_NOOP texts of the tables above in the class's context, as tr would.
QString trDetalhes(const char* texto) {
    return QCoreApplication::translate("TF_ApuracaoReinfDetalhes", texto);
}

} // namespace

// The save found the row changed since it was read (a closing, a sending, a reopening or
// another user's edit): say who changed what, keep the user's values in the message so they
// can be typed again, and show the stored record instead of writing over it.
void TF_ApuracaoReinfDetalhes::registroAlteradoEmOutraEstacao() {
    // Reads the stored row on MainTable's own connection. situacao_desc is computed in Portuguese,
    // the same way the list's query gives it.
    DataSet atual(MainTable->connection());
    atual.setSql("select a.*, case a.situacao when 'AB' then 'Aberto' when 'FE' then 'Fechado'\n"
                 "       when 'EV' then 'Enviado' when 'PR' then 'Em Processamento' end "
                 "as situacao_desc\n"
                 "  from orvix_fis.reinf_apuracao a where a.id_reinf_apuracao = :id");
    // The old value: the id as read when the row was opened, not anything typed.
    atual.bind("id", MainTable->field("id_reinf_apuracao").oldValue());
    atual.open();
    QStringList linhas;
    QStringList digitados;
    // No stored row means the assessment was deleted; only the typed values are listed after that.
    if (atual.isEmpty()) {
        linhas << tr("A apuração foi excluída por outro usuário.");
    } else {
        // The situation counts as changed when the stored code differs from the one read with the
        // row.
        if (texto(atual, "situacao") != comoTexto(MainTable->field("situacao").oldValue()))
            linhas << tr("Situação: %1").arg(texto(atual, "situacao_desc"));
        for (const Carimbo& c : Carimbos) {
            const std::string usuario = std::string("usuario_") + c.campo;
            const std::string quando = std::string("data_") + c.campo;
            // A stamp counts as unchanged only when both its date and its user match. A changed
            // stamp whose stored date is null is reported as undone.
            if (texto(atual, quando.c_str()) == comoTexto(MainTable->field(quando).oldValue()) &&
                texto(atual, usuario.c_str()) == comoTexto(MainTable->field(usuario).oldValue()))
                continue;
            if (atual.field(quando).isNull())
                linhas << tr("%1: desfeito").arg(trDetalhes(c.titulo));
            else
                linhas << tr("%1 por %2 em %3")
                              .arg(trDetalhes(c.titulo), texto(atual, usuario.c_str()),
                                   dataHora(atual, quando.c_str()));
        }
        // Lists each editable field whose stored value differs from the one read, as "old" became
        // "new".
        for (const CampoEditavel& c : CamposEditaveis)
            if (texto(atual, c.campo) != comoTexto(MainTable->field(c.campo).oldValue()))
                linhas << tr("%1: \"%2\" passou a \"%3\"")
                              .arg(trDetalhes(c.titulo),
                                   comoTexto(MainTable->field(c.campo).oldValue()),
                                   texto(atual, c.campo));
    }
    // Typed values are those differing from the value read. They are kept in the message because
    // cancelUpdates below discards them.
    for (const CampoEditavel& c : CamposEditaveis) {
        const QString digitado = comoTexto(MainTable->field(c.campo).value());
        if (digitado != comoTexto(MainTable->field(c.campo).oldValue()))
            digitados << tr("%1: \"%2\"").arg(trDetalhes(c.titulo), digitado);
    }
    QString mensagem = tr("A apuração foi alterada em outra estação depois de aberta nesta tela; "
                          "nada foi gravado.");
    // Parts of the message are separated by \r; a blank line goes before each list of typed values
    // and before the closing note.
    if (!linhas.isEmpty())
        mensagem += "\r" + linhas.join("\r");
    if (!digitados.isEmpty())
        mensagem += "\r\r" + tr("Valores digitados e não gravados:") + "\r" + digitados.join("\r");
    mensagem += "\r\r" + tr("A tela mostra agora os dados gravados.");
    // Typed values are dropped first, then the stored row is read and edit is reopened so the
    // workspace stays usable. The message comes last, over a screen that already shows the stored
    // data.
    MainTable->cancelUpdates();
    MainTable->refresh();
    if (MainTable->isActive() && !MainTable->isEmpty())
        MainTable->edit();
    atualizarPainelEventos();
    atualizarSituacaoApuracao();
    mostraCarimbos();
    atualizarPaginas();
    MessageDialog::error(this, tr("Apuração Reinf"), mensagem);
}

// AB and FE are red, EV green, PR orange. Any other code keeps the previous colour.
void TF_ApuracaoReinfDetalhes::atualizarSituacaoApuracao() {
    const QString s = situacao();
    if (s == "FE" || s == "AB")
        pinta(txtSituacaoDescricao, Vermelho, Qt::white);
    else if (s == "EV")
        pinta(txtSituacaoDescricao, Verde, Qt::white);
    else if (s == "PR")
        pinta(txtSituacaoDescricao, Laranja, Qt::white);
    // Consultation is offered in processing and when closed.
    btnConsultar->setEnabled(s == "PR" || s == "FE");
    txtSituacaoDescricao->setText(situacaoLegivel(situacao()));
}

// Every type in Paineis has a panel. Any other type throws out_of_range.
PainelEvento& TF_ApuracaoReinfDetalhes::painel(EnumTipoEvento tipo) {
    for (PainelEvento& p : paineis)
        if (p.tipo == tipo)
            return p;
    throw std::out_of_range("painel");
}

// Starts by refreshing edit states. Every panel is then reset to silver "Sem informação", so a
// type with no row in the query does not keep an old status.
void TF_ApuracaoReinfDetalhes::atualizarPainelEventos() {
    atualizarEdicaoPorSituacao();
    for (PainelEvento& p : paineis) {
        p.cor = Prata;
        p.quadro->setStyleSheet(QStringLiteral("QFrame#%1 { border: 3px solid %2; background: "
                                               "white; }")
                                    .arg(p.quadro->objectName(), Prata.name()));
        p.titulo->setStyleSheet(QStringLiteral("color: %1;").arg(Prata.name()));
        p.erro->hide();
        p.consulta->hide();
        p.resumo->setText(tr("Sem informação"));
        p.resumo->setStyleSheet(QStringLiteral("color: %1;").arg(Prata.darker(150).name()));
    }
    // Closed and rebound on each call, so it always reads the current assessment's id.
    qrySituacaoEvento.close();
    qrySituacaoEvento.bind("id_reinf_apuracao", MainTable->field("id_reinf_apuracao").value());
    qrySituacaoEvento.open();
    for (qrySituacaoEvento.first(); !qrySituacaoEvento.eof(); qrySituacaoEvento.next()) {
        const QString evento = texto(qrySituacaoEvento, "evento");
        const QString rfb = texto(qrySituacaoEvento, "situacao_rfb");
        const bool mensagem = qrySituacaoEvento.field("exibe_informacao").asInteger() > 0;
        // The consult link appears when the type's status is P or when it has any event in
        // processing.
        const bool processando =
            rfb == "P" || qrySituacaoEvento.field("em_processamento").asInteger() > 0;
        auto it = std::find_if(paineis.begin(), paineis.end(),
                               [&](const PainelEvento& p) { return evento == p.codigo; });
        // Rows for types with no panel are skipped.
        if (it == paineis.end())
            continue;
        // The query reports NE if any live event is unsent, else P if any is in processing, else
        // A. For example, 3 accepted and 1 unsent gives NE: a red panel reading "Aceitos: 3" and
        // "Não enviados: 1".
        it->cor = rfb == "NE" ? Vermelho : rfb == "A" ? Verde : Laranja;
        it->quadro->setStyleSheet(QStringLiteral("QFrame#%1 { border: 3px solid %2; background: "
                                                 "white; }")
                                      .arg(it->quadro->objectName(), it->cor.name()));
        it->titulo->setStyleSheet(QStringLiteral("color: black;"));
        it->erro->setVisible(rfb == "NE" && mensagem);
        QStringList resumo;
        for (auto [campo, rotulo] :
             {std::pair{"autorizados",
                        QT_TRANSLATE_NOOP("TF_ApuracaoReinfDetalhes", "Aceitos: %1")},
              std::pair{"em_processamento",
                        QT_TRANSLATE_NOOP("TF_ApuracaoReinfDetalhes", "Em processamento: %1")},
              std::pair{"nao_enviados",
                        QT_TRANSLATE_NOOP("TF_ApuracaoReinfDetalhes", "Não enviados: %1")}})
            if (const auto n = qrySituacaoEvento.field(campo).asInteger(); n > 0)
                resumo << tr(rotulo).arg(QLocale().toString(qlonglong(n)));
        const QString recibo = texto(qrySituacaoEvento, "recibo");
        const QString ultima = texto(qrySituacaoEvento, "ultima_mensagem").simplified();
        // The last refusal message, cut to about two panel widths. Without one, the receipt number
        // is shown instead.
        if (!ultima.isEmpty())
            resumo << QFontMetrics(it->resumo->font())
                          .elidedText(ultima, Qt::ElideRight, 2 * it->quadro->width());
        else if (!recibo.isEmpty())
            resumo << tr("Recibo: %1").arg(recibo);
        it->resumo->setText(resumo.join('\n'));
        it->resumo->setStyleSheet(QStringLiteral("color: black;"));
        it->consulta->setVisible(processando);
    }
    mostraConferencia();
    update();
}

// Once a closing was accepted the month's totals are in: the panel says whether they agree
// with what was assessed, a link away from the reconciliation.
void TF_ApuracaoReinfDetalhes::mostraConferencia() {
    // Cleared first, so a new record or a month with no closed series shows no stale text.
    lblConferencia->clear();
    if (registroNovo())
        return;
    QString texto;
    bool confere = false;
    try {
        TFluxoApuracao fluxo(idApuracao());
        const ConferenciaTotais c = fluxo.conferirTotais();
        // No closed series means no totals have come back yet, so the label stays empty.
        if (c.seriesFechadas.empty())
            return;
        texto = TPaginaConferencia::resumo(c);
        confere = c.confere();
    } catch (const std::exception& e) {
        // A failed reconciliation becomes red text in the label instead of an error box, so the
        // panel refresh still completes.
        texto = tr("Conferência dos totais indisponível: %1").arg(QString::fromUtf8(e.what()));
    }
    // The text is HTML-escaped because it is put inside a link. Dark green means the totals agree;
    // anything else is red.
    lblConferencia->setText(
        QStringLiteral("<a href=\"#\" style=\"color:%1; font-weight:bold\">%2</a>")
            .arg(confere ? QStringLiteral("darkgreen") : QStringLiteral("#c00000"),
                 texto.toHtmlEscaped()));
}

void TF_ApuracaoReinfDetalhes::competenciaInformada() {
    // Acts only while editing and with a date typed; leaving the editor empty does nothing.
    if (!MainTable->isEditing() || MainTable->field("data_inicial").isNull())
        return;
    const orvix::DateTime dia = MainTable->field("data_inicial").asDateTime();
    const orvix::DateTime mes = dia.firstDayOfMonth();
    // Any day becomes its month's first day; for example, the 17th is written back as the 1st. The
    // field is written only when it differs.
    if (!(mes == dia))
        MainTable->field("data_inicial").setValue(mes);
    Query versao("data_base",
                 "select left(pkg_reinf_apuracao.buscaversaoreinf(cast(:p_data_inicial "
                 "as timestamp)), 20) as versao,\n"
                 "       to_char(cast(:p_data_inicial as date), 'MM/YYYY') as mes");
    versao.bind("p_data_inicial", mes).open();
    // The version comes from the package, cut to 20 characters by the query.
    MainTable->field("versao").setValue(versao.field("versao").value());
    static const char* const Meses[] = {"Janeiro",  "Fevereiro", "Março",    "Abril",
                                        "Maio",     "Junho",     "Julho",    "Agosto",
                                        "Setembro", "Outubro",   "Novembro", "Dezembro"};
    // Always Portuguese month names, whatever the interface language. For example, month 3 gives
    // "Março/" followed by the year.
    MainTable->field("competencia")
        .setAsString(std::string(Meses[mes.month() - 1]) + "/" + std::to_string(mes.year()));
    lblVersao->setText(texto(*MainTable, "versao"));
}

// True when something was written.
bool TF_ApuracaoReinfDetalhes::gravaPendente() {
    // ExecutaOnExit runs first, so the modification check below sees the fields as they stand
    // after it.
    if (MainTable->isEditing())
        ExecutaOnExit();
    // There is something to write when the row is being inserted, has modified fields, or sits in
    // the cache with updates pending. Grava may throw, and then nothing is reported as written.
    if (MainTable->state() == orvix::data::DataSetState::Insert || RegistroModificado(MainTable) ||
        (MainTable->cachedUpdates() && MainTable->updatesPending())) {
        Grava();
        return true;
    }
    // An edit with no changes is cancelled, so nothing stale is left in edit state.
    if (MainTable->isEditing())
        MainTable->cancel();
    return false;
}

void TF_ApuracaoReinfDetalhes::executaAcao(const QString& titulo,
                                           const std::function<void(TFluxoApuracao&)>& acao,
                                           bool comResumo) {
    // Only the last type the workflow reports is kept.
    std::optional<EnumTipoEvento> retornosARever;
    executaAcaoERele(titulo, acao,
                     comResumo ? std::function<void(EnumTipoEvento)>(
                                     [&](EnumTipoEvento tipo) { retornosARever = tipo; })
                               : nullptr);
    // opened over the workspace once it shows the new states
    if (retornosARever)
        exibirRetornos(this, *retornosARever, idApuracao());
}

// Saves first, so the workflow acts on the stored record. The id is read after the save, so a
// record just inserted has its id.
void TF_ApuracaoReinfDetalhes::executaAcaoERele(
    const QString& titulo, const std::function<void(TFluxoApuracao&)>& acao,
    const std::function<void(EnumTipoEvento)>& aoVerRetornos) {
    gravaPendente();
    TFluxoApuracao fluxo(MainTable->field("id_reinf_apuracao").asInteger());
    // Rereads on failure too, since the workflow may have changed rows before failing; the error
    // is then rethrown for the caller to show.
    try {
        ExecutaComProgresso(this, titulo, fluxo, acao, aoVerRetornos);
    } catch (...) {
        releAposAcao(fluxo.tiposAlterados());
        throw;
    }
    releAposAcao(fluxo.tiposAlterados());
}

// Whatever the operation's end: the record, the status panel and the pages of the types it
// changed, every row of them in before the user acts again (the pages' own actions count the
// rows they show).
void TF_ApuracaoReinfDetalhes::releAposAcao(const TiposAlterados& alterados) {
    // Refresh, then edit, so the workspace stays editable. The panels run before the situation
    // header; the pages are refreshed last and awaited.
    try {
        MainTable->refresh();
        MainTable->edit();
        atualizarPainelEventos();
        atualizarSituacaoApuracao();
        atualizarPaginas(&alterados);
        aguardaLeituraPaginas();
    } catch (...) {
        // the operation's own error is the one the user needs to see
    }
}

namespace {

// Keeps the user's clicks and keys away from the application while the pages read after an
// action; the screen is painted and answers meanwhile.
class BloqueioEntrada : public QObject {
public:
    // The wait cursor and an application-wide filter last as long as this object lives. The
    // destructor removes them in the reverse order.
    BloqueioEntrada() {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        qApp->installEventFilter(this);
    }
    ~BloqueioEntrada() override {
        qApp->removeEventFilter(this);
        QApplication::restoreOverrideCursor();
    }

protected:
    // Swallows input and Close events, so the window cannot be closed mid-read. Paint, timer and
    // other events pass.
    bool eventFilter(QObject*, QEvent* evento) override {
        switch (evento->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Wheel:
        case QEvent::Shortcut:
        case QEvent::ShortcutOverride:
        case QEvent::Close:
            return true;
        default:
            return false;
        }
    }
};

} // namespace

// Returns at once when no page is reading. Otherwise it polls every 20 ms inside a local event
// loop, with input blocked, until all pages have finished.
void TF_ApuracaoReinfDetalhes::aguardaLeituraPaginas() {
    auto lendo = [this] {
        return std::any_of(paginas.begin(), paginas.end(),
                           [](const TPaginaEvento* p) { return p->lendo(); });
    };
    if (!lendo())
        return;
    const BloqueioEntrada bloqueio;
    QEventLoop espera;
    QTimer verifica;
    connect(&verifica, &QTimer::timeout, &espera, [&] {
        if (!lendo())
            espera.quit();
    });
    verifica.start(20);
    espera.exec();
}

namespace {

// Per event type of the general run: accepted events still standing (a new run without
// withdrawing them would send the same items twice) and, for the withholding rows, rows
// completed by the user (a new run drops them).
const char* const TiposApuraveisSql = R"SQL(select t.tipo,
       (select count(*) from orvix_fis.reinf_evento e
         where e.id_reinf_apuracao = :id and e.tipo_evento = t.tipo and e.situacao_rfb = 'A'
           and not exists (select 1 from orvix_fis.reinf_evento x
                            where x.tipo_evento = 'R9000' and x.situacao_rfb = 'A'
                              and x.id_reinf_evento_referencia = e.id_reinf_evento)) as aceitos,
       case t.tipo
         when 'R4010' then (select count(*) from orvix_fis.reinf_4010 r
                             where r.id_reinf_apuracao = :id
                               and (r.data_encerramento is not null or r.observacao is not null))
         when 'R4020' then (select count(*) from orvix_fis.reinf_4020 r
                             where r.id_reinf_apuracao = :id
                               and (r.data_encerramento is not null or r.observacao is not null))
         else 0 end as digitados
  from unnest(array['R2010', 'R2055', 'R4010', 'R4020']) as t(tipo))SQL";

} // namespace

// True when the assessment has an accepted R-2099, checked in the database on each call.
bool TF_ApuracaoReinfDetalhes::fechamentoAceito() const {
    if (!MainTable || !MainTable->isActive() || MainTable->isEmpty())
        return false;
    Query q("data_base", "select 1 from orvix_fis.reinf_evento where id_reinf_apuracao = :id "
                         "and tipo_evento = 'R2099' and situacao_rfb = 'A' limit 1");
    q.bind("id", MainTable->field("id_reinf_apuracao").value()).open();
    return !q.eof();
}

// Once a closing was accepted the general run would re-assess services taken without
// withdrawing the accepted events: the page's own Apurar, which withdraws them first, takes
// its place.
void TF_ApuracaoReinfDetalhes::atualizarBotaoApurar() {
    // A record not yet stored never counts as accepted. The services-taken button is shown only if
    // the R-2010 page is of that class.
    const bool aceito = !registroNovo() && fechamentoAceito();
    btnApurar->setVisible(!aceito);
    if (auto* p = qobject_cast<TPaginaServicosTomados*>(pagina(teR2010)))
        p->btnApurarServicosTomados->setVisible(aceito);
}

void TF_ApuracaoReinfDetalhes::btnApurarClick() {
    if (!MessageDialog::question(this, tr("Apurar Reinf"),
                                 tr("Deseja apurar todas as informações do período?"))) {
        // The edit states are refreshed even when the user declines.
        atualizarEdicaoPorSituacao();
        return;
    }
    // Each type runs here only when that is harmless; otherwise the user is sent to the
    // type's own page, whose Apurar withdraws accepted events or asks about typed rows.
    Query q("data_base", TiposApuraveisSql);
    q.bind("id", MainTable->field("id_reinf_apuracao").value()).open();
    const bool responsavel = !MainTable->field("id_resonsavel_bloco_4000").isNull();
    std::vector<EnumTipoEvento> tipos;
    QStringList apurados;
    QStringList avisos;
    for (; !q.eof(); q.next()) {
        const std::string codigo = q.field("tipo").asString();
        // The query yields only these four codes; anything not matched first falls to R-4020.
        const EnumTipoEvento tipo = codigo == "R2010"   ? teR2010
                                    : codigo == "R2055" ? teR2055
                                    : codigo == "R4010" ? teR4010
                                                        : teR4020;
        // For example, "R2010" becomes "R-2010".
        const QString nome = QStringLiteral("R-") + QString::fromStdString(codigo.substr(1));
        const bool bloco4000 = tipo == teR4010 || tipo == teR4020;
        // Without a responsible person, R-4010 and R-4020 are skipped silently here; one warning
        // covers both.
        if (bloco4000 && !responsavel)
            continue; // one warning for both below
        // Accepted events are checked before typed rows, so a type with both gets only the first
        // warning.
        if (q.field("aceitos").asInteger() > 0)
            avisos << tr("%1 não foi apurado: há eventos autorizados pela Receita; use o "
                         "Apurar da página do evento, que os exclui antes.")
                          .arg(nome);
        else if (q.field("digitados").asInteger() > 0)
            avisos << tr("%1 não foi apurado: há linhas completadas à mão; use o Apurar da "
                         "página do evento.")
                          .arg(nome);
        else {
            tipos.push_back(tipo);
            apurados << nome;
        }
    }
    if (!responsavel)
        avisos << tr("R-4010 e R-4020 não foram apurados: o responsável pelas informações da "
                     "DIRF (bloco 4000) não foi informado.");
    // The run happens only if some type remains. If it throws, the summary below is not shown.
    if (!tipos.empty())
        executaAcao(tr("Apurar Reinf"), [tipos](TFluxoApuracao& f) { f.apurar(tipos); });
    QString resumo = apurados.isEmpty()
                         ? tr("Nenhum evento foi apurado.")
                         : tr("Apuração concluída: %1.").arg(apurados.join(QStringLiteral(", ")));
    if (!avisos.isEmpty())
        resumo += '\n' + avisos.join('\n');
    MessageDialog::information(this, tr("Apurar Reinf"), resumo);
}

// Closing and reopening report their failure in a box of their own; the workflow rolled its
// package work back and the record is read again.
void TF_ApuracaoReinfDetalhes::btnFecharClick() {
    // AB closes. FE reopens. EV reopens only after the user confirms a reopening at the Receita.
    // PR or any other code does nothing.
    const QString s = situacao();
    std::function<void(TFluxoApuracao&)> acao;
    QString titulo = tr("Reabrir Apuração");
    if (s == "AB") {
        titulo = tr("Fechar Apuração");
        acao = [](TFluxoApuracao& f) { f.fechar(); };
    } else if (s == "FE") {
        acao = [](TFluxoApuracao& f) { f.reabrir(); };
    } else if (s == "EV") {
        if (!MessageDialog::question(
                this, tr("Reabrir Reinf"),
                tr("ATENÇÃO! O Reinf deste período já foi enviado a Receita, este processo "
                   "irá realizar a reabertura do Reinf na Receita") +
                    "\r" + tr("Deseja Continuar?")))
            return;
        acao = [](TFluxoApuracao& f) { f.reabrir(); };
    } else {
        return;
    }
    // Abort passes on, since its message was already shown. Any other failure gets its own error
    // box here.
    try {
        executaAcao(titulo, acao);
    } catch (const orvix::data::Abort&) {
        throw;
    } catch (const std::exception& e) {
        MessageDialog::error(this, tr("Apuração Reinf"),
                             tr("Atenção!") + "\r" + QString::fromUtf8(e.what()));
    }
}

void TF_ApuracaoReinfDetalhes::btnEnviarClick() {
    if (!MessageDialog::question(this, tr("Enviar Apuração"),
                                 tr("Deseja enviar o Reinf para a Receita?")))
        return;
    // With the summary flag set, the returns of the type the send reports open once the workspace
    // has been reread.
    executaAcao(
        tr("Enviar Apuração"), [](TFluxoApuracao& f) { f.enviar(); }, true);
}

// A closing in processing can only be consulted by its protocol: without one the assessment
// would stay "PR" with nothing said.
void TF_ApuracaoReinfDetalhes::btnConsultarClick() {
    // A closing in processing without a protocol number cannot be consulted; the user is told to
    // call the administrator instead.
    Query semProtocolo("data_base", R"SQL(select 1 from orvix_fis.reinf_evento
 where id_reinf_apuracao = :id_reinf_apuracao and tipo_evento in ('R2099', 'R4099')
   and situacao_rfb = 'P' and numero_protocolo is null)SQL");
    semProtocolo.bind("id_reinf_apuracao", std::int64_t(idApuracao())).open();
    if (!semProtocolo.isEmpty()) {
        MessageDialog::error(this, tr("Consultar Fechamento"),
                             tr("Não foi encontrado o número de protocolo do fechamento atual. "
                                "Favor consultar o administrador do sistema."));
        return;
    }
    // With no event in processing there is nothing to ask the Receita, and the workflow is not
    // started.
    Query pendentes("data_base", R"SQL(select 1 from orvix_fis.reinf_evento
 where id_reinf_apuracao = :id_reinf_apuracao and situacao_rfb = 'P')SQL");
    pendentes.bind("id_reinf_apuracao", std::int64_t(idApuracao())).open();
    if (pendentes.isEmpty()) {
        MessageDialog::information(this, tr("Consultar Fechamento"),
                                   tr("Não há eventos em processamento na Receita para "
                                      "consultar."));
        return;
    }
    executaAcao(
        tr("Consultar Fechamento"), [](TFluxoApuracao& f) { f.consultar(); }, true);
}

// A new assessment from the workspace: the current one is saved and the list inserts the new
// record with the company's defaults, as its own "&Novo" does.
void TF_ApuracaoReinfDetalhes::B_NovoClick() {
    // Editing is enabled before the base inserts the new record. The bookmark is where the
    // workspace returns if the insert fails.
    habilitarEdicao(true);
    const auto atual = MainTable->bookmark();
    try {
        TF_DetailGrid5::B_NovoClick();
    } catch (...) {
        // a new record that could not be started was dropped: back to the stored one
        if (!MainTable->isEditing() && !MainTable->isEmpty()) {
            try {
                MainTable->gotoBookmark(atual);
                MainTable->edit();
            } catch (...) {
                // the record is gone; the error being shown is the one that matters
            }
        }
        atualizarEdicaoPorSituacao(); // the current assessment stays, as it may be edited
        throw;
    }
}

void TF_ApuracaoReinfDetalhes::btnAlterarContribuinteClick() {
    const QString titulo = tr("Salvar dados contribuinte");
    if (!MessageDialog::question(this, titulo,
                                 tr("ATENÇÃO!  Este processo atualizará as informações do "
                                    "contribuinte do Reinf na Receita. Deseja continuar?")))
        return;
    auto resultado = TFluxoApuracao::AlteracaoContribuinte::Liberada;
    // The workflow's answer picks the message. If executaAcao throws, no message from the switch
    // is shown.
    executaAcao(tr("Alterar dados na Receita"),
                [&resultado](TFluxoApuracao& f) { resultado = f.alterarContribuinte(); });
    switch (resultado) {
    case TFluxoApuracao::AlteracaoContribuinte::Liberada:
        MessageDialog::information(
            this, titulo,
            tr("Os dados do contribuinte foram liberados para alteração. Altere-os, salve e "
               "clique novamente em \"Alterar dados na Receita\" para enviá-los; sem isso, eles "
               "seguem com o próximo envio da apuração."));
        break;
    case TFluxoApuracao::AlteracaoContribuinte::Autorizada:
        MessageDialog::information(this, titulo,
                                   tr("Dados do contribuinte atualizados na Receita."));
        break;
    case TFluxoApuracao::AlteracaoContribuinte::EmProcessamento:
        MessageDialog::information(this, titulo,
                                   tr("A alteração dos dados do contribuinte está em "
                                      "processamento na Receita: consulte a apuração mais "
                                      "tarde."));
        break;
    }
}

// The report of the record as it is stored.
bool TF_ApuracaoReinfDetalhes::preparaProtocolo(TRelatorioProtocolos& relatorio) {
    // false when the report has nothing to show for this assessment.
    if (!relatorio.abre(idApuracao(), this))
        return false;
    relatorio.preencheCabecalho(cabecalhoRelatorio(relatorio));
    return true;
}

// The logo is read once per workspace.
TRelatorioProtocolos::Cabecalho
TF_ApuracaoReinfDetalhes::cabecalhoRelatorio(BandedReport& relatorio) {
    // The flag is set before the read, so a failed read is not retried on the next report.
    if (!m_logoLido) {
        m_logoLido = true;
        try {
            Query logo("data_base", "select logotipo from orvix_fis.empresa\n"
                                    " where codigo_empresa = :codigo_empresa");
            logo.bind("codigo_empresa", std::int64_t(codigoEmpresa())).open();
            // the assessment's company, else the host's current one
            if (!logo.isEmpty() && !logo.field("logotipo").isNull()) {
                const std::string bytes = logo.field("logotipo").asBytes();
                m_logo.loadFromData(reinterpret_cast<const uchar*>(bytes.data()),
                                    int(bytes.size()));
            } else if (auto host = LogotipoEmpresa()) {
                m_logo.loadFromData(reinterpret_cast<const uchar*>(host->data()),
                                    int(host->size()));
            }
        } catch (const std::exception&) {
            // a report without the logo is still the report
        }
    }
    relatorio.CompanyLogo = m_logo;
    // Company name, assessment id, month as typed, who closed it, and when it was closed and sent.
    return {texto(*MainTable, "razao_social").trimmed(),
            QString::number(idApuracao()),
            edtCompetencia->text(),
            texto(*MainTable, "usuario_fechamento"),
            dataHora(*MainTable, "data_fechamento"),
            dataHora(*MainTable, "data_transmissao")};
}

// Writes the report to a file without a preview; false when there is nothing to print.
bool TF_ApuracaoReinfDetalhes::salvaProtocoloPdf(const QString& arquivo) {
    TRelatorioProtocolos relatorio;
    if (!preparaProtocolo(relatorio))
        return false;
    printToPdf(relatorio, arquivo);
    return true;
}

// Shows the report in a preview. When there is nothing to print, it says so instead.
void TF_ApuracaoReinfDetalhes::btnProtocoloClick() {
    TRelatorioProtocolos relatorio;
    if (!preparaProtocolo(relatorio)) {
        MessageDialog::information(this, tr("Impressão de Protocolos"),
                                   tr("Não foram encontradas informações para serem "
                                      "apresentadas"));
        return;
    }
    TF_Preview preview(this);
    preview.Execute(relatorio);
}

/*
 * Shows the R-2010 services taken in an assessment as a read-only grid, grouped by company, with
 * one row per invoice item, bands for the withholdings, and the item's event situation. A page
 * wraps that grid with an Apurar button and an error link. TGradeServicosTomados opens its query
 * progressively through m_abertura and keeps the scroll position across the completion of that
 * read. Its event checks go to the database with the last opened assessment id, so they answer
 * while rows are still arriving. The page's Apurar excludes the R2010 events and assesses again
 * inside one executaAcao call, and marks an exclusion failure with its own exception type.
 */
#include "reinf_ui/U_PaginaServicosTomados.h"
#include "reinf_ui/U_EstadoEvento.h"

#include "datalayer/query.h"
#include "forms/displayformat.h"
#include "forms/errorboundary.h"
#include "forms/messagedialog.h"
#include "reinf/U_FluxoApuracao.h"
#include "reinf_ui/U_ContextoPagina.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <stdexcept>

namespace {

// Formats of the grid: the data is never translated.
const QString Valor = QString::fromLatin1(DisplayFormat::Money);
const QString Aliquota = QStringLiteral("0.00 %");
const QString Data = QStringLiteral("dd/mm/yyyy");

// The exclusion at the Receita failed: Apurar stops before assessing anything.
class FalhaExclusao : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace

// One row per item; a missing amount counts as zero in the total, and an item without a
// category still shows.
const char* const TGradeServicosTomados::Sql = R"SQL(select
       lpad(e.codigo_empresa::text, 2, '0') || ' - ' || e.razao_social as empresa,
       ev.id_reinf_evento, ev.situacao_rfb,
       case when ev.situacao_rfb = 'NE' and coalesce(ev.mensagem, '') <> '' then 1 else 0 end
         as possui_mensagem,
       f.cgc as cnpj_prestador, f.razao_social as razao_social_prestador,
       case f.previdencia_sobre_receita_bru when 1 then 'Sim' else 'Não' end
         as previdencia_sobre_receita_bru,
       n.especie, n.serie, n.nota_entrada, n.data_emissao,
       c.descricao as categoria, n.valor_total as valor_nota,
       i.codigo_material, m.nome as nome_material, i.valor_total as valor_item,
       i.prev_base_calculo, i.prev_aliquota, i.prev_retencao_principal,
       i.prev_retencao_subcontratado, p.nao_retido_principal,
       i.prev_base_15_anos, i.prev_aliquota_15_anos, i.prev_base_20_anos, i.prev_aliquota_20_anos,
       i.prev_base_25_anos, i.prev_aliquota_25_anos, i.prev_retencao_adicional,
       p.nao_retido_adicional,
       (coalesce(i.prev_retencao_principal, 0) - coalesce(i.prev_retencao_subcontratado, 0)
          - coalesce(p.nao_retido_principal, 0))
       + (coalesce(i.prev_retencao_adicional, 0) - coalesce(p.nao_retido_adicional, 0))
         as total_retencao
  from orvix_fis.reinf_servicos_tomados st
  join orvix_mat.item_entrada i on i.sequencial_item_entrada = st.sequencial_item_entrada
  join orvix_mat.nota_entrada n on n.sequencial_nota_entrada = i.sequencial_nota_entrada
  join orvix_mat.fornecedor f on f.codigo_fornecedor = n.codigo_fornecedor
  join orvix_mat.material m on m.codigo_material = i.codigo_material
  join orvix_fis.empresa e on e.codigo_empresa = n.codigo_empresa
  left join orvix_mat.categoria_nota_entrada c on c.codigo_categoria = n.codigo_categoria
  left join orvix_fis.reinf_evento ev
         on ev.id_reinf_evento = st.id_reinf_evento and ev.tipo_evento = 'R2010'
  left join (
       select x.sequencial_item_entrada,
              sum(x.valor) filter (where x.tipo = 'P') as nao_retido_principal,
              sum(x.valor) filter (where x.tipo = 'A') as nao_retido_adicional
         from orvix_mat.item_entrada_processo x
        where x.sequencial_item_entrada in (
              select s.sequencial_item_entrada from orvix_fis.reinf_servicos_tomados s
               where s.id_reinf_apuracao = :id_reinf_apuracao)
        group by x.sequencial_item_entrada) p on p.sequencial_item_entrada = i.sequencial_item_entrada
 where st.id_reinf_apuracao = :id_reinf_apuracao
 order by e.codigo_empresa, f.codigo_fornecedor, n.nota_entrada, i.item)SQL";

// Three signals of m_abertura drive the view: the first rows expand every group, completing saves
// the scroll position, and completed restores it. The modelReset hook marks a restore only when a
// position was saved, so a reset outside a completion leaves the scroll alone.
TGradeServicosTomados::TGradeServicosTomados(QWidget* parent) : DataGrid(parent) {
    setObjectName(QStringLiteral("grdServicosTomados"));
    m_qry.setSql(Sql);
    connect(&m_abertura, &ProgressiveOpen::firstRows, this,
            guardedSlot(this, [this] { view()->expandAll(); }));
    connect(&m_abertura, &ProgressiveOpen::completing, this,
            guardedSlot(this, [this] { guardaPosicao(); }));
    connect(&m_abertura, &ProgressiveOpen::completed, this,
            guardedSlot(this, [this] { restauraPosicao(); }));
    // A reset between completing and completed arms the restore. If a user scrolled to 340 in the
    // first rows, restauraPosicao sets the bar back to 340 and expands the groups again, whatever
    // the reset did to the bar.
    connect(gridModel(), &QAbstractItemModel::modelReset, this, [this] {
        if (m_guardada)
            m_restaurar = true;
    });
    retranslateUi();
}

// Rebuilds every column from the translated band titles, so a change of language sets the dataset
// again. Money columns get no fixed width, rates get 70, and text columns get the width passed in,
// which is 0 for the CNPJ, the document and the event id.
void TGradeServicosTomados::retranslateUi() {
    const QString evento = tr("Evento Reinf"), prestador = tr("Prestador"),
                  nota = tr("Nota Fiscal"), item = tr("Item"), principal = tr("Retenção Principal"),
                  processoPrincipal = tr("Processo Principal"),
                  adicional = tr("Retenção Adicional"),
                  processoAdicional = tr("Processo Adicional"), detalhes = tr("Detalhes");
    auto valor = [](const char* campo, const QString& titulo, const QString& banda) {
        return GridColumn{.fieldName = campo,
                          .caption = titulo,
                          .displayFormat = Valor, // as wide as its amounts and its title
                          .band = banda};
    };
    auto aliquota = [](const char* campo, const QString& titulo, const QString& banda) {
        return GridColumn{.fieldName = campo,
                          .caption = titulo,
                          .width = 70,
                          .displayFormat = Aliquota,
                          .band = banda};
    };
    auto texto = [](const char* campo, const QString& titulo, const QString& banda, int largura) {
        return GridColumn{.fieldName = campo, .caption = titulo, .width = largura, .band = banda};
    };
    // the company is shown by its group's title only; the supplier, the invoice and its
    // withholding first, so they are in view at 1366 px, the details after them
    setDataSet(&m_qry, {{.fieldName = "empresa", .caption = tr("Empresa"), .visible = false},
                        {.fieldName = "situacao_rfb",
                         .caption = tr("Situação"),
                         .band = evento,
                         .codes = estadosEvento()},
                        texto("cnpj_prestador", tr("CNPJ"), prestador, 0),
                        texto("razao_social_prestador", tr("Razão Social"), prestador, 180),
                        texto("nota_entrada", tr("Documento"), nota, 0),
                        {.fieldName = "data_emissao",
                         .caption = tr("Emissão"),
                         .width = 80,
                         .displayFormat = Data,
                         .band = nota},
                        valor("valor_nota", tr("Valor"), nota),
                        valor("prev_base_calculo", tr("Base Cálculo"), principal),
                        aliquota("prev_aliquota", tr("Alíquota"), principal),
                        valor("prev_retencao_principal", tr("Valor Retenção"), principal),
                        valor("prev_retencao_subcontratado", tr("Retenção Sub."), principal),
                        valor("total_retencao", tr("Total Retenção"), {}),
                        texto("id_reinf_evento", tr("Id Evento"), detalhes, 0),
                        texto("previdencia_sobre_receita_bru", tr("CPRB"), detalhes, 45),
                        texto("especie", tr("Esp"), detalhes, 40),
                        texto("serie", tr("Série"), detalhes, 40),
                        texto("categoria", tr("Categoria"), detalhes, 150),
                        texto("codigo_material", tr("Código"), item, 60),
                        texto("nome_material", tr("Descrição"), item, 200),
                        valor("valor_item", tr("Valor"), item),
                        valor("nao_retido_principal", tr("Não Retidos"), processoPrincipal),
                        valor("prev_base_15_anos", tr("Base 15 anos"), adicional),
                        aliquota("prev_aliquota_15_anos", tr("Alíq. 15 anos"), adicional),
                        valor("prev_base_20_anos", tr("Base 20 anos"), adicional),
                        aliquota("prev_aliquota_20_anos", tr("Alíq. 20 anos"), adicional),
                        valor("prev_base_25_anos", tr("Base 25 anos"), adicional),
                        aliquota("prev_aliquota_25_anos", tr("Alíq. 25 anos"), adicional),
                        valor("prev_retencao_adicional", tr("Valor Retenção"), adicional),
                        valor("nao_retido_adicional", tr("Não Retidos"), processoAdicional)});
    // Reapplied on every translation, together with the columns.
    view()->setReadOnly(true);
    gridModel()->setGroupField(QStringLiteral("empresa"), tr("Empresa"));
}

void TGradeServicosTomados::abrir(long long idApuracao) {
    // The id is kept for situacaoEventos, which queries by it directly; the query is closed before
    // the new bind.
    m_idApuracao = idApuracao;
    m_qry.close();
    m_qry.bind("id_reinf_apuracao", std::int64_t(idApuracao));
    // out of view nobody waits for the rows: they come while the event loop runs
    m_abertura.open(Sql, isVisible() ? ProgressiveOpen::VisibleWaitMs : 0);
}

void TGradeServicosTomados::setJanela(int linhas) {
    m_abertura.setWindow(linhas);
}

void TGradeServicosTomados::guardaPosicao() {
    // Called on completing. It stores the bar's value and clears any earlier restore mark, so only
    // a reset after this point arms the restore.
    m_posicaoRolagem = view()->verticalScrollBar()->value();
    m_guardada = true;
    m_restaurar = false;
}

// The rest of the month comes below the first rows; should the grid have been rebuilt instead,
// the user goes back where the first rows left them.
void TGradeServicosTomados::restauraPosicao() {
    // Without a reset m_restaurar is false and the view stays where the user left it. Both flags
    // are cleared either way, so the next read starts unarmed.
    if (m_restaurar) {
        view()->expandAll();
        view()->verticalScrollBar()->setValue(m_posicaoRolagem);
    }
    m_guardada = m_restaurar = false;
}

bool TGradeServicosTomados::situacaoEventos(const char* condicao) const {
    // Before the first abrir nothing is active or loading, so both checks answer false without
    // querying.
    if (!m_qry.isActive() && !m_abertura.loading())
        return false; // nothing opened
    // condicao is pasted into the SQL text, so it has to be a complete boolean expression over ev;
    // the two callers pass fixed literals. The exists clause counts only events that a service
    // item of this assessment points at, and limit 1 stops at the first match.
    orvix::data::Query q("data_base", std::string(R"SQL(select 1 from orvix_fis.reinf_evento ev
 where ev.id_reinf_apuracao = :id_reinf_apuracao and ev.tipo_evento = 'R2010'
   and )SQL") + condicao + R"SQL(
   and exists (select 1 from orvix_fis.reinf_servicos_tomados st
                where st.id_reinf_evento = ev.id_reinf_evento
                  and st.id_reinf_apuracao = :id_reinf_apuracao)
 limit 1)SQL");
    // Uses m_idApuracao from the last abrir, so the answer comes from the database and not from
    // how many rows have arrived.
    q.bind("id_reinf_apuracao", std::int64_t(m_idApuracao)).open();
    return !q.isEmpty();
}

bool TGradeServicosTomados::possuiAutorizado() const {
    return situacaoEventos("ev.situacao_rfb = 'A'");
}

bool TGradeServicosTomados::possuiErro() const {
    return situacaoEventos("ev.situacao_rfb = 'NE' and coalesce(ev.mensagem, '') <> ''");
}

TPaginaServicosTomados::TPaginaServicosTomados(TContextoPagina& area)
    : TPaginaEvento(area, teR2010) {
    // The error link lives in the title bar and stays hidden until atualizar finds an event with
    // situacao_rfb 'NE' and a non-empty message.
    lblErroServicosTomados = new QLabel(barraTitulo);
    lblErroServicosTomados->setObjectName(QStringLiteral("lblErroServicosTomados"));
    lblErroServicosTomados->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    lblErroServicosTomados->hide();
    barraTitulo->layout()->addWidget(lblErroServicosTomados);
    btnApurarServicosTomados = adicionaBotao("btnApurarServicosTomados");
    grdServicosTomados = new TGradeServicosTomados(this);
    corpo->addWidget(grdServicosTomados, 1);

    connect(btnApurarServicosTomados, &QPushButton::clicked, this,
            guardedSlot(this, [this] { btnApurarServicosTomadosClick(); }));
    connect(lblErroServicosTomados, &QLabel::linkActivated, this,
            guardedSlot(this, [this] { exibirErros(); }));
    connect(grdServicosTomados->view(), &QAbstractItemView::doubleClicked, this,
            guardedSlot(this, [this](const QModelIndex& index) {
                // a group title's double-click folds its group instead
                if (!grdServicosTomados->gridModel()->isGroupRow(index.row()))
                    exibirErros();
            }));
    retranslateUi();
}

QString TPaginaServicosTomados::titulo() const {
    return tr("Serviços Tomados");
}

void TPaginaServicosTomados::retranslateUi() {
    lblTitulo->setText(tr("R-2010 - Retenção Contribuição Previdenciária - Serviços Tomados"));
    btnApurarServicosTomados->setText(tr("Apurar"));
    lblErroServicosTomados->setText(
        QStringLiteral("<a href=\"#\" style=\"color:red\">%1</a>").arg(tr("erros de envio")));
    grdServicosTomados->retranslateUi();
}

void TPaginaServicosTomados::atualizar() {
    // possuiErro is asked right after abrir starts the read; it queries the database itself, so it
    // does not wait for the rows.
    grdServicosTomados->abrir(area().idApuracao());
    lblErroServicosTomados->setVisible(grdServicosTomados->possuiErro());
}

void TPaginaServicosTomados::btnApurarServicosTomadosClick() {
    // m_apurando blocks a second click while Apurar runs; Executando is built over it for the rest
    // of the method.
    if (m_apurando)
        return;
    const Executando executando(m_apurando);

    // Any accepted item warns, not only the current one: the exclusion withdraws them all.
    const QString pergunta =
        grdServicosTomados->possuiAutorizado()
            ? tr("ATENÇÃO! Este evento já foi autorizado anteriormente pela Receita.\rCaso "
                 "existam alterações nos serviços já autorizados, o sistema enviará a Receita uma "
                 "instrução para excluir as informações dos Serviços Tomados.\rApós apurar será "
                 "necessário Reenviar as novas informações a Receita\rDeseja continuar?")
            : tr("Deseja apurar as informações dos Serviços Tomados?");
    if (!MessageDialog::question(this, tr("Apurar Serviços Tomados"), pergunta))
        return;
    // Checked after the question: the dialog always appears, but nothing runs unless the situation
    // is "AB".
    if (area().situacao() != QLatin1String("AB"))
        return;
    try {
        // Only FalhaExclusao is caught here. It carries the message of the exception that excluir
        // threw, and that message is shown after the reopen text. A failure in apurar is not
        // turned into FalhaExclusao and is not caught by this handler.
        area().executaAcao(tr("Apurar Serviços Tomados"), [](TFluxoApuracao& fluxo) {
            // The accepted events are withdrawn (R-9000) and the unsent ones dropped first, so
            // the new assessment takes every item again.
            try {
                // Only excluir is wrapped, so an exception from apurar keeps its own type and
                // never leads to the reopen notice.
                fluxo.excluir(teR2010);
            } catch (const std::exception& e) {
                throw FalhaExclusao(e.what());
            }
            fluxo.apurar({teR2010});
        });
    } catch (const FalhaExclusao& e) {
        MessageDialog::error(this, tr("Reabrir Reinf"),
                             tr("Não foi possivel reabrir o Reinf na Receita.\rSegue abaixo o "
                                "erro retornado.\r") +
                                 QString::fromUtf8(e.what()));
    }
}

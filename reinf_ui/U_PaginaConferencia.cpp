/*
 * Compares the assessment's own totals with the totals the Receita returned in its closing events,
 * for the R-2000 and R-4000 series. `atualizar` asks `TFluxoApuracao` for a `ConferenciaTotais`
 * and keeps it in `m_conferencia`. It then turns each series' lines into PostgreSQL array literals
 * and opens them as rows through `unnest`, so the grids show them grouped by CR.
 * `DelegadoConferencia` marks missing calculated figures and non-zero differences. Export,
 * printing and the PDF all read the `m_conferencia` of the last `atualizar`. A double click on a
 * line opens its events with the Receita's return XML.
 */
#include "reinf_ui/U_PaginaConferencia.h"

#include "datalayer/query.h"
#include "forms/U_OrvixForms.h"
#include "forms/U_Preview.h"
#include "forms/datagrid.h"
#include "forms/displayformat.h"
#include "forms/errorboundary.h"
#include "forms/messagedialog.h"
#include "forms/spreadsheet.h"
#include "reinf_ui/U_ContextoPagina.h"
#include "reinf_ui/U_RelatorioConferencia.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

using orvix::Decimal;

namespace {

// Used both for the grid's differences and as the colour the report reads from the "cor" column.
const QColor VermelhoDiferenca(0xC0, 0x00, 0x00);

// The lines as rows, in the order the engine gives them; each column a typed array.
const char* const SqlLinhas = R"SQL(
select u.serie, u.grupo, u.cr, u.natureza, u.estabelecimento, u.estabelecimento_texto,
       u.apurado, u.informado, u.calculado, u.calculado_texto, u.diferenca, u.situacao,
       u.situacao_texto, u.cor, u.eventos
  from unnest(cast(:serie as text[]), cast(:grupo as text[]), cast(:cr as text[]),
              cast(:natureza as integer[]), cast(:estabelecimento as text[]),
              cast(:estabelecimento_texto as text[]), cast(:apurado as numeric[]),
              cast(:informado as numeric[]), cast(:calculado as numeric[]),
              cast(:calculado_texto as text[]), cast(:diferenca as numeric[]),
              cast(:situacao as text[]), cast(:situacao_texto as text[]),
              cast(:cor as text[]), cast(:eventos as text[]))
       with ordinality u(serie, grupo, cr, natureza, estabelecimento, estabelecimento_texto,
                         apurado, informado, calculado, calculado_texto, diferenca, situacao,
                         situacao_texto, cor, eventos, ordem)
 order by u.ordem)SQL";

// Events behind a line, with their state, receipt and the Receita's return.
const char* const SqlEventos = R"SQL(
select e.id_reinf_evento, e.tipo_evento, e.situacao_rfb, coalesce(e.numero_recibo, '') recibo,
       coalesce(e.numero_protocolo, '') protocolo, coalesce(e.xml_retorno, '') xml_retorno
  from orvix_fis.reinf_evento e
 where e.id_reinf_evento = any(cast(:ids as bigint[]))
 order by e.tipo_evento, e.id_reinf_evento)SQL";

// One PostgreSQL array literal: every element quoted, NULL bare.
class Arranjo {
public:
    // Every element is quoted, and `"` and `\` are escaped with a backslash: a"b becomes "a\"b".
    // An empty text therefore stays an empty string; only `numero` and `inteiro` produce `NULL`.
    void texto(const std::string& valor) {
        std::string quoted = "\"";
        for (char c : valor) {
            if (c == '"' || c == '\\')
                quoted += '\\';
            quoted += c;
        }
        adiciona(quoted + "\"");
    }
    // An absent value becomes a bare `NULL`; a present one is written with `Decimal::toString`.
    void numero(const std::optional<Decimal>& valor) {
        adiciona(valor ? valor->toString() : std::string("NULL"));
    }
    // The caller decides what counts as null; `preencheDados` passes `natureza == 0`.
    void inteiro(long long valor, bool nulo) {
        adiciona(nulo ? std::string("NULL") : std::to_string(valor));
    }
    // With no elements the literal is "{}", so `unnest` yields no rows and the grid is empty.
    std::string literal() const { return "{" + m_elementos + "}"; }

private:
    // A comma is placed only between elements, never before the first one.
    void adiciona(const std::string& elemento) {
        m_elementos += (m_elementos.empty() ? "" : ",") + elemento;
    }
    std::string m_elementos;
};

// Any series other than R2000 is named "R-4000".
std::string nomeSerie(SerieFechamento serie) {
    return serie == SerieFechamento::R2000 ? "R-2000" : "R-4000";
}

// Without an apurado figure there is no difference. A missing informado counts as zero: with
// apurado 100 and no informado, the difference is -100.
std::optional<Decimal> diferenca(const LinhaConferencia& l) {
    if (!l.apurado)
        return std::nullopt;
    return l.informado.value_or(Decimal()) - *l.apurado;
}

// The informado test comes first, so a line that fails both tests shows "I". These codes must
// match the `codes` of the "situacao" column in `colunas`.
const char* codigoSituacao(const LinhaConferencia& l) {
    if (l.informadoDifere())
        return "I";
    if (l.calculadoDifere())
        return "K";
    return "C";
}

// The tests run in the same order as `codigoSituacao`. An informado difference with no informado
// figure at all reads "Receita sem total".
QString textoSituacao(const LinhaConferencia& l) {
    if (l.informadoDifere())
        return l.informado ? QCoreApplication::translate("TPaginaConferencia",
                                                         "Informado difere do apurado")
                           : QCoreApplication::translate("TPaginaConferencia", "Receita sem total");
    if (l.calculadoDifere())
        return QCoreApplication::translate("TPaginaConferencia", "Calculado difere do informado");
    return QCoreApplication::translate("TPaginaConferencia", "Confere");
}

// Month lines name the closing event of their series. A 14-character establishment gets the CNPJ
// mask, as in 12345678000190 → 12.345.678/0001-90. Texts of any other length are shown as stored.
QString textoEstabelecimento(const LinhaConferencia& l) {
    if (l.mes)
        return l.serie == SerieFechamento::R2000
                   ? QCoreApplication::translate("TPaginaConferencia", "Mês (fechamento R-9011)")
                   : QCoreApplication::translate("TPaginaConferencia", "Mês (fechamento R-9015)");
    const QString d = QString::fromStdString(l.estabelecimento);
    if (d.size() != 14)
        return d;
    return d.left(2) + '.' + d.mid(2, 3) + '.' + d.mid(5, 3) + '/' + d.mid(8, 4) + '-' + d.mid(12);
}

// The event ids are joined with commas; `eventosDoTexto` reads the same form back.
std::string textoEventos(const LinhaConferencia& l) {
    std::string texto;
    for (IdReinf id : l.eventos)
        texto += (texto.empty() ? "" : ",") + std::to_string(id);
    return texto;
}

// Empty parts are skipped. A part that does not parse as a number becomes 0.
std::vector<IdReinf> eventosDoTexto(const std::string& texto) {
    std::vector<IdReinf> ids;
    for (const QString& parte : QString::fromStdString(texto).split(',', Qt::SkipEmptyParts))
        ids.push_back(parte.toLongLong());
    return ids;
}

// Red differences; "não calculado" where the Receita gave no calculated figure.
class DelegadoConferencia : public QStyledItemDelegate {
public:
    DelegadoConferencia(QObject* parent, int colunaCalculado, int colunaDiferenca)
        : QStyledItemDelegate(parent), m_calculado(colunaCalculado), m_diferenca(colunaDiferenca) {}

protected:
    // Group header rows are skipped. The view row is mapped to its data row before the stored
    // value is read, because the grouped model's rows do not match the dataset's rows.
    void initStyleOption(QStyleOptionViewItem* opcao, const QModelIndex& indice) const override {
        QStyledItemDelegate::initStyleOption(opcao, indice);
        const auto* modelo = qobject_cast<const DataSetModel*>(indice.model());
        if (!modelo || modelo->isGroupRow(indice.row()))
            return;
        const int linha = modelo->dataRowOf(indice.row());
        const orvix::data::Value valor = modelo->cellValue(linha, indice.column());
        const bool nulo = std::holds_alternative<orvix::data::Null>(valor);
        // A null calculated figure is shown as grey "não calculado" instead of a blank cell.
        if (indice.column() == m_calculado && nulo) {
            opcao->text = QCoreApplication::translate("TPaginaConferencia", "não calculado");
            opcao->palette.setColor(QPalette::Text, Qt::darkGray);
        }
        // Only a non-zero `Decimal` is painted red and bold; a null difference keeps the default
        // look.
        if (indice.column() == m_diferenca && !nulo) {
            const auto* d = std::get_if<Decimal>(&valor);
            if (d && !d->isZero()) {
                opcao->palette.setColor(QPalette::Text, VermelhoDiferenca);
                // still red on the current row's highlight
                opcao->palette.setColor(QPalette::HighlightedText, QColor(0xFF, 0xB3, 0xB3));
                opcao->font.setBold(true);
            }
        }
    }

private:
    int m_calculado, m_diferenca;
};

// A fixed width of 120, unlike the caption-based width of the rural grids.
GridColumn moeda(const char* campo, const QString& titulo) {
    return {
        .fieldName = campo, .caption = titulo, .width = 120, .displayFormat = DisplayFormat::Money};
}

// "grupo" and "eventos" are hidden but must stay in the list: `atualizar` groups by "grupo", and
// the double click finds "eventos" by name through `colunaDoCampo`. "Natureza" is shown only for
// the R-4000 series.
std::vector<GridColumn> colunas(SerieFechamento serie) {
    std::vector<GridColumn> c{
        {.fieldName = "grupo", .visible = false},
        {.fieldName = "natureza",
         .caption = QCoreApplication::translate("TPaginaConferencia", "Natureza"),
         .width = 80,
         .visible = serie == SerieFechamento::R4000},
        {.fieldName = "estabelecimento_texto",
         .caption = QCoreApplication::translate("TPaginaConferencia", "Estabelecimento"),
         .width = 190},
        moeda("apurado", QCoreApplication::translate("TPaginaConferencia", "Apurado")),
        moeda("informado", QCoreApplication::translate("TPaginaConferencia", "Informado")),
        moeda("calculado", QCoreApplication::translate("TPaginaConferencia", "Calculado")),
        moeda("diferenca", QCoreApplication::translate("TPaginaConferencia", "Diferença")),
        {.fieldName = "eventos", .visible = false},
        {.fieldName = "situacao",
         .caption = QCoreApplication::translate("TPaginaConferencia", "Situação"),
         .width = 210,
         .codes = {{"C", "TPaginaConferencia", QT_TRANSLATE_NOOP("TPaginaConferencia", "Confere"),
                    QColor(0xC8, 0xE6, 0xC9)},
                   {"I", "TPaginaConferencia",
                    QT_TRANSLATE_NOOP("TPaginaConferencia", "Informado difere do apurado"),
                    QColor(0xFF, 0xCD, 0xD2)},
                   {"K", "TPaginaConferencia",
                    QT_TRANSLATE_NOOP("TPaginaConferencia", "Calculado difere do informado"),
                    QColor(0xFF, 0xE0, 0xB2)}}},
    };
    return c;
}

// Returns -1 when the field is not among the columns; the double-click handler checks for this.
int colunaDoCampo(const std::vector<GridColumn>& c, const char* campo) {
    for (std::size_t i = 0; i < c.size(); ++i)
        if (c[i].fieldName == QLatin1String(campo))
            return int(i);
    return -1;
}

} // namespace

TPaginaConferencia::TPaginaConferencia(TContextoPagina& area, QWidget* parent)
    : QWidget(parent), m_area(area) {
    setObjectName(QStringLiteral("tbConferencia"));
    auto* layout = new QVBoxLayout(this);
    auto* topo = new QHBoxLayout;
    lblTitulo = new QLabel(this);
    lblTitulo->setObjectName(QStringLiteral("lblTituloConferencia"));
    QFont negrito = lblTitulo->font();
    negrito.setBold(true);
    lblTitulo->setFont(negrito);
    lblResumo = new QLabel(this);
    lblResumo->setObjectName(QStringLiteral("lblResumoConferencia"));
    lblResumo->setFont(negrito);
    lblResumo->setWordWrap(true);
    // The ignored horizontal size policy lets a long summary wrap instead of widening the window.
    lblResumo->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    btnAtualizar = new QPushButton(this);
    btnAtualizar->setObjectName(QStringLiteral("btnAtualizarConferencia"));
    btnImprimir = new QPushButton(this);
    btnImprimir->setObjectName(QStringLiteral("btnImprimirConferencia"));
    btnExportar = new QPushButton(this);
    btnExportar->setObjectName(QStringLiteral("btnExportarConferencia"));
    topo->addWidget(lblTitulo);
    topo->addSpacing(12);
    topo->addWidget(lblResumo, 1);
    topo->addWidget(btnAtualizar);
    topo->addWidget(btnImprimir);
    topo->addWidget(btnExportar);
    layout->addLayout(topo);

    auto* divisor = new QSplitter(Qt::Vertical, this);
    // Each group box's object name is its grid's name with "grd" replaced by "grpbx", which is how
    // `retranslateUi` finds the boxes.
    for (auto [grade, nome] : {std::pair{&grdR2000, "grdConferenciaR2000"},
                               std::pair{&grdR4000, "grdConferenciaR4000"}}) {
        auto* caixa = new QGroupBox(divisor);
        caixa->setObjectName(QString::fromLatin1(nome).replace("grd", "grpbx"));
        auto* dentro = new QVBoxLayout(caixa);
        dentro->setContentsMargins(4, 4, 4, 4);
        *grade = new DataGrid(caixa);
        (*grade)->setObjectName(QLatin1String(nome));
        dentro->addWidget(*grade);
        montaGrade(*grade);
        divisor->addWidget(caixa);
    }
    // the withholdings have a line per nature: the larger share
    divisor->setStretchFactor(0, 2);
    divisor->setStretchFactor(1, 3);
    layout->addWidget(divisor, 1);

    connect(btnAtualizar, &QPushButton::clicked, this, guardedSlot(this, [this] { atualizar(); }));
    connect(btnImprimir, &QPushButton::clicked, this, guardedSlot(this, [this] { imprimir(); }));
    connect(btnExportar, &QPushButton::clicked, this, guardedSlot(this, [this] { exportar(); }));
    // Sets the first texts. The data is not loaded yet, so no refresh runs here.
    retranslateUi();
}

TPaginaConferencia::~TPaginaConferencia() = default;

// The handler is connected once per grid. It reads `vista->gridModel()` at each click because
// `atualizar` sets the dataset again on every refresh. A negative data row, a missing "eventos"
// column or a non-text value (for example null) is ignored.
void TPaginaConferencia::montaGrade(DataGrid* grade) {
    DataGridView* vista = grade->view();
    vista->setSelectionBehavior(QAbstractItemView::SelectRows);
    connect(vista, &QAbstractItemView::doubleClicked, this,
            guardedSlot(this, [this, vista](const QModelIndex& indice) {
                DataSetModel* modelo = vista->gridModel();
                const int linha = modelo->dataRowOf(indice.row());
                const int coluna = colunaDoCampo(modelo->columns(), "eventos");
                if (linha < 0 || coluna < 0)
                    return;
                const orvix::data::Value eventos = modelo->cellValue(linha, coluna);
                if (const auto* texto = std::get_if<std::string>(&eventos))
                    exibeEventos(eventosDoTexto(*texto));
            }));
}

// The situation, "não calculado" and establishment texts are stored as data by `preencheDados`, so
// data that is already loaded is rebuilt to translate them too.
void TPaginaConferencia::retranslateUi() {
    lblTitulo->setText(tr("Conferência dos totais da Receita"));
    btnAtualizar->setText(tr("Atualizar"));
    btnImprimir->setText(tr("Imprimir"));
    btnExportar->setText(tr("Exportar"));
    findChild<QGroupBox*>("grpbxConferenciaR2000")
        ->setTitle(tr("R-2000 - Contribuição previdenciária (R-9001, R-9011)"));
    findChild<QGroupBox*>("grpbxConferenciaR4000")
        ->setTitle(tr("R-4000 - Retenções na fonte (R-9005, R-9015)"));
    lblResumo->setText(resumo(m_conferencia));
    if (m_dadosR2000.isActive())
        atualizar();
}

// With no accepted closing, the summary says the month's totals have not arrived, or counts the
// lines that disagree. `%n` takes the plural form from `divergencias()`.
QString TPaginaConferencia::resumo(const ConferenciaTotais& c) {
    if (c.seriesFechadas.empty())
        return c.confere() ? tr("Nenhum fechamento aceito: os totais do mês ainda não chegaram.")
                           : tr("Nenhum fechamento aceito; %n linha(s) não conferem.", nullptr,
                                c.divergencias());
    if (c.confere())
        return tr("Totais conferem");
    return tr("Totais não conferem: %n linha(s) diferem dos totais da Receita. Confira antes "
              "da DCTFWeb.",
              nullptr, c.divergencias());
}

// Each `Arranjo` is one column, and all of them receive one element in the same pass. The arrays
// therefore have equal lengths, and `unnest` pairs them by position, while `with ordinality` keeps
// the order of `c.linhas`. Without `serie`, both series are taken and the group text is prefixed
// with the series name. With `serie`, the group text holds only the CR.
void TPaginaConferencia::preencheDados(orvix::data::DataSet& dados, const ConferenciaTotais& c,
                                       std::optional<SerieFechamento> serie) {
    Arranjo series, grupos, crs, naturezas, estabelecimentos, estabTextos, apurados, informados,
        calculados, calculadosTexto, diferencas, situacoes, situacoesTexto, cores, eventos;
    for (const LinhaConferencia& l : c.linhas) {
        if (serie && l.serie != *serie)
            continue;
        series.texto(nomeSerie(l.serie));
        // the grids name the CR in their group caption; the report, of both series, here
        grupos.texto(serie ? l.codigoReceita : nomeSerie(l.serie) + " - CR " + l.codigoReceita);
        crs.texto(l.codigoReceita);
        naturezas.inteiro(l.natureza, l.natureza == 0);
        estabelecimentos.texto(l.estabelecimento);
        estabTextos.texto(textoEstabelecimento(l).toStdString());
        apurados.numero(l.apurado);
        informados.numero(l.informado);
        calculados.numero(l.calculado);
        calculadosTexto.texto(
            l.calculado ? DisplayFormat::number(*l.calculado, DisplayFormat::Money).toStdString()
                        : tr("não calculado").toStdString());
        diferencas.numero(diferenca(l));
        situacoes.texto(codigoSituacao(l));
        situacoesTexto.texto(textoSituacao(l).toStdString());
        // what the report prints in red: the line that does not agree
        cores.texto(l.confere() ? std::string() : VermelhoDiferenca.name().toStdString());
        eventos.texto(textoEventos(l));
    }
    // The query is closed before its SQL and parameters change; the parameters are then bound and
    // the query opened.
    dados.close();
    dados.setSql(SqlLinhas);
    // These names must match the `:` parameters of `SqlLinhas`, one per array.
    const std::pair<const char*, const Arranjo*> parametros[] = {
        {"serie", &series},
        {"grupo", &grupos},
        {"cr", &crs},
        {"natureza", &naturezas},
        {"estabelecimento", &estabelecimentos},
        {"estabelecimento_texto", &estabTextos},
        {"apurado", &apurados},
        {"informado", &informados},
        {"calculado", &calculados},
        {"calculado_texto", &calculadosTexto},
        {"diferenca", &diferencas},
        {"situacao", &situacoes},
        {"situacao_texto", &situacoesTexto},
        {"cor", &cores},
        {"eventos", &eventos},
    };
    for (const auto& [nome, arranjo] : parametros)
        dados.bind(nome, arranjo->literal());
    dados.open();
}

// Without an assessment (id 0 or below) nothing is done, and the previous data and summary stay.
void TPaginaConferencia::atualizar() {
    if (m_area.idApuracao() <= 0)
        return;
    TFluxoApuracao fluxo(m_area.idApuracao());
    m_conferencia = fluxo.conferirTotais();
    for (auto [grade, dados, serie] :
         {std::tuple{grdR2000, &m_dadosR2000, SerieFechamento::R2000},
          std::tuple{grdR4000, &m_dadosR4000, SerieFechamento::R4000}}) {
        preencheDados(*dados, m_conferencia, serie);
        const std::vector<GridColumn> c = colunas(serie);
        grade->setDataSet(dados, c);
        grade->gridModel()->setGroupField(QStringLiteral("grupo"), tr("CR"));
        grade->view()->horizontalHeader()->setStretchLastSection(true);
        grade->view()->expandAll();
        // The delegate is created only once per grid, with the grid as its parent. This works
        // because `colunas` gives the same column positions for a series at every refresh.
        if (!m_delegado.contains(grade)) {
            auto* delegado = new DelegadoConferencia(grade, colunaDoCampo(c, "calculado"),
                                                     colunaDoCampo(c, "diferenca"));
            for (const char* campo : {"calculado", "diferenca"})
                grade->view()->setItemDelegateForColumn(colunaDoCampo(c, campo), delegado);
            m_delegado.insert(grade);
        }
    }
    lblResumo->setText(resumo(m_conferencia));
    lblResumo->setStyleSheet(m_conferencia.confere() ? QStringLiteral("color: darkgreen;")
                                                     : QStringLiteral("color: #c00000;"));
}

// Holds every line of both series, regardless of the grids. Cells follow the header order. A
// nature of 0 and any absent figure become empty cells.
SpreadsheetTable TPaginaConferencia::planilha(const ConferenciaTotais& c) {
    SpreadsheetTable t;
    t.sheetName = "Conferencia";
    for (const char* titulo : {QT_TRANSLATE_NOOP("TPaginaConferencia", "Série"),
                               QT_TRANSLATE_NOOP("TPaginaConferencia", "CR"),
                               QT_TRANSLATE_NOOP("TPaginaConferencia", "Natureza"),
                               QT_TRANSLATE_NOOP("TPaginaConferencia", "Estabelecimento"),
                               QT_TRANSLATE_NOOP("TPaginaConferencia", "Apurado"),
                               QT_TRANSLATE_NOOP("TPaginaConferencia", "Informado"),
                               QT_TRANSLATE_NOOP("TPaginaConferencia", "Calculado"),
                               QT_TRANSLATE_NOOP("TPaginaConferencia", "Diferença"),
                               QT_TRANSLATE_NOOP("TPaginaConferencia", "Situação"),
                               QT_TRANSLATE_NOOP("TPaginaConferencia", "Eventos")})
        t.headers.push_back(tr(titulo).toStdString());
    auto valor = [](const std::optional<Decimal>& v) {
        return v ? orvix::data::Value(*v) : orvix::data::Value(orvix::data::Null{});
    };
    for (const LinhaConferencia& l : c.linhas)
        t.rows.push_back({nomeSerie(l.serie), l.codigoReceita,
                          l.natureza ? orvix::data::Value(std::int64_t{l.natureza})
                                     : orvix::data::Value(orvix::data::Null{}),
                          textoEstabelecimento(l).toStdString(), valor(l.apurado),
                          valor(l.informado), valor(l.calculado), valor(diferenca(l)),
                          textoSituacao(l).toStdString(), textoEventos(l)});
    return t;
}

// The suffix is compared case-insensitively. Any other suffix throws a `std::runtime_error`
// carrying the translated message, and the writer is chosen by the suffix.
void TPaginaConferencia::exportaPara(const QString& arquivo) {
    const QString sufixo = QFileInfo(arquivo).suffix().toLower();
    if (sufixo != QLatin1String("xlsx") && sufixo != QLatin1String("xls"))
        throw std::runtime_error(
            tr("Use um arquivo .xlsx ou .xls para exportar a conferência.").toStdString());
    const SpreadsheetTable t = planilha(m_conferencia);
    (sufixo == QLatin1String("xlsx") ? writeXlsx : writeXls)(t, arquivo.toStdString());
}

// An empty file name means the choice was cancelled. The confirmation shows only after
// `exportaPara` returns, since its exceptions propagate from here.
void TPaginaConferencia::exportar() {
    const QString arquivo = EscolheArquivoExportacao(this);
    if (arquivo.isEmpty())
        return;
    exportaPara(arquivo);
    MessageDialog::information(this, tr("Exportar"),
                               tr("Conferência exportada para %1.").arg(arquivo));
}

// Returns false without writing a file when the report has nothing to show. The header comes from
// `cabecalhoRelatorio` when set; otherwise it is empty.
bool TPaginaConferencia::salvaRelatorioPdf(const QString& arquivo) {
    TRelatorioConferencia relatorio;
    if (!relatorio.abre(m_conferencia))
        return false;
    relatorio.preencheCabecalho(cabecalhoRelatorio ? cabecalhoRelatorio(relatorio)
                                                   : TRelatorioProtocolos::Cabecalho{});
    printToPdf(relatorio, arquivo);
    return true;
}

void TPaginaConferencia::imprimir() {
    TRelatorioConferencia relatorio;
    if (!relatorio.abre(m_conferencia)) {
        MessageDialog::information(this, tr("Conferência"),
                                   tr("Não há totais a conferir nesta apuração."));
        return;
    }
    relatorio.preencheCabecalho(cabecalhoRelatorio ? cabecalhoRelatorio(relatorio)
                                                   : TRelatorioProtocolos::Cabecalho{});
    TF_Preview preview(this);
    preview.Execute(relatorio);
}

void TPaginaConferencia::exibeEventos(const std::vector<IdReinf>& eventos) {
    // Builds a `bigint` array literal such as "{3,7}". No events give "{}", which matches no rows.
    std::string ids = "{";
    for (std::size_t i = 0; i < eventos.size(); ++i)
        ids += (i ? "," : "") + std::to_string(eventos[i]);
    orvix::data::Query q("data_base", SqlEventos);
    q.bind("ids", ids + "}").open();

    QDialog janela(this);
    janela.setObjectName(QStringLiteral("F_ConferenciaEventos"));
    janela.setWindowTitle(tr("Eventos da linha e seus retornos"));
    janela.resize(900, 520);
    auto* layout = new QVBoxLayout(&janela);
    auto* divisor = new QSplitter(Qt::Vertical, &janela);
    // The table is sized from `recordCount` before the rows are read, and `xmls` is filled in the
    // same order, so row i's XML is `xmls[i]`.
    auto* tabela = new QTableWidget(q.recordCount(), 5, divisor);
    tabela->setObjectName(QStringLiteral("grdEventosConferencia"));
    tabela->setHorizontalHeaderLabels(
        {tr("Registro"), tr("Evento"), tr("Situação"), tr("Recibo"), tr("Protocolo")});
    tabela->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tabela->setSelectionBehavior(QAbstractItemView::SelectRows);
    tabela->horizontalHeader()->setStretchLastSection(true);
    auto* retorno = new QPlainTextEdit(divisor);
    retorno->setObjectName(QStringLiteral("txtRetornoConferencia"));
    retorno->setReadOnly(true);
    retorno->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    QStringList xmls;
    for (int linha = 0; !q.eof(); q.next(), ++linha) {
        const QString tipo = QString::fromStdString(q.field("tipo_evento").asString());
        // A type such as "R4010" is shown as "R-4010".
        const QString celulas[] = {
            QString::number(q.field("id_reinf_evento").asInteger()),
            tipo.left(1) + '-' + tipo.mid(1),
            QString::fromStdString(q.field("situacao_rfb").asString()),
            QString::fromStdString(q.field("recibo").asString()),
            QString::fromStdString(q.field("protocolo").asString()),
        };
        for (int c = 0; c < 5; ++c)
            tabela->setItem(linha, c, new QTableWidgetItem(celulas[c]));
        xmls << QString::fromStdString(q.field("xml_retorno").asString());
    }
    // Only the new current row is used. `QStringList::value` gives an empty text for a row outside
    // the list.
    connect(tabela, &QTableWidget::currentCellChanged, &janela,
            [retorno, xmls](int linha) { retorno->setPlainText(xmls.value(linha)); });
    tabela->resizeColumnsToContents();
    // Selecting the first row fills the XML pane at once.
    if (!xmls.isEmpty())
        tabela->setCurrentCell(0, 0);
    layout->addWidget(divisor, 1);
    auto* botoes = new QDialogButtonBox(QDialogButtonBox::Close, &janela);
    connect(botoes, &QDialogButtonBox::rejected, &janela, &QDialog::reject);
    layout->addWidget(botoes);
    // When `mostraEventos` is set, it receives the built dialog instead of the dialog being run
    // modally here.
    if (mostraEventos)
        mostraEventos(janela);
    else
        janela.exec();
}

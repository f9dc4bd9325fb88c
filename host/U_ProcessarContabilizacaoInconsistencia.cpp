/*
 * Builds the window listing the session's accounting inconsistencies and prints them as a report.
 * The constructor sets the query and grid columns and fixes the company and period texts for the
 * report header; the caller opens Q_Inconsistencia. B_ImprimeClick asks for a printer, with PDF
 * output preselected, and hands it a Relatorio. pageCount and paintPage page through the dataset
 * by row index, rowsPerPage rows to a page, with a fixed header and footer on every page.
 */
#include "host/U_ProcessarContabilizacaoInconsistencia.h"

#include "forms/displayformat.h"
#include "routines/U_Orvix.h"

#include <QDateTime>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr const char* Ctx = "TF_ProcessarContabilizacaoInconsistencia";
// Report layout in units of 1/96 inch: each data row is 28 high, the page header takes 90 and the
// footer 24.
constexpr int LineHeight = 28;
constexpr int TopHeight = 90;
constexpr int BottomHeight = 24;
} // namespace

TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(QWidget* parent)
    : TF_Single_Form5(parent) {
    setObjectName("F_ProcessarContabilizacaoInconsistencia");
    setTranslatedTitle(Ctx, QT_TRANSLATE_NOOP("TF_ProcessarContabilizacaoInconsistencia",
                                              "Inconsistências Contábeis"));
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    // The client area gets 885×560 whatever height the toolbar takes.
    resize(885, 560 + Panel_ToolBar->height());
    B_Imprime = addToolButton(
        "B_Imprime", Ctx, QT_TRANSLATE_NOOP("TF_ProcessarContabilizacaoInconsistencia", "&Imprime"),
        QT_TRANSLATE_NOOP("TF_ProcessarContabilizacaoInconsistencia", "Imprimir o relatório"));
    connect(B_Imprime, &QToolButton::clicked, this,
            guardedSlot(this, [this] { B_ImprimeClick(); }));

    // descricao, cut to 250 characters, feeds the grid; the printed report uses the full
    // descricao_erro.
    Q_Inconsistencia.setSql("SELECT i.*, substr(i.descricao_erro, 1, 250) AS descricao\n"
                            "  FROM orvix_fis.inconsistencia_contabilizacao i\n"
                            " ORDER BY i.data, i.especie");
    auto* layout = new QVBoxLayout(clientArea());
    layout->setContentsMargins(0, 0, 0, 0);
    cxGrid1 = new DataGrid(clientArea());
    cxGrid1->setDataSet(&Q_Inconsistencia,
                        {{.fieldName = "codigo_empresa",
                          .caption = tr("Empresa"),
                          .width = 70,
                          .footer = GridColumn::Count,
                          .footerFormat = "Total:,0"},
                         {.fieldName = "data", .caption = tr("Data"), .width = 80},
                         {.fieldName = "chave", .caption = tr("Chave"), .width = 80},
                         {.fieldName = "especie", .caption = tr("Espécie"), .width = 60},
                         {.fieldName = "documento", .caption = tr("Documento"), .width = 100},
                         {.fieldName = "descricao", .caption = tr("Descrição"), .width = 460}});
    layout->addWidget(cxGrid1);

    // A null current company passes 0 to NomeEmpresa. Otherwise the company's text form goes
    // through std::stod, which throws if that text is not numeric.
    sEmpresaContabil = QString::fromStdString(NomeEmpresa(
        orvix::data::isNull(EmpresaAtual()) ? 0 : std::stod(orvix::data::toText(EmpresaAtual()))));
    const QString hoje = DisplayFormat::date(DataHoraServidor(), "dd/mm/yyyy");
    // Both ends of the period are the server's current date, formatted dd/mm/yyyy.
    sPeriodoContabil = hoje + " a " + hoje;
}

void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick() {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    QPrintDialog dialog(&printer, this);
    // Cancelling the dialog prints nothing.
    if (dialog.exec() != QDialog::Accepted)
        return;
    Relatorio relatorio(*this);
    relatorio.print(printer);
}

QPageLayout TF_ProcessarContabilizacaoInconsistencia::Relatorio::pageLayout() const {
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                       QPageLayout::Millimeter);
}

int TF_ProcessarContabilizacaoInconsistencia::Relatorio::rowsPerPage() const {
    // Printable height is A4's 297 mm less two 10 mm margins: 277 × 96 / 25.4 = 1046.9, truncated
    // to 1046. Rows per page are then (1046 − 90 − 24) / 28 = 932 / 28 = 33.
    const int height = int((297 - 20) * 96 / 25.4);
    return std::max(1, (height - TopHeight - BottomHeight) / LineHeight);
}

int TF_ProcessarContabilizacaoInconsistencia::Relatorio::pageCount() {
    const int rows = m_owner.Q_Inconsistencia.recordCount();
    // Ceiling division with at least one page: 0 rows give 1 page, 33 rows give 1 and 34 rows give
    // 2.
    return std::max(1, (rows + rowsPerPage() - 1) / rowsPerPage());
}

void TF_ProcessarContabilizacaoInconsistencia::Relatorio::paintPage(QPainter& painter, int page) {
    // The 190 mm printable width gives int(190 × 96 / 25.4) = 718, which matches the last column's
    // right edge at 360 + 358.
    const int width = int((210 - 20) * 96 / 25.4);
    const int height = int((297 - 20) * 96 / 25.4);
    QFont font("Arial");
    font.setPixelSize(10);
    QFont bold = font;
    bold.setBold(true);
    QFont title = bold;
    title.setPixelSize(15);
    painter.setFont(title);
    painter.drawText(QRect(0, 0, width, 24), Qt::AlignCenter,
                     QStringLiteral("Relação Inconsistências Contabilização"));
    painter.setFont(bold);
    painter.drawText(QRect(0, 30, 60, 16), Qt::AlignLeft, QStringLiteral("Empresa:"));
    painter.drawText(QRect(0, 48, 60, 16), Qt::AlignLeft, QStringLiteral("Período:"));
    painter.setFont(font);
    painter.drawText(QRect(62, 30, width - 62, 16), Qt::AlignLeft, m_owner.sEmpresaContabil);
    painter.drawText(QRect(62, 48, width - 62, 16), Qt::AlignLeft, m_owner.sPeriodoContabil);

    const struct {
        const char* caption;
        const char* field;
        int left, width;
    } columns[] = {{"Empresa", "codigo_empresa", 0, 50}, {"Data", "data", 55, 65},
                   {"Chave", "chave", 125, 80},          {"Espécie", "especie", 210, 50},
                   {"Documento", "documento", 265, 90},  {"Descrição", "descricao_erro", 360, 358}};
    painter.setFont(bold);
    for (const auto& c : columns)
        painter.drawText(QRect(c.left, 70, c.width, 16), Qt::AlignLeft,
                         QString::fromUtf8(c.caption));
    painter.drawLine(0, 86, width, 86);
    painter.setFont(font);
    auto& ds = m_owner.Q_Inconsistencia;
    int top = TopHeight;
    // Pages are 1-based: page 2 draws rows 33 to 65, and the last page stops at recordCount.
    const int last = std::min(ds.recordCount(), page * rowsPerPage());
    for (int row = (page - 1) * rowsPerPage(); row < last; ++row) {
        for (const auto& c : columns) {
            // The field is looked up for each row and column; a field missing from the query
            // prints an empty cell.
            const int field = ds.fieldIndex(c.field);
            // Date-time fields print as dd/mm/yyyy; every other type goes to DisplayFormat with an
            // empty format.
            const bool date = field >= 0 && ds.fieldDef(field).isDateTime();
            const QString text =
                field < 0 ? QString()
                          : DisplayFormat::value(ds.valueAt(row, field),
                                                 date ? QStringLiteral("dd/mm/yyyy") : QString());
            painter.drawText(QRect(c.left, top, c.width, LineHeight),
                             Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
        }
        top += LineHeight;
    }
    // The footer text sits at 1046 − 24 + 4 = 1026, with its rule two units above.
    const int footer = height - BottomHeight + 4;
    painter.drawLine(0, footer - 2, width, footer - 2);
    painter.drawText(QRect(0, footer, 300, 16), Qt::AlignLeft,
                     QStringLiteral("Orvix - Sistemas Corporativos - RB"));
    painter.drawText(QRect(420, footer, 200, 16), Qt::AlignLeft,
                     "Emissão: " + QDate::currentDate().toString("dd/MM/yyyy"));
    // Right-aligned between 630 and 718, the right edge of the printable width.
    painter.drawText(QRect(630, footer, 88, 16), Qt::AlignRight, "Pag.: " + QString::number(page));
}

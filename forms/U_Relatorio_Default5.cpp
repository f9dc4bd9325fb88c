/*
 * Lays out and paints the default banded report on A4 pages, in report units of 1/96 inch. The
 * orientation sets the page geometry: bandWidth and pageHeight give the printable area, and
 * rowsPerPage divides what the header, column header and footer leave by the detail height.
 * pageCount spreads the dataset's records over those rows. paintPage draws one page from the
 * bands, and print calls it for every page, scaled from 96 units per inch to the printer's
 * resolution.
 */
#include "forms/U_Relatorio_Default5.h"

#include "datalayer/dataset.h"
#include "forms/displayformat.h"

#include <QPainter>
#include <QPrinter>

namespace {
constexpr double UnitsPerMm = 96.0 / 25.4;
}

void ReportDocument::print(QPrinter& printer) {
    // The layout is set before the painter opens the printer, so the first page already has A4
    // size, the margins and the orientation.
    printer.setPageLayout(pageLayout());
    QPainter painter(&printer);
    const int pages = pageCount();
    const double scale = printer.resolution() / 96.0; // the painter starts at the paint rect
    for (int page = 1; page <= pages; ++page) {
        if (page > 1)
            printer.newPage();
        // Saving and restoring keeps the scale from compounding; without it, page 2 would be drawn
        // at the scale squared, such as 6.25 × 6.25 at 600 dpi.
        painter.save();
        painter.scale(scale, scale);
        paintPage(painter, page);
        painter.restore();
    }
}

TF_Relatorio_Default5::TF_Relatorio_Default5() {
    // the listing moves these 328 units right when it turns the page to landscape
    Footer = {{QStringLiteral("Emissão:"), {}, 470, 50, false, false},
              {QStringLiteral("#EMISSAO"), {}, 522, 110, false, false},
              {QStringLiteral("Página:"), {}, 636, 45, false, false},
              {QStringLiteral("#PAGINA"), {}, 683, 34, true, false}};
}

QPageLayout TF_Relatorio_Default5::pageLayout() const {
    return QPageLayout(QPageSize(QPageSize::A4), m_orientation, QMarginsF(10, 10, 10, 10),
                       QPageLayout::Millimeter);
}

int TF_Relatorio_Default5::bandWidth() const {
    const QSizeF size = QPageSize(QPageSize::A4).size(QPageSize::Millimeter);
    const double width = m_orientation == QPageLayout::Portrait ? size.width() : size.height();
    // Subtracts both 10 mm margins: portrait (210 - 20) mm gives 718 units, and landscape (297 -
    // 20) mm gives 1046.
    return int((width - 20) * UnitsPerMm);
}

int TF_Relatorio_Default5::pageHeight() const {
    const QSizeF size = QPageSize(QPageSize::A4).size(QPageSize::Millimeter);
    const double height = m_orientation == QPageLayout::Portrait ? size.height() : size.width();
    return int((height - 20) * UnitsPerMm);
}

int TF_Relatorio_Default5::rowsPerPage() const {
    // Portrait gives (1046 - 48 - 20 - 20) / 16 = 59 rows, and landscape gives (718 - 88) / 16 =
    // 39; at least one row is always kept.
    return std::max(1, (pageHeight() - HeaderHeight - ColumnHeaderHeight - FooterHeight) /
                           DetailHeight);
}

int TF_Relatorio_Default5::pageCount() {
    const int rows = DataSet && DataSet->isActive() ? DataSet->recordCount() : 0;
    // Rounds up and keeps at least one page: 120 records in portrait give (120 + 58) / 59 = 3
    // pages, and a closed or empty dataset still gives one.
    return std::max(1, (rows + rowsPerPage() - 1) / rowsPerPage());
}

void TF_Relatorio_Default5::paintBand(QPainter& painter, const std::vector<Printable>& band,
                                      int top, int height, int row) {
    for (const Printable& p : band) {
        QFont font = painter.font();
        font.setBold(p.bold);
        painter.setFont(font);
        QString text = p.text;
        // Only data items on a detail row (row >= 0) read the dataset. Header and footer bands
        // pass -1 and print their text, and a field name that is not found leaves the item's text
        // unchanged.
        if (!p.fieldName.isEmpty() && DataSet && row >= 0) {
            const int field = DataSet->fieldIndex(p.fieldName.toStdString());
            if (field >= 0)
                text = DisplayFormat::value(DataSet->valueAt(row, field), p.format);
        }
        painter.drawText(QRect(p.left, top, p.width, height),
                         (p.rightAligned ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter,
                         text);
    }
}

void TF_Relatorio_Default5::paintPage(QPainter& painter, int page) {
    QFont font("Arial");
    font.setPixelSize(10);
    painter.setFont(font);
    const int width = bandWidth();
    if (!Logo.isNull())
        painter.drawImage(
            QRect(0, 0, HeaderHeight * Logo.width() / std::max(1, Logo.height()), HeaderHeight - 4),
            Logo);
    QFont titleFont = font;
    titleFont.setPixelSize(14);
    titleFont.setBold(true);
    painter.setFont(titleFont);
    painter.drawText(QRect(0, 0, width, HeaderHeight), Qt::AlignRight | Qt::AlignVCenter, QRLabel1);
    painter.setFont(font);

    paintBand(painter, ColumnHeader, HeaderHeight, ColumnHeaderHeight, -1);
    const int rows = DataSet && DataSet->isActive() ? DataSet->recordCount() : 0;
    int top = HeaderHeight + ColumnHeaderHeight;
    // Page n prints the records from (n - 1) × rowsPerPage up to, but not including, n ×
    // rowsPerPage, cut off at the record count. With 59 rows per page, page 2 shows records 59 to
    // 117.
    for (int row = (page - 1) * rowsPerPage(); row < std::min(rows, page * rowsPerPage()); ++row) {
        paintBand(painter, Detail, top, DetailHeight, row);
        top += DetailHeight;
    }
    const int footerTop = pageHeight() - FooterHeight;
    painter.drawLine(0, footerTop, width, footerTop);
    painter.drawText(QRect(0, footerTop, width, FooterHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral(" ORVIX - Sistemas Corporativos"));
    // The placeholders are replaced in a copy, so Footer keeps them for the next page.
    std::vector<Printable> footer = Footer;
    for (Printable& p : footer) {
        if (p.text == "#EMISSAO")
            p.text = PrintTime.toString("dd/MM/yyyy hh:mm:ss");
        else if (p.text == "#PAGINA")
            p.text = QString::number(page);
    }
    paintBand(painter, footer, footerTop, FooterHeight, -1);
}

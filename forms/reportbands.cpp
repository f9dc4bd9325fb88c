/*
 * Lays a dataset's records out in bands across pages, then paints them or lists their texts.
 * paginate() walks every row once: it puts the page and column headers at the top of each page, a
 * group header and footer wherever the group field's display text changes, and one detail band per
 * row. The page footer goes at a fixed bottom position, and the result is a list of placed bands
 * per page. pageCount() always repaginates, while paintPage() and pageItems() paginate only when
 * no layout exists yet. Item texts and colours are read from the dataset row that each placed band
 * carries.
 */
#include "forms/reportbands.h"

#include "datalayer/dataset.h"
#include "forms/displayformat.h"

#include <QPainter>
#include <QPrinter>

namespace {
// Report units are 1/96 inch, so one millimetre is about 3.78 units; an A4 page with 10 mm margins
// gives a 190 mm band width, 718 units after truncation.
constexpr double UnitsPerMm = 96.0 / 25.4;
}

BandedReport::BandedReport()
    : Layout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
             QPageLayout::Millimeter) {}

bool BandedReport::setLogoData(const std::string& bytes) {
    return CompanyLogo.loadFromData(reinterpret_cast<const uchar*>(bytes.data()),
                                    int(bytes.size()));
}

int BandedReport::bandWidth() const {
    return int(Layout.paintRect(QPageLayout::Millimeter).width() * UnitsPerMm);
}

void BandedReport::paginate() {
    m_pages.clear();
    // The printable height in report units (277 mm gives 1046); body bands must end above
    // bodyBottom, where the page footer starts.
    const int pageHeight = int(Layout.paintRect(QPageLayout::Millimeter).height() * UnitsPerMm);
    const int bodyBottom = pageHeight - PageFooter.height;
    int top = 0;
    auto newPage = [&] {
        m_pages.emplace_back();
        top = 0;
        // A header of zero height is skipped, but its zero height is still added, so top ends as
        // the sum of the header heights.
        for (const ReportBand* band : {&PageHeader, &ColumnHeader}) {
            if (band->height > 0)
                m_pages.back().push_back({band, -1, top});
            top += band->height;
        }
    };
    auto place = [&](const ReportBand& band, int row) {
        if (band.height <= 0)
            return;
        // A band that would cross bodyBottom moves to a new page, except on a page holding only
        // headers; there it is placed anyway and overflows, so a band taller than the body cannot
        // open pages forever.
        if (top + band.height > bodyBottom && top > PageHeader.height + ColumnHeader.height)
            newPage();
        m_pages.back().push_back({&band, row, top});
        top += band.height;
    };
    newPage();
    // With no dataset, or a closed one, the report is a single page of headers and page footer
    // only.
    const int rows = DataSet && DataSet->isActive() ? DataSet->recordCount() : 0;
    const int groupIndex =
        GroupField.isEmpty() || rows == 0 ? -1 : DataSet->fieldIndex(GroupField.toStdString());
    auto groupOf = [&](int row) {
        return groupIndex < 0 ? QString()
                              : DisplayFormat::value(DataSet->valueAt(row, groupIndex), {});
    };
    for (int row = 0; row < rows; ++row) {
        // Groups break on the group field's display text, so two raw values shown alike stay in
        // one group; a negative field index turns grouping off.
        const bool starts = groupIndex >= 0 && (row == 0 || groupOf(row) != groupOf(row - 1));
        // The footer of the group that ends reads the previous row, which is the last row of that
        // group.
        if (starts && row > 0)
            place(GroupFooter, row - 1);
        if (starts)
            place(GroupHeader, row);
        place(Detail, row);
    }
    if (groupIndex >= 0 && rows > 0)
        place(GroupFooter, rows - 1);
    // Page footers are added only after all pages exist, each at the same fixed top.
    for (auto& page : m_pages)
        if (PageFooter.height > 0)
            page.push_back({&PageFooter, -1, bodyBottom});
    m_paginated = true;
}

int BandedReport::pageCount() {
    paginate(); // the dataset may have changed since the last run
    return int(m_pages.size());
}

QString BandedReport::itemText(const ReportItem& item, int row, int page) const {
    switch (item.kind) {
    case ReportItem::Label:
        return item.text;
    case ReportItem::Field: {
        // Bands with no row (-1, as page and column headers and the page footer) print their
        // fields empty, as does an unknown field name.
        const int field = DataSet && row >= 0 ? DataSet->fieldIndex(item.text.toStdString()) : -1;
        return field < 0 ? QString()
                         : DisplayFormat::value(DataSet->valueAt(row, field), item.format);
    }
    case ReportItem::PrintTime: {
        const QDate d = PrintTime.date();
        const QTime t = PrintTime.time();
        return DisplayFormat::date(orvix::DateTime::fromYmd(d.year(), d.month(), d.day(), t.hour(),
                                                            t.minute(), t.second()),
                                   item.text.isEmpty() ? QStringLiteral("dd/mm/yyyy hh:nn")
                                                       : item.text);
    }
    // page is one-based, as paintPage and pageItems pass it.
    case ReportItem::PageNumber:
        return QString::number(page);
    case ReportItem::Logo:
        break;
    }
    return {};
}

QColor BandedReport::itemColor(const ReportItem& item, int row) const {
    if (item.colorField.isEmpty() || !DataSet || row < 0)
        return {};
    const int field = DataSet->fieldIndex(item.colorField.toStdString());
    if (field < 0)
        return {};
    const QString name = DisplayFormat::value(DataSet->valueAt(row, field), {});
    // A name QColor cannot parse gives an invalid colour, which callers treat as the report's
    // default.
    return name.isEmpty() ? QColor() : QColor::fromString(name);
}

void BandedReport::paintPage(QPainter& painter, int page) {
    if (!m_paginated)
        paginate();
    // Pages are numbered from 1; any other number paints nothing.
    if (page < 1 || page > int(m_pages.size()))
        return;
    QFont base("Arial");
    base.setPixelSize(PixelSize);
    const int width = bandWidth();
    for (const Placed& placed : m_pages[page - 1]) {
        for (const ReportItem& item : placed.band->items) {
            const QRect rect = item.rect.translated(0, placed.top);
            if (item.kind == ReportItem::Logo) {
                if (!CompanyLogo.isNull()) {
                    // The logo keeps its proportions and sits at the rectangle's top-left corner.
                    const QSize size = CompanyLogo.size().scaled(rect.size(), Qt::KeepAspectRatio);
                    painter.drawImage(QRect(rect.topLeft(), size), CompanyLogo);
                }
                continue;
            }
            QFont font = base;
            font.setBold(item.bold);
            if (item.pixelSize > 0)
                font.setPixelSize(item.pixelSize);
            painter.setFont(font);
            const QColor color = itemColor(item, placed.row);
            // The pen is saved and restored around each item, so one row's colour does not carry
            // over to later items.
            const QPen pen = painter.pen();
            if (color.isValid())
                painter.setPen(color);
            painter.drawText(rect, int(item.alignment), itemText(item, placed.row, page));
            painter.setPen(pen);
        }
        if (placed.band->lineBelow) {
            // The line runs along the band's last unit row, across the full band width.
            const int y = placed.top + placed.band->height - 1;
            painter.drawLine(0, y, width, y);
        }
    }
}

std::vector<PrintedItem> BandedReport::pageItems(int page) {
    if (!m_paginated)
        paginate();
    std::vector<PrintedItem> items;
    if (page < 1 || page > int(m_pages.size()))
        return items;
    for (const Placed& placed : m_pages[page - 1])
        for (const ReportItem& item : placed.band->items)
            if (item.kind != ReportItem::Logo)
                items.push_back({itemText(item, placed.row, page), itemColor(item, placed.row)});
    return items;
}

QStringList BandedReport::pageTexts(int page) {
    QStringList texts;
    for (const PrintedItem& item : pageItems(page))
        texts << item.text;
    return texts;
}

void printToPdf(ReportDocument& report, const QString& fileName) {
    // High-resolution printer output goes into the PDF file named by fileName.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(fileName);
    report.print(printer);
}

#pragma once

#include "forms/U_Relatorio_Default5.h"

#include <QColor>
#include <QDateTime>
#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>
#include <vector>

// Something printed on a band; positions and sizes in report units (1/96 inch) inside the band.
struct ReportItem {
    enum Kind {
        Label,      // text
        Field,      // text = field name, shown in `format` (display format)
        PrintTime,  // text = date format, e.g. "dd/mm/yyyy h:nn"
        PageNumber, // the page number
        Logo,       // the report's logo, scaled into the rectangle
    };
    Kind kind = Label;
    QString text = {};
    QRect rect = {};
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool bold = false;
    int pixelSize = 0; // 0: the report's font size
    QString format = {};
    // Field whose text, where not empty, is the item's colour on that row (a QColor name):
    // one line of a report marked, e.g. a difference in red.
    QString colorField = {};
};

// What a page prints: each item's text and colour (invalid: the report's default).
struct PrintedItem {
    QString text;
    QColor color;
};

struct ReportBand {
    int height = 0; // 0: the band is not printed
    std::vector<ReportItem> items = {};
    bool lineBelow = false;
};

// A banded report over a dataset, with free page header and footer: the page header and the
// column header at the top of every page, a group header whenever the group field changes
// (and a group footer after each group), one detail band per record, the page footer at the
// bottom of every page. Bands never split: one that does not fit starts the next page.
class BandedReport : public ReportDocument {
public:
    BandedReport();

    orvix::data::DataSet* DataSet = nullptr;
    QString GroupField;
    ReportBand PageHeader, ColumnHeader, GroupHeader, Detail, GroupFooter, PageFooter;
    QImage CompanyLogo;
    QDateTime PrintTime = QDateTime::currentDateTime();
    QPageLayout Layout;
    int PixelSize = 10;

    // The logo from image bytes (as the database keeps it); false when they are no image.
    bool setLogoData(const std::string& bytes);
    int bandWidth() const;

    QPageLayout pageLayout() const override { return Layout; }
    int pageCount() override;
    void paintPage(QPainter& painter, int page) override;
    // The texts a page prints, top to bottom (what tests and a text export read).
    QStringList pageTexts(int page);
    // The same with each text's colour.
    std::vector<PrintedItem> pageItems(int page);

private:
    struct Placed {
        const ReportBand* band;
        int row; // dataset row the band's fields read; -1 none
        int top;
    };
    void paginate();
    QString itemText(const ReportItem& item, int row, int page) const;
    QColor itemColor(const ReportItem& item, int row) const;
    std::vector<std::vector<Placed>> m_pages;
    bool m_paginated = false;
};

// Writes every page of a report into a PDF file.
void printToPdf(ReportDocument& report, const QString& fileName);

#pragma once

#include <QDateTime>
#include <QImage>
#include <QPageLayout>
#include <QString>
#include <vector>

class QPainter;
class QPrinter;
namespace orvix::data {
class DataSet;
}

// A report that the preview shows and the printer prints, page by page.
class ReportDocument {
public:
    virtual ~ReportDocument() = default;
    virtual QPageLayout pageLayout() const = 0;
    virtual int pageCount() = 0;
    // `painter` is set up in report units (1/96 inch) with the origin at the printable area.
    virtual void paintPage(QPainter& painter, int page) = 0;
    // Every page on the printer (or the PDF file it was set to).
    void print(QPrinter& printer);
};

// Default banded report: A4 with 10 mm margins, page header with the company logo and the
// title label, a column-header band, a detail band repeated per record of its dataset, and a
// page footer with " ORVIX - Sistemas Corporativos", the print time and the page number.
// Positions and widths are in report units (1/96 inch).
class TF_Relatorio_Default5 : public ReportDocument {
public:
    struct Printable {
        QString text;      // labels
        QString fieldName; // data texts
        int left = 0;
        int width = 0;
        bool rightAligned = false;
        bool bold = false;
        QString format = {}; // display format of data texts
    };

    TF_Relatorio_Default5();

    QString QRLabel1; // the title
    orvix::data::DataSet* DataSet = nullptr;
    std::vector<Printable> ColumnHeader;
    std::vector<Printable> Detail;
    std::vector<Printable> Footer; // the four time and page items
    QImage Logo;
    QDateTime PrintTime = QDateTime::currentDateTime();

    QPageLayout::Orientation orientation() const { return m_orientation; }
    void setOrientation(QPageLayout::Orientation orientation) { m_orientation = orientation; }
    int bandWidth() const;

    QPageLayout pageLayout() const override;
    int pageCount() override;
    void paintPage(QPainter& painter, int page) override;

    static constexpr int HeaderHeight = 48;
    static constexpr int ColumnHeaderHeight = 20;
    static constexpr int DetailHeight = 16;
    static constexpr int FooterHeight = 20;

private:
    int rowsPerPage() const;
    int pageHeight() const;
    void paintBand(QPainter& painter, const std::vector<Printable>& band, int top, int height,
                   int row);

    QPageLayout::Orientation m_orientation = QPageLayout::Portrait;
};

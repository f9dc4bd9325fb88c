/*
 * Builds a printed listing from a grid's visible columns: each column becomes a bold header label
 * in ColumnHeader and a data item in Detail at the same left edge and width, laid left to right
 * with 10-unit gaps. Preview then hands the finished report to the modal preview dialog.
 * CriaRelatorio must run first, because Preview and campos only read the bands it fills. If the
 * company logo cannot be loaded, the listing is built without it.
 */
#include "forms/U_Listagem5.h"

#include "forms/U_Preview.h"
#include "forms/datagrid.h"
#include "routines/U_Orvix.h"

TF_Listagem5::TF_Listagem5(QWidget* owner) : m_owner(owner) {
    QRLabel1 = QStringLiteral("Visualização");
    try {
        if (auto logo = LogotipoEmpresa())
            Logo.loadFromData(reinterpret_cast<const uchar*>(logo->data()), int(logo->size()));
    } catch (...) {
        // the listing goes without the logo
    }
}

// Returns the left edge for the next item, 10 units past the rightmost end in the band. An empty
// band gives -9 + 10 = 1, and after an item at 1 with width 100 the next starts at 111.
int TF_Listagem5::nextLeft(const std::vector<Printable>& band) const {
    int right = -9; // the first printable starts at 1
    for (const Printable& p : band)
        right = std::max(right, p.left + p.width);
    return right + 10;
}

void TF_Listagem5::CriaRelatorio(DataGridView* grid, GridKind kind) {
    DataSet = grid ? grid->dataSet() : nullptr;
    if (!DataSet)
        return;
    DataSetModel* model = grid->gridModel();
    for (int column : grid->visibleColumns()) {
        const GridColumn& c = model->columns()[column];
        const int field = model->fieldIndexOf(column);
        bool right = model->isNumericColumn(column);
        // Outside a plain grid, only binary and boolean fields stay left-aligned; every other
        // field, dates included, is right-aligned.
        if (kind != PlainGrid && field >= 0) {
            const auto& def = DataSet->fieldDef(field);
            right = right || def.isDateTime() || (!def.isBinary() && !def.isBoolean());
        }
        Printable label{model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString(),
                        {},
                        nextLeft(ColumnHeader),
                        grid->columnWidth(column),
                        right,
                        true};
        Printable text{{}, c.fieldName, label.left, label.width, right, false, c.displayFormat};
        // The first column that runs past the 718-unit portrait band turns the page. The footer is
        // shifted only at that moment, since the orientation is no longer portrait for the columns
        // after it.
        if (text.left + text.width > bandWidth() && orientation() == QPageLayout::Portrait) {
            setOrientation(QPageLayout::Landscape);
            for (Printable& f : Footer)
                f.left += LandscapeShift;
        }
        // A skipped column leaves no gap, because nextLeft reads only the columns kept, so a
        // later, narrower column may still fit.
        if (text.left + text.width > bandWidth())
            continue; // does not fit even in landscape: left out
        ColumnHeader.push_back(label);
        Detail.push_back(text);
    }
}

QStringList TF_Listagem5::campos() const {
    QStringList names;
    for (const Printable& p : Detail)
        names << p.fieldName;
    return names;
}

void TF_Listagem5::Preview() {
    TF_Preview preview(m_owner);
    preview.Execute(*this);
}

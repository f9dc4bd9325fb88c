/*
 * Shows a DataSet in a table view through a DataSetModel and keeps the view's current row and the
 * dataset's current record in step. DataGridView observes the dataset only for record moves, while
 * the model observes it for content changes. The m_syncing flag stops each side from echoing the
 * other's move back. Column widths are set on every model reset and grown as rows arrive, with
 * large slices measured one column per timer tick. DataGrid stacks a band bar, the view and a
 * footer bar. It repaints both bars on column resize and scroll, because they are separate widgets
 * drawn from the header's section geometry.
 */
#include "forms/datagrid.h"

#include "forms/celleditors.h"
#include "forms/errorboundary.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

using orvix::data::DataSetChange;

DataGridView::DataGridView(QWidget* parent)
    : QTableView(parent), m_model(new DataSetModel(this)), m_cells(new CellDelegate(this)) {
    setModel(m_model);
    setItemDelegate(m_cells);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // AnyKeyPressed lets typing open an editor, while Enter outside editing is taken by
    // keyPressEvent for column moves.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    verticalHeader()->setDefaultSectionSize(20);
    verticalHeader()->setVisible(false);
    horizontalHeader()->setSectionsClickable(true);
    // Title clicks are only forwarded as titleClicked; the view itself does not sort.
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &DataGridView::titleClicked);
    // Every model reset rebuilds spans and widths; setDataSet also calls applyColumnLayout
    // directly once its observer is attached.
    connect(m_model, &QAbstractItemModel::modelReset, this, &DataGridView::applyColumnLayout);
    // rows read later (progressive opening) may be wider than the first ones
    connect(m_model, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) { rowsArrived(first, last); });
    // Single-shot, so each restart from rowsArrived postpones widening until slices stop coming
    // for 50 ms.
    m_widen.setSingleShot(true);
    connect(&m_widen, &QTimer::timeout, this, [this] { widenNextColumn(); });
    connect(this, &QAbstractItemView::doubleClicked, this,
            guardedSlot(this, [this](const QModelIndex& index) {
                // Double-clicking a group header toggles its members; data rows fall through to
                // the double-click edit trigger.
                if (m_model->isGroupRow(index.row()))
                    setGroupExpanded(index.row(), !isGroupExpanded(index.row()));
            }));
}

DataGridView::~DataGridView() {
    // followDataSet clears m_observed when the dataset is destroyed, so the observer is removed
    // only from a dataset still alive.
    if (m_observed && m_observer)
        m_observed->removeObserver(m_observer);
}

void DataGridView::rowsArrived(int first, int last) {
    // New group header rows span all columns, as applyColumnLayout does for the rows present at
    // reset.
    if (m_model->isGrouped())
        for (int row = first; row <= last; ++row)
            if (m_model->isGroupRow(row))
                setSpan(row, 0, 1, m_model->columnCount());
    // Any new rows restart widening from the first column, since columns measured earlier may now
    // be too narrow.
    m_widenNext = 0;
    // Rows 100..107 (last - first = 7) are measured at once; rows 100..108 defer measuring to the
    // timer.
    if (last - first >= 8) {
        m_widen.start(50); // a slice of a large result: more may follow
        return;
    }
    // Only unsized visible columns are touched, and std::max means they never shrink here.
    for (int c = 0; c < m_model->columnCount(); ++c)
        if (m_model->columns()[c].width <= 0 && !isColumnHidden(c))
            setColumnWidth(c, std::max(columnWidth(c), contentWidth(c)));
}

void DataGridView::widenNextColumn() {
    // Each tick measures one column and returns; fixed-width or hidden columns are skipped within
    // the same tick.
    for (; m_widenNext < m_model->columnCount(); ++m_widenNext) {
        const int c = m_widenNext;
        if (m_model->columns()[c].width > 0 || isColumnHidden(c))
            continue;
        setColumnWidth(c, std::max(columnWidth(c), contentWidth(c)));
        // Moves past the measured column so the next tick starts at the following one; the zero
        // timeout yields to the event loop between columns.
        if (++m_widenNext < m_model->columnCount())
            m_widen.start(0);
        return;
    }
}

void DataGridView::setDataSet(orvix::data::DataSet* dataSet, std::vector<GridColumn> columns) {
    // The previous dataset's observer must go before m_observed is overwritten, or it would keep
    // calling back into this view.
    if (m_observed && m_observer)
        m_observed->removeObserver(m_observer);
    m_observed = dataSet;
    m_observer = 0;
    // This resets the model, whose modelReset runs applyColumnLayout once before the new observer
    // exists.
    m_model->setDataSet(dataSet, std::move(columns));
    if (dataSet)
        m_observer = dataSet->addObserver([this](const DataSetChange& c) { followDataSet(c); });
    // Run again with the observer attached, so the dataset's current record gets selected.
    applyColumnLayout();
}

void DataGridView::setReadOnly(bool readOnly) {
    m_model->setReadOnly(readOnly);
}

void DataGridView::setGroupExpanded(int headerRow, bool expanded) {
    // Only the data rows under the header are hidden; the header row itself stays visible.
    for (int row : m_model->groupMembers(headerRow))
        setRowHidden(row, !expanded);
}

bool DataGridView::isGroupExpanded(int headerRow) const {
    const auto rows = m_model->groupMembers(headerRow);
    // A header with no members counts as expanded; otherwise the first member's visibility stands
    // for the whole group.
    return rows.empty() || !isRowHidden(rows.front());
}

void DataGridView::expandAll() {
    // Header rows are never hidden by setGroupExpanded, so unhiding every row expands every group.
    for (int row = 0; row < m_model->rowCount(); ++row)
        setRowHidden(row, false);
}

void DataGridView::applyColumnLayout() {
    // Spans from an earlier grouping would otherwise stay on rows that are now data rows.
    clearSpans();
    for (int row = 0; row < m_model->rowCount(); ++row)
        if (m_model->isGroupRow(row))
            setSpan(row, 0, 1, m_model->columnCount());
    for (int c = 0; c < m_model->columnCount(); ++c) {
        const GridColumn& column = m_model->columns()[c];
        // A hidden column with no fixed width keeps whatever width it had.
        setColumnHidden(c, !column.visible);
        if (column.width > 0) // never narrower than its title or its total, in any language
            setColumnWidth(c, std::max({column.width, horizontalHeader()->sectionSizeHint(c),
                                        footerWidth(c)}));
        else if (column.visible)
            // Unsized columns take their content's width, so a description can be read.
            setColumnWidth(c, contentWidth(c));
    }
    // Bands are fitted after the columns get their widths, since fitBands only adds width to a
    // band's last column.
    fitBands();
    if (m_observed && m_observed->recNo() >= 0) {
        // m_syncing keeps currentChanged from moving the dataset back to the record it is already
        // on.
        m_syncing = true;
        // viewRowOf maps the record through any grouping; the current column is kept, or column 0
        // when there is none.
        setCurrentIndex(m_model->index(m_model->viewRowOf(m_observed->recNo()),
                                       std::max(0, currentIndex().column())));
        m_syncing = false;
    }
}

int DataGridView::contentWidth(int column) const {
    const int title = horizontalHeader()->sectionSizeHint(column);
    // A cell hint of 500 gives 360 (MaxContentWidth); an empty column with a 10-pixel title gives
    // the 24-pixel floor.
    return std::min(std::max({sizeHintForColumn(column), title, footerWidth(column), 24}),
                    MaxContentWidth);
}

int DataGridView::footerWidth(int column) const {
    const QString text = m_model->footerText(column);
    // the footer cell's frame and margins (FooterBar) around the figure
    return text.isEmpty() ? 0 : fontMetrics().horizontalAdvance(text) + 10;
}

// Only grows columns, never shrinks them, and leaves hidden columns alone.
void DataGridView::fitFooters() {
    // A total clipped on the left would read as another figure: the column grows to show it.
    for (int c = 0; c < m_model->columnCount(); ++c)
        if (!isColumnHidden(c) && columnWidth(c) < footerWidth(c))
            setColumnWidth(c, footerWidth(c));
}

void DataGridView::fitBands() {
    // A band's caption wider than its columns would be cut: its last column takes the rest.
    const std::vector<int> visible = visibleColumns();
    // Walks runs of adjacent visible columns, in display order, that share a band; an unbanded run
    // has an empty caption and needs 0.
    for (std::size_t first = 0; first < visible.size();) {
        const QString& band = m_model->columns()[visible[first]].band;
        std::size_t last = first;
        int width = columnWidth(visible[first]);
        while (last + 1 < visible.size() && m_model->columns()[visible[last + 1]].band == band)
            width += columnWidth(visible[++last]);
        // Two columns of 40 and 50 pixels under a caption measuring 100 need 112, so the last
        // column grows from 50 to 72.
        const int needed = band.isEmpty() ? 0 : fontMetrics().horizontalAdvance(band) + 12;
        if (width < needed)
            setColumnWidth(visible[last], columnWidth(visible[last]) + needed - width);
        first = last + 1;
    }
}

std::vector<int> DataGridView::visibleColumns() const {
    std::vector<int> result;
    // Maps visual positions to logical indexes, so columns the user moved come out in their
    // displayed order.
    for (int visual = 0; visual < horizontalHeader()->count(); ++visual) {
        const int logical = horizontalHeader()->logicalIndex(visual);
        if (!isColumnHidden(logical))
            result.push_back(logical);
    }
    return result;
}

void DataGridView::followDataSet(const DataSetChange& change) {
    // The dataset is going away, so it is forgotten without calling removeObserver on it.
    if (change.kind == DataSetChange::Destroyed) {
        m_observed = nullptr;
        m_observer = 0;
        return;
    }
    // Only record moves matter here. A move made by this view itself is skipped through m_syncing,
    // and a negative row (no current record) leaves the selection as it is.
    if (change.kind != DataSetChange::CurrentMoved || m_syncing || change.row < 0)
        return;
    m_syncing = true;
    setCurrentIndex(
        m_model->index(m_model->viewRowOf(change.row), std::max(0, currentIndex().column())));
    m_syncing = false;
}

void DataGridView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    auto* ds = m_model->dataSet();
    // Group header rows map to -1, so selecting one never moves the dataset.
    const int row = current.isValid() ? m_model->dataRowOf(current.row()) : -1;
    // When the row already equals recNo, as when the selection follows the dataset, no move is
    // made.
    if (m_syncing || !ds || !ds->isActive() || row < 0 || row == ds->recNo())
        return;
    // Set before moveTo so a CurrentMoved notice delivered during the move is ignored by
    // followDataSet.
    m_syncing = true;
    ErrorBoundary::run(this, [&] { ds->moveTo(row); }); // a slot of the selection model
    m_syncing = false;
}

void DataGridView::nextColumn() {
    const auto columns = visibleColumns();
    if (columns.empty())
        return;
    const auto here = std::find(columns.begin(), columns.end(), currentIndex().column());
    // A current column not among the visible ones (for example -1 with no current index) and the
    // last visible column both go to the first visible column.
    const int next =
        (here == columns.end() || here + 1 == columns.end()) ? columns.front() : *(here + 1);
    setCurrentIndex(m_model->index(std::max(0, currentIndex().row()), next));
}

void DataGridView::commitCellEditor() {
    if (!isEditingCell())
        return;
    // indexWidget covers a widget set on the index; otherwise an open delegate editor is taken to
    // be the focused widget inside the view.
    if (QWidget* editor = indexWidget(currentIndex()))
        commitData(editor);
    else if (QWidget* focus = QApplication::focusWidget(); focus && isAncestorOf(focus))
        commitData(focus);
}

void DataGridView::keyPressEvent(QKeyEvent* event) {
    // Only Enter with no modifier outside editing moves columns; while editing, or with modifiers,
    // the base class handles the key.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        event->modifiers() == Qt::NoModifier && state() != QAbstractItemView::EditingState) {
        nextColumn();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

// ---- bands and footer ----

namespace {
// Where column `c` is drawn in the grid widget's coordinates: the header already sits inside
// the view's frame, and sectionViewportPosition already follows the horizontal scroll.
QRect columnRect(const DataGridView* view, int c, int height) {
    const auto* header = view->horizontalHeader();
    // sectionViewportPosition goes negative for columns scrolled off to the left, so their rects
    // start left of the strip and are cut by the painter's clip.
    return {view->x() + header->x() + header->sectionViewportPosition(c), 0, header->sectionSize(c),
            height};
}
QRect visibleStrip(const DataGridView* view, int height) {
    const auto* header = view->horizontalHeader();
    // Spans only the header's width, so the bars draw nothing outside the columns' area.
    return {view->x() + header->x(), 0, header->width(), height};
}
} // namespace

class DataGrid::BandBar : public QWidget {
public:
    explicit BandBar(DataGridView* view, QWidget* parent) : QWidget(parent), m_view(view) {
        setFixedHeight(20);
    }
    // Consecutive visible columns with the same band make one band.
    std::vector<std::pair<QString, QRect>> bands() const {
        std::vector<std::pair<QString, QRect>> result;
        for (int c : m_view->visibleColumns()) {
            const QString band = m_view->gridModel()->columns()[c].band;
            const QRect r = columnRect(m_view, c, height());
            // Only adjacent columns merge: a band split by another band's column appears twice,
            // and each run of unbanded columns forms an entry with an empty caption.
            if (!result.empty() && result.back().first == band)
                result.back().second = result.back().second.united(r);
            else
                result.emplace_back(band, r);
        }
        return result;
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setClipRect(visibleStrip(m_view, height()));
        for (const auto& [caption, rect] : bands()) {
            // Shrinking by one pixel keeps the outline's right and bottom edges within the rect's
            // own pixels.
            p.drawRect(rect.adjusted(0, 0, -1, -1));
            p.drawText(rect, Qt::AlignCenter, caption);
        }
    }

private:
    DataGridView* m_view;
};

class DataGrid::FooterBar : public QWidget {
public:
    explicit FooterBar(DataGridView* view, QWidget* parent) : QWidget(parent), m_view(view) {
        setFixedHeight(20);
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setClipRect(visibleStrip(m_view, height()));
        auto* model = m_view->gridModel();
        for (int c : m_view->visibleColumns()) {
            const QRect r = columnRect(m_view, c, height());
            const QString text = model->footerText(c);
            // Columns without a footer get no cell frame at all.
            if (text.isEmpty())
                continue;
            p.drawRect(r.adjusted(0, 0, -1, -1));
            // The text is inset 3 pixels on each side, and numeric columns align right like their
            // cells.
            p.drawText(r.adjusted(3, 0, -3, 0),
                       (model->isNumericColumn(c) ? Qt::AlignRight : Qt::AlignLeft) |
                           Qt::AlignVCenter,
                       text);
        }
    }

private:
    DataGridView* m_view;
};

DataGrid::DataGrid(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_view = new DataGridView(this);
    m_bands = new BandBar(m_view, this);
    m_footer = new FooterBar(m_view, this);
    layout->addWidget(m_bands);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_footer);
    // Both bars stay hidden until setDataSet finds a column with a band or a footer.
    m_bands->hide();
    m_footer->hide();
    setFocusProxy(m_view);
    auto repaint = [this] {
        m_bands->update();
        m_footer->update();
    };
    // The view does not repaint the bars, so resizes and horizontal scrolling must refresh them.
    connect(m_view->horizontalHeader(), &QHeaderView::sectionResized, this, repaint);
    connect(m_view->horizontalScrollBar(), &QScrollBar::valueChanged, this, repaint);
    // New totals may be wider than their columns, so the columns are refitted before the footer is
    // redrawn.
    connect(gridModel(), &DataSetModel::footersChanged, this, [this, repaint] {
        m_view->fitFooters();
        repaint();
    });
}

void DataGrid::setDataSet(orvix::data::DataSet* dataSet, std::vector<GridColumn> columns) {
    m_view->setDataSet(dataSet, std::move(columns));
    // Visibility is decided from the resolved columns, so a dataset shown with default columns has
    // neither bar.
    bool banded = false, footers = false;
    for (const auto& c : gridModel()->columns()) {
        banded = banded || !c.band.isEmpty();
        footers = footers || c.footer != GridColumn::NoFooter;
    }
    m_bands->setVisible(banded);
    // setFooterVisible can change this afterwards, until the next setDataSet decides again.
    m_footer->setVisible(footers);
}

QWidget* DataGrid::footer() const {
    return m_footer;
}

void DataGrid::setFooterVisible(bool visible) {
    m_footer->setVisible(visible);
}

QStringList DataGrid::footerTexts() const {
    QStringList texts;
    // One entry per model column, hidden ones included, with an empty string where a column has no
    // footer.
    for (int c = 0; c < gridModel()->columnCount(); ++c)
        texts << gridModel()->footerText(c);
    return texts;
}

QStringList DataGrid::bandCaptions() const {
    QStringList captions;
    // Taken from the drawn bands, so only visible columns count, in display order, with an empty
    // caption for each unbanded run.
    for (const auto& band : m_bands->bands())
        captions << band.first;
    return captions;
}

QRect DataGrid::footerCellRect(int column) const {
    // y is 0 and the height is the footer's, matching how FooterBar paints the cell.
    return columnRect(m_view, column, m_footer->height());
}

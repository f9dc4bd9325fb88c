#pragma once

#include "forms/datasetmodel.h"

#include <QTableView>
#include <QTimer>
#include <QWidget>

class CellDelegate;
class QLabel;

// The grid control of the screens: a table view over a DataSetModel that follows the
// dataset's current record both ways. Enter moves to the next column (the last wraps to the
// first); a title click is reported for re-sorting.
class DataGridView : public QTableView {
    Q_OBJECT
public:
    explicit DataGridView(QWidget* parent = nullptr);
    ~DataGridView() override;

    void setDataSet(orvix::data::DataSet* dataSet, std::vector<GridColumn> columns = {});
    DataSetModel* gridModel() const { return m_model; }
    orvix::data::DataSet* dataSet() const { return m_model->dataSet(); }
    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return m_model->isReadOnly(); }
    // Visible columns in display order.
    std::vector<int> visibleColumns() const;
    void nextColumn();
    // Grouped grids: show or hide the records under a group header row.
    void setGroupExpanded(int headerRow, bool expanded);
    bool isGroupExpanded(int headerRow) const;
    void expandAll();
    bool isEditingCell() const { return state() == QAbstractItemView::EditingState; }
    // Writes the text of an open cell editor into the record.
    void commitCellEditor();
    // Per-column editors and hooks, the colour of editable cells (celleditors.h).
    CellDelegate* cells() const { return m_cells; }
    // Widest a column sized from its content may grow.
    static constexpr int MaxContentWidth = 360;
    // The width a column sized from its content takes: its widest cell or its title.
    int contentWidth(int column) const;
    // Width the column's total needs (0 without one).
    int footerWidth(int column) const;
    // Widens every column whose total would not fit.
    void fitFooters();
    void fitBands();

signals:
    void titleClicked(int column);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    void applyColumnLayout();
    void followDataSet(const orvix::data::DataSetChange& change);
    void rowsArrived(int first, int last);
    void widenNextColumn();

    DataSetModel* m_model;
    CellDelegate* m_cells;
    orvix::data::DataSet* m_observed = nullptr;
    int m_observer = 0;
    bool m_syncing = false;
    // Unsized columns grow to rows read later, one column a turn of the event loop once the
    // rows stop coming (measuring a column reads a thousand rows of it).
    QTimer m_widen;
    int m_widenNext = 0;
};

// A grid with an optional band row above the titles and a footer row of summaries.
class DataGrid : public QWidget {
    Q_OBJECT
public:
    explicit DataGrid(QWidget* parent = nullptr);

    void setDataSet(orvix::data::DataSet* dataSet, std::vector<GridColumn> columns = {});
    DataGridView* view() const { return m_view; }
    DataSetModel* gridModel() const { return m_view->gridModel(); }
    void setFooterVisible(bool visible);
    // The footer row (hidden while its totals would cover only part of the rows).
    QWidget* footer() const;
    // Texts of the footer cells, one per column (for tests and printing).
    QStringList footerTexts() const;
    QStringList bandCaptions() const;
    // Where the footer cell of `column` is drawn, in the footer row's coordinates; it stays under
    // the column's title whatever the horizontal scroll.
    QRect footerCellRect(int column) const;

private:
    class BandBar;
    class FooterBar;
    BandBar* m_bands;
    DataGridView* m_view;
    FooterBar* m_footer;
};

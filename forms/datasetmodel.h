#pragma once

#ifndef Q_MOC_RUN // moc cannot parse the C++20 library headers these pull in
#include "datalayer/dataset.h"
#endif

#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <QString>
#include <functional>
#include <vector>

// A stored code a grid shows as a word and a colour ("A" as "Aceito" in green).
struct CodeText {
    QString code;
    const char* context; // translation context of `text`
    const char* text;
    QColor colour = {}; // the cell's background; none when invalid
};

// One grid column over a dataset field.
struct GridColumn {
    enum Footer { NoFooter, Sum, Count };
    QString fieldName = {};
    QString caption = {};       // the field name when empty
    int width = 0;              // pixels; 0 = the view's default
    QString displayFormat = {}; // "#,0.00", "dd/mm/yyyy hh:nn", ...
    bool readOnly = false;
    bool visible = true;
    QString band = {};                // banded views: caption of the band above the column
    Footer footer = NoFooter;         // footer summary
    QString footerFormat = {};        // e.g. "Total:,0"
    QString editMask = {};            // e.g. EditMask::cnpj().text(): shown masked, stored as typed
    std::vector<CodeText> codes = {}; // shown as words and colours instead of the stored codes
};

// A grid model over a DataSet: one row per visible record, cells formatted by their column,
// editable cells written into the record (which enters edit state), footer summaries.
class DataSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DataSetModel(QObject* parent = nullptr);
    ~DataSetModel() override;

    // Without columns every field of the dataset becomes a column.
    void setDataSet(orvix::data::DataSet* dataSet, std::vector<GridColumn> columns = {});
    orvix::data::DataSet* dataSet() const { return m_dataSet; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    // Rows whose data a screen keeps read-only (sent records, say): none when unset.
    void setRowEditable(std::function<bool(int dataRow)> editable) {
        m_rowEditable = std::move(editable);
    }
    bool isReadOnly() const { return m_readOnly; }

    const std::vector<GridColumn>& columns() const { return m_columns; }
    GridColumn& column(int index) { return m_columns.at(index); }
    int fieldIndexOf(int column) const;
    // The value of a dataset row (not a view row) in its native type, and its formatted text.
    orvix::data::Value cellValue(int dataRow, int column) const;
    QString cellText(int dataRow, int column) const;
    int dataRowCount() const { return m_rows; }

    // Grouping: rows gathered under one header row per distinct value of a field (in order of
    // first appearance); empty field = no grouping.
    void setGroupField(const QString& fieldName, const QString& caption = {});
    const QString& groupField() const { return m_groupField; }
    bool isGrouped() const { return m_groupIndex >= 0; }
    bool isGroupRow(int viewRow) const;
    int dataRowOf(int viewRow) const; // -1 for a group row
    int viewRowOf(int dataRow) const;
    // View rows of the records of the group whose header is at `headerRow`.
    std::vector<int> groupMembers(int headerRow) const;
    bool isNumericColumn(int column) const;
    bool isDateColumn(int column) const;
    QString footerText(int column) const;
    orvix::Decimal footerSum(int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

signals:
    void footersChanged();

private:
    void detach();
    void onChange(const orvix::data::DataSetChange& change);
    void reset();
    void resolveColumns();
    void buildGroups();
    QString groupKey(int dataRow) const;
    // Rows read again in place: their cells may differ; a record that changed group gathers
    // every row again.
    void rowsReread();
    // Rows put after the last: below it, or, grouped, under the last group or new ones after
    // it (any other group gathers every row again).
    void rowsAppended(int first);
    bool appendToGroups(int first);
    void invalidateSums();
    struct Entry {
        int dataRow; // -1: group header
        int size;    // records of the group (headers only)
        QString key; // the group's value
    };
    // A footer's sum and the rows it covers (the first `rows`; -1: not summed).
    struct FooterSum {
        orvix::Decimal value;
        int rows = -1;
    };

    orvix::data::DataSet* m_dataSet = nullptr;
    int m_observer = 0;
    std::vector<GridColumn> m_columns;
    std::vector<GridColumn> m_requested;
    std::vector<int> m_fieldIndex;
    bool m_readOnly = true;
    std::function<bool(int dataRow)> m_rowEditable;
    QString m_groupField;
    QString m_groupCaption;
    int m_groupIndex = -1;
    std::vector<Entry> m_entries;
    QHash<QString, int> m_groupHeader; // group value -> its header's view row
    int m_rows = 0;
    mutable std::vector<FooterSum> m_sums; // per column, kept up to date as rows come
};

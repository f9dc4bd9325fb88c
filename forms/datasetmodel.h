#pragma once

#ifndef Q_MOC_RUN // moc cannot parse the C++20 library headers these pull in
#include "dataset.h"
#endif

#include <QAbstractTableModel>
#include <QString>
#include <vector>

// One grid column over a dataset field.
struct GridColumn {
    enum Footer { NoFooter, Sum, Count };
    QString fieldName = {};
    QString caption = {};       // the field name when empty
    int width = 0;              // pixels; 0 = the view's default
    QString displayFormat = {}; // "#,0.00", "dd/mm/yyyy hh:nn", ...
    bool readOnly = false;
    bool visible = true;
    QString band = {};         // banded views: caption of the band above the column
    Footer footer = NoFooter;  // footer summary
    QString footerFormat = {}; // e.g. "Total:,0"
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
    bool isReadOnly() const { return m_readOnly; }

    const std::vector<GridColumn>& columns() const { return m_columns; }
    GridColumn& column(int index) { return m_columns.at(index); }
    int fieldIndexOf(int column) const;
    // The column's value in its native type (exports), and its formatted text.
    orvix::data::Value cellValue(int row, int column) const;
    QString cellText(int row, int column) const;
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
    void resolveColumns();

    orvix::data::DataSet* m_dataSet = nullptr;
    int m_observer = 0;
    std::vector<GridColumn> m_columns;
    std::vector<GridColumn> m_requested;
    std::vector<int> m_fieldIndex;
    bool m_readOnly = true;
    int m_rows = 0;
};

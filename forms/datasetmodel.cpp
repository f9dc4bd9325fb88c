#include "datasetmodel.h"

#include "displayformat.h"

using orvix::Decimal;
using orvix::data::DataSet;
using orvix::data::DataSetChange;
using orvix::data::Value;

DataSetModel::DataSetModel(QObject* parent) : QAbstractTableModel(parent) {}

DataSetModel::~DataSetModel() {
    detach();
}

void DataSetModel::detach() {
    if (m_dataSet && m_observer)
        m_dataSet->removeObserver(m_observer);
    m_observer = 0;
}

void DataSetModel::setDataSet(DataSet* dataSet, std::vector<GridColumn> columns) {
    beginResetModel();
    detach();
    m_dataSet = dataSet;
    m_requested = std::move(columns);
    if (m_dataSet)
        m_observer = m_dataSet->addObserver([this](const DataSetChange& c) { onChange(c); });
    resolveColumns();
    endResetModel();
    emit footersChanged();
}

void DataSetModel::resolveColumns() {
    m_columns = m_requested;
    if (m_columns.empty() && m_dataSet)
        for (int i = 0; i < m_dataSet->fieldCount(); ++i)
            m_columns.push_back(
                GridColumn{.fieldName = QString::fromStdString(m_dataSet->fieldDef(i).name)});
    m_fieldIndex.clear();
    for (const auto& column : m_columns)
        m_fieldIndex.push_back(m_dataSet && m_dataSet->isActive()
                                   ? m_dataSet->fieldIndex(column.fieldName.toStdString())
                                   : -1);
    m_rows = m_dataSet && m_dataSet->isActive() ? m_dataSet->recordCount() : 0;
}

void DataSetModel::onChange(const DataSetChange& change) {
    switch (change.kind) {
    case DataSetChange::Reset:
        beginResetModel();
        resolveColumns();
        endResetModel();
        break;
    case DataSetChange::RowInserted:
        beginInsertRows({}, change.row, change.row);
        m_rows = m_dataSet->recordCount();
        endInsertRows();
        break;
    case DataSetChange::RowRemoved:
        beginRemoveRows({}, change.row, change.row);
        m_rows = m_dataSet->recordCount();
        endRemoveRows();
        break;
    case DataSetChange::RowChanged:
    case DataSetChange::FieldChanged:
        if (change.row >= 0 && change.row < m_rows)
            emit dataChanged(index(change.row, 0), index(change.row, columnCount() - 1));
        break;
    case DataSetChange::CurrentMoved:
    case DataSetChange::StateChanged:
        return;
    }
    emit footersChanged();
}

int DataSetModel::fieldIndexOf(int column) const {
    return column >= 0 && column < int(m_fieldIndex.size()) ? m_fieldIndex[column] : -1;
}

Value DataSetModel::cellValue(int row, int column) const {
    const int field = fieldIndexOf(column);
    if (field < 0 || row < 0 || row >= m_rows)
        return orvix::data::Null{};
    return m_dataSet->valueAt(row, field);
}

QString DataSetModel::cellText(int row, int column) const {
    return DisplayFormat::value(cellValue(row, column), m_columns.at(column).displayFormat);
}

bool DataSetModel::isNumericColumn(int column) const {
    const int field = fieldIndexOf(column);
    return field >= 0 && m_dataSet->fieldDef(field).isNumeric();
}

bool DataSetModel::isDateColumn(int column) const {
    const int field = fieldIndexOf(column);
    return field >= 0 && m_dataSet->fieldDef(field).isDateTime();
}

Decimal DataSetModel::footerSum(int column) const {
    Decimal sum;
    for (int row = 0; row < m_rows; ++row) {
        const Value v = cellValue(row, column);
        if (const auto* d = std::get_if<Decimal>(&v))
            sum += *d;
        else if (const auto* i = std::get_if<std::int64_t>(&v))
            sum += Decimal(static_cast<long long>(*i));
        else if (const auto* f = std::get_if<double>(&v))
            sum += Decimal::fromString(orvix::data::toText(*f));
    }
    return sum;
}

QString DataSetModel::footerText(int column) const {
    const GridColumn& c = m_columns.at(column);
    switch (c.footer) {
    case GridColumn::Sum:
        return DisplayFormat::number(footerSum(column), c.footerFormat);
    case GridColumn::Count:
        return DisplayFormat::number(Decimal(static_cast<long long>(m_rows)), c.footerFormat);
    case GridColumn::NoFooter:
        break;
    }
    return {};
}

int DataSetModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_rows;
}

int DataSetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant DataSetModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return cellText(index.row(), index.column());
    case Qt::EditRole:
        return DisplayFormat::editText(cellValue(index.row(), index.column()));
    case Qt::TextAlignmentRole:
        return int((isNumericColumn(index.column()) ? Qt::AlignRight : Qt::AlignLeft) |
                   Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole) {
        const GridColumn& c = m_columns[section];
        return c.caption.isEmpty() ? c.fieldName : c.caption;
    }
    return {};
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && !m_readOnly && !m_columns[index.column()].readOnly &&
        fieldIndexOf(index.column()) >= 0)
        f |= Qt::ItemIsEditable;
    return f;
}

bool DataSetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    if (m_dataSet->recNo() != index.row())
        m_dataSet->moveTo(index.row());
    m_dataSet->edit();
    m_dataSet->field(fieldIndexOf(index.column())).setAsString(value.toString().toStdString());
    return true;
}

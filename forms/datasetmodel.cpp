/*
 * Presents a DataSet as a Qt table. Each GridColumn is a column bound to a field by name, and each
 * record is a row. When a group field is set, records are instead ordered under bold header rows
 * by the field's displayed value. The model observes the dataset and turns each change into a
 * reset, a row insert or remove, or dataChanged, usually followed by footersChanged. In grouped
 * mode m_entries holds the view rows, with header entries having dataRow -1, and dataRowOf and
 * viewRowOf translate between view rows and record rows. Footer sums are cached per column and
 * extended only over rows added since they were last computed.
 */
#include "forms/datasetmodel.h"

#include "forms/displayformat.h"
#include "forms/editmask.h"
#include "forms/errorboundary.h"

#include <QCoreApplication>
#include <QFont>
#include <map>

using orvix::Decimal;
using orvix::data::DataSet;
using orvix::data::DataSetChange;
using orvix::data::Value;

DataSetModel::DataSetModel(QObject* parent) : QAbstractTableModel(parent) {}

DataSetModel::~DataSetModel() {
    detach();
}

void DataSetModel::detach() {
    // Only the observer id is cleared here; callers replace or clear m_dataSet themselves.
    if (m_dataSet && m_observer)
        m_dataSet->removeObserver(m_observer);
    m_observer = 0;
}

void DataSetModel::setDataSet(DataSet* dataSet, std::vector<GridColumn> columns) {
    beginResetModel();
    detach();
    m_dataSet = dataSet;
    // Requested columns are kept apart from the resolved ones, so every reset resolves them again
    // against the dataset's fields.
    m_requested = std::move(columns);
    if (m_dataSet)
        m_observer = m_dataSet->addObserver([this](const DataSetChange& c) { onChange(c); });
    resolveColumns();
    endResetModel();
    // Emitted after the reset, so listeners measure the totals against the new columns.
    emit footersChanged();
}

void DataSetModel::resolveColumns() {
    m_columns = m_requested;
    // With no requested columns, there is one column per field, in field order, carrying only the
    // field name.
    if (m_columns.empty() && m_dataSet)
        for (int i = 0; i < m_dataSet->fieldCount(); ++i)
            m_columns.push_back(
                GridColumn{.fieldName = QString::fromStdString(m_dataSet->fieldDef(i).name)});
    m_fieldIndex.clear();
    // A column maps to -1 while the dataset is missing or inactive; such a column shows Null and
    // is never editable.
    for (const auto& column : m_columns)
        m_fieldIndex.push_back(m_dataSet && m_dataSet->isActive()
                                   ? m_dataSet->fieldIndex(column.fieldName.toStdString())
                                   : -1);
    // m_rows must be set before buildGroups, which walks rows 0..m_rows-1.
    m_rows = m_dataSet && m_dataSet->isActive() ? m_dataSet->recordCount() : 0;
    m_sums.assign(m_columns.size(), {});
    buildGroups();
}

void DataSetModel::reset() {
    beginResetModel();
    resolveColumns();
    endResetModel();
}

void DataSetModel::invalidateSums() {
    m_sums.assign(m_columns.size(), {});
}

QString DataSetModel::groupKey(int dataRow) const {
    // Grouping is by displayed text with no format, so values that display alike share a group.
    return DisplayFormat::value(m_dataSet->valueAt(dataRow, m_groupIndex), {});
}

void DataSetModel::setGroupField(const QString& fieldName, const QString& caption) {
    beginResetModel();
    m_groupField = fieldName;
    // An empty field name ungroups, because buildGroups then finds no group index.
    m_groupCaption = caption.isEmpty() ? fieldName : caption;
    buildGroups();
    endResetModel();
}

void DataSetModel::buildGroups() {
    m_entries.clear();
    m_groupHeader.clear();
    m_groupIndex = m_groupField.isEmpty() || !m_dataSet || !m_dataSet->isActive()
                       ? -1
                       : m_dataSet->fieldIndex(m_groupField.toStdString());
    if (m_groupIndex < 0)
        return;
    std::vector<QString> order;
    // The map only collects members; `order` keeps the groups in the order their first record
    // appears.
    std::map<QString, std::vector<int>> members;
    for (int row = 0; row < m_rows; ++row) {
        const QString key = groupKey(row);
        auto& list = members[key];
        if (list.empty())
            order.push_back(key);
        list.push_back(row);
    }
    // Keys A, B, A on rows 0..2 give entries [A header size 2, row 0, row 2, B header size 1, row
    // 1], with A's header at view row 0 and B's at 3.
    for (const QString& key : order) {
        const auto& list = members[key];
        m_groupHeader.insert(key, int(m_entries.size()));
        m_entries.push_back({-1, int(list.size()), key});
        for (int row : list)
            m_entries.push_back({row, 0, key});
    }
}

// Rows after the last one come in slices of a large result: the last group grows or new ones
// follow it, each slice inserted below the rows in view.
bool DataSetModel::appendToGroups(int first) {
    const int count = m_dataSet->recordCount();
    // The last entry's key finds the header of the group that ends the view.
    const int lastHeader = m_entries.empty() ? -1 : m_groupHeader.value(m_entries.back().key, -1);
    std::vector<Entry> added;
    QHash<QString, int> newHeaders;          // value -> header's place in `added`
    // -2 means no group exists yet, so the first row opens one; -1 means rows still extend the
    // last existing group; 0 or more is the index of a new header in `added`.
    int current = lastHeader >= 0 ? -1 : -2; // header of the group being filled: -1 the last one
    int grownLast = 0;
    for (int row = first; row < count; ++row) {
        const QString key = groupKey(row);
        const bool sameGroup = current == -1  ? key == m_entries[lastHeader].key
                               : current >= 0 ? key == added[current].key
                                              : false;
        if (!sameGroup) {
            // A key that already has a header but is not the group being filled would need rows
            // placed above the end; returning false makes the caller reset.
            if (m_groupHeader.contains(key) || newHeaders.contains(key))
                return false; // a group above gets rows: gathered again
            current = int(added.size());
            newHeaders.insert(key, current);
            added.push_back({-1, 0, key});
        }
        // Rows continuing the last group are counted for its existing header, and rows of new
        // groups on their header in `added`.
        if (current == -1)
            ++grownLast;
        else
            ++added[current].size;
        added.push_back({row, 0, key});
    }
    // With 20 entries ending in group X and new keys X, X, Y, `added` is [X row, X row, Y header,
    // Y row], inserted as view rows 20..23; X's size grows by 2 and Y's header maps to 22.
    const int start = int(m_entries.size());
    // The structures change only between beginInsertRows and endInsertRows, as Qt requires for
    // attached views.
    beginInsertRows({}, start, start + int(added.size()) - 1);
    for (auto it = newHeaders.cbegin(); it != newHeaders.cend(); ++it)
        m_groupHeader.insert(it.key(), start + it.value());
    if (grownLast)
        m_entries[lastHeader].size += grownLast;
    m_entries.insert(m_entries.end(), added.begin(), added.end());
    m_rows = count;
    endInsertRows();
    // X's header caption shows the member count, so that row is refreshed.
    if (grownLast) // its count of records
        emit dataChanged(index(lastHeader, 0), index(lastHeader, columnCount() - 1));
    return true;
}

void DataSetModel::rowsReread() {
    invalidateSums();
    // A changed record count cannot be matched to the existing rows, so the model is rebuilt.
    if (m_dataSet->recordCount() != m_rows) {
        reset();
        return;
    }
    for (const Entry& entry : m_entries)
        if (entry.dataRow >= 0 && groupKey(entry.dataRow) != entry.key) {
            reset();
            return;
        }
    // With no rows, index(-1, ...) would be invalid, so nothing is emitted.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void DataSetModel::rowsAppended(int first) {
    const int count = m_dataSet->recordCount();
    // The slice must start right after the rows already shown and add at least one; anything else
    // means the model is out of step.
    if (first != m_rows || count <= m_rows) {
        reset(); // out of step with the dataset
        return;
    }
    if (isGrouped()) {
        if (!appendToGroups(first))
            reset();
    } else {
        beginInsertRows({}, m_rows, count - 1);
        m_rows = count;
        endInsertRows();
    }
    // the sums follow the slices, so the last one costs no more than the others
    for (int c = 0; c < columnCount(); ++c)
        if (m_columns[c].footer == GridColumn::Sum)
            footerSum(c);
}

bool DataSetModel::isGroupRow(int viewRow) const {
    // Out-of-range rows, and every row of an ungrouped model, are not headers.
    return isGrouped() && viewRow >= 0 && viewRow < int(m_entries.size()) &&
           m_entries[viewRow].dataRow < 0;
}

int DataSetModel::dataRowOf(int viewRow) const {
    // Ungrouped, the view row is returned unchecked.
    if (!isGrouped())
        return viewRow;
    return viewRow >= 0 && viewRow < int(m_entries.size()) ? m_entries[viewRow].dataRow : -1;
}

int DataSetModel::viewRowOf(int dataRow) const {
    if (!isGrouped())
        return dataRow;
    // A linear scan over all entries; a record not in the view gives -1.
    for (int i = 0; i < int(m_entries.size()); ++i)
        if (m_entries[i].dataRow == dataRow)
            return i;
    return -1;
}

std::vector<int> DataSetModel::groupMembers(int headerRow) const {
    std::vector<int> rows;
    if (!isGroupRow(headerRow))
        return rows;
    // Members are the data entries after the header, up to the next header or the end.
    for (int i = headerRow + 1; i < int(m_entries.size()) && m_entries[i].dataRow >= 0; ++i)
        rows.push_back(i);
    return rows;
}

void DataSetModel::onChange(const DataSetChange& change) {
    // The dataset is being destroyed, so its observer is dropped without removeObserver. The
    // requested columns stay, now bound to no field and with zero rows.
    if (change.kind == DataSetChange::Destroyed) {
        beginResetModel();
        m_dataSet = nullptr;
        m_observer = 0;
        resolveColumns();
        endResetModel();
        return;
    }
    // Record moves and state changes leave cell contents and totals unchanged.
    if (change.kind == DataSetChange::CurrentMoved || change.kind == DataSetChange::StateChanged)
        return;
    if (change.kind == DataSetChange::RowsReread || change.kind == DataSetChange::RowsAppended) {
        if (change.kind == DataSetChange::RowsReread)
            rowsReread();
        else
            rowsAppended(change.row);
        emit footersChanged();
        return;
    }
    // Any other change may alter the values being summed.
    invalidateSums();
    // In a grouped model, an insert, remove or row change can move records between groups, so only
    // single-field changes are patched in place.
    if (isGrouped() && change.kind != DataSetChange::FieldChanged) {
        reset(); // a record may change group: gather again
        emit footersChanged();
        return;
    }
    switch (change.kind) {
    case DataSetChange::Reset:
        reset();
        break;
    case DataSetChange::RowInserted:
        // Ungrouped, view rows are record rows, so the dataset's row number is used directly.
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
        // Notices for rows at or past m_rows are ignored, as are records that viewRowOf cannot
        // find.
        if (const int row = viewRowOf(change.row); row >= 0 && change.row < m_rows)
            emit dataChanged(index(row, 0), index(row, columnCount() - 1));
        break;
    default:
        // Unknown kinds return without footersChanged.
        return;
    }
    emit footersChanged();
}

int DataSetModel::fieldIndexOf(int column) const {
    // Out-of-range columns map to no field.
    return column >= 0 && column < int(m_fieldIndex.size()) ? m_fieldIndex[column] : -1;
}

Value DataSetModel::cellValue(int row, int column) const {
    const int field = fieldIndexOf(column);
    // Header rows reach here as row -1 and get Null.
    if (field < 0 || row < 0 || row >= m_rows)
        return orvix::data::Null{};
    return m_dataSet->valueAt(row, field);
}

namespace {
const CodeText* codeOf(const GridColumn& c, const QString& text) {
    // Codes are matched on their exact text, and the first matching entry wins.
    for (const CodeText& code : c.codes)
        if (code.code == text)
            return &code;
    return nullptr;
}
} // namespace

QString DataSetModel::cellText(int row, int column) const {
    const GridColumn& c = m_columns.at(column);
    const QString text = DisplayFormat::value(cellValue(row, column), c.displayFormat);
    // A code's translated text replaces the formatted value and takes precedence over the edit
    // mask.
    if (const CodeText* code = codeOf(c, text.trimmed()))
        return QCoreApplication::translate(code->context, code->text);
    // The edit mask formats the text only when the column has no display format.
    return c.editMask.isEmpty() || !c.displayFormat.isEmpty() ? text
                                                              : EditMask(c.editMask).format(text);
}

bool DataSetModel::isNumericColumn(int column) const {
    const int field = fieldIndexOf(column);
    return field >= 0 && m_dataSet->fieldDef(field).isNumeric();
}

bool DataSetModel::isDateColumn(int column) const {
    const int field = fieldIndexOf(column);
    return field >= 0 && m_dataSet->fieldDef(field).isDateTime();
}

// Painting the footer asks for its sums again and again: each is kept, and only rows put after
// the ones it covers are added to it.
Decimal DataSetModel::footerSum(int column) const {
    FooterSum& sum = m_sums.at(column);
    // A negative count, or one above m_rows after rows were removed, restarts the sum from zero.
    if (sum.rows < 0 || sum.rows > m_rows)
        sum = {Decimal(), 0};
    // A sum that covered 100 rows, with m_rows now 150, adds only rows 100..149 and then records
    // 150.
    for (int row = sum.rows; row < m_rows; ++row) {
        const Value v = cellValue(row, column);
        // Decimal and integer values add exactly, and doubles go through their text form into
        // Decimal; any other value, null included, is skipped.
        if (const auto* d = std::get_if<Decimal>(&v))
            sum.value += *d;
        else if (const auto* i = std::get_if<std::int64_t>(&v))
            sum.value += Decimal(static_cast<long long>(*i));
        else if (const auto* f = std::get_if<double>(&v))
            sum.value += Decimal::fromString(orvix::data::toText(*f));
    }
    sum.rows = m_rows;
    return sum.value;
}

QString DataSetModel::footerText(int column) const {
    const GridColumn& c = m_columns.at(column);
    switch (c.footer) {
    case GridColumn::Sum:
        return DisplayFormat::number(footerSum(column), c.footerFormat);
    case GridColumn::Count:
        // Count uses m_rows, the number of records, so group header rows are not counted.
        return DisplayFormat::number(Decimal(static_cast<long long>(m_rows)), c.footerFormat);
    case GridColumn::NoFooter:
        break;
    }
    return {};
}

int DataSetModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid())
        return 0;
    // Grouped, the rows include the header rows.
    return isGrouped() ? int(m_entries.size()) : m_rows;
}

int DataSetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant DataSetModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    if (isGroupRow(index.row())) {
        // A header row shows text only in column 0: caption, value and member count, with a
        // placeholder when the value is empty. The view spans this cell over all columns.
        if (role == Qt::DisplayRole && index.column() == 0) {
            const Entry& header = m_entries[index.row()];
            return m_groupCaption + ": " + (header.key.isEmpty() ? "(vazio)" : header.key) + " (" +
                   QString::number(header.size) + ")";
        }
        if (role == Qt::FontRole) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return {};
    }
    const int row = dataRowOf(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return cellText(row, index.column());
    case Qt::EditRole:
        // Editors get the value's edit text, not the formatted or code text.
        return DisplayFormat::editText(cellValue(row, index.column()));
    case Qt::TextAlignmentRole:
        return int((isNumericColumn(index.column()) ? Qt::AlignRight : Qt::AlignLeft) |
                   Qt::AlignVCenter);
    case Qt::BackgroundRole: {
        const GridColumn& c = m_columns.at(index.column());
        if (c.codes.empty())
            return {};
        // The colour is looked up from the stored value formatted without the column's display
        // format, unlike the displayed text.
        const QString stored = DisplayFormat::value(cellValue(row, index.column()), {}).trimmed();
        if (const CodeText* code = codeOf(c, stored); code && code->colour.isValid())
            return code->colour;
        return {};
    }
    default:
        return {};
    }
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole) {
        const GridColumn& c = m_columns[section];
        // Falls back to the field name when no caption is set.
        return c.caption.isEmpty() ? c.fieldName : c.caption;
    }
    return {};
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // Header rows are enabled but neither selectable nor editable.
    if (isGroupRow(index.row()))
        return Qt::ItemIsEnabled;
    // To be editable, the model and the column must be writable, the column must be bound to a
    // field and, if set, m_rowEditable must accept the record.
    if (index.isValid() && !m_readOnly && !m_columns[index.column()].readOnly &&
        fieldIndexOf(index.column()) >= 0 &&
        (!m_rowEditable || m_rowEditable(dataRowOf(index.row()))))
        f |= Qt::ItemIsEditable;
    return f;
}

bool DataSetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // Going through flags applies the same checks the view uses, so header rows and read-only
    // cells are refused.
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    // called by the view's cell editors, inside Qt: a refused value is shown, not thrown
    bool written = false;
    ErrorBoundary::run(this, [&] {
        const int row = dataRowOf(index.row());
        // The dataset edits its current record, so the cell's record is made current first.
        if (m_dataSet->recNo() != row)
            m_dataSet->moveTo(row);
        m_dataSet->edit();
        // The value is handed over as text, and converting it is left to the field.
        m_dataSet->field(fieldIndexOf(index.column())).setAsString(value.toString().toStdString());
        written = true;
    });
    // Stays false when the block inside the boundary did not run to its end.
    return written;
}

#pragma once

#include "datalayer/connection.h"
#include "datalayer/updatesql.h"
#include "datalayer/value.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace orvix::data {

enum class DataSetState { Inactive, Browse, Edit, Insert };
enum class UpdateStatus { Unmodified, Modified, Inserted, Deleted };

// What a dataset tells its observers (grids, data-aware editors, forms).
struct DataSetChange {
    enum Kind {
        Reset,        // opened, closed, reloaded: every row may differ
        RowChanged,   // values of `row` changed
        RowInserted,  // a row appeared at `row`
        RowRemoved,   // the row at `row` went away
        CurrentMoved, // the current row is now `row`
        StateChanged, // browse / edit / insert
        FieldChanged, // field `field` of the current record changed
        Destroyed,    // the dataset goes away: observers forget it
        RowsReread,   // the first `row` rows were read again: the same records in the same
                      // order, their values may differ
        RowsAppended, // rows from `row` to the end were put after those in hand
    };
    Kind kind;
    int row = -1;
    int field = -1;
};

struct FieldDef {
    std::string name;
    unsigned typeOid = 0;
    bool isNumeric() const;
    bool isInteger() const;
    bool isDateTime() const;
    bool isBinary() const;
    bool isBoolean() const;
};

class DataSet;

// A column of the current record of a dataset (the edit buffer while editing).
class DataField {
public:
    DataField(DataSet& dataSet, int index) : m_dataSet(&dataSet), m_index(index) {}

    int index() const { return m_index; }
    const FieldDef& def() const;
    const std::string& name() const { return def().name; }

    Value value() const;
    // The value as read from the database (Null for a new record).
    Value oldValue() const;
    bool isNull() const;
    // Text form: Null is empty, decimals without trailing zeros and with '.', ISO dates.
    std::string asString() const;
    Decimal asDecimal() const;
    std::int64_t asInteger() const;
    double asFloat() const;
    DateTime asDateTime() const;
    bool asBoolean() const;
    // Set while the record is edited or inserted; converts to the column's type (a text is
    // parsed as a number or a day/month/year or ISO date). Empty text becomes Null.
    void setValue(const Value& value);
    void setAsString(const std::string& text) { setValue(Value(text)); }
    void clear() { setValue(Null{}); }
    // Whether the field was assigned since the record entered edit or insert state.
    bool modified() const;

private:
    DataSet* m_dataSet;
    int m_index;
};

// A query whose rows are held in memory, with the dataset life the screens rely on: browse,
// edit and insert states over a current record, old and new values, bookmarks, master-detail
// parameters, event hooks, and cached updates written through an UpdateSql. A hook may throw
// Abort to refuse the action quietly.
class DataSet {
public:
    using Hook = std::function<void(DataSet&)>;
    using Bookmark = std::uint64_t;

    explicit DataSet(std::string databaseName = "data_base");
    explicit DataSet(Connection& connection);
    ~DataSet();
    DataSet(const DataSet&) = delete;
    DataSet& operator=(const DataSet&) = delete;

    Connection& connection();

    // Statement and parameters. Changing the text closes the dataset.
    void setSql(std::string sql);
    const std::string& sql() const { return m_sql; }
    void bind(std::string_view name, Value value);
    Value param(std::string_view name) const;
    // Parameter names in order of first appearance (upper case).
    std::vector<std::string> parameterNames() const;
    std::vector<Value> parameterValues() const;
    // Binds by position (the names of parameterNames()); extra values are ignored.
    void setParameterValues(const std::vector<Value>& values);

    void open();
    // Opens over `sql` with the rows of `result` read elsewhere (another session, or no rows
    // under the statement's columns), as open() would have read them.
    void openWith(ResultPtr result, std::string sql);
    void close();
    // Takes the rows of `result` (the same columns, read on another session) in place of the
    // rows read by open, keeping the current position; for a first window of a large result
    // completed in the background. Only while browsing without pending changes.
    void replaceRows(ResultPtr result);
    // The same, the rows being those of `sql` (a statement over the same columns): a later
    // refresh runs it.
    void replaceRows(ResultPtr result, std::string sql);
    // The whole of a result whose first rows are those in hand, read again (the same columns,
    // order and records): as many of its rows as are in hand take their place (RowsReread) and
    // the rest are held back until revealRows() puts them after them, a slice at a time, so
    // observers take a large result in steps. A result shorter than the rows in hand replaces
    // them (Reset). Only while browsing without pending changes.
    void rereadRows(ResultPtr result, std::string sql);
    // Puts up to `count` held-back rows after the rows in hand (RowsAppended); returns how many
    // are still held back.
    int revealRows(int count);
    int heldBackRows() const { return m_heldBackEnd - m_heldBackNext; }
    // Reads the rows again and returns to the record with the same key (see keyFields), or,
    // when it is gone, to the same position.
    void refresh();
    // Fields that identify a record. When none are set, the fields the update object's delete
    // (or modify) statement reads as ":OLD_<field>".
    void setKeyFields(std::vector<std::string> names) { m_keyFields = std::move(names); }
    std::vector<std::string> keyFields() const;
    bool isActive() const { return m_state != DataSetState::Inactive; }
    DataSetState state() const { return m_state; }
    bool isEditing() const {
        return m_state == DataSetState::Edit || m_state == DataSetState::Insert;
    }

    // Navigation over the visible (not deleted) rows.
    int recordCount() const { return static_cast<int>(m_rows.size()); }
    bool isEmpty() const { return m_rows.empty(); }
    int recNo() const { return m_current; } // 0-based, -1 when empty
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    void first();
    void last();
    void next();
    void prior();
    void moveTo(int row);
    // Moves to the first row whose field equals value (text forms compared); false if none.
    bool locate(std::string_view fieldName, const Value& value);

    Bookmark bookmark() const;
    bool gotoBookmark(Bookmark bookmark);

    int fieldCount() const { return static_cast<int>(m_fields.size()); }
    const FieldDef& fieldDef(int index) const { return m_fields.at(index); }
    int fieldIndex(std::string_view name) const; // -1 when missing
    bool hasField(std::string_view name) const { return fieldIndex(name) >= 0; }
    DataField field(std::string_view name);
    DataField field(int index) { return DataField(*this, index); }
    // A cell as displayed by grids: the edit buffer for the record being edited.
    Value valueAt(int row, int fieldIndex) const;
    UpdateStatus updateStatus(int row) const;

    void insert(); // new record before the current one
    void append(); // new record at the end
    void edit();
    void post();
    void cancel();
    void remove(); // Delphi's Delete: the current record

    // Cached updates: posts and deletes stay in memory until applied.
    void setCachedUpdates(bool on) { m_cachedUpdates = on; }
    bool cachedUpdates() const { return m_cachedUpdates; }
    void setUpdateObject(const UpdateSql* updateSql) { m_updateSql = updateSql; }
    const UpdateSql* updateObject() const { return m_updateSql; }
    bool updatesPending() const;
    // Writes the pending rows in the order they were changed; on failure the cache is kept.
    void applyUpdates();
    // Forgets the written changes: the current values become the old values.
    void commitUpdates();
    // Drops every pending change: new rows go, changed and deleted rows return as read.
    void cancelUpdates();

    // Master-detail: the detail's parameters named like master fields follow the master's
    // current row, and the detail reopens whenever that row changes.
    void setMaster(DataSet* master);
    DataSet* master() const { return m_master; }

    int addObserver(std::function<void(const DataSetChange&)> observer);
    void removeObserver(int id);

    // Event hooks; each is optional.
    Hook beforeOpen, afterOpen, beforeClose, afterClose;
    Hook beforeInsert, afterInsert, onNewRecord;
    Hook beforeEdit, afterEdit, beforePost, afterPost, beforeCancel, afterCancel;
    Hook beforeDelete, afterDelete, beforeScroll, afterScroll;

private:
    friend class DataField;
    struct Row {
        Bookmark id = 0;
        // Converted values; empty while the row is still only text in m_source, at sourceRow
        // (rows are converted when first changed, cells as they are read until then).
        std::vector<Value> values;
        int sourceRow = -1;
        // Values as read; empty while they equal `values`, so opening copies nothing.
        std::vector<Value> original;
        UpdateStatus status = UpdateStatus::Unmodified;
        std::uint64_t changeOrder = 0;

        const std::vector<Value>& originalValues() const {
            return original.empty() ? values : original;
        }
        void keepOriginal() {
            if (original.empty())
                original = values;
        }
        void restoreOriginal() {
            if (!original.empty())
                values = std::move(original);
            original.clear();
        }
    };
    using RowPtr = std::shared_ptr<Row>;

    Value cell(const Row& row, int field) const;
    // Takes the columns and the first `taken` rows of `result` (every row when negative),
    // holding back the rest.
    void takeRows(ResultPtr result, int taken = -1);
    void requireSameColumns(const PGresult* result, const char* caller) const;
    void opened();
    Row& converted(Row& row) const;
    void run(const Hook& hook);
    void notify(DataSetChange::Kind kind, int row = -1, int field = -1);
    void requireActive() const;
    void requireBrowse();
    void setState(DataSetState state);
    void scrollTo(int row);
    void startInsert(int position);
    void checkBrowseForNavigation();
    void writeRow(Row& row, UpdateKind kind);
    void markChanged(Row& row, UpdateStatus status);
    void followMaster();
    void bindFromMaster();
    Value convertForField(int index, const Value& value) const;
    const Row* currentRow() const;
    bool gotoKey(const std::vector<int>& fields, const std::vector<std::string>& key);

    std::string m_databaseName;
    std::vector<std::string> m_keyFields;
    Connection* m_connection = nullptr;
    std::string m_sql;
    std::map<std::string, Value> m_params;

    DataSetState m_state = DataSetState::Inactive;
    std::vector<FieldDef> m_fields;
    std::shared_ptr<const PGresult> m_source; // text of the rows read by the last open
    std::vector<RowPtr> m_rows;
    int m_heldBackNext = 0; // rows of m_source not in m_rows yet: [next, end)
    int m_heldBackEnd = 0;
    std::vector<std::pair<int, RowPtr>> m_deleted; // with their former position
    int m_current = -1;
    bool m_eof = true;
    bool m_bof = true;
    Bookmark m_nextId = 1;
    std::uint64_t m_nextChange = 1;

    std::vector<Value> m_buffer; // edit buffer of the current record
    std::vector<bool> m_assigned;

    bool m_cachedUpdates = false;
    const UpdateSql* m_updateSql = nullptr;

    DataSet* m_master = nullptr;
    int m_masterObserver = 0;

    std::vector<std::pair<int, std::function<void(const DataSetChange&)>>> m_observers;
    int m_nextObserver = 1;
};

} // namespace orvix::data

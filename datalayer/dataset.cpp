/*
 * Holds a query result as a browsable set of rows with a current row, an edit buffer and optional
 * cached updates. takeRows keeps the libpq result and makes light rows that point into it by
 * sourceRow; cell converts a value on each read, and converted() copies a row into owned values
 * once it is edited or written. Edits go into m_buffer and m_assigned; post writes them through
 * m_updateSql at once or, with cached updates, marks the row and numbers it by changeOrder for
 * applyUpdates. Observers get each DataSetChange, which is how a detail dataset reopens with
 * parameters taken from its master's current row.
 */
#include "datalayer/dataset.h"

#include "datalayer/abort.h"
#include "datalayer/database.h"
#include "datalayer/field.h"
#include "datalayer/pgtypes.h"
#include "datalayer/query.h"

#include "datalayer/sqlparameters.h"
#include <libpq-fe.h>

#include <algorithm>
#include <stdexcept>

namespace orvix::data {

namespace {

// Zeros are stripped only after a decimal point, so "100" stays as it is while "12.500" becomes
// "12.5" and "3.000" becomes "3".
std::string trimTrailingZeros(std::string text) {
    if (text.find('.') == std::string::npos)
        return text;
    while (!text.empty() && text.back() == '0')
        text.pop_back();
    if (!text.empty() && text.back() == '.')
        text.pop_back();
    return text;
}

// Used both for display and for the comparisons in locate and gotoKey, so values match as they
// would be shown.
std::string displayText(const Value& value) {
    if (const auto* d = std::get_if<Decimal>(&value))
        return trimTrailingZeros(d->toString());
    if (const auto* f = std::get_if<double>(&value))
        return trimTrailingZeros(toText(Value(*f)));
    if (const auto* t = std::get_if<DateTime>(&value)) {
        if (t->isEmpty())
            return {};
        // A DateTime at midnight shows only its date, e.g. "2020-05-01" instead of a full ISO
        // timestamp.
        return t->hour() || t->minute() || t->second() ? t->toIso() : t->toIsoDate();
    }
    return toText(value);
}

[[noreturn]] void badValue(const std::string& text, const FieldDef& def, const char* kind) {
    throw std::runtime_error("'" + text + "' não é um valor " + kind + " válido (campo " +
                             def.name + ")");
}

} // namespace

// Oid columns count as numeric and integer here, so text assigned to them is parsed as a whole
// number.
bool FieldDef::isNumeric() const {
    using namespace pgtype;
    return typeOid == Int2 || typeOid == Int4 || typeOid == Int8 || typeOid == Numeric ||
           typeOid == Float4 || typeOid == Float8 || typeOid == Oid;
}
bool FieldDef::isInteger() const {
    using namespace pgtype;
    return typeOid == Int2 || typeOid == Int4 || typeOid == Int8 || typeOid == Oid;
}
bool FieldDef::isDateTime() const {
    return typeOid == pgtype::Date || typeOid == pgtype::Timestamp ||
           typeOid == pgtype::TimestampTz;
}
bool FieldDef::isBinary() const {
    return typeOid == pgtype::Bytea;
}
bool FieldDef::isBoolean() const {
    return typeOid == pgtype::Bool;
}

// ---- DataField ----

const FieldDef& DataField::def() const {
    return m_dataSet->fieldDef(m_index);
}

// While editing, the buffer is read, so every field shows the uncommitted assignments; outside
// editing it is the current row's cell, or Null when there is no current row.
Value DataField::value() const {
    if (m_dataSet->isEditing())
        return m_dataSet->m_buffer.at(m_index);
    const auto* row = m_dataSet->currentRow();
    return row ? m_dataSet->cell(*row, m_index) : Value(Null{});
}

// An empty original means the row has not changed since it was read or written, so the stored
// value is also the old one; during Insert there is no old value at all.
Value DataField::oldValue() const {
    const auto* row = m_dataSet->currentRow();
    if (!row || (m_dataSet->state() == DataSetState::Insert))
        return Null{};
    return row->original.empty() ? m_dataSet->cell(*row, m_index) : row->original.at(m_index);
}

bool DataField::isNull() const {
    return data::isNull(value());
}

std::string DataField::asString() const {
    return displayText(value());
}

// Tries Decimal, then int64, then maps Null to an empty Decimal; any other value is parsed from
// its text, and text that fails to parse throws.
Decimal DataField::asDecimal() const {
    const Value v = value();
    if (const auto* d = std::get_if<Decimal>(&v))
        return *d;
    if (const auto* i = std::get_if<std::int64_t>(&v))
        return Decimal(static_cast<long long>(*i));
    if (data::isNull(v))
        return Decimal();
    auto parsed = Decimal::tryParse(toText(v));
    if (!parsed)
        badValue(toText(v), def(), "numérico");
    return *parsed;
}

// Anything not already an int64 goes through asDecimal().toInteger(), and throws when that yields
// no whole number.
std::int64_t DataField::asInteger() const {
    const Value v = value();
    if (const auto* i = std::get_if<std::int64_t>(&v))
        return *i;
    if (data::isNull(v))
        return 0;
    const auto whole = asDecimal().toInteger();
    if (!whole)
        badValue(toText(v), def(), "inteiro");
    return *whole;
}

double DataField::asFloat() const {
    const Value v = value();
    if (const auto* f = std::get_if<double>(&v))
        return *f;
    return asDecimal().toDouble();
}

DateTime DataField::asDateTime() const {
    const Value v = value();
    if (const auto* t = std::get_if<DateTime>(&v))
        return *t;
    if (data::isNull(v))
        return DateTime();
    const std::string text = toText(v);
    // The Brazilian form is tried before ISO, so text that both could read is taken as Brazilian.
    auto parsed = DateTime::parseBrazilian(text);
    if (!parsed)
        parsed = DateTime::parseIso(text);
    if (!parsed)
        badValue(text, def(), "de data");
    return *parsed;
}

bool DataField::asBoolean() const {
    const Value v = value();
    if (const auto* b = std::get_if<bool>(&v))
        return *b;
    const std::string text = toText(v);
    // Only these three spellings are true; any other text, including Null's text, gives false.
    return text == "t" || text == "true" || text == "1";
}

void DataField::setValue(const Value& value) {
    DataSet& ds = *m_dataSet;
    if (!ds.isEditing())
        throw std::runtime_error("O registro não está em edição (campo " + name() + ")");
    // The value is converted before anything is stored, so bad text throws and leaves both the
    // buffer and the assigned flag untouched.
    ds.m_buffer.at(m_index) = ds.convertForField(m_index, value);
    ds.m_assigned.at(m_index) = true;
    ds.notify(DataSetChange::FieldChanged, ds.m_current, m_index);
}

bool DataField::modified() const {
    return m_dataSet->isEditing() && m_dataSet->m_assigned.at(m_index);
}

// ---- DataSet ----

DataSet::DataSet(std::string databaseName) : m_databaseName(std::move(databaseName)) {}

DataSet::DataSet(Connection& connection) : m_connection(&connection) {}

DataSet::~DataSet() {
    // Destroyed goes out first so that detail datasets drop their pointer to this one, and
    // setMaster(nullptr) removes this dataset's own observer from its master.
    notify(DataSetChange::Destroyed);
    setMaster(nullptr);
    if (!m_connection) {
        if (auto* db = Database::find(m_databaseName))
            db->removeCloseListener(this);
    }
}

Connection& DataSet::connection() {
    if (m_connection)
        return *m_connection;
    Database& db = Database::get(m_databaseName);
    // The listener is registered again on every call; removing it first keeps at most one entry
    // per dataset.
    db.removeCloseListener(this);
    db.addCloseListener(this, [this] {
        m_state = DataSetState::Inactive; // the connection is going away; no hooks
        m_rows.clear();
        m_deleted.clear();
        m_current = -1;
        notify(DataSetChange::Reset);
    });
    return db.connection();
}

void DataSet::setSql(std::string sql) {
    // Closing first means rows never stay open under a SQL text they did not come from.
    close();
    m_sql = std::move(sql);
}

void DataSet::bind(std::string_view name, Value value) {
    // Names are stored upper-cased, so bind("id") and param("ID") refer to the same entry.
    m_params[upperAscii(name)] = std::move(value);
}

Value DataSet::param(std::string_view name) const {
    auto it = m_params.find(upperAscii(name));
    return it == m_params.end() ? Value(Null{}) : it->second;
}

std::vector<std::string> DataSet::parameterNames() const {
    return parseSqlParameters(m_sql).names;
}

std::vector<Value> DataSet::parameterValues() const {
    std::vector<Value> values;
    for (const auto& name : parameterNames())
        values.push_back(param(name));
    return values;
}

void DataSet::setParameterValues(const std::vector<Value>& values) {
    const auto names = parameterNames();
    // Values pair with the names by position; extra values, or names with no value, are ignored.
    for (std::size_t i = 0; i < names.size() && i < values.size(); ++i)
        bind(names[i], values[i]);
}

void DataSet::run(const Hook& hook) {
    if (hook)
        hook(*this);
}

void DataSet::notify(DataSetChange::Kind kind, int row, int field) {
    const DataSetChange change{kind, row, field};
    const auto observers = m_observers; // an observer may remove itself
    for (const auto& [id, observer] : observers)
        observer(change);
}

int DataSet::addObserver(std::function<void(const DataSetChange&)> observer) {
    // The returned id is what removeObserver later needs.
    m_observers.emplace_back(m_nextObserver, std::move(observer));
    return m_nextObserver++;
}

void DataSet::removeObserver(int id) {
    std::erase_if(m_observers, [id](const auto& entry) { return entry.first == id; });
}

void DataSet::open() {
    // An open dataset returns at once, without running any hook.
    if (isActive())
        return;
    run(beforeOpen);
    // Master values are bound before the SQL is parsed, so a detail dataset runs with the current
    // master row's values.
    bindFromMaster();
    const ParsedSql parsed = parseSqlParameters(m_sql);
    std::vector<Value> values;
    for (const auto& name : parsed.names)
        values.push_back(param(name));
    takeRows(connection().execute(parsed.text, values));
    opened();
}

void DataSet::openWith(ResultPtr result, std::string sql) {
    if (isActive())
        throw std::logic_error("openWith: a consulta já está aberta");
    run(beforeOpen);
    m_sql = std::move(sql);
    takeRows(std::move(result));
    opened();
}

void DataSet::opened() {
    m_state = DataSetState::Browse;
    // The dataset starts on row 0 with bof set, or with no current row and eof set when the result
    // is empty.
    m_current = m_rows.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_rows.empty();
    notify(DataSetChange::Reset);
    run(afterOpen);
    run(afterScroll);
}

// Nothing is converted here: a page of a large result converts only what it shows.
void DataSet::takeRows(ResultPtr result, int taken) {
    const PGresult* r = result.get();
    m_fields.clear();
    for (int i = 0; i < PQnfields(r); ++i)
        m_fields.push_back({PQfname(r, i), PQftype(r, i)});
    const int rows = PQntuples(r);
    // A negative taken keeps every row; e.g. 50 rows with taken 20 keep 20 in hand and hold rows
    // 20..49 back for revealRows.
    const int kept = taken < 0 ? rows : std::min(taken, rows);
    m_rows.clear();
    m_rows.reserve(kept);
    for (int n = 0; n < kept; ++n) {
        auto row = std::make_shared<Row>();
        row->id = m_nextId++;
        row->sourceRow = n;
        m_rows.push_back(std::move(row));
    }
    m_heldBackNext = kept;
    m_heldBackEnd = rows;
    // The result moves into a shared_ptr whose deleter calls PQclear, so it is freed only when the
    // last holder lets it go.
    m_source = std::shared_ptr<const PGresult>(
        result.release(), [](const PGresult* held) { PQclear(const_cast<PGresult*>(held)); });
    m_deleted.clear();
}

void DataSet::requireSameColumns(const PGresult* r, const char* caller) const {
    if (updatesPending())
        throw std::logic_error(std::string(caller) + ": a consulta tem alterações pendentes");
    // Columns must match in count and, position by position, in type oid and name; a pending
    // cached change is refused first.
    bool sameColumns = PQnfields(r) == fieldCount();
    for (int i = 0; sameColumns && i < fieldCount(); ++i)
        sameColumns = PQftype(r, i) == m_fields[i].typeOid && PQfname(r, i) == m_fields[i].name;
    if (!sameColumns)
        throw std::logic_error(std::string(caller) + ": as colunas diferem das da consulta aberta");
}

void DataSet::replaceRows(ResultPtr result) {
    requireBrowse();
    requireSameColumns(result.get(), "replaceRows");
    const int position = m_current;
    takeRows(std::move(result));
    // The old position is clamped into the new rows: a dataset on row 7 that gets 5 rows lands on
    // row 4.
    m_current = m_rows.empty() ? -1 : std::clamp(position, 0, recordCount() - 1);
    m_bof = m_current <= 0;
    m_eof = m_rows.empty();
    notify(DataSetChange::Reset);
}

void DataSet::replaceRows(ResultPtr result, std::string sql) {
    replaceRows(std::move(result));
    m_sql = std::move(sql);
}

void DataSet::rereadRows(ResultPtr result, std::string sql) {
    requireBrowse();
    requireSameColumns(result.get(), "rereadRows");
    const int inHand = recordCount();
    // A shorter result cannot fill the rows already in hand, so it is handled as a full replace.
    if (PQntuples(result.get()) < inHand) {
        replaceRows(std::move(result), std::move(sql));
        return;
    }
    const int position = m_current;
    // Exactly as many rows as were in hand are taken again and the rest held back; m_bof and m_eof
    // stay as they were.
    takeRows(std::move(result), inHand);
    m_sql = std::move(sql);
    m_current = position;
    notify(DataSetChange::RowsReread, inHand);
}

int DataSet::revealRows(int count) {
    requireBrowse();
    const int first = recordCount();
    // The count is clamped to what is held back: with 30 held back, asking for 50 reveals 30, and
    // asking for 0 reveals nothing and returns 30.
    const int end = m_heldBackNext + std::clamp(count, 0, heldBackRows());
    if (end == m_heldBackNext)
        return heldBackRows();
    m_rows.reserve(first + (m_heldBackEnd - m_heldBackNext));
    for (; m_heldBackNext < end; ++m_heldBackNext) {
        auto row = std::make_shared<Row>();
        row->id = m_nextId++;
        row->sourceRow = m_heldBackNext;
        m_rows.push_back(std::move(row));
    }
    if (m_current < 0) { // nothing was in hand: as an open, on the first row
        m_current = 0;
        m_bof = true;
        m_eof = false;
    }
    notify(DataSetChange::RowsAppended, first);
    return heldBackRows();
}

Value DataSet::cell(const Row& row, int field) const {
    // Rows with sourceRow below zero own their values; the others are converted from the result
    // text on every call.
    if (row.sourceRow < 0)
        return row.values.at(field);
    if (field < 0 || field >= fieldCount())
        throw std::out_of_range("campo fora da consulta");
    const PGresult* r = m_source.get();
    if (PQgetisnull(r, row.sourceRow, field))
        return Null{};
    const std::string_view text(PQgetvalue(r, row.sourceRow, field),
                                PQgetlength(r, row.sourceRow, field));
    try {
        return Field::typedValue(m_fields[field].typeOid, text, m_fields[field].name);
    } catch (const std::exception&) {
        return std::string(text); // a numeric NaN or out of range: shown as the server wrote it
    }
}

DataSet::Row& DataSet::converted(Row& row) const {
    // The conversion happens once per row; after it sourceRow is -1, so later reads and edits use
    // the owned values.
    if (row.sourceRow < 0)
        return row;
    std::vector<Value> values;
    values.reserve(m_fields.size());
    for (int i = 0; i < fieldCount(); ++i)
        values.push_back(cell(row, i));
    row.values = std::move(values);
    row.sourceRow = -1;
    return row;
}

void DataSet::close() {
    if (!isActive())
        return;
    run(beforeClose);
    m_state = DataSetState::Inactive;
    m_rows.clear();
    m_deleted.clear();
    m_source.reset();
    m_heldBackNext = m_heldBackEnd = 0;
    m_buffer.clear();
    m_current = -1;
    m_eof = m_bof = true;
    notify(DataSetChange::Reset);
    run(afterClose);
}

std::vector<std::string> DataSet::keyFields() const {
    // Explicit key fields win; otherwise they come from the OLD_ parameters of the delete SQL,
    // then of the modify SQL, e.g. OLD_ID gives ID.
    if (!m_keyFields.empty() || !m_updateSql)
        return m_keyFields;
    for (const UpdateKind kind : {UpdateKind::Delete, UpdateKind::Modify}) {
        std::vector<std::string> names;
        for (const std::string& name : parseSqlParameters(m_updateSql->sql(kind)).names)
            if (name.rfind("OLD_", 0) == 0)
                names.push_back(name.substr(4));
        if (!names.empty())
            return names;
    }
    return {};
}

bool DataSet::gotoKey(const std::vector<int>& fields, const std::vector<std::string>& key) {
    for (int row = 0; row < recordCount(); ++row) {
        bool same = true;
        for (std::size_t i = 0; i < fields.size() && same; ++i)
            same = displayText(cell(*m_rows[row], fields[i])) == key[i];
        if (same) {
            moveTo(row);
            return true;
        }
    }
    return false;
}

void DataSet::refresh() {
    // The key and position are captured before reopening, then the old row is sought by key, and
    // failing that the old position is used, clamped to the new row count.
    std::vector<int> fields;
    for (const std::string& name : keyFields())
        if (const int index = fieldIndex(name); index >= 0)
            fields.push_back(index);
    std::vector<std::string> key;
    if (const Row* row = currentRow())
        for (const int index : fields)
            key.push_back(displayText(cell(*row, index)));
    const int position = m_current;
    close();
    open();
    if (!key.empty() && gotoKey(fields, key))
        return;
    if (position >= 0 && !m_rows.empty())
        moveTo(std::min(position, recordCount() - 1));
}

void DataSet::requireActive() const {
    if (!isActive())
        throw std::runtime_error("Operação não permitida com a consulta fechada");
}

void DataSet::checkBrowseForNavigation() {
    requireActive();
    if (isEditing())
        post(); // as Delphi does: scrolling posts the record being edited
}

void DataSet::requireBrowse() {
    requireActive();
    if (isEditing())
        throw std::runtime_error("A consulta está em edição");
}

void DataSet::setState(DataSetState state) {
    // Unlike direct assignments to m_state elsewhere, this one tells observers about the change.
    m_state = state;
    notify(DataSetChange::StateChanged, m_current);
}

const DataSet::Row* DataSet::currentRow() const {
    if (m_current < 0 || m_current >= recordCount())
        return nullptr;
    return m_rows[m_current].get();
}

void DataSet::scrollTo(int row) {
    // With no rows there is no current row and no hooks run; otherwise the target is clamped and
    // hooks and CurrentMoved fire only when the position actually changes.
    if (m_rows.empty()) {
        m_current = -1;
        return;
    }
    row = std::clamp(row, 0, recordCount() - 1);
    if (row == m_current)
        return;
    run(beforeScroll);
    m_current = row;
    notify(DataSetChange::CurrentMoved, m_current);
    run(afterScroll);
}

void DataSet::first() {
    checkBrowseForNavigation();
    scrollTo(0);
    m_bof = true;
    m_eof = m_rows.empty();
}

void DataSet::last() {
    checkBrowseForNavigation();
    scrollTo(recordCount() - 1);
    m_eof = true;
    m_bof = m_rows.empty();
}

void DataSet::next() {
    checkBrowseForNavigation();
    m_bof = false;
    // Moving past the last row leaves the current row where it is and only sets eof.
    if (m_current + 1 >= recordCount()) {
        m_eof = true;
        return;
    }
    scrollTo(m_current + 1);
}

void DataSet::prior() {
    checkBrowseForNavigation();
    m_eof = false;
    if (m_current <= 0) {
        m_bof = true;
        return;
    }
    scrollTo(m_current - 1);
}

void DataSet::moveTo(int row) {
    checkBrowseForNavigation();
    // bof and eof are cleared unless the dataset is empty.
    m_bof = m_eof = m_rows.empty();
    scrollTo(row);
}

bool DataSet::locate(std::string_view fieldName, const Value& value) {
    const int index = fieldIndex(fieldName);
    if (index < 0)
        throw std::runtime_error("Campo " + std::string(fieldName) + " não encontrado");
    // Comparison is by display text, so a Decimal 1.50 matches a cell shown as "1.5".
    const std::string wanted = displayText(value);
    for (int row = 0; row < recordCount(); ++row) {
        if (displayText(cell(*m_rows[row], index)) == wanted) {
            moveTo(row);
            return true;
        }
    }
    return false;
}

DataSet::Bookmark DataSet::bookmark() const {
    const auto* row = currentRow();
    // Bookmarks are row ids, which stay with a row as others are inserted or removed; 0 is
    // returned when there is no current row.
    return row ? row->id : 0;
}

bool DataSet::gotoBookmark(Bookmark mark) {
    for (int row = 0; row < recordCount(); ++row) {
        if (m_rows[row]->id == mark) {
            moveTo(row);
            return true;
        }
    }
    return false;
}

int DataSet::fieldIndex(std::string_view name) const {
    const std::string wanted = upperAscii(name);
    for (int i = 0; i < fieldCount(); ++i)
        if (upperAscii(m_fields[i].name) == wanted)
            return i;
    return -1;
}

DataField DataSet::field(std::string_view name) {
    const int index = fieldIndex(name);
    if (index < 0)
        throw std::runtime_error("Campo " + std::string(name) + " não encontrado");
    return DataField(*this, index);
}

Value DataSet::valueAt(int row, int fieldIndex) const {
    // The row being edited is read from the buffer, so other views see the uncommitted values.
    if (row == m_current && isEditing())
        return m_buffer.at(fieldIndex);
    return cell(*m_rows.at(row), fieldIndex);
}

UpdateStatus DataSet::updateStatus(int row) const {
    return m_rows.at(row)->status;
}

Value DataSet::convertForField(int index, const Value& value) const {
    const FieldDef& def = m_fields.at(index);
    // Only text is converted; other kinds are stored as given.
    const auto* text = std::get_if<std::string>(&value);
    if (!text)
        return value;
    // Empty text becomes Null for numeric, date and boolean columns, e.g. "" into a Date column
    // gives Null, while "42" into an Int4 column gives the int64 42.
    if (text->empty() && (def.isNumeric() || def.isDateTime() || def.isBoolean()))
        return Null{};
    if (def.isNumeric()) {
        auto parsed = Decimal::tryParse(*text);
        if (!parsed)
            badValue(*text, def, "numérico");
        if (def.isInteger()) {
            const auto whole = parsed->toInteger();
            if (!whole)
                badValue(*text, def, "inteiro");
            return std::int64_t{*whole};
        }
        if (def.typeOid == pgtype::Float4 || def.typeOid == pgtype::Float8)
            return parsed->toDouble();
        return *parsed;
    }
    if (def.isDateTime()) {
        auto parsed = DateTime::parseBrazilian(*text);
        if (!parsed)
            parsed = DateTime::parseIso(*text);
        if (!parsed)
            badValue(*text, def, "de data");
        return *parsed;
    }
    return value;
}

void DataSet::startInsert(int position) {
    requireActive();
    // An edit in progress is posted first, so its row is stored before the new one appears.
    if (isEditing())
        post();
    run(beforeInsert);
    auto row = std::make_shared<Row>();
    row->id = m_nextId++;
    row->values.assign(m_fields.size(), Null{});
    row->original = row->values;
    // The position is clamped into 0..recordCount(), so append() passes recordCount() to add after
    // the last row.
    position = std::clamp(position, 0, recordCount());
    m_rows.insert(m_rows.begin() + position, row);
    m_current = position;
    m_buffer = row->values;
    m_assigned.assign(m_fields.size(), false);
    m_bof = m_eof = false;
    notify(DataSetChange::RowInserted, position);
    setState(DataSetState::Insert);
    notify(DataSetChange::CurrentMoved, m_current);
    try {
        run(onNewRecord);
    } catch (...) {
        // A failing onNewRecord removes the half-made row again before the error goes on.
        cancel();
        throw;
    }
    std::fill(m_assigned.begin(), m_assigned.end(), false); // defaults are not user changes
    run(afterInsert);
}

void DataSet::insert() {
    // Inserts before the current row, or at the top when there is none.
    startInsert(m_current < 0 ? 0 : m_current);
}

void DataSet::append() {
    startInsert(recordCount());
}

void DataSet::edit() {
    requireActive();
    if (isEditing())
        return;
    if (m_rows.empty()) {
        append(); // as Delphi does: editing an empty dataset inserts
        return;
    }
    run(beforeEdit);
    // The buffer starts as a copy of the row's converted values, so unassigned fields keep their
    // stored values on post.
    m_buffer = converted(*m_rows[m_current]).values;
    m_assigned.assign(m_fields.size(), false);
    setState(DataSetState::Edit);
    run(afterEdit);
}

void DataSet::markChanged(Row& row, UpdateStatus status) {
    // changeOrder is given only at the first change, so applyUpdates replays rows in the order
    // they were first touched.
    if (row.status == UpdateStatus::Unmodified)
        row.changeOrder = m_nextChange++;
    // An inserted row stays Inserted when it is modified later, since it still has to be inserted;
    // only a delete overrides that.
    if (row.status != UpdateStatus::Inserted || status == UpdateStatus::Deleted)
        row.status = status;
}

void DataSet::writeRow(Row& row, UpdateKind kind) {
    if (!m_updateSql)
        return;
    converted(row);
    m_updateSql->apply(connection(), kind, [&](std::string_view name, bool old, Value& out) {
        const int index = fieldIndex(name);
        if (index < 0)
            return false;
        // Parameters marked old read the values the row had before its change, which lets key
        // columns find the row as stored.
        out = old ? row.originalValues()[index] : row.values[index];
        return true;
    });
}

void DataSet::post() {
    requireActive();
    if (!isEditing())
        return;
    run(beforePost);
    Row& row = converted(*m_rows[m_current]);
    const bool inserting = m_state == DataSetState::Insert;
    if (m_cachedUpdates) {
        // The original is kept before the buffer overwrites the values, so cancelUpdates can
        // restore them.
        row.keepOriginal();
        row.values = m_buffer;
        markChanged(row, inserting ? UpdateStatus::Inserted : UpdateStatus::Modified);
    } else {
        row.keepOriginal();
        row.values = m_buffer;
        try {
            writeRow(row, inserting ? UpdateKind::Insert : UpdateKind::Modify);
        } catch (...) {
            // On a failed write the row gets its old values back and m_state stays Edit or Insert,
            // so the edit can be corrected and posted again.
            row.restoreOriginal();
            throw;
        }
        row.original.clear(); // written: what was read is now what is stored
    }
    m_state = DataSetState::Browse;
    notify(DataSetChange::RowChanged, m_current);
    notify(DataSetChange::StateChanged, m_current);
    run(afterPost);
}

void DataSet::cancel() {
    if (!isEditing())
        return;
    run(beforeCancel);
    const bool inserting = m_state == DataSetState::Insert;
    m_state = DataSetState::Browse;
    // Cancelling an insert removes the new row and moves to the row now at that position, or to
    // the last one.
    if (inserting) {
        const int removed = m_current;
        m_rows.erase(m_rows.begin() + removed);
        notify(DataSetChange::RowRemoved, removed);
        m_current = std::min(removed, recordCount() - 1);
        m_eof = m_bof = m_rows.empty();
        notify(DataSetChange::CurrentMoved, m_current);
    } else {
        notify(DataSetChange::RowChanged, m_current);
    }
    notify(DataSetChange::StateChanged, m_current);
    run(afterCancel);
}

void DataSet::remove() {
    requireActive();
    // Deleting during an insert just cancels it, since the row was never stored.
    if (m_state == DataSetState::Insert) {
        cancel();
        return;
    }
    if (m_rows.empty())
        throw std::runtime_error("Não há registro para excluir");
    run(beforeDelete);
    m_state = DataSetState::Browse;
    const int position = m_current;
    RowPtr row = m_rows[position];
    if (!m_cachedUpdates)
        writeRow(*row, UpdateKind::Delete);
    m_rows.erase(m_rows.begin() + position);
    // A cached inserted row that is deleted simply disappears; any other is remembered with its
    // position for applyUpdates and cancelUpdates.
    if (m_cachedUpdates && row->status != UpdateStatus::Inserted) {
        markChanged(*row, UpdateStatus::Deleted);
        m_deleted.emplace_back(position, row);
    }
    notify(DataSetChange::RowRemoved, position);
    m_current = std::min(position, recordCount() - 1);
    m_eof = m_bof = m_rows.empty();
    notify(DataSetChange::CurrentMoved, m_current);
    notify(DataSetChange::StateChanged, m_current);
    run(afterDelete);
    run(afterScroll);
}

bool DataSet::updatesPending() const {
    if (!m_deleted.empty())
        return true;
    return std::any_of(m_rows.begin(), m_rows.end(),
                       [](const RowPtr& r) { return r->status != UpdateStatus::Unmodified; });
}

// Statuses are not cleared here; commitUpdates does that, so a failure part of the way through
// leaves every mark in place.
void DataSet::applyUpdates() {
    requireActive();
    if (isEditing())
        post();
    std::vector<Row*> pending;
    for (const auto& row : m_rows)
        if (row->status != UpdateStatus::Unmodified)
            pending.push_back(row.get());
    for (const auto& entry : m_deleted)
        pending.push_back(entry.second.get());
    std::sort(pending.begin(), pending.end(),
              [](const Row* a, const Row* b) { return a->changeOrder < b->changeOrder; });
    for (Row* row : pending) {
        switch (row->status) {
        case UpdateStatus::Inserted:
            writeRow(*row, UpdateKind::Insert);
            break;
        case UpdateStatus::Modified:
            writeRow(*row, UpdateKind::Modify);
            break;
        case UpdateStatus::Deleted:
            writeRow(*row, UpdateKind::Delete);
            break;
        case UpdateStatus::Unmodified:
            break;
        }
    }
}

void DataSet::commitUpdates() {
    for (auto& row : m_rows) {
        row->original.clear();
        row->status = UpdateStatus::Unmodified;
    }
    m_deleted.clear();
}

void DataSet::cancelUpdates() {
    if (!isActive())
        return;
    if (isEditing())
        cancel();
    const Bookmark mark = bookmark();
    // Inserted rows go, the others get their original values back, and the current row returns to
    // the bookmarked one, or to row 0 when that row was an insert.
    std::erase_if(m_rows, [](const RowPtr& r) { return r->status == UpdateStatus::Inserted; });
    for (auto& row : m_rows) {
        row->restoreOriginal();
        row->status = UpdateStatus::Unmodified;
    }
    // put deleted rows back where they were, latest deletion undone first
    for (auto it = m_deleted.rbegin(); it != m_deleted.rend(); ++it) {
        it->second->status = UpdateStatus::Unmodified;
        it->second->restoreOriginal();
        // The old position is clamped, since rows before it may no longer exist.
        const int position = std::clamp(it->first, 0, recordCount());
        m_rows.insert(m_rows.begin() + position, it->second);
    }
    m_deleted.clear();
    m_current = m_rows.empty() ? -1 : 0;
    for (int row = 0; row < recordCount(); ++row)
        if (m_rows[row]->id == mark)
            m_current = row;
    m_eof = m_bof = m_rows.empty();
    notify(DataSetChange::Reset);
}

void DataSet::setMaster(DataSet* master) {
    if (m_master)
        m_master->removeObserver(m_masterObserver);
    m_master = master;
    m_masterObserver = 0;
    if (!m_master)
        return;
    // Reset, RowsReread and CurrentMoved on the master reopen this dataset; Destroyed only forgets
    // the master.
    m_masterObserver = m_master->addObserver([this](const DataSetChange& change) {
        if (change.kind == DataSetChange::Destroyed) {
            m_master = nullptr;
            m_masterObserver = 0;
        } else if (change.kind == DataSetChange::Reset ||
                   change.kind == DataSetChange::RowsReread ||
                   change.kind == DataSetChange::CurrentMoved)
            followMaster();
    });
}

void DataSet::bindFromMaster() {
    if (!m_master || !m_master->isActive())
        return;
    // Only parameters whose names match a master field are bound, to that field's value or to Null
    // when the master has no current row.
    for (const auto& name : parameterNames()) {
        const int index = m_master->fieldIndex(name);
        if (index < 0)
            continue;
        const bool hasRow = m_master->currentRow() != nullptr;
        bind(name, hasRow ? m_master->field(index).value() : Value(Null{}));
    }
}

void DataSet::followMaster() {
    if (!m_master || !isActive())
        return;
    // A pending edit is cancelled, not posted, before the dataset reopens for the master's new
    // row.
    if (isEditing())
        cancel();
    close();
    open();
}

} // namespace orvix::data

#pragma once

#include "datalayer/connection.h"
#include "datalayer/value.h"

#include <functional>
#include <string>
#include <string_view>

namespace orvix::data {

enum class UpdateKind { Insert, Modify, Delete };

// The error of an update or delete statement that found no row to write.
extern const char* const kRecordChangedElsewhere;

// The three statements that write one cached row back to its table. Parameters ":FIELD" take
// the row's new value of that field and ":OLD_FIELD" the value it had when it was read.
// A statement that is empty or holds only comments writes nothing (in-memory datasets).
class UpdateSql {
public:
    UpdateSql() = default;
    UpdateSql(std::string insertSql, std::string modifySql, std::string deleteSql)
        : m_insertSql(std::move(insertSql)), m_modifySql(std::move(modifySql)),
          m_deleteSql(std::move(deleteSql)) {}

    void setInsertSql(std::string sql) { m_insertSql = std::move(sql); }
    void setModifySql(std::string sql) { m_modifySql = std::move(sql); }
    void setDeleteSql(std::string sql) { m_deleteSql = std::move(sql); }
    const std::string& sql(UpdateKind kind) const;

    // Gives the value of a field by upper-case name; `old` asks for the value as read.
    // Returns false when the dataset has no such field.
    using FieldValues = std::function<bool(std::string_view name, bool old, Value& out)>;

    // Runs the statement of `kind` on `connection`; a parameter naming no field is an error, and
    // so is an UPDATE or DELETE statement that touches no row.
    void apply(Connection& connection, UpdateKind kind, const FieldValues& values) const;

    static bool isBlankStatement(std::string_view sql);

private:
    std::string m_insertSql;
    std::string m_modifySql;
    std::string m_deleteSql;
};

} // namespace orvix::data

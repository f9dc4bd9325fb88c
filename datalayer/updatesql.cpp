#include "updatesql.h"

#include "query.h"

#include <cctype>
#include <stdexcept>

namespace orvix::data {

const std::string& UpdateSql::sql(UpdateKind kind) const {
    switch (kind) {
    case UpdateKind::Insert:
        return m_insertSql;
    case UpdateKind::Modify:
        return m_modifySql;
    case UpdateKind::Delete:
        break;
    }
    return m_deleteSql;
}

bool UpdateSql::isBlankStatement(std::string_view sql) {
    std::size_t i = 0;
    while (i < sql.size()) {
        const char c = sql[i];
        if (std::isspace(static_cast<unsigned char>(c)) || c == ';') {
            ++i;
        } else if (sql.substr(i, 2) == "--") {
            const auto end = sql.find('\n', i);
            i = end == std::string_view::npos ? sql.size() : end + 1;
        } else if (sql.substr(i, 2) == "/*") {
            const auto end = sql.find("*/", i + 2);
            i = end == std::string_view::npos ? sql.size() : end + 2;
        } else {
            return false;
        }
    }
    return true;
}

void UpdateSql::apply(Connection& connection, UpdateKind kind, const FieldValues& values) const {
    const std::string& text = sql(kind);
    if (isBlankStatement(text))
        return;
    Query query(connection, text);
    for (const std::string& name : query.parameterNames()) {
        Value value;
        const bool old = name.rfind("OLD_", 0) == 0;
        const bool found = old ? values(std::string_view(name).substr(4), true, value) ||
                                     values(name, false, value)
                               : values(name, false, value);
        if (!found)
            throw std::runtime_error("Parâmetro " + name + " sem campo correspondente");
        query.bind(name, std::move(value));
    }
    query.execSql();
}

} // namespace orvix::data

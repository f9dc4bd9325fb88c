/*
 * Writes one cached row back by running one of three stored statements, chosen by UpdateKind, on a
 * given connection. Each ":NAME" parameter is bound from a caller-supplied lookup, and each
 * ":OLD_NAME" parameter from the value as read. A statement that is blank or holds only comments
 * is skipped. An UPDATE or DELETE that writes no row raises kRecordChangedElsewhere, with its
 * keyword found after leading blanks, semicolons and comments.
 */
#include "datalayer/updatesql.h"

#include "datalayer/query.h"

#include <cctype>
#include <stdexcept>

namespace orvix::data {

const char* const kRecordChangedElsewhere =
    "O registro foi alterado ou excluído por outro usuário. Atualize os dados e tente novamente.";

// Delete, and any value outside the three named kinds, falls through to the delete statement.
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

namespace {

// Position of the first character that is neither blank, ';' nor comment.
std::size_t firstWord(std::string_view sql) {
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
            return i;
        }
    }
    return sql.size();
}

// `keyword` must be given in upper case. The match is whole-word: "UPDATED" fails because an
// alphanumeric follows, while "update\n" passes.
bool startsWithKeyword(std::string_view sql, std::string_view keyword) {
    const std::string_view rest = sql.substr(firstWord(sql));
    if (rest.size() < keyword.size())
        return false;
    for (std::size_t i = 0; i < keyword.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(rest[i])) != keyword[i])
            return false;
    return rest.size() == keyword.size() ||
           !std::isalnum(static_cast<unsigned char>(rest[keyword.size()]));
}

} // namespace

bool UpdateSql::isBlankStatement(std::string_view sql) {
    return firstWord(sql) == sql.size();
}

void UpdateSql::apply(Connection& connection, UpdateKind kind, const FieldValues& values) const {
    const std::string& text = sql(kind);
    if (isBlankStatement(text))
        return;
    Query query(connection, text);
    for (const std::string& name : query.parameterNames()) {
        Value value;
        // ":OLD_PRICE" first asks for the read value of PRICE. If there is no such field, it falls
        // back to the new value of a field literally named OLD_PRICE.
        const bool old = name.rfind("OLD_", 0) == 0;
        const bool found = old ? values(std::string_view(name).substr(4), true, value) ||
                                     values(name, false, value)
                               : values(name, false, value);
        if (!found)
            throw std::runtime_error("Parâmetro " + name + " sem campo correspondente");
        // Names from parameterNames are already upper-cased by the parser, so the lookup and the
        // bind see the same spelling.
        query.bind(name, std::move(value));
    }
    const long long written = query.execSql();
    // A plain UPDATE or DELETE that finds no row means someone else changed or removed the
    // record since it was read: saying nothing would lose their change or ours.
    if (written == 0 && kind != UpdateKind::Insert &&
        (startsWithKeyword(text, "UPDATE") || startsWithKeyword(text, "DELETE")))
        throw std::runtime_error(kRecordChangedElsewhere);
}

} // namespace orvix::data

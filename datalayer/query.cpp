/*
 * Runs SQL with named parameters on a Connection and reads the single result it keeps. setSql
 * parses the text once, and bind stores values under upper-cased names. run puts those values in
 * the order of the parsed names and executes the parsed text. open keeps the result at row 0, and
 * field and fieldAt wrap its libpq cells in Field objects. StoredProc builds a CALL statement from
 * its bound arguments and runs it through an inner Query.
 */
#include "datalayer/query.h"

#include "datalayer/database.h"

#include <libpq-fe.h>
#include <stdexcept>

namespace orvix::data {

Query::Query(Connection& connection, std::string sql) : m_connection(connection) {
    setSql(std::move(sql));
}

Query::Query(std::string_view databaseName, std::string sql)
    : Query(Database::get(databaseName).connection(), std::move(sql)) {}

void Query::setSql(std::string sql) {
    // Closing first means a held result never belongs to a different statement text.
    close();
    m_sql = std::move(sql);
    m_parsed = parseSqlParameters(m_sql);
}

Query& Query::bind(std::string_view name, Value value) {
    // The upper-cased key makes binding case-insensitive; binding the same name again overwrites
    // the earlier value.
    m_params[upperAscii(name)] = std::move(value);
    return *this;
}

std::vector<Value> Query::boundValues() const {
    std::vector<Value> values;
    values.reserve(m_parsed.names.size());
    // One value per parsed name, in order, so the values line up with the parsed text; a missing
    // value throws before anything is sent.
    for (const auto& name : m_parsed.names) {
        auto it = m_params.find(name);
        if (it == m_params.end())
            throw std::runtime_error("Parâmetro '" + name + "' sem valor no comando SQL");
        values.push_back(it->second);
    }
    return values;
}

ResultPtr Query::run() {
    return m_connection.execute(m_parsed.text, boundValues());
}

void Query::open() {
    close();
    m_result = run();
    m_row = 0;
}

void Query::close() {
    m_result.reset();
    m_row = 0;
}

long long Query::execSql() {
    close();
    ResultPtr result = run();
    const char* affected = PQcmdTuples(result.get());
    // PQcmdTuples returns an empty string for commands that report no row count, and that is read
    // as 0.
    return affected && *affected ? std::stoll(affected) : 0;
}

int Query::recordCount() const {
    return m_result ? PQntuples(m_result.get()) : 0;
}

int Query::fieldCount() const {
    return m_result ? PQnfields(m_result.get()) : 0;
}

std::string Query::fieldName(int index) const {
    return m_result ? PQfname(m_result.get(), index) : "";
}

int Query::findField(std::string_view name) const {
    // Names are compared upper-cased, so "id" finds a column named "ID"; the first match wins.
    const std::string wanted = upperAscii(name);
    for (int i = 0; i < fieldCount(); ++i)
        if (upperAscii(PQfname(m_result.get(), i)) == wanted)
            return i;
    return -1;
}

Field Query::field(std::string_view name) const {
    const int index = findField(name);
    if (index < 0)
        throw std::runtime_error("Campo '" + std::string(name) + "' não encontrado");
    return field(index);
}

Field Query::field(int index) const {
    return fieldAt(m_row, index);
}

Field Query::fieldAt(int row, int index) const {
    if (!m_result)
        throw std::runtime_error("Consulta fechada");
    // The checks run in order: closed result, then column, then row. An empty result therefore
    // reports the missing current record only when the column index is valid.
    if (index < 0 || index >= fieldCount())
        throw std::out_of_range("Campo fora do intervalo");
    if (row < 0 || row >= recordCount())
        throw std::out_of_range("Não há registro corrente");
    PGresult* r = m_result.get();
    const bool null = PQgetisnull(r, row, index);
    // A NULL cell gets empty text, which is what Field::asString promises.
    return Field(PQfname(r, index), PQftype(r, index), null, null ? "" : PQgetvalue(r, row, index));
}

StoredProc::StoredProc(Connection& connection, std::string procedureName)
    : m_name(std::move(procedureName)), m_query(connection) {}

// Without a connection, the inner query uses the database named "data_base".
StoredProc::StoredProc(std::string procedureName)
    : m_name(std::move(procedureName)), m_query("data_base") {}

StoredProc& StoredProc::bind(std::string_view name, Value value) {
    // Arguments keep their bind order; the same name bound twice appears twice in the call.
    m_args.emplace_back(std::string(name), std::move(value));
    return *this;
}

void StoredProc::execProc() {
    std::string sql = "CALL " + m_name + "(";
    // Two arguments a and b give "CALL p(a => :a, b => :b)", and each placeholder is then bound by
    // its matching name.
    for (std::size_t i = 0; i < m_args.size(); ++i)
        sql += (i ? ", " : "") + m_args[i].first + " => :" + m_args[i].first;
    sql += ")";
    m_query.setSql(sql);
    for (const auto& [name, value] : m_args)
        m_query.bind(name, value);
    // This runs through open rather than execSql, so any rows the call returns stay readable in
    // the inner query.
    m_query.open();
}

} // namespace orvix::data

#pragma once

#include "datalayer/connection.h"
#include "datalayer/field.h"
#include "datalayer/sqlparameters.h"

#include <map>
#include <string>
#include <string_view>

namespace orvix::data {

// A statement with ":name" parameters on one connection, and, once opened, its rows with a
// current-row cursor. Everything it holds is released by its destructor, also on failure.
class Query {
public:
    explicit Query(Connection& connection, std::string sql = {});
    // On a logical database of the process ("data_base", case-insensitive).
    explicit Query(std::string_view databaseName = "data_base", std::string sql = {});

    void setSql(std::string sql);
    const std::string& sql() const { return m_sql; }

    // Binds a parameter by name (without the colon, case-insensitive).
    Query& bind(std::string_view name, Value value);
    Query& bindNull(std::string_view name) { return bind(name, Null{}); }
    void clearParameters() { m_params.clear(); }
    const std::vector<std::string>& parameterNames() const { return m_parsed.names; }

    void open();
    void close();
    // Runs a statement that returns no rows; gives the number of rows it touched.
    long long execSql();

    bool isActive() const { return m_result != nullptr; }
    bool isEmpty() const { return recordCount() == 0; }
    bool eof() const { return m_row >= recordCount(); }
    void first() { m_row = 0; }
    void next() { ++m_row; }
    int recordCount() const;
    int row() const { return m_row; }
    void setRow(int row) { m_row = row; }

    int fieldCount() const;
    std::string fieldName(int index) const;
    bool hasField(std::string_view name) const { return findField(name) >= 0; }
    Field field(std::string_view name) const;
    Field field(int index) const;
    Field fieldAt(int row, int index) const;

    Connection& connection() { return m_connection; }

private:
    int findField(std::string_view name) const;
    std::vector<Value> boundValues() const;
    ResultPtr run();

    Connection& m_connection;
    std::string m_sql;
    ParsedSql m_parsed;
    std::map<std::string, Value> m_params;
    ResultPtr m_result;
    int m_row = 0;
};

// A stored procedure called by name with named arguments; INOUT/OUT arguments come back as
// fields of outputs().
class StoredProc {
public:
    StoredProc(Connection& connection, std::string procedureName);
    explicit StoredProc(std::string procedureName);

    StoredProc& bind(std::string_view name, Value value);
    void execProc();
    const Query& outputs() const { return m_query; }

private:
    std::string m_name;
    std::vector<std::pair<std::string, Value>> m_args;
    Query m_query;
};

} // namespace orvix::data

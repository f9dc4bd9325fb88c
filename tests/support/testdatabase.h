#pragma once

#include "datalayer/connection.h"

#include <memory>
#include <string>

namespace orvix::test {

// A database created for one test from a template of the private cluster (orvix_tmpl:
// schema and reference data; orvix_tmpl_demo: plus the demo data set; template0: empty),
// dropped again when the object goes away.
class TestDatabase {
public:
    explicit TestDatabase(const std::string& templateName = "orvix_tmpl");
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    const std::string& name() const { return m_name; }
    std::string conninfo() const { return "dbname=" + m_name; }
    // A new connection of its own to this database.
    std::unique_ptr<data::Connection> connect() const;

private:
    std::string m_name;
};

} // namespace orvix::test

/*
 * Gives each TestDatabase a database of its own by cloning a template over an administrative
 * connection to the postgres database, and drops it in the destructor WITH (FORCE) so that
 * connections still open do not block the drop. Names combine the pid, a clock value and a counter
 * shared by the whole process. Parallel test processes and several objects in one process
 * therefore get distinct names.
 */
#include "tests/support/testdatabase.h"

#include <atomic>
#include <chrono>
#include <unistd.h>

namespace orvix::test {

namespace {
std::string uniqueName() {
    static std::atomic<int> counter{0};
    // Only the last six digits of the clock count are kept, which keeps the name short; the
    // counter still separates names made within the same tick.
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count() % 1000000;
    return "t_" + std::to_string(getpid()) + "_" + std::to_string(stamp) + "_" +
           std::to_string(counter++);
}
} // namespace

TestDatabase::TestDatabase(const std::string& templateName) : m_name(uniqueName()) {
    data::Connection admin("dbname=postgres");
    // The name goes into the SQL unquoted; uniqueName produces only lowercase letters, digits and
    // underscores, which PostgreSQL accepts as an identifier.
    admin.executeCommand("CREATE DATABASE " + m_name + " TEMPLATE " + templateName);
}

TestDatabase::~TestDatabase() {
    try {
        data::Connection admin("dbname=postgres");
        // A destructor that throws during stack unwinding would terminate the test run, hence the
        // catch-all below.
        admin.executeCommand("DROP DATABASE IF EXISTS " + m_name + " WITH (FORCE)");
    } catch (...) {
        // a leftover test database is harmless; the cluster is private
    }
}

std::unique_ptr<data::Connection> TestDatabase::connect() const {
    // Each call opens a separate connection built from conninfo.
    return std::make_unique<data::Connection>(conninfo());
}

} // namespace orvix::test

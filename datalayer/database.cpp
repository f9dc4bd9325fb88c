/*
 * Keeps every live Database in a process-wide registry so that find and get can look one up by
 * name, and builds its libpq connection string from its own parameter lines. connection() is the
 * single way in: it replaces a lost session, retries a preparation that failed, or opens a new
 * session and runs the after-connect handler. Close listeners run before the session is adopted,
 * detached or replaced, so datasets drop rows tied to the old session. SessionHold counts holders
 * in m_holds; while any exists, a lost session is not replaced and connection() throws instead.
 */
#include "datalayer/database.h"

#include "datalayer/databaseerror.h"
#include "datalayer/sqlparameters.h"

#include <algorithm>
#include <stdexcept>

namespace orvix::data {

namespace {

std::vector<Database*>& registry() {
    static std::vector<Database*> databases;
    return databases;
}

// Wraps the value in single quotes and puts a backslash before each quote or backslash, so O'Brien
// becomes 'O\'Brien' and spaces survive as part of the value.
std::string quoteConninfo(const std::string& value) {
    std::string out = "'";
    for (char c : value) {
        if (c == '\'' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "'";
}

} // namespace

Database::Database(std::string name) : m_name(std::move(name)) {
    registry().push_back(this);
}

Database::~Database() {
    auto& all = registry();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

Database* Database::find(std::string_view name) {
    // Both sides go through upperAscii, so "erp" finds a database named "ERP"; the first
    // registered match wins when names repeat.
    const std::string wanted = upperAscii(name);
    for (Database* db : registry())
        if (upperAscii(db->m_name) == wanted)
            return db;
    return nullptr;
}

Database& Database::get(std::string_view name) {
    if (Database* db = find(name))
        return *db;
    throw std::runtime_error("Banco de dados '" + std::string(name) + "' não configurado");
}

void Database::setParams(std::vector<std::string> lines) {
    // Parameters only shape the next open, so changing them under a live session would leave
    // conninfo() out of step with the session in use.
    if (isConnected())
        throw std::logic_error("parâmetros de conexão só podem ser trocados sem conexão");
    m_params = std::move(lines);
}

std::string Database::param(std::string_view name) const {
    const std::string wanted = upperAscii(name);
    for (const auto& line : m_params) {
        // Lines without '=' are skipped, and only the first '=' splits, so a value may itself
        // contain '='; the first matching line wins.
        const auto eq = line.find('=');
        if (eq != std::string::npos && upperAscii(line.substr(0, eq)) == wanted)
            return line.substr(eq + 1);
    }
    return {};
}

void Database::addCloseListener(void* owner, std::function<void()> listener) {
    m_closeListeners.emplace_back(owner, std::move(listener));
}

void Database::removeCloseListener(void* owner) {
    std::erase_if(m_closeListeners, [owner](const auto& l) { return l.first == owner; });
}

void Database::closeDatasets() {
    // The loop runs over a copy, so a listener that removes itself does not invalidate it.
    const auto listeners = m_closeListeners; // a listener may remove itself
    for (const auto& [owner, listener] : listeners)
        listener();
}

void Database::adoptHandle(PGconn* handle) {
    closeDatasets();
    m_connection.adopt(handle);
}

void Database::detach() {
    closeDatasets();
    m_connection.close();
}

std::string Database::conninfo() const {
    // The SERVER NAME value starts the string unquoted, so it can carry several keyword=value
    // pairs; user and password are added quoted, and only when non-empty.
    std::string info = param("SERVER NAME");
    if (const auto user = param("USER NAME"); !user.empty())
        info += " user=" + quoteConninfo(user);
    if (const auto password = param("PASSWORD"); !password.empty())
        info += " password=" + quoteConninfo(password);
    return info;
}

// The new session gets the after-connect handler's settings again; datasets on the old one
// close first.
void Database::replaceLostSession() {
    // SQLSTATE 08006 falls in class 08, so DatabaseError::connectionLost() is true for this error
    // and callers treat it like any dropped connection.
    if (m_holds > 0)
        throw DatabaseError("08006",
                            "A conexão com o servidor de banco de dados caiu durante a operação, "
                            "que foi interrompida. Repita a operação.");
    closeDatasets();
    m_connection.reconnect();
    prepareSession();
}

// A session whose preparation failed is prepared again on next use, never used half-made.
void Database::prepareSession() {
    // The flag is set before the handler runs and cleared only after it returns, so if it throws,
    // the next connection() call sees m_unprepared and runs it again.
    m_unprepared = true;
    if (m_afterConnect)
        m_afterConnect(m_connection);
    m_unprepared = false;
}

Database::SessionHold::SessionHold(Database& database)
    : m_database(database), m_generation(database.connection().generation()) {
    ++m_database.m_holds;
}

Database::SessionHold::~SessionHold() {
    --m_database.m_holds;
}

bool Database::SessionHold::intact() const {
    return m_database.m_connection.generation() == m_generation && !m_database.connectionLost();
}

Connection& Database::connection() {
    if (m_connection.isLost()) {
        replaceLostSession();
        return m_connection;
    }
    if (m_unprepared && m_connection.isOpen()) {
        prepareSession();
        return m_connection;
    }
    if (!m_connection.isOpen()) {
        m_connection.open(conninfo());
        if (m_afterConnect) {
            try {
                m_afterConnect(m_connection);
            } catch (...) {
                m_connection.close();
                throw;
            }
        }
    }
    return m_connection;
}

} // namespace orvix::data

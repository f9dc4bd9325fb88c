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
    if (isConnected())
        throw std::logic_error("parâmetros de conexão só podem ser trocados sem conexão");
    m_params = std::move(lines);
}

std::string Database::param(std::string_view name) const {
    const std::string wanted = upperAscii(name);
    for (const auto& line : m_params) {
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
    std::string info = param("SERVER NAME");
    if (const auto user = param("USER NAME"); !user.empty())
        info += " user=" + quoteConninfo(user);
    if (const auto password = param("PASSWORD"); !password.empty())
        info += " password=" + quoteConninfo(password);
    return info;
}

Connection& Database::connection() {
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

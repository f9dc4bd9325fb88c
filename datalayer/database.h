#pragma once

#include "datalayer/connection.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace orvix::data {

// A named logical database of the process ("Data_Base"): the connection every query of
// the module runs on. It either adopts a handle given by the host (and never closes it) or
// connects by itself from its own parameter lines, then runs its after-connect handler.
class Database {
public:
    explicit Database(std::string name);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Finds a live logical database by name, case-insensitive; nullptr when none.
    static Database* find(std::string_view name);
    // As find(), but a missing name is an error.
    static Database& get(std::string_view name);

    const std::string& name() const { return m_name; }

    // Parameter lines "NAME=value". Replaceable only while disconnected.
    const std::vector<std::string>& params() const { return m_params; }
    void setParams(std::vector<std::string> lines);
    // Value of parameter `name` (case-insensitive), empty when missing.
    std::string param(std::string_view name) const;

    void setAfterConnect(std::function<void(Connection&)> handler) {
        m_afterConnect = std::move(handler);
    }
    // Called before the connection is closed or replaced, so open datasets can close.
    void addCloseListener(void* owner, std::function<void()> listener);
    void removeCloseListener(void* owner);

    void adoptHandle(PGconn* handle);
    // Lets go of an adopted handle (or closes an own connection).
    void detach();
    bool isConnected() const { return m_connection.isOpen(); }
    // The session; connects by itself first when nothing was adopted, and opens a new session
    // when the server dropped this one (see SessionHold).
    Connection& connection();
    // The server dropped the session (a failover, a restart, the network).
    bool connectionLost() const { return m_connection.isLost(); }

    // Work that lives in the session itself (a session lock): while one is held, a dropped
    // session is not replaced behind its back; every statement fails until it is released.
    class SessionHold {
    public:
        explicit SessionHold(Database& database);
        ~SessionHold();
        SessionHold(const SessionHold&) = delete;
        SessionHold& operator=(const SessionHold&) = delete;
        // The session the hold began in is still the one in use, and alive.
        bool intact() const;

    private:
        Database& m_database;
        int m_generation;
    };

private:
    void closeDatasets();
    std::string conninfo() const;
    void replaceLostSession();
    void prepareSession();

    std::string m_name;
    std::vector<std::string> m_params;
    std::function<void(Connection&)> m_afterConnect;
    std::vector<std::pair<void*, std::function<void()>>> m_closeListeners;
    Connection m_connection;
    int m_holds = 0;
    bool m_unprepared = false;
};

} // namespace orvix::data

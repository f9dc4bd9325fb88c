/*
 * Prepares the host's database session for the module: it sets a role, runs the session setup
 * procedure, selects the company, then inserts numbered *BDE* rows describing the connection.
 * prepare stops at the first failing statement and returns that statement's error text. The rows
 * come from parameters, which rebuilds a connection string from the live connection's options,
 * keeping only the keywords in CarriedOptions.
 */
#include "hostapp/hostsession.h"

#include <climits>
#include <cstring>
#include <libpq-fe.h>
#include <unistd.h>

namespace {

// What the module needs to open a session like the host's: every host of the string (so a
// failover reaches the new primary), TLS and its certificates, the waits. Never the user
// (a row of its own) nor any password.
constexpr const char* CarriedOptions[] = {"host",
                                          "hostaddr",
                                          "port",
                                          "dbname",
                                          "sslmode",
                                          "sslrootcert",
                                          "sslcert",
                                          "sslkey",
                                          "sslcrl",
                                          "sslcrldir",
                                          "sslsni",
                                          "ssl_min_protocol_version",
                                          "gssencmode",
                                          "channel_binding",
                                          "target_session_attrs",
                                          "connect_timeout",
                                          "keepalives",
                                          "keepalives_idle",
                                          "keepalives_interval",
                                          "keepalives_count",
                                          "tcp_user_timeout",
                                          "passfile"};

// Finds a keyword by exact, case-sensitive string match.
bool carried(const char* keyword) {
    for (const char* option : CarriedOptions)
        if (std::strcmp(option, keyword) == 0)
            return true;
    return false;
}

// Wraps the value in single quotes and puts a backslash before each quote or backslash, the form
// libpq accepts for a conninfo value: it's becomes 'it\'s'.
std::string quoted(const char* value) {
    std::string text = "'";
    for (const char* c = value; *c; ++c) {
        if (*c == '\'' || *c == '\\')
            text += '\\';
        text += *c;
    }
    return text + "'";
}

std::string serverName(PGconn* c) {
    std::string conninfo;
    PQconninfoOption* options = PQconninfo(c);
    // Unset or empty options are skipped and the kept ones are separated by spaces, e.g. host a
    // and port 5432 give "host='a' port='5432'". If PQconninfo returns null, the loop doesn't run
    // and the string stays empty.
    for (const PQconninfoOption* o = options; o && o->keyword; ++o)
        if (o->val && *o->val && carried(o->keyword))
            conninfo +=
                std::string(conninfo.empty() ? "" : " ") + o->keyword + "=" + quoted(o->val);
    PQconninfoFree(options);
    return conninfo;
}

std::string workstation() {
    // The buffer is zero-filled and one byte longer than the size passed, so the name stays
    // terminated even if gethostname truncates it.
    char name[HOST_NAME_MAX + 1] = {};
    return gethostname(name, sizeof name - 1) == 0 ? name : "";
}

std::string run(PGconn* c, const char* sql, const std::vector<std::string>& params = {}) {
    std::vector<const char*> values;
    for (const auto& p : params)
        values.push_back(p.c_str());
    // Parameters go as text with types the server infers. Only command-ok and tuples-ok statuses
    // count as success.
    PGresult* r =
        PQexecParams(c, sql, int(values.size()), nullptr, values.data(), nullptr, nullptr, 0);
    const auto status = PQresultStatus(r);
    std::string error;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        error = PQresultErrorMessage(r);
    PQclear(r);
    return error;
}

} // namespace

std::vector<std::pair<std::string, std::string>> HostSession::parameters(PGconn* c) const {
    return {
        {"SERVER NAME", serverName(c)},
        {"USER NAME", PQuser(c)},
        {"WORKSTATION", workstation()},
        {"LANGUAGE", std::to_string(language)},
        {"DEFAULT COMPANY", std::to_string(defaultCompany)},
        {"SQLPASSTHRU MODE", "SHARED AUTOCOMMIT"},
        {"ENABLE BCD", "FALSE"},
    };
}

std::string HostSession::prepare(PGconn* c) const {
    // The role and session setup run first, so the company call and the inserts run after them in
    // the same session.
    for (const char* sql : {"SET ROLE orvix_user", "CALL orvix.set_nls_parameters()"})
        if (auto error = run(c, sql); !error.empty())
            return error;
    if (auto error = run(c, "CALL pkg_orvix.set_empresa($1)", {std::to_string(defaultCompany)});
        !error.empty())
        return error;
    // n_value numbers the rows from 1 in the order parameters lists them, e.g. SERVER NAME is 1
    // and ENABLE BCD is 7.
    int order = 1;
    for (const auto& [name, value] : parameters(c)) {
        auto error =
            run(c, "insert into orvix.orvix_session (name, c_value, n_value) values ($1, $2, $3)",
                {"*BDE*" + name, value, std::to_string(order++)});
        if (!error.empty())
            return error;
    }
    return {};
}

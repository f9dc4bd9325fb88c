#pragma once

#include <string>
#include <utility>
#include <vector>

struct pg_conn;

// The host's side of a module session: the connection parameters it leaves in
// orvix.orvix_session as "*BDE*" rows for the module to consume.
struct HostSession {
    std::string conninfo;
    int language = 1; // 1 Portuguese, 2 Spanish, 3 English
    int defaultCompany = 1;

    // Parameter name/value pairs in the order the rows are numbered.
    std::vector<std::pair<std::string, std::string>> parameters(pg_conn* connection) const;
    // Prepares the host's database session (role, formats, company) and writes the rows.
    // Returns an error text, empty on success.
    std::string prepare(pg_conn* connection) const;
};

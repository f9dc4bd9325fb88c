#include "hostapp/hostsession.h"

#include <libpq-fe.h>

namespace {

std::string run(PGconn* c, const char* sql, const std::vector<std::string>& params = {}) {
    std::vector<const char*> values;
    for (const auto& p : params)
        values.push_back(p.c_str());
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
        {"SERVER NAME",
         std::string("host=") + PQhost(c) + " port=" + PQport(c) + " dbname=" + PQdb(c)},
        {"USER NAME", PQuser(c)},
        {"LANGUAGE", std::to_string(language)},
        {"DEFAULT COMPANY", std::to_string(defaultCompany)},
        {"SQLPASSTHRU MODE", "SHARED AUTOCOMMIT"},
        {"ENABLE BCD", "FALSE"},
    };
}

std::string HostSession::prepare(PGconn* c) const {
    for (const char* sql : {"SET ROLE orvix_user", "CALL orvix.set_nls_parameters()"})
        if (auto error = run(c, sql); !error.empty())
            return error;
    if (auto error = run(c, "CALL pkg_orvix.set_empresa($1)", {std::to_string(defaultCompany)});
        !error.empty())
        return error;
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

/*
 * Keeps the SQLSTATE, server message and detail separately and joins them into the what() text,
 * e.g. "ERRO 23505: duplicate key" plus a DETAIL line only when detail is non-empty.
 */
#include "datalayer/databaseerror.h"

namespace orvix::data {

namespace {
std::string compose(const std::string& state, const std::string& message,
                    const std::string& detail) {
    std::string text = "ERRO " + state + ": " + message;
    if (!detail.empty())
        text += "\nDETAIL: " + detail;
    return text;
}
} // namespace

DatabaseError::DatabaseError(std::string sqlState, std::string message, std::string detail)
    : std::runtime_error(compose(sqlState, message, detail)), m_sqlState(std::move(sqlState)),
      m_message(std::move(message)), m_detail(std::move(detail)) {}

} // namespace orvix::data

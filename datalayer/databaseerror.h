#pragma once

#include <stdexcept>
#include <string>

namespace orvix::data {

// A failure reported by the database server (or the loss of the connection to it).
// what() is "ERRO <SQLSTATE>: <server message>" plus "\nDETAIL: ..." when the server gave one,
// which is the raw text the host's error translation expects.
class DatabaseError : public std::runtime_error {
public:
    DatabaseError(std::string sqlState, std::string message, std::string detail = {});

    const std::string& sqlState() const { return m_sqlState; }
    const std::string& serverMessage() const { return m_message; }
    const std::string& detail() const { return m_detail; }
    bool connectionLost() const { return m_sqlState.rfind("08", 0) == 0; }

private:
    std::string m_sqlState;
    std::string m_message;
    std::string m_detail;
};

} // namespace orvix::data

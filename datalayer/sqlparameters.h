#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orvix::data {

// SQL text with ":name" parameters rewritten to PostgreSQL's "$n". The same name used
// several times maps to one number; names are case-insensitive. Literals, quoted
// identifiers, comments, "::" casts and ":=" assignments are left alone.
struct ParsedSql {
    std::string text;
    std::vector<std::string> names; // upper-cased, index i is $i+1
};

ParsedSql parseSqlParameters(std::string_view sql);

std::string upperAscii(std::string_view text);

} // namespace orvix::data

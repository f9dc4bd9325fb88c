/*
 * Rewrites ":name" parameters to PostgreSQL's positional "$n" in one left-to-right scan. Quoted
 * strings, comments and dollar-quoted bodies are copied through unchanged, so colons inside them
 * are never taken as parameters. Each helper copies one such section into the output and returns
 * the index just past it. parseSqlParameters picks a helper by the current character and records
 * each distinct upper-cased name once, so a name's position in `names` gives its number.
 */
#include "datalayer/sqlparameters.h"

#include <algorithm>
#include <cctype>

namespace orvix::data {

// Casing goes through std::toupper one byte at a time, so ":id" and ":ID" end up as the same
// parameter name.
std::string upperAscii(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return char(std::toupper(c)); });
    return out;
}

namespace {

// '$' and '#' count as name characters, so ":a$b" is read as one name and not as ":a" followed by
// text.
bool isNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' || c == '#';
}

// Copies a quoted section starting at `i` (quote char at i) and returns the index after it.
std::size_t copyQuoted(std::string_view sql, std::size_t i, std::string& out) {
    const char quote = sql[i];
    out += sql[i++];
    while (i < sql.size()) {
        out += sql[i];
        if (sql[i] == quote) {
            // A doubled quote such as 'it''s' is an escaped quote: both characters are copied and
            // the section goes on.
            if (i + 1 < sql.size() && sql[i + 1] == quote) {
                out += sql[++i];
            } else {
                return i + 1;
            }
        }
        ++i;
    }
    // An unterminated section is copied to the end of the text, and the scan stops there.
    return i;
}

std::size_t copyUntil(std::string_view sql, std::size_t i, std::string_view end, std::string& out) {
    const std::size_t stop = sql.find(end, i);
    // The end marker is copied too, so a "--" comment keeps its newline; with no marker the rest
    // of the text is copied.
    const std::size_t last = stop == std::string_view::npos ? sql.size() : stop + end.size();
    out.append(sql.substr(i, last - i));
    return last;
}

// $tag$ ... $tag$ bodies of PL/pgSQL blocks.
std::size_t copyDollarQuoted(std::string_view sql, std::size_t i, std::string& out, bool& matched) {
    // Reads the tag characters after '$': "$body$" gives the tag "$body$", and "$$" gives the
    // empty tag.
    std::size_t j = i + 1;
    while (j < sql.size() && (std::isalnum(static_cast<unsigned char>(sql[j])) || sql[j] == '_'))
        ++j;
    // A '$' directly followed by a digit is a positional "$1" and not a tag, so it is reported
    // unmatched and nothing is copied.
    matched = j < sql.size() && sql[j] == '$' && !(j > i + 1 && std::isdigit(sql[i + 1]));
    if (!matched)
        return i;
    const std::string_view tag = sql.substr(i, j - i + 1);
    out.append(tag);
    // The body is copied up to and including the next occurrence of the same tag.
    return copyUntil(sql, j + 1, tag, out);
}

} // namespace

ParsedSql parseSqlParameters(std::string_view sql) {
    ParsedSql result;
    std::string& out = result.text;
    out.reserve(sql.size());
    std::size_t i = 0;
    while (i < sql.size()) {
        const char c = sql[i];
        if (c == '\'' || c == '"') {
            i = copyQuoted(sql, i, out);
        } else if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
            i = copyUntil(sql, i, "\n", out);
        } else if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*') {
            i = copyUntil(sql, i, "*/", out);
        } else if (c == '$') {
            bool matched = false;
            i = copyDollarQuoted(sql, i, out, matched);
            // An unmatched '$' is copied alone, and scanning resumes after it.
            if (!matched)
                out += sql[i++];
        } else if (c == ':' && i + 1 < sql.size() && sql[i + 1] == ':') {
            // Both colons of a "::" cast are copied together, so "x::int" never turns ":int" into
            // a parameter.
            out += "::";
            i += 2;
        } else if (c == ':' && i + 1 < sql.size() && isNameChar(sql[i + 1]) &&
                   (i == 0 || !isNameChar(sql[i - 1]))) {
            // A colon starts a parameter only when a name character follows it and none precedes
            // it, so ":=" and "a:b" are left as they are.
            std::size_t j = i + 1;
            while (j < sql.size() && isNameChar(sql[j]))
                ++j;
            const std::string name = upperAscii(sql.substr(i + 1, j - i - 1));
            auto it = std::find(result.names.begin(), result.names.end(), name);
            if (it == result.names.end()) {
                result.names.push_back(name);
                it = result.names.end() - 1;
            }
            // For "a = :Id or b = :ID", `names` is {"ID"}, and both occurrences become "$1".
            out += '$' + std::to_string(it - result.names.begin() + 1);
            i = j;
        } else {
            out += c;
            ++i;
        }
    }
    return result;
}

} // namespace orvix::data

/*
 * Converts the server's text form of a column value into typed values, chosen by PostgreSQL type
 * OID. The parsers in the anonymous namespaces are shared by two paths: the as* accessors, which
 * first turn NULL into a zero or empty value, and typedValue, which picks a parser from the OID.
 * Text that does not parse raises a runtime_error naming the column.
 */
#include "datalayer/field.h"

#include "datalayer/pgtypes.h"

#include <charconv>
#include <cstdlib>
#include <stdexcept>

namespace orvix::data {

namespace {
// Marked noreturn so each parser can call it on its failure branch without returning a value
// afterwards.
[[noreturn]] void conversionError(const std::string& name, const std::string& text,
                                  const char* type) {
    throw std::runtime_error("'" + text + "' não é um valor " + type + " válido (campo " + name +
                             ")");
}
} // namespace

bool Field::isNumeric() const {
    using namespace pgtype;
    return m_typeOid == Int2 || m_typeOid == Int4 || m_typeOid == Int8 || m_typeOid == Numeric ||
           m_typeOid == Float4 || m_typeOid == Float8 || m_typeOid == Oid;
}

bool Field::isDateTime() const {
    return m_typeOid == pgtype::Date || m_typeOid == pgtype::Timestamp ||
           m_typeOid == pgtype::TimestampTz;
}

bool Field::isBinary() const {
    return m_typeOid == pgtype::Bytea;
}

namespace {

std::int64_t integerOf(std::string_view text, const std::string& name) {
    std::int64_t v = 0;
    // The fast path counts only when from_chars consumes the whole text, so "12abc" falls through
    // to the decimal attempt.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (error == std::errc() && end == text.data() + text.size())
        return v;
    // Otherwise the text is tried as a Decimal, so "12.00" can still give 12 when toInteger yields
    // a value; no value means an error.
    const auto d = Decimal::tryParse(text);
    const auto whole = d ? d->toInteger() : std::nullopt;
    if (!whole)
        conversionError(name, std::string(text), "inteiro");
    return *whole;
}

Decimal decimalOf(std::string_view text, const std::string& name) {
    auto d = Decimal::tryParse(text);
    if (!d)
        conversionError(name, std::string(text), "numérico");
    return *d;
}

double floatOf(std::string_view text, const std::string& name) {
    // The copy supplies the terminated string that strtod needs; characters left after the number
    // raise the error.
    const std::string copy(text); // strtod reads the server's "NaN" and "Infinity" as well
    char* end = nullptr;
    const double v = std::strtod(copy.c_str(), &end);
    if (!end || *end != '\0')
        conversionError(name, copy, "numérico");
    return v;
}

DateTime dateTimeOf(std::string_view text, const std::string& name) {
    auto t = DateTime::parseIso(text);
    if (!t)
        conversionError(name, std::string(text), "de data");
    return *t;
}

bool booleanOf(std::string_view text) {
    // Only these three spellings are true; "f", "false" or any other text gives false without an
    // error.
    return text == "t" || text == "true" || text == "1";
}

} // namespace

std::int64_t Field::asInteger() const {
    return m_null ? 0 : integerOf(m_text, m_name);
}

Decimal Field::asDecimal() const {
    return m_null ? Decimal() : decimalOf(m_text, m_name);
}

double Field::asFloat() const {
    return m_null ? 0 : floatOf(m_text, m_name);
}

DateTime Field::asDateTime() const {
    return m_null ? DateTime() : dateTimeOf(m_text, m_name);
}

bool Field::asBoolean() const {
    return !m_null && booleanOf(m_text);
}

Value Field::value() const {
    return m_null ? Value(Null{}) : typedValue(m_typeOid, m_text, m_name);
}

Value Field::typedValue(unsigned typeOid, std::string_view text, const std::string& name) {
    using namespace pgtype;
    // The OID picks the C++ type inside the Value; unlisted types, text and bytea among them, stay
    // as the server text.
    switch (typeOid) {
    case Bool:
        return booleanOf(text);
    case Int2:
    case Int4:
    case Int8:
    case Oid:
        return integerOf(text, name);
    case Numeric:
        return decimalOf(text, name);
    case Float4:
    case Float8:
        return floatOf(text, name);
    case Date:
    case Timestamp:
    case TimestampTz:
        return dateTimeOf(text, name);
    default:
        return std::string(text);
    }
}

std::string Field::asBytes() const {
    // NULL, non-bytea columns and texts without the "\x" prefix come back unchanged.
    if (m_null || m_typeOid != pgtype::Bytea || m_text.rfind("\\x", 0) != 0)
        return m_text;
    std::string bytes;
    bytes.reserve((m_text.size() - 2) / 2);
    // Each pair of hex digits after the prefix becomes one byte, so "\x0aff" gives the bytes 0x0a
    // and 0xff.
    for (std::size_t i = 2; i + 1 < m_text.size(); i += 2)
        bytes.push_back(char(std::stoi(m_text.substr(i, 2), nullptr, 16)));
    return bytes;
}

} // namespace orvix::data

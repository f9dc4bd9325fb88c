#include "field.h"

#include "pgtypes.h"

#include <cstdlib>
#include <stdexcept>

namespace orvix::data {

namespace {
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

std::int64_t Field::asInteger() const {
    if (m_null)
        return 0;
    char* end = nullptr;
    const long long v = std::strtoll(m_text.c_str(), &end, 10);
    if (end && *end == '\0')
        return v;
    auto d = Decimal::tryParse(m_text);
    if (!d)
        conversionError(m_name, m_text, "inteiro");
    return std::stoll(d->rounded(0).toString());
}

Decimal Field::asDecimal() const {
    if (m_null)
        return Decimal();
    auto d = Decimal::tryParse(m_text);
    if (!d)
        conversionError(m_name, m_text, "numérico");
    return *d;
}

double Field::asFloat() const {
    if (m_null)
        return 0;
    char* end = nullptr;
    const double v = std::strtod(m_text.c_str(), &end);
    if (!end || *end != '\0')
        conversionError(m_name, m_text, "numérico");
    return v;
}

DateTime Field::asDateTime() const {
    if (m_null)
        return DateTime();
    auto t = DateTime::parseIso(m_text);
    if (!t)
        conversionError(m_name, m_text, "de data");
    return *t;
}

bool Field::asBoolean() const {
    if (m_null)
        return false;
    return m_text == "t" || m_text == "true" || m_text == "1";
}

Value Field::value() const {
    using namespace pgtype;
    if (m_null)
        return Null{};
    switch (m_typeOid) {
    case Bool:
        return asBoolean();
    case Int2:
    case Int4:
    case Int8:
    case Oid:
        return asInteger();
    case Numeric:
        return asDecimal();
    case Float4:
    case Float8:
        return asFloat();
    case Date:
    case Timestamp:
    case TimestampTz:
        return asDateTime();
    default:
        return m_text;
    }
}

std::string Field::asBytes() const {
    if (m_null || m_typeOid != pgtype::Bytea || m_text.rfind("\\x", 0) != 0)
        return m_text;
    std::string bytes;
    bytes.reserve((m_text.size() - 2) / 2);
    for (std::size_t i = 2; i + 1 < m_text.size(); i += 2)
        bytes.push_back(char(std::stoi(m_text.substr(i, 2), nullptr, 16)));
    return bytes;
}

} // namespace orvix::data

#pragma once

#include "datalayer/value.h"

#include <optional>
#include <string>
#include <string_view>

namespace orvix::data {

// One column of the current row of an open query.
class Field {
public:
    Field(std::string name, unsigned typeOid, bool null, std::string text)
        : m_name(std::move(name)), m_typeOid(typeOid), m_null(null), m_text(std::move(text)) {}

    const std::string& name() const { return m_name; }
    unsigned typeOid() const { return m_typeOid; }
    bool isNull() const { return m_null; }

    // The server's text form; empty for NULL.
    const std::string& asString() const { return m_text; }
    std::int64_t asInteger() const; // NULL gives 0
    Decimal asDecimal() const;      // NULL gives 0
    double asFloat() const;         // NULL gives 0
    DateTime asDateTime() const;    // NULL gives the empty date
    bool asBoolean() const;         // NULL gives false
    // Typed value by the column's type (numeric → Decimal, int → int64, date/timestamp →
    // DateTime, bool → bool, float → double, anything else → text).
    Value value() const;
    // The same from a server text (never NULL) without making a Field; `name` names the
    // column in a conversion error.
    static Value typedValue(unsigned typeOid, std::string_view text, const std::string& name);

    bool isNumeric() const;
    bool isDateTime() const;
    bool isBinary() const;
    // Bytes of a bytea column (the text form is hex-escaped).
    std::string asBytes() const;

private:
    std::string m_name;
    unsigned m_typeOid;
    bool m_null;
    std::string m_text;
};

} // namespace orvix::data

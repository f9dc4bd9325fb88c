#pragma once

#include "common/datetime.h"
#include "common/decimal.h"

#include <cstdint>
#include <string>
#include <variant>

namespace orvix::data {

struct Null {
    friend bool operator==(Null, Null) { return true; }
};

// A parameter or field value. Text is UTF-8; an empty text is bound as NULL, as the ERP's
// original database treated it.
using Value = std::variant<Null, bool, std::int64_t, Decimal, double, std::string, DateTime>;

inline bool isNull(const Value& v) {
    return std::holds_alternative<Null>(v);
}

// Text form used for binding and display: decimals with '.', date-times as ISO.
std::string toText(const Value& v);

} // namespace orvix::data

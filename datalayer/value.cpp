/*
 * Turns any Value into text by visiting the variant. Null becomes empty text, booleans become
 * "true" or "false", doubles keep 17 significant digits, and date-times are ISO text plus a
 * fraction when microseconds remain.
 */
#include "datalayer/value.h"

#include <cstdio>

namespace orvix::data {

namespace {
struct TextVisitor {
    std::string operator()(Null) const { return {}; }
    std::string operator()(bool b) const { return b ? "true" : "false"; }
    std::string operator()(std::int64_t i) const { return std::to_string(i); }
    std::string operator()(const Decimal& d) const { return d.toString(); }
    std::string operator()(double d) const {
        char buf[40];
        std::snprintf(buf, sizeof buf, "%.17g", d);
        return buf;
    }
    std::string operator()(const std::string& s) const { return s; }
    std::string operator()(const DateTime& t) const {
        std::string text = t.toIso();
        // A time 12.5 s past the epoch leaves 500000, which appends ".500000". Whole seconds
        // append nothing, and a negative remainder is printed without its sign.
        const auto micros = t.microsSinceEpoch() % 1'000'000;
        if (micros != 0) {
            char buf[8];
            std::snprintf(buf, sizeof buf, ".%06lld",
                          static_cast<long long>(micros < 0 ? -micros : micros));
            text += buf;
        }
        return text;
    }
};
} // namespace

std::string toText(const Value& v) {
    return std::visit(TextVisitor{}, v);
}

} // namespace orvix::data

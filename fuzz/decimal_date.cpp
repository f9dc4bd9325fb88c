// Typed amounts and dates as users and files give them: whatever parses must print and parse
// back to the same value.
#include "common/datetime.h"
#include "common/decimal.h"

#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

using orvix::DateTime;
using orvix::Decimal;

namespace {

void checkDecimal(std::string_view text) {
    const auto parsed = Decimal::tryParse(text);
    if (!parsed)
        return;
    const auto again = Decimal::tryParse(parsed->toString());
    if (!again || *again != *parsed)
        std::abort();
    for (int scale : {0, 2, Decimal::MaxScale})
        if (parsed->toString(scale, ',').empty())
            std::abort();
    (void)parsed->integerDigits();
    try {
        (void)(*parsed + *parsed);
        (void)(*parsed * *parsed);
    } catch (const std::overflow_error&) {
        // beyond the kept magnitude: refused, not wrapped
    }
}

void checkDate(std::string_view text) {
    for (const auto& parsed : {DateTime::parseBrazilian(text), DateTime::parseIso(text)}) {
        if (!parsed)
            continue;
        const std::string shown = parsed->format("dd/mm/yyyy hh:nn:ss");
        const auto again = DateTime::parseBrazilian(shown);
        if (!again || again->format("dd/mm/yyyy hh:nn:ss") != shown)
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    checkDecimal(text);
    checkDate(text);
    return 0;
}

/*
 * Implements Decimal as a 128-bit count of units plus a scale, where the value is units / 10^scale
 * and every result stays below 10^36 in magnitude. Parsing builds the units digit by digit.
 * Addition and comparison first raise the smaller scale to the larger one through rounded.
 * Multiplication strips trailing zeros, multiplies the units and rounds back to MaxScale when the
 * scales add past it. Overflow throws std::overflow_error, and bad text gives nullopt from
 * tryParse or std::invalid_argument from fromString.
 */
#include "common/decimal.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace orvix {

namespace {

Int128 pow10(int n) {
    Int128 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// Largest magnitude kept: 36 digits, far beyond any amount, and safe for one multiplication
// of two values of up to 18 digits each.
const Int128 Limit = pow10(36);

// The bound is exclusive on both sides, so a magnitude of exactly 10^36 is already rejected.
void checkRange(Int128 units) {
    if (units >= Limit || units <= -Limit)
        throw std::overflow_error("Valor decimal fora do limite");
}

// Products checked before they wrap: a wrapped product could land back inside the limit.
Int128 checkedProduct(Int128 a, Int128 b) {
    Int128 product = 0;
    if (__builtin_mul_overflow(a, b, &product))
        throw std::overflow_error("Valor decimal fora do limite");
    checkRange(product);
    return product;
}

// Callers pass magnitudes and add the sign themselves.
std::string digits(Int128 value) {
    if (value == 0)
        return "0";
    std::string out;
    while (value > 0) {
        out.push_back(char('0' + int(value % 10)));
        value /= 10;
    }
    std::reverse(out.begin(), out.end());
    return out;
}

} // namespace

// Both '.' and ',' act as the separator, but only one may appear, so grouped text such as
// "1.234,56" is rejected. A single digit anywhere is enough, so ".5" and "5." both parse, with
// scale 1 and scale 0.
std::optional<Decimal> Decimal::tryParse(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    Int128 units = 0;
    int scale = 0;
    bool seenPoint = false;
    bool seenDigit = false;
    for (char c : text) {
        if (c == '.' || c == ',') {
            if (seenPoint)
                return std::nullopt;
            seenPoint = true;
        } else if (c >= '0' && c <= '9') {
            seenDigit = true;
            if (seenPoint && scale == MaxScale) {
                continue; // digits beyond the maximum scale are dropped, not rounded
            }
            units = units * 10 + (c - '0');
            // Checked after every digit, so the units are rejected as soon as they reach the
            // limit. Leading zeros never count toward it.
            if (units >= Limit)
                return std::nullopt;
            if (seenPoint)
                ++scale;
        } else {
            return std::nullopt;
        }
    }
    if (!seenDigit)
        return std::nullopt;
    return Decimal(negative ? -units : units, scale);
}

Decimal Decimal::fromString(std::string_view text) {
    auto value = tryParse(text);
    if (!value)
        throw std::invalid_argument("Valor numérico inválido: \"" + std::string(text) + "\"");
    return *value;
}

std::string Decimal::toString() const {
    return toString(m_scale, '.');
}

std::string Decimal::toString(int scale, char separator) const {
    // More decimals than the value has are written as zeros, never scaled into the units: a
    // value near the limit must still print with any number of decimals.
    scale = std::clamp(scale, 0, MaxScale);
    // Three worked cases. Units 12345 at scale 1, asked for scale 3, keeps the value and becomes
    // "1234.5" plus "00". Asked for scale 0, it is rounded to 1235. Units 7 at scale 0, asked for
    // scale 2, becomes "7.00".
    const Decimal r = scale < m_scale ? rounded(scale) : *this;
    Int128 magnitude = r.m_units < 0 ? -r.m_units : r.m_units;
    std::string text = digits(magnitude);
    if (r.m_scale > 0) {
        // Left-pads so that one digit precedes the separator: units 5 at scale 2 become "005" and
        // then "0.05".
        if (int(text.size()) <= r.m_scale)
            text.insert(0, std::string(r.m_scale - text.size() + 1, '0'));
        text.insert(text.size() - r.m_scale, 1, separator);
    }
    if (scale > r.m_scale)
        text += (r.m_scale == 0 ? std::string(1, separator) : std::string()) +
                std::string(scale - r.m_scale, '0');
    if (r.m_units < 0)
        text.insert(0, 1, '-');
    return text;
}

// Raising the scale multiplies the units and may overflow. Lowering it divides and rounds half
// away from zero: units -125 at scale 2 taken to scale 1 give quotient -12 and remainder 5, and
// since 5*2 >= 10 the result is -13, which is -1.3.
Decimal Decimal::rounded(int scale) const {
    scale = std::clamp(scale, 0, MaxScale);
    if (scale >= m_scale) {
        return Decimal(checkedProduct(m_units, pow10(scale - m_scale)), scale);
    }
    const Int128 divisor = pow10(m_scale - scale);
    Int128 quotient = m_units / divisor;
    Int128 remainder = m_units % divisor;
    if (remainder < 0)
        remainder = -remainder;
    if (remainder * 2 >= divisor)
        quotient += m_units < 0 ? -1 : 1;
    return Decimal(quotient, scale);
}

std::optional<long long> Decimal::toInteger() const {
    const Int128 units = rounded(0).m_units;
    if (units > std::numeric_limits<long long>::max() ||
        units < std::numeric_limits<long long>::min())
        return std::nullopt;
    return static_cast<long long>(units);
}

// The integer part is truncated first, so 0.9 gives 0 and 123.45 gives 3.
int Decimal::integerDigits() const {
    Int128 magnitude = (m_units < 0 ? -m_units : m_units) / pow10(m_scale);
    return magnitude == 0 ? 0 : int(digits(magnitude).size());
}

double Decimal::toDouble() const {
    return std::stod(toString());
}

Decimal Decimal::operator-() const {
    return Decimal(-m_units, m_scale);
}

void Decimal::align(Decimal& a, Decimal& b) {
    if (a.m_scale < b.m_scale)
        a = a.rounded(b.m_scale);
    else if (b.m_scale < a.m_scale)
        b = b.rounded(a.m_scale);
}

// Two aligned values below 10^36 cannot wrap 128 bits when added, so checking the plain sum is
// enough.
Decimal operator+(const Decimal& x, const Decimal& y) {
    Decimal a = x, b = y;
    Decimal::align(a, b);
    checkRange(a.m_units + b.m_units);
    return Decimal(a.m_units + b.m_units, a.m_scale);
}

Decimal operator-(const Decimal& x, const Decimal& y) {
    return x + (-y);
}

Decimal operator*(const Decimal& x, const Decimal& y) {
    // Trailing zeros are dropped first to keep the scales small: 1.50 times 2.0 multiplies 15 by 2
    // at scale 1, giving 3.0.
    Decimal a = x.normalized(), b = y.normalized();
    int scale = a.m_scale + b.m_scale;
    Decimal product(checkedProduct(a.m_units, b.m_units), std::min(scale, Decimal::MaxScale * 2));
    return scale > Decimal::MaxScale ? product.rounded(Decimal::MaxScale) : product;
}

Decimal Decimal::normalized() const {
    Decimal d = *this;
    while (d.m_scale > 0 && d.m_units % 10 == 0) {
        d.m_units /= 10;
        --d.m_scale;
    }
    return d;
}

// Aligning can throw std::overflow_error, because raising a large value's scale multiplies its
// units.
std::strong_ordering operator<=>(const Decimal& x, const Decimal& y) {
    Decimal a = x, b = y;
    Decimal::align(a, b);
    return a.m_units <=> b.m_units;
}

} // namespace orvix

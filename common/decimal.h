#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvix {

__extension__ typedef __int128 Int128; // GCC/Clang 128-bit integer, named once

// Exact decimal number for money and quantities: an integer mantissa and a decimal scale.
// Never converted through floating point.
class Decimal {
public:
    static constexpr int MaxScale = 18;

    Decimal() = default;
    Decimal(long long value) : m_units(value) {} // NOLINT: integers convert implicitly

    // Parses "-1234.56", "1234,56", "+7", ".5"; throws std::invalid_argument on anything else.
    static Decimal fromString(std::string_view text);
    static std::optional<Decimal> tryParse(std::string_view text);

    // Text with the value's own scale and '.' as separator ("1234.50").
    std::string toString() const;
    // Text rounded half away from zero to `scale` digits, with `separator` ("1234,50").
    std::string toString(int scale, char separator = '.') const;

    Decimal rounded(int scale) const;
    // Rounded to a whole number (half away from zero); nothing when it leaves 64 bits.
    std::optional<long long> toInteger() const;
    int scale() const { return m_scale; }
    int sign() const { return m_units > 0 ? 1 : (m_units < 0 ? -1 : 0); }
    bool isZero() const { return m_units == 0; }
    // Digits before the decimal point, ignoring sign (0 for |x| < 1).
    int integerDigits() const;
    double toDouble() const;

    Decimal operator-() const;
    friend Decimal operator+(const Decimal& a, const Decimal& b);
    friend Decimal operator-(const Decimal& a, const Decimal& b);
    friend Decimal operator*(const Decimal& a, const Decimal& b);
    Decimal& operator+=(const Decimal& o) { return *this = *this + o; }
    Decimal& operator-=(const Decimal& o) { return *this = *this - o; }

    friend std::strong_ordering operator<=>(const Decimal& a, const Decimal& b);
    friend bool operator==(const Decimal& a, const Decimal& b) { return (a <=> b) == 0; }

private:
    Decimal(Int128 units, int scale) : m_units(units), m_scale(scale) {}
    static void align(Decimal& a, Decimal& b);
    Decimal normalized() const;

    Int128 m_units = 0;
    int m_scale = 0;
};

} // namespace orvix

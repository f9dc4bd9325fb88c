/*
 * Checks Decimal's exact text parsing, its half-away-from-zero rounding, its conversion to a
 * 64-bit integer, exact arithmetic, and its refusal to overflow.
 */
#include "common/decimal.h"

#include <gtest/gtest.h>
#include <limits>
#include <optional>

using orvix::Decimal;

TEST(Decimal, ParsesAndPrintsExactly) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"1234.56", "1234.56"},
        {"1234,56", "1234.56"},
        {"-0.05", "-0.05"},
        {"+7", "7"},
        {".5", "0.5"},
        {"  12.30 ", "12.30"},
        {"0", "0"},
        {"99999999999999.99", "99999999999999.99"},
    };
    // A comma is read as the decimal point and spaces around the number are ignored. Written
    // decimals are kept, so 12.30 does not shrink to 12.3.
    for (const auto& c : cases)
        EXPECT_EQ(Decimal::fromString(c.in).toString(), c.out) << c.in;
}

TEST(Decimal, RefusesNonNumbers) {
    // An exponent such as 1e5 counts as garbage, and so does a lone sign.
    for (const char* bad : {"", "-", "1.2.3", "12a", "1,2,3", "abc", "1e5"})
        EXPECT_FALSE(Decimal::tryParse(bad).has_value()) << bad;
    EXPECT_THROW(Decimal::fromString("x"), std::invalid_argument);
}

TEST(Decimal, RoundsHalfAwayFromZeroWithLayoutComma) {
    // A third decimal of 5 rounds away from zero: 1234.505 goes up to 1234.51, and -1234.505 goes
    // to -1234.51.
    EXPECT_EQ(Decimal::fromString("1234.505").toString(2, ','), "1234,51");
    EXPECT_EQ(Decimal::fromString("-1234.505").toString(2, ','), "-1234,51");
    EXPECT_EQ(Decimal::fromString("0.004").toString(2, ','), "0,00");
    EXPECT_EQ(Decimal::fromString("7").toString(2, ','), "7,00");
    // a value near the limit still prints with more decimals than it has
    const std::string wide(32, '2');
    // 32 integer digits still fit together with 18 printed decimals.
    EXPECT_EQ(Decimal::fromString(wide + ",02").toString(18, ','), wide + ",020000000000000000");
    EXPECT_EQ(Decimal::fromString("-" + wide).toString(2, ','), "-" + wide + ",00");
}

TEST(Decimal, WholeNumbersRoundAndStayWithin64Bits) {
    const std::pair<const char*, std::optional<long long>> casos[] = {
        {"2.5", 3},
        {"-2.5", -3},
        {"2.49", 2},
        {"9223372036854775807", std::numeric_limits<long long>::max()},
        {"-9223372036854775808", std::numeric_limits<long long>::min()},
        {"9223372036854775808", std::nullopt},
        {"99999999999999999999", std::nullopt},
    };
    // 2.5 and -2.5 round away from zero, to 3 and -3. One past the long long maximum gives nullopt
    // instead of wrapping.
    for (const auto& [texto, inteiro] : casos)
        EXPECT_EQ(Decimal::fromString(texto).toInteger(), inteiro) << texto;
}

TEST(Decimal, ArithmeticIsExact) {
    Decimal sum;
    // Ten additions of 0.1 land exactly on 1.
    for (int i = 0; i < 10; ++i)
        sum += Decimal::fromString("0.1");
    EXPECT_EQ(sum, Decimal(1));
    // 1500.00 × 0.11 = 165.0000, which prints at two decimals as 165.00.
    EXPECT_EQ((Decimal::fromString("1500.00") * Decimal::fromString("0.11")).toString(2), "165.00");
    EXPECT_EQ((Decimal::fromString("10") - Decimal::fromString("0.01")).toString(), "9.99");
    EXPECT_LT(Decimal::fromString("2.5"), Decimal::fromString("2.50001"));
    EXPECT_EQ(Decimal::fromString("123456.7").integerDigits(), 6);
    EXPECT_EQ(Decimal::fromString("0.7").integerDigits(), 0);
}

TEST(Decimal, ProductBeyondTheLimitIsRefusedNotWrapped) {
    const Decimal big = Decimal::fromString(std::string(32, '2') + ",02");
    // Squaring a 32-digit number needs about 64 integer digits, which is past the limit, so the
    // product throws. 35 integer digits also cannot take 18 decimals.
    EXPECT_THROW((void)(big * big), std::overflow_error);
    EXPECT_THROW((void)Decimal::fromString(std::string(35, '9')).rounded(18), std::overflow_error);
}

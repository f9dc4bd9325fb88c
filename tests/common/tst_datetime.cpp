/*
 * Pins DateTime's day-number arithmetic, its ISO and dd/mm/yyyy parsing, its format patterns and
 * its month stepping against fixed values.
 */
#include "common/datetime.h"

#include <gtest/gtest.h>

using orvix::DateTime;

TEST(DateTime, DayBasedValuesMatchTheErpEpoch) {
    // Day 0 is 30 December 1899, so 1 January 1900 lands two days later. Six hours add 6/24 = 0.25
    // of a day, and a time to the second survives toDays and back unchanged.
    EXPECT_DOUBLE_EQ(DateTime::fromYmd(1899, 12, 30).toDays(), 0.0);
    EXPECT_DOUBLE_EQ(DateTime::fromYmd(1900, 1, 1).toDays(), 2.0);
    EXPECT_DOUBLE_EQ(DateTime::fromYmd(2026, 12, 15, 6).toDays(),
                     DateTime::fromYmd(2026, 12, 15).toDays() + 0.25);
    EXPECT_TRUE(DateTime().isEmpty());
    EXPECT_EQ(DateTime::fromDays(DateTime::fromYmd(2026, 2, 28, 23, 59, 59).toDays()),
              DateTime::fromYmd(2026, 2, 28, 23, 59, 59));
}

TEST(DateTime, ParsesServerAndBrazilianText) {
    EXPECT_EQ(*DateTime::parseIso("2026-11-01"), DateTime::fromYmd(2026, 11, 1));
    EXPECT_EQ(*DateTime::parseIso("2026-11-01 10:20:30.5"),
              DateTime::fromYmd(2026, 11, 1, 10, 20, 30, 500000));
    // The -03:00 offset is dropped rather than applied: the result still reads 10:20:30.
    EXPECT_EQ(*DateTime::parseIso("2026-11-01T10:20:30-03:00"),
              DateTime::fromYmd(2026, 11, 1, 10, 20, 30));
    EXPECT_EQ(*DateTime::parseBrazilian("31/12/2026 08:05"), DateTime::fromYmd(2026, 12, 31, 8, 5));
    for (const char* bad : {"2026-02-30", "31/02/2026", "2026-1-1", "hoje", ""}) {
        EXPECT_FALSE(DateTime::parseIso(bad) || DateTime::parseBrazilian(bad)) << bad;
    }
}

TEST(DateTime, FormatsAndMovesByMonths) {
    const auto t = DateTime::fromYmd(2026, 1, 31, 14, 7, 9);
    EXPECT_EQ(t.format("dd/mm/yyyy hh:nn:ss"), "31/01/2026 14:07:09");
    EXPECT_EQ(t.format("yyyy-mm"), "2026-01");
    // 31 January plus one month clamps to 28 February, the last day, since 2026 is not a leap
    // year. Minus two months gives 30 November.
    EXPECT_EQ(t.addMonths(1).toIsoDate(), "2026-02-28");
    EXPECT_EQ(t.addMonths(-2).toIsoDate(), "2025-11-30");
    EXPECT_EQ(t.firstDayOfMonth().toIso(), "2026-01-01 00:00:00");
    EXPECT_EQ(t.date().toIso(), "2026-01-31 00:00:00");
}

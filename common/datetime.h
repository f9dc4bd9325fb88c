#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvix {

// Local date-time without time zone, as the ERP stores it. Day-based arithmetic (days since
// 1899-12-30, fraction = time of day) is available through fromDays()/toDays(); a value of
// zero days or less is the "empty date".
class DateTime {
public:
    DateTime() = default; // the empty date (day 0)

    static DateTime fromYmd(int year, int month, int day, int hour = 0, int minute = 0,
                            int second = 0, int microsecond = 0);
    static DateTime fromDays(double days);
    static DateTime now();   // workstation clock, local time
    static DateTime today(); // now() at midnight

    // "YYYY-MM-DD", "YYYY-MM-DD HH:MM[:SS[.ffffff]]", also with 'T'; a trailing zone is ignored.
    static std::optional<DateTime> parseIso(std::string_view text);
    // "dd/mm/yyyy" with optional " hh:nn[:ss]".
    static std::optional<DateTime> parseBrazilian(std::string_view text);

    double toDays() const;
    bool isEmpty() const { return m_micros <= 0; }

    int year() const;
    int month() const;
    int day() const;
    int hour() const;
    int minute() const;
    int second() const;

    DateTime date() const; // same day at midnight
    DateTime firstDayOfMonth() const;
    DateTime addDays(double days) const;
    DateTime addMonths(int months) const; // day clamped to the target month's length

    std::string toIsoDate() const; // "2026-12-15"
    std::string toIso() const;     // "2026-12-15 10:20:30"
    // Delphi-style pattern: yyyy, yy, mm (month), dd, hh, nn (minutes), ss; other text literal.
    std::string format(std::string_view pattern) const;

    std::int64_t microsSinceEpoch() const { return m_micros; }

    friend auto operator<=>(const DateTime&, const DateTime&) = default;

private:
    explicit DateTime(std::int64_t micros) : m_micros(micros) {}
    std::int64_t m_micros = 0; // since 1899-12-30 00:00:00
};

} // namespace orvix

/*
 * Implements DateTime as a signed count of microseconds since 1899-12-30 midnight, converting to
 * and from civil dates through the std::chrono calendar types. The parsers consume a string_view
 * piece by piece with small helpers that advance it only on success, then build the value with
 * fromYmd. The field accessors split the count into whole days, floored so that times before the
 * epoch still fall on the right day, and a time of day that is never negative. format walks a
 * pattern and replaces tokens, testing the longer ones first.
 */
#include "common/datetime.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace orvix {

namespace {

// Microseconds in one day. Every day-based conversion multiplies or divides by it, so 1.5 days is
// 129'600'000'000 microseconds.
constexpr std::int64_t MicrosPerDay = 86'400'000'000LL;

// Days from 1899-12-30 for a civil date (proleptic Gregorian).
std::int64_t daysFromCivil(int y, int m, int d) {
    using namespace std::chrono;
    const sys_days epoch = year{1899} / December / 30;
    const sys_days date = year{y} / month{unsigned(m)} / day{unsigned(d)};
    return (date - epoch).count();
}

// Floors the day count, because integer division truncates toward zero: micros of -1, one
// microsecond before the epoch, gives 0 with remainder -1 and is moved back to day -1, which is
// 1899-12-29.
std::chrono::year_month_day civil(std::int64_t micros) {
    using namespace std::chrono;
    std::int64_t days = micros / MicrosPerDay;
    if (micros % MicrosPerDay < 0)
        --days;
    const sys_days epoch = year{1899} / December / 30;
    return year_month_day{epoch + std::chrono::days{days}};
}

// Keeps the time of day in [0, MicrosPerDay). A negative remainder is shifted up by one day to
// match the floored day in civil, so -1 gives 86'399'999'999.
std::int64_t timeOfDay(std::int64_t micros) {
    std::int64_t t = micros % MicrosPerDay;
    return t < 0 ? t + MicrosPerDay : t;
}

// Reads exactly count ASCII digits. On a short string or a non-digit it returns false and leaves s
// unconsumed.
bool readInt(std::string_view& s, int count, int& out) {
    if (int(s.size()) < count)
        return false;
    out = 0;
    for (int i = 0; i < count; ++i) {
        if (s[i] < '0' || s[i] > '9')
            return false;
        out = out * 10 + (s[i] - '0');
    }
    s.remove_prefix(count);
    return true;
}

bool eat(std::string_view& s, char c) {
    if (s.empty() || s.front() != c)
        return false;
    s.remove_prefix(1);
    return true;
}

bool validDate(int y, int m, int d) {
    using namespace std::chrono;
    return year_month_day{year{y}, month{unsigned(m)}, day{unsigned(d)}}.ok();
}

// Minutes are required, while seconds and the fraction are optional. Fraction digits are weighted
// from 100000 downward, so ".25" gives 250000 microseconds. From the seventh digit on the weight
// is 0, so those digits are consumed but add nothing. Ranges are checked only at the end.
bool readTime(std::string_view& s, int& h, int& n, int& sec, int& us) {
    h = n = sec = us = 0;
    if (!readInt(s, 2, h) || !eat(s, ':') || !readInt(s, 2, n))
        return false;
    // A second colon must be followed by seconds, so "10:20:" fails.
    if (eat(s, ':') && !readInt(s, 2, sec))
        return false;
    if (eat(s, '.')) {
        int scale = 100000;
        while (!s.empty() && s.front() >= '0' && s.front() <= '9') {
            us += (s.front() - '0') * scale;
            scale /= 10;
            s.remove_prefix(1);
        }
    }
    return h < 24 && n < 60 && sec < 60;
}

} // namespace

// The fields are not validated. An out-of-range hour or minute carries into the count, so hour 25
// lands at 01:00 on the next day.
DateTime DateTime::fromYmd(int y, int m, int d, int hh, int mi, int ss, int us) {
    return DateTime(daysFromCivil(y, m, d) * MicrosPerDay +
                    ((std::int64_t(hh) * 60 + mi) * 60 + ss) * 1'000'000LL + us);
}

// The product is rounded to the nearest microsecond rather than truncated, so a fraction carried
// in a double, such as 0.5 for noon, keeps its exact time.
DateTime DateTime::fromDays(double days) {
    return DateTime(std::int64_t(std::llround(days * double(MicrosPerDay))));
}

double DateTime::toDays() const {
    return double(m_micros) / double(MicrosPerDay);
}

DateTime DateTime::now() {
    using namespace std::chrono;
    const auto tp = system_clock::now();
    const std::time_t t = system_clock::to_time_t(tp);
    std::tm local{};
    localtime_r(&t, &local);
    // The calendar fields come from localtime_r, and only the sub-second part comes from the
    // system clock count, taken modulo one second.
    const auto us = duration_cast<microseconds>(tp.time_since_epoch()).count() % 1'000'000;
    return fromYmd(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                   local.tm_min, local.tm_sec, int(us));
}

DateTime DateTime::today() {
    return now().date();
}

// After the date and the optional time, the text must end or continue with '+', '-' or 'Z'. The
// zone is not read and does not shift the value, so "2026-01-02T10:00+03:00" gives 10:00.
std::optional<DateTime> DateTime::parseIso(std::string_view s) {
    int y, m, d, h = 0, n = 0, sec = 0, us = 0;
    if (!readInt(s, 4, y) || !eat(s, '-') || !readInt(s, 2, m) || !eat(s, '-') ||
        !readInt(s, 2, d) || !validDate(y, m, d))
        return std::nullopt;
    if (eat(s, ' ') || eat(s, 'T')) {
        if (!readTime(s, h, n, sec, us))
            return std::nullopt;
    }
    if (!s.empty() && s.front() != '+' && s.front() != '-' && s.front() != 'Z')
        return std::nullopt;
    return fromYmd(y, m, d, h, n, sec, us);
}

// Stricter than parseIso, because nothing may follow the date or time. A zone suffix therefore
// makes parsing fail.
std::optional<DateTime> DateTime::parseBrazilian(std::string_view s) {
    int y, m, d, h = 0, n = 0, sec = 0, us = 0;
    if (!readInt(s, 2, d) || !eat(s, '/') || !readInt(s, 2, m) || !eat(s, '/') ||
        !readInt(s, 4, y) || !validDate(y, m, d))
        return std::nullopt;
    if (eat(s, ' ') && !readTime(s, h, n, sec, us))
        return std::nullopt;
    if (!s.empty())
        return std::nullopt;
    return fromYmd(y, m, d, h, n, sec, us);
}

int DateTime::year() const {
    return int(civil(m_micros).year());
}
int DateTime::month() const {
    return int(unsigned(civil(m_micros).month()));
}
int DateTime::day() const {
    return int(unsigned(civil(m_micros).day()));
}
int DateTime::hour() const {
    return int(timeOfDay(m_micros) / 3'600'000'000LL);
}
int DateTime::minute() const {
    return int(timeOfDay(m_micros) / 60'000'000LL % 60);
}
int DateTime::second() const {
    return int(timeOfDay(m_micros) / 1'000'000LL % 60);
}

DateTime DateTime::date() const {
    return DateTime(m_micros - timeOfDay(m_micros));
}

DateTime DateTime::firstDayOfMonth() const {
    return fromYmd(year(), month(), 1);
}

DateTime DateTime::addDays(double days) const {
    return DateTime(m_micros + std::int64_t(std::llround(days * double(MicrosPerDay))));
}

// Counts months from year 0 so that the year carry is a single division. For 2024-01-31 plus 13,
// the index is 24288 + 13 = 24301, which is February 2025. The day is then clamped to 28, and the
// time of day is kept.
DateTime DateTime::addMonths(int months) const {
    namespace c = std::chrono;
    int index = year() * 12 + (month() - 1) + months;
    int y = index / 12, m = index % 12 + 1;
    const unsigned last = unsigned(
        c::year_month_day_last(c::year{y}, c::month_day_last(c::month{unsigned(m)})).day());
    int d = std::min(day(), int(last));
    return DateTime(daysFromCivil(y, m, d) * MicrosPerDay + timeOfDay(m_micros));
}

std::string DateTime::toIsoDate() const {
    return format("yyyy-mm-dd");
}

std::string DateTime::toIso() const {
    return format("yyyy-mm-dd hh:nn:ss");
}

// Tokens are tested longest first, so "yyyy" wins over "yy". "mm" is always the month, and minutes
// are written as "nn".
std::string DateTime::format(std::string_view p) const {
    std::string out;
    char buf[8];
    auto put = [&](int value, int width) {
        std::snprintf(buf, sizeof buf, "%0*d", width, value);
        out += buf;
    };
    for (std::size_t i = 0; i < p.size();) {
        auto starts = [&](std::string_view token) { return p.substr(i, token.size()) == token; };
        if (starts("yyyy")) {
            put(year(), 4);
            i += 4;
        } else if (starts("yy")) {
            put(year() % 100, 2);
            i += 2;
        } else if (starts("mm")) {
            put(month(), 2);
            i += 2;
        } else if (starts("dd")) {
            put(day(), 2);
            i += 2;
        } else if (starts("hh")) {
            put(hour(), 2);
            i += 2;
        } else if (starts("nn")) {
            put(minute(), 2);
            i += 2;
        } else if (starts("ss")) {
            put(second(), 2);
            i += 2;
        } else {
            out += p[i];
            ++i;
        }
    }
    return out;
}

} // namespace orvix

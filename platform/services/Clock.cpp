// Local dates, the system clock and the settable clock.
#include "platform/services/Clock.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace qm {

namespace {

// Civil dates to and from days since 1970-01-01 (eras of 400 years, March-based years).
LocalTime FromLocalSeconds(std::int64_t secs) {
    // Rounds down for negative seconds too, so rest stays within 0 to 86399: -1 gives day -1 and
    // rest 86399, which is 1969-12-31 23:59:59.
    std::int64_t z = secs >= 0 ? secs / 86400 : (secs - 86399) / 86400;
    std::int64_t rest = secs - z * 86400;
    // Moves day 0 to 0000-03-01. With years starting in March the leap day comes last and shifts
    // no month.
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    // The corrections keep a leap day in the year it ends: doe 1460 gives 1459 / 365 = 3, where a
    // plain division would give 4.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months count from March as 0. Day-of-year 31 gives 157 / 153 = 1, April, and the next line
    // gives day 1.
    const std::int64_t mp = (5 * doy + 2) / 153;
    const std::int64_t d = doy - (153 * mp + 2) / 5 + 1;
    const std::int64_t m = mp < 10 ? mp + 3 : mp - 9;
    LocalTime t;
    // January and February close the previous March-based year, so they need one more.
    t.year = static_cast<int>(yoe + era * 400 + (m <= 2 ? 1 : 0));
    t.month = static_cast<int>(m);
    t.day = static_cast<int>(d);
    t.hour = static_cast<int>(rest / 3600);
    t.minute = static_cast<int>(rest / 60 % 60);
    t.second = static_cast<int>(rest % 60);
    return t;
}

std::int64_t ToLocalSeconds(const LocalTime& t) {
    return DayNumber(t) * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
}

}  // namespace

std::int64_t DaysFromCivil(int year, int month, int day) {
    // Mirrors FromLocalSeconds and must keep the same constants. 1970-01-01 becomes y 1969, era 4,
    // yoe 369, doy 306 and doe 135080; 584388 + 135080 - 719468 = 0.
    const std::int64_t y = year - (month <= 2 ? 1 : 0);
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t mp = month > 2 ? month - 3 : month + 9;
    const std::int64_t doy = (153 * mp + 2) / 5 + day - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

std::int64_t DayNumber(const LocalTime& t) {
    return DaysFromCivil(t.year, t.month, t.day);
}

std::string FormatLocalTime(const LocalTime& t) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", t.year, t.month, t.day, t.hour,
                  t.minute, t.second);
    return buf;
}

std::optional<LocalTime> ParseLocalTime(std::string_view s) {
    LocalTime t;
    t.hour = 0;
    const std::string str(s);
    int used = 0;
    int n = std::sscanf(str.c_str(), "%4d-%2d-%2d%n", &t.year, &t.month, &t.day, &used);
    // The count of characters read forces the full width: "2026-1-2" yields three numbers but
    // stops at 8. It also ensures that substr(10) below stays in range.
    if (n != 3 || used != 10) {
        return std::nullopt;
    }
    std::string_view rest = s.substr(10);
    if (!rest.empty()) {
        const std::string r(rest);
        int used2 = 0;
        // The size refuses trailing text, and used2 refuses a match that stops early.
        if (r.size() == 6 &&
            std::sscanf(r.c_str(), "T%2d:%2d%n", &t.hour, &t.minute, &used2) == 2 && used2 == 6) {
        } else if (r.size() == 9 &&
                   std::sscanf(r.c_str(), "T%2d:%2d:%2d%n", &t.hour, &t.minute, &t.second,
                               &used2) == 3 &&
                   used2 == 9) {
        } else {
            return std::nullopt;
        }
    }
    if (t.month < 1 || t.month > 12 || t.day < 1 || t.hour > 23 || t.minute > 59 || t.second > 59 ||
        t.hour < 0 || t.minute < 0 || t.second < 0) {
        return std::nullopt;
    }
    // A day past the month's end comes back as another date.
    if (FromLocalSeconds(ToLocalSeconds(t)) != t) {
        // For example, 2026-02-30 turns into 2026-03-02 and is refused.
        return std::nullopt;
    }
    return t;
}

std::optional<std::int64_t> ParseClockStep(std::string_view s) {
    // The shortest step is a plus sign, one digit and a unit.
    if (s.size() < 3 || s.front() != '+') {
        return std::nullopt;
    }
    std::int64_t n = 0;
    for (char c : s.substr(1, s.size() - 2)) {
        // The limit is tested before the next digit is added, so n ends at 1000000009 at most, and
        // even that many days in seconds fits 64 bits.
        if (c < '0' || c > '9' || n > 100000000) {
            return std::nullopt;
        }
        n = n * 10 + (c - '0');
    }
    switch (s.back()) {
        case 'd':
            return n * 86400;
        case 'h':
            return n * 3600;
        case 'm':
            return n * 60;
        case 's':
            return n;
        default:
            return std::nullopt;
    }
}

LocalTime SystemClock::Local() const {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    // tm counts years from 1900 and months from 0.
    return LocalTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                     tm.tm_hour,        tm.tm_min,     tm.tm_sec};
}

double SystemClock::Monotonic() const {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// The source is not called here. baseMono_ stays 0, so until the first Set, start is the local
// time at source reading 0.
SettableClock::SettableClock(std::function<double()> monotonic, LocalTime start)
    : monotonic_(std::move(monotonic)), baseSeconds_(ToLocalSeconds(start)) {}

void SettableClock::Set(const LocalTime& t) {
    baseSeconds_ = ToLocalSeconds(t);
    // Both bases change together; otherwise time run before the Set would be added to the new
    // date.
    baseMono_ = monotonic_();
}

void SettableClock::Advance(std::int64_t seconds) {
    // Shifts only the local time: baseMono_ stays, so seconds already run still count, and
    // Monotonic does not jump.
    baseSeconds_ += seconds;
}

LocalTime SettableClock::Local() const {
    // Frames of 1/60 s add up a hair short of whole seconds.
    const double ran = std::floor(monotonic_() - baseMono_ + 1e-6);
    // With the small allowance, a sum of 0.9999999 counts as 1 second, not 0.
    return FromLocalSeconds(baseSeconds_ + static_cast<std::int64_t>(ran));
}

}  // namespace qm

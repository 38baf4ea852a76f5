// The clock service (local date and time, monotonic seconds), the system clock, a clock the
// headless driver sets, and local-date arithmetic.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace qm {

// A wall-clock reading in the player's own time zone.
struct LocalTime {
    int year = 2026;
    int month = 1;  // 1 to 12
    int day = 1;    // 1 to 31
    int hour = 0;
    int minute = 0;
    int second = 0;
    friend constexpr bool operator==(const LocalTime&, const LocalTime&) = default;
};

class Clock {
  public:
    virtual ~Clock() = default;
    // The local date and time now (days and streaks are counted in the player's own dates).
    virtual LocalTime Local() const = 0;
    // Seconds from an arbitrary origin that never go back, whatever the wall clock does.
    virtual double Monotonic() const = 0;
};

// Days since 1970-01-01 of a proleptic Gregorian date (negative before it).
std::int64_t DaysFromCivil(int year, int month, int day);
// The local date's day number; two readings on the same local date give the same number.
std::int64_t DayNumber(const LocalTime& t);
// "2026-12-25T10:00:00".
std::string FormatLocalTime(const LocalTime& t);
// "2026-12-25", "2026-12-25T10:00" or "2026-12-25T10:00:30"; none for anything else or a date
// that does not exist.
std::optional<LocalTime> ParseLocalTime(std::string_view s);
// A step forward: "+1d", "+3h", "+90m", "+30s"; none for anything else.
std::optional<std::int64_t> ParseClockStep(std::string_view s);

// The machine's clock: the local time zone's date, and a steady clock.
class SystemClock final : public Clock {
  public:
    LocalTime Local() const override;
    double Monotonic() const override;
};

// A clock that runs from a set local time as its monotonic source advances (the headless game's
// virtual time), so a script can jump to any date and play there. The source is first read when
// the clock is read or set, and reads 0 until then.
class SettableClock final : public Clock {
  public:
    explicit SettableClock(std::function<double()> monotonic,
                           LocalTime start = LocalTime{2026, 1, 1, 12, 0, 0});
    void Set(const LocalTime& t);
    void Advance(std::int64_t seconds);
    LocalTime Local() const override;
    double Monotonic() const override { return monotonic_(); }

  private:
    std::function<double()> monotonic_;
    std::int64_t baseSeconds_ = 0;  // local seconds since 1970 at baseMono_
    double baseMono_ = 0;           // the source's reading at the last Set
};

}  // namespace qm

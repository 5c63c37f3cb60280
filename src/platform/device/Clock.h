#pragma once
#include <compare>
#include <optional>
#include <string>

namespace sl {

// Local date and time as 100-nanosecond ticks since 00:00 of 1 January of year 1.
class DateTime {
public:
    static constexpr long long kTicksPerSecond = 10'000'000LL;
    static constexpr long long kTicksPerHour = 3600 * kTicksPerSecond;
    static constexpr long long kTicksPerDay = 24 * kTicksPerHour;

    constexpr DateTime() = default;
    constexpr explicit DateTime(long long ticks) : ticks_(ticks) {}
    static DateTime FromParts(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

    long long ticks() const { return ticks_; }
    int year() const;
    int month() const;
    int day() const;
    int hour() const { return static_cast<int>(TimeOfDay() / kTicksPerHour); }
    int minute() const { return static_cast<int>(TimeOfDay() / (60 * kTicksPerSecond) % 60); }
    int second() const { return static_cast<int>(TimeOfDay() / kTicksPerSecond % 60); }
    DateTime Date() const { return DateTime(ticks_ - TimeOfDay()); }

    DateTime AddHours(double hours) const { return DateTime(ticks_ + static_cast<long long>(hours * kTicksPerHour)); }
    DateTime AddDays(double days) const { return DateTime(ticks_ + static_cast<long long>(days * kTicksPerDay)); }
    DateTime AddSeconds(double s) const { return DateTime(ticks_ + static_cast<long long>(s * kTicksPerSecond)); }

    // "yyyy-MM-ddTHH:mm:ss"
    std::string Format() const;
    // Reads the Format() text (a space may stand for the T); nothing on malformed text.
    static std::optional<DateTime> Parse(const std::string& text);

    auto operator<=>(const DateTime&) const = default;

private:
    // Ticks since the last midnight, also for times before year 1.
    long long TimeOfDay() const { return ((ticks_ % kTicksPerDay) + kTicksPerDay) % kTicksPerDay; }
    long long ticks_ = 0;
};

// Source of "now"; tests set it.
class Clock {
public:
    DateTime Now() const;
    void SetNow(DateTime fixed) { fixed_ = fixed; }
    void Advance(double seconds) {
        if (fixed_) fixed_ = fixed_->AddSeconds(seconds);
    }
    void UseSystemTime() { fixed_.reset(); }
    bool isFixed() const { return fixed_.has_value(); }

private:
    std::optional<DateTime> fixed_;
};

}  // namespace sl

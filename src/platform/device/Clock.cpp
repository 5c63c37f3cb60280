/*
 * Converts between calendar dates and 100-nanosecond ticks, and supplies the current local time.
 * Parts become a day number and then ticks; on the way back the ticks are floored to a day number,
 * which is split into year, month and day. Parse checks every range before it converts, while
 * FromParts takes its parts as given.
 */
#include "platform/device/Clock.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace sl {

namespace {
// Days from 0001-01-01 to y-m-d in the proleptic Gregorian calendar.
long long DaysFromCivil(int y, int m, int d) {
    // Days before each month of a common year, so m must be 1 to 12. For 2000-03-01, 1999 full
    // years give 730119 days, the table 59 and the leap day 1: 730179.
    static const int cumulative[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    const long long yy = y - 1;
    long long days = yy * 365 + yy / 4 - yy / 100 + yy / 400;
    days += cumulative[m - 1];
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    if (leap && m > 2) days += 1;
    return days + d - 1;
}
bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
int DaysInMonth(int y, int m) {
    static const int dm[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : dm[m - 1];
}
// Inverse of DaysFromCivil for any day count, also before year 1 (H. Hinnant's algorithm on a
// day count shifted to 0000-03-01 so leap days fall at the end of each cycle year).
void CivilFromDays(long long days, int& y, int& m, int& d) {
    const long long z = days + 306;  // 0001-01-01 is day 306 after 0000-03-01
    // Division truncates toward zero, so a negative z is lowered first to land in the era below.
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    // Takes out leap days before dividing; the last term keeps day 146096, which closes the era,
    // in year 399 instead of 400.
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Months count from March, so mp 10 and 11 are January and February of the next civil year.
    const long long mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yoe + era * 400 + (m <= 2 ? 1 : 0));
}
// Rounds down for negatives too: tick -1 falls on day -1, not day 0.
long long FloorDiv(long long a, long long b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }
}  // namespace

DateTime DateTime::FromParts(int year, int month, int day, int hour, int minute, int second) {
    const long long days = DaysFromCivil(year, month, day);
    return DateTime(days * kTicksPerDay + (hour * 3600LL + minute * 60LL + second) * kTicksPerSecond);
}

int DateTime::year() const {
    int y, m, d;
    CivilFromDays(FloorDiv(ticks_, kTicksPerDay), y, m, d);
    return y;
}
int DateTime::month() const {
    int y, m, d;
    CivilFromDays(FloorDiv(ticks_, kTicksPerDay), y, m, d);
    return m;
}
int DateTime::day() const {
    int y, m, d;
    CivilFromDays(FloorDiv(ticks_, kTicksPerDay), y, m, d);
    return d;
}

std::string DateTime::Format() const {
    int y, m, d;
    CivilFromDays(FloorDiv(ticks_, kTicksPerDay), y, m, d);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", y, m, d, hour(), minute(), second());
    return buf;
}

std::optional<DateTime> DateTime::Parse(const std::string& text) {
    int y, mo, d, h, mi, s;
    char sep;
    char tail;
    // The eighth field converts only when text follows the seconds, so exactly seven means a full
    // match.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d%c%2d:%2d:%2d%c", &y, &mo, &d, &sep, &h, &mi, &s, &tail) != 7) {
        return std::nullopt;
    }
    // The month check must come before DaysInMonth, which indexes its table by month.
    if ((sep != 'T' && sep != ' ') || y < 1 || y > 9999 || mo < 1 || mo > 12 || d < 1 || d > DaysInMonth(y, mo) ||
        h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59) {
        return std::nullopt;
    }
    return FromParts(y, mo, d, h, mi, s);
}

DateTime Clock::Now() const {
    if (fixed_) return *fixed_;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return DateTime::FromParts(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                               local.tm_sec);
}

}  // namespace sl

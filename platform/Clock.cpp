#include "platform/Clock.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <optional>
#include <stdexcept>

namespace nv {
namespace {

std::optional<double> gFixedUnix;

const DateTime UNIX_EPOCH(1970, 1, 1);

// Unix seconds of 0001-01-01 and 9999-12-31 23:59:59, widened by a day for any UTC offset.
constexpr double MIN_LOCAL_UNIX = -62'135'596'800.0 - 86'400;
constexpr double MAX_LOCAL_UNIX = 253'402'300'799.0 + 86'400;

} // namespace

double Clock::UnixNow()
{
    if (gFixedUnix)
        return *gFixedUnix;
    auto now = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration<double>(now).count();
}

DateTime Clock::Now() { return TimeZone::ToLocal(UnixNow()); }

void Clock::SetUnix(double unixSeconds) { gFixedUnix = unixSeconds; }
void Clock::SetLocal(DateTime local) { gFixedUnix = TimeZone::FromLocal(local); }
void Clock::Advance(double seconds) { gFixedUnix = UnixNow() + seconds; }
void Clock::UseSystem() { gFixedUnix.reset(); }
bool Clock::IsFixed() { return gFixedUnix.has_value(); }

int64_t TimeZone::OffsetAt(int64_t unixSeconds)
{
    std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm local {};
    localtime_r(&t, &local);
    return local.tm_gmtoff;
}

DateTime TimeZone::ToLocal(double unixSeconds)
{
    // Checked before any conversion: seconds from outside (a server's answer) may be anything,
    // and far outside the calendar the integer arithmetic below would overflow.
    if (!(unixSeconds >= MIN_LOCAL_UNIX && unixSeconds <= MAX_LOCAL_UNIX))
        throw std::out_of_range("Unix time out of the DateTime range");
    const double whole = std::floor(unixSeconds);
    const auto seconds = static_cast<int64_t>(whole);
    const auto fractionTicks = static_cast<int64_t>((unixSeconds - whole) * TimeSpan::TICKS_PER_SECOND);
    return UNIX_EPOCH.AddTicks((seconds + OffsetAt(seconds)) * TimeSpan::TICKS_PER_SECOND + fractionTicks);
}

double TimeZone::FromLocal(DateTime local)
{
    std::tm tm {};
    tm.tm_year = local.Year() - 1900;
    tm.tm_mon = local.Month() - 1;
    tm.tm_mday = local.Day();
    tm.tm_hour = local.Hour();
    tm.tm_min = local.Minute();
    tm.tm_sec = local.Second();
    tm.tm_isdst = -1;
    const std::time_t t = std::mktime(&tm);
    const int64_t subSecond = local.Ticks() % TimeSpan::TICKS_PER_SECOND;
    return static_cast<double>(t) + static_cast<double>(subSecond) / TimeSpan::TICKS_PER_SECOND;
}

void TimeZone::Reload() { tzset(); }

} // namespace nv

#include "platform/Clock.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <optional>
#include <stdexcept>

namespace nv {
namespace {

std::optional<double> gFixedUnix;
// The monotonic reading of a fixed clock: it moves with Advance only, never with a set clock.
std::optional<double> gFixedMonotonic;

double SteadySeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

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

double Clock::MonotonicNow()
{
    if (gFixedUnix)
        return gFixedMonotonic ? *gFixedMonotonic : 0.0;
    return SteadySeconds();
}

void Clock::SetUnix(double unixSeconds)
{
    if (!gFixedMonotonic)
        gFixedMonotonic = SteadySeconds();
    gFixedUnix = unixSeconds;
}
void Clock::SetLocal(DateTime local) { SetUnix(TimeZone::FromLocal(local)); }
void Clock::Advance(double seconds)
{
    SetUnix(UnixNow() + seconds);
    *gFixedMonotonic += seconds;
}
void Clock::UseSystem()
{
    gFixedUnix.reset();
    gFixedMonotonic.reset();
}
bool Clock::IsFixed() { return gFixedUnix.has_value(); }

int64_t TimeZone::OffsetAt(int64_t unixSeconds)
{
    std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm local {};
    localtime_r(&t, &local);
    return local.tm_gmtoff;
}

std::optional<DateTime> TimeZone::TryToLocal(double unixSeconds)
{
    // Checked before any conversion: seconds from outside (a server's answer) may be anything,
    // and far outside the calendar the integer arithmetic below would overflow.
    if (!(unixSeconds >= MIN_LOCAL_UNIX && unixSeconds <= MAX_LOCAL_UNIX))
        return std::nullopt;
    const double whole = std::floor(unixSeconds);
    const auto seconds = static_cast<int64_t>(whole);
    const auto fractionTicks = static_cast<int64_t>((unixSeconds - whole) * TimeSpan::TICKS_PER_SECOND);
    const int64_t ticks = UNIX_EPOCH.Ticks() + (seconds + OffsetAt(seconds)) * TimeSpan::TICKS_PER_SECOND + fractionTicks;
    if (ticks < 0 || ticks > DateTime::MaxValue().Ticks())
        return std::nullopt;
    return DateTime::FromTicks(ticks);
}

DateTime TimeZone::ToLocal(double unixSeconds)
{
    if (const auto local = TryToLocal(unixSeconds))
        return *local;
    throw std::out_of_range("Unix time out of the DateTime range");
}

double TimeZone::FromLocal(DateTime local)
{
    const int64_t ticks = (local - UNIX_EPOCH).Ticks();
    const int64_t wholeTicks = ticks - ((ticks % TimeSpan::TICKS_PER_SECOND) + TimeSpan::TICKS_PER_SECOND)
            % TimeSpan::TICKS_PER_SECOND;
    const int64_t naive = wholeTicks / TimeSpan::TICKS_PER_SECOND; // the wall clock read as if it were UTC
    const double fraction = static_cast<double>(ticks - wholeTicks) / TimeSpan::TICKS_PER_SECOND;
    return static_cast<double>(InstantOfLocal(naive)) + fraction;
}

int64_t TimeZone::InstantOfLocal(int64_t naive)
{
    constexpr int64_t DAY = 86'400;
    // The offsets in force a day either side cover every change the zones make.
    const int64_t before = OffsetAt(naive - DAY);
    const int64_t after = OffsetAt(naive + DAY);
    if (before == after && OffsetAt(naive - before) == before)
        return naive - before;
    std::optional<int64_t> earliest;
    for (const int64_t offset : { before, OffsetAt(naive), after }) {
        const int64_t instant = naive - offset;
        if (OffsetAt(instant) == offset && (!earliest || instant < *earliest))
            earliest = instant;
    }
    // A time in the spring gap never happened: it is read with the offset before the gap, so it
    // lands as far after the gap's start as it claims to lie after it.
    return earliest ? *earliest : naive - before;
}

bool TimeZone::Exists(DateTime local)
{
    const DateTime whole = local.AddTicks(-(local.Ticks() % TimeSpan::TICKS_PER_SECOND));
    const int64_t instant = InstantOfLocal((whole - UNIX_EPOCH).Ticks() / TimeSpan::TICKS_PER_SECOND);
    return ToLocal(static_cast<double>(instant)) == whole;
}

void TimeZone::Reload() { tzset(); }

} // namespace nv

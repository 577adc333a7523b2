#pragma once

#include <optional>

#include "platform/DateTime.h"

#include <cstdint>

namespace nv {

// The one wall clock of the application. Nothing else reads the system clock, so tests can
// fix and advance "now" and every time-dependent path stays deterministic.
class Clock {
public:
    // Seconds since 1970-01-01 00:00 UTC, with fraction.
    static double UnixNow();
    // The local wall-clock date-time of UnixNow() under the process time zone.
    static DateTime Now();
    static DateTime Today() { return Now().Date(); }
    // Seconds on a clock that only moves forward, whatever the wall clock does (set back by the
    // user, a daylight-saving change). Intervals are timed on it. A fixed clock keeps its own
    // reading, moved by Advance and not by SetUnix or SetLocal.
    static double MonotonicNow();

    static void SetUnix(double unixSeconds);
    // Fixes the clock at a local wall-clock time, read with the zone's rules for that moment.
    static void SetLocal(DateTime local);
    static void Advance(double seconds);
    static void UseSystem();
    static bool IsFixed();
};

// Local time-zone rules of the process (TZ), through the C library.
class TimeZone {
public:
    // UTC offset in seconds in force at the given instant.
    static int64_t OffsetAt(int64_t unixSeconds);
    // Throws std::out_of_range when the local time falls outside the DateTime range.
    static DateTime ToLocal(double unixSeconds);
    // The same, none when it falls outside.
    static std::optional<DateTime> TryToLocal(double unixSeconds);
    // The instant of a local wall-clock time under the zone's rules for that time. A time that
    // exists twice (the hour repeated when the clocks go back) is its first occurrence; a time
    // in the gap when the clocks go forward, which never happened, is read with the offset in
    // force before the gap (02:30 in a gap from 02:00 to 03:00 is the instant shown as 03:30).
    static double FromLocal(DateTime local);
    // The same for whole seconds: `naive` is the wall-clock time counted as if it were UTC.
    static int64_t InstantOfLocal(int64_t naive);
    // False for a time in the gap when the clocks go forward, which the zone never shows.
    static bool Exists(DateTime local);
    // Re-reads TZ after a test changed it.
    static void Reload();
};

} // namespace nv

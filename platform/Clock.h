#pragma once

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
    // The instant of a local wall-clock time under the zone's rules (a time in a gap or an
    // overlap resolves as the C library's mktime resolves it).
    static double FromLocal(DateTime local);
    // Re-reads TZ after a test changed it.
    static void Reload();
};

} // namespace nv

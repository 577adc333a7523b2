#pragma once

#include <chrono>
#include <cstdint>
#include <ratio>

namespace Quintrel::StressCheck {

// Local wall-clock date-times in 100-nanosecond ticks, the resolution of the application's own
// date-times, so that a caller converts without loss by choosing its epoch offset.
using Ticks = std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>;
using LocalDateTime = std::chrono::local_time<Ticks>;

// Stands for "no beat yet"; never a real beat time.
inline constexpr LocalDateTime MIN_DATE_TIME = LocalDateTime::min();

enum class Gender : int32_t {
    Male = 0,
    Female = 1,
};

const char* ToString(Gender gender);

// One heart beat sample, made by the caller.
struct HR {
    LocalDateTime Time {};
    double Bpm = 0.0;
};

} // namespace Quintrel::StressCheck

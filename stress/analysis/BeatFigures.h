#pragma once

#include <optional>
#include <span>

namespace Quintrel::StressCheck {

// Heart-rate-variability figures of one check. The band reports each beat as a rate in beats
// per minute, not as the time between beats, so the interval of a beat is taken as 60000 / bpm
// milliseconds; rates that are not positive are no beats and are left out.
struct BeatFigures {
    int Intervals = 0; // the intervals the figures are computed from
    double RMSSD = 0; // ms: root mean square of the differences between successive intervals
    double SDNN = 0; // ms: sample standard deviation of the intervals (divisor n - 1)
    double MeanHR = 0; // bpm: 60000 / the mean interval

    // None with fewer than two intervals, which have no spread and no successive difference.
    static std::optional<BeatFigures> FromBpm(std::span<const double> bpm);
};

} // namespace Quintrel::StressCheck

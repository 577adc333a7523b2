/*
 * Converts beat rates to intervals, averages them, then sums squared deviations and squared
 * successive differences in one more pass.
 */
#include "stress/analysis/BeatFigures.h"

#include <cmath>
#include <vector>

namespace Quintrel::StressCheck {

std::optional<BeatFigures> BeatFigures::FromBpm(std::span<const double> bpm)
{
    std::vector<double> intervals;
    intervals.reserve(bpm.size());
    // A dropped rate leaves its neighbours adjacent: 60, 0, 75 gives 1000 and 800 ms, one
    // successive difference.
    for (double rate : bpm)
        if (rate > 0 && std::isfinite(rate))
            intervals.push_back(60000.0 / rate);
    if (intervals.size() < 2)
        return std::nullopt;
    const double n = static_cast<double>(intervals.size());
    double sum = 0;
    for (double rr : intervals)
        sum += rr;
    const double mean = sum / n;
    double squares = 0, successive = 0;
    for (size_t i = 0; i < intervals.size(); ++i) {
        squares += (intervals[i] - mean) * (intervals[i] - mean);
        if (i > 0)
            successive += (intervals[i] - intervals[i - 1]) * (intervals[i] - intervals[i - 1]);
    }
    BeatFigures f;
    f.Intervals = static_cast<int>(intervals.size());
    // n intervals have n - 1 differences; 1000 and 800 ms give RMSSD 200 and SDNN about 141.4.
    f.RMSSD = std::sqrt(successive / (n - 1));
    f.SDNN = std::sqrt(squares / (n - 1));
    f.MeanHR = 60000.0 / mean;
    return f;
}

} // namespace Quintrel::StressCheck

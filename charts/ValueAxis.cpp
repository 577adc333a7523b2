/*
 * Chooses round scales by trying ever larger round steps until one fits. Around places a fixed
 * number of steps over the values, while TicksWithin picks multiples inside a given range. Both
 * work in double with small tolerances, so that rounding errors do not push a value past a step it
 * sits on.
 */
#include "charts/ValueAxis.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace nv {
namespace {

    // The round step sizes at or above `raw`: 1, 2, 2.5, 5, then 10 times those.
    double RoundStepAtLeast(double raw)
    {
        // `raw` must be positive for the logarithm. For 30 the decade is 10 and the result 50.
        const double decade = std::pow(10.0, std::floor(std::log10(raw)));
        for (double m : { 1.0, 2.0, 2.5, 5.0, 10.0 })
            if (m * decade >= raw - 1e-9 * decade)
                return m * decade;
        return 10.0 * decade;
    }

    // The factor exceeds the tolerance above, so the search moves on: 2 becomes 2.0002 and gives
    // 2.5.
    double NextRoundStep(double step) { return RoundStepAtLeast(step * 1.0001); }

} // namespace

ValueAxis ValueAxis::Around(float min, float max, float minSpan, int steps, float floor)
{
    steps = std::max(steps, 1);
    if (!(min <= max) || !std::isfinite(min) || !std::isfinite(max))
        min = max = floor + minSpan / 2;
    const double span = std::max(static_cast<double>(max) - min, static_cast<double>(minSpan));
    const double mid = (static_cast<double>(min) + max) / 2;
    // For 61.5 to 65.4 with minSpan 2 and 4 steps, step 1 covers only 4 units and no round start
    // fits; step 2 accepts 58 and 60, and 60 to 68 wins as its middle is nearer 63.45.
    for (double step = RoundStepAtLeast(span / steps);; step = NextRoundStep(step)) {
        const double whole = step * steps;
        // Of the round starts around the centred one, the one whose middle is nearest the values'.
        const double centred = std::floor((mid - whole / 2) / step + 1e-9) * step;
        std::optional<double> best;
        for (double low : { centred, centred + step, std::floor(min / step + 1e-9) * step }) {
            // Starts are raised to `floor`, so `min` must not lie below it for one to fit.
            low = std::max(low, static_cast<double>(floor));
            if (low <= min && low + whole >= max
                && (!best || std::abs(low + whole / 2 - mid) < std::abs(*best + whole / 2 - mid) - 1e-9))
                best = low;
        }
        if (best)
            return { static_cast<float>(*best), static_cast<float>(*best + whole), steps };
    }
}

std::vector<float> ValueAxis::TicksWithin(float low, float high, int maxTicks)
{
    std::vector<float> ticks;
    if (!(high > low) || !std::isfinite(low) || !std::isfinite(high) || maxTicks < 1)
        return ticks;
    for (double step = RoundStepAtLeast((static_cast<double>(high) - low) / maxTicks);; step = NextRoundStep(step)) {
        const double first = std::ceil(low / step - 1e-9) * step;
        const int count = static_cast<int>(std::floor((high - first) / step + 1e-9)) + 1;
        // Both ends can be ticks: 0 to 4 with maxTicks 4 gives five at step 1, so step 2 is used:
        // 0, 2, 4.
        if (count > maxTicks)
            continue;
        for (int i = 0; i < count; ++i)
            ticks.push_back(static_cast<float>(first + step * i));
        return ticks;
    }
}

ValueAxis ValueAxis::Around(std::span<const float> values, float minSpan, int steps, float floor)
{
    // Without a finite value these stay reversed, which selects the fallback range in the other
    // overload.
    float min = std::numeric_limits<float>::infinity(), max = -std::numeric_limits<float>::infinity();
    for (float v : values)
        if (std::isfinite(v)) {
            min = std::min(min, v);
            max = std::max(max, v);
        }
    return Around(min, max, minSpan, steps, floor);
}

} // namespace nv

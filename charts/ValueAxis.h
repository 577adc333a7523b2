#pragma once

#include <span>
#include <vector>

namespace nv {

// A chart's vertical value range, split into `steps` equal steps of a round size (1, 2, 2.5 or 5
// times a power of ten) so that its labels read as people write them.
struct ValueAxis {
    float low = 0;
    float high = 1;
    int steps = 4;

    // 0 at `low`, 1 at `high`; outside for values outside.
    float Normalised(float value) const { return (value - low) / (high - low); }
    // The value of tick `i` (0 = low, steps = high).
    float Tick(int i) const { return low + (high - low) * static_cast<float>(i) / static_cast<float>(steps); }
    bool operator==(const ValueAxis&) const = default;

    // The smallest round range of `steps` steps that holds [min, max] and is at least `minSpan`
    // wide, centred on the values where the round steps allow; never below `floor`. Without
    // values (min > max, or not numbers) the range [floor, floor + minSpan] rounded the same way.
    static ValueAxis Around(float min, float max, float minSpan, int steps, float floor = 0);
    // The same over values; non-finite ones are left out.
    static ValueAxis Around(std::span<const float> values, float minSpan, int steps, float floor = 0);
    // The multiples of the smallest round step that gives at most `maxTicks` of them within
    // [low, high], lowest first; for labelling a chart whose scale is not itself round. None for an
    // empty or reversed range.
    static std::vector<float> TicksWithin(float low, float high, int maxTicks);
};

} // namespace nv

#pragma once

#include <string>
#include <vector>

namespace nv {

// Frame times of a run, summed up against the 60 fps budget for `--frame-stats`.
class FrameStats {
public:
    static constexpr double BUDGET_MS = 1000.0 / 60.0;
    static constexpr double HALF_BUDGET_MS = BUDGET_MS / 2;

    // A frame's time; `drew` when it drew and presented a picture (most frames of a still
    // screen draw nothing, which would hide the cost of those that do).
    void Add(double ms, bool drew = true)
    {
        mTimes.push_back(ms);
        if (drew)
            mDrawn.push_back(ms);
    }
    size_t Count() const { return mTimes.size(); }
    size_t CountOver(double ms) const;
    // The sample at quantile q (0..1) by the nearest rank; 0 without frames.
    double Quantile(double q) const;
    double Max() const;
    size_t DrawnCount() const { return mDrawn.size(); }
    // Quantile over the frames that drew.
    double DrawnQuantile(double q) const;

    // "frame-stats: N frames, A over 16.7 ms, B over 8.3 ms, median X ms, p99 Y ms, max Z ms;
    // D drawn, p99 W ms"
    std::string Summary() const;

private:
    std::vector<double> mTimes;
    std::vector<double> mDrawn;
};

} // namespace nv

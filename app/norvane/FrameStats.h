#pragma once

#include <string>
#include <vector>

namespace nv {

// Frame times of a run, summed up against the 60 fps budget for `--frame-stats`.
class FrameStats {
public:
    static constexpr double BUDGET_MS = 1000.0 / 60.0;
    static constexpr double HALF_BUDGET_MS = BUDGET_MS / 2;

    void Add(double ms) { mTimes.push_back(ms); }
    size_t Count() const { return mTimes.size(); }
    size_t CountOver(double ms) const;
    // The sample at quantile q (0..1) by the nearest rank; 0 without frames.
    double Quantile(double q) const;
    double Max() const;

    // "frame-stats: N frames, A over 16.7 ms, B over 8.3 ms, median X ms, p99 Y ms, max Z ms"
    std::string Summary() const;

private:
    std::vector<double> mTimes;
};

} // namespace nv

/*
 * Stores nothing of its own: each query is worked out afresh from the samples that Add gathered,
 * and Summary puts the results into one line.
 */
#include "app/norvane/FrameStats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace nv {

size_t FrameStats::CountOver(double ms) const
{
    return static_cast<size_t>(std::count_if(mTimes.begin(), mTimes.end(), [ms](double t) { return t > ms; }));
}

namespace {
    // Takes the samples by value because the selection below reorders them; despite the
    // parameter's name they may come in any order.
    double QuantileOf(std::vector<double> sorted, double q)
    {
        if (sorted.empty())
            return 0;
    // Nearest rank: the smallest sample with at least q of all samples at or below it.
        const size_t rank = static_cast<size_t>(std::ceil(std::clamp(q, 0.0, 1.0) * static_cast<double>(sorted.size())));
        // Five samples at q 0.5 give ceil(2.5) = 3, so index 2; q 0 gives rank 0, which must not
        // wrap around when 1 is subtracted.
        const size_t at = rank == 0 ? 0 : rank - 1;
        std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(at), sorted.end());
        return sorted[at];
    }
} // namespace

double FrameStats::Quantile(double q) const { return QuantileOf(mTimes, q); }

double FrameStats::DrawnQuantile(double q) const { return QuantileOf(mDrawn, q); }

double FrameStats::Max() const { return mTimes.empty() ? 0 : *std::max_element(mTimes.begin(), mTimes.end()); }

std::string FrameStats::Summary() const
{
    char line[200];
    std::snprintf(line, sizeof line,
        "frame-stats: %zu frames, %zu over %.1f ms, %zu over %.1f ms, median %.2f ms, p99 %.2f ms, max %.2f ms; %zu drawn, p99 %.2f ms",
        Count(), CountOver(BUDGET_MS), BUDGET_MS, CountOver(HALF_BUDGET_MS), HALF_BUDGET_MS, Quantile(0.5), Quantile(0.99), Max(),
        DrawnCount(), DrawnQuantile(0.99));
    return line;
}

} // namespace nv

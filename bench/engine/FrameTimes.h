#pragma once

// Per-frame times of a benchmark, reported as median, p99 and max against the 16.7 ms budget of
// 60 fps (the counters budget_p99 and budget_max are shares of it: 1.0 is the whole budget).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

namespace nv::bench {

inline constexpr double BUDGET_MS = 1000.0 / 60.0;

struct FrameTimes {
    std::vector<double> ms;

    double At(double q) const
    {
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        const size_t rank = static_cast<size_t>(std::ceil(q * static_cast<double>(sorted.size())));
        return sorted[std::clamp<size_t>(rank, 1, sorted.size()) - 1];
    }

    void Report(benchmark::State& state) const
    {
        if (ms.empty())
            return;
        state.counters["frames"] = static_cast<double>(ms.size());
        state.counters["median_ms"] = At(0.5);
        state.counters["p99_ms"] = At(0.99);
        state.counters["max_ms"] = At(1.0);
        state.counters["budget_p99"] = At(0.99) / BUDGET_MS;
        state.counters["budget_max"] = At(1.0) / BUDGET_MS;
        state.counters["over_16ms"] = static_cast<double>(std::count_if(ms.begin(), ms.end(), [](double t) { return t > BUDGET_MS; }));
        state.counters["over_8ms"] = static_cast<double>(std::count_if(ms.begin(), ms.end(), [](double t) { return t > BUDGET_MS / 2; }));
    }
};

template <class F> void Timed(FrameTimes& times, F&& f)
{
    const auto t0 = std::chrono::steady_clock::now();
    f();
    times.ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
}

} // namespace nv::bench

// Cost of one beat through the stress analyser, against the bare arithmetic of its window.

#include "stress/analysis/StressAnalyzer.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

namespace sc = Quintrel::StressCheck;

// A 90-second measurement's worth of warm-up; the stream then runs on for hours of beats.
constexpr std::size_t WARM_UP_BEATS = 100;
constexpr std::size_t STREAM_BEATS = 1 << 14;

// A resting pulse near 68 bpm that drifts and jitters, beat times following the rate.
std::vector<sc::HR> RealisticStream()
{
    std::vector<sc::HR> beats;
    beats.reserve(STREAM_BEATS);
    uint32_t seed = 20260314;
    double bpm = 68.0;
    double seconds = 0.0;
    const sc::LocalDateTime start = std::chrono::local_days { std::chrono::year { 2026 } / 3 / 14 };
    for (std::size_t k = 0; k < STREAM_BEATS; ++k) {
        seed = seed * 1664525u + 1013904223u;
        double jitter = static_cast<double>(seed >> 8) / static_cast<double>(1u << 24) - 0.5;
        bpm = std::fmin(std::fmax(bpm + jitter * 3.0, 50.0), 120.0);
        beats.push_back({ start + std::chrono::round<sc::Ticks>(std::chrono::duration<double>(seconds)), bpm });
        seconds += 60.0 / bpm;
    }
    return beats;
}

void Restart(sc::StressAnalyzer& analyzer, const std::vector<sc::HR>& beats)
{
    analyzer.Start();
    for (std::size_t k = 0; k < WARM_UP_BEATS; ++k)
        benchmark::DoNotOptimize(analyzer.Add(beats[k]));
}

void BM_StressAdd(benchmark::State& state)
{
    const std::vector<sc::HR> beats = RealisticStream();
    sc::StressAnalyzer analyzer(35, sc::Gender::Male);
    Restart(analyzer, beats);
    std::size_t next = WARM_UP_BEATS;
    for (auto _ : state) {
        // Once the stream is used up, begin a fresh measurement so the list of points stays bounded.
        if (next == beats.size()) {
            state.PauseTiming();
            Restart(analyzer, beats);
            next = WARM_UP_BEATS;
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(analyzer.Add(beats[next++]));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StressAdd);

// The same judgement on a bare array of eight rates: no window object, no point kept.
void BM_RawStressWindow(benchmark::State& state)
{
    const std::vector<sc::HR> beats = RealisticStream();
    const double rhr = 66.0;
    std::array<double, 8> window {};
    std::size_t next = 0;
    std::size_t write = 0;
    for (auto _ : state) {
        if (next == beats.size())
            next = 0;
        window[write] = beats[next++].Bpm;
        write = (write + 1) % window.size();
        double sum = 0.0;
        double sumOfSquares = 0.0;
        for (double bpm : window) {
            sum += bpm;
            sumOfSquares += bpm * bpm;
        }
        double mean = sum / 8.0;
        double cv = std::sqrt(sumOfSquares / 8.0 - mean * mean) * 100.0 / mean;
        int variability = cv > 2.5 ? 3 : cv > 2.0 ? 2 : cv > 0.5 ? 1 : 0;
        int rate = mean < 1.1 * rhr ? 0 : mean < 1.2 * rhr ? 1 : mean < 1.5 * rhr ? 2 : 3;
        int level = variability > rate ? variability : rate;
        benchmark::DoNotOptimize(level);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RawStressWindow);

} // namespace

BENCHMARK_MAIN();

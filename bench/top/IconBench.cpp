// The generated pictures of the top screen and the detail pages (eleven 72 x 72 or 96 x 54
// icons, seven 64 x 64), in Release:
// - BM_IconRasterize: every one made once on the calling thread (the worker off), timed in the
//   same loop in alternating order with a raw baseline that fills the same pixels and makes the
//   same textures; medians of the set and their ratio, and the costliest single icon.
// - BM_IconFirstUse: what the frame that first shows them pays: every icon created as a scene
//   build does (their pixels start on the worker), 16.7 ms in which the calling thread sleeps
//   (the frame between), then the first use of each; median, p99 and max of the set against the
//   budget.

#include "bench/engine/FrameTimes.h"

#include "engine/render/PixelJob.h"
#include "engine/render/Texture.h"
#include "ui/detail/DetailIcons.h"
#include "ui/widgets/TopIcons.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace nv::bench {
namespace {

using Clock = std::chrono::steady_clock;

struct Icon {
    std::string name;
    std::function<std::shared_ptr<Texture>()> draw;
};

std::vector<Icon> AllIcons()
{
    std::vector<Icon> icons;
    for (std::string_view name : TopIcons::Names())
        icons.push_back({ std::string(name), [name] { return TopIcons::Draw(name); } });
    for (std::string_view name : DetailIcons::Names())
        icons.push_back({ std::string(name), [name] { return DetailIcons::Draw(name); } });
    return icons;
}

double Ms(Clock::time_point from) { return std::chrono::duration<double, std::milli>(Clock::now() - from).count(); }

// The same pixels written by a plain loop (a colour and an alpha per pixel that the compiler
// cannot fold away) and made into a texture the same way.
std::shared_ptr<Texture> Baseline(int width, int height)
{
    std::vector<unsigned char> rgba(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            unsigned char* px = &rgba[(static_cast<size_t>(y) * width + x) * 4];
            px[0] = px[1] = px[2] = 255;
            px[3] = static_cast<unsigned char>((x * 7 + y * 13) & 255);
        }
    return Texture::FromRgba(width, height, rgba.data());
}

void BM_IconRasterize(benchmark::State& state)
{
    PixelWorker::SetMode(PixelWorker::MODE::ON_FIRST_USE);
    const std::vector<Icon> icons = AllIcons();
    std::vector<std::pair<int, int>> sizes;
    for (const Icon& icon : icons) {
        const auto t = icon.draw();
        sizes.emplace_back(t->Width(), t->Height());
    }
    FrameTimes set, baseline, worst;
    std::vector<double> perIcon(icons.size(), 0);
    std::string worstName;
    for (auto _ : state) {
        double slowest = 0;
        const auto t0 = Clock::now();
        for (size_t i = 0; i < icons.size(); ++i) {
            const auto t1 = Clock::now();
            const auto picture = icons[i].draw();
            benchmark::DoNotOptimize(picture->Surface());
            const double ms = Ms(t1);
            perIcon[i] += ms;
            slowest = std::max(slowest, ms);
        }
        set.ms.push_back(Ms(t0));
        worst.ms.push_back(slowest);
        const auto t2 = Clock::now();
        for (const auto& [w, h] : sizes)
            benchmark::DoNotOptimize(Baseline(w, h)->Surface());
        baseline.ms.push_back(Ms(t2));
    }
    PixelWorker::SetMode(PixelWorker::MODE::BACKGROUND);
    size_t costliest = 0;
    for (size_t i = 1; i < icons.size(); ++i)
        if (perIcon[i] > perIcon[costliest])
            costliest = i;
    state.SetLabel("costliest " + icons[costliest].name);
    state.counters["icons"] = static_cast<double>(icons.size());
    state.counters["set_ms"] = set.At(0.5);
    state.counters["baseline_ms"] = baseline.At(0.5);
    state.counters["ratio"] = set.At(0.5) / baseline.At(0.5);
    state.counters["worst_icon_ms"] = worst.At(0.5);
    state.counters["set_budget"] = set.At(0.5) / BUDGET_MS;
}
BENCHMARK(BM_IconRasterize)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_IconFirstUse(benchmark::State& state)
{
    const std::vector<Icon> icons = AllIcons();
    FrameTimes firstUse;
    for (auto _ : state) {
        std::vector<std::shared_ptr<Texture>> built;
        for (const Icon& icon : icons)
            built.push_back(icon.draw());
        std::this_thread::sleep_for(std::chrono::microseconds(16667));
        Timed(firstUse, [&] {
            for (const auto& picture : built)
                benchmark::DoNotOptimize(picture->Surface());
        });
    }
    firstUse.Report(state);
}
BENCHMARK(BM_IconFirstUse)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
} // namespace nv::bench

BENCHMARK_MAIN();

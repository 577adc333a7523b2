// The weight page: a frame while the radar chart grows, stepped, drawn and rendered offscreen at
// 540 x 960 through the application's "weight" development scene, against the 16.7 ms budget
// and the raw limit of the same frame (SDL alone filling the rectangles that frame redrew; the
// whole-surface clear and fill is kept as the floor of a full frame); and the weight
// graph's rebuild for 28 days of measurements beside a raw fill of the same vertex count.

#include "app/norvane/Application.h"
#include "charts/CustomMeshBuffer.h"
#include "charts/WeightGraphGeometry.h"
#include "devtools/weight/WeightDevCtrl.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "platform/Format.h"
#include "scale/screens/WeightDetailCtrl.h"
#include "ui/chartrecords/ChartRecords.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>

namespace {

using namespace nv;

constexpr double BUDGET_MS = 1000.0 / 60.0;

void Report(benchmark::State& state, std::vector<double> ms)
{
    if (ms.empty())
        return;
    std::sort(ms.begin(), ms.end());
    const auto at = [&](double q) { return ms[std::min(ms.size() - 1, static_cast<size_t>(q * (ms.size() - 1) + 0.5))]; };
    state.counters["median_ms"] = at(0.5);
    state.counters["p99_ms"] = at(0.99);
    state.counters["budget_share"] = at(0.5) / BUDGET_MS;
}

template <class F> double Ms(F&& f)
{
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

void BM_WeightPageFrameRawBaseline(benchmark::State& state)
{
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    std::vector<double> ms;
    for (auto _ : state)
        ms.push_back(Ms([&] {
            SDL_SetRenderDrawColor(renderer, 255, 255, 255, 255);
            SDL_RenderClear(renderer);
            SDL_Rect r { 24, 24, 492, 912 };
            SDL_SetRenderDrawColor(renderer, 240, 244, 250, 255);
            SDL_RenderFillRect(renderer, &r);
            SDL_RenderFlush(renderer);
        }));
    Report(state, std::move(ms));
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}
BENCHMARK(BM_WeightPageFrameRawBaseline)->Unit(benchmark::kMillisecond);

// The page open with four weeks of measurements; every 24 frames new values restart the radar
// chart's growth (about 0.4 s), so most measured frames rebuild the data polygon.
void BM_WeightPageFrame(benchmark::State& state)
{
    const auto dir = std::filesystem::temp_directory_path() / "nv-weight-bench";
    std::filesystem::remove_all(dir);
    AppOptions options;
    options.headless = true;
    options.scene = "weight";
    options.lang = "japanese";
    options.dataDir = dir.string();
    Application app(options);
    app.Start();
    for (int i = 0; i < 10; ++i)
        app.Frame(1.0f / 60.0f);
    auto* dev = app.Scenes().FindAny("WeightDevPanel")->GetComponent<WeightDevCtrl>();
    dev->FillFourWeeks();
    app.Scenes().FindAny("WeightButton")->GetComponent<Button>()->OnClick();
    for (int i = 0; i < 60; ++i)
        app.Frame(1.0f / 60.0f);
    // The raw limit of each frame: filling the very rectangles the frame redrew, with SDL alone
    // on a surface of the same size, in the same loop.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* raw = SDL_CreateSoftwareRenderer(surface);
    std::vector<double> ms, rawMs;
    double drawnPixels = 0;
    int frame = 0;
    for (auto _ : state) {
        ms.push_back(Ms([&] {
            if (frame++ % 24 == 0)
                dev->ShowNextPreset();
            app.Frame(1.0f / 60.0f);
        }));
        const std::vector<Rect>& drawn = app.GetRenderer().LastDrawn();
        rawMs.push_back(Ms([&] {
            SDL_SetRenderDrawColor(raw, 240, 244, 250, 255);
            for (const Rect& r : drawn) {
                const SDL_Rect fill { static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.width), static_cast<int>(r.height) };
                SDL_RenderFillRect(raw, &fill);
            }
            SDL_RenderFlush(raw);
        }));
        for (const Rect& r : drawn)
            drawnPixels += r.width * r.height;
    }
    SDL_DestroyRenderer(raw);
    SDL_FreeSurface(surface);
    std::vector<double> sortedRaw = rawMs;
    std::sort(sortedRaw.begin(), sortedRaw.end());
    const double rawMedian = sortedRaw.empty() ? 0 : sortedRaw[sortedRaw.size() / 2];
    std::vector<double> sortedPage = ms;
    std::sort(sortedPage.begin(), sortedPage.end());
    const double pageMedian = sortedPage.empty() ? 0 : sortedPage[sortedPage.size() / 2];
    Report(state, std::move(ms));
    state.counters["raw_median_ms"] = rawMedian;
    state.counters["ratio"] = rawMedian > 0 ? pageMedian / rawMedian : 0;
    state.counters["drawn_pixels_per_frame"] = frame > 0 ? drawnPixels / frame : 0;
    // 1 when the measured frames were the weight page's.
    state.counters["page_open"] = app.Scenes().FindActive("WeightDetailCtrl/RadarCard_NVC_TOP_BG0") ? 1 : 0;
}
BENCHMARK(BM_WeightPageFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

std::vector<BodyFatScaleDB::WeightDataSetResult> FourWeeks(DateTime now)
{
    std::vector<BodyFatScaleDB::WeightDataSetResult> data;
    for (int i = 27; i >= 0; --i) {
        BodyFatScaleDB::WeightDataSetResult r;
        r.strDateTime = Format("{0:yyyy-MM-dd HH:mm:ss}", now.AddDays(-i).AddHours(-1));
        r.weightsum = 68.0f + 0.1f * static_cast<float>(i);
        data.push_back(r);
    }
    return data;
}

// The drawer's whole rebuild: parse the times, place the dots and lines, then both meshes.
void BM_Set4WeekWeight(benchmark::State& state)
{
    const DateTime now(2024, 5, 20, 9, 30);
    const auto data = FourWeeks(now);
    CustomMeshBuffer bar, circle;
    bar.SetPositionAndSize({ -420, -110 }, 840, 220);
    circle.SetPositionAndSize({ -420, -110 }, 840, 220);
    std::size_t vertices = 0;
    for (auto _ : state) {
        const auto input = ChartRecords::Weight(data);
        auto points = WeightGraphGeometry::DrawWeightGraph(&bar, &circle, input, now, 1, 220, WeightGraphGeometry::WeightAxis(input));
        CustomMesh lines = bar.BuildCustomMesh(false);
        CustomMesh dots = circle.BuildCustomMesh(true);
        benchmark::DoNotOptimize(points.data());
        vertices = lines.vertices.size() + dots.vertices.size();
    }
    state.counters["vertices"] = static_cast<double>(vertices);
}
BENCHMARK(BM_Set4WeekWeight)->Unit(benchmark::kMicrosecond);

// The floor: as many vertices and indices written into fresh vectors.
void BM_Set4WeekWeightRawBaseline(benchmark::State& state)
{
    const DateTime now(2024, 5, 20, 9, 30);
    const auto data = FourWeeks(now);
    CustomMeshBuffer bar, circle;
    const auto input = ChartRecords::Weight(data);
    WeightGraphGeometry::DrawWeightGraph(&bar, &circle, input, now, 1, 220, WeightGraphGeometry::WeightAxis(input));
    const CustomMesh a = bar.BuildCustomMesh(false), b = circle.BuildCustomMesh(true);
    const std::size_t v = a.vertices.size() + b.vertices.size(), n = a.indices.size() + b.indices.size();
    for (auto _ : state) {
        std::vector<CustomVertex> vertices;
        std::vector<int> indices;
        vertices.reserve(v);
        indices.reserve(n);
        for (std::size_t i = 0; i < v; ++i)
            vertices.push_back({ { static_cast<float>(i), 1, 0 }, { 1, 2, 3, 4 }, { 0, 0 } });
        for (std::size_t i = 0; i < n; ++i)
            indices.push_back(static_cast<int>(i));
        benchmark::DoNotOptimize(vertices.data());
        benchmark::DoNotOptimize(indices.data());
    }
}
BENCHMARK(BM_Set4WeekWeightRawBaseline)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();

// Frame cost of the engine: the gallery scene stepped, drawn and rendered offscreen at 540 x 960,
// against the 16.7 ms budget of 60 fps and against a raw baseline (clearing and filling the same
// surface with SDL alone). Per-frame median and 99th percentile are reported as counters.

#include "app/norvane/Application.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Slider.h"
#include "engine/core/GameObject.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr double BUDGET_MS = 1000.0 / 60.0;

struct FrameTimes {
    std::vector<double> ms;

    void Report(benchmark::State& state) const
    {
        if (ms.empty())
            return;
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        const auto at = [&](double q) { return sorted[std::min(sorted.size() - 1, static_cast<size_t>(q * (sorted.size() - 1) + 0.5))]; };
        state.counters["median_ms"] = at(0.5);
        state.counters["p99_ms"] = at(0.99);
        state.counters["budget_share"] = at(0.5) / BUDGET_MS;
    }
};

template <class F> void Timed(FrameTimes& times, F&& f)
{
    const auto t0 = std::chrono::steady_clock::now();
    f();
    times.ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
}

nv::AppOptions HeadlessGallery()
{
    nv::AppOptions options;
    options.headless = true;
    options.scene = "Gallery";
    options.lang = "japanese";
    return options;
}

// The floor under any frame: clearing a 540 x 960 software surface and filling it once.
void BM_FrameRawBaseline(benchmark::State& state)
{
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    FrameTimes times;
    for (auto _ : state) {
        Timed(times, [&] {
            SDL_SetRenderDrawColor(renderer, 255, 255, 255, 255);
            SDL_RenderClear(renderer);
            SDL_Rect r { 24, 24, 492, 912 };
            SDL_SetRenderDrawColor(renderer, 240, 244, 250, 255);
            SDL_RenderFillRect(renderer, &r);
            SDL_RenderFlush(renderer);
        });
    }
    times.Report(state);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}
BENCHMARK(BM_FrameRawBaseline)->Unit(benchmark::kMillisecond);

// A busy gallery frame: the ring sweeps in on the first frames and the goal slider moves every
// frame, so a text is rasterised anew and meshes are rebuilt.
void BM_FrameGallerySliderMoves(benchmark::State& state)
{
    nv::Application app(HeadlessGallery());
    app.Start();
    nv::Slider* slider = app.Scenes().FindAny("GoalSlider")->GetComponent<nv::Slider>();
    FrameTimes times;
    int step = 0;
    for (auto _ : state) {
        Timed(times, [&] {
            slider->SetValue(static_cast<float>(2000 + (step++ * 500) % 18000));
            app.Frame(1.0f / 60.0f);
        });
    }
    times.Report(state);
}
BENCHMARK(BM_FrameGallerySliderMoves)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The gallery drawn whole every frame, as a page sliding in would need it: the cost of the
// software renderer without the partial redraw.
void BM_FrameGalleryFull(benchmark::State& state)
{
    nv::Application app(HeadlessGallery());
    app.Start();
    for (int i = 0; i < 120; ++i)
        app.Frame(1.0f / 60.0f);
    FrameTimes times;
    for (auto _ : state) {
        Timed(times, [&] {
            app.GetRenderer().Invalidate();
            app.Frame(1.0f / 60.0f);
        });
    }
    times.Report(state);
}
BENCHMARK(BM_FrameGalleryFull)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// A frame in which nothing changes: after the ring has settled, every mesh and text comes from
// the caches and the renderer finds nothing to draw (no pixel is touched).
void BM_FrameNothingChanged(benchmark::State& state)
{
    nv::Application app(HeadlessGallery());
    app.Start();
    for (int i = 0; i < 120; ++i)
        app.Frame(1.0f / 60.0f);
    FrameTimes times;
    for (auto _ : state)
        Timed(times, [&] { app.Frame(1.0f / 60.0f); });
    times.Report(state);
}
BENCHMARK(BM_FrameNothingChanged)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Process start to the first frame of the first page that takes input: `norvane --headless`
// from an empty data folder, driven by a script that quits on the frame the privacy policy page
// (the first page of a first start) is shown, as a whole process.
void BM_StartupToUsablePage(benchmark::State& state)
{
    char dir[] = "/tmp/nv-startup-XXXXXX";
    if (!mkdtemp(dir)) {
        state.SkipWithError("cannot make a data folder");
        return;
    }
    const std::string script = std::string(dir) + "/usable.nvs";
    std::FILE* f = std::fopen(script.c_str(), "w");
    // One more frame: the one that draws the page whose button came on.
    std::fputs("wait-until PrivacyPolicyCtrl/OKButton active 10\nframes 1\nquit\n", f);
    std::fclose(f);
    FrameTimes times;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string data = std::string(dir) + "/data";
        std::filesystem::remove_all(data);
        state.ResumeTiming();
        Timed(times, [&] {
            std::string a0 = NV_NORVANE_EXE, a1 = "--headless", a2 = "--data-dir", a3 = data, a4 = "--script", a5 = script;
            char* argv[] = { a0.data(), a1.data(), a2.data(), a3.data(), a4.data(), a5.data(), nullptr };
            pid_t pid = 0;
            if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv, environ) == 0) {
                int status = 0;
                waitpid(pid, &status, 0);
                if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
                    state.SkipWithError("norvane failed");
            } else {
                state.SkipWithError("cannot start norvane");
            }
        });
    }
    times.Report(state);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_StartupToUsablePage)->Unit(benchmark::kMillisecond)->Iterations(30);

} // namespace

BENCHMARK_MAIN();

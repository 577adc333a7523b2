// Frames users see in the main scene, rendered offscreen at 540 x 960 in Release: a page sliding
// in over the top screen, a dialog opening, the privacy policy scrolling, the top screen while its
// charts grow and at rest, and a forced full redraw. Each reports median, p99 and max per frame
// against the 16.7 ms budget; the setting-up frames are not timed.

#include "FrameTimes.h"

#include "app/norvane/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Renderer.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiMesh.h"
#include "platform/AppPaths.h"
#include "server/profile/PrivacyPolicyCtrl.h"
#include "storage/savedata/SaveData.h"
#include "ui/dialogs/MessageDialogCtrl.h"
#include "ui/dialogs/ToastCtrl.h"
#include "ui/frame/Main.h"
#include "ui/screen/ScreenStack.h"
#include "ui/top/TopCtrl.h"

#include <SDL.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>

namespace nv::bench {
namespace {

namespace fs = std::filesystem;
constexpr float DT = 1.0f / 60.0f;

enum class FIRST_RUN { DONE, NOT_DONE };

// The application started headless from its own data folder, stepped until the main scene is
// up and its pages rest.
class MainScene {
public:
    explicit MainScene(FIRST_RUN firstRun)
    {
        mDir = fs::temp_directory_path() / ("nv-bench-" + std::to_string(getpid()) + "-" + std::to_string(sCount++));
        fs::remove_all(mDir);
        fs::create_directories(mDir);
        AppPaths::SetDataDir(mDir);
        if (firstRun == FIRST_RUN::DONE) {
            // Five days from the simulated band, as the walk loads them.
            const std::string load = std::string("NORVANE_SIMULATED_BAND_SEED=1 '") + NV_CLI_EXE + "' load --data-dir '"
                + mDir.string() + "' > /dev/null 2>&1";
            if (std::system(load.c_str()) != 0)
                throw std::runtime_error("norvane-cli load failed");
            SaveData::SetPrivacyPolicyEnd(true);
            SaveData::SetInitialSetupEnd(true);
            SaveData::GetProfile()->mailAddr = "user@example.com";
            SaveData::SaveProfile();
        } else {
            // The preferences are read once per process; an earlier fixture may have set them.
            SaveData::SetPrivacyPolicyEnd(false);
            SaveData::SetInitialSetupEnd(false);
        }
        AppOptions options;
        options.headless = true;
        options.lang = "japanese";
        options.dataDir = mDir.string();
        mApp = std::make_unique<Application>(options);
        mApp->Start();
        for (int i = 0; i < 600 && !FindMain(); ++i)
            mApp->Frame(DT);
        mMain = FindMain();
        if (!mMain)
            throw std::runtime_error("the main scene did not load");
        mStack = mMain->Owner().GetComponent<ScreenStack>();
        Settle();
    }
    ~MainScene()
    {
        mApp.reset();
        std::error_code ignored;
        fs::remove_all(mDir, ignored);
    }

    Application& App() { return *mApp; }
    Main& GetMain() { return *mMain; }
    ScreenStack& Stack() { return *mStack; }
    void Frame() { mApp->Frame(DT); }
    // A second of frames: slides, dialogs and the charts' growth end well within it.
    void Settle()
    {
        for (int i = 0; i < 60; ++i)
            Frame();
    }

private:
    Main* FindMain() const
    {
        GameObject* o = mApp->Scenes().FindAny("Main");
        return o ? o->GetComponent<Main>() : nullptr;
    }

    static inline int sCount = 0;
    fs::path mDir;
    std::unique_ptr<Application> mApp;
    Main* mMain = nullptr;
    ScreenStack* mStack = nullptr;
};

// Every frame of the information page sliding up over the top screen, until it rests; the page
// then slides away untimed.
void BM_PageSlide(benchmark::State& state)
{
    MainScene scene(FIRST_RUN::DONE);
    ScreenCtrl* page = scene.GetMain().GetInfoTextCtrl();
    FrameTimes times;
    for (auto _ : state) {
        scene.GetMain().Open(page);
        do
            Timed(times, [&] { scene.Frame(); });
        while (scene.Stack().GetState() != ScreenStack::STATE::IDLE);
        state.PauseTiming();
        scene.GetMain().CloseCurrentScreen();
        scene.Settle();
        state.ResumeTiming();
    }
    times.Report(state);
    state.counters["layer_redraws"] = scene.App().GetRenderer().LayerRedraws();
    state.counters["full_frames"] = scene.App().GetRenderer().FullFrames();
}
BENCHMARK(BM_PageSlide)->Unit(benchmark::kMillisecond)->Iterations(40);

// Every frame of the message dialog opening over the top screen, until its animation ends; it
// then closes untimed.
void BM_DialogOpen(benchmark::State& state)
{
    MainScene scene(FIRST_RUN::DONE);
    MessageDialogCtrl* dialog = scene.GetMain().GetMessageDialogCtrl();
    FrameTimes times;
    for (auto _ : state) {
        dialog->ShowOKOnly("通信エラーが発生しました。");
        do
            Timed(times, [&] { scene.Frame(); });
        while (!dialog->IsAnimEnd());
        state.PauseTiming();
        dialog->Hide();
        scene.Settle();
        state.ResumeTiming();
    }
    times.Report(state);
}
BENCHMARK(BM_DialogOpen)->Unit(benchmark::kMillisecond)->Iterations(40);

// Every frame of a toast over the top screen: fading in, shown, fading out.
void BM_ToastFade(benchmark::State& state)
{
    MainScene scene(FIRST_RUN::DONE);
    ToastCtrl* toast = scene.GetMain().GetToastCtrl();
    FrameTimes times;
    for (auto _ : state) {
        toast->ShowToast("データを送信しました");
        do
            Timed(times, [&] { scene.Frame(); });
        while (toast->Owner().ActiveSelf());
    }
    times.Report(state);
    state.counters["layer_redraws"] = scene.App().GetRenderer().LayerRedraws();
}
BENCHMARK(BM_ToastFade)->Unit(benchmark::kMillisecond)->Iterations(10);

// Frames of the privacy policy on a first start, scrolled a step every frame from the top to the
// end and back.
void BM_ScrollLongText(benchmark::State& state)
{
    MainScene scene(FIRST_RUN::NOT_DONE);
    GameObject* page = scene.App().Scenes().FindAny("PrivacyPolicyCtrl");
    ScrollRect* scroll = page ? page->GetComponentInChildren<ScrollRect>() : nullptr;
    if (!scroll || !page->ActiveInHierarchy()) {
        state.SkipWithError("the privacy policy is not shown");
        return;
    }
    FrameTimes times;
    float y = 1;
    float step = -0.01f;
    for (auto _ : state) {
        y += step;
        if (y <= 0 || y >= 1)
            step = -step;
        scroll->SetVerticalNormalizedPosition(std::clamp(y, 0.0f, 1.0f));
        Timed(times, [&] { scene.Frame(); });
    }
    times.Report(state);
    state.counters["layer_redraws"] = scene.App().GetRenderer().LayerRedraws();
    state.counters["full_frames"] = scene.App().GetRenderer().FullFrames();
}
BENCHMARK(BM_ScrollLongText)->Unit(benchmark::kMillisecond)->Iterations(400);

// The top screen for today: every frame while its charts grow after the day is chosen, then at
// rest. The argument switches soft edges on (1) or off (0), for what smoothing costs.
void BM_TopScreenFrame(benchmark::State& state)
{
    UiShapes::SetSoftEdges(state.range(0) != 0);
    MainScene scene(FIRST_RUN::DONE);
    TopCtrl* top = scene.GetMain().GetTopCtrl();
    FrameTimes times;
    for (auto _ : state) {
        top->UpdateTop(top->GetSelectedDate(), false);
        for (int i = 0; i < 90; ++i)
            Timed(times, [&] { scene.Frame(); });
    }
    times.Report(state);
    UiShapes::SetSoftEdges(true);
}
BENCHMARK(BM_TopScreenFrame)->ArgName("soft_edges")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(10);

// The top screen drawn whole every frame (as after the window was uncovered), against the raw
// floor of a frame timed in the same loop: SDL clearing a 540 x 960 software surface and filling
// it once (as BM_FrameRawBaseline).
void BM_FrameFullRedraw(benchmark::State& state)
{
    MainScene scene(FIRST_RUN::DONE);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* raw = SDL_CreateSoftwareRenderer(surface);
    FrameTimes times, rawTimes;
    for (auto _ : state) {
        Timed(times, [&] {
            scene.App().GetRenderer().Invalidate();
            scene.Frame();
        });
        state.PauseTiming();
        Timed(rawTimes, [&] {
            SDL_SetRenderDrawColor(raw, 255, 255, 255, 255);
            SDL_RenderClear(raw);
            const SDL_Rect r { 24, 24, 492, 912 };
            SDL_SetRenderDrawColor(raw, 240, 244, 250, 255);
            SDL_RenderFillRect(raw, &r);
            SDL_RenderFlush(raw);
        });
        state.ResumeTiming();
    }
    times.Report(state);
    state.counters["raw_median_ms"] = rawTimes.At(0.5);
    state.counters["ratio_to_raw"] = times.At(0.5) / rawTimes.At(0.5);
    SDL_DestroyRenderer(raw);
    SDL_FreeSurface(surface);
}
BENCHMARK(BM_FrameFullRedraw)->Unit(benchmark::kMillisecond)->Iterations(200);

} // namespace
} // namespace nv::bench

BENCHMARK_MAIN();

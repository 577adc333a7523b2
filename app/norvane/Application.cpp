#include "app/norvane/Application.h"

#include "connection/ctrl/PermissionChecker.h"
#include "connection/ctrl/PermissionService.h"
#include "devtools/account/AccountDevScene.h"
#include "devtools/charts/ChartGallery.h"
#include "devtools/dialogs/DialogsDemo.h"
#include "devtools/gallery/Gallery.h"
#include "devtools/profile/ProfileDevScene.h"
#include "devtools/stress/StressDevScene.h"
#include "devtools/widgets/WidgetDemo.h"
#include "engine/core/DrawTraversal.h"
#include "engine/core/FrameLoop.h"
#include "engine/render/DrawContext.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/render/WindowRenderer.h"
#include "engine/text/TtfTextRasterizer.h"
#include "engine/ui/InputDispatcher.h"
#include "engine/ui/Style.h"
#include "platform/AppPaths.h"
#include "platform/DataFolderLock.h"
#include "platform/DebugLog.h"
#include "platform/DeploymentSettings.h"
#include "platform/services/AppLanguage.h"
#include "platform/services/AppServices.h"
#include "platform/services/UrlOpener.h"
#include "storage/savedata/SaveData.h"
#include "devtools/scale/SimulatedScalePlugin.h"
#include "devtools/weight/WeightDevScene.h"
#include "platform/plugin/PluginHost.h"
#include "scale/bridge/BodyFatScalePlugins.h"
#include "ui/frame/FrameScenes.h"
#include "ui/settings/AppTheme.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <stdexcept>
#include <utility>

namespace nv {
namespace {

constexpr float HEADLESS_DT = 1.0f / 60.0f;
// A stall (a debugger, a dragged window) must not turn into one huge step.
constexpr float MAX_DT = 0.25f;
// Frames in a row that change nothing before the window loop starts to sleep: a short pause
// between the changes of a running flow keeps the full rate.
constexpr int REST_FRAMES = 15;
// The longest sleep at rest: work that watches the clock by itself (the ten-minute load, a
// timer summed from frame times) is stepped at least this often.
constexpr double REST_TICK_SEC = 0.2;
constexpr Color LETTERBOX = Color::FromRgb(0x202124);

// The application's start-up scene; the development gallery stands in when it is not registered.
constexpr const char* STARTUP_SCENE = STARTUP_SCENE_NAME;

} // namespace

Application::Application(AppOptions options)
    : mOptions(std::move(options))
{
}

Application::~Application()
{
    // Scenes go first: their components may still hold textures of the renderer's frame.
    mDriver.reset();
    mLoop.reset();
    // The simulated scale runs on this application's frame time.
    if (mScaleHost && PluginHost::GetCurrent() == mScaleHost) {
        BodyFatScalePlugins::ReleaseInstance();
        PluginHost::SetCurrent(nullptr);
    }
    mInput.reset();
    mRenderer.reset();
    mText.reset();
    UrlOpener::SetBrowserEnabled(true);
    if (mSdlStarted)
        SDL_Quit();
}

SceneManager& Application::Scenes() { return mLoop->Scenes(); }

void Application::ApplySettings()
{
    DebugLog::SetEcho(mOptions.log);
    DebugLog::SetHealthValues(mOptions.logHealth);
    UrlOpener::SetBrowserEnabled(!mOptions.headless);
    if (!mOptions.assetDir.empty())
        AppPaths::SetAssetDir(mOptions.assetDir);
    if (!mOptions.dataDir.empty())
        AppPaths::SetDataDir(mOptions.dataDir);
    // Held while the application runs, so that a restore does not replace its databases.
    mFolderLock = DataFolderLock::TryAcquire(AppPaths::DataDir());
    if (!mFolderLock)
        DebugLog::Warning("Another process holds the data folder " + AppPaths::DataDir().string());
    if (mOptions.stressCheck)
        SaveData::SetStressCheck(*mOptions.stressCheck);
    AppTheme::SetOverride(mOptions.theme);
    AppTheme::Apply();
    if (!mOptions.permissions.empty()) {
        auto permissions = std::make_shared<DesktopPermissionService>();
        for (const AppOptions::WithheldPermission& p : mOptions.permissions) {
            const char* name = p.kind == "NOTIFICATION_LISTENER" ? PermissionService::NOTIFICATION_LISTENER_ACCESS : nullptr;
            for (size_t i = 0; !name && i < PermissionChecker::PERMISSION_NAMES.size(); ++i)
                if (ToString(static_cast<PermissionChecker::KIND>(i)) == p.kind)
                    name = PermissionChecker::PERMISSION_NAMES[i];
            permissions->Withhold(name, p.refused ? DesktopPermissionService::ANSWER::REFUSE : DesktopPermissionService::ANSWER::GRANT);
        }
        PermissionService::Set(permissions);
    }
    AppLanguage::SetOverride(mOptions.lang);
    mLanguage = AppLanguage::Column();
    if (!mOptions.server.empty() || !mOptions.caFile.empty()) {
        DeploymentSettings settings = DeploymentSettings::Get();
        if (!mOptions.server.empty())
            settings.serverBaseUrl = mOptions.server;
        if (!mOptions.caFile.empty())
            settings.caFile = mOptions.caFile;
        DeploymentSettings::Override(settings);
    }
}

namespace {

// The window system SDL would reach; empty when the environment names none. Without one SDL
// falls back to its invisible offscreen driver and the window would never show.
std::string NamedDisplay()
{
#if defined(__linux__) || defined(__FreeBSD__)
    for (const char* name : { "WAYLAND_DISPLAY", "DISPLAY" }) {
        const char* value = std::getenv(name);
        if (value && *value)
            return std::string(name) + "=" + value;
    }
    return {};
#else
    return "the system's display";
#endif
}

bool IsInvisibleDriver(const char* driver)
{
    return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

} // namespace

void Application::OpenOutput()
{
    const std::string display = mOptions.headless ? std::string() : NamedDisplay();
    if (!mOptions.headless && display.empty())
        throw std::runtime_error("cannot open a window: there is no display (neither DISPLAY nor WAYLAND_DISPLAY is "
                                 "set); use --headless to run without one");
    // A missing font is reported now, naming the package, instead of as blank labels later. The
    // screens are Japanese-first, so the Japanese face is needed whatever the language.
    TtfTextRasterizer::CheckFonts(mLanguage);
    TtfTextRasterizer::CheckFonts("japanese");
    mText = std::make_unique<TtfTextRasterizer>();

    if (mOptions.headless) {
        mRenderer = std::make_unique<OffscreenRenderer>(mOptions.width, mOptions.height);
        return;
    }
    SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");
    SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        throw std::runtime_error(std::string("cannot start the display (use --headless without one): ") + SDL_GetError());
    mSdlStarted = true;
    if (const char* driver = SDL_GetCurrentVideoDriver(); IsInvisibleDriver(driver))
        throw std::runtime_error("cannot open a window: the display of " + display + " cannot be reached (SDL chose its \""
            + driver + "\" driver, which shows nothing); use --headless to run without one");
    WindowRenderer::Options window;
    window.width = mOptions.width;
    window.height = mOptions.height;
    auto renderer = std::make_unique<WindowRenderer>(window);
    mWindow = renderer.get();
    mRenderer = std::move(renderer);
    // SDL turns text input on for every new window; it follows the focused field instead.
    SDL_StopTextInput();
}

void Application::StartScene()
{
    SceneManager& scenes = mLoop->Scenes();
    RegisterGalleryScene(scenes);
    RegisterChartGalleryScene(scenes);
    RegisterWidgetDemoScene(scenes);
    RegisterDialogsDemoScene(scenes);
    RegisterAccountDevScene(scenes);
    RegisterProfileDevScene(scenes);
    RegisterWeightDevScene(scenes);
    RegisterStressDevScene(scenes);
    RegisterFrameScenes(scenes);
    std::string name = mOptions.scene;
    if (name.empty())
        name = scenes.IsRegistered(STARTUP_SCENE) ? STARTUP_SCENE : GALLERY_SCENE;
    // Checked before loading so that the message can list the valid names. Run turns this
    // exception type into exit status 2.
    if (!scenes.IsRegistered(name)) {
        std::string known;
        for (const std::string& n : scenes.RegisteredNames())
            known += (known.empty() ? "" : ", ") + n;
        throw std::invalid_argument("unknown scene \"" + name + "\"; the scenes are: " + known);
    }
    scenes.LoadSceneNow(name);
}

// The order matters. The script is parsed before any output opens, so a mistake in it is reported
// without a window flashing up. The loop must exist before the scale host, whose clock reads it,
// and before StartScene, which registers scenes in it.
void Application::Start()
{
    ApplySettings();
    if (!mOptions.script.empty())
        mDriver = std::make_unique<ScriptDriver>(Script::Load(mOptions.script), *this);
    OpenOutput();
    mInput = std::make_unique<InputDispatcher>();
    mLoop = std::make_unique<FrameLoop>();
    mLoop->SetTargetFrameRate(AppServices::TargetFrameRate());
    // A phone's platform installs its plug-in host; the desktop measures with the simulated scale,
    // on the frame time, so a headless walk sees the same measurement as a window.
    if (!PluginHost::GetCurrent()) {
        mScaleHost = std::make_shared<SimulatedScaleHost>([loop = mLoop.get()] { return loop->Time(); });
        PluginHost::SetCurrent(mScaleHost);
    }
    StartScene();
    if (mDriver) {
        mDriver->OnNote = [](const std::string& note) { DebugLog::Warning(note); };
    }
    // Start of the first real time step, taken last so that loading time does not count as part of
    // it.
    mLastCounter = SDL_GetPerformanceCounter();
}

int Application::Run()
{
    try {
        Start();
    } catch (const ScriptParseError& e) {
        std::cerr << "norvane: " << e.what() << "\n";
        return 1;
    } catch (const std::invalid_argument& e) {
        std::cerr << "norvane: " << e.what() << "\n";
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "norvane: " << e.what() << "\n";
        return 1;
    }

    std::optional<long> limit = mOptions.frames;
    if (!limit && mOptions.headless && !mDriver)
        limit = AppOptions::DEFAULT_HEADLESS_FRAMES;

    int status = 0;
    try {
        while (!mQuit && (!limit || mFrames < *limit)) {
            mFrameStartCounter = SDL_GetPerformanceCounter();
            const float dt = mOptions.headless ? HEADLESS_DT : RealDeltaTime();
            Frame(dt);
            if (mDriver && mDriver->GetState() != ScriptDriver::STATE::RUNNING)
                break;
            if (mOptions.headless)
                continue;
            // Scripts and frame counts step every frame at the frame rate, as they are written.
            if (!mDriver && !mOptions.frames && AtRest())
                WaitAtRest();
            else
                WaitForNextFrame();
        }
        if (mDriver && mDriver->GetState() == ScriptDriver::STATE::FAILED) {
            std::cerr << "norvane: " << mDriver->Failure() << "\n";
            status = 1;
        }
        if (!mOptions.screenshot.empty())
            SaveScreenshot(mOptions.screenshot);
    } catch (const std::exception& e) {
        std::cerr << "norvane: " << e.what() << "\n";
        status = 1;
    }
    if (mOptions.frameStats)
        std::cout << mStats.Summary() << std::endl;
    return status;
}

void Application::Frame(float dt)
{
    if (mWindow)
        PumpEvents();
    if (mDriver && mDriver->BeforeFrame() != ScriptDriver::STATE::RUNNING)
        return; // the script ended: this frame is not stepped
    const Uint64 start = SDL_GetPerformanceCounter();
    mInput->Process(mLoop->Scenes());
    mLoop->SetTargetFrameRate(AppServices::TargetFrameRate());
    const unsigned loads = mLoop->Scenes().LoadCount();
    mLoop->Step(dt);
    mFrameTime += dt;
    ++mFrames;
    if (mInput->TakeSendToBackgroundRequest()) {
        if (mWindow)
            mWindow->Minimize();
        else
            DebugLog::Log("sent to the background");
    }
    if (mWindow)
        UpdateTextInput();
    // A scene loaded at the end of this step is awake but not started: its pages still stand as
    // their layouts left them (none hidden yet, nothing laid out), so the last picture stays up.
    // The next step starts it, a frame's work of its own, so it is first drawn the frame after.
    const bool loaded = mLoop->Scenes().LoadCount() != loads;
    mDrewFrame = false;
    if (!loaded && !mStartingScene) {
        // A frame that would show what the output shows already is neither drawn nor presented.
        BuildDrawList();
        if (!mRenderer->Shows(mDrawList, Style::Colors().BACKGROUND, LETTERBOX)) {
            mRenderer->Draw(mDrawList, Style::Colors().BACKGROUND, LETTERBOX);
            mRenderer->Present();
            mDrewFrame = true;
        }
    }
    mStartingScene = loaded;
    mStats.Add(static_cast<double>(SDL_GetPerformanceCounter() - start) * 1000.0
            / static_cast<double>(SDL_GetPerformanceFrequency()),
        mDrewFrame);
}

void Application::BuildDrawList()
{
    mDrawList.Clear();
    DrawContext context { mDrawList, mText.get(), mRenderer->PixelsPerUnit(), mLanguage };
    DrawScenes(mLoop->Scenes(), context);
}

void Application::DrawFrame()
{
    BuildDrawList();
    mRenderer->Draw(mDrawList, Style::Colors().BACKGROUND, LETTERBOX);
}

void Application::SaveScreenshot(const std::filesystem::path& file)
{
    // Drawn afresh, because the last frame may have skipped drawing around a scene load.
    DrawFrame();
    mRenderer->SavePng(file);
}

float Application::RealDeltaTime()
{
    const Uint64 now = SDL_GetPerformanceCounter();
    const double seconds = static_cast<double>(now - mLastCounter) / static_cast<double>(SDL_GetPerformanceFrequency());
    mLastCounter = now;
    // Time slept at rest is real time the objects must see, not a stall.
    const float limit = MAX_DT + static_cast<float>(std::exchange(mRestSleep, 0.0));
    return std::clamp(static_cast<float>(seconds), 0.0f, limit);
}

bool Application::AtRest()
{
    const std::optional<double> due = mLoop->NextDue();
    const bool quiet = !mEventsSeen && !mDrewFrame && !mStartingScene && !(due && *due <= 0);
    mEventsSeen = false;
    mRestFrames = quiet ? mRestFrames + 1 : 0;
    return mRestFrames >= REST_FRAMES;
}

void Application::WaitAtRest()
{
    double sleep = REST_TICK_SEC;
    if (const std::optional<double> due = mLoop->NextDue())
        sleep = std::min(sleep, *due / std::max(1e-3f, mLoop->TimeScale()));
    const double spent = static_cast<double>(SDL_GetPerformanceCounter() - mFrameStartCounter)
        / static_cast<double>(SDL_GetPerformanceFrequency());
    const int ms = static_cast<int>((sleep - spent) * 1000.0);
    if (ms <= 0)
        return;
    const Uint64 before = SDL_GetPerformanceCounter();
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, ms) != 0)
        HandleEvent(event);
    mRestSleep = static_cast<double>(SDL_GetPerformanceCounter() - before) / static_cast<double>(SDL_GetPerformanceFrequency());
}

void Application::WaitForNextFrame()
{
    // At 60 fps the period is 16.67 ms; after 5 ms of work 11.67 ms are left and the delay is 11
    // ms, since the cast rounds down. The lower bound of 1 keeps a rate of zero from dividing by
    // zero.
    const double period = 1.0 / std::max(1, AppServices::TargetFrameRate());
    const double spent = static_cast<double>(SDL_GetPerformanceCounter() - mFrameStartCounter)
        / static_cast<double>(SDL_GetPerformanceFrequency());
    const double left = period - spent;
    if (left > 0.001)
        SDL_Delay(static_cast<Uint32>(left * 1000.0));
}

void Application::PumpEvents()
{
    SDL_Event event;
    while (SDL_PollEvent(&event))
        HandleEvent(event);
}

void Application::HandleEvent(const SDL_Event& event)
{
    mEventsSeen = true;
    const auto canvasAt = [this](int x, int y) {
        return mWindow->WindowToCanvas({ static_cast<float>(x), static_cast<float>(y) });
    };
    switch (event.type) {
    case SDL_QUIT:
        mQuit = true;
        break;
    case SDL_WINDOWEVENT:
        // The window system may have drawn over or replaced what the window showed.
        if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED
            || event.window.event == SDL_WINDOWEVENT_RESTORED || event.window.event == SDL_WINDOWEVENT_SHOWN)
            mRenderer->Invalidate();
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (event.button.button == SDL_BUTTON_LEFT)
            mInput->PointerDown(canvasAt(event.button.x, event.button.y));
        break;
    case SDL_MOUSEBUTTONUP:
        if (event.button.button == SDL_BUTTON_LEFT)
            mInput->PointerUp(canvasAt(event.button.x, event.button.y));
        break;
    case SDL_MOUSEMOTION:
        mInput->PointerMove(canvasAt(event.motion.x, event.motion.y));
        break;
    case SDL_MOUSEWHEEL: {
        int x = 0, y = 0;
        SDL_GetMouseState(&x, &y);
        mInput->Scroll(canvasAt(x, y), { event.wheel.preciseX, event.wheel.preciseY });
        break;
    }
    case SDL_KEYDOWN: {
        using KEY = InputDispatcher::KEY;
        const SDL_Keycode key = event.key.keysym.sym;
        if (key == SDLK_ESCAPE || key == SDLK_AC_BACK)
            mInput->KeyDown(KEY::ESCAPE);
        else if (key == SDLK_BACKSPACE)
            mInput->KeyDown(KEY::BACKSPACE);
        else if (key == SDLK_DELETE)
            mInput->KeyDown(KEY::DELETE);
        else if (key == SDLK_LEFT)
            mInput->KeyDown(KEY::LEFT);
        else if (key == SDLK_RIGHT)
            mInput->KeyDown(KEY::RIGHT);
        else if (key == SDLK_HOME)
            mInput->KeyDown(KEY::HOME);
        else if (key == SDLK_END)
            mInput->KeyDown(KEY::END);
        else if (key == SDLK_RETURN || key == SDLK_KP_ENTER)
            mInput->KeyDown(KEY::ENTER);
        else if (key == SDLK_v && (event.key.keysym.mod & KMOD_CTRL) && mTextInputOn && SDL_HasClipboardText()) {
            char* text = SDL_GetClipboardText();
            mInput->TextInput(text);
            SDL_free(text);
        }
        break;
    }
    case SDL_TEXTINPUT:
        mInput->TextInput(event.text.text);
        break;
    case SDL_TEXTEDITING:
        mInput->TextComposition(event.edit.text);
        break;
    case SDL_TEXTEDITING_EXT:
        mInput->TextComposition(event.editExt.text ? event.editExt.text : "");
        SDL_free(event.editExt.text);
        break;
    default:
        break;
    }
}

void Application::UpdateTextInput()
{
    const bool wanted = mInput->WantsTextInput();
    // SDL is called only on a change. The flag starts false, matching the SDL_StopTextInput call
    // in OpenOutput.
    if (wanted != mTextInputOn) {
        mTextInputOn = wanted;
        if (wanted)
            SDL_StartTextInput();
        else
            SDL_StopTextInput();
    }
    if (wanted) {
        // The IME's candidate window sits below the caret, in window coordinates.
        const Rect r = mInput->TextInputRect();
        const Vector2 a = mWindow->CanvasToWindow({ r.x, r.y });
        const Vector2 b = mWindow->CanvasToWindow({ r.xMax(), r.yMax() });
        // Both corners are converted, so the size follows the window's scale. A caret from x 10.2
        // to 10.7 would truncate to width 0, and the minimum makes it 1.
        SDL_Rect rect { static_cast<int>(a.x), static_cast<int>(a.y), std::max(1, static_cast<int>(b.x - a.x)),
            std::max(1, static_cast<int>(b.y - a.y)) };
        SDL_SetTextInputRect(&rect);
    }
}

} // namespace nv

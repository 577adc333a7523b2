#pragma once

#include "app/norvane/AppOptions.h"
#include "app/norvane/FrameStats.h"
#include "engine/render/DrawList.h"
#include "engine/script/ScriptDriver.h"

#include <memory>
#include <string>

union SDL_Event;

namespace nv {

class DataFolderLock;
class FrameLoop;
class InputDispatcher;
class PluginHost;
class Renderer;
class TtfTextRasterizer;
class WindowRenderer;

// The norvane application: a frame loop with its scenes, the input dispatcher, the text
// rasteriser and a renderer (a window, or an offscreen surface when headless), stepped once per
// frame, optionally driven by a script.
class Application : public ScriptHost {
public:
    explicit Application(AppOptions options);
    ~Application() override;
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Sets up, runs until the window closes, the frame limit, the script's end or quit, and
    // returns the exit status: 0, 1 for a failed script or a start-up error, 2 for a bad scene
    // name. Messages go to standard error.
    int Run();

    // The pieces, for benchmarks and tests that drive frames themselves after Start().
    // Start throws std::runtime_error with a message for the user.
    void Start();
    // One frame: SDL events (window), the script, input, the step, drawing.
    void Frame(float dt);
    // Draws the current state without stepping.
    void DrawFrame();

    FrameLoop& Loop() { return *mLoop; }
    Renderer& GetRenderer() { return *mRenderer; }
    TtfTextRasterizer& Text() { return *mText; }
    const std::string& Language() const { return mLanguage; }
    bool QuitRequested() const { return mQuit; }
    // Times of the frames stepped so far (input, step, drawing, presenting; not the script's
    // own work such as writing a screenshot).
    const FrameStats& Stats() const { return mStats; }

    // ScriptHost
    SceneManager& Scenes() override;
    InputDispatcher& Input() override { return *mInput; }
    double FrameTime() const override { return mFrameTime; }
    void SaveScreenshot(const std::filesystem::path& file) override;

private:
    void ApplySettings();
    void OpenOutput();
    void StartScene();
    void PumpEvents();
    void HandleEvent(const SDL_Event& event);
    void UpdateTextInput();
    float RealDeltaTime();
    void WaitForNextFrame();
    // Whether the window loop may sleep: enough frames in a row drew nothing, took no input
    // and left nothing due in the next frame.
    bool AtRest();
    // Sleeps until input comes, the soonest routine is due or a tick passes.
    void WaitAtRest();
    void BuildDrawList();

    AppOptions mOptions;
    std::unique_ptr<DataFolderLock> mFolderLock;
    std::string mLanguage;
    bool mSdlStarted = false;
    std::unique_ptr<TtfTextRasterizer> mText;
    std::unique_ptr<Renderer> mRenderer;
    WindowRenderer* mWindow = nullptr; // mRenderer when it is a window
    std::unique_ptr<FrameLoop> mLoop;
    std::shared_ptr<PluginHost> mScaleHost;
    std::unique_ptr<InputDispatcher> mInput;
    std::unique_ptr<ScriptDriver> mDriver;
    DrawList mDrawList;
    FrameStats mStats;
    double mFrameTime = 0;
    long mFrames = 0;
    bool mStartingScene = false; // the last step loaded a scene, this one starts it
    bool mQuit = false;
    bool mTextInputOn = false;
    bool mDrewFrame = false;    // the last frame drew and presented
    bool mEventsSeen = false;   // input or a wake-up came since the last rest check
    int mRestFrames = 0;        // frames in a row that changed nothing
    double mRestSleep = 0;      // seconds the last rest slept, part of the next frame's time
    unsigned mWakeEvent = 0;    // SDL event type that other threads push to end a rest
    unsigned long long mLastCounter = 0;
    unsigned long long mFrameStartCounter = 0;
};

} // namespace nv

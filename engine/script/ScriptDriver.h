#pragma once

#include "engine/script/Script.h"

#include <deque>
#include <filesystem>
#include <functional>
#include <string>

namespace nv {

class GameObject;
class InputDispatcher;
class SceneManager;

// What the driver needs from the loop that runs it (the window loop or the headless one).
class ScriptHost {
public:
    virtual ~ScriptHost() = default;
    virtual SceneManager& Scenes() = 0;
    virtual InputDispatcher& Input() = 0;
    // Seconds of frames stepped so far: real time in a window, 1/60 s a frame headless.
    virtual double FrameTime() const = 0;
    // Seconds of a steady real-time clock, for wait-until: a request to a server takes real time
    // however fast headless frames run.
    virtual double RealTime() const;
    // Writes what the screen shows now. Throws std::runtime_error naming the file on failure.
    virtual void SaveScreenshot(const std::filesystem::path& file) = 0;
};

// Runs a Script one frame at a time inside the host's loop. The host calls BeforeFrame() at the
// start of every frame, before the input dispatcher processes and the frame loop steps, and stops
// when the state is no longer RUNNING. Input goes through the dispatcher, as a finger's would: a
// click on a covered object or with the dispatcher switched off has no effect.
class ScriptDriver {
public:
    enum class STATE { RUNNING, PASSED, FAILED };

    // Frames a drag takes from press to release.
    static constexpr int DRAG_STEPS = 8;

    ScriptDriver(Script script, ScriptHost& host);

    STATE BeforeFrame();
    STATE GetState() const { return mState; }
    int ExitCode() const { return mState == STATE::FAILED ? 1 : 0; }
    // "<file>:<line>: <command>: <reason>" after a failure.
    const std::string& Failure() const { return mFailure; }
    // Notes that do not fail the run (a click that nothing took), for the log.
    std::function<void(const std::string&)> OnNote;

private:
    using Step = std::function<void()>;

    void Execute(const ScriptCommand& cmd);
    // Why the command's condition does not hold; empty when it does.
    std::string Unmet(const ScriptCommand& cmd);
    // Whether a wait-until still waits; fails the run when its time has passed.
    bool StillWaiting();
    void Fail(const ScriptCommand& cmd, const std::string& reason);
    void Note(const ScriptCommand& cmd, const std::string& note);
    // The active object a pointer command aims at; fails the run and returns nullptr otherwise.
    GameObject* Target(const ScriptCommand& cmd);
    void QueueClick(Vector2 at);

    Script mScript;
    ScriptHost& mHost;
    STATE mState = STATE::RUNNING;
    std::string mFailure;
    size_t mNext = 0;
    std::deque<Step> mSteps; // one per frame
    int mFramesLeft = 0;
    double mWaitUntil = -1;
    const ScriptCommand* mUntil = nullptr; // the wait-until that runs
    double mUntilDeadline = 0;             // RealTime()
    bool mYield = false;
};

} // namespace nv

#pragma once

#include "engine/core/SceneManager.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace nv {

class GameObject;
class Component;

// The engine's main loop. Step(dt) runs one frame:
//  1. the frame counter and the time advance (dt times the time scale);
//  2. Start for every enabled component of an active object that has not started yet;
//  3. Update(dt) for every enabled component of an active object;
//  4. the routines of components of active objects;
//  5. LateUpdate(dt);
//  6. deferred destructions, then a requested scene load.
// Within each phase components are visited in tree order (the loaded scene, then the persistent
// objects; an object's components before its children). That order is an implementation detail:
// screens must not rely on it. Components added or activated during a frame take part from the
// next frame on. An exception escaping a step is caught, logged to DebugLog as an error with the
// component's type and the object's path, and the frame goes on.
//
// The application calls Step with real frame times at its target rate; tests call it with
// explicit dt.
class FrameLoop {
public:
    FrameLoop();
    ~FrameLoop();
    FrameLoop(const FrameLoop&) = delete;
    FrameLoop& operator=(const FrameLoop&) = delete;

    SceneManager& Scenes() { return mScenes; }
    const SceneManager& Scenes() const { return mScenes; }

    // Throws only what a deferred scene load throws (a broken layout); the scene is then empty.
    void Step(float dt);
    bool InStep() const { return mInStep; }

    // Tells every enabled component of an active object that the application went to the
    // background or came back (the window was minimised or restored). Between frames.
    void SendApplicationPause(bool paused);
    bool IsPaused() const { return mPaused; }

    // Frames stepped so far; during the n-th Step it is n.
    std::uint64_t FrameCount() const { return mFrameCount; }
    // Scaled seconds since the loop was made, and the scaled dt of the current (or last) frame.
    double Time() const { return mTime; }
    float DeltaTime() const { return mDeltaTime; }
    float UnscaledDeltaTime() const { return mUnscaledDeltaTime; }
    float TimeScale() const { return mTimeScale; }
    void SetTimeScale(float scale) { mTimeScale = scale; }

    // Seconds of frame time after which the last frame's objects want the next one: 0 when a
    // routine waits for the next frame or polls a condition, or a component asked for it with
    // KeepAwake during the frame; what is left of the soonest WaitSeconds; none when nothing
    // waits, so that a loop at rest may sleep until input comes.
    std::optional<double> NextDue() const { return mNextDue; }
    // Called from a step by work that advances frame by frame without changing the picture (a
    // load from the band, a command queue): the next frame follows at the full rate.
    void KeepAwake() { mKeepAwake = true; }

    // The rate the application's loop aims at (frames per second); the loop itself does not wait.
    int TargetFrameRate() const { return mTargetFrameRate; }
    void SetTargetFrameRate(int fps) { mTargetFrameRate = fps; }

    // Logs an exception that escaped `phase` of `component` ("Update", "a routine", ...).
    static void LogException(const char* phase, const Component& component, const char* what);

private:
    friend class GameObject;
    friend class Component;
    friend class SceneManager;
    void QueueDestroy(GameObject& object);
    void QueueDestroy(Component& component);
    void RunDestructions();
    void Collect(std::vector<Component*>& out);

    SceneManager mScenes;
    std::uint64_t mFrameCount = 0;
    double mTime = 0;
    float mDeltaTime = 0;
    float mUnscaledDeltaTime = 0;
    float mTimeScale = 1;
    int mTargetFrameRate = 60;
    bool mInStep = false;
    bool mKeepAwake = false;
    std::optional<double> mNextDue;
    bool mPaused = false;
    std::vector<GameObject*> mDestroyQueue;
    std::vector<Component*> mComponentDestroyQueue;
    std::vector<Component*> mStepList; // reused between frames
};

} // namespace nv

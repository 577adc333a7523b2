#pragma once

#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/InputDispatcher.h"

#include <functional>
#include <string>
#include <string_view>

namespace nv::test {

// A frame loop, its scenes and an input dispatcher, stepped as the application's host steps them
// (input first, then the frame), with the helpers UI tests share: find by path, click through
// the dispatcher, the back key, texts. A click on a missing or hidden object fails the test
// with the path and the reason. The scene is unloaded at the end, so components and routines
// end before whatever the fixture built after the harness goes.
class SceneHarness {
public:
    static constexpr float DT = 1.0f / 60;
    static constexpr const char* EMPTY_SCENE = "test-empty";

    SceneHarness();
    virtual ~SceneHarness();
    SceneHarness(const SceneHarness&) = delete;
    SceneHarness& operator=(const SceneHarness&) = delete;

    SceneManager& Scenes() { return loop.Scenes(); }
    void Register(std::string name, SceneManager::Builder builder);
    // Loads a registered scene now, or builds one from `builder` under `name`.
    void Load(std::string_view name);
    void Load(std::string name, SceneManager::Builder builder);
    void Unload();
    GameObject& Root();

    // One frame: the BeforeFrame hook, the input, the step, the AfterFrame hook.
    void Frame(float dt = DT);
    void Step(int frames, float dt = DT);
    // Steps until `done` holds, at most `limit` frames; whether it holds.
    bool FramesUntil(const std::function<bool()>& done, int limit = 1200, float dt = DT);

    // A press and a release on the object's centre, then one frame.
    bool Click(std::string_view path);
    void Click(const GameObject& object);
    // As a finger does: move there and press in one frame, release in the next.
    bool Tap(std::string_view path);
    void Tap(const GameObject& object);
    void Back();

    GameObject* Find(std::string_view path) const { return loop.Scenes().FindAny(path); }
    GameObject* FindActive(std::string_view path) const { return loop.Scenes().FindActive(path); }
    template <class T> T* Get(std::string_view path) const
    {
        GameObject* o = Find(path);
        return o ? o->GetComponent<T>() : nullptr;
    }
    bool IsActive(std::string_view path) const;
    // The object's Text, or "<missing PATH>" when there is no such text.
    std::string TextOf(std::string_view path) const;

    // Run around every frame (a test drains its HTTP client, or counts the dialog flag's tail).
    std::function<void()> BeforeFrame;
    std::function<void()> AfterFrame;

    FrameLoop loop;
    InputDispatcher input;

private:
    // The object to press at `path`, or a test failure naming why there is none.
    const GameObject* Pressable(std::string_view path) const;
};

} // namespace nv::test

/*
 * Runs scenes one frame at a time for tests. Step and FramesUntil repeat Frame, while the click,
 * tap and back helpers hand events to the dispatcher and then call Frame to have them processed.
 * Paths are looked up afresh on each call, so no object is remembered across a scene change.
 * Unloading means loading an empty scene that the constructor registers.
 */
#include "tests/support/scene/SceneHarness.h"

#include "engine/layout/LayoutLoader.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

namespace nv::test {

SceneHarness::SceneHarness()
{
    // Layouts cached by an earlier test may come from a folder it changed.
    LayoutLoader::ClearCache();
    loop.Scenes().Register(EMPTY_SCENE, [](GameObject&) { });
}

SceneHarness::~SceneHarness()
{
    // The hooks may refer to members of a derived fixture, which are already destroyed when this
    // destructor runs.
    BeforeFrame = {};
    AfterFrame = {};
    Unload();
    LayoutLoader::ClearCache();
}

void SceneHarness::Register(std::string name, SceneManager::Builder builder)
{
    loop.Scenes().Register(std::move(name), std::move(builder));
}

void SceneHarness::Load(std::string_view name) { loop.Scenes().LoadSceneNow(name); }

void SceneHarness::Load(std::string name, SceneManager::Builder builder)
{
    // Register gets a copy of the name, because Load still needs it.
    Register(name, std::move(builder));
    Load(name);
}

void SceneHarness::Unload() { loop.Scenes().LoadSceneNow(EMPTY_SCENE); }

GameObject& SceneHarness::Root() { return loop.Scenes().ActiveScene().Root(); }

void SceneHarness::Frame(float dt)
{
    if (BeforeFrame)
        BeforeFrame();
    input.Process(loop.Scenes());
    loop.Step(dt);
    if (AfterFrame)
        AfterFrame();
}

void SceneHarness::Step(int frames, float dt)
{
    for (int i = 0; i < frames; ++i)
        Frame(dt);
}

bool SceneHarness::FramesUntil(const std::function<bool()>& done, int limit, float dt)
{
    // The condition is asked before each frame, so one that already holds costs no frame. The last
    // call also counts a condition met by frame number `limit`; `done` can thus be asked twice
    // with no frame between.
    for (int i = 0; i < limit && !done(); ++i)
        Frame(dt);
    return done();
}

const GameObject* SceneHarness::Pressable(std::string_view path) const
{
    // The second search, which includes inactive objects, just picks the message.
    if (const GameObject* o = FindActive(path))
        return o;
    if (Find(path))
        ADD_FAILURE() << path << " is not active";
    else
        ADD_FAILURE() << path << " is missing";
    return nullptr;
}

bool SceneHarness::Click(std::string_view path)
{
    const GameObject* o = Pressable(path);
    if (o)
        Click(*o);
    return o != nullptr;
}

void SceneHarness::Click(const GameObject& object)
{
    const Vector2 at = InputDispatcher::DrawCenterOf(object);
    // Both events come before the one frame, so no frame sees the object held down; Tap is for
    // code that needs that.
    input.PointerDown(at);
    input.PointerUp(at);
    Frame();
}

bool SceneHarness::Tap(std::string_view path)
{
    const GameObject* o = Pressable(path);
    if (o)
        Tap(*o);
    return o != nullptr;
}

void SceneHarness::Tap(const GameObject& object)
{
    const Vector2 at = InputDispatcher::DrawCenterOf(object);
    input.PointerMove(at);
    input.PointerDown(at);
    Frame();
    input.PointerUp(at);
    Frame();
}

void SceneHarness::Back()
{
    input.KeyDown(InputDispatcher::KEY::ESCAPE);
    Frame();
}

bool SceneHarness::IsActive(std::string_view path) const
{
    const GameObject* o = Find(path);
    return o && o->ActiveInHierarchy();
}

std::string SceneHarness::TextOf(std::string_view path) const
{
    const auto* text = Get<nv::Text>(path);
    // The placeholder lets a text comparison fail with the path in its message.
    return text ? text->GetText() : "<missing " + std::string(path) + ">";
}

} // namespace nv::test

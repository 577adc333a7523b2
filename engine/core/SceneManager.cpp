/*
 * Swaps the active scene by name while a second, persistent scene survives each load. A request
 * from LoadScene is only stored as a name, and RunPendingLoad carries it out later; LoadSceneNow
 * goes straight to the same DoLoad. DoLoad tears down the old tree, runs the builder on a fresh
 * root and then awakens it. Lookups try the active scene first and fall back to the persistent
 * one.
 */
#include "engine/core/SceneManager.h"

#include "engine/core/FrameLoop.h"
#include "platform/DebugLog.h"

#include <stdexcept>

namespace nv {

namespace {
    std::map<std::string, SceneManager::Builder, std::less<>>& Defaults()
    {
        // A function-local static is built on first use, so registrations made during static
        // initialisation work in whatever order they run.
        static std::map<std::string, SceneManager::Builder, std::less<>> defaults;
        return defaults;
    }
} // namespace

SceneManager::SceneManager(FrameLoop& loop)
    : mLoop(loop)
    , mBuilders(Defaults())
    , mActive(std::make_unique<Scene>("", this))
    , mPersistent(std::make_unique<Scene>("DontDestroyOnLoad", this))
{
    // Neither of these scenes goes through a builder or FinishLoading, so they are marked as
    // loaded by hand.
    mActive->mLoaded = true;
    mPersistent->mLoaded = true;
}

SceneManager::~SceneManager()
{
    UnloadAll();
}

void SceneManager::UnloadAll()
{
    // OnDestroy for everything still alive, as at the end of the application.
    mActive->DestroyAll();
    mPersistent->DestroyAll();
}

void SceneManager::Register(std::string name, Builder builder)
{
    mBuilders[std::move(name)] = std::move(builder);
}

void SceneManager::RegisterDefault(std::string name, Builder builder)
{
    // Managers copy this map when constructed, so one that already exists does not see the new
    // entry.
    Defaults()[std::move(name)] = std::move(builder);
}

bool SceneManager::IsRegistered(std::string_view name) const
{
    return mBuilders.find(name) != mBuilders.end();
}

std::vector<std::string> SceneManager::RegisteredNames() const
{
    std::vector<std::string> names;
    for (const auto& [name, builder] : mBuilders)
        names.push_back(name);
    return names;
}

void SceneManager::LoadScene(std::string_view name)
{
    if (!IsRegistered(name))
        throw std::invalid_argument("LoadScene: no scene named \"" + std::string(name) + "\"");
    mPendingLoad = std::string(name);
}

void SceneManager::LoadSceneNow(std::string_view name)
{
    if (mLoop.InStep() || mLoading)
        throw std::logic_error("LoadSceneNow: not allowed while a frame is stepped or a scene loads; use LoadScene");
    if (!IsRegistered(name))
        throw std::invalid_argument("LoadScene: no scene named \"" + std::string(name) + "\"");
    // Queued destructions run first, because DoLoad frees the old tree and the queue may still
    // point into it.
    mLoop.RunDestructions();
    DoLoad(std::string(name));
}

void SceneManager::RunPendingLoad()
{
    if (mPendingLoad.empty())
        return;
    std::string name = std::move(mPendingLoad);
    // Emptied before loading, so that a LoadScene call made by the builder or an Awake stays
    // pending for a later run instead of being wiped.
    mPendingLoad.clear();
    DoLoad(name);
}

void SceneManager::DoLoad(const std::string& name)
{
    // Requires a registered name, as the result of find is not checked; both load functions test
    // it beforehand.
    Builder builder = mBuilders.find(name)->second; // a copy: the builder may register scenes
    struct Guard {
        bool& flag;
        ~Guard() { flag = false; }
    };
    mLoading = true;
    // Resets the flag on every exit, including a throw, so a failed load does not block
    // LoadSceneNow afterwards.
    Guard guard { mLoading };
    mActive->DestroyAll();
    mActive = std::make_unique<Scene>(name, this);
    try {
        ++mLoadCount;
        builder(mActive->Root());
        mActive->FinishLoading();
    } catch (...) {
        // What the half-built scene queued for destruction goes first, while it still exists:
        // left in the queue, it would be freed twice by the next frame.
        mLoop.RunDestructions();
        mActive->DestroyAll();
        throw;
    }
    DebugLog::Log("Scene loaded: " + name);
}

void SceneManager::DontDestroyOnLoad(GameObject& object)
{
    if (&object == &mActive->Root() || &object == &mPersistent->Root()) {
        DebugLog::Error("DontDestroyOnLoad: a scene root cannot be kept");
        return;
    }
    if (object.Parent() == &mPersistent->Root())
        return;
    object.SetParent(mPersistent->Root());
}

GameObject* SceneManager::FindAny(std::string_view path) const
{
    if (GameObject* found = mActive->FindAny(path))
        return found;
    return mPersistent->FindAny(path);
}

GameObject* SceneManager::FindActive(std::string_view path) const
{
    if (GameObject* found = mActive->FindActive(path))
        return found;
    return mPersistent->FindActive(path);
}

} // namespace nv

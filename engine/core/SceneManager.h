#pragma once

#include "engine/core/Scene.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace nv {

class FrameLoop;

// Scenes by name, the loaded scene and the persistent one that holds objects kept across loads
// ("DontDestroyOnLoad"). Owned by the FrameLoop.
class SceneManager {
public:
    // Fills the root of a freshly made scene (typically: LoadLayout(file, root)). Components added
    // while it runs are awoken together when it returns, so references may be bound by name.
    using Builder = std::function<void(GameObject& root)>;

    explicit SceneManager(FrameLoop& loop);
    ~SceneManager();
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    FrameLoop& Loop() const { return mLoop; }

    void Register(std::string name, Builder builder);
    bool IsRegistered(std::string_view name) const;
    std::vector<std::string> RegisteredNames() const;

    // Process-wide registrations that every SceneManager made afterwards starts with (the
    // development scenes register themselves this way).
    static void RegisterDefault(std::string name, Builder builder);

    // Loads the scene at the end of the current frame (the last request in a frame wins): the old
    // scene is destroyed (OnDisable, OnDestroy), then the new one is built and awoken. Throws
    // std::invalid_argument at once for an unknown name.
    void LoadScene(std::string_view name);
    // Loads at once; not allowed while a frame is being stepped (std::logic_error). For start-up
    // and tests. Throws what the builder or an Awake throws; the scene is then left empty.
    void LoadSceneNow(std::string_view name);
    bool IsLoadPending() const { return !mPendingLoad.empty(); }
    // Scenes loaded so far (at once or at the end of a frame), so that a caller can tell that a
    // frame ended with a load whose components have not started yet.
    unsigned LoadCount() const { return mLoadCount; }

    // The loaded scene; an empty scene named "" before the first load.
    Scene& ActiveScene() { return *mActive; }
    const Scene& ActiveScene() const { return *mActive; }
    // Objects kept across loads live under this scene's root.
    Scene& PersistentScene() { return *mPersistent; }
    const Scene& PersistentScene() const { return *mPersistent; }
    void DontDestroyOnLoad(GameObject& object);

    // Searches the loaded scene, then the persistent objects (paths as GameObject::FindAny). A
    // scripted driver clicks, drags and types into FindActive's object, and checks states and
    // texts on FindAny's, so that "expect-inactive" can see a hidden object.
    GameObject* FindAny(std::string_view path) const;
    GameObject* FindActive(std::string_view path) const;

private:
    friend class FrameLoop;
    void RunPendingLoad();
    void DoLoad(const std::string& name);
    void UnloadAll();

    FrameLoop& mLoop;
    std::map<std::string, Builder, std::less<>> mBuilders;
    std::unique_ptr<Scene> mActive;
    std::unique_ptr<Scene> mPersistent;
    std::string mPendingLoad;
    bool mLoading = false;
    unsigned mLoadCount = 0;
};

} // namespace nv

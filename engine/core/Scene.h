#pragma once

#include "engine/core/GameObject.h"

#include <memory>
#include <string>
#include <string_view>

namespace nv {

class SceneManager;

// One loaded scene: a root object that is the 1080 x 1920 canvas, and the tree under it. The root
// is not matched by paths; its children are the scene's top-level objects.
class Scene {
public:
    Scene(std::string name, SceneManager* manager);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return mName; }
    GameObject& Root() { return *mRoot; }
    const GameObject& Root() const { return *mRoot; }
    // nullptr for a scene made on its own (tests of rectangles).
    SceneManager* Manager() const { return mManager; }

    // See GameObject::FindAny / FindActive; the first segment may match any object of the scene.
    GameObject* FindAny(std::string_view path) const { return mRoot->FindAny(path); }
    GameObject* FindActive(std::string_view path) const { return mRoot->FindActive(path); }

    // A scene is loaded once its builder has run; until then adding components awakens nothing.
    bool IsLoaded() const { return mLoaded; }
    // Awakens every component (tree order), then delivers OnEnable where active. Throws what an
    // Awake throws.
    void FinishLoading();

private:
    friend class SceneManager;
    void DestroyAll(); // OnDisable and OnDestroy for everything, then frees the tree

    std::string mName;
    SceneManager* mManager;
    std::unique_ptr<GameObject> mRoot;
    bool mLoaded = false;
};

} // namespace nv

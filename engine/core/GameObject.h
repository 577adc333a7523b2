#pragma once

#include "engine/core/Component.h"
#include "engine/core/RectTransform.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace nv {

class Scene;

// A named object in a scene's tree: an active flag, a layout rectangle and components. A parent
// owns its children; children keep a raw pointer to their parent.
//
// Destroy() is deferred to the end of the frame: until then the object stays in the tree (it is
// still among Children()), but it is no longer stepped, found by path or returned by component
// queries.
class GameObject {
public:
    explicit GameObject(std::string name = "GameObject");
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& Name() const { return mName; }
    void SetName(std::string name) { mName = std::move(name); }
    // Names from the scene root down ("Canvas/TopCtrl/StepText"), for messages and scripts.
    std::string Path() const;

    GameObject* Parent() const { return mParent; }
    Scene* GetScene() const { return mScene; }
    RectTransform& GetRectTransform() { return mRect; }
    const RectTransform& GetRectTransform() const { return mRect; }

    // Activation.
    bool ActiveSelf() const { return mActiveSelf; }
    bool ActiveInHierarchy() const { return mActiveInHierarchy; }
    void SetActive(bool active);

    // Children, in drawing order (later ones on top).
    GameObject& AddChild(std::string name);
    const std::vector<std::unique_ptr<GameObject>>& Children() const { return mChildren; }
    std::size_t ChildCount() const { return mChildren.size(); }
    GameObject& Child(std::size_t index) const { return *mChildren.at(index); }
    // Takes an object built elsewhere (a layout, a clone) as the last child. Components of the
    // subtree are awoken if this object is in a loaded scene.
    GameObject& AttachChild(std::unique_ptr<GameObject> child);
    // Moves this object under another parent, keeping its local layout values. Throws
    // std::logic_error when the new parent is this object or one of its descendants.
    void SetParent(GameObject& parent);
    std::size_t SiblingIndex() const;
    void SetSiblingIndex(std::size_t index); // clamped to the last place
    void SetAsLastSibling();
    void SetAsFirstSibling();
    bool IsDescendantOf(const GameObject& ancestor) const; // false for the object itself

    // Components.
    template <class T, class... Args> T& AddComponent(Args&&... args);
    Component& AddComponent(std::unique_ptr<Component> component);
    template <class T> T* GetComponent() const;
    // Depth-first in tree order, starting with this object. `includeInactive` as in the engine the
    // screens were written for: by default only active objects are searched.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponents() const;
    // This object or the nearest ancestor with a T (inactive ones included).
    template <class T> T* GetComponentInParent() const;
    const std::vector<std::unique_ptr<Component>>& Components() const { return mComponents; }

    // Finding by path, among this object's descendants: segments separated by "/"; the first
    // segment matches any descendant (depth-first, tree order), each later one a direct child of
    // the previous match. The first full match wins. A leading "/" makes the first segment match
    // only direct children. FindAny includes inactive objects; FindActive only objects active in
    // the hierarchy (clicking, dragging and typing in scripts use it; checks of state use FindAny).
    GameObject* Find(std::string_view path) const { return FindAny(path); }
    GameObject* FindAny(std::string_view path) const;
    GameObject* FindActive(std::string_view path) const;
    // Direct child by name.
    GameObject* FindChild(std::string_view name) const;

    // Deferred destruction (end of the frame). The scene root cannot be destroyed.
    void Destroy();
    bool IsPendingDestroy() const { return mDestroyPending; }

    // Keeps this object (moved to the top level of the manager's persistent scene) across scene
    // loads.
    void DontDestroyOnLoad();

    // The layout file this object was built from, or empty for objects built in code. Clones keep
    // it, and children inherit it, so that binding errors can name the file.
    const std::string& LayoutSource() const;
    void SetLayoutSource(std::shared_ptr<const std::string> file) { mLayoutSource = std::move(file); }

    // Visits this object and its descendants depth-first in tree order; returning false from the
    // visitor skips that object's descendants.
    void Visit(const std::function<bool(GameObject&)>& visitor);

private:
    friend class Component;
    friend class Scene;
    friend class SceneManager;
    friend class FrameLoop;
    friend class RectTransform;
    friend std::unique_ptr<GameObject> CloneTree(const GameObject&, CloneMap&);
    friend GameObject& Instantiate(const GameObject&, GameObject&, std::string);

    void SetSceneRecursive(Scene* scene);
    void UpdateActive(bool parentActive, std::vector<Component*>* changed);
    void RecomputeActive(bool parentActive);
    void CollectLifecycle(std::vector<Component*>& out);
    void RemoveComponentNow(Component& component);
    bool IsLive() const;
    void AwakenAndNotify();
    void MarkDestroyPending();
    void DestroyNow(); // OnDisable and OnDestroy for the subtree; the caller frees the memory
    void DetachFromParent(std::unique_ptr<GameObject>& out);
    GameObject* FindImpl(std::string_view path, bool activeOnly) const;
    Component& AddComponentImpl(std::unique_ptr<Component> component);
    template <class T> void CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const;

    std::string mName;
    GameObject* mParent = nullptr;
    Scene* mScene = nullptr;
    bool mActiveSelf = true;
    bool mActiveInHierarchy = true;
    bool mDestroyPending = false;
    RectTransform mRect;
    std::vector<std::unique_ptr<Component>> mComponents;
    std::vector<std::unique_ptr<GameObject>> mChildren;
    std::shared_ptr<const std::string> mLayoutSource;
};

// Maps objects and components of a cloned subtree to their copies.
class CloneMap {
public:
    GameObject* Map(const GameObject* original) const
    {
        auto it = mObjects.find(original);
        return it == mObjects.end() ? const_cast<GameObject*>(original) : it->second;
    }
    RectTransform* Map(const RectTransform* original) const
    {
        if (!original)
            return nullptr;
        GameObject* mapped = Map(static_cast<const GameObject*>(&original->Owner()));
        return &mapped->GetRectTransform();
    }
    // A pointer into the cloned subtree becomes the pointer to the copy; any other stays.
    template <class T>
        requires std::is_base_of_v<Component, T>
    T* Map(T* original) const
    {
        auto it = mComponents.find(original);
        return it == mComponents.end() ? original : static_cast<T*>(it->second);
    }
    template <class T> void Remap(T*& pointer) const { pointer = Map(pointer); }
    bool Contains(const GameObject* original) const { return mObjects.count(original) != 0; }

private:
    friend std::unique_ptr<GameObject> CloneTree(const GameObject&, CloneMap&);
    std::unordered_map<const GameObject*, GameObject*> mObjects;
    std::unordered_map<const Component*, Component*> mComponents;
};

// A deep copy of `original` (name, active flag, layout values, every component by Clone(), every
// child) that is not yet in any scene; components are not awoken.
std::unique_ptr<GameObject> CloneTree(const GameObject& original, CloneMap& map);

// Clones `templateObject` as the last child of `parent`, named like the template unless `name` is
// given. Cloned components get RemapReferences, then Awake (and OnEnable where active) when the
// parent is in a loaded scene. The copy keeps the template's active flag.
GameObject& Instantiate(const GameObject& templateObject, GameObject& parent, std::string name = {});

// ---------------------------------------------------------------------------------------------

template <class T, class... Args>
T& GameObject::AddComponent(Args&&... args)
{
    static_assert(std::is_base_of_v<Component, T>, "AddComponent takes a Component type");
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *component;
    AddComponentImpl(std::move(component));
    return ref;
}

template <class T>
T* GameObject::GetComponent() const
{
    for (const auto& c : mComponents) {
        if (c->mDestroyPending)
            continue;
        if (auto* t = dynamic_cast<T*>(c.get()))
            return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const
{
    std::vector<T*> out;
    for (const auto& c : mComponents) {
        if (c->mDestroyPending)
            continue;
        if (auto* t = dynamic_cast<T*>(c.get()))
            out.push_back(t);
    }
    return out;
}

template <class T>
void GameObject::CollectInChildren(std::vector<T*>& out, bool includeInactive, bool firstOnly) const
{
    if (mDestroyPending || (!includeInactive && !mActiveInHierarchy))
        return;
    for (const auto& c : mComponents) {
        if (c->mDestroyPending)
            continue;
        if (auto* t = dynamic_cast<T*>(c.get())) {
            out.push_back(t);
            if (firstOnly)
                return;
        }
    }
    for (const auto& child : mChildren) {
        child->CollectInChildren(out, includeInactive, firstOnly);
        if (firstOnly && !out.empty())
            return;
    }
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const
{
    std::vector<T*> out;
    CollectInChildren(out, includeInactive, true);
    return out.empty() ? nullptr : out.front();
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const
{
    std::vector<T*> out;
    CollectInChildren(out, includeInactive, false);
    return out;
}

template <class T>
T* GameObject::GetComponentInParent() const
{
    for (const GameObject* o = this; o; o = o->mParent)
        if (T* t = o->GetComponent<T>())
            return t;
    return nullptr;
}

template <class T>
T* Component::GetComponent() const
{
    return mOwner->GetComponent<T>();
}

template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const
{
    return mOwner->GetComponentInChildren<T>(includeInactive);
}

template <class T>
T* Component::GetComponentInParent() const
{
    return mOwner->GetComponentInParent<T>();
}

} // namespace nv

#include "engine/core/Bind.h"

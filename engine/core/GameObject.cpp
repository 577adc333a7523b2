/*
 * Keeps the object tree: a parent owns its children through unique_ptr, while parent pointers, the
 * scene pointer and a cached active flag are kept in step throughout the subtree. Operations that
 * change the tree update links and flags first and run component callbacks afterwards, so Awake or
 * OnEnable meets a finished structure. A tree outside a loaded scene gets no Awake from here until
 * AttachChild or SetParent brings it into one. Destruction marks the subtree first, then sends
 * OnDisable and OnDestroy; a frame loop, where there is one, defers that second stage. Path lookup
 * and cloning skip whatever is already marked.
 */
#include "engine/core/GameObject.h"

#include "engine/core/FrameLoop.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "platform/DebugLog.h"

#include <algorithm>
#include <stdexcept>

namespace nv {

namespace {
    // The result has at least one segment, which lets SearchFirst read segs[0] unchecked. Empty
    // segments are kept for FindImpl to reject: "a/b" gives {"a", "b"}, "a/" gives {"a", ""}. The
    // views point into the caller's text, so they must not outlive it.
    std::vector<std::string_view> SplitPath(std::string_view path)
    {
        std::vector<std::string_view> out;
        std::size_t start = 0;
        while (true) {
            std::size_t slash = path.find('/', start);
            out.push_back(path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
            if (slash == std::string_view::npos)
                break;
            start = slash + 1;
        }
        return out;
    }

    // A rejected object hides its whole subtree from the search. That loses nothing, because both
    // the pending mark and inactivity extend to the descendants.
    bool Eligible(const GameObject& o, bool activeOnly)
    {
        return !o.IsPendingDestroy() && (!activeOnly || o.ActiveInHierarchy());
    }

    // Matches segments [i..] starting with `object`, which already matched segment i - 1.
    GameObject* MatchRest(GameObject& object, const std::vector<std::string_view>& segs, std::size_t i, bool activeOnly)
    {
        if (i == segs.size())
            return &object;
        for (const auto& child : object.Children()) {
            if (child->Name() != segs[i] || !Eligible(*child, activeOnly))
                continue;
            // A failure deeper down does not end the search. With two siblings named "Row" of
            // which only the second has "Icon", "Row/Icon" fails in the first and is found through
            // the second.
            if (GameObject* found = MatchRest(*child, segs, i + 1, activeOnly))
                return found;
        }
        return nullptr;
    }

    // Depth-first search for the place where the first segment matches. For each child the full
    // path is tried from that child before its descendants are searched, so an outer match wins
    // over one nested inside it.
    GameObject* SearchFirst(const GameObject& object, const std::vector<std::string_view>& segs, bool activeOnly,
        bool directOnly)
    {
        for (const auto& child : object.Children()) {
            if (!Eligible(*child, activeOnly))
                continue;
            if (child->Name() == segs[0])
                if (GameObject* found = MatchRest(*child, segs, 1, activeOnly))
                    return found;
            // Reached also when the child had the right name but the remaining segments failed,
            // since a descendant may carry the same name and complete the path.
            if (!directOnly)
                if (GameObject* found = SearchFirst(*child, segs, activeOnly, false))
                    return found;
        }
        return nullptr;
    }

    // LayoutSource returns a reference, so its "none" value needs a string that outlives the call.
    const std::string& EmptyString()
    {
        static const std::string empty;
        return empty;
    }
} // namespace

// The rectangle refers back to this object, so the object must keep its address. Moving within the
// tree moves only the owning unique_ptr.
GameObject::GameObject(std::string name) : mName(std::move(name)), mRect(*this) { }

GameObject::~GameObject()
{
    // Children go first: a component may be referenced by its children's components until then.
    mChildren.clear();
    // No OnDisable or OnDestroy is sent from here; DestroyNow has to run beforehand for components
    // that expect them.
    mComponents.clear();
}

// Walks up to the root and then joins the names in reverse. A root without a scene is included, so
// a detached "Panel" with child "Title" gives "Panel/Title", while a scene root's own path is
// empty.
std::string GameObject::Path() const
{
    std::vector<const GameObject*> chain;
    for (const GameObject* o = this; o; o = o->mParent) {
        if (!o->mParent && o->mScene)
            break; // the scene root is not part of paths
        chain.push_back(o);
    }
    std::string out;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (!out.empty())
            out += '/';
        out += (*it)->mName;
    }
    return out;
}

// Gate for lifecycle callbacks: while it is false, changes to the tree update only links and
// flags.
bool GameObject::IsLive() const
{
    return mScene && mScene->IsLoaded();
}

// Carries a change of the effective flag down the tree and, if `changed` is given, lists the
// affected components in tree order for the caller to notify. It relies on the descendants' cached
// flags already agreeing with this object's old flag; a tree where they may not needs
// RecomputeActive.
void GameObject::UpdateActive(bool parentActive, std::vector<Component*>* changed)
{
    bool now = mActiveSelf && parentActive;
    // An unchanged flag here means nothing below can change either. This also stops the walk at a
    // child that is switched off itself, whose subtree stays inactive whatever the parent does.
    if (now == mActiveInHierarchy)
        return;
    mActiveInHierarchy = now;
    for (auto& c : mComponents) {
        if (!now)
            c->CancelAllRoutinesNow(); // routines end when their object goes inactive
        if (changed)
            changed->push_back(c.get());
    }
    for (auto& child : mChildren)
        child->UpdateActive(now, changed);
}

// Unlike UpdateActive it visits the whole subtree without an early exit, and it neither cancels
// routines nor reports changes.
void GameObject::RecomputeActive(bool parentActive)
{
    mActiveInHierarchy = mActiveSelf && parentActive;
    for (auto& child : mChildren)
        child->RecomputeActive(mActiveInHierarchy);
}

// Under an inactive parent only mActiveSelf changes: the effective flag stays false, no callback
// runs, and the stored choice takes effect when the parent becomes active.
void GameObject::SetActive(bool active)
{
    if (mActiveSelf == active)
        return;
    mActiveSelf = active;
    std::vector<Component*> changed;
    // An object without a parent counts as having an active one, so its own flag decides.
    bool parentActive = mParent ? mParent->mActiveInHierarchy : true;
    // Force the walk: the cached flag may equal the new value only through the parent.
    bool before = mActiveInHierarchy;
    UpdateActive(parentActive, &changed);
    if (before == mActiveInHierarchy)
        return;
    // Outside a loaded scene the flags are enough; AwakenAndNotify syncs the components once the
    // tree joins one.
    if (!IsLive())
        return;
    // Flags first, callbacks after: an OnEnable that looks around sees a consistent tree.
    for (Component* c : changed)
        c->SyncEnableState();
}

GameObject& GameObject::AddChild(std::string name)
{
    return AttachChild(std::make_unique<GameObject>(std::move(name)));
}

// Links, scene and active flags are all set before any Awake runs, so Awake can use Path, GetScene
// and lookups. If waking throws, the child is destroyed and the exception passed on; the caller
// does not get the object back, as ownership was handed over.
GameObject& GameObject::AttachChild(std::unique_ptr<GameObject> child)
{
    if (!child)
        throw std::logic_error("AttachChild: no object");
    if (child->mParent)
        throw std::logic_error("AttachChild: \"" + child->Path() + "\" already has a parent");
    if (child->mScene && !child->mParent)
        throw std::logic_error("AttachChild: a scene root cannot become a child");
    // Taken before the move below empties `child`; the object itself stays where it is.
    GameObject& ref = *child;
    child->mParent = this;
    mChildren.push_back(std::move(child));
    ref.SetSceneRecursive(mScene);
    // Recompute from scratch: a detached tree's cached flags were computed without this parent.
    ref.RecomputeActive(mActiveInHierarchy);
    if (IsLive()) {
        try {
            ref.AwakenAndNotify();
        } catch (...) {
            // Leave nothing half-made behind: undo the attach, with OnDestroy for what did wake.
            ref.MarkDestroyPending();
            ref.DestroyNow();
            // Searched afresh, because callbacks may have added or removed siblings since the
            // push_back.
            auto it = std::find_if(mChildren.begin(), mChildren.end(), [&](const auto& p) { return p.get() == &ref; });
            if (it != mChildren.end())
                mChildren.erase(it);
            throw;
        }
    }
    return ref;
}

void GameObject::SetSceneRecursive(Scene* scene)
{
    mScene = scene;
    for (auto& child : mChildren)
        child->SetSceneRecursive(scene);
}

// Components marked for destruction but not yet destroyed are still listed, since they are owed
// their OnDisable and OnDestroy.
void GameObject::CollectLifecycle(std::vector<Component*>& out)
{
    for (auto& c : mComponents)
        if (!c->mDestroyed)
            out.push_back(c.get());
    for (std::size_t i = 0; i < mChildren.size(); ++i)
        mChildren[i]->CollectLifecycle(out);
}

// Runs in two passes so that every component collected first has had Awake before the enable
// states are synced. On a subtree that is already awake the first pass does nothing, which lets
// SetParent use it for moves within a live scene too.
void GameObject::AwakenAndNotify()
{
    std::vector<Component*> all;
    CollectLifecycle(all);
    for (Component* c : all) {
        if (c->mAwoken)
            continue;
        // Set before the call, so a nested pass started from inside Awake does not wake the
        // component again.
        c->mAwoken = true;
        c->Awake();
    }
    // Awake may have added or removed objects; take the tree as it is now.
    all.clear();
    CollectLifecycle(all);
    for (Component* c : all)
        c->SyncEnableState();
}

// Requires a parent. Ownership passes to `out` before the emptied slot is erased; erasing first
// would delete this object. The scene pointer is left as it was, for the caller to update.
void GameObject::DetachFromParent(std::unique_ptr<GameObject>& out)
{
    auto& siblings = mParent->mChildren;
    auto it = std::find_if(siblings.begin(), siblings.end(), [&](const auto& p) { return p.get() == this; });
    out = std::move(*it);
    siblings.erase(it);
    mParent = nullptr;
}

void GameObject::SetParent(GameObject& parent)
{
    // A parent owns its children, so moving an object below itself would make a cycle cut off from
    // the tree. This and the next check come before any change, so a throw leaves the tree as it
    // was.
    if (&parent == this || parent.IsDescendantOf(*this))
        throw std::logic_error("SetParent: \"" + Path() + "\" cannot be moved under itself");
    if (!mParent)
        throw std::logic_error("SetParent: \"" + Path() + "\" has no parent to leave (use AttachChild)");
    // The same parent is a no-op: the object keeps its sibling position instead of moving to the
    // end.
    if (&parent == mParent)
        return;
    std::unique_ptr<GameObject> self;
    DetachFromParent(self);
    GameObject& ref = *self;
    ref.mParent = &parent;
    parent.mChildren.push_back(std::move(self));
    ref.SetSceneRecursive(parent.mScene);
    // The flags in this subtree were consistent under the old parent, so the incremental update
    // suffices; it also ends routines if the object goes inactive. No list is needed, because
    // AwakenAndNotify syncs the whole subtree.
    ref.UpdateActive(parent.mActiveInHierarchy, nullptr);
    if (parent.IsLive())
        ref.AwakenAndNotify(); // wakes what came from a tree not yet loaded, and enables or disables
}

std::size_t GameObject::SiblingIndex() const
{
    if (!mParent)
        return 0;
    const auto& siblings = mParent->mChildren;
    for (std::size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == this)
            return i;
    return 0;
}

// `index` is the final position, counted after removal. Moving A from 0 to 2 in [A, B, C, D] first
// leaves [B, C, D], and the insert then gives [B, C, A, D].
void GameObject::SetSiblingIndex(std::size_t index)
{
    if (!mParent)
        return;
    auto& siblings = mParent->mChildren;
    std::size_t from = SiblingIndex();
    // The list holds at least this object, so size() - 1 cannot wrap around.
    index = std::min(index, siblings.size() - 1);
    if (from == index)
        return;
    auto moved = std::move(siblings[from]);
    siblings.erase(siblings.begin() + static_cast<std::ptrdiff_t>(from));
    siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(index), std::move(moved));
}

void GameObject::SetAsLastSibling()
{
    if (mParent)
        SetSiblingIndex(mParent->mChildren.size() - 1);
}

void GameObject::SetAsFirstSibling()
{
    SetSiblingIndex(0);
}

bool GameObject::IsDescendantOf(const GameObject& ancestor) const
{
    for (const GameObject* o = mParent; o; o = o->mParent)
        if (o == &ancestor)
            return true;
    return false;
}

Component& GameObject::AddComponent(std::unique_ptr<Component> component)
{
    if (!component)
        throw std::logic_error("AddComponent: no component");
    return AddComponentImpl(std::move(component));
}

// In a loaded scene the component wakes at once; otherwise Awake waits until the tree joins one.
// If Awake throws, the component is dropped without OnDestroy and the exception reaches the
// caller.
Component& GameObject::AddComponentImpl(std::unique_ptr<Component> component)
{
    if (component->mOwner)
        throw std::logic_error("AddComponent: the component already belongs to an object");
    Component& ref = *component;
    ref.mOwner = this;
    mComponents.push_back(std::move(component));
    if (IsLive()) {
        ref.mAwoken = true;
        try {
            ref.Awake();
        } catch (...) {
            ref.mDestroyed = true;
            auto it = std::find_if(mComponents.begin(), mComponents.end(), [&](const auto& p) { return p.get() == &ref; });
            if (it != mComponents.end())
                mComponents.erase(it);
            throw;
        }
        ref.SyncEnableState();
    }
    return ref;
}

// Sends OnDisable, ends the routines, sends OnDestroy and then frees the component, so the
// reference is dead on return. Exceptions from the callbacks are logged, not passed on, so the
// removal completes.
void GameObject::RemoveComponentNow(Component& component)
{
    if (component.mEnableNotified) {
        // Cleared before the callback so that a nested teardown does not send OnDisable twice.
        component.mEnableNotified = false;
        try {
            component.OnDisable();
        } catch (const std::exception& e) {
            FrameLoop::LogException("OnDisable", component, e.what());
        } catch (...) {
            FrameLoop::LogException("OnDisable", component, "unknown exception");
        }
    }
    component.CancelAllRoutinesNow();
    // A component that never had Awake gets no OnDestroy.
    if (component.mAwoken && !component.mDestroyed) {
        component.mDestroyed = true;
        try {
            component.OnDestroy();
        } catch (const std::exception& e) {
            FrameLoop::LogException("OnDestroy", component, e.what());
        } catch (...) {
            FrameLoop::LogException("OnDestroy", component, "unknown exception");
        }
    }
    component.mDestroyed = true;
    auto it = std::find_if(mComponents.begin(), mComponents.end(), [&](const auto& p) { return p.get() == &component; });
    if (it != mComponents.end())
        mComponents.erase(it);
}

GameObject* GameObject::FindImpl(std::string_view path, bool activeOnly) const
{
    if (path.empty())
        return nullptr;
    bool directOnly = false;
    if (path.front() == '/') {
        directOnly = true;
        path.remove_prefix(1);
    }
    auto segs = SplitPath(path);
    // Rejects "", "a//b", a trailing slash and a lone "/", whose remainder splits into one empty
    // segment.
    for (auto s : segs)
        if (s.empty())
            return nullptr;
    // Nothing below an inactive object is active in the hierarchy, so the search could not
    // succeed.
    if (activeOnly && !mActiveInHierarchy)
        return nullptr;
    return SearchFirst(*this, segs, activeOnly, directOnly);
}

GameObject* GameObject::FindAny(std::string_view path) const
{
    return FindImpl(path, false);
}

GameObject* GameObject::FindActive(std::string_view path) const
{
    return FindImpl(path, true);
}

// Compares the whole name, so a "/" is not treated as a separator. Inactive children are found
// too.
GameObject* GameObject::FindChild(std::string_view name) const
{
    for (const auto& child : mChildren)
        if (child->mName == name && !child->mDestroyPending)
            return child.get();
    return nullptr;
}

// Marks the whole subtree so that a lookup can test one object without walking up its ancestors.
void GameObject::MarkDestroyPending()
{
    mDestroyPending = true;
    for (auto& child : mChildren)
        child->MarkDestroyPending();
}

void GameObject::Destroy()
{
    // Also true for a descendant of an object already marked, which goes together with that
    // ancestor.
    if (mDestroyPending)
        return;
    if (!mParent) {
        DebugLog::Error("Destroy: \"" + mName + "\" is a root and cannot be destroyed");
        return;
    }
    // Marked before queueing, so lookups stop returning the subtree at once although its memory
    // stays until the queue is run.
    MarkDestroyPending();
    if (mScene && mScene->Manager()) {
        mScene->Manager()->Loop().QueueDestroy(*this);
        return;
    }
    // A tree outside any frame loop: nothing can be stepping it, so go at once.
    DestroyNow();
    std::unique_ptr<GameObject> self;
    // `self` now owns this object and deletes it on leaving the function, so no member may be
    // touched after this line.
    DetachFromParent(self);
}

// Two passes: OnDisable goes to the entire subtree before the first OnDestroy, so no component is
// told of destruction while another still counts as enabled. Exceptions are logged one by one, so
// a failing component does not keep the rest from being notified.
void GameObject::DestroyNow()
{
    std::vector<Component*> all;
    CollectLifecycle(all);
    for (Component* c : all) {
        c->CancelAllRoutinesNow();
        if (!c->mEnableNotified)
            continue;
        c->mEnableNotified = false;
        try {
            c->OnDisable();
        } catch (const std::exception& e) {
            FrameLoop::LogException("OnDisable", *c, e.what());
        } catch (...) {
            FrameLoop::LogException("OnDisable", *c, "unknown exception");
        }
    }
    for (Component* c : all) {
        if (!c->mAwoken || c->mDestroyed)
            continue;
        c->mDestroyed = true;
        try {
            c->OnDestroy();
        } catch (const std::exception& e) {
            FrameLoop::LogException("OnDestroy", *c, e.what());
        } catch (...) {
            FrameLoop::LogException("OnDestroy", *c, "unknown exception");
        }
    }
}

void GameObject::DontDestroyOnLoad()
{
    if (!mScene || !mScene->Manager()) {
        DebugLog::Error("DontDestroyOnLoad: \"" + Path() + "\" is not in a scene of a frame loop");
        return;
    }
    mScene->Manager()->DontDestroyOnLoad(*this);
}

// The nearest source wins: a clone with its own file, placed under a tree from another file,
// reports its own.
const std::string& GameObject::LayoutSource() const
{
    for (const GameObject* o = this; o; o = o->mParent)
        if (o->mLayoutSource)
            return *o->mLayoutSource;
    return EmptyString();
}

void GameObject::Visit(const std::function<bool(GameObject&)>& visitor)
{
    if (!visitor(*this))
        return;
    // The index and the size are read anew each round, so children the visitor appends are visited
    // as well and growth of the vector does no harm.
    for (std::size_t i = 0; i < mChildren.size(); ++i)
        mChildren[i]->Visit(visitor);
}

// Fills `map` while copying. Pointers held by the copied components may still lead into the
// original until RemapReferences runs, which has to wait for the complete map because a component
// can refer to an object cloned later.
std::unique_ptr<GameObject> CloneTree(const GameObject& original, CloneMap& map)
{
    auto copy = std::make_unique<GameObject>(original.mName);
    copy->mActiveSelf = original.mActiveSelf;
    // Provisional, as it ignores the ancestors; AttachChild recomputes it for the whole copy.
    copy->mActiveInHierarchy = original.mActiveSelf;
    copy->mRect.CopyValuesFrom(original.mRect);
    copy->mLayoutSource = original.mLayoutSource;
    map.mObjects[&original] = copy.get();
    for (const auto& c : original.mComponents) {
        if (c->mDestroyPending || c->mDestroyed)
            continue;
        std::unique_ptr<Component> cc = c->Clone();
        // Owner and list are set directly rather than through AddComponent, so copying wakes
        // nothing.
        cc->mOwner = copy.get();
        map.mComponents[c.get()] = cc.get();
        copy->mComponents.push_back(std::move(cc));
    }
    for (const auto& child : original.mChildren) {
        if (child->mDestroyPending)
            continue;
        auto cc = CloneTree(*child, map);
        cc->mParent = copy.get();
        copy->mChildren.push_back(std::move(cc));
    }
    return copy;
}

GameObject& Instantiate(const GameObject& templateObject, GameObject& parent, std::string name)
{
    CloneMap map;
    std::unique_ptr<GameObject> copy = CloneTree(templateObject, map);
    copy->Visit([&](GameObject& o) {
        for (const auto& c : o.Components())
            c->RemapReferences(map);
        return true;
    });
    // CloneTree copies only the template's own source. One inherited from an ancestor would be
    // lost, since the copy leaves that ancestor behind.
    if (!copy->mLayoutSource && !templateObject.LayoutSource().empty()) {
        // Keep the file the template came from even when the copy lands under another file's tree.
        copy->mLayoutSource = std::make_shared<const std::string>(templateObject.LayoutSource());
    }
    // Renamed before attaching, so Awake already sees the final name and path.
    if (!name.empty())
        copy->SetName(std::move(name));
    return parent.AttachChild(std::move(copy));
}

} // namespace nv

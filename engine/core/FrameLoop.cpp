/*
 * Runs a frame by flattening the active tree into one list of components and passing over it once
 * per phase, so the Starts come before the first Update and the Updates before the first
 * LateUpdate. Those callbacks run behind a catch-all, so a failing component does not stop the
 * others. Destroy requests only fill two queues of raw pointers, emptied after the last pass,
 * which keeps the list's pointers good during the phases. A requested scene load comes last.
 */
#include "engine/core/FrameLoop.h"

#include "engine/core/GameObject.h"
#include "platform/DebugLog.h"

#include <algorithm>
#include <stdexcept>
#include <unordered_set>

namespace nv {

namespace {
    void CollectTree(GameObject& object, std::vector<Component*>& out)
    {
        if (!object.ActiveInHierarchy() || object.IsPendingDestroy())
            return;
        for (const auto& c : object.Components())
            if (!c->IsPendingDestroy())
                out.push_back(c.get());
        for (const auto& child : object.Children())
            CollectTree(*child, out);
    }

    template <class F> void Guarded(const char* phase, Component& c, F&& f)
    {
        try {
            f();
        } catch (const std::exception& e) {
            FrameLoop::LogException(phase, c, e.what());
        } catch (...) {
            FrameLoop::LogException(phase, c, "unknown exception");
        }
    }
} // namespace

// mScenes is the first member, so it is built before the queues and destroyed after them; hence
// the explicit unload in the destructor.
FrameLoop::FrameLoop() : mScenes(*this) { }

FrameLoop::~FrameLoop()
{
    // OnDestroy of what is left runs while the rest of the loop still exists.
    mScenes.UnloadAll();
}

void FrameLoop::LogException(const char* phase, const Component& component, const char* what)
{
    DebugLog::Error(std::string("Exception in ") + phase + " of " + component.TypeName() + " on \""
        + component.Owner().Path() + "\": " + what);
}

void FrameLoop::Collect(std::vector<Component*>& out)
{
    CollectTree(mScenes.ActiveScene().Root(), out);
    CollectTree(mScenes.PersistentScene().Root(), out);
}

void FrameLoop::Step(float dt)
{
    // A nested call would clear and refill mStepList while an outer loop is iterating over it.
    if (mInStep)
        throw std::logic_error("FrameLoop::Step called from inside a frame");
    // Resets the flag when the scene load throws as well; otherwise later Steps would be refused.
    struct Guard {
        bool& flag;
        ~Guard() { flag = false; }
    };
    mInStep = true;
    Guard guard { mInStep };

    ++mFrameCount;
    if (!(dt >= 0))
        dt = 0; // a clock that went backwards (or NaN) must not run time backwards
    mKeepAwake = false;
    mUnscaledDeltaTime = dt;
    mDeltaTime = dt * mTimeScale;
    mTime += mDeltaTime;

    // The list is taken once: what is added during the frame joins next frame, and nothing in it
    // is freed before the end of the frame because destruction is deferred.
    mStepList.clear();
    Collect(mStepList);
    // Asked again in each phase, since a callback earlier in the frame may have disabled,
    // deactivated or destroyed the component.
    auto stepping = [](const Component* c) {
        return c->mEnabled && !c->mDestroyPending && !c->mOwner->IsPendingDestroy() && c->mOwner->ActiveInHierarchy();
    };

    for (Component* c : mStepList) {
        if (!stepping(c) || c->mStarted)
            continue;
        // Set before the call, so a Start that throws is not repeated and the component still gets
        // its Updates.
        c->mStarted = true;
        Guarded("Start", *c, [&] { c->Start(); });
    }
    // A component enabled by a later one's Start, after its own turn had passed, is not started
    // yet and waits for the next frame.
    for (Component* c : mStepList)
        if (stepping(c) && c->mStarted)
            Guarded("Update", *c, [&] { c->Update(mDeltaTime); });
    for (Component* c : mStepList) {
        // mEnabled is not tested: routines of a disabled component keep running.
        if (c->mRoutines.empty() || c->mDestroyPending || c->mOwner->IsPendingDestroy() || !c->mOwner->ActiveInHierarchy())
            continue;
        c->ResumeRoutines(mFrameCount, mDeltaTime);
    }
    for (Component* c : mStepList)
        if (stepping(c) && c->mStarted)
            Guarded("LateUpdate", *c, [&] { c->LateUpdate(mDeltaTime); });
    mNextDue.reset();
    for (const Component* c : mStepList) {
        if (c->mRoutines.empty() || c->mDestroyPending)
            continue;
        const std::optional<double> due = c->RoutinesDueIn();
        if (due && (!mNextDue || *due < *mNextDue))
            mNextDue = due;
    }
    if (mKeepAwake)
        mNextDue = 0.0;
    // Emptied before the destructions, which would leave it with dangling pointers.
    mStepList.clear();

    RunDestructions();
    mScenes.RunPendingLoad();
}

void FrameLoop::SendApplicationPause(bool paused)
{
    if (paused == mPaused)
        return;
    mPaused = paused;
    std::vector<Component*> list;
    Collect(list);
    for (Component* c : list)
        if (c->mEnabled && c->mOwner->ActiveInHierarchy() && !c->mDestroyPending)
            Guarded("OnApplicationPause", *c, [&] { c->OnApplicationPause(paused); });
}

void FrameLoop::QueueDestroy(GameObject& object)
{
    mDestroyQueue.push_back(&object);
}

void FrameLoop::QueueDestroy(Component& component)
{
    mComponentDestroyQueue.push_back(&component);
}

void FrameLoop::RunDestructions()
{
    // OnDestroy may destroy more; keep going until nothing is left.
    while (!mDestroyQueue.empty() || !mComponentDestroyQueue.empty()) {
        // Taking the queues by move lets OnDestroy queue more without disturbing the loops below;
        // the next round handles the additions.
        auto components = std::move(mComponentDestroyQueue);
        mComponentDestroyQueue.clear();
        auto objects = std::move(mDestroyQueue);
        mDestroyQueue.clear();

        // Components first: their owners may be among the objects freed below.
        std::unordered_set<const GameObject*> dying(objects.begin(), objects.end());
        auto insideDying = [&](const GameObject* o) {
            for (const GameObject* p = o; p; p = p->Parent())
                if (dying.count(p))
                    return true;
            return false;
        };
        for (Component* c : components)
            if (!insideDying(&c->Owner()))
                c->Owner().RemoveComponentNow(*c);

        // An object below another one being destroyed goes with it; freeing it separately would
        // touch freed memory.
        std::vector<GameObject*> tops;
        // With A, its child B and A again queued, B is dropped because its parent is in `dying`
        // and the second A by the find, leaving A alone.
        for (GameObject* o : objects) {
            bool below = false;
            for (const GameObject* p = o->Parent(); p; p = p->Parent())
                if (dying.count(p)) {
                    below = true;
                    break;
                }
            if (!below && std::find(tops.begin(), tops.end(), o) == tops.end())
                tops.push_back(o);
        }
        for (GameObject* o : tops)
            o->DestroyNow();
        // Freeing waits until the DestroyNow calls are done, so an OnDestroy can still reach the
        // other objects of this round.
        for (GameObject* o : tops) {
            if (!o->Parent())
                continue;
            std::unique_ptr<GameObject> owned;
            o->DetachFromParent(owned);
        }
    }
}

} // namespace nv

/*
 * Implements the shared behaviour of components: access to the owner's scene and loop, enable
 * notifications, routines and deferred destruction. State changes go through flags that are
 * compared or swept later, so callbacks may disable, stop or destroy the component they run in.
 * Routines live in a list; stopping or finishing one only marks its slot, and SweepRoutines erases
 * marked slots once no routine of the component is executing. Exceptions from routines and enable
 * callbacks are logged here instead of reaching the caller.
 */
#include "engine/core/Component.h"

#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "platform/DebugLog.h"

#include <cxxabi.h>

#include <cstdlib>
#include <stdexcept>
#include <typeinfo>

namespace nv {

// Falls back to the raw type name when demangling fails. "nv::TopCtrl" becomes "TopCtrl", but a
// template name is kept whole, because its last "::" may lie inside the arguments and cutting
// there would leave a fragment.
std::string ReadableTypeName(const std::type_info& type)
{
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = (status == 0 && demangled) ? demangled : type.name();
    // __cxa_demangle allocates the result with malloc, so it is released with free; a null result
    // is fine here.
    std::free(demangled);
    if (name.find('<') == std::string::npos) {
        auto colons = name.rfind("::");
        if (colons != std::string::npos)
            name.erase(0, colons + 2);
    }
    return name;
}

void ThrowComponentNotCopyable(const std::string& type)
{
    throw std::logic_error(type + " cannot be cloned: it is not copy-constructible and does not override Clone()");
}

Component::~Component() = default;

RectTransform& Component::GetRectTransform() const
{
    return mOwner->GetRectTransform();
}

const std::string& Component::Name() const
{
    return mOwner->Name();
}

Scene* Component::GetScene() const
{
    return mOwner ? mOwner->GetScene() : nullptr;
}

SceneManager& Component::Scenes() const
{
    Scene* scene = GetScene();
    if (!scene || !scene->Manager())
        throw std::logic_error(TypeName() + " on \"" + mOwner->Path() + "\" is not in a scene of a frame loop");
    return *scene->Manager();
}

FrameLoop& Component::Loop() const
{
    return Scenes().Loop();
}

void Component::KeepLoopAwake() const
{
    Scene* scene = GetScene();
    if (scene && scene->Manager())
        scene->Manager()->Loop().KeepAwake();
}

// Gives 0 outside a frame loop, so callers need no check of their own.
std::uint64_t Component::CurrentFrame() const
{
    Scene* scene = GetScene();
    return scene && scene->Manager() ? scene->Manager()->Loop().FrameCount() : 0;
}

void Component::SetEnabled(bool enabled)
{
    if (mEnabled == enabled)
        return;
    // Set before the sync, which works out the wanted state from this flag.
    mEnabled = enabled;
    SyncEnableState();
}

bool Component::IsActiveAndEnabled() const
{
    return mEnabled && mOwner && mOwner->ActiveInHierarchy();
}

// Compares the state the component should be in with the one it was last told about and calls back
// only on a difference. It can therefore be called after any change that might matter, and
// OnEnable and OnDisable still alternate.
void Component::SyncEnableState()
{
    bool want = mAwoken && !mDestroyed && mEnabled && mOwner->ActiveInHierarchy() && mOwner->IsLive();
    if (want == mEnableNotified)
        return;
    // Recorded before the callback: if OnEnable disables its own component, the nested call sees
    // true against a wanted false and delivers the matching OnDisable.
    mEnableNotified = want;
    try {
        if (want)
            OnEnable();
        else
            OnDisable();
    } catch (const std::exception& e) {
        FrameLoop::LogException(want ? "OnEnable" : "OnDisable", *this, e.what());
    } catch (...) {
        FrameLoop::LogException(want ? "OnEnable" : "OnDisable", *this, "unknown exception");
    }
}

// Runs the routine up to its first suspension before returning. The id may thus belong to a
// routine that has already ended, for which IsRoutineRunning gives false; 0 means nothing was
// started, as real ids begin at 1.
RoutineId Component::StartRoutine(Routine routine)
{
    if (!routine.Valid())
        return 0;
    if (!mOwner || !mOwner->ActiveInHierarchy() || mOwner->IsPendingDestroy() || mDestroyPending) {
        DebugLog::Error("Routine not started: " + TypeName() + " on \"" + (mOwner ? mOwner->Path() : std::string())
            + "\" is inactive or being destroyed");
        return 0;
    }
    RoutineId id = mNextRoutineId++;
    auto& slot = mRoutines.emplace_back();
    slot.id = id;
    slot.routine = std::move(routine);
    // A list iterator stays valid if the routine's first stretch starts further routines and they
    // are appended behind it.
    auto it = std::prev(mRoutines.end());
    bool done = false;
    // A counter rather than a flag, because a running routine may start another: the inner call
    // takes it from 1 to 2 and back, and its sweep still leaves the list alone.
    ++mRoutineBusy;
    it->running = true;
    try {
        done = it->routine.Begin(CurrentFrame());
    } catch (const std::exception& e) {
        ReportRoutineException(e.what());
        done = true;
    } catch (...) {
        ReportRoutineException("unknown exception");
        done = true;
    }
    it->running = false;
    if (done)
        it->cancelled = true;
    --mRoutineBusy;
    SweepRoutines();
    return id;
}

// A routine may stop itself: its slot is only marked, it runs on to its next suspension and is not
// resumed after that.
void Component::StopRoutine(RoutineId id)
{
    for (auto& slot : mRoutines)
        if (slot.id == id)
            slot.cancelled = true;
    SweepRoutines();
}

void Component::StopAllRoutines()
{
    for (auto& slot : mRoutines)
        slot.cancelled = true;
    SweepRoutines();
}

void Component::CancelAllRoutinesNow()
{
    StopAllRoutines();
}

bool Component::IsRoutineRunning(RoutineId id) const
{
    for (const auto& slot : mRoutines)
        if (slot.id == id && !slot.cancelled)
            return true;
    return false;
}

// Skips cancelled slots, which can stay in the list until the next sweep.
std::size_t Component::RunningRoutineCount() const
{
    std::size_t n = 0;
    for (const auto& slot : mRoutines)
        if (!slot.cancelled)
            ++n;
    return n;
}

void Component::SweepRoutines()
{
    // A routine frame must not be destroyed while any routine of this component runs: the one that
    // asked may be the one being destroyed, or the iteration over the list may stand on it.
    if (mRoutineBusy > 0)
        return;
    mRoutines.remove_if([](const RoutineSlot& slot) { return slot.cancelled; });
}

void Component::ResumeRoutines(std::uint64_t frame, float dt)
{
    ++mRoutineBusy;
    // Routines started by a resumed one are appended to this same list, so the loop can still
    // reach them in this pass.
    for (auto it = mRoutines.begin(); it != mRoutines.end(); ++it) {
        if (it->cancelled)
            continue;
        // Checked before each routine, since the previous one may have deactivated or destroyed
        // the object. The remaining slots are left unmarked, so they can go on in a later pass.
        if (!mOwner->ActiveInHierarchy() || mOwner->IsPendingDestroy() || mDestroyPending)
            break;
        bool done = false;
        it->running = true;
        try {
            done = it->routine.Resume(frame, dt);
        } catch (const std::exception& e) {
            ReportRoutineException(e.what());
            done = true;
        } catch (...) {
            ReportRoutineException("unknown exception");
            done = true;
        }
        it->running = false;
        if (done)
            it->cancelled = true;
    }
    --mRoutineBusy;
    SweepRoutines();
}

// Routines that give no due time are passed over: with 0.5, none and 0.2 the result is 0.2.
std::optional<double> Component::RoutinesDueIn() const
{
    std::optional<double> soonest;
    for (const RoutineSlot& slot : mRoutines) {
        if (slot.cancelled)
            continue;
        const std::optional<double> due = slot.routine.DueIn();
        if (due && (!soonest || *due < *soonest))
            soonest = due;
    }
    return soonest;
}

void Component::ReportRoutineException(const char* what)
{
    FrameLoop::LogException("a routine", *this, what);
}

void Component::Destroy()
{
    // A component of an object that is going anyway goes with it; queueing it separately would
    // leave a pointer to freed memory behind.
    if (mDestroyPending || mDestroyed || !mOwner || mOwner->IsPendingDestroy())
        return;
    // Set before queueing, so that a second Destroy returns early and no further routine starts or
    // resumes in the meantime.
    mDestroyPending = true;
    Scene* scene = GetScene();
    if (scene && scene->Manager()) {
        scene->Manager()->Loop().QueueDestroy(*this);
        return;
    }
    // Not in a frame loop (a tree still being built): nothing can be stepping it.
    mOwner->RemoveComponentNow(*this);
}

std::string Component::TypeName() const
{
    return ReadableTypeName(typeid(*this));
}

} // namespace nv

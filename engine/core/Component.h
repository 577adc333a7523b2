#pragma once

#include "engine/core/Routine.h"
#include "engine/math/Geometry.h"

#include <list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

namespace nv {

class GameObject;
class RectTransform;
class Scene;
class SceneManager;
class FrameLoop;
class CloneMap;
struct DrawContext;
struct DrawState;

// A behaviour attached to a GameObject. The frame loop calls the steps below; override the ones
// you need. Lifecycle, for a component of an object in a loaded scene:
//  - Awake: once, when the component comes into the scene: right after its layout, scene builder
//    or clone has been built completely (so references can be bound by name), or at once when
//    added to an object that is already in a loaded scene. It runs whether or not the object is
//    active, unlike the engine the screens were written for, so that a hidden dialog's references
//    exist before anyone calls it. Exceptions from Awake are not caught: a missing reference must
//    stop the load that needed it.
//  - OnEnable / OnDisable: each time the component becomes enabled and active in the hierarchy, and
//    back. They alternate strictly, the first OnEnable after Awake.
//  - Start: once, at the beginning of the first frame in which the component is enabled and active,
//    before any Update of that frame.
//  - Update(dt), then LateUpdate(dt): every frame while enabled and active.
//  - OnDestroy: once, when the object or component is destroyed (after OnDisable).
// Exceptions escaping Start, Update, LateUpdate, OnEnable, OnDisable, OnDestroy and routines are
// caught by the engine and logged with the object's path; the frame goes on.
//
// Concrete components derive from ComponentT<Self> (or ComponentT<Self, SomeBase>), which gives
// them Clone() by copy construction.
class Component {
public:
    virtual ~Component();

    GameObject& Owner() const { return *mOwner; }
    RectTransform& GetRectTransform() const;
    const std::string& Name() const;
    Scene* GetScene() const;
    // The frame loop and scene manager of the scene the object is in; throw std::logic_error for an
    // object that is not in a scene.
    FrameLoop& Loop() const;
    SceneManager& Scenes() const;
    // FrameLoop::KeepAwake on the object's loop; nothing for an object outside one.
    void KeepLoopAwake() const;

    bool Enabled() const { return mEnabled; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;

    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent() const;

    // Scene references by name (see engine/core/Bind.h for the rules and the error messages):
    // Bind looks among this object's descendants, BindInScene anywhere in the scene; TryBind
    // gives nullptr for an optional reference.
    template <class T> T* Bind(std::string_view path) const;
    template <class T> T* TryBind(std::string_view path) const;
    template <class T> T* BindInScene(std::string_view path) const;

    // Routines. StartRoutine runs the routine up to its first suspension before it returns. On an
    // object that is not active in the hierarchy nothing is started (an error is logged) and 0 is
    // returned.
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();
    bool IsRoutineRunning(RoutineId id) const;
    std::size_t RunningRoutineCount() const;

    // Deferred to the end of the frame, like destroying an object.
    void Destroy();
    bool IsPendingDestroy() const { return mDestroyPending; }

    // Lifecycle steps.
    virtual void Awake() { }
    virtual void OnEnable() { }
    virtual void Start() { }
    virtual void Update(float dt) { (void)dt; }
    virtual void LateUpdate(float dt) { (void)dt; }
    virtual void OnDisable() { }
    virtual void OnDestroy() { }
    // The application went to the background (true) or came back (false); see
    // FrameLoop::SendApplicationPause.
    virtual void OnApplicationPause(bool paused) { (void)paused; }

    // Drawing hooks, called by the drawing walk (engine/core/DrawTraversal.h) for enabled
    // components of active objects, in tree order:
    //  - ModifyDrawState may lower the opacity or tint for this object and its descendants (a
    //    canvas group); it runs for every component of the object before any Draw of the object;
    //  - Draw adds this component's geometry with the opacity and tint inherited so far;
    //  - ClipChildren, if it gives a rectangle (drawing space), clips every descendant to it.
    virtual void ModifyDrawState(DrawState& state) const { (void)state; }
    virtual void Draw(DrawContext& context, const DrawState& state) const
    {
        (void)context;
        (void)state;
    }
    virtual std::optional<Rect> ClipChildren() const { return std::nullopt; }
    // A drawing-space rectangle that this component's own Draw paints fully opaque under
    // `state`, if it gives one. The walk then skips earlier siblings that it hides entirely (a
    // page that stays active beneath an opaque page costs nothing to draw).
    virtual std::optional<Rect> OpaqueCover(const DrawState& state) const
    {
        (void)state;
        return std::nullopt;
    }
    // The object and its subtree are drawn as one cached layer, displaced by the given canvas
    // units from where its content was cached; none draws them directly.
    virtual std::optional<Vector2> CachedLayerDisplacement() const { return std::nullopt; }
    // The opacity the layer is composited at, when there is one.
    virtual float CachedLayerOpacity() const { return 1; }

    // Cloning. Clone makes a copy of the component's configuration (copy construction for
    // ComponentT). After a whole subtree has been cloned, every cloned component gets
    // RemapReferences with the map from original objects and components to their copies, so that
    // pointers into the cloned subtree can follow; then Awake runs on the copy. References bound by
    // name in Awake need nothing here.
    virtual std::unique_ptr<Component> Clone() const = 0;
    virtual void RemapReferences(const CloneMap& map) { (void)map; }

    // Demangled class name, for log lines.
    std::string TypeName() const;

protected:
    Component() = default;
    // Copies only the enabled flag: a copy starts its own life.
    Component(const Component& other) : mEnabled(other.mEnabled) { }
    Component& operator=(const Component&) = delete;

private:
    friend class GameObject;
    friend class FrameLoop;
    friend std::unique_ptr<GameObject> CloneTree(const GameObject&, CloneMap&);

    struct RoutineSlot {
        RoutineId id = 0;
        Routine routine;
        bool running = false;
        bool cancelled = false;
    };

    void ResumeRoutines(std::uint64_t frame, float dt);
    // The soonest DueIn of the running routines; none without one.
    std::optional<double> RoutinesDueIn() const;
    void CancelAllRoutinesNow();
    void SweepRoutines();
    void ReportRoutineException(const char* what);
    void SyncEnableState();
    std::uint64_t CurrentFrame() const;

    GameObject* mOwner = nullptr;
    bool mEnabled = true;
    bool mAwoken = false;
    bool mStarted = false;
    bool mEnableNotified = false; // OnEnable delivered and not yet matched by OnDisable
    bool mDestroyPending = false;
    bool mDestroyed = false;
    std::list<RoutineSlot> mRoutines;
    RoutineId mNextRoutineId = 1;
    int mRoutineBusy = 0; // > 0 while one of this component's routines runs: stops only mark them
};

// Gives a component type its Clone(). `Base` is Component or an abstract component class
// derived from it (a Graphic, a ScreenCtrl).
//     class TopCtrl : public ComponentT<TopCtrl, ScreenCtrl> { ... };
// A component that cannot be copied (it owns a unique resource) still compiles; cloning it
// throws std::logic_error naming the type. Such a component may override Clone itself.
template <class Derived, class Base = Component>
class ComponentT : public Base {
public:
    using Base::Base;
    std::unique_ptr<Component> Clone() const override
    {
        if constexpr (std::is_copy_constructible_v<Derived>) {
            return std::make_unique<Derived>(static_cast<const Derived&>(*this));
        } else {
            ThrowNotCopyable(this->TypeName());
        }
    }

private:
    [[noreturn]] static void ThrowNotCopyable(const std::string& type);
};

[[noreturn]] void ThrowComponentNotCopyable(const std::string& type);

// A class name for messages: demangled, without its namespaces ("TopCtrl", "Text").
std::string ReadableTypeName(const std::type_info& type);

template <class Derived, class Base>
void ComponentT<Derived, Base>::ThrowNotCopyable(const std::string& type)
{
    ThrowComponentNotCopyable(type);
}

} // namespace nv

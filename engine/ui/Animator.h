#pragma once

#include "engine/core/Component.h"
#include "engine/ui/UiCallback.h"

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace nv {

// Small animations defined in code. A controller is a state machine: each state plays a clip that
// tweens properties of the animated object over time (once or looping, optionally at a speed read
// from a float parameter), and named triggers move it to another state. Controllers are
// registered by name; an Animator on an object plays one of them.
enum class ANIM_PROPERTY {
    ALPHA,    // the object's canvas group, else its first graphic's colour alpha
    SCALE,    // uniform, times the scale the object had when the animator started
    SCALE_X,
    SCALE_Y,
    OFFSET_X, // anchored position relative to where the object rested when the animator started
    OFFSET_Y,
    ROTATION, // degrees added to the resting rotation
    FILL,     // the fill amount of the object's image
};

struct AnimKey {
    float time = 0;
    float value = 0;
};

struct AnimTrack {
    ANIM_PROPERTY property = ANIM_PROPERTY::ALPHA;
    std::vector<AnimKey> keys; // in time order
    bool smooth = false;       // ease in and out between keys instead of a straight line
    float ValueAt(float time) const;
};

struct AnimState {
    std::string name;
    float length = 0; // seconds; 0 applies the first keys at once
    bool loop = false;
    std::vector<AnimTrack> tracks;
    std::string speedParameter; // float parameter multiplying the playback speed; empty: 1
    std::string next;           // entered when a non-looping clip ends; empty: stay
};

struct AnimTransition {
    std::string from; // empty: from any state
    std::string trigger;
    std::string to;
};

class AnimatorController {
public:
    std::string name;
    std::string entry;
    std::vector<AnimState> states;
    std::vector<AnimTransition> transitions;

    AnimatorController& AddState(AnimState state);
    AnimatorController& AddTransition(std::string trigger, std::string to, std::string from = {});
    const AnimState* FindState(std::string_view state) const;

    // Registering a name again replaces it.
    static void Register(AnimatorController controller);
    static const AnimatorController* Find(std::string_view name);
    // "Fade" (FADEIN, FADEOUT), "Pulse" (START, FLOW, STOP; speed "SPEED"), "Dialog" and
    // "PageSlide" (OPEN, CLOSE). Registered on first use of Find.
    static void RegisterBuiltIns();
};

class Animator : public ComponentT<Animator> {
public:
    const std::string& GetControllerName() const { return mControllerName; }
    // Throws std::invalid_argument for a name that is not registered.
    void SetController(std::string name);

    void SetTrigger(std::string_view trigger) { mTriggers.insert(std::string(trigger)); }
    void ResetTrigger(std::string_view trigger) { mTriggers.erase(std::string(trigger)); }
    bool IsTriggerSet(std::string_view trigger) const { return mTriggers.count(std::string(trigger)) != 0; }
    void SetFloat(std::string_view name, float value) { mFloats[std::string(name)] = value; }
    float GetFloat(std::string_view name) const;
    // Jumps to a state at its start.
    void Play(std::string_view state);

    const std::string& CurrentState() const { return mState; }
    bool IsInState(std::string_view state) const { return mState == state; }
    // Seconds into the current state's clip, and that as a share of its length.
    float StateTime() const { return mTime; }
    float NormalizedTime() const;
    // True once the current state's (non-looping) clip has played to its end.
    bool HasStateEnded() const { return mEnded; }

    // Called when a non-looping clip reaches its end, with the state's name, before any `next`.
    UiCallback<void(const std::string&)> OnStateEnd;

    void Start() override;
    void Update(float dt) override;

private:
    void Enter(const std::string& state);
    void Apply();
    void CaptureRest();

    std::string mControllerName;
    const AnimatorController* mController = nullptr;
    std::string mState;
    float mTime = 0;
    bool mEnded = false;
    bool mRestCaptured = false;
    std::set<std::string> mTriggers;
    std::map<std::string, float> mFloats;
    // Where the object rested.
    float mRestScaleX = 1, mRestScaleY = 1;
    float mRestX = 0, mRestY = 0;
    float mRestRotation = 0;
};

} // namespace nv

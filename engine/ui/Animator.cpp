/*
 * Plays keyframed UI animations described as named controllers, each a graph of states, tracks and
 * triggered transitions kept in one shared registry. An Animator points at a registered controller
 * and, on each Update, takes at most one transition, advances its state's time, then samples the
 * tracks and writes the values to the object's transform, alpha or image fill. Transform tracks
 * are relative to a rest pose, which has to be captured before the first sample is applied. States
 * that end may hand over to a follower, and their last keys are written before the end callback
 * runs.
 */
#include "engine/ui/Animator.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>

namespace nv {

namespace {

    // Map nodes don't move, so pointers handed out by Find stay valid when other controllers are
    // registered later. The transparent comparator allows lookup by string_view.
    std::map<std::string, AnimatorController, std::less<>>& Registry()
    {
        static std::map<std::string, AnimatorController, std::less<>> registry;
        return registry;
    }

    AnimTrack Track(ANIM_PROPERTY p, std::vector<AnimKey> keys, bool smooth = false) { return { p, std::move(keys), smooth }; }

    // A pose: with length 0 it ends on its first update without calling OnStateEnd, and its keys
    // hold.
    AnimState Still(std::string name, std::vector<AnimTrack> tracks) { return { std::move(name), 0, false, std::move(tracks), {}, {} }; }

    // Both clips are offsets from the rest position. With distance 150 and 0.09 seconds, Opening
    // starts at -150, is at -75 after 0.045 s and lands on 0. Idle, Open and Closed have no
    // tracks, so they leave whatever was last written: Open stays where Opening ended.
    void SlideController(const char* name, float distance, float seconds, bool fade)
    {
        AnimatorController c;
        c.name = name;
        c.entry = "Idle";
        c.AddState(Still("Idle", {}));
        std::vector<AnimTrack> in { Track(ANIM_PROPERTY::OFFSET_Y, { { 0, -distance }, { seconds, 0 } }) };
        std::vector<AnimTrack> out { Track(ANIM_PROPERTY::OFFSET_Y, { { 0, 0 }, { seconds, -distance } }) };
        if (fade) {
            in.push_back(Track(ANIM_PROPERTY::ALPHA, { { 0, 0 }, { seconds, 1 } }));
            out.push_back(Track(ANIM_PROPERTY::ALPHA, { { 0, 1 }, { seconds, 0 } }));
        }
        c.AddState({ "Opening", seconds, false, in, {}, "Open" });
        c.AddState(Still("Open", {}));
        c.AddState({ "Closing", seconds, false, out, {}, "Closed" });
        c.AddState(Still("Closed", {}));
        c.AddTransition("OPEN", "Opening").AddTransition("CLOSE", "Closing");
        AnimatorController::Register(std::move(c));
    }

    bool gBuiltIns = false;

} // namespace

// Keys must be in ascending time; times outside their range take the nearest end key's value. Two
// keys at the same time make a jump: the earlier one's value holds at that instant, the later
// one's applies just after.
float AnimTrack::ValueAt(float time) const
{
    if (keys.empty())
        return 0;
    if (time <= keys.front().time)
        return keys.front().value;
    for (size_t i = 1; i < keys.size(); ++i) {
        const AnimKey& a = keys[i - 1];
        const AnimKey& b = keys[i];
        if (time <= b.time) {
            float span = b.time - a.time;
            float t = span > 0 ? (time - a.time) / span : 1;
            // Eases in and out of each key: a quarter of the way through the span gives 0.156 of
            // the change, while halfway stays 0.5.
            if (smooth)
                t = t * t * (3 - 2 * t);
            return a.value + (b.value - a.value) * t;
        }
    }
    return keys.back().value;
}

AnimatorController& AnimatorController::AddState(AnimState state)
{
    // The first state added becomes the entry unless one was set beforehand.
    if (entry.empty())
        entry = state.name;
    states.push_back(std::move(state));
    return *this;
}

// Order matters: Update takes the first transition that matches, so specific ones belong before
// general ones.
AnimatorController& AnimatorController::AddTransition(std::string trigger, std::string to, std::string from)
{
    transitions.push_back({ std::move(from), std::move(trigger), std::move(to) });
    return *this;
}

// The pointer goes into the states vector, so adding a state may invalidate it. Of states sharing
// a name, the first is found.
const AnimState* AnimatorController::FindState(std::string_view state) const
{
    for (const AnimState& s : states)
        if (s.name == state)
            return &s;
    return nullptr;
}

void AnimatorController::Register(AnimatorController controller)
{
    // The key is a copy, so the controller moved into the map keeps its own name. Registering a
    // name again replaces the earlier controller.
    std::string key = controller.name;
    Registry().insert_or_assign(std::move(key), std::move(controller));
}

const AnimatorController* AnimatorController::Find(std::string_view name)
{
    if (!gBuiltIns)
        RegisterBuiltIns();
    auto it = Registry().find(name);
    return it == Registry().end() ? nullptr : &it->second;
}

void AnimatorController::RegisterBuiltIns()
{
    gBuiltIns = true;
    {
        AnimatorController c;
        c.name = "Fade";
        c.entry = "Idle";
        c.AddState(Still("Idle", {}));
        c.AddState({ "FadeIn", 0.3f, false, { Track(ANIM_PROPERTY::ALPHA, { { 0, 0 }, { 0.3f, 1 } }) }, {}, "Shown" });
        c.AddState(Still("Shown", { Track(ANIM_PROPERTY::ALPHA, { { 0, 1 } }) }));
        c.AddState({ "FadeOut", 0.5f, false, { Track(ANIM_PROPERTY::ALPHA, { { 0, 1 }, { 0.5f, 0 } }) }, {}, "Hidden" });
        c.AddState(Still("Hidden", { Track(ANIM_PROPERTY::ALPHA, { { 0, 0 } }) }));
        c.AddTransition("FADEIN", "FadeIn").AddTransition("FADEOUT", "FadeOut");
        Register(std::move(c));
    }
    {
        // A heart-beat pulse at a rate set through "SPEED" (1: one beat a second), a calm
        // breathing while waiting, and rest.
        AnimatorController c;
        c.name = "Pulse";
        c.entry = "Rest";
        c.AddState(Still("Rest", { Track(ANIM_PROPERTY::SCALE, { { 0, 1 } }), Track(ANIM_PROPERTY::ALPHA, { { 0, 1 } }) }));
        // Speed comes from "SPEED", which reads as 0 until set, so the beat stands on its first
        // key until then. At 1.5 the one-second loop gives 90 beats a minute. First and last keys
        // are equal so the wrap doesn't show.
        c.AddState({ "Beat", 1.0f, true,
            { Track(ANIM_PROPERTY::SCALE, { { 0, 1 }, { 0.12f, 1.14f }, { 0.3f, 1.0f }, { 1.0f, 1.0f } }, true),
                Track(ANIM_PROPERTY::ALPHA, { { 0, 1 } }) },
            "SPEED", {} });
        c.AddState({ "Flow", 1.6f, true,
            { Track(ANIM_PROPERTY::SCALE, { { 0, 0.96f }, { 0.8f, 1.04f }, { 1.6f, 0.96f } }, true),
                Track(ANIM_PROPERTY::ALPHA, { { 0, 0.7f }, { 0.8f, 1.0f }, { 1.6f, 0.7f } }, true) },
            {}, {} });
        c.AddTransition("START", "Beat").AddTransition("FLOW", "Flow").AddTransition("STOP", "Rest");
        Register(std::move(c));
    }
    SlideController("Dialog", 150, 0.09f, true);
    SlideController("PageSlide", 250, 0.1f, false);
}

// An unknown name throws before anything changes, leaving the current controller running. Clearing
// the state makes the next Start or Update enter the new entry state; triggers, floats and the
// rest pose carry over.
void Animator::SetController(std::string name)
{
    const AnimatorController* c = AnimatorController::Find(name);
    if (!c)
        throw std::invalid_argument("no animator controller \"" + name + "\"");
    mControllerName = std::move(name);
    mController = c;
    mState.clear();
    mTime = 0;
    mEnded = false;
}

float Animator::GetFloat(std::string_view name) const
{
    auto it = mFloats.find(std::string(name));
    return it == mFloats.end() ? 0.0f : it->second;
}

// Gives 1 for a pose or when there is no current state, so callers see those as finished.
float Animator::NormalizedTime() const
{
    const AnimState* s = mController ? mController->FindState(mState) : nullptr;
    if (!s || s->length <= 0)
        return 1;
    return mTime / s->length;
}

// Unknown states are ignored. Playing the current state rewinds it; nothing is drawn until the
// next Update applies it.
void Animator::Play(std::string_view state)
{
    if (!mController || !mController->FindState(state))
        return;
    Enter(std::string(state));
}

void Animator::Enter(const std::string& state)
{
    mState = state;
    mTime = 0;
    mEnded = false;
}

// Taken once by Start or Update, whichever runs first. Capturing again in mid-animation would take
// an animated offset or scale for the rest pose, and the shifts would add up.
void Animator::CaptureRest()
{
    RectTransform& rt = GetRectTransform();
    mRestScaleX = rt.LocalScale().x;
    mRestScaleY = rt.LocalScale().y;
    mRestX = rt.AnchoredPosition().x;
    mRestY = rt.AnchoredPosition().y;
    mRestRotation = rt.LocalRotation();
    mRestCaptured = true;
}

void Animator::Start()
{
    if (!mRestCaptured)
        CaptureRest();
    if (mController && mState.empty())
        Enter(mController->entry);
}

void Animator::Update(float dt)
{
    if (!mController)
        return;
    if (!mRestCaptured)
        CaptureRest();
    if (mState.empty())
        Enter(mController->entry);
    // One transition per frame, the first that a set trigger allows; the trigger is used up.
    for (const AnimTransition& t : mController->transitions) {
        // A trigger refused here stays set, so it can still fire in a later frame once its source
        // state is current.
        if ((!t.from.empty() && t.from != mState) || !mTriggers.count(t.trigger) || !mController->FindState(t.to))
            continue;
        mTriggers.erase(t.trigger);
        Enter(t.to);
        dt = 0; // the new state shows its first keys this frame
        break;
    }
    const AnimState* s = mController->FindState(mState);
    if (!s)
        return;
    float speed = s->speedParameter.empty() ? 1.0f : GetFloat(s->speedParameter);
    if (!mEnded)
        mTime += dt * speed;
    bool endedNow = false;
    if (s->loop) {
        if (s->length > 0) {
            // Keeps time within the loop in both directions: for a length of 1.6, 1.7 becomes 0.1,
            // and -0.1, from a negative speed, becomes 1.5.
            mTime = std::fmod(mTime, s->length);
            if (mTime < 0)
                mTime += s->length;
        }
    } else if (!mEnded && mTime >= s->length) {
        // A pose (a clip of no length) holds its keys; only a clip that played reports its end.
        mTime = s->length;
        // Stops time from advancing, and the end from being reported again, until Enter resets it.
        mEnded = true;
        endedNow = s->length > 0;
    }
    Apply();
    // A pose with a follower passes straight on.
    if (mEnded && s->length <= 0 && !s->next.empty() && mController->FindState(s->next)) {
        Enter(s->next);
        Apply();
        return;
    }
    if (endedNow) {
        // Copied because the callback may change the controller and leave the state pointer
        // dangling.
        std::string name = s->name;
        std::string next = s->next;
        if (OnStateEnd)
            OnStateEnd(name);
        // If the callback moved to another state or set a new controller, mState no longer matches
        // and that choice wins over the follower.
        if (!next.empty() && mState == name && mController->FindState(next)) {
            Enter(next);
            Apply();
        }
    }
}

// Properties without a track in this state keep their last value. Offsets and rotation add to the
// rest pose, scales multiply it, and components not animated are read back so that separate X and
// Y tracks combine.
void Animator::Apply()
{
    const AnimState* s = mController ? mController->FindState(mState) : nullptr;
    if (!s)
        return;
    RectTransform& rt = GetRectTransform();
    for (const AnimTrack& track : s->tracks) {
        float v = track.ValueAt(mTime);
        switch (track.property) {
        case ANIM_PROPERTY::ALPHA:
            // A CanvasGroup takes precedence over the object's own Graphic; with neither, the
            // alpha is dropped.
            if (auto* group = GetComponent<CanvasGroup>())
                group->SetAlpha(v);
            else if (auto* g = GetComponent<Graphic>())
                g->SetAlpha(v);
            break;
        case ANIM_PROPERTY::SCALE:
            rt.SetLocalScale(Vector3 { mRestScaleX * v, mRestScaleY * v, rt.LocalScale().z });
            break;
        case ANIM_PROPERTY::SCALE_X:
            rt.SetLocalScale(Vector3 { mRestScaleX * v, rt.LocalScale().y, rt.LocalScale().z });
            break;
        case ANIM_PROPERTY::SCALE_Y:
            rt.SetLocalScale(Vector3 { rt.LocalScale().x, mRestScaleY * v, rt.LocalScale().z });
            break;
        case ANIM_PROPERTY::OFFSET_X:
            rt.SetAnchoredPosition({ mRestX + v, rt.AnchoredPosition().y });
            break;
        case ANIM_PROPERTY::OFFSET_Y:
            rt.SetAnchoredPosition({ rt.AnchoredPosition().x, mRestY + v });
            break;
        case ANIM_PROPERTY::ROTATION:
            rt.SetLocalRotation(mRestRotation + v);
            break;
        case ANIM_PROPERTY::FILL:
            if (auto* image = GetComponent<Image>())
                image->SetFillAmount(v);
            break;
        }
    }
}

} // namespace nv

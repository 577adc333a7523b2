/*
 * Holds an on/off state that clicks and code both change through Set, which keeps the group, the
 * optional graphic, the mesh and the change event in step. A group holds plain pointers to its
 * toggles: they join in SetGroup or Awake and leave in OnDestroy. When one turns on, the group
 * turns the others off through the same Set. Update only slides the knob towards the state, and
 * PopulateMesh draws the switch from that position.
 */
#include "engine/ui/Toggle.h"

#include "engine/core/GameObject.h"

#include <algorithm>

namespace nv {

void Toggle::SetIsOn(bool on) { Set(on, true); }

void Toggle::SetIsOnWithoutNotify(bool on) { Set(on, false); }

void Toggle::Set(bool on, bool notify)
{
    if (on == mIsOn)
        return;
    // The state is stored before the group is told, and the toggle's own event comes last.
    // Handlers of the toggles that go off therefore run first and already find this one on.
    mIsOn = on;
    if (on && mGroup)
        mGroup->TurnedOn(*this);
    ShowGraphic();
    SetMeshDirty();
    if (notify && OnValueChanged)
        OnValueChanged(mIsOn);
}

void Toggle::SetLook(LOOK look)
{
    mLook = look;
    SetMeshDirty();
}

void Toggle::SetGraphic(Graphic* graphic)
{
    mGraphic = graphic;
    ShowGraphic();
}

void Toggle::SetGroup(ToggleGroup* group)
{
    if (mGroup == group)
        return;
    if (mGroup)
        mGroup->Remove(*this);
    mGroup = group;
    if (mGroup) {
        mGroup->Add(*this);
        // A toggle that joins while on wins over the one already on in the group.
        if (mIsOn)
            mGroup->TurnedOn(*this);
    }
}

void Toggle::ShowGraphic()
{
    if (mGraphic)
        mGraphic->SetStateTint(Color::White().WithAlpha(mIsOn ? 1.0f : 0.0f));
}

void Toggle::Awake()
{
    Selectable::Awake();
    if (mGroup) {
        // SetGroup returns early for an unchanged group, so the pointer is cleared first to make
        // it register. A cloned toggle needs this, as a copied group starts with an empty list;
        // Add ignores a toggle it already holds.
        ToggleGroup* group = mGroup;
        mGroup = nullptr;
        SetGroup(group);
    }
    ShowGraphic();
}

void Toggle::OnDestroy()
{
    if (mGroup)
        mGroup->Remove(*this);
    mGroup = nullptr;
}

void Toggle::Update(float dt)
{
    Selectable::Update(dt);
    float target = mIsOn ? 1.0f : 0.0f;
    if (mKnob < 0) {
        mKnob = target;
        SetMeshDirty();
    } else if (mKnob != target) {
        float step = Style::SWITCH_MOVE_SEC > 0 ? dt / Style::SWITCH_MOVE_SEC : 1.0f;
        // The clamp lands exactly on the target, which ends the animation. A frame a quarter of
        // SWITCH_MOVE_SEC long moves the knob by 0.25, so a full slide takes four of them.
        mKnob = mKnob < target ? std::min(target, mKnob + step) : std::max(target, mKnob - step);
        SetMeshDirty();
    }
}

void Toggle::RemapReferences(const CloneMap& map)
{
    Selectable::RemapReferences(map);
    map.Remap(mGraphic);
    map.Remap(mGroup);
}

void Toggle::OnPointerClick(PointerEvent& event)
{
    (void)event;
    if (!IsActiveAndEnabled() || !IsInteractable())
        return;
    // In a group that must keep one on, tapping the one that is on leaves it on.
    if (mIsOn && mGroup && !mGroup->allowSwitchOff)
        return;
    SetIsOn(!mIsOn);
}

void Toggle::PopulateMesh(UiMesh& mesh, const MeshContext& context) const
{
    if (mLook != LOOK::SWITCH)
        return;
    Rect r = context.rect;
    // The switch keeps its proportions and sits at the right of its rectangle, vertically centred,
    // so a toggle as wide as a settings row puts the switch where phones do.
    float h = std::min(r.height, Style::SWITCH_HEIGHT * std::max(1.0f, r.height / (Style::SWITCH_HEIGHT * 1.6f)));
    // Up to here the switch grows only in tall rectangles: one 3.2 times SWITCH_HEIGHT high gives
    // a switch twice SWITCH_HEIGHT. This caps the height so that the width derived from it stays
    // within the rectangle.
    h = std::min(h, r.width / (Style::SWITCH_WIDTH / Style::SWITCH_HEIGHT));
    float w = h * (Style::SWITCH_WIDTH / Style::SWITCH_HEIGHT);
    Rect track { r.xMax() - w, r.center().y - h / 2, w, h };
    float k = mKnob < 0 ? (mIsOn ? 1.0f : 0.0f) : mKnob;
    Color trackColor { offColor.r + (onColor.r - offColor.r) * k, offColor.g + (onColor.g - offColor.g) * k,
        offColor.b + (onColor.b - offColor.b) * k, offColor.a + (onColor.a - offColor.a) * k };
    UiShapes::FillRoundedRect(mesh, track, h / 2, trackColor, context.feather);
    float inset = h * 0.09f;
    float d = h - inset * 2;
    // The inset is 0.09 h and the knob 0.82 h, so the travel comes to w - h and leaves the same
    // gap at either end.
    float x = track.x + inset + (w - inset * 2 - d) * k;
    Rect knob { x, track.y + inset, d, d };
    Rect shadow { knob.x, knob.y - h * 0.03f, d, d };
    auto shadowOutline = UiShapes::EllipseOutline(shadow, context.feather * 3);
    UiShapes::FillConvex(mesh, shadowOutline, Color { 0, 0, 0, 0.18f }, context.feather * 2, shadow);
    auto outline = UiShapes::EllipseOutline(knob, context.feather * 3);
    UiShapes::FillConvex(mesh, outline, Color::White(), context.feather, knob);
}

Toggle* ToggleGroup::ActiveToggle() const
{
    for (Toggle* t : mToggles)
        if (t->IsOn())
            return t;
    return nullptr;
}

void ToggleGroup::SetAllTogglesOff()
{
    bool keep = allowSwitchOff;
    allowSwitchOff = true;
    for (Toggle* t : mToggles)
        t->SetIsOn(false);
    allowSwitchOff = keep;
}

void ToggleGroup::Add(Toggle& toggle)
{
    if (std::find(mToggles.begin(), mToggles.end(), &toggle) == mToggles.end())
        mToggles.push_back(&toggle);
}

void ToggleGroup::Remove(Toggle& toggle) { std::erase(mToggles, &toggle); }

void ToggleGroup::TurnedOn(Toggle& toggle)
{
    // Switching a toggle off does not call back into TurnedOn, so this cannot recurse. The others
    // fire their events even when the new one was set without notify.
    for (Toggle* t : mToggles)
        if (t != &toggle && t->IsOn())
            t->Set(false, true);
}

} // namespace nv

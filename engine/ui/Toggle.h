#pragma once

#include "engine/ui/Selectable.h"
#include "engine/ui/UiCallback.h"

#include <vector>

namespace nv {

class ToggleGroup;

// An on/off control. By default it draws itself as a phone switch (a pill track with a sliding
// knob); with the look NONE the layout draws it, and `graphic` (a check mark) is shown while on.
// Changing the state from code fires OnValueChanged as a click does, unless SetIsOnWithoutNotify
// is used.
class Toggle : public ComponentT<Toggle, Selectable>, public IPointerClickHandler {
public:
    enum class LOOK { SWITCH, NONE };

    UiCallback<void(bool)> OnValueChanged;

    bool IsOn() const { return mIsOn; }
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);

    LOOK GetLook() const { return mLook; }
    void SetLook(LOOK look);
    Graphic* GetGraphic() const { return mGraphic; }
    void SetGraphic(Graphic* graphic);
    ToggleGroup* GetGroup() const { return mGroup; }
    void SetGroup(ToggleGroup* group);

    Color onColor = Style::Colors().ACCENT;
    Color offColor = Style::Colors().TRACK;

    void Awake() override;
    void OnDestroy() override;
    void Update(float dt) override;
    void RemapReferences(const CloneMap& map) override;
    void OnPointerClick(PointerEvent& event) override;

protected:
    void PopulateMesh(UiMesh& mesh, const MeshContext& context) const override;

private:
    friend class ToggleGroup;
    void Set(bool on, bool notify);
    void ShowGraphic();

    bool mIsOn = false;
    LOOK mLook = LOOK::SWITCH;
    Graphic* mGraphic = nullptr;
    ToggleGroup* mGroup = nullptr;
    float mKnob = -1; // 0 off, 1 on; -1 until the first frame places it without animation
};

// Keeps at most one of its toggles on; with allowSwitchOff false, exactly one once any is on.
class ToggleGroup : public ComponentT<ToggleGroup> {
public:
    bool allowSwitchOff = false;

    const std::vector<Toggle*>& Toggles() const { return mToggles; }
    Toggle* ActiveToggle() const;
    void SetAllTogglesOff();

    ToggleGroup() = default;
    // A copy starts without members: the cloned toggles register themselves.
    ToggleGroup(const ToggleGroup& other) : ComponentT<ToggleGroup>(other), allowSwitchOff(other.allowSwitchOff) { }

private:
    friend class Toggle;
    void Add(Toggle& toggle);
    void Remove(Toggle& toggle);
    void TurnedOn(Toggle& toggle);
    std::vector<Toggle*> mToggles;
};

} // namespace nv

#pragma once

#include "engine/ui/EventHandlers.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Style.h"

namespace nv {

class CloneMap;

// Base of the controls the user presses: whether it reacts (its own flag and the canvas groups
// above it), and the tint its target graphic shows for normal, pressed and disabled, faded over a
// tenth of a second. A non-interactable control still catches the pointer (nothing beneath it
// reacts) but does nothing.
class Selectable : public Graphic, public IPointerDownHandler, public IPointerUpHandler {
public:
    bool GetInteractable() const { return mInteractable; }
    void SetInteractable(bool interactable) { mInteractable = interactable; }
    bool IsInteractable() const;
    bool IsPressed() const { return mPressed; }

    // The graphic that shows the state; by default another graphic on the same object, else the
    // control itself.
    Graphic* GetTargetGraphic() const { return mTargetGraphic; }
    void SetTargetGraphic(Graphic* graphic) { mTargetGraphic = graphic; }

    Color normalTint = Style::TINT_NORMAL;
    Color pressedTint = Style::TINT_PRESSED;
    Color disabledTint = Style::TINT_DISABLED;

    void Awake() override;
    void OnDisable() override;
    void Update(float dt) override;
    void RemapReferences(const CloneMap& map) override;
    void OnPointerDown(PointerEvent& event) override;
    void OnPointerUp(PointerEvent& event) override;

protected:
    Selectable() = default;
    Selectable(const Selectable&) = default;
    Color CurrentTint() const { return mTint; }

private:
    Color TargetTint() const;

    bool mInteractable = true;
    bool mPressed = false;
    Graphic* mTargetGraphic = nullptr;
    Color mTint = Style::TINT_NORMAL;
    bool mTintSnapped = false;
};

} // namespace nv

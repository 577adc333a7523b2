#pragma once

#include "engine/ui/Selectable.h"
#include "engine/ui/UiCallback.h"

namespace nv {

class ScrollRect;

// A scroll position 0 to 1 with a thumb whose length is the visible share (size). Vertical bars
// run bottom to top, so 1 is the top of the list. Dragging the thumb or pressing the track moves
// it; a linked scroll view follows, also when the value is set from code.
class Scrollbar : public ComponentT<Scrollbar, Selectable>, public IInitializePotentialDragHandler, public IBeginDragHandler, public IDragHandler {
public:
    enum class DIRECTION { BOTTOM_TO_TOP, TOP_TO_BOTTOM, LEFT_TO_RIGHT, RIGHT_TO_LEFT };

    UiCallback<void(float)> OnValueChanged;

    float GetValue() const { return mValue; }
    void SetValue(float value) { Set(value, true); }
    void SetValueWithoutNotify(float value) { Set(value, false); }
    float GetSize() const { return mSize; }
    void SetSize(float size);
    DIRECTION GetDirection() const { return mDirection; }
    void SetDirection(DIRECTION direction);
    bool IsVertical() const { return mDirection == DIRECTION::BOTTOM_TO_TOP || mDirection == DIRECTION::TOP_TO_BOTTOM; }

    Color thumbColor = Style::Colors().TEXT.WithAlpha(0.45f);
    Color trackColor = Color::Clear();

    void OnPointerDown(PointerEvent& event) override;
    void OnInitializePotentialDrag(PointerEvent& event) override;
    void OnBeginDrag(PointerEvent& event) override;
    void OnDrag(PointerEvent& event) override;
    void OnDestroy() override;

    Scrollbar() = default;
    Scrollbar(const Scrollbar& other);

protected:
    void PopulateMesh(UiMesh& mesh, const MeshContext& context) const override;

private:
    friend class ScrollRect;
    void Set(float value, bool notify);
    Rect ThumbRect(Rect r) const;
    // Position along the bar (0 at the start of the direction) for a local point.
    float AlongBar(Vector2 local, Rect r) const;

    float mValue = 0;
    float mSize = 0.2f;
    DIRECTION mDirection = DIRECTION::BOTTOM_TO_TOP;
    ScrollRect* mLinked = nullptr;
    bool mDraggingThumb = false;
    float mGrabOffset = 0; // where on the thumb the drag began, as a share of the free length
};

} // namespace nv

#pragma once

#include "engine/ui/Selectable.h"
#include "engine/ui/UiCallback.h"

namespace nv {

// A value between a minimum and a maximum, set by pressing or dragging along a track. It draws a
// rounded track, the filled part up to the knob and the knob. Setting the value from code fires
// OnValueChanged as dragging does, unless SetValueWithoutNotify is used.
class Slider : public ComponentT<Slider, Selectable>, public IInitializePotentialDragHandler, public IDragHandler {
public:
    UiCallback<void(float)> OnValueChanged;

    float GetMinValue() const { return mMin; }
    float GetMaxValue() const { return mMax; }
    void SetMinValue(float v);
    void SetMaxValue(float v);
    bool GetWholeNumbers() const { return mWholeNumbers; }
    void SetWholeNumbers(bool whole);
    float GetValue() const { return mValue; }
    void SetValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    // 0 to 1 along the track.
    float GetNormalizedValue() const;
    void SetNormalizedValue(float t);

    Color trackColor = Style::Colors().TRACK;
    Color fillColor = Style::Colors().ACCENT;
    Color knobColor = Color::White();

    void OnPointerDown(PointerEvent& event) override;
    void OnInitializePotentialDrag(PointerEvent& event) override;
    void OnDrag(PointerEvent& event) override;

protected:
    void PopulateMesh(UiMesh& mesh, const MeshContext& context) const override;

private:
    void Set(float v, bool notify);
    float Clamp(float v) const;
    void SetFromPointer(Vector2 world);
    float KnobDiameter(Rect r) const;

    float mMin = 0;
    float mMax = 1;
    float mValue = 0;
    float mWanted = 0; // as last asked for, so that a range set afterwards does not lose it
    bool mWholeNumbers = false;
};

} // namespace nv

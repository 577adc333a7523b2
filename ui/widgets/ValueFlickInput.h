#pragma once

#include "engine/core/Component.h"
#include "engine/ui/EventHandlers.h"

#include <array>
#include <functional>
#include <string>

namespace nv {

class GameObject;
class RectTransform;
class Text;

// A vertical number wheel of seven rows, the middle one the current value: dragged or flicked,
// it runs on with decaying speed, snaps to whole rows, wraps around when looping and springs
// back at the ends of a non-looping range. Dragging upward brings larger values to the middle.
//
// Layout: the object needs a raycast target (its background) and holds "RollTextBase", the
// row template, under "NumbersRoot"; "UnitText" is the optional unit label.
class ValueFlickInput : public ComponentT<ValueFlickInput>, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
public:
    static constexpr int ROLL_TEXT_SIDE_NUM = 3;
    static constexpr int ROLL_TEXT_NUM = 7;
    static constexpr float ROLL_TEXT_OFFSET_Y = 150.0f;
    static constexpr float EDGE_LENGTH_SCALE = 0.6f;
    static constexpr float EDGE_SIZE_SCALE = 0.3f;
    static constexpr float VEL_DAMP = 0.93f;
    static constexpr float VEL_MIN = 5.0f;
    static constexpr float CLAMP_RATE = 0.7f;
    static constexpr float OVER_DAMP = 0.7f;
    static constexpr float MIN_SPEED = 20.0f;

    Text* RollTextBase = nullptr;
    RectTransform* NumbersRoot = nullptr;
    // The canvas whose scale turns pointer movement into the wheel's units; by default the
    // top-level object the wheel is laid out in.
    RectTransform* CanvasRect = nullptr;
    Text* UnitText = nullptr;

    int Step = 1;
    int MaxValue = 100;
    int MinValue = -100;
    bool IsLoop = false;

    void Setup(int value, int max, int min, int step, const std::string& unit);
    void SetLoop(bool isLoop) { IsLoop = isLoop; }
    void SetFormatString(std::string formatString);
    // A row's text made by `textOf` instead of the format string (null: the format string again).
    void SetTextOf(std::function<std::string(int)> textOf);
    // The value, clamped into [MinValue, MaxValue] (it may lie outside while springing back).
    int GetValue() const;
    // Takes effect with the next frame's redraw.
    void ChangeMaxValue(int maxValue) { MaxValue = maxValue; }
    std::string GetValueText(int value) const;
    // Applies whole-row carries and redraws.
    void UpdateText();

    // For tests and tools: the raw state.
    int GetRawValue() const { return mValue; }
    float GetOffsetY() const { return mOffsetY; }
    float GetVelocityY() const { return mVelY; }
    bool IsOnDrag() const { return mIsOnDrag; }
    // Row i from the top (0 to 6); nullptr before the first redraw.
    Text* GetRollText(int i) const { return mRollTexts[static_cast<std::size_t>(i)]; }

    void Awake() override;
    void Update(float dt) override;
    void RemapReferences(const CloneMap& map) override;

    void OnBeginDrag(PointerEvent& event) override;
    void OnDrag(PointerEvent& event) override;
    void OnEndDrag(PointerEvent& event) override;

private:
    // One frame of momentum, range pull and snapping.
    void StepFree();
    bool PullIntoRange();
    float SnapRate(float r, bool pulled) const;
    void CreateRows();

    int mValue = 0;
    std::array<Text*, ROLL_TEXT_NUM> mRollTexts {};
    float mOffsetY = 0;
    float mVelY = 0;
    bool mIsOnDrag = false;
    std::string mFormatString = "{0}";
    std::function<std::string(int)> mTextOf;
};

} // namespace nv

/*
 * Shows a number picker as one wheel or as two side by side, and hands back what was picked. Awake
 * keeps the first wheel's place and size from the layout; each Show then lays the wheels out,
 * fills them and opens the dialog. The flag set by Lay also decides what GetSubValue answers.
 */
#include "ui/dialogs/ValueDialogCtrl.h"

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "ui/dialogs/DialogSupport.h"
#include "ui/widgets/ValueFlickInput.h"

#include <string>

namespace nv {

void ValueDialogCtrl::Awake()
{
    BindCaptionDialog();
    ValueFlickInput = Bind<nv::ValueFlickInput>("ValueFlickInput");
    SubValueFlickInput = TryBind<nv::ValueFlickInput>("SubValueFlickInput");
    // Read before the first Lay, which writes to this same rect: the saved pair is what brings the
    // wheel back after a two-part value.
    const RectTransform& rect = ValueFlickInput->Owner().GetRectTransform();
    mMainPosition = rect.AnchoredPosition();
    mMainSize = rect.SizeDelta();
    Lay(false);
}

void ValueDialogCtrl::Lay(bool twoWheels)
{
    // Stays false without a second wheel in the layout, so GetSubValue answers 0 instead of
    // following a null pointer.
    mTwoWheels = twoWheels && SubValueFlickInput;
    if (SubValueFlickInput)
        SubValueFlickInput->Owner().SetActive(mTwoWheels);
    RectTransform& rect = ValueFlickInput->Owner().GetRectTransform();
    if (!mTwoWheels) {
        rect.SetAnchoredPosition(mMainPosition);
        rect.SetSizeDelta(mMainSize);
        return;
    }
    // The first wheel takes the place left of the second one, as wide.
    const RectTransform& sub = SubValueFlickInput->Owner().GetRectTransform();
    // A second wheel at (120, -10) puts the first at (-120, -10).
    rect.SetAnchoredPosition({ -sub.AnchoredPosition().x, sub.AnchoredPosition().y });
    rect.SetSizeDelta(sub.SizeDelta());
}

void ValueDialogCtrl::Show(const std::string& caption, int value, int max, int min, const std::string& unit)
{
    Show(caption, value, max, min, 1, unit);
}

void ValueDialogCtrl::Show(const std::string& caption, int value, int max, int min, int step, const std::string& unit)
{
    Lay(false);
    CaptionText->SetText(caption);
    // Looping first, so that the wheel is drawn the right way round at once.
    ValueFlickInput->SetLoop(IsLoop);
    ValueFlickInput->Setup(value, max, min, step, unit);
    // Drops the prefix text a two-part Show may have left on this wheel.
    ValueFlickInput->SetTextOf(nullptr);
    Open();
}

void ValueDialogCtrl::Show(const std::string& caption, const Wheel& main, const Wheel& sub)
{
    Lay(true);
    CaptionText->SetText(caption);
    const auto setUp = [](nv::ValueFlickInput& input, const Wheel& wheel) {
        input.SetLoop(wheel.loop);
        input.Setup(wheel.value, wheel.max, wheel.min, 1, wheel.unit);
        // With the prefix "," a value of 3 reads ",3". The lambda holds its own copy, as it may
        // outlive the caller's Wheel.
        if (wheel.prefix.empty())
            input.SetTextOf(nullptr);
        else
            input.SetTextOf([prefix = wheel.prefix](int v) { return prefix + std::to_string(v); });
    };
    setUp(*ValueFlickInput, main);
    if (mTwoWheels)
        setUp(*SubValueFlickInput, sub);
    Open();
}

int ValueDialogCtrl::GetValue() const
{
    return ValueFlickInput->GetValue();
}

int ValueDialogCtrl::GetSubValue() const
{
    return mTwoWheels ? SubValueFlickInput->GetValue() : 0;
}

} // namespace nv

/*
 * Drives Toggle, ToggleGroup and Slider with simulated clicks and drags as well as direct calls,
 * and checks the resulting state and what OnValueChanged reports. The handlers append each report
 * to a vector, so the tests can check order and number as well as the last value. Each test builds
 * its own scene, so no state passes between them.
 */
#include "tests/support/scene/UiTestScene.h"

#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"

#include <gtest/gtest.h>

#include <vector>

namespace nv {
namespace {

    TEST(ToggleTest, ClickFlipsAndReports)
    {
        test::UiTestScene scene;
        GameObject& o = scene.Add("SkinToggle", 100, 100, 300, 120);
        auto& toggle = o.AddComponent<Toggle>();
        std::vector<bool> seen;
        toggle.OnValueChanged = [&](bool on) { seen.push_back(on); };
        scene.Frame();

        scene.Click(o);
        scene.Click(o);
        EXPECT_EQ(seen, (std::vector<bool> { true, false }));
        // Set from code: reported like a click (screens mute their handler while they refresh),
        // unless set without notice; setting the same state reports nothing.
        toggle.SetIsOn(true);
        toggle.SetIsOn(true);
        toggle.SetIsOnWithoutNotify(false);
        // The clicks gave true and false, and the first SetIsOn(true) gave the last true. The
        // repeated call and the silent switch-off added nothing.
        EXPECT_EQ(seen, (std::vector<bool> { true, false, true }));
        EXPECT_FALSE(toggle.IsOn());

        // The toggle is off at this point, so a click that got through in spite of the setting
        // would show as on.
        toggle.SetInteractable(false);
        scene.Click(o);
        EXPECT_FALSE(toggle.IsOn());
    }

    TEST(ToggleTest, GroupKeepsOneOn)
    {
        test::UiTestScene scene;
        GameObject& row = scene.Add("Days", 0, 0, 1080, 200);
        auto& group = row.AddComponent<ToggleGroup>();
        std::vector<Toggle*> toggles;
        // Cells are 250 wide and start 300 apart, so they do not overlap and a click reaches one
        // toggle only.
        for (int i = 0; i < 3; ++i) {
            GameObject& o = scene.Add(row, "Day" + std::to_string(i), 300.0f * i, 0, 250, 200);
            auto& t = o.AddComponent<Toggle>();
            t.SetGroup(&group);
            toggles.push_back(&t);
        }
        // Day0 is turned on from code, so the click on Day2 must switch it off through the group
        // they share.
        toggles[0]->SetIsOn(true);
        scene.Frame();
        scene.Click(toggles[2]->Owner());
        EXPECT_FALSE(toggles[0]->IsOn());
        EXPECT_TRUE(toggles[2]->IsOn());
        scene.Click(toggles[2]->Owner()); // tapping the one that is on leaves it on
        EXPECT_TRUE(toggles[2]->IsOn());
        EXPECT_EQ(group.ActiveToggle(), toggles[2]);
    }

    TEST(ToggleTest, CheckGraphicShowsTheState)
    {
        test::UiTestScene scene;
        GameObject& o = scene.Add("Check", 100, 100, 100, 100);
        o.AddComponent<Image>();
        GameObject& mark = scene.Add(o, "Mark", 10, 10, 80, 80);
        auto& markImage = mark.AddComponent<Image>();
        auto& toggle = o.AddComponent<Toggle>();
        toggle.SetLook(Toggle::LOOK::NONE);
        toggle.SetGraphic(&markImage);
        // No frame has run yet: SetGraphic itself applies the current off state, and SetIsOn below
        // updates the tint just as directly.
        EXPECT_EQ(markImage.GetStateTint().a, 0);
        toggle.SetIsOn(true);
        EXPECT_EQ(markImage.GetStateTint().a, 1);
    }

    TEST(SliderTest, RangeWholeNumbersAndDrag)
    {
        test::UiTestScene scene;
        GameObject& o = scene.Add("ArmSensitivitySlider", 100, 100, 866, 100);
        auto& slider = o.AddComponent<Slider>();
        std::vector<float> seen;
        slider.OnValueChanged = [&](float v) { seen.push_back(v); };
        // A value set before its range keeps what was asked for.
        slider.SetValueWithoutNotify(5);
        // The value was asked for first, as in a layout that lists value before minValue and
        // maxValue. Changing the range must not lose the 5.
        slider.SetMinValue(1);
        slider.SetMaxValue(10);
        slider.SetWholeNumbers(true);
        EXPECT_FLOAT_EQ(slider.GetValue(), 5);
        // Drops anything reported during setup, so that the first entry checked below is the
        // click's 4.
        seen.clear();
        scene.Frame();

        // The knob's travel is the width less the knob: 800 units from x = 133 to 933.
        scene.Click({ 133 + 800 * (3.0f / 9), 150 }); // value 4
        // The click is 3/9 along the travel, and the range spans 9, so the value is 1 + 9 * 3/9 =
        // 4.
        EXPECT_FLOAT_EQ(slider.GetValue(), 4);
        // Starts on the knob at value 4 and moves a full travel to the right, well past the end at
        // 933.
        scene.Drag({ 133 + 800 * (3.0f / 9), 150 }, { 800, 0 });
        EXPECT_FLOAT_EQ(slider.GetValue(), 10); // clamped at the end
        // Whole numbers round 7.4 to 7, and the range lifts -3 to its minimum of 1. Both calls
        // report, which makes 1 the last entry.
        slider.SetValue(7.4f);
        EXPECT_FLOAT_EQ(slider.GetValue(), 7);
        slider.SetValue(-3);
        EXPECT_FLOAT_EQ(slider.GetValue(), 1);
        ASSERT_FALSE(seen.empty());
        EXPECT_FLOAT_EQ(seen.front(), 4);
        EXPECT_FLOAT_EQ(seen.back(), 1);
        // The cast cuts off any fraction, so this also proves that values reported during the drag
        // were whole.
        for (float v : seen)
            EXPECT_FLOAT_EQ(v, static_cast<float>(static_cast<int>(v)));
    }

} // namespace
} // namespace nv

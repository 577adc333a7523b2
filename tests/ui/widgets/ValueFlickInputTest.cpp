/*
 * Tests a number wheel that is turned by dragging and comes to rest on a whole row. Setup takes
 * the value, maximum, minimum, step and unit; drags then shift the offset and the raw value, and
 * the frames run by Settle do the snapping, run-on and pull-back. Tests therefore look at the rows
 * right after a drag, but at the resting value only after Settle. Rows lie 150 units apart before
 * they are crowded, which is the measure behind the drag lengths used here.
 */
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tests/support/scene/UiTestScene.h"
#include "ui/widgets/ValueFlickInput.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace nv {
namespace {

class ValueFlickInputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The parts are built and named before the wheel is added, and the tests reach them
        // through its NumbersRoot, RollTextBase and UnitText.
        GameObject& root = scene.Add("Wheel", 240, 560, 600, 800);
        root.AddComponent<Image>();
        GameObject& numbers = root.AddChild("NumbersRoot");
        GameObject& base = numbers.AddChild("RollTextBase");
        base.GetRectTransform().SetSizeDelta({ 400, 120 });
        base.AddComponent<Text>();
        root.AddChild("UnitText").AddComponent<Text>();
        wheel = &root.AddComponent<ValueFlickInput>();
    }

    // Drags the wheel by `dy` in events of at most `stepLength` units, straight to the handlers.
    void Drag(float dy, float stepLength = 15)
    {
        PointerEvent e;
        wheel->OnBeginDrag(e);
        // Rounding up keeps each event within the limit: 100 units become 7 events of about 14.3.
        // The default of 15 stays under the 20 units an event at which a release turns into a
        // flick.
        const int steps = static_cast<int>(std::ceil(std::fabs(dy) / stepLength));
        for (int i = 0; i < steps; ++i) {
            e.delta = { 0, dy / static_cast<float>(steps) };
            wheel->OnDrag(e);
        }
        wheel->OnEndDrag(e);
    }
    // 60 frames are enough for a snap to the nearest row; pull-backs over several rows and flicks
    // ask for more.
    void Settle(int frames = 60)
    {
        for (int i = 0; i < frames; ++i)
            scene.Frame();
    }
    std::string Row(int i) const { return wheel->GetRollText(i)->GetText(); }
    bool Shown(int i) const { return wheel->GetRollText(i)->Owner().ActiveSelf(); }
    // Three rows lie on each side, so this is row 3 of 0 to 6.
    std::string Middle() const { return Row(ValueFlickInput::ROLL_TEXT_SIDE_NUM); }

    test::UiTestScene scene;
    ValueFlickInput* wheel = nullptr;
};

TEST_F(ValueFlickInputTest, SetupShowsTheValueInTheMiddleAndNeighboursAroundIt)
{
    wheel->Setup(5, 12, 1, 1, "kg");
    EXPECT_EQ(Middle(), "5");
    // Row i shows value + (i - 3) * step, so row 0 is 5 - 3 = 2 and row 6 is 5 + 3 = 8.
    EXPECT_EQ(Row(0), "2"); // smaller values above
    EXPECT_EQ(Row(6), "8");
    EXPECT_EQ(wheel->UnitText->GetText(), "kg");
    EXPECT_FALSE(wheel->RollTextBase->Owner().ActiveSelf()); // the template is hidden
    EXPECT_EQ(wheel->NumbersRoot->Owner().FindChild("RollTextBase_6"), &wheel->GetRollText(6)->Owner());

    // Rows crowd and shrink toward the edges; the middle row is at rest and full size.
    const RectTransform& middle = wheel->GetRollText(3)->GetRectTransform();
    // Three rows from the middle is 450 units, drawn at 0.6 of that distance and 0.3 of full size.
    // Both factors grow evenly to 1 at the middle, so the second row, a third of the way in, gets
    // 0.733 and lands at 220.
    const RectTransform& top = wheel->GetRollText(0)->GetRectTransform();
    const RectTransform& second = wheel->GetRollText(1)->GetRectTransform();
    EXPECT_FLOAT_EQ(middle.LocalPosition().y, 0);
    EXPECT_FLOAT_EQ(middle.LocalScale().y, 1);
    EXPECT_FLOAT_EQ(top.LocalPosition().y, 450 * 0.6f);
    EXPECT_FLOAT_EQ(top.LocalScale().y, 0.3f);
    EXPECT_NEAR(second.LocalPosition().y, 300 * (0.6f + 0.4f / 3), 1e-3);
    EXPECT_NEAR(second.LocalScale().y, 0.3f + 0.7f / 3, 1e-5);
}

TEST_F(ValueFlickInputTest, RowsShrinkAcrossAsMuchAsDownSoDigitsKeepTheirShape)
{
    wheel->RollTextBase->GetRectTransform().SetLocalScale(Vector2 { 1.5f, 1 }); // a wide template
    wheel->Setup(5, 12, 1, 1, "");
    // No frame runs after the release, so the wheel is still off its rows when the scales are
    // read.
    Drag(70); // between rows: every row at another size
    for (int i = 0; i < ValueFlickInput::ROLL_TEXT_NUM; ++i) {
        const Vector3 s = wheel->GetRollText(i)->GetRectTransform().LocalScale();
        EXPECT_NEAR(s.x / s.y, 1.5f, 1e-5) << "row " << i;
    }
}

TEST_F(ValueFlickInputTest, DraggingUpTwoRowsBringsLargerValuesToTheMiddle)
{
    wheel->Setup(5, 12, 1, 1, "");
    Drag(300);
    // The value already changes during the drag, once for each 150 units; settling only removes
    // what is left over.
    EXPECT_EQ(Middle(), "7");
    Settle();
    EXPECT_EQ(wheel->GetValue(), 7);
    EXPECT_FLOAT_EQ(wheel->GetOffsetY(), 0);

    Drag(-150);
    Settle();
    EXPECT_EQ(wheel->GetValue(), 6);
}

TEST_F(ValueFlickInputTest, DragsThroughTheDispatcherMoveTheWheel)
{
    wheel->Setup(5, 12, 1, 1, "");
    scene.Frame();
    // The middle of the wheel: 240 + 600 / 2 and 560 + 800 / 2.
    const Vector2 centre { 540, 960 };
    scene.Drag(centre, { 0, 300 }, 20); // 15 units an event: no flick
    Settle();
    EXPECT_EQ(wheel->GetValue(), 7);
}

TEST_F(ValueFlickInputTest, AReleasedWheelSnapsToTheNearerRow)
{
    struct Case {
        float drag;
        int value;
    };
    // The turning point is half a row, 75 units: 60 falls back to 5, while 90 goes on to 6.
    for (const Case c : { Case { 60, 5 }, Case { 90, 6 }, Case { -60, 5 }, Case { -100, 4 } }) {
        // One wheel serves all cases, so each starts again from value 5.
        wheel->Setup(5, 12, 1, 1, "");
        Drag(c.drag);
        Settle();
        EXPECT_EQ(wheel->GetValue(), c.value) << "drag " << c.drag;
        EXPECT_FLOAT_EQ(wheel->GetOffsetY(), 0) << "drag " << c.drag;
    }
}

TEST_F(ValueFlickInputTest, AtTheMaximumOfAFixedRangeTheWheelSpringsBack)
{
    wheel->Setup(12, 12, 1, 1, "");
    Drag(100);
    Settle();
    EXPECT_EQ(wheel->GetValue(), 12);
    // GetValue is clamped and would read 12 even if the wheel had moved on; the raw value shows
    // that it did not.
    EXPECT_EQ(wheel->GetRawValue(), 12);
    EXPECT_FLOAT_EQ(wheel->GetOffsetY(), 0);
    for (int i = 4; i < 7; ++i)
        EXPECT_FALSE(Shown(i)) << "row " << i << " lies past the maximum";
}

TEST_F(ValueFlickInputTest, ALoopingWheelWrapsAroundAtItsEnds)
{
    wheel->Setup(12, 12, 1, 1, "");
    wheel->SetLoop(true);
    // Redraws the rows that Setup filled before looping was turned on.
    wheel->UpdateText();
    EXPECT_EQ(Row(4), "1"); // the row below the maximum shows the minimum
    EXPECT_TRUE(Shown(4));

    Drag(150);
    EXPECT_EQ(Middle(), "1");
    EXPECT_EQ(Row(2), "12");
    Settle();
    EXPECT_EQ(wheel->GetValue(), 1);

    Drag(-150);
    Settle();
    EXPECT_EQ(wheel->GetValue(), 12);
}

TEST_F(ValueFlickInputTest, AValueAboveTheMaximumIsPulledBackRowByRow)
{
    wheel->Setup(14, 12, 1, 1, "");
    EXPECT_EQ(wheel->GetValue(), 12); // clamped while it springs back
    // Only changes are recorded, so the list shows that no row is skipped on the way back.
    std::vector<int> seen { wheel->GetRawValue() };
    for (int i = 0; i < 120; ++i) {
        scene.Frame();
        if (wheel->GetRawValue() != seen.back())
            seen.push_back(wheel->GetRawValue());
    }
    EXPECT_EQ(seen, (std::vector<int> { 14, 13, 12 }));
    EXPECT_FLOAT_EQ(wheel->GetOffsetY(), 0);
}

TEST_F(ValueFlickInputTest, AValueBelowTheMinimumIsPulledUp)
{
    wheel->Setup(-3, 10, 0, 1, "");
    Settle(120);
    EXPECT_EQ(wheel->GetRawValue(), 0);
    EXPECT_FLOAT_EQ(wheel->GetOffsetY(), 0);
}

TEST_F(ValueFlickInputTest, AtTheMinimumTheRowsAboveAreEmpty)
{
    wheel->Setup(1, 12, 1, 1, "");
    // These rows would hold -2, -1 and 0, all below the minimum of 1.
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(Shown(i)) << "row " << i;
    for (int i = 3; i < 7; ++i)
        EXPECT_TRUE(Shown(i)) << "row " << i;
}

TEST_F(ValueFlickInputTest, AFlickRunsOnAndStopsOnAWholeRow)
{
    // The wide range keeps the run-on of about 857 units, or 5.7 rows, from reaching an end, which
    // would hide where the flick itself stops.
    wheel->Setup(0, 100, 0, 1, "");
    PointerEvent e;
    wheel->OnBeginDrag(e);
    e.delta = { 0, 60 };
    wheel->OnDrag(e); // faster than 20 units an event: the wheel keeps its speed
    wheel->OnEndDrag(e);
    EXPECT_FLOAT_EQ(wheel->GetVelocityY(), 60);
    Settle(200);
    EXPECT_GT(wheel->GetValue(), 3); // 60 / (1 - 0.93) units of run-on, over five rows
    EXPECT_FLOAT_EQ(wheel->GetOffsetY(), 0);
}

TEST_F(ValueFlickInputTest, StepsFormatsAndTheCanvasScale)
{
    wheel->Setup(10, 60, 0, 5, "min");
    // Takes effect at once, without a call to UpdateText. Row 1 is 10 - 2 * 5 = 0, padded to two
    // digits.
    wheel->SetFormatString("{0:00}");
    EXPECT_EQ(Middle(), "10");
    EXPECT_EQ(Row(1), "00");
    EXPECT_FALSE(Shown(0)); // -5

    Drag(150);
    Settle();
    EXPECT_EQ(wheel->GetValue(), 15);

    // On a canvas scaled by 2 the same pointer movement is half as many wheel units.
    wheel->Owner().GetRectTransform().SetLocalScale(Vector2 { 2, 2 });
    // 300 / 2 = 150 wheel units, one row and so one step of 5.
    Drag(300);
    Settle();
    EXPECT_EQ(wheel->GetValue(), 20);
}

TEST_F(ValueFlickInputTest, ChangeMaxValueClampsWithoutRedrawingAtOnce)
{
    wheel->Setup(31, 31, 1, 1, "");
    wheel->ChangeMaxValue(28);
    // The raw value is still 31 and the row shows it, while GetValue is already clamped; the
    // following frames bring the wheel down to 28.
    EXPECT_EQ(Middle(), "31");
    EXPECT_EQ(wheel->GetValue(), 28);
    Settle(120);
    EXPECT_EQ(wheel->GetRawValue(), 28);
    EXPECT_EQ(Middle(), "28");
}

TEST_F(ValueFlickInputTest, WithStepZeroNothingMoves)
{
    // The value starts above the maximum, so this also shows that the pull-back stays off with a
    // zero step, while GetValue still clamps to 3.
    wheel->Setup(5, 3, 1, 0, "");
    Drag(400);
    Settle();
    EXPECT_EQ(wheel->GetRawValue(), 5);
    EXPECT_EQ(wheel->GetValue(), 3);
}

} // namespace
} // namespace nv

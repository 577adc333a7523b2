#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"
#include "tests/support/scene/UiTestScene.h"
#include "ui/widgets/RepeatButtonOption.h"
#include "ui/widgets/ScrollAndClick.h"
#include "ui/widgets/ScrollbarReset.h"

#include <gtest/gtest.h>

#include <vector>

namespace nv {
namespace {

// Sixteenths of a second add up exactly, so the thresholds fall on known frames.
constexpr float DT = 1.0f / 16;

class RepeatButtonOptionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        GameObject& o = scene.Add("PlusButton", 100, 100, 200, 200);
        o.AddComponent<Image>();
        button = &o.AddComponent<Button>();
        button->OnClick = [this] { ++clicks; };
        repeat = &o.AddComponent<RepeatButtonOption>();
        scene.Frame(DT); // its first frame hooks the event trigger
    }
    // Holds the button for `frames` frames (the press arrives with the first) and returns the
    // clicks counted after each frame.
    std::vector<int> Hold(int frames)
    {
        std::vector<int> counts;
        scene.Press({ 200, 200 });
        for (int i = 0; i < frames; ++i) {
            scene.Frame(DT);
            counts.push_back(clicks);
        }
        return counts;
    }

    test::UiTestScene scene;
    Button* button = nullptr;
    RepeatButtonOption* repeat = nullptr;
    int clicks = 0;
};

TEST_F(RepeatButtonOptionTest, APressShorterThanASecondOnlyClicksOnRelease)
{
    std::vector<int> counts = Hold(15);
    EXPECT_TRUE(repeat->IsPushed());
    EXPECT_EQ(counts.back(), 0);
    scene.Release({ 200, 200 });
    scene.Frame(DT);
    EXPECT_EQ(clicks, 1); // the ordinary click
    EXPECT_FALSE(repeat->IsPushed());
    scene.Frame(DT);
    EXPECT_EQ(clicks, 1);
}

TEST_F(RepeatButtonOptionTest, RepeatsAfterOneSecondThenEveryPointFifteenSeconds)
{
    std::vector<int> counts = Hold(26);
    // Frame n (1-based) has held the button n/16 s: the first repeat at exactly 1.0 s, then
    // whenever 0.15 s (three frames of 1/16 s) have passed since the last.
    EXPECT_EQ(counts[14], 0);
    EXPECT_EQ(counts[15], 1);
    EXPECT_EQ(counts[17], 1);
    EXPECT_EQ(counts[18], 2);
    EXPECT_EQ(counts[21], 3);
    EXPECT_EQ(counts[24], 4);
    EXPECT_EQ(counts[25], 4);

    scene.Release({ 200, 200 });
    scene.Frame(DT);
    EXPECT_EQ(clicks, 5); // the release click still comes
    for (int i = 0; i < 10; ++i)
        scene.Frame(DT);
    EXPECT_EQ(clicks, 5);

    // A new press starts the second's wait again.
    EXPECT_EQ(Hold(15).back(), 5);
}

TEST_F(RepeatButtonOptionTest, ADisabledButtonDoesNotRepeat)
{
    button->SetInteractable(false);
    EXPECT_EQ(Hold(40).back(), 0);
}

TEST(ScrollbarResetTest, ResetsOnceThreeFramesAfterTheLastChangeOfSize)
{
    test::UiTestScene scene;
    GameObject& barObject = scene.Add("Scrollbar", 0, 0, 12, 600);
    auto& bar = barObject.AddComponent<Scrollbar>();
    GameObject& content = scene.Add("Content", 20, 0, 600, 600);
    auto& reset = content.AddComponent<ScrollbarReset>();
    reset.Scrollbar = &bar;
    scene.Frame();
    EXPECT_EQ(reset.GetCounter(), -1);

    bar.SetValue(0.25f);
    std::vector<float> values;
    for (int frame = 1; frame <= 10; ++frame) {
        if (frame <= 3) // three changes in consecutive frames
            content.GetRectTransform().SetSizeDelta({ 600, 600 + 100.0f * static_cast<float>(frame) });
        scene.Frame();
        values.push_back(bar.GetValue());
        if (frame == 6)
            bar.SetValue(0.5f); // the user scrolls: no second reset
    }
    EXPECT_EQ(values, (std::vector<float> { 0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 1, 0.5f, 0.5f, 0.5f, 0.5f }));
    EXPECT_EQ(reset.GetCounter(), 0);
}

TEST(ScrollAndClickTest, AClickRunsTheActionAndADragScrollsTheViewInstead)
{
    test::UiTestScene scene;
    GameObject& view = scene.Add("View", 0, 0, 1080, 1000);
    view.AddComponent<Image>();
    GameObject& content = scene.Add(view, "Content", 0, -1000, 1080, 2000);
    auto& scroll = view.AddComponent<ScrollRect>();
    scroll.SetContent(&content.GetRectTransform());
    scroll.inertia = false;
    GameObject& row = scene.Add(content, "Row", 0, 1500, 1080, 200);
    row.AddComponent<Image>();
    int clicks = 0;
    row.AddComponent<ScrollAndClick>().OnClickFunc = [&clicks] { ++clicks; };
    scene.Frame();

    scene.Click(row);
    EXPECT_EQ(clicks, 1);

    const float before = content.GetRectTransform().AnchoredPosition().y;
    scene.Drag({ 540, 600 }, { 0, 200 }); // starts on the row
    EXPECT_EQ(clicks, 1);
    EXPECT_NE(content.GetRectTransform().AnchoredPosition().y, before);
}

} // namespace
} // namespace nv

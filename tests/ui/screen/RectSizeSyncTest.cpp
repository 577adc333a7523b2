/*
 * Checks how RectSizeSync fits the children of a canvas to it: pages take its size, the toast
 * panel is set down at the bottom and the status-bar strip is hidden. Each test calls Build with a
 * vertical canvas scale, reads the values that must survive, and only then runs frames, because
 * the component's effect is checked after scene.Frame().
 */
#include "tests/support/scene/UiTestScene.h"
#include "tests/ui/frame/FrameTestSupport.h"
#include "ui/screen/RectSizeSync.h"

#include <gtest/gtest.h>

namespace nv {
namespace {

class RectSizeSyncTest : public ::testing::Test {
protected:
    // A canvas 900 x 1600 with two pages (one hidden), a toast panel and a status-bar strip.
    void Build(float canvasScaleY)
    {
        canvas = &scene.Root().AddChild("Canvas");
        canvas->GetRectTransform().SetSizeDelta({ 900, 1600 });
        canvas->GetRectTransform().SetLocalScale(Vector2 { 1, canvasScaleY });
        pageA = &canvas->AddChild("PageA");
        pageA->AddComponent<test::RecordingPage>();
        pageB = &canvas->AddChild("PageB");
        pageB->AddComponent<test::RecordingPage>();
        pageB->SetActive(false);
        toast = &canvas->AddChild("ToastPanel");
        toast->GetRectTransform().SetSizeDelta({ 800, 200 });
        toast->GetRectTransform().SetAnchoredPosition({ 30, 500 });
        bar = &canvas->AddChild("IPhoneStatusBarBack");
        // Added last, so the pages, the toast and the strip are already children of the canvas
        // when the component arrives.
        sync = &canvas->AddComponent<RectSizeSync>();
    }

    test::UiTestScene scene;
    GameObject* canvas = nullptr;
    GameObject* pageA = nullptr;
    GameObject* pageB = nullptr;
    GameObject* toast = nullptr;
    GameObject* bar = nullptr;
    RectSizeSync* sync = nullptr;
};

TEST_F(RectSizeSyncTest, PagesTakeTheCanvasSizeAndTheToastRestsOnTheBottom)
{
    Build(1);
    // Read before the first frame, as the sync may move the toast only vertically.
    const float toastX = toast->GetRectTransform().Position().x;
    scene.Frame();

    EXPECT_EQ(pageA->GetRectTransform().Size(), (Vector2 { 900, 1600 }));
    EXPECT_EQ(pageB->GetRectTransform().Size(), (Vector2 { 900, 1600 })); // hidden pages too
    EXPECT_FALSE(bar->ActiveSelf());
    const Vector3 p = toast->GetRectTransform().Position();
    EXPECT_FLOAT_EQ(p.x, toastX);
    EXPECT_FLOAT_EQ(p.y, 100); // half its height above the bottom of the world
    EXPECT_FLOAT_EQ(p.z, 0);
    EXPECT_FLOAT_EQ(RectSizeSync::GetiOSStatusBarHeight(), 0);

    // A change of the canvas size is followed.
    canvas->GetRectTransform().SetSizeDelta({ 1000, 1700 });
    // One more frame is enough for the pages to take the new size, so the sync is not limited to
    // the start.
    scene.Frame();
    EXPECT_EQ(pageA->GetRectTransform().Size(), (Vector2 { 1000, 1700 }));
}

TEST_F(RectSizeSyncTest, ACanvasWithVerticalScaleZeroLeavesSizesAndToastAlone)
{
    Build(0);
    const Vector2 pageSize = pageA->GetRectTransform().Size();
    const Vector3 toastPos = toast->GetRectTransform().Position();
    scene.Frame();
    // The second frame shows that later frames leave the sizes alone too.
    scene.Frame();

    EXPECT_EQ(pageA->GetRectTransform().Size(), pageSize);
    EXPECT_EQ(toast->GetRectTransform().Position().y, toastPos.y);
    EXPECT_FALSE(bar->ActiveSelf()); // hidden before the scale test
}

} // namespace
} // namespace nv

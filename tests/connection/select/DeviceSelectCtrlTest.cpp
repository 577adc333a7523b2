#include "connection/select/DeviceSelectCtrl.h"
#include "tests/ui/top/TopTestSupport.h"
#include "platform/Format.h"
#include "ui/screen/ScreenStack.h"

#include <gtest/gtest.h>

namespace nv {
namespace {

using Device = Norvane::DeviceInfo;

class DeviceSelectCtrlTest : public test::TopScreenFixture {
protected:
    // A given list fixes what the scans find. Without one no list is set, and a test must allow
    // more frames for the first row.
    void OpenPage(std::optional<std::vector<Device>> devices = std::nullopt)
    {
        Start();
        Band().devices = std::move(devices);
        // The page scans only in PRE_CONNECT, so opening it earlier would make the first scan
        // late.
        ASSERT_TRUE(FramesUntil([this] { return ctrl->GetState() == NorvaneCtrl::STATE::PRE_CONNECT; }));
        page = Find("DeviceSelectCtrl")->GetComponent<DeviceSelectCtrl>();
        Frame();
        Click("DeviceConnectButton");
        ASSERT_TRUE(Find("DeviceSelectCtrl")->ActiveSelf());
    }
    // Joins row name and address, so one comparison checks numbering, order and duplicates.
    std::vector<std::string> RowNames()
    {
        std::vector<std::string> names;
        for (BandButtonPanel* row : page->GetBandButtons())
            names.push_back(row->Owner().Name() + "=" + row->GetMacAddr());
        return names;
    }
    float RowHeight() { return Find("BaseBandButtonPanel")->GetRectTransform().Size().y; }

    DeviceSelectCtrl* page = nullptr;
};

TEST_F(DeviceSelectCtrlTest, ScansListOneRowPerAddressAndGrowTheContent)
{
    // Three sightings but two addresses: the third repeats the first with another signal strength
    // and must add no row.
    OpenPage(std::vector<Device> { { "NV-Band", "00:01:02:03:04:01", -40 }, { "NV-Band", "00:01:02:03:04:02", -55 },
        { "NV-Band", "00:01:02:03:04:01", -30 } });
    // The first scan starts at once (the timer starts at 0) and ends a frame later.
    ASSERT_TRUE(FramesUntil([this] { return !page->GetBandButtons().empty(); }, 5));
    EXPECT_EQ(RowNames(), (std::vector<std::string> { "BaseBandButtonPanel_0=00:01:02:03:04:01", "BaseBandButtonPanel_1=00:01:02:03:04:02" }));
    EXPECT_EQ(page->GetBandButtons()[0]->GetDeviceInfo().rssi, -40) << "the first sighting is kept";
    EXPECT_FALSE(Find("BaseBandButtonPanel")->ActiveSelf());
    EXPECT_TRUE(Find("BaseBandButtonPanel_1")->ActiveSelf());
    const float h = RowHeight();
    // The first row takes the place of the hidden template and y falls downwards, so row 1 lies
    // one row height below it.
    EXPECT_FLOAT_EQ(Find("BaseBandButtonPanel_1")->GetRectTransform().LocalPosition().y,
        Find("BaseBandButtonPanel")->GetRectTransform().LocalPosition().y - h);
    EXPECT_FLOAT_EQ(Find("ContentRect")->GetRectTransform().Size().y, 2 * h + 300);

    // The next scan 3 s after the last one ended; new addresses join at the end.
    Band().devices = std::vector<Device> { { "NV-Band", "00:01:02:03:04:02", -20 }, { "NV-Band", "00:01:02:03:04:03", -60 },
        { "NV-Band", "00:01:02:03:04:04", -61 }, { "NV-Band", "00:01:02:03:04:05", -62 } };
    // At 60 frames a second 170 frames are about 2.8 s, and the 30 allowed below lead past the 3
    // s.
    Frames(170);
    EXPECT_EQ(page->GetBandButtons().size(), 2u) << "not before 3 s";
    // One of the four addresses is already listed, so the list grows from 2 rows by 3.
    ASSERT_TRUE(FramesUntil([this] { return page->GetBandButtons().size() == 5u; }, 30));
    // The second scan reported -20 for this address, but the first value stays.
    EXPECT_EQ(page->GetDeviceInfos()[1].rssi, -55);
    EXPECT_FLOAT_EQ(Find("ContentRect")->GetRectTransform().Size().y, 5 * h + 300);
    EXPECT_EQ(Find("BaseBandButtonPanel_4")->GetComponent<BandButtonPanel>()->GetMacAddr(), "00:01:02:03:04:05");
}

// The list runs from the strongest signal to the weakest (equal ones in the order they were
// heard); a later scan slots new bands in by their signal and moves no known one.
TEST_F(DeviceSelectCtrlTest, RowsRunFromTheStrongestSignal)
{
    OpenPage(std::vector<Device> { { "NV-Band", "00:01:02:03:04:01", -70 }, { "NV-Band", "00:01:02:03:04:02", -30 },
        { "NV-Band", "00:01:02:03:04:03", -70 }, { "NV-Band", "00:01:02:03:04:04", -50 } });
    ASSERT_TRUE(FramesUntil([this] { return page->GetBandButtons().size() == 4u; }, 5));
    EXPECT_EQ(RowNames(), (std::vector<std::string> { "BaseBandButtonPanel_0=00:01:02:03:04:02", "BaseBandButtonPanel_1=00:01:02:03:04:04",
                              "BaseBandButtonPanel_2=00:01:02:03:04:01", "BaseBandButtonPanel_3=00:01:02:03:04:03" }));
    Band().devices = std::vector<Device> { { "NV-Band", "00:01:02:03:04:01", -10 }, { "NV-Band", "00:01:02:03:04:05", -60 } };
    ASSERT_TRUE(FramesUntil([this] { return page->GetBandButtons().size() == 5u; }, 300));
    EXPECT_EQ(RowNames(), (std::vector<std::string> { "BaseBandButtonPanel_0=00:01:02:03:04:02", "BaseBandButtonPanel_1=00:01:02:03:04:04",
                              "BaseBandButtonPanel_2=00:01:02:03:04:05", "BaseBandButtonPanel_3=00:01:02:03:04:01",
                              "BaseBandButtonPanel_4=00:01:02:03:04:03" }));
}

TEST_F(DeviceSelectCtrlTest, TappingARowConnectsToThatBandAndCloses)
{
    OpenPage();
    EXPECT_FALSE(ctrl->IsAutoConnect()) << "the page holds the choice";
    ASSERT_TRUE(FramesUntil([this] { return loop.Scenes().FindActive("BaseBandButtonPanel_0") != nullptr; }, 3000));
    UntilFront("DeviceSelectCtrl");
    const Device picked = Find("BaseBandButtonPanel_0")->GetComponent<BandButtonPanel>()->GetDeviceInfo();
    Click("BaseBandButtonPanel_0");
    UntilFront("TopCtrl");
    EXPECT_FALSE(Find("DeviceSelectCtrl")->ActiveSelf());
    EXPECT_EQ(main->GetScreenStack()->GetScreens().size(), 1u);
    ASSERT_TRUE(FramesUntil([this] { return !Band().connects.empty(); }, 100));
    EXPECT_EQ(Band().connects.front(), picked.address);
    ASSERT_TRUE(FramesUntil([this] { return ctrl->GetState() == NorvaneCtrl::STATE::UPDATED; }, 4000));
    EXPECT_EQ(ctrl->GetConncetedDeviceInfo()->address, picked.address);
}

TEST_F(DeviceSelectCtrlTest, NoScanWhileTheDriverIsBusyAndBackLeavesWithoutAChoice)
{
    OpenPage(std::vector<Device> { { "NV-Band", "00:01:02:03:04:01", -40 } });
    ASSERT_TRUE(FramesUntil([this] { return !page->GetBandButtons().empty(); }, 5));
    // A connection under way: the driver is not PRE_CONNECT, the countdown runs below 0.
    Band().forcedState = Norvane::STATE::CONNECTING;
    Frames(200);
    EXPECT_EQ(page->GetState(), DeviceSelectCtrl::STATE::WAIT_PRE_CONNECT);
    EXPECT_LT(page->GetTimer(), 0.0f);
    // Free again: the overdue scan starts in the next frame.
    Band().forcedState.reset();
    Frame();
    EXPECT_EQ(page->GetState(), DeviceSelectCtrl::STATE::WAIT_SCAN);

    PressBack();
    UntilFront("TopCtrl");
    EXPECT_FALSE(Find("DeviceSelectCtrl")->ActiveSelf());
    EXPECT_FALSE(input.TakeSendToBackgroundRequest()) << "the back key closed the page only";
}

TEST_F(DeviceSelectCtrlTest, OpeningAgainStartsAnEmptyListAtTheTopAndScansAtOnce)
{
    std::vector<Device> many;
    for (int i = 0; i < 12; ++i)
        many.push_back({ "NV-Band", Format("00:01:02:03:04:{0:00}", i), -40 });
    OpenPage(many);
    ASSERT_TRUE(FramesUntil([this] { return !page->GetBandButtons().empty(); }, 5));
    UntilFront("DeviceSelectCtrl");
    // Scrolled down to the last rows, then left.
    auto& content = Find("ContentRect")->GetRectTransform();
    content.SetAnchoredPosition({ 0, 900 });
    Frame();
    ASSERT_GT(content.AnchoredPosition().y, 100);
    PressBack();
    UntilFront("TopCtrl");
    ASSERT_FALSE(Find("DeviceSelectCtrl")->ActiveSelf());
    ASSERT_GT(page->GetTimer(), 2.0f);

    Click("DeviceConnectButton");
    EXPECT_EQ(content.AnchoredPosition().y, 0) << "the first row is in view";
    EXPECT_EQ(Find("BaseBandButtonPanel_0"), nullptr);
    // No countdown left from the last visit: the rows are back within a few frames.
    ASSERT_TRUE(FramesUntil([this] { return page->GetBandButtons().size() == 12; }, 5));
    EXPECT_EQ(content.AnchoredPosition().y, 0);
}

} // namespace
} // namespace nv

/*
 * Checks the battery icon, the row of a found band and the named top icons by what they leave on
 * their images and texts. The widget tests build a small object tree in a UiTestScene, add the
 * component to it, call its setter and read the result at once, without running a frame. Pictures
 * are compared by pointer, which works because the icon lookups hand out cached pictures.
 */
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "engine/ui/Style.h"
#include "engine/ui/Text.h"
#include "tests/support/scene/UiTestScene.h"
#include "ui/widgets/BandButtonPanel.h"
#include "ui/widgets/BatteryIcon.h"
#include "ui/widgets/TopIcons.h"

#include <gtest/gtest.h>

namespace nv {
namespace {

TEST(BatteryIconTest, OnlyLevelsWithAPictureChangeIt)
{
    test::UiTestScene scene;
    GameObject& o = scene.Add("BatteryIcon", 0, 0, 96, 54);
    auto& image = o.AddComponent<Image>();
    auto& icon = o.AddComponent<BatteryIcon>();
    // The level is used as the index into this list, so the pictures must go in from 0 upwards.
    for (int i = 0; i < TopIcons::BATTERY_LEVELS; ++i)
        icon.BatteryIcons.push_back(TopIcons::Battery(i));

    icon.SetBatteryLevel(2);
    EXPECT_EQ(image.GetPicture(), TopIcons::Battery(2));
    // The values just below and just past the list, and one far beyond it, must leave the picture
    // of level 2 in place.
    for (int level : { -1, TopIcons::BATTERY_LEVELS, 100 }) {
        icon.SetBatteryLevel(level);
        EXPECT_EQ(image.GetPicture(), TopIcons::Battery(2)) << level;
    }
    icon.SetBatteryLevel(0);
    EXPECT_EQ(image.GetPicture(), TopIcons::Battery(0));
    icon.SetBatteryLevel(TopIcons::BATTERY_LEVELS - 1);
    EXPECT_EQ(image.GetPicture(), TopIcons::Battery(TopIcons::BATTERY_LEVELS - 1));
}

TEST(BatteryIconTest, WithoutAnImageNothingHappens)
{
    test::UiTestScene scene;
    GameObject& o = scene.Add("BatteryIcon", 0, 0, 96, 54);
    // A picture for level 0 exists and a child has an image, so only the missing image on the
    // icon's own object can keep the picture from being shown.
    auto& childImage = scene.Add(o, "Frame", 0, 0, 96, 54).AddComponent<Image>();
    auto& icon = o.AddComponent<BatteryIcon>();
    icon.BatteryIcons.push_back(TopIcons::Battery(0));
    icon.SetBatteryLevel(0);
    EXPECT_EQ(o.GetComponent<Image>(), nullptr) << "no image is made for the icon";
    EXPECT_EQ(childImage.GetPicture(), nullptr) << "a child's image is not the icon's";
}

TEST(BandButtonPanelTest, ShowsAndKeepsTheRecordWithItsSignalAsBars)
{
    test::UiTestScene scene;
    GameObject& row = scene.Add("Row", 0, 0, 900, 180);
    // The objects carry the names the row layout uses, and the whole tree stands before the panel
    // is added to it.
    for (const char* name : { "NameText", "MacAddrText" })
        scene.Add(row, name, 0, 0, 300, 60).AddComponent<Text>();
    GameObject& bars = scene.Add(row, "SignalBars", 800, 0, 100, 72);
    for (int i = 0; i < BandButtonPanel::SIGNAL_BARS; ++i)
        scene.Add(bars, "Bar" + std::to_string(i), i * 26, 0, 18, 24 + 16 * i).AddComponent<Image>();
    auto& panel = row.AddComponent<BandButtonPanel>();

    const Norvane::DeviceInfo info { "NV-Band", "00:01:02:03:04:0A", -57 };
    panel.SetDeviceInfo(info);
    EXPECT_EQ(row.FindChild("NameText")->GetComponent<Text>()->GetText(), "NV-Band");
    EXPECT_EQ(row.FindChild("MacAddrText")->GetComponent<Text>()->GetText(), "00:01:02:03:04:0A");
    EXPECT_EQ(panel.GetMacAddr(), "00:01:02:03:04:0A");
    EXPECT_EQ(panel.GetDeviceInfo(), info);

    // A limit belongs to the stronger side: -60 still lights four bars, -61 three, -70 three and
    // -80 two. Even -127 keeps one bar lit.
    const std::pair<int, int> levels[] = { { 0, 4 }, { -35, 4 }, { -60, 4 }, { -61, 3 }, { -70, 3 }, { -79, 2 }, { -80, 2 },
        { -89, 1 }, { -90, 1 }, { -127, 1 } };
    for (const auto& [rssi, lit] : levels) {
        EXPECT_EQ(BandButtonPanel::SignalLevel(rssi), lit) << rssi;
        // The same row is reused while the signal falls, so bars lit by an earlier record must go
        // back to the track colour.
        panel.SetDeviceInfo({ "NV-Band", "00:01:02:03:04:0A", rssi });
        for (int i = 0; i < BandButtonPanel::SIGNAL_BARS; ++i)
            EXPECT_EQ(panel.SignalBar[i]->GetColor(), i < lit ? Style::Colors().ACCENT : Style::Colors().TRACK) << rssi << " bar " << i;
    }
}

TEST(TopIconsTest, NamesGiveTheirPictures)
{
    EXPECT_EQ(TopIcons::Find("@connect_scan"), TopIcons::Scan());
    EXPECT_EQ(TopIcons::Find("battery_4"), TopIcons::Battery(4));
    // A name past the last battery picture finds nothing; it is not clamped to the nearest level.
    EXPECT_EQ(TopIcons::Find("@battery_5"), nullptr);
    EXPECT_EQ(TopIcons::Find("@nothing"), nullptr);
    EXPECT_EQ(TopIcons::Connected()->Width(), TopIcons::ICON_SIZE);
}

} // namespace
} // namespace nv

/*
 * Checks colour lookup by label, by object name and by edition, including the fallback colours for
 * unknown input.
 */
#include "ui/localization/ColorSet.h"

#include <gtest/gtest.h>

namespace nv {
namespace {

TEST(ColorSetTest, LooksUpLabels)
{
    EXPECT_EQ(ColorSet::GetColor("GRAPH_STEP"), Color::FromRgb(0x6953FF));
    EXPECT_EQ(ColorSet::GetColor("NOT_A_LABEL"), (Color { 0, 1, 0, 1 }));
    EXPECT_EQ(ColorSet::Definitions().size(), 35u);
}

TEST(ColorSetTest, FindsDefinitionsByObjectName)
{
    auto def = ColorSet::FindColorDef("Icon_NVC_RING_BG");
    ASSERT_TRUE(def);
    EXPECT_EQ(def->Label, "RING_BG");
    EXPECT_EQ(ColorSet::FindColorDef("Panel_NVC_TOP_BG0")->Label, "TOP_BG0");
    // The label is the whole rest after "_NVC_" and must be defined: "RING_BG_X" is not cut back
    // to "RING_BG", and "IconNVC_" lacks the leading underscore.
    EXPECT_FALSE(ColorSet::FindColorDef("Icon_NVC_RING_BG_X"));
    EXPECT_FALSE(ColorSet::FindColorDef("IconNVC_RING_BG"));
    EXPECT_FALSE(ColorSet::FindColorDef("Panel_NVC_NVC"));
    EXPECT_FALSE(ColorSet::FindColorDef("Panel_NVC_"));
}

TEST(ColorSetTest, EditionsPickTheirColour)
{
    auto def = *ColorSet::FindColorDef("Line_NVC_STEP_BG_H_LINE");
    EXPECT_EQ(ColorSet::GetColor(def, UIType::VERSION::NORMAL), Color::FromRgb(0x4420B7));
    EXPECT_EQ(ColorSet::GetColor(def, UIType::VERSION::ZEP), Color::Clear());
    // 7 stands for a value outside the editions tested above; it gives the clear colour.
    EXPECT_EQ(ColorSet::GetColor(def, static_cast<UIType::VERSION>(7)), Color::Clear());
}

} // namespace
} // namespace nv

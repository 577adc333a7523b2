/*
 * Checks how a colour is chosen from a label, or from an object name that carries the label after
 * "_NVC_", and how edition and theme change the result. The name lookup yields a definition or
 * nothing, and GetColor then resolves a definition for one edition. The theme is process-wide, so
 * the dark test sets it back before it ends.
 */
#include "ui/localization/ColorSet.h"

#include "engine/layout/Theme.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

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
    // A name matches only if "_NVC_" is whole and a known label is all that follows: "RING_BG_X"
    // is no label, and "IconNVC_" lacks the first underscore.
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
    EXPECT_EQ(ColorSet::GetColor(def, static_cast<UIType::VERSION>(7)), Color::Clear());
}

// The dark colour set gives NORMAL its dark column, by label and by definition; the ZEP edition
// keeps its own. The labels that colour texts and chart marks read on the dark cards.
TEST(ColorSetTest, TheDarkSetTakesTheDarkColumn)
{
    // Puts the light set back on any way out of the test, since a dark theme left behind would
    // change the colours later tests read.
    struct Restore {
        ~Restore() { CurrentTheme::Set(Theme::LIGHT); }
    } restore;
    CurrentTheme::Set(Theme::DARK);
    const auto page = *ColorSet::FindColorDef("Card_NVC_TOP_BG0");
    EXPECT_EQ(ColorSet::GetColor("TOP_BG0"), page.DarkColor);
    EXPECT_EQ(ColorSet::GetColor(page, UIType::VERSION::NORMAL), page.DarkColor);
    EXPECT_EQ(ColorSet::GetColor(page, UIType::VERSION::ZEP), page.ZEPColor);
    EXPECT_EQ(ColorSet::GetColor("NOT_A_LABEL"), (Color { 0, 1, 0, 1 }));
    const auto luminance = [](Color c) {
        const auto channel = [](float v) { return v <= 0.03928f ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
    };
    const double card = luminance(page.DarkColor);
    for (const char* text : { "FONT0", "STEP_FONT_UNFOCUS", "HEART_FONT_DESC", "GRAPH_STEP", "GRAPH_HEART", "GRAPH_BP" }) {
        const double l = luminance(ColorSet::GetColor(text));
        // The WCAG contrast ratio: black on white gives 1.05 / 0.05 = 21. Taking max and min lets
        // the text be the lighter or the darker of the two.
        EXPECT_GE((std::max(l, card) + 0.05) / (std::min(l, card) + 0.05), 4.5) << text;
    }
    CurrentTheme::Set(Theme::LIGHT);
    EXPECT_EQ(ColorSet::GetColor("TOP_BG0"), Color::White());
}

} // namespace
} // namespace nv

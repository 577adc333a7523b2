/*
 * Checks that the colour label inside an object's name decides which colour its Image or Text
 * takes for a given edition. An image whose name has no label, or one that is not known, keeps its
 * colour and the call returns false.
 */
#include "ui/localization/scene/ColorSetRecolor.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

namespace nv {
namespace {

TEST(ColorSetRecolorTest, ObjectsWithAColourLabelTakeTheEditionsColour)
{
    GameObject root("Root");
    auto& labelled = root.AddChild("Panel_NVC_TOP_BG2").AddComponent<Image>();
    auto& plain = root.AddChild("Panel").AddComponent<Image>();
    auto& unknown = root.AddChild("Panel_NVC_NOT_A_LABEL").AddComponent<Image>();
    // Both start from a colour that differs from the expected one, so an unwanted recolour would
    // show in the checks below.
    plain.SetColor(Color::FromRgb(0x123456));
    unknown.SetColor(Color::FromRgb(0x123456));

    EXPECT_TRUE(ColorSetRecolor::ChangeImageColor(labelled, UIType::VERSION::ZEP));
    EXPECT_EQ(labelled.GetColor(), Color::FromRgb(0x495963));
    EXPECT_FALSE(ColorSetRecolor::ChangeImageColor(plain, UIType::VERSION::ZEP));
    EXPECT_FALSE(ColorSetRecolor::ChangeImageColor(unknown, UIType::VERSION::NORMAL));
    EXPECT_EQ(plain.GetColor(), Color::FromRgb(0x123456));
    EXPECT_EQ(unknown.GetColor(), Color::FromRgb(0x123456));

    auto& text = root.AddChild("Caption_NVC_FONT0").AddComponent<Text>();
    ColorSetRecolor::ChangeTextColor(text, UIType::VERSION::NORMAL);
    EXPECT_EQ(text.GetColor(), Color::FromRgb(0x019CDF));
    // The same text is recoloured a second time, which shows that the label is read from the name
    // again and not used up by the first call.
    ColorSetRecolor::ChangeTextColor(text, UIType::VERSION::ZEP);
    EXPECT_EQ(text.GetColor(), Color::FromRgb(0xFFFFFF));
}

} // namespace
} // namespace nv

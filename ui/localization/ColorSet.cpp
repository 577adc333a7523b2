/*
 * Maps colour labels to colours from one constant table. A label comes straight from a caller or
 * is cut out of an object's name by FindColorDef, whose result then goes to the GetColor overload
 * that picks the edition. Light or dark is asked of CurrentTheme on each call, so a colour fetched
 * earlier does not follow a later change. Lookups scan from the top and compare labels exactly,
 * case included.
 */
#include "ui/localization/ColorSet.h"

#include "engine/layout/Theme.h"

namespace nv {
namespace {

constexpr Color C(unsigned rgb) { return Color::FromRgb(rgb); }
constexpr Color TRANSPARENT = Color::Clear();

// Each row is label, NORMAL, ZEP, dark: TOP_BG2 gives 0x019CDF, 0x495963 and 0x0B6A96. The count
// is part of the type Definitions returns, so a new row changes it here, there and in the header.
constexpr std::array<ColorSet::ColorDef, 35> COLOR_DEFS = { {
    { "CAM_BG", C(0xFFFFFF), C(0xF3F7FC), C(0x0F151A) },
    { "FONT0", C(0x019CDF), C(0xFFFFFF), C(0x019CDF) },
    { "TOP_BG0", C(0xFFFFFF), C(0x5FB7E3), C(0x1B242B) },
    { "TOP_BG1", C(0xFFFFFF), C(0xF3F7FC), C(0x1B242B) },
    { "TOP_BG2", C(0x019CDF), C(0x495963), C(0x0B6A96) },
    { "RING_COLOR", C(0x019CDF), C(0xFFFFFF), C(0x019CDF) },
    { "RING_BG", C(0xD7D7D7), C(0x80898D), C(0x33414B) },
    { "GRAPH_STEP", C(0x6953FF), C(0x3575E4), C(0x8C7BFF) },
    { "GRAPH_HEART", C(0xAF0053), C(0xFF5353), C(0xFF4F8B) },
    { "GRAPH_BP", C(0xFC9D00), C(0xFFA853), C(0xFCA726) },
    { "GRAPH_SLEEP_L", C(0x57E669), C(0x57E769), C(0x57E669) },
    { "GRAPH_SLEEP_D", C(0x599A4C), C(0x599B4C), C(0x599A4C) },
    { "GRAPH_SLEEP_W", C(0xF17346), C(0xF27346), C(0xF17346) },
    { "GRID_COLOR0", C(0xF2F6FB), C(0xEBFBFF), C(0x232E36) },
    { "GRID_COLOR1", C(0xFFFFFF), C(0xFFFFFF), C(0x1B242B) },
    { "STEP_BG_H", C(0x6953FF), C(0x3575E4), C(0x6953FF) },
    { "STEP_BG_H_LINE", C(0x4420B7), TRANSPARENT, C(0x4420B7) },
    { "STEP_BG_C", C(0xFFFFFF), C(0xEBEFF3), C(0x1B242B) },
    { "STEP_FONT_FOCUS", C(0xFFFFFF), C(0xFFFFFF), C(0xFFFFFF) },
    { "STEP_FONT_UNFOCUS", C(0x495963), C(0x5395FF), C(0xB3C0C8) },
    { "HEART_BG_H", C(0xFF2A00), C(0xFF5353), C(0xFF2A00) },
    { "HEART_BG_H_LINE", C(0xAF0053), TRANSPARENT, C(0xAF0053) },
    { "HEART_BG_C", C(0xFFFFFF), C(0xEBEFF3), C(0x1B242B) },
    { "HEART_FONT_DESC", C(0xDB2C00), C(0x4B86E6), C(0xFF7A5C) },
    { "BP_BG_H", C(0xFFCE00), C(0xFFA853), C(0xFFCE00) },
    { "BP_BG_H_LINE", C(0xFC9D00), TRANSPARENT, C(0xFC9D00) },
    { "BP_BG_C", C(0xFFFFFF), C(0xEBEFF3), C(0x1B242B) },
    { "SLEEP_BG_C", C(0xFFFFFF), C(0xEBEFF3), C(0x1B242B) },
    { "SETTING_BG", C(0xFFFFFF), C(0xF3F7FC), C(0x1B242B) },
    { "TEXT_WINDOW_BG", C(0xFBFBFB), C(0xFFFFFF), C(0x263139) },
    { "STRESS_GRAPH_REL", C(0x0FB7F2), C(0x0000FF), C(0x0FB7F2) },
    { "STRESS_GRAPH_WEAK", C(0x57E669), C(0x00FF00), C(0x57E669) },
    { "STRESS_GRAPH_MID", C(0xFAEC21), C(0xFFEB04), C(0xFAEC21) },
    { "STRESS_GRAPH_STRONG", C(0xFF5353), C(0xFF0000), C(0xFF5353) },
    { "STRESS_GRAPH_LINE", C(0xFF5353), C(0xFF0000), C(0xFF5353) },
} };

} // namespace

const std::array<ColorSet::ColorDef, 35>& ColorSet::Definitions() { return COLOR_DEFS; }

Color ColorSet::GetColor(std::string_view label)
{
    for (const auto& def : COLOR_DEFS)
        if (def.Label == label)
            return CurrentTheme::IsDark() ? def.DarkColor : def.NormalColor;
    return { 0, 1, 0, 1 };
}

Color ColorSet::GetColor(const ColorDef& colorDef, UIType::VERSION versionType)
{
    switch (versionType) {
    case UIType::VERSION::NORMAL:
        return CurrentTheme::IsDark() ? colorDef.DarkColor : colorDef.NormalColor;
    // ZEP has one colour per label, so the dark setting has no effect here.
    case UIType::VERSION::ZEP:
        return colorDef.ZEPColor;
    }
    // Reached only by a value outside the enumerators, since both cases return.
    return Color::Clear();
}

std::optional<ColorSet::ColorDef> ColorSet::FindColorDef(std::string_view objectName)
{
    if (objectName.find("_NVC_") == std::string_view::npos)
        return std::nullopt;
    // The last prefix counts, and the check above means one exists. In "Panel_NVC_TOP_BG0" it
    // starts at 6, so skipping its three characters and the underscore leaves "TOP_BG0" from 10.
    const size_t at = objectName.rfind(LABEL_PREFIX);
    // "Panel_NVC_NVC" ends in the prefix itself: there is no character after it to skip.
    if (at + LABEL_PREFIX.size() >= objectName.size())
        return std::nullopt;
    const std::string_view label = objectName.substr(at + LABEL_PREFIX.size() + 1);
    for (const auto& def : COLOR_DEFS)
        if (def.Label == label)
            return def;
    return std::nullopt;
}

} // namespace nv

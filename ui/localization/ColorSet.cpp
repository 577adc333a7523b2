/*
 * Holds the fixed colour table and the lookups into it. A caller either asks for a label directly,
 * or passes an object name to FindColorDef and gives the definition it returns to GetColor with
 * the edition wanted. The table is constant, so lookups share no changing state.
 */
#include "ui/localization/ColorSet.h"

namespace nv {
namespace {

constexpr Color C(unsigned rgb) { return Color::FromRgb(rgb); }
constexpr Color TRANSPARENT = Color::Clear();

// Labels must match exactly, including case, and a search takes the first match. The array size is
// repeated in the header's Definitions, so adding a row means changing both.
constexpr std::array<ColorSet::ColorDef, 35> COLOR_DEFS = { {
    { "CAM_BG", C(0xFFFFFF), C(0xF3F7FC) },
    { "FONT0", C(0x019CDF), C(0xFFFFFF) },
    { "TOP_BG0", C(0xFFFFFF), C(0x5FB7E3) },
    { "TOP_BG1", C(0xFFFFFF), C(0xF3F7FC) },
    { "TOP_BG2", C(0x019CDF), C(0x495963) },
    { "RING_COLOR", C(0x019CDF), C(0xFFFFFF) },
    { "RING_BG", C(0xD7D7D7), C(0x80898D) },
    { "GRAPH_STEP", C(0x6953FF), C(0x3575E4) },
    { "GRAPH_HEART", C(0xAF0053), C(0xFF5353) },
    { "GRAPH_BP", C(0xFC9D00), C(0xFFA853) },
    { "GRAPH_SLEEP_L", C(0x57E669), C(0x57E769) },
    { "GRAPH_SLEEP_D", C(0x599A4C), C(0x599B4C) },
    { "GRAPH_SLEEP_W", C(0xF17346), C(0xF27346) },
    { "GRID_COLOR0", C(0xF2F6FB), C(0xEBFBFF) },
    { "GRID_COLOR1", C(0xFFFFFF), C(0xFFFFFF) },
    { "STEP_BG_H", C(0x6953FF), C(0x3575E4) },
    { "STEP_BG_H_LINE", C(0x4420B7), TRANSPARENT },
    { "STEP_BG_C", C(0xFFFFFF), C(0xEBEFF3) },
    { "STEP_FONT_FOCUS", C(0xFFFFFF), C(0xFFFFFF) },
    { "STEP_FONT_UNFOCUS", C(0x495963), C(0x5395FF) },
    { "HEART_BG_H", C(0xFF2A00), C(0xFF5353) },
    { "HEART_BG_H_LINE", C(0xAF0053), TRANSPARENT },
    { "HEART_BG_C", C(0xFFFFFF), C(0xEBEFF3) },
    { "HEART_FONT_DESC", C(0xDB2C00), C(0x4B86E6) },
    { "BP_BG_H", C(0xFFCE00), C(0xFFA853) },
    { "BP_BG_H_LINE", C(0xFC9D00), TRANSPARENT },
    { "BP_BG_C", C(0xFFFFFF), C(0xEBEFF3) },
    { "SLEEP_BG_C", C(0xFFFFFF), C(0xEBEFF3) },
    { "SETTING_BG", C(0xFFFFFF), C(0xF3F7FC) },
    { "TEXT_WINDOW_BG", C(0xFBFBFB), C(0xFFFFFF) },
    { "STRESS_GRAPH_REL", C(0x0FB7F2), C(0x0000FF) },
    { "STRESS_GRAPH_WEAK", C(0x57E669), C(0x00FF00) },
    { "STRESS_GRAPH_MID", C(0xFAEC21), C(0xFFEB04) },
    { "STRESS_GRAPH_STRONG", C(0xFF5353), C(0xFF0000) },
    { "STRESS_GRAPH_LINE", C(0xFF5353), C(0xFF0000) },
} };

} // namespace

const std::array<ColorSet::ColorDef, 35>& ColorSet::Definitions() { return COLOR_DEFS; }

Color ColorSet::GetColor(std::string_view label)
{
    for (const auto& def : COLOR_DEFS)
        if (def.Label == label)
            return def.NormalColor;
    return { 0, 1, 0, 1 };
}

Color ColorSet::GetColor(const ColorDef& colorDef, UIType::VERSION versionType)
{
    switch (versionType) {
    case UIType::VERSION::NORMAL:
        return colorDef.NormalColor;
    case UIType::VERSION::ZEP:
        return colorDef.ZEPColor;
    }
    // Reached only by a value outside the enumerators; the result is then fully transparent.
    return Color::Clear();
}

// Takes the label from the end of an object name. For "Title_NVC_TOP_BG2" the last "NVC" is at 6,
// so the label starts at 6 + 3 + 1 = 10 and is "TOP_BG2". A name without the marker, or with a
// label not in the table, gives nullopt.
std::optional<ColorSet::ColorDef> ColorSet::FindColorDef(std::string_view objectName)
{
    if (objectName.find("_NVC_") == std::string_view::npos)
        return std::nullopt;
    // The check above guarantees a match here, so the position is never npos.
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

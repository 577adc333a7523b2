// Fixed labels must fit where the layouts put them, in every language, at the toolkit's type sizes
// on the 1080-unit canvas. The widths are those of a page title between the back button and the
// right edge, a switch row, and a button in a row of three.

#include "engine/text/TtfTextRasterizer.h"
#include "engine/ui/Style.h"
#include "platform/AppPaths.h"
#include "ui/localization/LocalizationTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nv {
namespace {

struct Slot {
    const char* what;
    float fontSize;
    int maxWidth;
    std::vector<std::string> prefixes; // a key matches a prefix ending in "_" or equals the entry
};

const Slot SLOTS[] = {
    { "page title", Style::FONT_TITLE, 780, { "title_" } },
    { "switch row", Style::FONT_LABEL, 760, { "setting_", "noti_" } },
    { "short button", Style::FONT_LABEL, 340,
        { "tab_", "day_", "ok", "cancel", "close", "stop", "connect", "login", "button_later", "button_done",
            "button_agree", "button_disagree", "button_history", "button_start_measure", "label_year",
            "label_month", "label_day", "label_hour", "label_minute" } },
};

bool Matches(const std::string& key, const std::string& prefix)
{
    return prefix.ends_with('_') ? key.starts_with(prefix) : key == prefix;
}

TEST(LocalizationFitTest, FixedLabelsFitTheirPlaceInEveryLanguage)
{
    const auto table = LocalizationTable::LoadCsv(AppPaths::AssetDir() / "localization/strings.csv");
    TtfTextRasterizer rasterizer;
    for (const auto& slot : SLOTS) {
        int checked = 0;
        for (const auto& row : table.Rows()) {
            bool wanted = false;
            for (const auto& prefix : slot.prefixes)
                wanted = wanted || Matches(row.key, prefix);
            if (!wanted)
                continue;
            ++checked;
            for (size_t c = 0; c < LOCALIZATION_COLUMNS.size(); ++c) {
                TextRequest request;
                request.text = row.cells[c];
                request.language = std::string(LOCALIZATION_COLUMNS[c]);
                request.pixelSize = static_cast<int>(slot.fontSize);
                const auto [width, height] = rasterizer.Measure(request);
                EXPECT_LE(width, slot.maxWidth) << slot.what << ": " << row.key << " in " << request.language
                                                << " \"" << row.cells[c] << '"';
            }
        }
        EXPECT_GT(checked, 0) << slot.what;
    }
}

} // namespace
} // namespace nv

// The row labels of the two profile pages fit beside their values in every language, and the
// caption of each fixed-text page fits its header, at the sizes the layouts give them.

#include "engine/text/TtfTextRasterizer.h"
#include "engine/ui/Style.h"
#include "platform/AppPaths.h"
#include "ui/localization/LocalizationTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nv {
namespace {

// One place in a layout and the string keys that can appear there. Each key is measured with this
// font size and weight and must not exceed maxWidth, in the pixels that Measure returns.
struct Slot {
    const char* what;
    float fontSize;
    bool bold;
    int maxWidth;
    std::vector<std::string> keys;
};

const Slot SLOTS[] = {
    { "editable row label", Style::FONT_LABEL, false, 460,
        { "label_sex", "birthday", "height", "body_weight", "target_steps", "name" } },
    { "account row label", Style::FONT_LABEL, false, 400, { "label_mail", "label_company" } },
    { "editable row value", Style::FONT_LABEL, false, 400, { "man", "woman" } },
    { "section caption", 38, true, 912, { "label_account", "title_profile" } },
    { "text page caption", Style::FONT_TITLE, true, 876,
        { "title_privacy_policy", "title_information", "title_license", "title_initial_setting" } },
    { "wide button", Style::FONT_LABEL, true, 936, { "login", "logout" } },
};

TEST(ProfileLabelFitTest, LabelsFitTheirPlaceInEveryLanguage)
{
    const auto table = LocalizationTable::LoadCsv(AppPaths::AssetDir() / "localization/strings.csv");
    TtfTextRasterizer rasterizer;
    for (const auto& slot : SLOTS) {
        for (const auto& key : slot.keys) {
            const loc_string* found = nullptr;
            // There is no early exit, so the last row with the key would win. The pointer refers
            // into the table's rows and stays usable while the table lives.
            for (const auto& row : table.Rows())
                if (row.key == key)
                    found = &row;
            ASSERT_NE(found, nullptr) << key;
            // The index c picks both the cell and the language name, so the cells of a row must be
            // in the order of LOCALIZATION_COLUMNS.
            for (size_t c = 0; c < LOCALIZATION_COLUMNS.size(); ++c) {
                TextRequest request;
                request.text = found->cells[c];
                request.language = std::string(LOCALIZATION_COLUMNS[c]);
                // The cast drops any fraction; a whole size such as 38 passes unchanged.
                request.pixelSize = static_cast<int>(slot.fontSize);
                request.bold = slot.bold;
                const auto [width, height] = rasterizer.Measure(request);
                // A text exactly as wide as its place still fits. EXPECT rather than ASSERT lets
                // one run list every text that is too wide.
                EXPECT_LE(width, slot.maxWidth) << slot.what << ": " << key << " in " << request.language << " \""
                                                << found->cells[c] << '"';
            }
        }
    }
}

} // namespace
} // namespace nv

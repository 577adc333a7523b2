// The fit search skips sizes; over the application's own strings it must land on the size that
// trying every size from the top finds.

#include "engine/text/TtfTextRasterizer.h"
#include "engine/ui/TextFit.h"
#include "platform/AppPaths.h"
#include "ui/localization/LocalizationTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nv {
namespace {

int StepwiseFitSize(TextRasterizer& rasterizer, TextRequest request, const TextFitBox& box, int smallest)
{
    for (int size : FitSizes(request.pixelSize, smallest)) {
        request.pixelSize = size;
        if (FitsBox(rasterizer, request, box))
            return size;
    }
    return 0;
}

TEST(TextFitSearchTest, FindsTheSizeAStepwiseSearchFinds)
{
    struct Box {
        int pixelSize;
        int wrapWidth; // 0: one line that may only shrink
        TextFitBox box;
    };
    // A one-line label, a wrapped paragraph box, a two-line row, a narrow button.
    const Box boxes[] = {
        { 40, 0, { 300, 50, 0 } },
        { 34, 420, { 420, 110, 0 } },
        { 30, 260, { 260, 400, 2 } },
        { 48, 0, { 150, 60, 0 } },
    };
    const char* languages[] = { "japanese", "english", "thai", "french", "russian", "korean" };
    const auto table = LocalizationTable::LoadCsv(AppPaths::AssetDir() / "localization/strings.csv");
    TtfTextRasterizer rasterizer;
    int shrunk = 0, none = 0;
    for (size_t r = 0; r < table.Rows().size(); ++r) {
        const auto& row = table.Rows()[r];
        for (size_t c = 0; c < LOCALIZATION_COLUMNS.size(); ++c) {
            const std::string language(LOCALIZATION_COLUMNS[c]);
            if (std::find(std::begin(languages), std::end(languages), language) == std::end(languages) || row.cells[c].empty())
                continue;
            for (const Box& b : boxes) {
                TextRequest request;
                request.text = row.cells[c];
                request.language = language;
                request.pixelSize = b.pixelSize;
                request.wrapWidth = b.wrapWidth;
                const int smallest = b.pixelSize * 7 / 10;
                const int expected = StepwiseFitSize(rasterizer, request, b.box, smallest);
                ASSERT_EQ(FitPixelSize(rasterizer, request, b.box, smallest), expected)
                    << row.key << " in " << language << " at " << b.pixelSize << " px, box " << b.box.maxWidth << " x "
                    << b.box.maxHeight;
                shrunk += expected > 0 && expected < b.pixelSize;
                none += expected == 0;
            }
        }
    }
    // Enough of each answer for the comparison to mean something.
    EXPECT_GT(shrunk, 100);
    EXPECT_GT(none, 100);
}

} // namespace
} // namespace nv

// The fit search skips sizes and the line breaker starts each line's search where the widths point;
// over the application's own strings both must land where trying every size from the top, and
// every break opportunity from the line's start, lands.

#include "engine/text/LineBreaker.h"
#include "engine/text/TtfTextRasterizer.h"
#include "engine/ui/TextFit.h"
#include "platform/AppPaths.h"
#include "ui/localization/LocalizationTable.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <memory>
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

// The Later button in Malay: "Kemudian" is wider than the button at full size. Wrapped, it would
// be cut into "Kemudia" and "n" and fit the height; a label shrinks until the word fits first.
TEST(TextFitSearchTest, AWordTooWideShrinksBeforeItIsCut)
{
    TtfTextRasterizer rasterizer;
    TextRequest request;
    request.text = "Kemudian";
    request.language = "malay";
    request.pixelSize = 40;
    request.wrapWidth = 0;
    const int full = rasterizer.Measure(request).first;
    request.wrapWidth = full * 9 / 10;
    const TextFitBox box { request.wrapWidth, 200, 0 };
    ASSERT_TRUE(FitsBox(rasterizer, request, box)); // two lines fit the box's height
    ASSERT_TRUE(rasterizer.SplitsWord(request));
    TextFitBox whole = box;
    whole.wholeWords = true;
    EXPECT_FALSE(FitsBox(rasterizer, request, whole));
    const int size = FitPixelSize(rasterizer, request, whole, 20);
    ASSERT_GT(size, 0);
    EXPECT_LT(size, 40);
    request.pixelSize = size;
    EXPECT_FALSE(rasterizer.SplitsWord(request));
    EXPECT_EQ(rasterizer.Measure(request).second, [&] {
        TextRequest line = request;
        line.wrapWidth = 0;
        return rasterizer.Measure(line).second;
    }()) << "one line";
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

TEST(TextFitSearchTest, LinesEndWhereAScanFromEachLineStartEndsThem)
{
    const char* languages[] = { "japanese", "english", "thai", "french", "korean", "chinesesimplified", "german" };
    const int widths[] = { 435, 260, 120 };
    const auto table = LocalizationTable::LoadCsv(AppPaths::AssetDir() / "localization/strings.csv");
    TtfTextRasterizer rasterizer;
    std::map<std::string, std::unique_ptr<LineBreaker>> breakers;
    int wrapped = 0;
    for (const auto& row : table.Rows()) {
        for (size_t c = 0; c < LOCALIZATION_COLUMNS.size(); ++c) {
            const std::string language(LOCALIZATION_COLUMNS[c]);
            if (std::find(std::begin(languages), std::end(languages), language) == std::end(languages))
                continue;
            auto& breaker = breakers[language];
            if (!breaker)
                breaker = std::make_unique<LineBreaker>(language);
            const std::string& text = row.cells[c];
            for (int width : widths) {
                const auto measure = [&](std::string_view s) {
                    TextRequest line;
                    line.text = std::string(s);
                    line.language = language;
                    line.pixelSize = 21;
                    return rasterizer.Measure(line).first;
                };
                // The breaker's estimate comes from the width of a whole paragraph that does not fit;
                // told that it is immeasurably wide, it scans every opportunity from each line's start.
                const auto scanning = [&](std::string_view s) {
                    const int w = measure(s);
                    const bool paragraph = text.find(std::string(s) + "\n") == 0 || text == s
                        || text.find("\n" + std::string(s) + "\n") != std::string::npos || text.ends_with("\n" + std::string(s));
                    return paragraph && w > width ? INT_MAX / 2 : w;
                };
                const std::vector<std::string> lines = breaker->Break(text, width, measure);
                ASSERT_EQ(lines, breaker->Break(text, width, scanning)) << row.key << " in " << language << " at " << width;
                wrapped += lines.size() > 2;
            }
        }
    }
    EXPECT_GT(wrapped, 500);
}

} // namespace
} // namespace nv

// What the measure cache and the resized fonts must not change: every size and every pixel equals
// what a rasterizer that has just opened its fonts gives for the same request.

#include "engine/render/Texture.h"
#include "engine/text/TtfTextRasterizer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nv {
namespace {

TextRequest Request(std::string text, std::string language, int size, int wrap = 0, bool bold = false)
{
    TextRequest r;
    r.text = std::move(text);
    r.language = std::move(language);
    r.pixelSize = size;
    r.wrapWidth = wrap;
    r.bold = bold;
    return r;
}

std::vector<unsigned char> Pixels(const RasterizedText& text)
{
    std::vector<unsigned char> out;
    if (!text.texture)
        return out;
    SDL_Surface* s = text.texture->Surface();
    for (int y = 0; y < s->h; ++y) {
        const auto* row = static_cast<const unsigned char*>(s->pixels) + y * s->pitch;
        out.insert(out.end(), row, row + s->w * 4);
    }
    return out;
}

// Japanese with a Latin fallback run, Thai with its marks, Latin in the CJK face, bold, wrapped.
const TextRequest SAMPLES[] = {
    Request("体重と体脂肪率 Body 62.4 kg", "japanese", 31),
    Request("การนอนหลับ ก้าวเดิน", "thai", 29),
    Request("Fréquence cardiaque moyenne", "french", 27, 0, true),
    Request("歩数の目標を設定すると、達成した日に通知します。", "japanese", 33, 260),
    Request("Sleep, steps and heart rate from your band", "english", 30, 240),
};

TEST(TtfTextRasterizerResizeTest, FontsSetToANewSizeDrawWhatFreshlyOpenedOnesDraw)
{
    TtfTextRasterizer reused;
    for (const TextRequest& sample : SAMPLES) {
        SCOPED_TRACE(sample.text);
        // Measured first, as a fitted label is; then through more sizes than any face keeps open,
        // so that its fonts were set from size to size before the measured lines are drawn.
        const auto measured = reused.Measure(sample);
        for (int size = 12; size < 48; size += 2) {
            TextRequest other = sample;
            other.pixelSize = size;
            other.text += " ";
            reused.Rasterize(other);
        }
        const RasterizedText drawn = reused.Rasterize(sample);
        TtfTextRasterizer fresh;
        const RasterizedText expected = fresh.Rasterize(sample);
        EXPECT_EQ(drawn.width, expected.width);
        EXPECT_EQ(drawn.height, expected.height);
        EXPECT_EQ(measured, std::make_pair(expected.width, expected.height));
        EXPECT_TRUE(Pixels(drawn) == Pixels(expected)) << "pixels differ";
    }
    // Each of the few faces opened at most its share of sizes, however many sizes it drew at.
    EXPECT_LE(reused.FontOpens(), 12u) << "sizes are set on open fonts, not opened anew";
}

// Each field of a request but the alignment gives a measure of its own; language switches
// included, since the same text measures differently in another language's face.
TEST(TtfTextRasterizerMeasureCacheTest, EveryFieldButAlignmentKeysTheMeasure)
{
    const TextRequest base = Request("設定 Settings 設定", "japanese", 30, 200);
    std::vector<TextRequest> variants(6, base);
    variants[1].language = "english";
    variants[2].text = "設定 Settings 設定 設定 Settings";
    variants[3].pixelSize = 36;
    variants[4].wrapWidth = 90;
    variants[5].bold = true;
    TtfTextRasterizer cached;
    for (const TextRequest& v : variants)
        cached.Measure(v);
    ASSERT_EQ(cached.MeasureCacheSize(), variants.size());
    for (const TextRequest& v : variants) {
        SCOPED_TRACE(v.language + " " + v.text + " " + std::to_string(v.pixelSize) + " " + std::to_string(v.wrapWidth));
        TtfTextRasterizer fresh;
        EXPECT_EQ(cached.Measure(v), fresh.Measure(v));
    }
    std::vector<std::pair<int, int>> sizes;
    for (const TextRequest& v : variants)
        sizes.push_back(cached.Measure(v));
    for (size_t i = 1; i < sizes.size(); ++i)
        EXPECT_NE(sizes[i], sizes[0]) << "variant " << i << " measured as the base";

    const size_t breaks = cached.LineBreaks();
    TextRequest centred = base;
    centred.align = TextAlign::MIDDLE_CENTER;
    EXPECT_EQ(cached.Measure(centred), sizes[0]);
    // The drawing reuses the measured lines.
    const RasterizedText drawn = cached.Rasterize(centred);
    EXPECT_EQ(std::make_pair(drawn.width, drawn.height), sizes[0]);
    EXPECT_EQ(cached.LineBreaks(), breaks);
    EXPECT_EQ(cached.MeasureCacheSize(), variants.size());
}

TEST(TtfTextRasterizerMeasureCacheTest, KeepsItsBoundDroppingTheLeastRecentlyUsed)
{
    TtfTextRasterizer::Limits limits;
    limits.maxMeasures = 2;
    TtfTextRasterizer text(limits);
    text.Measure(Request("one", "english", 30));
    text.Measure(Request("two", "english", 30));
    text.Measure(Request("one", "english", 30)); // "two" is now the oldest
    text.Measure(Request("three", "english", 30));
    EXPECT_EQ(text.MeasureCacheSize(), 2u);
    const size_t breaks = text.LineBreaks();
    text.Measure(Request("one", "english", 30));
    EXPECT_EQ(text.LineBreaks(), breaks);
    EXPECT_EQ(text.Measure(Request("two", "english", 30)), TtfTextRasterizer().Measure(Request("two", "english", 30)));
    EXPECT_EQ(text.LineBreaks(), breaks + 1);

    // A text too big for the cache's bytes is measured all the same, and not kept.
    limits.maxMeasureBytes = 64;
    TtfTextRasterizer small(limits);
    const TextRequest long_ = Request(std::string(200, 'w'), "english", 20, 300);
    EXPECT_EQ(small.Measure(long_), TtfTextRasterizer().Measure(long_));
    EXPECT_EQ(small.MeasureCacheSize(), 0u);
}

} // namespace
} // namespace nv

/*
 * Rasterizes text in the real fonts and inspects the resulting pixels, sizes and cache counters,
 * then checks how languages map to font families. A request carries text, language, size, wrap
 * width, alignment and weight; the rasterizer turns it into a texture with its width and height,
 * or hands back the texture it already holds for an equal request. Two helpers read ink from the
 * alpha channel, which lets the tests compare weight and alignment without stored images. Counter
 * checks depend on the order of calls, since every request may change what the cache holds.
 */
#include "engine/render/Texture.h"
#include "engine/text/FontCatalog.h"
#include "engine/text/TtfTextRasterizer.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace nv {
namespace {

// Pixels with some glyph coverage.
int InkedPixels(const RasterizedText& text)
{
    // Empty text has no texture, so it counts as no ink instead of being dereferenced.
    if (!text.texture)
        return 0;
    SDL_Surface* s = text.texture->Surface();
    int n = 0;
    for (int y = 0; y < s->h; ++y) {
        // Rows are stepped by pitch, which may be larger than four bytes times the width. Byte 3
        // of each pixel is its alpha, and the threshold of 64 leaves out the faint edges of
        // antialiased glyphs.
        const auto* row = static_cast<const unsigned char*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < s->w; ++x)
            n += row[x * 4 + 3] > 64 ? 1 : 0;
    }
    return n;
}

// Leftmost column with coverage in the given row band.
int FirstInkedColumn(const RasterizedText& text, int y0, int y1)
{
    SDL_Surface* s = text.texture->Surface();
    // Columns are the outer loop, so the first hit is the leftmost ink in the band, whichever row
    // it is in. A band without ink gives -1. The text must have a texture, as there is no check
    // for one here.
    for (int x = 0; x < s->w; ++x)
        for (int y = y0; y < y1 && y < s->h; ++y)
            if (static_cast<const unsigned char*>(s->pixels)[y * s->pitch + x * 4 + 3] > 64)
                return x;
    return -1;
}

TextRequest Request(std::string text, std::string language, int size = 32)
{
    TextRequest r;
    r.text = std::move(text);
    r.language = std::move(language);
    r.pixelSize = size;
    return r;
}

// GoogleTest builds a new fixture for each test, so the cache and its counters start afresh and
// exact counts can be expected.
class TtfTextRasterizerTest : public testing::Test {
protected:
    TtfTextRasterizer text;
};

TEST_F(TtfTextRasterizerTest, TextInEveryScriptHasInk)
{
    const std::pair<const char*, const char*> samples[] = {
        { "japanese", "こんにちは、世界" },
        { "thai", "สวัสดีครับ" },
        { "korean", "안녕하세요" },
        { "chinesetraditional", "繁體中文" },
        { "russian", "Привет" },
        { "english", "Hello" },
    };
    for (const auto& [language, sample] : samples) {
        const RasterizedText out = text.Rasterize(Request(sample, language));
        EXPECT_GT(out.width, 0) << language;
        EXPECT_GT(InkedPixels(out), 40) << language;
    }
}

TEST_F(TtfTextRasterizerTest, GlyphsAreWhiteWithCoverageInAlpha)
{
    const RasterizedText out = text.Rasterize(Request("日本", "japanese"));
    ASSERT_TRUE(out.texture);
    SDL_Surface* s = out.texture->Surface();
    const auto* px = static_cast<const unsigned char*>(s->pixels);
    // Every seventh pixel is enough of a sample. The running index is split into row and column
    // because of the pitch: in a surface 64 wide, index 70 is row 1, column 6. Transparent pixels
    // are checked too, so the colour must be white even where there is no glyph.
    for (int i = 0; i < s->w * s->h; i += 7) {
        const unsigned char* p = px + (i / s->w) * s->pitch + (i % s->w) * 4;
        ASSERT_EQ(p[0], 255);
        ASSERT_EQ(p[1], 255);
        ASSERT_EQ(p[2], 255);
    }
}

TEST_F(TtfTextRasterizerTest, JapaneseInTheEnglishFaceFallsBackToCjk)
{
    // The English face has no kana; without fallback each character would be a narrow box.
    const auto inEnglish = text.Measure(Request("ひらがな", "english"));
    // The same width in both languages shows that the fallback uses glyphs of the same advance.
    // Kana are one em wide, so four at size 32 come to about 128 pixels.
    const auto inJapanese = text.Measure(Request("ひらがな", "japanese"));
    EXPECT_EQ(inEnglish.first, inJapanese.first);
    EXPECT_NEAR(inEnglish.first, 4 * 32, 4);
}

TEST_F(TtfTextRasterizerTest, WrapsInsideTheWidth)
{
    TextRequest r = Request("これは折り返しのある長い日本語の文章です。幅の中に収まります。", "japanese");
    r.wrapWidth = 200;
    const RasterizedText out = text.Rasterize(r);
    EXPECT_LE(out.width, 200);
    // The lower bound shows that lines are filled before they break: six characters of 32 pixels
    // make 192, and a seventh would pass 200.
    EXPECT_GT(out.width, 150);
    const int oneLine = text.Rasterize(Request("あ", "japanese")).height;
    // The text has 31 characters, about 992 pixels in all, which cannot fit in fewer than five
    // lines of 200.
    EXPECT_GE(out.height, 5 * oneLine);

    r = Request("The quick brown fox jumps over the lazy dog", "english");
    r.wrapWidth = 220;
    const RasterizedText latin = text.Rasterize(r);
    EXPECT_LE(latin.width, 220);
    EXPECT_GE(latin.height, 2 * text.Rasterize(Request("T", "english")).height);
}

TEST_F(TtfTextRasterizerTest, ExplicitLineBreaksStackLines)
{
    // Three lines must be exactly three times as high as one, so no extra spacing may be added
    // between lines.
    const int one = text.Rasterize(Request("abc", "english")).height;
    EXPECT_EQ(text.Rasterize(Request("abc\ndef\nghi", "english")).height, 3 * one);
}

TEST_F(TtfTextRasterizerTest, LinesAlignWithinTheBlock)
{
    struct Case {
        TextAlign align;
        int expectedMin;
        int expectedMax;
    };
    // The second line is short; where its ink starts shows the alignment.
    const RasterizedText left = text.Rasterize(Request("WWWWWWWW\nii", "english"));
    // The row of Ws sets the width of the block, and the two lines are equally high, so half the
    // height is where the second one starts.
    const int width = left.width;
    const int line = left.height / 2;
    // Each range allows for the narrow "ii" and its side bearings: flush left it starts within 6
    // pixels, centred it starts up to 20 before the middle, and flush right it starts in the last
    // 30.
    for (const Case& c : { Case { TextAlign::UPPER_LEFT, 0, 6 }, Case { TextAlign::MIDDLE_CENTER, width / 2 - 20, width / 2 },
             Case { TextAlign::LOWER_RIGHT, width - 30, width } }) {
        TextRequest r = Request("WWWWWWWW\nii", "english");
        r.align = c.align;
        const RasterizedText out = text.Rasterize(r);
        // Only the second line's band is searched; the wide first line would otherwise hide the
        // difference between alignments.
        const int x = FirstInkedColumn(out, line, 2 * line);
        EXPECT_GE(x, c.expectedMin) << static_cast<int>(c.align);
        EXPECT_LE(x, c.expectedMax) << static_cast<int>(c.align);
    }
}

TEST_F(TtfTextRasterizerTest, BoldIsHeavier)
{
    TextRequest r = Request("太字 Bold", "japanese");
    const int regular = InkedPixels(text.Rasterize(r));
    r.bold = true;
    // Bold must have over a tenth more ink, so a regular count of 1000 needs at least 1101.
    EXPECT_GT(InkedPixels(text.Rasterize(r)), regular * 11 / 10);
}

TEST_F(TtfTextRasterizerTest, EmptyTextHasNoTexture)
{
    const RasterizedText out = text.Rasterize(Request("", "japanese"));
    EXPECT_FALSE(out.texture);
    EXPECT_EQ(out.width, 0);
}

TEST_F(TtfTextRasterizerTest, SameRequestComesFromTheCache)
{
    const RasterizedText a = text.Rasterize(Request("キャッシュ", "japanese"));
    const RasterizedText b = text.Rasterize(Request("キャッシュ", "japanese"));
    // Equal textures mean that the second call returned the stored one and did not draw an
    // identical copy.
    EXPECT_EQ(a.texture, b.texture);
    EXPECT_EQ(text.CacheHits(), 1u);
    TextRequest wrapped = Request("キャッシュ", "japanese");
    // Wrap width and pixel size are both part of the cache key, so changing either must give
    // another texture.
    wrapped.wrapWidth = 50;
    EXPECT_NE(text.Rasterize(wrapped).texture, a.texture);
    EXPECT_NE(text.Rasterize(Request("キャッシュ", "japanese", 33)).texture, a.texture);
}

TEST_F(TtfTextRasterizerTest, EachFontFileIsLoadedOnceForEverySize)
{
    text.Rasterize(Request("Size", "english", 20));
    // The baseline is taken after one size has been drawn. It may be more than one file, so later
    // counts are compared with it and not with a fixed number.
    const size_t files = text.FontFilesLoaded();
    EXPECT_GE(files, 1u);
    for (int size = 8; size <= 64; size += 4)
        EXPECT_GT(InkedPixels(text.Rasterize(Request("Size", "english", size))), 0) << size;
    EXPECT_EQ(text.FontFilesLoaded(), files);
    // Bold shares the files it needs with the regular face where they are the same file.
    TextRequest bold = Request("Size", "english", 20);
    bold.bold = true;
    text.Rasterize(bold);
    EXPECT_LE(text.FontFilesLoaded(), files * 2);
}

TEST_F(TtfTextRasterizerTest, SizesClosedAndReopenedStillDrawTheSameGlyphs)
{
    // More sizes than a face keeps open: the first is closed and later opened again from the
    // file's bytes, which must still be there.
    const RasterizedText first = text.Rasterize(Request("再び Again", "japanese", 18));
    const int ink = InkedPixels(first);
    // These 21 further sizes push size 18 out of the open ones.
    for (int size = 19; size < 40; ++size)
        text.Rasterize(Request("再び Again", "japanese", size));
    TextRequest again = Request("再び Again", "japanese", 18);
    again.wrapWidth = 1000; // a new cache key, so the text is shaped anew at size 18
    const RasterizedText second = text.Rasterize(again);
    EXPECT_EQ(second.width, first.width);
    EXPECT_EQ(InkedPixels(second), ink);
}

TEST(TtfTextRasterizerCacheTest, LeastRecentlyUsedIsDroppedFirst)
{
    // The first limit holds the cache to two entries, so the third text has to displace one.
    TtfTextRasterizer text(TtfTextRasterizer::Limits { 2, 64u << 20 });
    text.Rasterize(Request("one", "english"));
    text.Rasterize(Request("two", "english"));
    text.Rasterize(Request("one", "english")); // "two" is now the oldest
    text.Rasterize(Request("three", "english"));
    EXPECT_EQ(text.CacheSize(), 2u);
    const size_t misses = text.CacheMisses();
    // "one" has to be asked for before "two": bringing "two" back drops the least recently used
    // entry, which would be "one" if it had not just been used.
    text.Rasterize(Request("one", "english"));
    EXPECT_EQ(text.CacheMisses(), misses);
    text.Rasterize(Request("two", "english"));
    EXPECT_EQ(text.CacheMisses(), misses + 1);
}

TEST(FontCatalogTest, LanguagesMapToTheirFaces)
{
    const std::pair<const char*, const char*> table[] = {
        { "japanese", "Noto Sans CJK JP" },
        { "korean", "Noto Sans CJK KR" },
        { "chinesesimplified", "Noto Sans CJK SC" },
        { "chinesetraditional", "Noto Sans CJK TC" },
        { "thai", "Noto Sans Thai" },
        { "english", "Noto Sans" },
        { "russian", "Noto Sans" },
        { "vietnamese", "Noto Sans" },
    };
    for (const auto& [language, family] : table) {
        EXPECT_EQ(FontCatalog::PrimaryFamily(language), family);
        EXPECT_NO_THROW(TtfTextRasterizer::CheckFonts(language)) << language;
    }
}

TEST(FontCatalogTest, MissingFontNamesThePackage)
{
    try {
        FontCatalog::Find("Noto Sans CJK ZZ", false);
        // FAIL records the failure and returns from the test; it does not throw, so the handler
        // below cannot catch it.
        FAIL() << "expected FontMissingError";
    } catch (const FontMissingError& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find("Noto Sans CJK ZZ"), std::string::npos);
        EXPECT_NE(message.find("fonts-noto-cjk"), std::string::npos);
    }
    // The package depends on the family: Thai comes from the core package, not the CJK one named
    // above.
    EXPECT_EQ(FontCatalog::PackageFor("Noto Sans Thai"), "fonts-noto-core");
}

} // namespace
} // namespace nv

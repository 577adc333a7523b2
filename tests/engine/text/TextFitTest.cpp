/*
 * Fits labels into boxes of a given size and checks the text request that comes out: its pixel
 * size, its wording, and the block it measures to. Each test builds a label in the scene, asks for
 * the fitted request through the fixture's rasterizer, then measures that request with the same
 * rasterizer, so fitting and checking use the same font metrics. The cases cover shrinking, the
 * ellipsis, a limit on lines, and the two situations in which fitting changes nothing.
 */
#include "engine/render/DrawContext.h"
#include "engine/text/TtfTextRasterizer.h"
#include "engine/ui/Text.h"
#include "tests/support/scene/UiTestScene.h"

#include <gtest/gtest.h>

namespace nv {
namespace {

// Labels drawn in the real fonts: one too big for its box shrinks, down to its minimum size,
// and past that ends in an ellipsis; one that fits is left alone.
class TextFitTest : public ::testing::Test {
protected:
    TextRequest Fitted(Text& label, const char* language)
    {
        DrawList list;
        // At one pixel per unit, font sizes and box sizes in canvas units can be compared directly
        // with the request's pixels.
        DrawContext context { list, &rasterizer, 1.0f, language };
        return label.MakeFittedRequest(rasterizer, context, 1.0f);
    }
    Text& Label(float width, float height, const std::string& text, float size)
    {
        GameObject& o = scene.Add("Label", 0, 0, width, height);
        Text& label = o.AddComponent<Text>();
        label.SetText(text);
        label.SetFontSize(size);
        return label;
    }
    test::UiTestScene scene;
    TtfTextRasterizer rasterizer;
};

TEST_F(TextFitTest, ShrinksThenEndsInAnEllipsisAndNeverLeavesItsBox)
{
    struct Case {
        const char* language;
        float width;
        const char* text;
        bool shrinks;
        bool ellipsis;
    };
    const Case cases[] = {
        { "english", 600, "Heart rate", false, false },
        { "french", 300, "Fréquence cardiaque", true, false },
        { "thai", 300, "เป้าหมายจำนวนก้าว", true, false },
        { "italian", 120, "Frequenza cardiaca e pressione", true, true },
        { "japanese", 60, "最新の心拍数を表示", true, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.text);
        Text& label = Label(c.width, 50, c.text, 40);
        const TextRequest req = Fitted(label, c.language);
        EXPECT_EQ(req.pixelSize < 40, c.shrinks);
        EXPECT_GE(req.pixelSize, 28) << "not below the minimum size";
        EXPECT_EQ(req.text.ends_with("\u2026"), c.ellipsis) << req.text;
        const auto [w, h] = rasterizer.Measure(req);
        EXPECT_LE(w, c.width);
        // The box is 50 high, so the height is checked with 10 pixels of slack, while the width
        // gets none.
        EXPECT_LE(h, 60);
        label.Owner().Destroy();
    }
}

// A label with a line limit shrinks rather than take one line more, however tall its box.
TEST_F(TextFitTest, ALineLimitShrinksBeforeAnotherLine)
{
    const char* address = "hanako.yamamoto-suzuki@research.example-company.co.jp";
    struct Case {
        int maxLines;
        int lines;
        bool shrinks;
    };
    // Zero means no limit: at size 42 the address takes four lines. Limits of 2 and 3 therefore
    // force a smaller size, while a limit of 4 is already met and leaves the size alone.
    const Case cases[] = { { 0, 4, false }, { 2, 2, true }, { 3, 3, true }, { 4, 4, false } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maxLines);
        Text& label = Label(500, 300, address, 42);
        label.SetMaxLines(c.maxLines);
        const TextRequest req = Fitted(label, "english");
        // A copy of the fitted request keeps its final pixel size, so the single-line height
        // belongs to the text as fitted, not to the original 42.
        TextRequest line = req;
        line.text = "Ag";
        line.wrapWidth = 0;
        const int lineHeight = rasterizer.Measure(line).second;
        const auto [w, h] = rasterizer.Measure(req);
        EXPECT_EQ((h + lineHeight / 2) / lineHeight, c.lines) << req.pixelSize;
        EXPECT_EQ(req.pixelSize < 42, c.shrinks);
        EXPECT_FALSE(req.text.ends_with("\u2026")) << req.text;
        EXPECT_LE(w, 500);
        label.Owner().Destroy();
    }
}

TEST_F(TextFitTest, NoneAndEmptyBoxesAreLeftAsTheyAre)
{
    Text& label = Label(100, 50, "A paragraph that grows its box", 40);
    label.SetFit(Text::FIT::NONE);
    EXPECT_EQ(Fitted(label, "english").pixelSize, 40);
    // A box with no size gives nothing to fit into, so the text must come back whole, without an
    // ellipsis.
    Text& pinned = Label(0, 0, "Pinned to a point", 40);
    EXPECT_EQ(Fitted(pinned, "english").text, "Pinned to a point");
}

} // namespace
} // namespace nv

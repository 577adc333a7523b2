// Pixel probes of toolkit elements drawn through the offscreen renderer: the picture is the
// behaviour here (a fill that covers the wrong quarter, a label that comes out blank).

#include "engine/core/DrawTraversal.h"
#include "engine/core/Scene.h"
#include "engine/render/DrawContext.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/text/TtfTextRasterizer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

namespace nv {
namespace {

constexpr Color ACCENT = Color::FromRgb(0x019CDF);

bool IsAccent(Color c) { return std::abs(c.r - ACCENT.r) < 0.05f && std::abs(c.g - ACCENT.g) < 0.05f && std::abs(c.b - ACCENT.b) < 0.05f; }
bool IsWhite(Color c) { return c.r > 0.97f && c.g > 0.97f && c.b > 0.97f; }

class UiPixelTest : public testing::Test {
protected:
    GameObject& Centered(std::string name, Vector2 size)
    {
        GameObject& o = scene.Root().AddChild(std::move(name));
        RectTransform& rt = o.GetRectTransform();
        rt.SetAnchors({ 0.5f, 0.5f }, { 0.5f, 0.5f });
        rt.SetSizeDelta(size);
        return o;
    }

    void Render(const std::string& language = "japanese")
    {
        DrawList list;
        DrawContext context { list, &text, renderer.PixelsPerUnit(), language };
        DrawTree(scene.Root(), context);
        renderer.Draw(list, Color::White());
    }

    int DarkPixels(int x0, int y0, int x1, int y1)
    {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += renderer.PixelAt(x, y).r < 0.5f ? 1 : 0;
        return n;
    }

    Scene scene { "probe", nullptr };
    OffscreenRenderer renderer { 540, 960 };
    TtfTextRasterizer text;
};

TEST_F(UiPixelTest, RadialFillCoversClockwiseFromTheTop)
{
    Image& image = Centered("Ring", { 400, 400 }).AddComponent<Image>();
    image.SetColor(ACCENT);
    image.SetShape(Image::SHAPE::ELLIPSE);
    image.SetFillMethod(Image::FILL_METHOD::RADIAL_360);
    // The output centre is (270, 480); the disc has a radius of 100 pixels.
    const struct {
        float amount;
        bool topRight, bottomRight, bottomLeft, topLeft;
    } cases[] = {
        { 0.25f, true, false, false, false },
        { 0.5f, true, true, false, false },
        { 0.72f, true, true, true, false },
        { 1.0f, true, true, true, true },
    };
    for (const auto& c : cases) {
        image.SetFillAmount(c.amount);
        Render();
        EXPECT_EQ(IsAccent(renderer.PixelAt(320, 430)), c.topRight) << c.amount;
        EXPECT_EQ(IsAccent(renderer.PixelAt(320, 530)), c.bottomRight) << c.amount;
        EXPECT_EQ(IsAccent(renderer.PixelAt(220, 530)), c.bottomLeft) << c.amount;
        EXPECT_EQ(IsAccent(renderer.PixelAt(220, 430)), c.topLeft) << c.amount;
        EXPECT_TRUE(IsWhite(renderer.PixelAt(270 + 110, 480))) << "outside the disc";
    }
}

TEST_F(UiPixelTest, FilledRectangleWithRoundCorners)
{
    Image& image = Centered("Card", { 600, 400 }).AddComponent<Image>();
    image.SetColor(ACCENT);
    image.SetCornerRadius(60);
    Render();
    // 300 x 200 pixels around the centre, corners of 30 pixels cut round.
    EXPECT_TRUE(IsAccent(renderer.PixelAt(270, 480)));
    EXPECT_TRUE(IsAccent(renderer.PixelAt(125, 480)));
    EXPECT_TRUE(IsAccent(renderer.PixelAt(270, 385)));
    EXPECT_TRUE(IsWhite(renderer.PixelAt(121, 381))); // inside the box, outside the rounded corner
    EXPECT_TRUE(IsWhite(renderer.PixelAt(270, 590)));
}

TEST_F(UiPixelTest, TextIsNotBlankInJapaneseAndThai)
{
    GameObject& o = Centered("Label", { 900, 200 });
    Text& label = o.AddComponent<Text>();
    label.SetColor(Color::Black());
    label.SetFontSize(64);
    label.SetAlignment(TextAlign::MIDDLE_CENTER);
    // The label's rectangle: 450 x 100 pixels around the centre.
    for (const auto& [language, sample] : { std::pair { "japanese", "日本語のテキスト" }, std::pair { "thai", "ภาษาไทย สวัสดี" } }) {
        label.SetText(sample);
        Render(language);
        EXPECT_GT(DarkPixels(45, 430, 495, 530), 300) << language;
        EXPECT_EQ(DarkPixels(0, 0, 540, 400), 0) << language; // nothing outside
    }
}

} // namespace
} // namespace nv

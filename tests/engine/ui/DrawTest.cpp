/*
 * Builds small UI scenes, draws them into a DrawList and checks the resulting commands: vertex
 * colours and positions, clips, layers and the text requests made on the way. DrawScene runs the
 * traversal with a fake rasterizer, so text has a known size and no fonts are involved. Scene
 * rectangles are given from the bottom left of a canvas 1920 units high, while vertices and clips
 * count y from the top, which is why expected values are flipped. Each draw refills the same list,
 * so results must be read before the next one.
 */
#include "tests/support/scene/UiTestScene.h"

#include "engine/core/DrawTraversal.h"
#include "engine/render/DrawContext.h"
#include "engine/render/Texture.h"
#include "engine/ui/CachedLayer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <vector>

namespace nv {
namespace {

    // Answers every request with a block of a fixed size and remembers the requests.
    class FakeRasterizer : public TextRasterizer {
    public:
        // Records the request before answering, so a test can see what the drawing asked for, in
        // order.
        RasterizedText Rasterize(const TextRequest& request) override
        {
            requests.push_back(request);
            static const unsigned char white[4] = { 255, 255, 255, 255 };
            // Made on first use and then shared by later results; one white pixel is enough, as
            // the tests look at the geometry and not at the image.
            if (!texture)
                texture = Texture::FromRgba(1, 1, white);
            return { texture, width, height };
        }
        // Gives the same size as Rasterize but is not recorded, so requests holds only what was
        // actually rasterised.
        std::pair<int, int> Measure(const TextRequest&) override { return { width, height }; }
        std::vector<TextRequest> requests;
        std::shared_ptr<Texture> texture;
        int width = 100;
        int height = 40;
    };

    class DrawTest : public ::testing::Test {
    protected:
        // Draws the scene from scratch at ppu pixels per canvas unit. The returned reference is to
        // the list's own commands: the next call clears and refills them, so references taken from
        // an earlier result must not be used after it.
        const std::vector<DrawCommand>& DrawScene(float ppu = 1)
        {
            list.Clear();
            DrawContext context { list, &text, ppu, "japanese" };
            DrawTree(scene.Root(), context);
            return list.Commands();
        }
        test::UiTestScene scene;
        // A member and not a local of DrawScene, so that the commands stay alive after it returns
        // and Layers() can be inspected too.
        DrawList list;
        FakeRasterizer text;
    };

    // Group alphas multiply into the image's own alpha and leave the other channels alone: 0.5 *
    // 0.5 * 0.8 = 0.2, with green still 0.5.
    TEST_F(DrawTest, OpacityMultipliesDownTheTree)
    {
        GameObject& outer = scene.Add("Outer", 0, 0, 1080, 1920);
        outer.AddComponent<CanvasGroup>().SetAlpha(0.5f);
        GameObject& inner = scene.Add(outer, "Inner", 0, 0, 500, 500);
        auto& group = inner.AddComponent<CanvasGroup>();
        group.SetAlpha(0.5f);
        GameObject& leaf = scene.Add(inner, "Leaf", 10, 10, 100, 100);
        leaf.AddComponent<Image>().SetColor({ 1, 0.5f, 0, 0.8f });

        const auto& cmds = DrawScene();
        ASSERT_EQ(cmds.size(), 1u);
        for (const DrawVertex& v : cmds[0].vertices) {
            EXPECT_FLOAT_EQ(v.color.a, 0.2f);
            EXPECT_FLOAT_EQ(v.color.g, 0.5f);
        }
        // The groups alone, without the image's 0.8: 0.5 * 0.5.
        EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(leaf), 0.25f);
        // Cuts the outer group off, leaving 0.5 * 0.8 = 0.4.
        group.SetIgnoreParentGroups(true);
        EXPECT_FLOAT_EQ(DrawScene()[0].vertices[0].color.a, 0.4f);
        group.SetAlpha(0);
        // At zero opacity no command is issued at all, not even a transparent one.
        EXPECT_TRUE(DrawScene().empty());
    }

    TEST_F(DrawTest, AFadingLayerCarriesItsOpacityInsteadOfItsCommands)
    {
        GameObject& page = scene.Add("Page", 0, 0, 1080, 1920);
        GameObject& toast = scene.Add(page, "Toast", 0, 100, 1080, 168);
        toast.AddComponent<Image>().SetColor({ 0.2f, 0.2f, 0.2f, 0.9f });
        scene.Add(toast, "Label", 72, 0, 900, 168).AddComponent<Text>().SetText("saved");
        CachedLayer& layer = CachedLayer::On(toast, CachedLayer::START::STILL);
        scene.Frame();
        // At rest: drawn directly, as without a layer.
        EXPECT_EQ(DrawScene().size(), 2u);
        EXPECT_TRUE(list.Layers().empty());

        layer.SetOpacity(0.5f);
        const auto& faded = DrawScene();
        ASSERT_EQ(list.Layers().size(), 1u);
        EXPECT_FLOAT_EQ(list.Layers()[0].opacity, 0.5f);
        // The layer covers the commands from first up to but not including end: here the panel and
        // its label.
        EXPECT_EQ(list.Layers()[0].end - list.Layers()[0].first, 2u);
        EXPECT_FLOAT_EQ(faded[0].vertices[0].color.a, 0.9f) << "the panel keeps its own alpha";
        EXPECT_FLOAT_EQ(faded[1].vertices[0].color.a, 1);

        layer.SetOpacity(0);
        // A fully transparent layer leaves neither commands nor an empty layer behind.
        EXPECT_TRUE(DrawScene().empty());
        EXPECT_TRUE(list.Layers().empty());

        // Inside a moving layer (its page sliding) layers do not nest: the fade goes into the
        // commands.
        layer.SetOpacity(0.5f);
        CachedLayer::On(page);
        scene.Frame();
        const auto& nested = DrawScene();
        ASSERT_EQ(list.Layers().size(), 1u);
        EXPECT_EQ(list.Layers()[0].key, &page);
        EXPECT_FLOAT_EQ(list.Layers()[0].opacity, 1);
        ASSERT_EQ(nested.size(), 2u);
        // With the page's layer in charge, the toast's 0.5 is multiplied into each colour: 0.9
        // becomes 0.45 for the panel, and the opaque label becomes 0.5.
        EXPECT_FLOAT_EQ(nested[0].vertices[0].color.a, 0.45f);
        EXPECT_FLOAT_EQ(nested[1].vertices[0].color.a, 0.5f);
    }

    TEST_F(DrawTest, TextIsRasterisedAtOutputSizeAndAligned)
    {
        GameObject& o = scene.Add("StepText", 100, 100, 400, 200);
        auto& label = o.AddComponent<Text>();
        label.SetText("12345");
        label.SetFontSize(60);
        label.SetAlignment(TextAlign::MIDDLE_CENTER);
        label.SetColor({ 0, 0, 1, 0.5f });
        text.width = 100; // pixels: 200 units at half a pixel per unit
        text.height = 40;

        const auto& cmds = DrawScene(0.5f);
        ASSERT_EQ(cmds.size(), 1u);
        ASSERT_EQ(text.requests.size(), 1u);
        // Font size and wrap width reach the rasterizer in pixels: 60 and 400 units at 0.5 pixels
        // per unit give 30 and 200. The rendered size goes the other way, 100 by 40 pixels
        // becoming 200 by 80 units.
        EXPECT_EQ(text.requests[0].pixelSize, 30);
        EXPECT_EQ(text.requests[0].wrapWidth, 200);
        EXPECT_EQ(text.requests[0].language, "japanese");
        EXPECT_EQ(label.GetRenderedSize(), (Vector2 { 200, 80 }));
        // Centred in the rectangle: x 200..400, and y (drawing space) 1680..1760.
        const auto& v = cmds[0].vertices;
        // Finds the block's bounds without relying on the order of its vertices. The label spans x
        // 100 to 500 and, flipped, y 1620 to 1820, so its centre is (300, 1720) and a block of 200
        // by 80 reaches 100 and 40 to either side.
        float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
        for (const DrawVertex& p : v) {
            minX = std::min(minX, p.position.x);
            maxX = std::max(maxX, p.position.x);
            minY = std::min(minY, p.position.y);
            maxY = std::max(maxY, p.position.y);
            EXPECT_EQ(p.color, (Color { 0, 0, 1, 0.5f }));
        }
        EXPECT_FLOAT_EQ(minX, 200);
        EXPECT_FLOAT_EQ(maxX, 400);
        EXPECT_FLOAT_EQ(minY, 1680);
        EXPECT_FLOAT_EQ(maxY, 1760);

        label.SetAlignment(TextAlign::LOWER_RIGHT);
        label.SetHorizontalOverflow(Text::HORIZONTAL_OVERFLOW::OVERFLOW);
        // This draw replaces the commands that cmds and v refer to, so neither is read from here
        // on.
        const auto& lower = DrawScene(0.5f)[0].vertices;
        // A wrap width of 0 means no wrapping, which is what overflow asks for.
        EXPECT_EQ(text.requests.back().wrapWidth, 0);
        float right = 0, bottom = 0;
        for (const DrawVertex& p : lower) {
            right = std::max(right, p.position.x);
            bottom = std::max(bottom, p.position.y);
        }
        EXPECT_FLOAT_EQ(right, 500);
        EXPECT_FLOAT_EQ(bottom, 1820);

        label.SetHorizontalOverflow(Text::HORIZONTAL_OVERFLOW::WRAP);
        o.GetRectTransform().SetSizeDelta({ 0, 200 });
        DrawScene(0.5f);
        EXPECT_EQ(text.requests.back().wrapWidth, 0); // no width: no wrapping after every character

        label.SetText("");
        EXPECT_TRUE(DrawScene().empty());
        // Clearing the text must also reset the size left by the previous draw.
        EXPECT_EQ(label.GetRenderedSize(), (Vector2 {}));
    }

    TEST_F(DrawTest, ScrollViewClipsItsContent)
    {
        GameObject& view = scene.Add("View", 100, 100, 500, 500);
        auto& scroll = view.AddComponent<ScrollRect>();
        GameObject& content = scene.Add(view, "Content", 0, -500, 500, 1000);
        scroll.SetContent(&content.GetRectTransform());
        content.AddComponent<Image>();
        const auto& cmds = DrawScene();
        ASSERT_EQ(cmds.size(), 1u);
        ASSERT_TRUE(cmds[0].clip.has_value());
        // The clip is the view's rectangle, not that of the content, which is twice as tall. The
        // view's top edge is at 100 + 500 = 600 from the bottom, so y is 1920 - 600 = 1320.
        EXPECT_EQ(*cmds[0].clip, (Rect { 100, 1320, 500, 500 }));
    }

    TEST_F(DrawTest, FocusedPasswordFieldDrawsDotsAndACaret)
    {
        GameObject& o = scene.Add("PasswordInput", 100, 100, 600, 132);
        auto& field = o.AddComponent<InputField>();
        field.SetContentType(InputField::CONTENT_TYPE::PASSWORD);
        field.SetPlaceholder("input_pwd");
        scene.Frame();
        DrawScene(0.5f);
        EXPECT_EQ(text.requests.back().text, "input_pwd"); // empty: the placeholder

        field.SetText("abc");
        field.Focus();
        // Drops the requests of the placeholder draw, so the checks below see only the frame with
        // the password.
        text.requests.clear();
        const auto& cmds = DrawScene(0.5f);
        // Both loops are needed: one proves that a dot per character was drawn, the other that no
        // request carried the plain text beside it.
        bool dots = false;
        for (const TextRequest& r : text.requests)
            dots = dots || r.text == "•••";
        EXPECT_TRUE(dots);
        for (const TextRequest& r : text.requests)
            EXPECT_EQ(r.text.find("abc"), std::string::npos); // the secret itself is never rasterised
        // Background, text, caret: the caret is the last, untextured, in the focus colour.
        ASSERT_GE(cmds.size(), 3u);
        EXPECT_EQ(cmds.back().texture, nullptr);
        EXPECT_NEAR(cmds.back().vertices[0].color.b, Style::Colors().ACCENT.b, 1e-4);
        Rect caret = scene.input.TextInputRect();
        EXPECT_GT(caret.height, 0);
        // The bound is in canvas units, the field's left edge plus its padding, although the frame
        // was drawn at half a pixel per unit.
        EXPECT_GE(caret.x, 100 + field.padding);
    }

} // namespace
} // namespace nv

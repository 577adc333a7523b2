// Labels of a masked scroll view lying wholly outside it are measured (a column lays itself out
// from their sizes) but not rasterised; scrolled into view they draw what they would have drawn.

#include "engine/core/DrawTraversal.h"
#include "engine/core/Scene.h"
#include "engine/render/DrawContext.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/text/TtfTextRasterizer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace nv {
namespace {

constexpr float VIEW_HEIGHT = 800;
constexpr float ROW = 300; // each label's slot in the column, canvas units

// A scroll view 800 units tall near the top of the canvas (output rows 100 to 499), its content a
// column of labels one slot apart, starting at `scrolled` units down the column; unmasked (neither
// scroll view nor mask) nothing is clipped, and every label is drawn.
struct Column {
    explicit Column(float scrolled, bool masked = true, int labels = 8)
    {
        GameObject& view = scene.Root().AddChild("ScrollView");
        RectTransform& vrt = view.GetRectTransform();
        vrt.SetAnchors({ 0, 1 }, { 1, 1 });
        vrt.SetPivot({ 0.5f, 1 });
        vrt.SetAnchoredPosition({ 0, -200 });
        vrt.SetSizeDelta({ -96, VIEW_HEIGHT });
        if (masked) {
            view.AddComponent<ScrollRect>();
            view.AddComponent<RectMask>();
        }
        GameObject& content = view.AddChild("Content");
        RectTransform& crt = content.GetRectTransform();
        crt.SetAnchors({ 0, 1 }, { 1, 1 });
        crt.SetPivot({ 0.5f, 1 });
        crt.SetSizeDelta({ 0, ROW * labels });
        crt.SetAnchoredPosition({ 0, scrolled });
        if (masked)
            view.GetComponent<ScrollRect>()->SetContent(&crt);
        for (int i = 0; i < labels; ++i) {
            GameObject& label = content.AddChild("Paragraph");
            RectTransform& lrt = label.GetRectTransform();
            lrt.SetAnchors({ 0, 1 }, { 1, 1 });
            lrt.SetPivot({ 0.5f, 1 });
            lrt.SetAnchoredPosition({ 0, -ROW * i });
            lrt.SetSizeDelta({ 0, 10 }); // the block overflows its box downwards, as a column's does
            Text& text = label.AddComponent<Text>();
            text.SetText("段落 " + std::to_string(i) + " の文章は、折り返して二行か三行になるくらいの長さがあります。");
            text.SetFontSize(42);
            text.SetFit(Text::FIT::NONE);
            text.SetColor(Color::Black());
            texts.push_back(&text);
        }
        content_ = &crt;
    }

    void Frame()
    {
        DrawList list;
        DrawContext context { list, &rasterizer, renderer.PixelsPerUnit(), "japanese" };
        DrawTree(scene.Root(), context);
        renderer.Draw(list, Color::White());
    }

    // The output rows the view covers.
    std::vector<unsigned char> ViewPixels() const
    {
        SDL_Surface* s = renderer.Surface();
        std::vector<unsigned char> out;
        for (int y = 100; y < 500; ++y) {
            const auto* row = static_cast<const unsigned char*>(s->pixels) + y * s->pitch;
            out.insert(out.end(), row, row + s->w * 4);
        }
        return out;
    }

    Scene scene { "column", nullptr };
    OffscreenRenderer renderer { 540, 960 };
    TtfTextRasterizer rasterizer;
    std::vector<Text*> texts;
    RectTransform* content_ = nullptr;
};

TEST(ClippedTextTest, LabelsOutsideTheViewAreMeasuredButNotRasterised)
{
    Column column(0);
    column.Frame();
    // Slots 0-2 lie in the 800-unit view, slot 3 starts 100 units below it and the rest further.
    EXPECT_EQ(column.rasterizer.CacheMisses(), 3u);
    for (size_t i = 0; i < column.texts.size(); ++i) {
        const Text& text = *column.texts[i];
        TextRequest request = text.MakeRequest(DrawContext { *std::make_unique<DrawList>(), &column.rasterizer, 0.5f, "japanese" }, 1.0f);
        const auto [w, h] = column.rasterizer.Measure(request);
        EXPECT_EQ(text.GetRenderedSize().x, w * 2.0f) << i;
        EXPECT_EQ(text.GetRenderedSize().y, h * 2.0f) << i;
        EXPECT_GT(h, 0) << i;
    }
}

TEST(ClippedTextTest, ScrolledIntoViewTheyDrawWhatTheyWouldHaveDrawnFromTheStart)
{
    // Scrolled in steps that bring each slot to the view's edges: straddling, just beyond,
    // wholly inside; within the view every frame must equal a column drawn at that offset from
    // scratch with nothing clipped.
    Column scrolling(0);
    scrolling.Frame();
    for (float y : { 99.0f, 100.0f, 101.0f, 130.0f, 160.0f, 450.0f, 700.0f, 1199.0f, 1250.0f, 1300.0f, 1600.0f }) {
        SCOPED_TRACE(y);
        scrolling.content_->SetAnchoredPosition({ 0, y });
        scrolling.Frame();
        Column unclipped(y, false);
        unclipped.Frame();
        EXPECT_TRUE(scrolling.ViewPixels() == unclipped.ViewPixels());
    }
    EXPECT_EQ(scrolling.rasterizer.CacheMisses(), scrolling.texts.size());
}

} // namespace
} // namespace nv

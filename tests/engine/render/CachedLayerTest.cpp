#include "engine/render/DrawList.h"
#include "engine/render/OffscreenRenderer.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace nv {
namespace {

void AddRect(DrawList& list, Rect r, Color c)
{
    DrawCommand& cmd = list.Add();
    cmd.vertices = { { { r.x, r.y }, c, {} }, { { r.xMax(), r.y }, c, {} }, { { r.xMax(), r.yMax() }, c, {} },
        { { r.x, r.yMax() }, c, {} } };
    cmd.indices = { 0, 1, 2, 0, 2, 3 };
}

// A grey page under a moving opaque card with a red mark, as a slide draws it; `beyond` adds a
// tab that reaches past the card.
void Frame(DrawList& list, float dy, bool layered, bool beyond = false)
{
    static int key;
    list.Clear();
    AddRect(list, { 0, 0, 1080, 1920 }, Color::FromRgb(0x808080));
    if (layered)
        list.BeginLayer(&key, { 0, dy });
    AddRect(list, { 100, 300 + dy, 880, 600 }, Color::FromRgb(0x2040A0));
    AddRect(list, { 140, 340 + dy, 40, 40 }, Color::FromRgb(0xFF0000));
    if (beyond)
        AddRect(list, { 900, 250 + dy, 150, 120 }, Color::FromRgb(0x20A040));
    if (layered)
        list.EndLayer();
}

bool SamePixels(OffscreenRenderer& a, OffscreenRenderer& b)
{
    for (int y = 0; y < a.OutputHeight(); y += 2)
        for (int x = 0; x < a.OutputWidth(); x += 2)
            if (!(a.PixelAt(x, y) == b.PixelAt(x, y)))
                return false;
    return true;
}

// Draws the slide at each step with and without the layer, expecting the same pixels.
void ExpectSlideAsDirect(OffscreenRenderer& layered, OffscreenRenderer& direct, DrawList& list, std::initializer_list<float> steps,
    bool beyond = false)
{
    for (float dy : steps) {
        Frame(list, dy, true, beyond);
        layered.Draw(list);
        Frame(list, dy, false, beyond);
        direct.Draw(list);
        EXPECT_TRUE(SamePixels(layered, direct)) << "at " << dy;
    }
}

TEST(CachedLayerTest, MovedLayerIsCompositedWithoutRedrawAndMatchesDirectDrawing)
{
    OffscreenRenderer layered(540, 960), direct(540, 960);
    DrawList list;
    ExpectSlideAsDirect(layered, direct, list, { 0.0f, -40.0f, -120.0f, -250.0f });
    // The backdrop and the card once each; every later frame only composites them.
    EXPECT_EQ(layered.LayerRedraws(), 2u);
}

TEST(CachedLayerTest, ContentBeyondAnOpaqueFirstRectangleIsComposited)
{
    // The card's tile is one opaque piece only while nothing reaches past the card.
    OffscreenRenderer layered(540, 960), direct(540, 960);
    DrawList list;
    ExpectSlideAsDirect(layered, direct, list, { 0.0f, -40.0f, -120.0f, -250.0f }, true);
}

TEST(CachedLayerTest, BackdropIsTakenFromTheOutputThatShowsIt)
{
    OffscreenRenderer layered(540, 960), direct(540, 960);
    DrawList list;
    // The page alone, before the card comes on.
    AddRect(list, { 0, 0, 1080, 1920 }, Color::FromRgb(0x808080));
    layered.Draw(list);
    ExpectSlideAsDirect(layered, direct, list, { 0.0f, -40.0f });
    // Only the card is drawn into a texture; the page beneath is copied from the output.
    EXPECT_EQ(layered.LayerRedraws(), 1u);
}

TEST(CachedLayerTest, LayerThatComesToRestLeavesNothingToRedraw)
{
    OffscreenRenderer layered(540, 960), direct(540, 960);
    DrawList list;
    for (float dy : { 0.0f, -40.0f, -120.0f, -120.0f }) {
        Frame(list, dy, true);
        layered.Draw(list);
    }
    const unsigned full = layered.FullFrames(), partial = layered.PartialFrames();
    Frame(list, -120, false);
    layered.Draw(list);
    direct.Draw(list);
    EXPECT_EQ(layered.FullFrames(), full);
    EXPECT_EQ(layered.PartialFrames(), partial);
    EXPECT_TRUE(SamePixels(layered, direct));
    // The next change is drawn only where it is.
    const_cast<DrawCommand&>(list.Commands()[2]).vertices[0].color = Color::FromRgb(0x00FF00);
    layered.Draw(list);
    direct.Draw(list);
    EXPECT_EQ(layered.FullFrames(), full);
    EXPECT_TRUE(SamePixels(layered, direct));
}

TEST(CachedLayerTest, ChangeBeneathAMovingLayerIsRedrawnIntoTheBackdrop)
{
    OffscreenRenderer layered(540, 960), direct(540, 960);
    DrawList list;
    const auto frame = [&](float dy, Color mark, bool withLayer) {
        Frame(list, dy, withLayer);
        // A small mark beneath the layer that changes colour while the layer moves.
        DrawList marked;
        AddRect(marked, { 0, 0, 1080, 1920 }, Color::FromRgb(0x808080));
        AddRect(marked, { 40, 1700, 60, 60 }, mark);
        static int key;
        if (withLayer)
            marked.BeginLayer(&key, { 0, dy });
        for (size_t i = 1; i < list.Commands().size(); ++i)
            marked.Add() = list.Commands()[i];
        if (withLayer)
            marked.EndLayer();
        list = std::move(marked);
    };
    // Two frames with the same mark: the backdrop then holds everything beneath the card.
    for (int i = 0; i < 2; ++i) {
        frame(0, Color::FromRgb(0x000000), true);
        layered.Draw(list);
    }
    const unsigned before = layered.LayerRedraws();
    for (float dy : { -40.0f, -80.0f }) {
        const Color mark = Color::FromRgb(dy < -50 ? 0x00FF00 : 0x0000FF);
        frame(dy, mark, true);
        layered.Draw(list);
        frame(dy, mark, false);
        direct.Draw(list);
        EXPECT_TRUE(SamePixels(layered, direct)) << "at " << dy;
    }
    // One partial backdrop redraw per change of the mark; the card stays cached.
    EXPECT_EQ(layered.LayerRedraws(), before + 2);
}

TEST(CachedLayerTest, LayerComingOnAsSomethingSmallChangesBeneathTakesTheRestFromTheOutput)
{
    // The button that opens a page is still changing colour on the frame the page comes on, and
    // on the next: the backdrop is the last frame copied from the output with the button drawn
    // anew, and the picture is the one drawn directly.
    OffscreenRenderer layered(540, 960), direct(540, 960);
    static int key;
    const auto frame = [](DrawList& list, float dy, Color button, bool card, bool withLayer) {
        list.Clear();
        AddRect(list, { 0, 0, 1080, 1920 }, Color::FromRgb(0x808080));
        for (int i = 0; i < 20; ++i)
            AddRect(list, { 40, 100.0f + 80 * i, 1000, 60 }, Color::FromRgb(0x606060 + 0x0A0A0A * (i % 5)));
        AddRect(list, { 880, 40, 160, 50 }, button);
        if (!card)
            return;
        if (withLayer)
            list.BeginLayer(&key, { 0, dy });
        AddRect(list, { 100, 300 + dy, 880, 600 }, Color::FromRgb(0x2040A0));
        if (withLayer)
            list.EndLayer();
    };
    DrawList list;
    frame(list, 0, Color::FromRgb(0xFFFFFF), false, false);
    layered.Draw(list);
    const float steps[] = { 0.0f, -40.0f, -80.0f };
    for (size_t i = 0; i < 3; ++i) {
        const Color button = Color::FromRgb(i == 0 ? 0xD0D0D0 : 0xE0E0E0);
        frame(list, steps[i], button, true, true);
        layered.Draw(list);
        frame(list, steps[i], button, true, false);
        direct.Draw(list);
        EXPECT_TRUE(SamePixels(layered, direct)) << "at " << steps[i];
    }
}

TEST(CachedLayerTest, ChangedContentIsDrawnAnew)
{
    OffscreenRenderer renderer(540, 960);
    DrawList list;
    Frame(list, 0, true);
    renderer.Draw(list);
    Frame(list, -10, true);
    renderer.Draw(list);
    const unsigned before = renderer.LayerRedraws();
    Frame(list, -20, true);
    const_cast<DrawCommand&>(list.Commands()[2]).vertices[0].color = Color::FromRgb(0x00FF00);
    renderer.Draw(list);
    EXPECT_EQ(renderer.LayerRedraws(), before + 1);
}

TEST(CachedLayerTest, ContentChangingFrameAfterFrameIsDrawnDirectlyUntilItHoldsStill)
{
    OffscreenRenderer layered(540, 960), direct(540, 960);
    DrawList list;
    // The mark's colour changes every frame while the card moves, as a highlight fades.
    const auto frame = [&](float dy, int shade, bool withLayer) {
        Frame(list, dy, withLayer);
        const_cast<DrawCommand&>(list.Commands()[2]).vertices[0].color = Color::FromRgb(0x100000 * shade);
    };
    for (float dy : { 0.0f, -10.0f }) {
        frame(dy, 1, true);
        layered.Draw(list);
    }
    const unsigned before = layered.LayerRedraws();
    int shade = 2;
    for (float dy : { -20.0f, -30.0f, -40.0f, -50.0f }) {
        frame(dy, shade, true);
        layered.Draw(list);
        frame(dy, shade, false);
        direct.Draw(list);
        EXPECT_TRUE(SamePixels(layered, direct)) << "at " << dy;
        ++shade;
    }
    // Drawn into its texture for the first change only.
    EXPECT_EQ(layered.LayerRedraws(), before + 1);
    // Held still for a frame, it is cached again and then only composited.
    for (float dy : { -60.0f, -70.0f, -80.0f }) {
        frame(dy, shade, true);
        layered.Draw(list);
        frame(dy, shade, false);
        direct.Draw(list);
        EXPECT_TRUE(SamePixels(layered, direct)) << "at " << dy;
    }
    EXPECT_EQ(layered.LayerRedraws(), before + 2);
}

TEST(CachedLayerTest, FadingLayerIsCompositedOnceAtItsOpacity)
{
    // The card with its red mark fading as one layer, and the same two rectangles fading each on
    // its own, over the grey page.
    static int key;
    const auto frame = [](DrawList& list, float opacity, bool layered) {
        list.Clear();
        AddRect(list, { 0, 0, 1080, 1920 }, Color::FromRgb(0x808080));
        if (layered)
            list.BeginLayer(&key, {}, opacity);
        const float own = layered ? 1 : opacity;
        AddRect(list, { 100, 300, 880, 600 }, Color::FromRgb(0x2040A0).WithAlpha(own));
        AddRect(list, { 140, 340, 40, 40 }, Color::FromRgb(0xFF0000).WithAlpha(own));
        if (layered)
            list.EndLayer();
    };
    OffscreenRenderer layered(540, 960), direct(540, 960), alone(540, 960);
    DrawList list;
    const auto channels = [](Color c) { return std::array<float, 3> { c.r, c.g, c.b }; };
    const auto near = [&](Color a, Color b) {
        for (int i = 0; i < 3; ++i)
            if (std::abs(channels(a)[i] - channels(b)[i]) > 1.5f / 255)
                return false;
        return true;
    };
    unsigned redraws = 0;
    for (float opacity : { 0.25f, 0.5f, 0.75f, 0.4f }) {
        frame(list, opacity, true);
        layered.Draw(list);
        // The page beneath goes into the backdrop on the second frame.
        if (opacity == 0.5f)
            redraws = layered.LayerRedraws();
        frame(list, opacity, false);
        direct.Draw(list);
        // Where only the card is, fading the layer and fading the card agree.
        EXPECT_TRUE(near(layered.PixelAt(400, 400), direct.PixelAt(400, 400))) << opacity;
        // Under the mark a layer shows the mark alone over the page; fading each lets the card
        // show through the mark.
        DrawList markAlone;
        AddRect(markAlone, { 0, 0, 1080, 1920 }, Color::FromRgb(0x808080));
        AddRect(markAlone, { 140, 340, 40, 40 }, Color::FromRgb(0xFF0000).WithAlpha(opacity));
        alone.Draw(markAlone);
        EXPECT_TRUE(near(layered.PixelAt(80, 180), alone.PixelAt(80, 180))) << opacity;
        EXPECT_FALSE(near(direct.PixelAt(80, 180), alone.PixelAt(80, 180))) << opacity;
    }
    // Cached once; a new opacity only composites it anew.
    EXPECT_EQ(layered.LayerRedraws(), redraws);
}

// Scrolled content three tiles tall in a viewport, rows of alternating colours with a mark each.
// Rows of a list scrolled in a viewport, on a background of their own when `opaque`.
void ScrolledFrame(DrawList& list, float dy, bool layered, bool opaque = true)
{
    static int key;
    list.Clear();
    AddRect(list, { 0, 0, 1080, 1920 }, Color::FromRgb(0x808080));
    list.PushClip({ 48, 300, 984, 1300 });
    if (layered)
        list.BeginLayer(&key, { 0, dy });
    if (opaque)
        AddRect(list, { 48, 300 + dy, 984, 100 * 120.0f }, Color::FromRgb(0xFFFFFF));
    for (int row = 0; row < 100; ++row) {
        const float y = 300 + dy + row * 120.0f;
        AddRect(list, { 48, y, 984, 110 }, Color::FromRgb(row % 2 ? 0xF2F6FB : 0xDDE6F0));
        AddRect(list, { 100 + (row % 7) * 120.0f, y + 20, 60, 60 }, Color::FromRgb(0x2040A0));
    }
    if (layered)
        list.EndLayer();
    list.PopClip();
}

TEST(CachedLayerTest, ScrolledContentTallerThanATileMatchesDirectDrawingAtWholePixelOffsets)
{
    OffscreenRenderer layered(540, 960), direct(540, 960);
    DrawList list;
    // Whole output pixels (two units each), past the first tile and back; the content was cached
    // at 0, where most of it lies below the output.
    for (float dy : { 0.0f, -10.0f, -400.0f, -2100.0f, -4500.0f, -8500.0f, -10700.0f, -10.0f }) {
        ScrolledFrame(list, dy, true);
        layered.Draw(list);
        ScrolledFrame(list, dy, false);
        direct.Draw(list);
        EXPECT_TRUE(SamePixels(layered, direct)) << "scrolled by " << dy;
    }
    // The content is cached once; each later offset only composites it.
    EXPECT_EQ(layered.LayerRedraws(), 2u);
}

TEST(CachedLayerTest, TranslucentContentTallerThanTheScreenIsDrawnDirectlyInSoftware)
{
    // Caching it would draw it whole, read it back and straighten it in one frame.
    OffscreenRenderer layered(540, 960), direct(540, 960);
    DrawList list;
    for (float dy : { 0.0f, -10.0f, -400.0f, -2100.0f }) {
        ScrolledFrame(list, dy, true, false);
        layered.Draw(list);
        ScrolledFrame(list, dy, false, false);
        direct.Draw(list);
        EXPECT_TRUE(SamePixels(layered, direct)) << "scrolled by " << dy;
    }
    EXPECT_EQ(layered.LayerRedraws(), 1u); // the backdrop beneath
}

} // namespace
} // namespace nv

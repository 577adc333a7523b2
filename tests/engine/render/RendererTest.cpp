/*
 * Draws small hand-built lists of coloured quads with the offscreen renderer, then reads single
 * pixels, whole frames and frame counters back to check the result. Most cases take the same path:
 * AddQuad fills a DrawList in canvas units, Draw renders it, and PixelAt samples it in output
 * pixels. The canvas is 1080 x 1920, so the usual 540 x 960 output halves each coordinate. The
 * renderer carries its last frame from one Draw to the next, so the order of Draw, MarkChanged and
 * Invalidate calls decides whether a frame is skipped, partly redrawn or drawn whole.
 */
#include "engine/render/OffscreenRenderer.h"
#include "engine/render/PixelJob.h"
#include "engine/render/Texture.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>

namespace nv {
namespace {

constexpr Color RED { 1, 0, 0, 1 };
constexpr Color BLUE { 0, 0, 1, 1 };

// Two triangles covering a canvas rectangle.
DrawCommand& AddQuad(DrawList& list, Rect r, Color c, std::shared_ptr<Texture> texture = nullptr)
{
    DrawCommand& cmd = list.Add(std::move(texture));
    // The corners run clockwise from the top left, with y growing downwards. The indices below
    // rely on this order, and the texture coordinates span the whole texture whatever the size of
    // the rectangle.
    cmd.vertices = {
        { { r.x, r.y }, c, { 0, 0 } },
        { { r.xMax(), r.y }, c, { 1, 0 } },
        { { r.xMax(), r.yMax() }, c, { 1, 1 } },
        { { r.x, r.yMax() }, c, { 0, 1 } },
    };
    // Both triangles share the diagonal from corner 0 to corner 2, so a translucent quad is right
    // only if the pixels along it are blended once.
    cmd.indices = { 0, 1, 2, 0, 2, 3 };
    return cmd;
}

// Alpha is not compared. The default tolerance of 0.02 is about five steps of an 8-bit channel,
// which leaves room for rounding in blending.
void ExpectColor(Color actual, Color expected, float tolerance = 0.02f)
{
    EXPECT_NEAR(actual.r, expected.r, tolerance);
    EXPECT_NEAR(actual.g, expected.g, tolerance);
    EXPECT_NEAR(actual.b, expected.b, tolerance);
}

std::shared_ptr<Texture> SolidTexture(unsigned char r, unsigned char g, unsigned char b, unsigned char a)
{
    // 2 x 2 texels of 4 bytes make the 16 values. All texels are equal, so the sampled colour does
    // not depend on where in the texture a pixel falls.
    const unsigned char px[16] = { r, g, b, a, r, g, b, a, r, g, b, a, r, g, b, a };
    return Texture::FromRgba(2, 2, px);
}

TEST(OffscreenRendererTest, CanvasScalesToOutput)
{
    OffscreenRenderer renderer(540, 960);
    // 540 / 1080 and 960 / 1920 are both 0.5, so the canvas fills the output without bars and the
    // two conversions below are plain halving and doubling.
    EXPECT_FLOAT_EQ(renderer.PixelsPerUnit(), 0.5f);
    EXPECT_EQ(renderer.CanvasToPixels({ 1080, 1920 }), (Vector2 { 540, 960 }));
    EXPECT_EQ(renderer.PixelsToCanvas({ 270, 480 }), (Vector2 { 540, 960 }));
}

// A loop at rest neither draws nor presents a frame the output already shows.
TEST(OffscreenRendererTest, ShowsTellsWhetherTheOutputAlreadyHoldsTheList)
{
    OffscreenRenderer renderer(540, 960);
    const auto texture = SolidTexture(0, 255, 0, 255);
    // Builds a new list on each call, so a match in Shows has to come from equal contents and not
    // from being handed the same object.
    const auto build = [&](Rect r, Color c) {
        DrawList list;
        AddQuad(list, { 0, 0, 1080, 1920 }, Color::White());
        AddQuad(list, r, c);
        AddQuad(list, { 10, 10, 100, 100 }, Color::White(), texture);
        return list;
    };
    const DrawList first = build({ 100, 200, 400, 400 }, RED);
    EXPECT_FALSE(renderer.Shows(first, Color::White(), Color::Black())) << "nothing drawn yet";
    renderer.Draw(first, Color::White(), Color::Black());
    EXPECT_TRUE(renderer.Shows(build({ 100, 200, 400, 400 }, RED), Color::White(), Color::Black()));
    // One canvas unit is only half an output pixel here, yet it already counts as a different
    // frame.
    EXPECT_FALSE(renderer.Shows(build({ 100, 201, 400, 400 }, RED), Color::White(), Color::Black()));
    EXPECT_FALSE(renderer.Shows(build({ 100, 200, 400, 400 }, BLUE), Color::White(), Color::Black()));
    // Same commands, but another canvas background.
    EXPECT_FALSE(renderer.Shows(first, Color::Black(), Color::Black()));
    // The first three commands equal the drawn ones; the extra one at the end alone must make the
    // lists differ.
    DrawList longer = build({ 100, 200, 400, 400 }, RED);
    AddQuad(longer, { 0, 0, 1, 1 }, RED);
    EXPECT_FALSE(renderer.Shows(longer, Color::White(), Color::Black()));

    // New pixels in the same texture.
    texture->MarkChanged();
    // The list itself is untouched: the change is seen through the texture it shares with the
    // test. Drawing once more brings the output up to date again.
    EXPECT_FALSE(renderer.Shows(first, Color::White(), Color::Black()));
    renderer.Draw(first, Color::White(), Color::Black());
    EXPECT_TRUE(renderer.Shows(first, Color::White(), Color::Black()));

    // A window drawn over, or a cached layer that may be drawn differently from the same list.
    renderer.Invalidate();
    EXPECT_FALSE(renderer.Shows(first, Color::White(), Color::Black()));
    DrawList layered;
    layered.BeginLayer(&layered, { 0, 0 });
    AddQuad(layered, { 100, 200, 400, 400 }, RED);
    layered.EndLayer();
    renderer.Draw(layered, Color::White(), Color::Black());
    // Even straight after being drawn, a list with a layer is not reported as shown, so a caller
    // that relies on Shows will draw it again.
    EXPECT_FALSE(renderer.Shows(layered, Color::White(), Color::Black()));
}

TEST(OffscreenRendererTest, FilledRectangleCoversItsPixelsOnly)
{
    OffscreenRenderer renderer(540, 960);
    DrawList list;
    AddQuad(list, { 100, 200, 400, 400 }, RED); // pixels 50..250 x 100..300
    renderer.Draw(list, Color::White());
    ExpectColor(renderer.PixelAt(150, 200), RED);
    // The samples lie just inside two opposite corners and just outside the left, right and bottom
    // edges, so a shift or a wrong size of a few pixels shows up.
    ExpectColor(renderer.PixelAt(51, 101), RED);
    ExpectColor(renderer.PixelAt(248, 298), RED);
    ExpectColor(renderer.PixelAt(48, 200), Color::White());
    ExpectColor(renderer.PixelAt(252, 200), Color::White());
    ExpectColor(renderer.PixelAt(150, 302), Color::White());
}

TEST(OffscreenRendererTest, NeighbouringRectanglesMeetWithoutAGap)
{
    // Bars side by side at fractional positions, opaque and translucent: every pixel between
    // the first bar's left edge and the last one's right edge is covered exactly once.
    for (float alpha : { 1.0f, 0.5f }) {
        OffscreenRenderer renderer(540, 960);
        DrawList list;
        float x = 101.3f;
        for (float width : { 23.7f, 40.9f, 7.3f, 31.1f, 18.6f }) {
            // Over white, one translucent bar leaves red at 0.5, a gap would leave 1, and two bars
            // on the same pixel would leave 0.25. The opaque round can reveal gaps but not double
            // cover.
            AddQuad(list, { x, 201.7f, width, 97.9f }, BLUE.WithAlpha(alpha));
            x += width;
        }
        renderer.Draw(list, Color::White());
        const Color first = renderer.PixelAt(60, 120);
        // Pixel 50 has its centre at 50.5, left of the first bar, and pixel 111 has its centre at
        // 111.5, right of the last one. The loop therefore runs from 51 to 110.
        for (int px = 51; px < 111; ++px) // 50.65 .. 111.45 output pixels
            for (int py : { 101, 120, 148 }) {
                const Color c = renderer.PixelAt(px, py);
                ASSERT_NEAR(c.r, first.r, 0.01f) << "pixel " << px << ", alpha " << alpha;
                ASSERT_NEAR(c.b, first.b, 0.01f) << "pixel " << px << ", alpha " << alpha;
            }
    }
}

TEST(TextureTest, DeferredPixelsAreMadeOnceAndDrawLikeAnyOther)
{
    // Atomic because the worker thread may be the one that counts while this thread reads.
    std::atomic<int> made = 0; // by the worker or on first use
    const auto texture = Texture::Deferred(4, 2, [&made] {
        ++made;
        // Four bytes for each of the 4 x 2 pixels, 32 in all; a buffer of another size makes the
        // first use throw.
        std::vector<unsigned char> rgba(4 * 2 * 4);
        for (size_t i = 0; i < rgba.size(); i += 4) {
            rgba[i] = 0;
            rgba[i + 1] = 0;
            rgba[i + 2] = 255;
            rgba[i + 3] = 255;
        }
        return rgba;
    });
    EXPECT_EQ(texture->Width(), 4);
    EXPECT_EQ(texture->Height(), 2);
    // The worker may or may not have run by now, so both 0 and 1 are right. Only after the Draw
    // below, which needs the pixels, must the count be exactly 1.
    EXPECT_LE(made, 1);

    OffscreenRenderer renderer(540, 960);
    DrawList list;
    AddQuad(list, { 100, 200, 400, 400 }, Color::White(), texture);
    renderer.Draw(list, Color::White());
    EXPECT_EQ(made, 1);
    ExpectColor(renderer.PixelAt(150, 200), BLUE);
    // Without this the second Draw would be skipped as an unchanged frame and would not show that
    // a redraw reuses the pixels already made.
    renderer.Invalidate();
    renderer.Draw(list, Color::White());
    EXPECT_EQ(texture->Surface()->w, 4);
    EXPECT_EQ(made, 1);
}

// A paragraph scrolled out of its view: the command lies wholly outside its clip, so its
// pixels are not even made until it moves into the clip.
TEST(TextureTest, ATextureOutsideItsClipIsMadeOnlyOnceItComesIntoView)
{
    // Made on first use here, not by the background worker, so that the count shows the use.
    PixelWorker::SetMode(PixelWorker::MODE::ON_FIRST_USE);
    // The mode is shared by the whole process. Restoring it in a destructor keeps later tests on
    // the background worker even if this one leaves early through an exception.
    struct Restore {
        ~Restore() { PixelWorker::SetMode(PixelWorker::MODE::BACKGROUND); }
    } restore;
    int made = 0;
    const auto texture = Texture::Deferred(2, 2, [&made] {
        ++made;
        return std::vector<unsigned char>(2 * 2 * 4, 255);
    });
    OffscreenRenderer renderer(540, 960);
    // The clip covers output pixels 50 to 250 both ways, while `top` moves only the textured quad.
    // The blue quad is added before the clip, so it shows wherever the clip cuts the red one off.
    const auto frame = [&](float top) {
        DrawList list;
        AddQuad(list, { 0, 0, 1080, 1920 }, BLUE);
        list.PushClip({ 100, 100, 400, 400 });
        AddQuad(list, { 100, top, 400, 100 }, RED, texture);
        list.PopClip();
        renderer.Draw(list, Color::White());
    };
    frame(520); // ten output pixels below the clip, beyond the rasteriser's reach
    EXPECT_EQ(made, 0);
    // The quad spans rows 260 to 310, so row 262 would be red if the clip were ignored.
    ExpectColor(renderer.PixelAt(100, 262), BLUE);
    // The quad now spans rows 225 to 275 and the clip ends at 250: row 240 is drawn and row 251 is
    // cut, and the visible part is enough to have the pixels made.
    frame(450);
    EXPECT_EQ(made, 1);
    ExpectColor(renderer.PixelAt(100, 240), RED);
    ExpectColor(renderer.PixelAt(100, 251), BLUE); // still clipped below
}

TEST(TextureTest, DeferredPixelsOfTheWrongSizeAreAnError)
{
    // 4 x 4 pixels need 64 bytes and this gives 3. Creation must not throw, as it stands outside
    // the check; the error surfaces when the pixels are first asked for.
    const auto texture = Texture::Deferred(4, 4, [] { return std::vector<unsigned char>(3); });
    EXPECT_THROW(texture->Surface(), std::runtime_error);
}

// The frame read back is the caller's own copy: it stays valid after the renderer is gone.
TEST(OffscreenRendererTest, ReadFrameOutlivesTheRenderer)
{
    SdlSurfacePtr frame;
    {
        OffscreenRenderer renderer(54, 96);
        DrawList list;
        // At 54 x 96 the scale is 0.05, so 540 units become 27 of the 54 columns. Column 10 is
        // then red and column 40 white.
        AddQuad(list, { 0, 0, 540, 1920 }, RED); // the left half
        renderer.Draw(list, Color::White());
        frame = renderer.ReadFrame();
    }
    ASSERT_TRUE(frame);
    ASSERT_EQ(frame->format->format, SDL_PIXELFORMAT_RGBA32);
    // Rows are stepped by pitch, which is in bytes and may be larger than the width times four.
    // The format check above is what allows reading the bytes as red, green, blue, alpha.
    const auto* px = static_cast<const unsigned char*>(frame->pixels) + 40 * frame->pitch;
    EXPECT_EQ(px[10 * 4], 255);
    EXPECT_EQ(px[10 * 4 + 1], 0);
    EXPECT_EQ(px[40 * 4 + 1], 255); // white on the right
}

TEST(OffscreenRendererTest, ClipRectangleCutsTheCommand)
{
    OffscreenRenderer renderer(540, 960);
    DrawList list;
    list.PushClip({ 200, 200, 200, 200 }); // pixels 100..200
    // Covers the whole canvas, so whatever stays white was cut by the clip alone.
    AddQuad(list, { 0, 0, 1080, 1920 }, BLUE);
    list.PopClip();
    AddQuad(list, { 0, 1800, 100, 100 }, RED); // after the pop: not clipped
    renderer.Draw(list, Color::White());
    ExpectColor(renderer.PixelAt(150, 150), BLUE);
    ExpectColor(renderer.PixelAt(90, 150), Color::White());
    ExpectColor(renderer.PixelAt(210, 150), Color::White());
    ExpectColor(renderer.PixelAt(150, 210), Color::White());
    ExpectColor(renderer.PixelAt(20, 925), RED);
}

TEST(OffscreenRendererTest, TriangleBeforeADegenerateOneIsStillDrawn)
{
    // A fan whose last triangle has collapsed to the centre, as clipped fills produce.
    OffscreenRenderer renderer(540, 960);
    DrawList list;
    DrawCommand& cmd = list.Add();
    // The first and last vertices coincide, so triangle 0, 2, 3 has no area. In output pixels the
    // first has corners (270, 480), (70, 480) and (70, 280), and the sample at (200, 450) lies
    // inside it.
    cmd.vertices = { { { 540, 960 }, RED, {} }, { { 140, 960 }, RED, {} }, { { 140, 560 }, RED, {} }, { { 540, 960 }, RED, {} } };
    cmd.indices = { 0, 1, 2, 0, 2, 3 };
    renderer.Draw(list, Color::White());
    ExpectColor(renderer.PixelAt(200, 450), RED);
}

TEST(OffscreenRendererTest, IndicesOutsideTheVerticesSkipOnlyThoseTriangles)
{
    OffscreenRenderer renderer(540, 960);
    DrawList list;
    DrawCommand& cmd = AddQuad(list, { 100, 200, 400, 400 }, RED);
    // The quad has vertices 0 to 3, so index 9 points past them. That triangle must be dropped
    // while the two valid ones before it are still drawn.
    cmd.indices.insert(cmd.indices.end(), { 0, 1, 9 });
    renderer.Draw(list, Color::White());
    ExpectColor(renderer.PixelAt(150, 200), RED);
}

TEST(OffscreenRendererTest, AlphaBlendsOverWhatIsBelow)
{
    OffscreenRenderer renderer(540, 960);
    DrawList list;
    AddQuad(list, { 0, 0, 1080, 1920 }, BLUE.WithAlpha(0.5f));
    renderer.Draw(list, Color::White());
    // Red and green are 0 x 0.5 + 1 x 0.5 = 0.5, while blue is 1 in both layers and stays 1.
    ExpectColor(renderer.PixelAt(270, 480), { 0.5f, 0.5f, 1, 1 }, 0.03f);
}

TEST(OffscreenRendererTest, TextureIsTintedByVertexColours)
{
    OffscreenRenderer renderer(540, 960);
    DrawList list;
    // A white texel multiplied by the vertex colour gives the vertex colour itself, so any other
    // result means the tint was lost.
    AddQuad(list, { 100, 100, 400, 400 }, BLUE, SolidTexture(255, 255, 255, 255));
    renderer.Draw(list, Color::White());
    ExpectColor(renderer.PixelAt(150, 150), BLUE);
}

TEST(OffscreenRendererTest, ChangedTextureIsUploadedAgain)
{
    OffscreenRenderer renderer(540, 960);
    auto texture = SolidTexture(255, 0, 0, 255);
    DrawList list;
    AddQuad(list, { 100, 100, 400, 400 }, Color::White(), texture);
    renderer.Draw(list, Color::White());
    ExpectColor(renderer.PixelAt(150, 150), RED);
    renderer.Draw(list, Color::White());
    // The second Draw of the same list must not upload the texture again.
    EXPECT_EQ(renderer.UploadCount(), 1u);

    // The pixels are changed in place behind the renderer's back; MarkChanged afterwards is what
    // announces it. Alpha stays at 255, so the texture remains opaque.
    auto* px = static_cast<unsigned char*>(texture->Surface()->pixels);
    for (int i = 0; i < 4; ++i) {
        px[i * 4 + 0] = 0;
        px[i * 4 + 1] = 0;
        px[i * 4 + 2] = 255;
    }
    texture->MarkChanged();
    renderer.Draw(list, Color::White());
    ExpectColor(renderer.PixelAt(150, 150), BLUE);
    EXPECT_EQ(renderer.UploadCount(), 2u);
}

TEST(OffscreenRendererTest, WideOutputIsLetterboxed)
{
    OffscreenRenderer renderer(600, 960);
    // The smaller of 600 / 1080 and 960 / 1920 wins, so the canvas is 540 pixels wide and the 60
    // left over split into two bars of 30.
    EXPECT_FLOAT_EQ(renderer.PixelsPerUnit(), 0.5f);
    EXPECT_EQ(renderer.CanvasViewport(), (Rect { 30, 0, 540, 960 }));
    DrawList list;
    // Reaches from output column -70 to 670, over both bars. They stay black only if drawing is
    // limited to the canvas viewport.
    AddQuad(list, { -200, 0, 1480, 1920 }, RED); // wider than the canvas
    renderer.Draw(list, Color::White(), Color::Black());
    ExpectColor(renderer.PixelAt(10, 480), Color::Black());
    ExpectColor(renderer.PixelAt(590, 480), Color::Black());
    ExpectColor(renderer.PixelAt(300, 480), RED);
    // The left bar is taken off before scaling: (30 - 30) / 0.5 = 0.
    EXPECT_EQ(renderer.PixelsToCanvas({ 30, 0 }), (Vector2 { 0, 0 }));
}

TEST(OffscreenRendererTest, UnchangedFrameIsNotDrawnAgain)
{
    OffscreenRenderer renderer(540, 960);
    DrawList list;
    AddQuad(list, { 100, 200, 400, 400 }, RED);
    renderer.Draw(list, Color::White());
    renderer.Draw(list, Color::White());
    // The first Draw counts as full and the second as skipped, and the picture must still be
    // readable after the skipped one.
    EXPECT_EQ(renderer.FullFrames(), 1u);
    EXPECT_EQ(renderer.SkippedFrames(), 1u);
    ExpectColor(renderer.PixelAt(150, 200), RED);

    // A different background is a different frame.
    renderer.Draw(list, Color::Black());
    EXPECT_EQ(renderer.FullFrames(), 2u);
    ExpectColor(renderer.PixelAt(10, 10), Color::Black());
}

TEST(OffscreenRendererTest, OnlyTheChangedPartIsRedrawn)
{
    OffscreenRenderer renderer(540, 960);
    auto texture = SolidTexture(255, 0, 0, 255);
    DrawList list;
    AddQuad(list, { 100, 200, 400, 400 }, RED);
    AddQuad(list, { 600, 1200, 200, 200 }, Color::White(), texture);
    AddQuad(list, { 0, 0, 1080, 100 }, BLUE.WithAlpha(0.5f)); // a translucent bar over everything
    renderer.Draw(list, Color::White());

    DrawList moved;
    // The quad moves from output columns 50..250 to 60..260, so columns 50 to 59 have to be
    // repainted with what lies beneath.
    AddQuad(moved, { 120, 200, 400, 400 }, BLUE);
    AddQuad(moved, { 600, 1200, 200, 200 }, Color::White(), texture);
    AddQuad(moved, { 0, 0, 1080, 100 }, BLUE.WithAlpha(0.5f));
    renderer.Draw(moved, Color::White());
    EXPECT_EQ(renderer.PartialFrames(), 1u);
    ExpectColor(renderer.PixelAt(55, 200), Color::White()); // uncovered by the move
    ExpectColor(renderer.PixelAt(150, 200), BLUE);
    ExpectColor(renderer.PixelAt(350, 650), RED);            // untouched texture
    // Drawing the bar again over its own result would bring red down from 0.5 to 0.25.
    ExpectColor(renderer.PixelAt(150, 20), { 0.5f, 0.5f, 1, 1 }, 0.03f); // blended once, not twice

    // New pixels in a texture count as a change, and so does a command more or less.
    auto* px = static_cast<unsigned char*>(texture->Surface()->pixels);
    for (int i = 0; i < 4; ++i) {
        px[i * 4 + 0] = 0;
        px[i * 4 + 2] = 255;
    }
    texture->MarkChanged();
    renderer.Draw(moved, Color::White());
    EXPECT_EQ(renderer.PartialFrames(), 2u);
    ExpectColor(renderer.PixelAt(350, 650), BLUE);
    // With all commands gone, the places they covered must return to the background.
    renderer.Draw(DrawList {}, Color::White());
    ExpectColor(renderer.PixelAt(150, 200), Color::White());
    ExpectColor(renderer.PixelAt(350, 650), Color::White());
}

// Changes in three separate cards redraw three areas, each drawn exactly as a whole frame
// would draw it, translucent overlaps included.
TEST(OffscreenRendererTest, SeparateChangesRedrawSeparateAreas)
{
    const auto frame = [](float grow) {
        DrawList list;
        AddQuad(list, { 0, 0, 1080, 1920 }, { 0.9f, 0.95f, 1, 1 });
        for (int card = 0; card < 3; ++card) {
            const float top = 100 + 600 * static_cast<float>(card);
            AddQuad(list, { 60, top, 960, 400 }, Color::White());
            AddQuad(list, { 100, top + 300 - grow * (card + 1), 80, grow * (card + 1) }, RED.WithAlpha(0.6f));
            AddQuad(list, { 90, top + 250, 900, 40 }, BLUE.WithAlpha(0.3f)); // over the bar
        }
        return list;
    };
    OffscreenRenderer renderer(540, 960);
    renderer.Draw(frame(40), Color::White());
    renderer.Draw(frame(70), Color::White());
    EXPECT_EQ(renderer.PartialFrames(), 1u);
    ASSERT_EQ(renderer.LastDrawn().size(), 3u);
    float drawn = 0;
    for (const Rect& r : renderer.LastDrawn())
        drawn += r.width * r.height;
    // The areas are in output pixels. The grown bars cover 40 x 35, 40 x 70 and 40 x 105, together
    // 8400, well below the limit of 25920 even with some margin around them.
    EXPECT_LT(drawn, 0.05f * 540 * 960);

    // A new renderer has no earlier frame to build on, so it draws everything and serves as the
    // reference.
    OffscreenRenderer whole(540, 960);
    whole.Draw(frame(70), Color::White());
    const SdlSurfacePtr a = renderer.ReadFrame(), b = whole.ReadFrame();
    ASSERT_EQ(a->pitch, b->pitch);
    // Compared byte for byte without tolerance: a partial redraw must not differ from a whole one
    // even by rounding. Equal pitches, asserted above, make the two buffers comparable as one
    // block.
    EXPECT_EQ(std::memcmp(a->pixels, b->pixels, static_cast<size_t>(a->pitch) * a->h), 0);
}

TEST(OffscreenRendererTest, SavesThePictureAsPng)
{
    OffscreenRenderer renderer(540, 960);
    DrawList list;
    AddQuad(list, { 0, 0, 540, 960 }, RED);
    renderer.Draw(list, Color::White());
    // The process id keeps test runs going on at the same time from writing to the same file.
    const auto file = std::filesystem::path(testing::TempDir()) / ("nv_renderer_test_" + std::to_string(getpid()) + ".png");
    renderer.SavePng(file);
    SDL_Surface* loaded = IMG_Load(file.string().c_str());
    // Must stop the test here, since the lines below read through the pointer. The loaded surface
    // belongs to the test and is freed by hand.
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->w, 540);
    EXPECT_EQ(loaded->h, 960);
    SDL_FreeSurface(loaded);
    std::filesystem::remove(file);
}

TEST(OffscreenRendererTest, UnwritablePngNamesTheFile)
{
    OffscreenRenderer renderer(54, 96);
    renderer.Draw(DrawList {});
    try {
        renderer.SavePng("/nonexistent-folder/x.png");
        // Reached only if SavePng returns normally. FAIL leaves the test by returning, not by
        // throwing, so the handler below does not swallow it.
        FAIL() << "expected an error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("/nonexistent-folder/x.png"), std::string::npos);
    }
}

} // namespace
} // namespace nv

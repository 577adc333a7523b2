// Pixel probes of toolkit elements drawn through the offscreen renderer: the picture is the
// behaviour here (a fill that covers the wrong quarter, a label that comes out blank).

#include "engine/core/Canvas.h"
#include "engine/core/DrawTraversal.h"
#include "engine/core/Scene.h"
#include "engine/render/DrawContext.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/text/TtfTextRasterizer.h"
#include "engine/ui/CachedLayer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/MeshElement.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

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

TEST_F(UiPixelTest, FillsLeaveNoCracks)
{
    // Pieces of a shape cut along a fill's rays or edge must still meet, and so must the parts
    // a round card is built of: a pixel of background inside is what a crack looks like.
    const auto angleOf = [](float dx, float dy) {
        float turn = std::atan2(dx, -dy) / (2 * 3.14159265f); // clockwise from twelve o'clock
        return turn < 0 ? turn + 1 : turn;
    };
    Image& image = Centered("Shape", { 397, 397 }).AddComponent<Image>();
    image.SetColor(ACCENT);
    for (bool disc : { true, false }) {
        image.SetShape(disc ? Image::SHAPE::ELLIPSE : Image::SHAPE::RECTANGLE);
        image.SetCornerRadius(disc ? 0 : 61);
        image.SetFillMethod(disc ? Image::FILL_METHOD::RADIAL_360 : Image::FILL_METHOD::HORIZONTAL);
        for (float amount : { 0.13f, 0.37f, 0.5f, 0.61f, 0.83f, 0.97f, 1.0f }) {
            image.SetFillAmount(amount);
            Render();
            int cracks = 0;
            for (int y = 385; y < 575; ++y)
                for (int x = 175; x < 365; ++x) {
                    const float dx = x + 0.5f - 270, dy = y + 0.5f - 480;
                    const float d = std::sqrt(dx * dx + dy * dy);
                    bool inside = false;
                    if (disc) {
                        // Two pixels away from the rim and from the fill's edges.
                        const float margin = 2.5f / (2 * 3.14159265f * std::max(d, 1.0f));
                        inside = d < 95 && d > 3 && angleOf(dx, dy) > margin && angleOf(dx, dy) < amount - margin;
                    } else {
                        const float left = 270 - 99.25f, right = left + 198.5f * amount;
                        const bool corner = std::abs(dx) > 99 - 31 && std::abs(dy) > 99 - 31;
                        inside = !corner && std::abs(dy) < 97 && x + 0.5f > left + 2 && x + 0.5f < right - 2;
                    }
                    if (inside && !IsAccent(renderer.PixelAt(x, y)))
                        ++cracks;
                }
            EXPECT_EQ(cracks, 0) << (disc ? "disc " : "card ") << amount;
        }
    }
}

// A fan of wedges built as one mesh, its outer edges softened as the chart kit's shapes are.
class SoftFan : public ComponentT<SoftFan, MeshElement> {
protected:
    size_t SoftEdgedIndices(const UiMesh& mesh) const override { return mesh.indices.size(); }
};

// Soft edges switched for one test, and back on afterwards whatever happens.
class SoftEdgesSwitch {
public:
    explicit SoftEdgesSwitch(bool on) { UiShapes::SetSoftEdges(on); }
    ~SoftEdgesSwitch() { UiShapes::SetSoftEdges(true); }
    SoftEdgesSwitch(const SoftEdgesSwitch&) = delete;
    SoftEdgesSwitch& operator=(const SoftEdgesSwitch&) = delete;
};

TEST_F(UiPixelTest, WedgesHaveSoftRimsAndMeetWithoutACrack)
{
    // Three wedges of a pie (each a radially filled disc turned to where the one before ends,
    // as the stress result draws them), and a fan of triangles in one mesh; both centred on the
    // output's (270, 480) with a radius of 100 pixels.
    constexpr Color WEDGES[] = { { 0.9f, 0.2f, 0.2f, 1 }, { 0.2f, 0.8f, 0.3f, 1 }, { 0.2f, 0.3f, 0.9f, 1 } };
    const auto isOneOf = [&](Color c) {
        return IsWhite(c) || std::any_of(std::begin(WEDGES), std::end(WEDGES), [&](Color w) {
            return std::abs(c.r - w.r) < 0.02f && std::abs(c.g - w.g) < 0.02f && std::abs(c.b - w.b) < 0.02f;
        });
    };
    GameObject& pie = Centered("Pie", { 400, 400 });
    for (int i = 0; i < 3; ++i) {
        GameObject& wedge = pie.AddChild("Wedge" + std::to_string(i));
        wedge.GetRectTransform().SetSizeDelta({ 400, 400 });
        wedge.GetRectTransform().SetLocalRotation(-120.0f * static_cast<float>(i));
        Image& image = wedge.AddComponent<Image>();
        image.SetColor(WEDGES[i]);
        image.SetShape(Image::SHAPE::ELLIPSE);
        image.SetFillMethod(Image::FILL_METHOD::RADIAL_360);
        image.SetFillAmount(1.0f / 3);
    }
    GameObject& fanObject = Centered("Fan", { 400, 400 });
    SoftFan& fan = fanObject.AddComponent<SoftFan>();
    std::vector<UiVertex> vertices;
    std::vector<int> indices;
    for (int i = 0; i < 16; ++i) {
        const auto at = [](int k) {
            const float a = 2 * 3.14159265f * static_cast<float>(k) / 16 + 0.1f;
            return Vector2 { 200 * std::sin(a), 200 * std::cos(a) };
        };
        const int n = static_cast<int>(vertices.size());
        vertices.insert(vertices.end(), { { {}, WEDGES[i % 3], {} }, { at(i), WEDGES[i % 3], {} }, { at(i + 1), WEDGES[i % 3], {} } });
        indices.insert(indices.end(), { n, n + 1, n + 2 });
    }
    fan.SetMesh(std::move(vertices), std::move(indices));

    for (bool soft : { true, false }) {
        const SoftEdgesSwitch edges(soft);
        for (bool isPie : { true, false }) {
            pie.SetActive(isPie);
            fanObject.SetActive(!isPie);
            Render();
            const std::string what = std::string(isPie ? "pie" : "fan") + (soft ? ", soft" : ", hard");
            // Rows across the left rim, clear of where wedges meet: a soft rim has a pixel of a
            // colour between the wedge's and the background's on nearly every one (not where
            // a pixel centre lies at the very end of the fade), a hard rim on none.
            int softRows = 0;
            for (int y = 425; y < 500; y += 5) {
                bool between = false;
                for (int x = 160; x < 185; ++x)
                    between = between || !isOneOf(renderer.PixelAt(x, y));
                softRows += between ? 1 : 0;
            }
            if (soft)
                EXPECT_GE(softRows, 10) << what;
            else
                EXPECT_EQ(softRows, 0) << what;
            // Circles well inside the rim cross every edge where two wedges meet: no pixel of
            // background shows through.
            int cracks = 0;
            for (float r : { 20.0f, 50.0f, 80.0f, 96.0f })
                for (int step = 0; step < 1440; ++step) {
                    const float a = 2 * 3.14159265f * static_cast<float>(step) / 1440;
                    const Color c = renderer.PixelAt(static_cast<int>(270 + r * std::sin(a)), static_cast<int>(480 - r * std::cos(a)));
                    cracks += c.r > 0.95f && c.g > 0.95f && c.b > 0.95f ? 1 : 0;
                }
            EXPECT_EQ(cracks, 0) << what;
        }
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

// A page with a mark beneath an opaque page with a mark, both the size of the canvas.
struct TwoPages {
    Scene scene { "pages", nullptr };
    GameObject* front = nullptr;

    explicit TwoPages(bool layered)
    {
        Page("Under", Color::FromRgb(0x808080), { -300, 500 }, ACCENT);
        front = &Page("Front", Color::FromRgb(0xF2F6FB), { 200, -600 }, Color::FromRgb(0xFF0000));
        if (layered)
            CachedLayer::On(*front);
    }
    GameObject& Page(const char* name, Color background, Vector2 markAt, Color mark)
    {
        GameObject& page = scene.Root().AddChild(name);
        page.GetRectTransform().SetAnchors({ 0.5f, 0.5f }, { 0.5f, 0.5f });
        page.GetRectTransform().SetSizeDelta({ Canvas::WIDTH, Canvas::HEIGHT });
        page.AddComponent<Image>().SetColor(background);
        GameObject& m = page.AddChild("Mark");
        m.GetRectTransform().SetAnchors({ 0.5f, 0.5f }, { 0.5f, 0.5f });
        m.GetRectTransform().SetAnchoredPosition(markAt);
        m.GetRectTransform().SetSizeDelta({ 160, 160 });
        m.AddComponent<Image>().SetColor(mark);
        return page;
    }
    void Place(float y) { front->GetRectTransform().SetAnchoredPosition({ 0, y }); }
};

TEST_F(UiPixelTest, PageSlidingOffAnOpaquePageShowsWhatIsBeneathAsDrawingEverything)
{
    // The slide draws through the cache and skips the covered page while it is covered; the
    // reference draws each page on its own, so that nothing is skipped, and without a cache.
    TwoPages layered(true), direct(false);
    OffscreenRenderer reference(540, 960);
    // As the stack closes it, then opens it again: at rest over the page beneath, sliding down by
    // whole output pixels, resting there, and back up (its lower part was cached below the output).
    for (float y : { 0.0f, 0.0f, 0.0f, -2.0f, -40.0f, -120.0f, -250.0f, -250.0f, -250.0f, -250.0f, -120.0f, 0.0f, 0.0f, 0.0f }) {
        layered.Place(y);
        direct.Place(y);
        layered.front->GetComponent<CachedLayer>()->LateUpdate(0);
        DrawList list;
        DrawContext context { list, &text, renderer.PixelsPerUnit(), "japanese" };
        DrawTree(layered.scene.Root(), context);
        renderer.Draw(list, Color::White());
        DrawList all;
        DrawContext allContext { all, &text, reference.PixelsPerUnit(), "japanese" };
        for (const auto& page : direct.scene.Root().Children())
            DrawTree(*page, allContext);
        reference.Draw(all, Color::White());
        int differing = 0;
        for (int py = 0; py < 960; ++py)
            for (int px = 0; px < 540; ++px)
                differing += renderer.PixelAt(px, py) == reference.PixelAt(px, py) ? 0 : 1;
        EXPECT_EQ(differing, 0) << "front page at " << y;
    }
    // Covered, the page beneath draws nothing: only the front page and its mark are listed.
    layered.Place(0);
    DrawList list;
    DrawContext context { list };
    DrawTree(layered.scene.Root(), context);
    EXPECT_EQ(list.Commands().size(), 2u);
}

// A card with a scroll view whose content is more than two tiles tall: rows of round cards (at
// odd units, so that their edges fall between pixels, and close enough that a seam between tiles
// crosses corners) with a label each, on a transparent content.
struct ScrolledCards {
    Scene scene { "scroll", nullptr };
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;

    explicit ScrolledCards(const std::string& label)
    {
        GameObject& card = scene.Root().AddChild("Card");
        card.GetRectTransform().SetAnchors({ 0.5f, 0.5f }, { 0.5f, 0.5f });
        card.GetRectTransform().SetSizeDelta({ 1000, 1500 });
        card.AddComponent<Image>().SetColor(Color::FromRgb(0xF2F6FB));
        GameObject& view = card.AddChild("ScrollView");
        view.GetRectTransform().SetAnchors({ 0.5f, 0.5f }, { 0.5f, 0.5f });
        view.GetRectTransform().SetSizeDelta({ 937, 1301 });
        view.AddComponent<RectMask>();
        scroll = &view.AddComponent<ScrollRect>();
        GameObject& c = view.AddChild("Content");
        content = &c.GetRectTransform();
        content->SetAnchors({ 0, 1 }, { 1, 1 });
        content->SetPivot({ 0.5f, 1 });
        content->SetSizeDelta({ 0, 9100 });
        scroll->SetContent(content);
        scroll->movementType = ScrollRect::MOVEMENT::UNRESTRICTED;
        for (int row = 0; row < 80; ++row) {
            GameObject& r = c.AddChild("Row");
            RectTransform& rt = r.GetRectTransform();
            rt.SetAnchors({ 0.5f, 1 }, { 0.5f, 1 });
            rt.SetPivot({ 0.5f, 1 });
            rt.SetAnchoredPosition({ static_cast<float>(row % 3), -(17.0f + row * 113.0f) });
            rt.SetSizeDelta({ 841.0f, 101.0f });
            Image& image = r.AddComponent<Image>();
            image.SetColor(row % 2 ? ACCENT : Color { 0.1f, 0.3f, 0.6f, 1.0f });
            image.SetCornerRadius(47);
            Text& text = r.AddChild("Label").AddComponent<Text>();
            text.GetRectTransform().SetAnchors({ 0, 0 }, { 1, 1 });
            text.SetColor(row % 2 ? Color::White() : Color::FromRgb(0x303840));
            text.SetFontSize(44);
            text.SetAlignment(TextAlign::MIDDLE_CENTER);
            text.SetText(label + " " + std::to_string(row));
        }
    }
    void ScrollTo(float y) { content->SetAnchoredPosition({ 0, y }); }
};

// Pixels that differ by more than `levels` of 255 in a channel, and the first row with one (-1
// when none).
std::pair<int, int> Differing(OffscreenRenderer& a, OffscreenRenderer& b, int levels)
{
    int n = 0, row = -1;
    const auto level = [](float v) { return static_cast<int>(std::lround(v * 255)); };
    for (int y = 0; y < a.OutputHeight(); ++y)
        for (int x = 0; x < a.OutputWidth(); ++x) {
            const Color p = a.PixelAt(x, y), q = b.PixelAt(x, y);
            const int d = std::max({ std::abs(level(p.r) - level(q.r)), std::abs(level(p.g) - level(q.g)),
                std::abs(level(p.b) - level(q.b)), std::abs(level(p.a) - level(q.a)) });
            if (d > levels) {
                ++n;
                if (row < 0)
                    row = y;
            }
        }
    return { n, row };
}

TEST_F(UiPixelTest, ScrolledContentIsCompositedAsDrawnDirectlyAtWholePixelOffsets)
{
    // The content is cached once where scrolling starts (most of it below the output) and then
    // composited at whole output pixels, across the seams of its tiles and back.
    ScrolledCards layered("Row"), direct("Row");
    OffscreenRenderer reference(540, 960);
    const auto draw = [&](ScrolledCards& cards, OffscreenRenderer& r) {
        DrawList list;
        DrawContext context { list, &text, r.PixelsPerUnit(), "english" };
        DrawTree(cards.scene.Root(), context);
        r.Draw(list, Color::White());
        return list.Layers().size();
    };
    unsigned redrawsWhileMoving = 0;
    int frame = 0;
    for (float y : { 0.0f, 0.0f, 2.0f, 40.0f, 1206.0f, 3998.0f, 4100.0f, 4102.0f, 6000.0f, 7698.0f, 2.0f }) {
        layered.ScrollTo(y);
        direct.ScrollTo(y);
        layered.scroll->LateUpdate(0);
        layered.content->Owner().GetComponent<CachedLayer>()->LateUpdate(0);
        const size_t layers = draw(layered, renderer);
        draw(direct, reference);
        EXPECT_EQ(layers, frame < 2 ? 0u : 1u) << "at rest the content is drawn directly";
        // Soft edges over the clear tile are blended twice, which SDL's blitters round a level
        // apart at most; a corner drawn a pixel off at a tile's seam differs by far more.
        const auto [n, row] = Differing(renderer, reference, frame < 2 ? 0 : 1);
        EXPECT_EQ(n, 0) << "scrolled to " << y << ", first differing row " << row;
        if (frame == 2)
            redrawsWhileMoving = renderer.LayerRedraws();
        ++frame;
    }
    // Cached when scrolling starts, and only composited after.
    EXPECT_EQ(renderer.LayerRedraws(), redrawsWhileMoving);
}

TEST_F(UiPixelTest, OnlyAPlainOpaqueRectangleImageCoversWhatIsBeneath)
{
    GameObject& o = Centered("Page", { Canvas::WIDTH, Canvas::HEIGHT });
    Image& image = o.AddComponent<Image>();
    image.SetColor(Color::FromRgb(0x202020));
    const DrawState plain;
    ASSERT_TRUE(image.OpaqueCover(plain).has_value());
    EXPECT_EQ(*image.OpaqueCover(plain), (Rect { 0, 0, Canvas::WIDTH, Canvas::HEIGHT }));

    DrawState faded;
    faded.opacity = 0.5f;
    EXPECT_FALSE(image.OpaqueCover(faded).has_value());
    image.SetAlpha(0.99f);
    EXPECT_FALSE(image.OpaqueCover(plain).has_value());
    image.SetAlpha(1);
    image.SetCornerRadius(36);
    EXPECT_FALSE(image.OpaqueCover(plain).has_value()) << "round corners leave the corners to what is beneath";
    image.SetCornerRadius(0);
    image.SetShape(Image::SHAPE::ELLIPSE);
    EXPECT_FALSE(image.OpaqueCover(plain).has_value());
    image.SetShape(Image::SHAPE::RECTANGLE);
    image.SetFillMethod(Image::FILL_METHOD::VERTICAL);
    EXPECT_FALSE(image.OpaqueCover(plain).has_value());
    image.SetFillMethod(Image::FILL_METHOD::NONE);
    o.GetRectTransform().SetLocalRotation(10);
    EXPECT_FALSE(image.OpaqueCover(plain).has_value()) << "a turned rectangle leaves corners uncovered";
}

} // namespace
} // namespace nv

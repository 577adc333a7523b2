// A label far taller than the output (a whole privacy policy in one Text) inside a masked scroll
// view, drawn offscreen frame after frame while the list scrolls.

#include "engine/core/DrawTraversal.h"
#include "engine/core/Scene.h"
#include "engine/render/DrawContext.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/render/Texture.h"
#include "engine/text/TtfTextRasterizer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace nv {
namespace {

// The quoted CSV field of `column` in the row whose key is `key`.
std::string CsvField(const std::string& csv, const std::string& key, const std::string& column)
{
    std::vector<std::vector<std::string>> rows(1);
    std::string field;
    bool quoted = false;
    for (size_t i = 0; i < csv.size(); ++i) {
        char c = csv[i];
        if (quoted) {
            if (c == '"' && i + 1 < csv.size() && csv[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            rows.back().push_back(std::move(field));
            field.clear();
        } else if (c == '\n') {
            rows.back().push_back(std::move(field));
            field.clear();
            rows.emplace_back();
        } else if (c != '\r') {
            field += c;
        }
    }
    const auto& header = rows.front();
    size_t col = 0;
    while (col < header.size() && header[col] != column)
        ++col;
    for (const auto& row : rows)
        if (!row.empty() && row[0] == key && col < row.size())
            return row[col];
    return {};
}

std::string PolicyText(const std::string& language)
{
    const char* assets = std::getenv("NORVANE_ASSETS");
    std::ifstream in(std::string(assets ? assets : "assets") + "/localization/strings.csv", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return CsvField(s.str(), "privacy_policy_text", language);
}

struct Case {
    int width, height;
    const char* language;
    bool truncate;
};

void DrawScrolling(const Case& c)
{
    Scene scene { "tall", nullptr };
    OffscreenRenderer renderer { c.width, c.height };
    TtfTextRasterizer rasterizer;

    // The privacy policy page: a masked scroll view, its content, one label for the whole text.
    GameObject& view = scene.Root().AddChild("ScrollView");
    RectTransform& vrt = view.GetRectTransform();
    vrt.SetAnchors({ 0, 0 }, { 1, 1 });
    vrt.SetOffsetMin({ 48, 286 });
    vrt.SetOffsetMax({ -78, -294 });
    view.AddComponent<ScrollRect>();
    view.AddComponent<RectMask>();
    GameObject& content = view.AddChild("Content");
    RectTransform& crt = content.GetRectTransform();
    crt.SetAnchors({ 0, 1 }, { 1, 1 });
    crt.SetPivot({ 0.5f, 1 });
    crt.SetSizeDelta({ 0, 1400 });
    view.GetComponent<ScrollRect>()->SetContent(&crt);
    GameObject& label = content.AddChild("MessageText");
    RectTransform& lrt = label.GetRectTransform();
    lrt.SetAnchors({ 0, 1 }, { 1, 1 });
    lrt.SetPivot({ 0.5f, 1 });
    lrt.SetAnchoredPosition({ -6, -48 });
    lrt.SetSizeDelta({ -84, 1300 });
    Text& text = label.AddComponent<Text>();
    const std::string policy = PolicyText(c.language);
    ASSERT_FALSE(policy.empty()) << c.language;
    text.SetText(policy);
    text.SetFontSize(42);
    text.SetColor(Color::Black());
    text.SetFit(Text::FIT::NONE); // a page's text that scrolls, not a label that shrinks
    if (c.truncate)
        text.SetVerticalOverflow(Text::VERTICAL_OVERFLOW::TRUNCATE);

    const auto frame = [&] {
        DrawList list;
        DrawContext context { list, &rasterizer, renderer.PixelsPerUnit(), c.language };
        DrawTree(scene.Root(), context);
        renderer.Draw(list, Color::White());
    };
    const auto darkInView = [&] {
        int n = 0;
        for (int y = c.height * 3 / 10; y < c.height * 6 / 10; y += 2)
            for (int x = c.width / 10; x < c.width * 8 / 10; x += 2)
                n += renderer.PixelAt(x, y).r < 0.5f ? 1 : 0;
        return n;
    };
    frame();
    const float tall = text.GetRenderedSize().y;
    // Far taller than the output: the case the software renderer could not draw.
    ASSERT_GT(tall * renderer.PixelsPerUnit(), 1200) << c.language;
    crt.SetSizeDelta({ 0, tall + 96 });
    EXPECT_GT(darkInView(), 20) << c.language;
    // Scroll from above the top to below the bottom in uneven steps (each frame redraws only
    // what moved), then jump back; the text stays readable in the middle of the list.
    for (float y = -300; y < tall + 300; y += 173.3f) {
        crt.SetAnchoredPosition({ 0, y });
        frame();
    }
    // A label that truncates shows only its own rectangle, which has scrolled away by then.
    crt.SetAnchoredPosition({ 0, tall / 2 });
    frame();
    if (!c.truncate) {
        EXPECT_GT(darkInView(), 20) << c.language;
    }
    EXPECT_GT(renderer.PartialFrames(), 0u);
}

TEST(TallTextTest, ScrollsAPolicyInOneLabel)
{
    for (const char* language : { "japanese", "german" })
        for (bool truncate : { false, true })
            for (auto [w, h] : { std::pair { 540, 960 }, std::pair { 1080, 1920 } })
                DrawScrolling({ w, h, language, truncate });
}

// The same picture straight through the renderer: a texture 435 x 2015 drawn 1:1 as two
// triangles, and as one triangle on its own (which cannot become a blit).
TEST(TallTextTest, TallTextureAsTrianglesDoesNotReadOutsideIt)
{
    OffscreenRenderer renderer { 540, 960 };
    const int w = 435, h = 2015;
    std::vector<unsigned char> rgba(static_cast<size_t>(w) * h * 4, 255);
    auto texture = Texture::FromRgba(w, h, rgba.data());
    const float x0 = 84, y0 = 340, x1 = x0 + w * 2, y1 = y0 + h * 2; // canvas units, 2 per pixel
    const DrawVertex bl { { x0, y1 }, Color::Black(), { 0, 1 } }, tl { { x0, y0 }, Color::Black(), { 0, 0 } };
    const DrawVertex tr { { x1, y0 }, Color::Black(), { 1, 0 } }, br { { x1, y1 }, Color::Black(), { 1, 1 } };
    for (bool quad : { true, false }) {
        DrawList list;
        list.PushClip({ 48, 294, 954, 1340 });
        DrawCommand& cmd = list.Add(texture);
        if (quad) {
            cmd.vertices = { bl, tl, tr, br };
            cmd.indices = { 0, 1, 2, 0, 2, 3 };
        } else {
            cmd.vertices = { bl, tr, br }; // the lower-right half
        }
        renderer.Invalidate();
        renderer.Draw(list, Color::White());
        EXPECT_LT(renderer.PixelAt(400, 600).r, 0.1f) << quad;
        EXPECT_GT(renderer.PixelAt(10, 600).r, 0.9f) << quad; // outside the clip
        EXPECT_EQ(renderer.PixelAt(60, 800).r < 0.1f, quad) << quad; // the lower-left half
    }
}

} // namespace
} // namespace nv

#include "engine/ui/Text.h"

#include "engine/core/DrawTraversal.h"
#include "engine/core/GameObject.h"
#include "engine/render/DrawContext.h"
#include "engine/ui/TextFit.h"

#include <algorithm>
#include <cmath>

namespace nv {

namespace {

    // The larger of the two axis scales, in eighths: a row squeezed vertically by an animation keeps
    // its rasterisation, and a slowly growing scale does not fill the cache with near-copies.
    float RasterScale(const Affine2D& m)
    {
        float sx = std::sqrt(m.a * m.a + m.b * m.b);
        float sy = std::sqrt(m.c * m.c + m.d * m.d);
        float s = std::max(sx, sy);
        if (s <= 0)
            return 0;
        return std::max(0.125f, std::round(s * 8) / 8);
    }

    // Whether a local rectangle, drawn through `toDraw`, lies wholly outside `clip` and `margin`
    // beyond it (drawing space).
    bool OutsideClip(const Affine2D& toDraw, Rect local, Rect clip, float margin)
    {
        const Vector2 corners[] = { toDraw.Apply({ local.x, local.y }), toDraw.Apply({ local.xMax(), local.y }),
            toDraw.Apply({ local.x, local.yMax() }), toDraw.Apply({ local.xMax(), local.yMax() }) };
        float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
        for (const Vector2& c : corners) {
            x0 = std::min(x0, c.x);
            x1 = std::max(x1, c.x);
            y0 = std::min(y0, c.y);
            y1 = std::max(y1, c.y);
        }
        return x1 < clip.x - margin || x0 > clip.xMax() + margin || y1 < clip.y - margin || y0 > clip.yMax() + margin;
    }

} // namespace

Vector2 AlignBlock(Rect rect, Vector2 size, TextAlign align)
{
    int index = static_cast<int>(align);
    int col = index % 3, row = index / 3;
    float x = rect.x + (rect.width - size.x) * (col * 0.5f);
    float y = rect.yMax() - size.y - (rect.height - size.y) * (row * 0.5f);
    return { x, y };
}

TextRequest Text::MakeRequest(const DrawContext& context, float scale) const
{
    TextRequest req;
    req.text = mText;
    req.language = context.language;
    req.pixelSize = std::max(1, static_cast<int>(std::lround(mFontSize * context.pixelsPerUnit * scale)));
    float width = GetRectTransform().GetRect().width;
    // A rectangle without width (a label pinned to a point) does not wrap: it would break after
    // every character.
    int wrap = static_cast<int>(std::floor(width * context.pixelsPerUnit * scale + 0.01f));
    req.wrapWidth = mHorizontalOverflow == HORIZONTAL_OVERFLOW::WRAP && wrap > 0 ? wrap : 0;
    req.align = mAlignment;
    req.bold = mBold;
    return req;
}

namespace {

    bool SameRequest(const TextRequest& a, const TextRequest& b)
    {
        return a.text == b.text && a.language == b.language && a.pixelSize == b.pixelSize && a.wrapWidth == b.wrapWidth
            && a.align == b.align && a.bold == b.bold;
    }

    // The text cut after `count` code points.
    std::string Prefix(const std::string& text, size_t count)
    {
        size_t at = 0;
        for (size_t n = 0; n < count && at < text.size(); ++n) {
            ++at;
            while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
                ++at;
        }
        return text.substr(0, at);
    }

    size_t CodePoints(const std::string& text)
    {
        size_t n = 0;
        for (unsigned char c : text)
            n += (c & 0xC0) != 0x80;
        return n;
    }

} // namespace

TextRequest Text::MakeFittedRequest(TextRasterizer& rasterizer, const DrawContext& context, float scale) const
{
    TextRequest req = FitAlone(rasterizer, context, scale);
    // A label cut to an ellipsis keeps its own fit; one that fits takes its peers' smallest size.
    if (mFitPeers.empty() || mFit == FIT::NONE || req.text != MakeRequest(context, scale).text)
        return req;
    for (const Text* peer : mFitPeers)
        if (peer && peer != this && peer->mFit != FIT::NONE && !peer->mText.empty())
            req.pixelSize = std::min(req.pixelSize, peer->FitAlone(rasterizer, context, scale).pixelSize);
    return req;
}

TextRequest Text::FitAlone(TextRasterizer& rasterizer, const DrawContext& context, float scale) const
{
    TextRequest req = MakeRequest(context, scale);
    const Rect rect = GetRectTransform().GetRect();
    const int maxWidth = static_cast<int>(std::floor(rect.width * context.pixelsPerUnit * scale + 0.5f));
    // Half a pixel of slack per side for rounding; line spacing makes a block a little taller
    // than its size, which a one-line box of exactly the font size must allow.
    const int maxHeight = static_cast<int>(std::floor(rect.height * context.pixelsPerUnit * scale + 1.0f));
    if (mFit == FIT::NONE || req.text.empty() || maxWidth <= 0 || maxHeight <= 0)
        return req;
    if (mFitKeyHeight == maxHeight && SameRequest(mFitKey, req))
        return mFitted;
    mFitKey = req;
    mFitKeyHeight = maxHeight;

    const TextFitBox box { maxWidth, maxHeight, mMaxLines };
    const auto fits = [&](const TextRequest& r) { return FitsBox(rasterizer, r, box); };
    const int smallest = std::max(1, static_cast<int>(std::lround(GetMinFontSize() * context.pixelsPerUnit * scale)));
    // Shrunk until every word fits its line; only at the smallest size may a word be cut.
    if (const int size = FitPixelSize(rasterizer, req, TextFitBox { maxWidth, maxHeight, mMaxLines, true }, smallest); size > 0) {
        req.pixelSize = size;
        return mFitted = req;
    }
    req.pixelSize = smallest;
    if (fits(req))
        return mFitted = req;
    // Still too big at the smallest size: the longest start that fits with an ellipsis.
    const std::string text = req.text;
    size_t low = 0, high = CodePoints(text);
    while (low < high) {
        const size_t mid = (low + high + 1) / 2;
        req.text = Prefix(text, mid) + "\u2026";
        if (fits(req))
            low = mid;
        else
            high = mid - 1;
    }
    std::string start = Prefix(text, low);
    while (!start.empty() && (start.back() == ' ' || start.back() == '\n'))
        start.pop_back();
    req.text = start + "\u2026";
    return mFitted = req;
}

void Text::Draw(DrawContext& context, const DrawState& state) const
{
    if (mText.empty()) {
        mRenderedSize = {};
        return;
    }
    if (!context.text)
        return;
    const Affine2D& world = GetRectTransform().LocalToWorldMatrix();
    float scale = RasterScale(world);
    if (scale <= 0 || context.pixelsPerUnit <= 0)
        return;
    const TextRequest request = MakeFittedRequest(*context.text, context, scale);
    const float unitsPerPixel = 1.0f / (context.pixelsPerUnit * scale);
    const Rect rect = GetRectTransform().GetRect();
    const Affine2D toDraw = LocalToDraw(world);
    // Where a block of `size` lands: an unrotated text puts its top-left corner on a whole output
    // pixel, for crisp glyphs.
    const auto place = [&](Vector2 size) {
        const Vector2 origin = AlignBlock(rect, size, mAlignment);
        const Vector2 topLeft = toDraw.Apply({ origin.x, origin.y + size.y });
        Vector2 snap;
        if (world.b == 0 && world.c == 0) {
            const float ppu = context.pixelsPerUnit;
            const Vector2 px { std::round(topLeft.x * ppu) / ppu, std::round(topLeft.y * ppu) / ppu };
            snap = px - topLeft;
        }
        return std::make_pair(origin, Affine2D::Translation(snap) * toDraw);
    };

    // A text wholly outside its clip (a paragraph scrolled out of view) is measured, since layouts
    // read its size, but not rasterised: a long text costs milliseconds to draw.
    if (state.clip) {
        const auto [w, h] = context.text->Measure(request);
        const Vector2 size { w * unitsPerPixel, h * unitsPerPixel };
        const auto [origin, snapped] = place(size);
        if (OutsideClip(snapped, { origin.x, origin.y, size.x, size.y }, *state.clip, 2 / context.pixelsPerUnit)) {
            mRenderedSize = size;
            return;
        }
    }

    const RasterizedText raster = context.text->Rasterize(request);
    const Vector2 size { raster.width * unitsPerPixel, raster.height * unitsPerPixel };
    mRenderedSize = size;
    if (!raster.texture || raster.width <= 0 || raster.height <= 0)
        return;
    const auto [origin, snapped] = place(size);

    bool clip = mVerticalOverflow == VERTICAL_OVERFLOW::TRUNCATE && size.y > rect.height + 0.5f;
    if (clip)
        context.list.PushClip(GetRectTransform().DrawRect());
    UiMesh mesh;
    mesh.AddQuad({ origin.x, origin.y, size.x, size.y }, Color::White());
    mesh.Emit(context.list, raster.texture, snapped, FinalColor(state));
    if (clip)
        context.list.PopClip();
}

} // namespace nv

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
    if (const int size = FitPixelSize(rasterizer, req, box, smallest); size > 0) {
        req.pixelSize = size;
        return mFitted = req;
    }
    req.pixelSize = smallest;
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
    RasterizedText raster = context.text->Rasterize(MakeFittedRequest(*context.text, context, scale));
    float unitsPerPixel = 1.0f / (context.pixelsPerUnit * scale);
    Vector2 size { raster.width * unitsPerPixel, raster.height * unitsPerPixel };
    mRenderedSize = size;
    if (!raster.texture || raster.width <= 0 || raster.height <= 0)
        return;

    Rect rect = GetRectTransform().GetRect();
    Vector2 origin = AlignBlock(rect, size, mAlignment);
    Affine2D toDraw = LocalToDraw(world);

    // Crisp glyphs: an unrotated text lands its top-left corner on a whole output pixel.
    Vector2 topLeft = toDraw.Apply({ origin.x, origin.y + size.y });
    Vector2 snap;
    if (world.b == 0 && world.c == 0) {
        float ppu = context.pixelsPerUnit;
        Vector2 px { std::round(topLeft.x * ppu) / ppu, std::round(topLeft.y * ppu) / ppu };
        snap = px - topLeft;
    }

    bool clip = mVerticalOverflow == VERTICAL_OVERFLOW::TRUNCATE && size.y > rect.height + 0.5f;
    if (clip)
        context.list.PushClip(GetRectTransform().DrawRect());
    UiMesh mesh;
    mesh.AddQuad({ origin.x, origin.y, size.x, size.y }, Color::White());
    Affine2D snapped = Affine2D::Translation(snap) * toDraw;
    mesh.Emit(context.list, raster.texture, snapped, FinalColor(state));
    if (clip)
        context.list.PopClip();
}

} // namespace nv

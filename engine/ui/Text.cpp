#include "engine/ui/Text.h"

#include "engine/core/DrawTraversal.h"
#include "engine/core/GameObject.h"
#include "engine/render/DrawContext.h"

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
    RasterizedText raster = context.text->Rasterize(MakeRequest(context, scale));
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

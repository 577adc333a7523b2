/*
 * Builds the geometry of a coloured or textured shape and tells the renderer when that shape hides
 * all that lies behind it. Setters store a property and mark the mesh dirty; the next draw calls
 * PopulateMesh, which makes the whole shape first and then cuts it down to the fill amount.
 */
#include "engine/ui/Image.h"

#include "engine/core/GameObject.h"
#include "engine/render/Texture.h"

#include <algorithm>

namespace nv {

void Image::SetPicture(std::shared_ptr<Texture> picture)
{
    mPicture = std::move(picture);
    SetMeshDirty();
}

void Image::SetNativeSize()
{
    if (!mPicture)
        return;
    // SetMeshDirty is not needed here, since drawing compares the rectangle with the one the mesh
    // was built for.
    GetRectTransform().SetSizeWithCurrentAnchors(RectTransform::AXIS::HORIZONTAL, static_cast<float>(mPicture->Width()));
    GetRectTransform().SetSizeWithCurrentAnchors(RectTransform::AXIS::VERTICAL, static_cast<float>(mPicture->Height()));
}

void Image::SetCornerRadius(float radius)
{
    // A negative radius becomes 0, which means square corners to both OpaqueCover and
    // PopulateMesh.
    mCornerRadius = std::max(0.0f, radius);
    SetMeshDirty();
}

void Image::SetShape(SHAPE shape)
{
    mShape = shape;
    SetMeshDirty();
}

void Image::SetRingThickness(float thickness)
{
    mRingThickness = std::max(0.0f, thickness);
    SetMeshDirty();
}

void Image::SetFillMethod(FILL_METHOD method)
{
    mFillMethod = method;
    SetMeshDirty();
}

void Image::SetFillAmount(float amount)
{
    amount = std::clamp(amount, 0.0f, 1.0f);
    // Compared after clamping, so setting 1.3 on a full image keeps its mesh.
    if (amount != mFillAmount) {
        mFillAmount = amount;
        SetMeshDirty();
    }
}

void Image::SetFillClockwise(bool clockwise)
{
    mFillClockwise = clockwise;
    SetMeshDirty();
}

std::optional<Rect> Image::OpaqueCover(const DrawState& state) const
{
    if (mPicture || mShape != SHAPE::RECTANGLE || mCornerRadius > 0 || mFillMethod != FILL_METHOD::NONE)
        return std::nullopt;
    // This alpha includes the state tint and the inherited opacity, so an opaque colour in a
    // fading group gives no cover.
    if (FinalColor(state).a < 1)
        return std::nullopt;
    const RectTransform& rect = GetRectTransform();
    const Affine2D& m = rect.LocalToWorldMatrix();
    // A rotated or sheared rectangle does not fill its drawing bounds, and one with a zero scale
    // covers nothing.
    if (m.b != 0 || m.c != 0 || m.a == 0 || m.d == 0)
        return std::nullopt;
    const Rect r = rect.GetRect();
    if (r.width <= 0 || r.height <= 0)
        return std::nullopt;
    return rect.DrawRect();
}

void Image::PopulateMesh(UiMesh& mesh, const MeshContext& context) const
{
    Rect r = context.rect;
    // Leaves the mesh empty, and keeps the divisions by width and height below from dividing by
    // zero.
    if (r.width <= 0 || r.height <= 0)
        return;
    UiMesh full;
    // A picture brings its own edges; soft edges are for the shapes drawn here.
    float feather = context.feather;
    if (mShape == SHAPE::RING) {
        // The shorter side sets the size: a 200 by 100 rectangle gets a ring of radius 50. Texture
        // v then runs down from the top edge, so with y from 0 to 100 a vertex at y = 75 gets v =
        // 0.25.
        float radius = std::min(r.width, r.height) / 2;
        UiShapes::Ring(full, r.center(), radius, mRingThickness, Color::White(), feather, feather * 3);
        // The picture, if any, spans the rectangle.
        for (UiVertex& v : full.vertices)
            v.uv = { (v.position.x - r.x) / r.width, (r.yMax() - v.position.y) / r.height };
    } else if (mShape == SHAPE::ELLIPSE) {
        auto outline = UiShapes::EllipseOutline(r, feather * 3);
        UiShapes::FillConvex(full, outline, Color::White(), feather, r);
    } else if (mCornerRadius > 0) {
        auto outline = UiShapes::RoundedRectOutline(r, mCornerRadius, feather * 3);
        UiShapes::FillConvex(full, outline, Color::White(), feather, r, UiShapes::RoundedRectCore(r, mCornerRadius));
    } else {
        full.AddQuad(r, Color::White());
    }
    // The fills take the finished mesh, so each of them works with every shape.
    switch (mFillMethod) {
    case FILL_METHOD::NONE:
        mesh = std::move(full);
        break;
    case FILL_METHOD::RADIAL_360:
        mesh = UiShapes::RadialFill(full, r, mFillAmount, mFillClockwise);
        break;
    case FILL_METHOD::HORIZONTAL:
        mesh = UiShapes::HorizontalFill(full, r, mFillAmount, mFillClockwise);
        break;
    case FILL_METHOD::VERTICAL:
        mesh = UiShapes::VerticalFill(full, r, mFillAmount, mFillClockwise);
        break;
    }
}

} // namespace nv

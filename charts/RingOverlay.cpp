/*
 * Leaves the band open by covering what lies on either side of it: a disc over the hole and a wide
 * ring outside, both appended to one mesh.
 */
#include "charts/RingOverlay.h"

#include <algorithm>
#include <cmath>

namespace nv {

void RingOverlay::PopulateMesh(UiMesh& mesh, const MeshContext& context) const
{
    const Rect r = context.rect;
    const Vector2 c = r.center();
    const float half = std::min(r.width, r.height) / 2;
    // In a 200 × 100 rectangle half is 50, so the default radii give 47.5 outside and 37 inside.
    const float outer = std::clamp(outerRadius, 0.0f, 1.0f) * half;
    const float inner = std::clamp(innerRadius, 0.0f, outerRadius) * half;
    const float f = context.feather;
    // At least one unit, so that a feather of 0 does not ask for segments of no length.
    const float segment = std::max(f * 2, 1.0f);

    // The hole in the middle.
    if (inner > 0) {
        auto disc = UiShapes::EllipseOutline({ c.x - inner, c.y - inner, 2 * inner, 2 * inner }, segment);
        UiShapes::FillConvex(mesh, disc, Color::White(), f, r);
    }
    // Everything outside the band: a wide ring reaching past the corners, cut to the rectangle.
    const float far = std::sqrt(r.width * r.width + r.height * r.height) / 2 + f * 2;
    // A mesh of its own, so that the cuts below touch the ring and not the disc already in `mesh`.
    UiMesh outside;
    UiShapes::Ring(outside, c, far, far - outer, Color::White(), f, segment);
    // Each cut names a point on one edge and the direction pointing into the rectangle.
    outside = outside.ClippedTo({ r.xMin(), 0 }, { 1, 0 })
                  .ClippedTo({ r.xMax(), 0 }, { -1, 0 })
                  .ClippedTo({ 0, r.yMin() }, { 0, 1 })
                  .ClippedTo({ 0, r.yMax() }, { 0, -1 });
    mesh.Append(outside);
}

} // namespace nv

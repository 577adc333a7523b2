#pragma once

#include "engine/core/Affine2D.h"
#include "engine/math/Geometry.h"

#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace nv {

class DrawList;
class Texture;

// One vertex of an element's mesh in the element's local space (origin at the pivot, y up).
// Texture coordinates have (0, 0) at the top-left of the picture, as the renderer samples it.
struct UiVertex {
    Vector2 position;
    Color color;
    Vector2 uv;
};

// Triangles in an element's local space, built by the elements and the shape helpers, then
// handed to the draw list in one command.
class UiMesh {
public:
    std::vector<UiVertex> vertices;
    std::vector<int> indices;

    int Add(const UiVertex& v)
    {
        vertices.push_back(v);
        return static_cast<int>(vertices.size()) - 1;
    }
    void AddTriangle(int a, int b, int c) { indices.insert(indices.end(), { a, b, c }); }
    // uv: the picture's part to show, in the renderer's top-left convention.
    void AddQuad(Rect local, Color color, Rect uv = { 0, 0, 1, 1 });
    void Append(const UiMesh& other);
    void Clear()
    {
        vertices.clear();
        indices.clear();
    }
    bool Empty() const { return indices.empty(); }

    // The part of the mesh where dot(p - origin, normal) >= 0; vertices on the cut are
    // interpolated in colour and texture coordinate.
    UiMesh ClippedTo(Vector2 origin, Vector2 normal) const;

    // Adds one command: positions through `localToDraw` (see LocalToDraw), colours multiplied by
    // `tint`. Nothing is added for an empty mesh or a fully transparent tint.
    void Emit(DrawList& list, std::shared_ptr<Texture> texture, const Affine2D& localToDraw, Color tint) const;
};

// The local space of an element (y up) into the drawing space (top-left origin, y down).
Affine2D LocalToDraw(const Affine2D& localToWorld);

// Anti-aliased shapes. `feather` is the width of the soft edge in local units (one output pixel
// is 1 / (pixelsPerUnit x scale)); 0 gives hard edges. Texture coordinates map `uvRect` (a local
// rectangle, usually the element's) onto the whole picture.
namespace UiShapes {

    // Soft edges on (the default) or off for every mesh built from then on. Off draws every
    // edge hard, the soft rims of shadows too: it is there to measure what smoothing costs.
    void SetSoftEdges(bool on);
    bool SoftEdges();

    // A soft edge `feather` (one pixel) wide across every edge of the triangles among the first
    // `indexCount` indices that none of those others shares: the outline is pulled half of it
    // in and fades from there to nothing half of it out, as the toolkit's own shapes do (where
    // pulling in would turn a triangle over, a shape thinner than a pixel, the soft edge lies
    // outside only and starts from half the opacity). Edges shared by neighbours, such as the wedges of a fan, get none, so that
    // nothing is drawn twice where they meet. Its triangles go right after those indices, before
    // whatever follows (lines drawn on top stay on top). Positions closer than a thousandth of
    // `feather` count as one.
    void FeatherOuterEdges(UiMesh& mesh, float feather, size_t indexCount);

    // Closed outline of a rectangle with round corners, clockwise from the middle of the top edge.
    // `segmentLength` is the wanted length of one step along a corner, in local units.
    std::vector<Vector2> RoundedRectOutline(Rect r, float radius, float segmentLength);
    std::vector<Vector2> EllipseOutline(Rect r, float segmentLength);

    // `core`: a rectangle inside the outline that the inside is built around (see
    // RoundedRectCore); without one the inside fans out from the centroid.
    void FillConvex(UiMesh& mesh, std::span<const Vector2> outline, Color color, float feather, Rect uvRect,
        std::optional<Rect> core = std::nullopt);
    // The rectangle between the centres of a rounded rectangle's corners.
    Rect RoundedRectCore(Rect r, float radius);
    void FillRoundedRect(UiMesh& mesh, Rect r, float radius, Color color, float feather);
    // A circular band: outer edge at `radius`, `thickness` wide towards the centre.
    void Ring(UiMesh& mesh, Vector2 center, float radius, float thickness, Color color, float feather, float segmentLength);
    // A line through the points, `thickness` wide, with mitred joins (round where a join is sharp).
    void Polyline(UiMesh& mesh, std::span<const Vector2> points, float thickness, Color color, float feather, bool closed = false);

    // Fills: the part of `full` (built over `r`) shown by a fill amount 0 to 1.
    // Radial: clockwise from twelve o'clock around the centre of `r`, angles measured in r's
    // normalised space so that a quarter always ends at the middle of the right edge.
    UiMesh RadialFill(const UiMesh& full, Rect r, float amount, bool clockwise = true);
    UiMesh HorizontalFill(const UiMesh& full, Rect r, float amount, bool fromLeft = true);
    UiMesh VerticalFill(const UiMesh& full, Rect r, float amount, bool fromBottom = true);

} // namespace UiShapes

} // namespace nv

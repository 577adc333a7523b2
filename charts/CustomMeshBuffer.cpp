/*
 * Collects flat primitives in four lists and turns them into a single vertex and index mesh. A
 * redraw runs from BeginBufferUpdate through the Add calls to EndBufferUpdate, which tells a
 * derived class that the lists are ready. BuildCustomMesh only reads the lists, so it can be
 * repeated with other texture or line settings. Points are stored normalised and placed during the
 * build, so a new size or offset applies to primitives added earlier too.
 */
#include "charts/CustomMeshBuffer.h"

#include <algorithm>
#include <cmath>

namespace nv {

// Stores the values without calling OnBufferUpdated or raising the update count; that signal comes
// from EndBufferUpdate alone.
void CustomMeshBuffer::SetPositionAndSize(Vector2 centerOffset, float width, float height)
{
    mCenterOffset = centerOffset;
    mWidth = width;
    mHeight = height;
}

// Clearing keeps the capacity of the vectors, so a chart redrawn on each step of its growth reuses
// their memory. Placement and update count are untouched.
void CustomMeshBuffer::BeginBufferUpdate()
{
    mQuadList.clear();
    mRectList.clear();
    mTriangleList.clear();
    mLineList.clear();
}

void CustomMeshBuffer::AddQuad(Vector2 center, Vector2 size, Color32 color)
{
    mQuadList.push_back({ center, size, color });
}

void CustomMeshBuffer::AddRect(Vector2 lu, Vector2 rd, Color32 color)
{
    mRectList.push_back({ lu, rd, color });
}

void CustomMeshBuffer::AddTriangle(Vector2 p0, Vector2 p1, Vector2 p2, Color32 color)
{
    mTriangleList.push_back({ p0, p1, p2, color });
}

void CustomMeshBuffer::AddLine(Vector2 st, Vector2 ed, Color32 color, float width)
{
    mLineList.push_back({ st, ed, color, width });
}

void CustomMeshBuffer::EndBufferUpdate()
{
    // Raised before the hook runs, so an override of OnBufferUpdated already sees the new count.
    ++mUpdateCount;
    OnBufferUpdated();
}

namespace {

    // Expects n to be the index of the next vertex and moves it on by four. The corners are not
    // sorted: a always gets texture corner (0, 0) and b gets (1, 1), so swapping them mirrors the
    // picture.
    void AddCorners(CustomMesh& mesh, int& n, Vector2 a, Vector2 b, Color32 color, bool textured)
    {
        auto uv = [textured](float u, float v) { return textured ? Vector2 { u, v } : Vector2 {}; };
        mesh.vertices.push_back({ { a.x, a.y, 0 }, color, uv(0, 0) });
        mesh.vertices.push_back({ { b.x, a.y, 0 }, color, uv(1, 0) });
        mesh.vertices.push_back({ { b.x, b.y, 0 }, color, uv(1, 1) });
        mesh.vertices.push_back({ { a.x, b.y, 0 }, color, uv(0, 1) });
        // Both triangles share the diagonal from a to b. With n = 4 the indices are 4, 6, 5 and 4,
        // 7, 6.
        mesh.indices.insert(mesh.indices.end(), { n, n + 2, n + 1, n, n + 3, n + 2 });
        n += 4;
    }

    // Half the thickness across the segment: along x for a vertical one, along y for a horizontal
    // one, otherwise the unit perpendicular turned towards positive x. Computed from (|dy|, -dx)
    // rather than through the slope, which overflows for nearly horizontal segments.
    Vector2 LineOffset(Vector2 d, float width)
    {
        float half = width * 0.5f;
        if (d.x == 0)
            return { half, 0 };
        if (d.y == 0)
            return { 0, half };
        double dx = d.x, dy = d.y;
        double len = std::hypot(dx, dy);
        // For d = (3, 4) and width 2, half is 1 and len is 5, which gives (0.8, -0.6). With d =
        // (3, -4) the sign of py flips to give (0.8, 0.6), again at right angles to the segment.
        double px = std::abs(dy) / len;
        double py = (dy > 0 ? -dx : dx) / len;
        return { static_cast<float>(px * half), static_cast<float>(py * half) };
    }

} // namespace

CustomMesh CustomMeshBuffer::BuildCustomMesh(bool textured, float minLineWidth) const
{
    CustomMesh mesh;
    // An upper limit that avoids regrowing: segments of no length are skipped below and leave some
    // of it unused.
    mesh.vertices.reserve(mQuadList.size() * 4 + mRectList.size() * 4 + mTriangleList.size() * 3 + mLineList.size() * 4);
    mesh.indices.reserve(mQuadList.size() * 6 + mRectList.size() * 6 + mTriangleList.size() * 3 + mLineList.size() * 6);
    auto uv = [textured](float u, float v) { return textured ? Vector2 { u, v } : Vector2 {}; };
    int n = 0;

    // Only the centre is scaled. The size is added afterwards in local units, so a square dot
    // stays square however the chart is stretched, whereas a rectangle has both corners placed and
    // stretches along.
    for (const QuadInfo& q : mQuadList) {
        Vector2 c = Place(q.mCenter);
        Vector2 a { c.x - q.mSize.x * 0.5f, c.y - q.mSize.y * 0.5f };
        Vector2 b { c.x + q.mSize.x * 0.5f, c.y + q.mSize.y * 0.5f };
        AddCorners(mesh, n, a, b, q.mColor, textured);
    }
    for (const RectInfo& r : mRectList)
        AddCorners(mesh, n, Place(r.mLU), Place(r.mRD), r.mColor, textured);
    for (const TriangleInfo& t : mTriangleList) {
        Vector2 p0 = Place(t.mP0), p1 = Place(t.mP1), p2 = Place(t.mP2);
        mesh.vertices.push_back({ { p0.x, p0.y, 0 }, t.mColor, uv(0, 0) });
        mesh.vertices.push_back({ { p1.x, p1.y, 0 }, t.mColor, uv(1, 0) });
        mesh.vertices.push_back({ { p2.x, p2.y, 0 }, t.mColor, uv(1, 1) });
        mesh.indices.insert(mesh.indices.end(), { n, n + 1, n + 2 });
        n += 3;
    }
    for (const LineInfo& l : mLineList) {
        Vector2 s = Place(l.mST), e = Place(l.mED);
        Vector2 d = e - s;
        // Tested after placement, so segments that collapse because the chart has no width or
        // height are dropped as well. They would otherwise add triangles without area.
        if (d.x == 0 && d.y == 0)
            continue;
        Vector2 o = LineOffset(d, std::max(l.mWidth, minLineWidth));
        Vector2 p0 = s + o, p1 = s - o, p2 = e + o, p3 = e - o;
        mesh.vertices.push_back({ { p0.x, p0.y, 0 }, l.mColor, uv(1, 0) });
        mesh.vertices.push_back({ { p1.x, p1.y, 0 }, l.mColor, uv(0, 0) });
        mesh.vertices.push_back({ { p2.x, p2.y, 0 }, l.mColor, uv(1, 1) });
        mesh.vertices.push_back({ { p3.x, p3.y, 0 }, l.mColor, uv(0, 1) });
        // p0 and p1 lie at the start, p2 and p3 at the end; the two triangles share the edge from
        // p1 to p2.
        mesh.indices.insert(mesh.indices.end(), { n, n + 2, n + 1, n + 1, n + 2, n + 3 });
        n += 4;
    }
    return mesh;
}

} // namespace nv

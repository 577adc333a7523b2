#pragma once

#include "charts/Color32.h"
#include "engine/math/Geometry.h"

#include <cstdint>
#include <vector>

namespace nv {

// One vertex of a custom mesh, in the element's local space (y up). Texture coordinates have
// (0, 0) at the lower-left corner of the picture.
struct CustomVertex {
    Vector3 position;
    Color32 color;
    Vector2 uv;
};

struct CustomMesh {
    std::vector<CustomVertex> vertices;
    std::vector<int> indices;
};

// The primitive lists behind UICustomRender: flat single-coloured quads, rectangles, triangles
// and thick segments given in a normalised space, and the mesh built from them. Kept apart from
// the UI element so that the graph builders and their tests need no scene.
//
// A point p of the normalised space lands at (p.x * width + offset.x, p.y * height + offset.y);
// quad sizes and line widths are local units and are not scaled. Until SetPositionAndSize is
// called the scale and offset are zero, so everything collapses onto the origin.
class CustomMeshBuffer {
public:
    struct QuadInfo {
        Vector2 mCenter;
        Vector2 mSize;
        Color32 mColor;
    };
    struct RectInfo {
        Vector2 mLU;
        Vector2 mRD;
        Color32 mColor;
    };
    struct TriangleInfo {
        Vector2 mP0;
        Vector2 mP1;
        Vector2 mP2;
        Color32 mColor;
    };
    struct LineInfo {
        Vector2 mST;
        Vector2 mED;
        Color32 mColor;
        float mWidth = 0;
    };

    virtual ~CustomMeshBuffer() = default;

    void SetPositionAndSize(Vector2 centerOffset, float width, float height);

    void BeginBufferUpdate();
    void AddQuad(Vector2 center, Vector2 size, Color32 color);
    void AddRect(Vector2 lu, Vector2 rd, Color32 color);
    void AddTriangle(Vector2 p0, Vector2 p1, Vector2 p2, Color32 color);
    void AddLine(Vector2 st, Vector2 ed, Color32 color, float width);
    // The same with a 0-1 colour.
    void AddQuad(Vector2 center, Vector2 size, Color color) { AddQuad(center, size, Color32::FromColor(color)); }
    void AddRect(Vector2 lu, Vector2 rd, Color color) { AddRect(lu, rd, Color32::FromColor(color)); }
    void AddTriangle(Vector2 p0, Vector2 p1, Vector2 p2, Color color)
    {
        AddTriangle(p0, p1, p2, Color32::FromColor(color));
    }
    void AddLine(Vector2 st, Vector2 ed, Color color, float width) { AddLine(st, ed, Color32::FromColor(color), width); }
    // The lists are complete: the mesh is out of date and is rebuilt before the next drawing.
    void EndBufferUpdate();

    // Quads, then rectangles, then triangles, then segments, each list in the order added, so
    // later kinds lie on top. With `textured` every primitive spans the picture; without it all
    // texture coordinates are (0, 0). Segments thinner than `minLineWidth` are drawn that wide
    // (the element passes one output pixel, so that hairlines do not drop out on small screens).
    CustomMesh BuildCustomMesh(bool textured, float minLineWidth = 0) const;

    // A normalised point in local space.
    Vector2 Place(Vector2 p) const { return { p.x * mWidth + mCenterOffset.x, p.y * mHeight + mCenterOffset.y }; }

    const std::vector<QuadInfo>& QuadList() const { return mQuadList; }
    const std::vector<RectInfo>& RectList() const { return mRectList; }
    const std::vector<TriangleInfo>& TriangleList() const { return mTriangleList; }
    const std::vector<LineInfo>& LineList() const { return mLineList; }
    Vector2 CenterOffset() const { return mCenterOffset; }
    float Width() const { return mWidth; }
    float Height() const { return mHeight; }
    // Number of EndBufferUpdate calls so far.
    std::uint64_t UpdateCount() const { return mUpdateCount; }

protected:
    // Called by EndBufferUpdate; the UI element marks its mesh for rebuilding here.
    virtual void OnBufferUpdated() { }

private:
    std::vector<QuadInfo> mQuadList;
    std::vector<RectInfo> mRectList;
    std::vector<TriangleInfo> mTriangleList;
    std::vector<LineInfo> mLineList;
    Vector2 mCenterOffset;
    float mWidth = 0;
    float mHeight = 0;
    std::uint64_t mUpdateCount = 0;
};

} // namespace nv

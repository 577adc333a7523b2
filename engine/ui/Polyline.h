#pragma once

#include "engine/ui/Graphic.h"
#include "engine/ui/Style.h"

#include <vector>

namespace nv {

// A line through points in the element's local space (origin at the pivot, y up), `thickness`
// units wide, with mitred joins and anti-aliased edges.
class Polyline : public ComponentT<Polyline, Graphic> {
public:
    Polyline() { mRaycastTarget = false; }

    const std::vector<Vector2>& GetPoints() const { return mPoints; }
    void SetPoints(std::vector<Vector2> points)
    {
        mPoints = std::move(points);
        SetMeshDirty();
    }
    float GetThickness() const { return mThickness; }
    void SetThickness(float thickness)
    {
        mThickness = thickness;
        SetMeshDirty();
    }
    bool IsClosed() const { return mClosed; }
    void SetClosed(bool closed)
    {
        mClosed = closed;
        SetMeshDirty();
    }
    void SetVerticesDirty() { SetMeshDirty(); }

protected:
    void PopulateMesh(UiMesh& mesh, const MeshContext& context) const override
    {
        UiShapes::Polyline(mesh, mPoints, mThickness, Color::White(), context.feather, mClosed);
    }

private:
    std::vector<Vector2> mPoints;
    float mThickness = Style::LINE_THICKNESS;
    bool mClosed = false;
};

} // namespace nv

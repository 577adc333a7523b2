/*
 * Tests points against an element's rectangle and draws its cached mesh. Each draw asks Placement
 * for the transform and pixel size, rebuilds the mesh if something it was built from changed, then
 * emits it. Colour, tint and opacity join only at the emit, so changing them needs no rebuild.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/core/DrawTraversal.h"
#include "engine/render/DrawContext.h"

#include <cmath>

namespace nv {

bool Graphic::Raycast(Vector2 world) const { return GetRectTransform().ContainsWorldPoint(world); }

bool Graphic::Placement(const DrawContext& context, Affine2D& localToDraw, float& feather) const
{
    const Affine2D& world = GetRectTransform().LocalToWorldMatrix();
    float det = std::abs(world.Determinant());
    if (det < 1e-12f || context.pixelsPerUnit <= 0)
        return false;
    localToDraw = LocalToDraw(world);
    // The root of the determinant averages the two axis scales: 2 pixels per unit at scale 2 by 2
    // gives 1 / (2 * 2) = 0.25.
    feather = 1.0f / (context.pixelsPerUnit * std::sqrt(det));
    return true;
}

void Graphic::DrawBaseMesh(DrawContext& context, const DrawState& state) const
{
    Affine2D localToDraw;
    float feather = 1;
    if (!Placement(context, localToDraw, feather))
        return;
    Rect rect = GetRectTransform().GetRect();
    // Soft edges are one pixel wide; a small change of scale (an animation) keeps the mesh.
    if (mMeshDirty || !(rect == mMeshRect) || std::abs(feather - mMeshFeather) > mMeshFeather * 0.25f
        || mMeshSoftEdges != UiShapes::SoftEdges()) {
        mMesh.Clear();
        PopulateMesh(mMesh, { rect, feather, context.pixelsPerUnit });
        mMeshRect = rect;
        // Set only on a rebuild, so slow scaling adds up against it instead of slipping by frame
        // after frame.
        mMeshFeather = feather;
        mMeshSoftEdges = UiShapes::SoftEdges();
        mMeshDirty = false;
    }
    mMesh.Emit(context.list, MainTexture(), localToDraw, FinalColor(state));
}

void Graphic::Draw(DrawContext& context, const DrawState& state) const { DrawBaseMesh(context, state); }

} // namespace nv

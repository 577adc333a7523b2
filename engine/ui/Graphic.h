#pragma once

#include "engine/core/Component.h"
#include "engine/core/DrawTraversal.h"
#include "engine/ui/UiMesh.h"

#include <memory>

namespace nv {

class Texture;

// Base of every visible element: a colour, whether it catches the pointer, and a mesh built in
// its local space and drawn through the engine's drawing walk. The mesh is cached and rebuilt only
// when the rectangle, the output scale or a property of the element changes (SetMeshDirty).
class Graphic : public Component {
public:
    Color GetColor() const { return mColor; }
    void SetColor(Color color) { mColor = color; }
    // Opacity of the element's own colour.
    float GetAlpha() const { return mColor.a; }
    void SetAlpha(float alpha) { mColor.a = alpha; }

    bool IsRaycastTarget() const { return mRaycastTarget; }
    void SetRaycastTarget(bool target) { mRaycastTarget = target; }
    // Whether a world point hits the element; the rectangle by default.
    virtual bool Raycast(Vector2 world) const;

    // The look a selectable gives its target graphic for its state (pressed, disabled); multiplied
    // into the colour.
    Color GetStateTint() const { return mStateTint; }
    void SetStateTint(Color tint) { mStateTint = tint; }

    void SetMeshDirty() { mMeshDirty = true; }

    void Draw(DrawContext& context, const DrawState& state) const override;

protected:
    struct MeshContext {
        Rect rect;          // local rectangle, relative to the pivot
        float feather = 1;  // one output pixel in local units: the width of soft edges
        float pixelsPerUnit = 0.5f;
    };
    // Builds the element's geometry with white or own colours; the colour, tint and opacity are
    // applied when it is drawn.
    virtual void PopulateMesh(UiMesh& mesh, const MeshContext& context) const
    {
        (void)mesh;
        (void)context;
    }
    virtual std::shared_ptr<Texture> MainTexture() const { return nullptr; }
    // Elements that draw more than one cached mesh (a text, a field) override Draw and call this
    // for their base mesh.
    void DrawBaseMesh(DrawContext& context, const DrawState& state) const;
    // Local-to-drawing transform and one pixel in local units; false when the element is
    // collapsed (a scale of 0) and nothing should be drawn.
    bool Placement(const DrawContext& context, Affine2D& localToDraw, float& feather) const;
    Color FinalColor(const DrawState& state) const { return state.Apply(mColor * mStateTint); }

    Color mColor = Color::White();
    bool mRaycastTarget = true;
    Color mStateTint = Color::White();

private:
    mutable UiMesh mMesh;
    mutable Rect mMeshRect;
    mutable float mMeshFeather = -1;
    mutable bool mMeshSoftEdges = true;
    mutable bool mMeshDirty = true;
};

} // namespace nv

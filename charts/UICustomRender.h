#pragma once

#include "charts/CustomMeshBuffer.h"
#include "engine/ui/MeshElement.h"

#include <initializer_list>
#include <memory>

namespace nv {

class Texture;

// The drawing surface of the graph builders: a mesh element whose mesh is made from the flat
// primitives of CustomMeshBuffer. A builder clears it, adds primitives in its normalised space and
// ends the update; the mesh is rebuilt when the element is next drawn.
class UICustomRender : public ComponentT<UICustomRender, MeshElement>, public CustomMeshBuffer {
public:
    // Decoration only: the pointer goes to the element beneath or the drawer around it.
    UICustomRender() { mRaycastTarget = false; }

    // When set, the element is drawn with this picture and every primitive spans it (a dot
    // renderer uses SoftCircleTexture() so that each quad becomes a round dot); when absent, with
    // no picture and texture coordinates (0, 0).
    std::shared_ptr<Texture> SourceImage;

    // The mesh the next drawing will show, in the element's local space.
    CustomMesh GetCustomMesh() const { return BuildCustomMesh(SourceImage != nullptr); }

    // A white disc with a soft edge, shared by every dot renderer.
    static std::shared_ptr<Texture> SoftCircleTexture();

    void Draw(DrawContext& context, const DrawState& state) const override;

protected:
    void OnPopulateMesh(UiMesh& mesh) const override;
    // Quads, rectangles and triangles get soft outer edges; segments (lines, grid lines) are
    // drawn as they are, on top.
    size_t SoftEdgedIndices(const UiMesh& mesh) const override;
    std::shared_ptr<Texture> GetTexture() const override { return SourceImage; }
    void OnBufferUpdated() override { SetVerticesDirty(); }

private:
    mutable float mPixel = 0; // one output pixel in local units, as last drawn
};

// The two renderers of a chart drawer, found by their names ("BarRender", "CircleRender") among
// the drawer's descendants when the layout did not set them; dots get the soft circle.
void BindChartRenderers(const Component& drawer, UICustomRender*& bar, UICustomRender*& circle);
// Sizes the renderers (either may be null) to the drawer, w × h, with the normalised space's
// origin at the drawer's lower-left corner.
void FitChartRenderers(std::initializer_list<UICustomRender*> renders, float w, float h);

} // namespace nv

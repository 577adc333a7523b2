/*
 * Stores a triangle list given from outside and supplies it when the base class rebuilds its mesh.
 * SetMesh filters the indices once and marks the mesh dirty; PopulateMesh later fetches the
 * geometry through OnPopulateMesh and softens its edges.
 */
#include "engine/ui/MeshElement.h"

namespace nv {

void MeshElement::SetMesh(std::vector<UiVertex> vertices, std::vector<int> indices)
{
    mMesh.vertices = std::move(vertices);
    mMesh.indices = std::move(indices);
    // Drop indices that point past the vertices rather than let the renderer read garbage.
    int count = static_cast<int>(mMesh.vertices.size());
    std::vector<int> kept;
    kept.reserve(mMesh.indices.size());
    // Leftover indices that form no full triangle are dropped too: 7 indices keep at most two
    // triangles.
    for (size_t t = 0; t + 2 < mMesh.indices.size(); t += 3) {
        int a = mMesh.indices[t], b = mMesh.indices[t + 1], c = mMesh.indices[t + 2];
        if (a >= 0 && b >= 0 && c >= 0 && a < count && b < count && c < count)
            kept.insert(kept.end(), { a, b, c });
    }
    mMesh.indices = std::move(kept);
    SetMeshDirty();
}

UiMesh MeshElement::BuildMesh() const
{
    UiMesh mesh;
    OnPopulateMesh(mesh);
    return mesh;
}

// Hands out a copy, so feathering never alters the stored lists.
void MeshElement::OnPopulateMesh(UiMesh& mesh) const { mesh = mMesh; }

void MeshElement::PopulateMesh(UiMesh& mesh, const MeshContext& context) const
{
    OnPopulateMesh(mesh);
    if (UiShapes::SoftEdges() && !GetTexture())
        UiShapes::FeatherOuterEdges(mesh, context.feather, SoftEdgedIndices(mesh));
}

} // namespace nv

#pragma once

#include "engine/ui/Graphic.h"

#include <memory>
#include <vector>

namespace nv {

// An element drawn from a vertex list (local position, colour, texture coordinate with (0, 0) at
// the picture's top-left) and a triangle index list, with an optional texture. Either the lists
// are set from outside (SetMesh), or a derived element builds them in OnPopulateMesh, which runs
// when the element is next drawn after SetVerticesDirty.
class MeshElement : public ComponentT<MeshElement, Graphic> {
public:
    void SetMesh(std::vector<UiVertex> vertices, std::vector<int> indices);
    const UiMesh& GetMesh() const { return mMesh; }
    void SetTexture(std::shared_ptr<Texture> texture) { mTexture = std::move(texture); }
    void SetVerticesDirty() { SetMeshDirty(); }

    // What the next draw would show (runs OnPopulateMesh), for tests and tools.
    UiMesh BuildMesh() const;

protected:
    // Default: the lists given to SetMesh.
    virtual void OnPopulateMesh(UiMesh& mesh) const;
    // How many of the mesh's first indices are filled shapes whose outer edges get a soft edge
    // (UiShapes::FeatherOuterEdges) when drawn without a texture; none by default.
    virtual size_t SoftEdgedIndices(const UiMesh& mesh) const
    {
        (void)mesh;
        return 0;
    }
    virtual std::shared_ptr<Texture> GetTexture() const { return mTexture; }

    void PopulateMesh(UiMesh& mesh, const MeshContext& context) const final;
    std::shared_ptr<Texture> MainTexture() const final { return GetTexture(); }

private:
    UiMesh mMesh;
    std::shared_ptr<Texture> mTexture;
};

} // namespace nv

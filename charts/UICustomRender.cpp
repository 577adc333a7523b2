#include "charts/UICustomRender.h"

#include "engine/core/Bind.h"
#include "engine/core/GameObject.h"
#include "engine/render/Texture.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace nv {

void UICustomRender::Draw(DrawContext& context, const DrawState& state) const
{
    Affine2D localToDraw;
    // The base rebuilds the mesh itself when the output scale changes much.
    if (!Placement(context, localToDraw, mPixel))
        return;
    DrawBaseMesh(context, state);
}

void UICustomRender::OnPopulateMesh(UiMesh& mesh) const
{
    mesh.Clear();
    CustomMesh built = BuildCustomMesh(SourceImage != nullptr, mPixel);
    mesh.vertices.reserve(built.vertices.size());
    for (const CustomVertex& v : built.vertices) {
        // The toolkit samples pictures from their top-left corner; ours count from the lower-left.
        Vector2 uv = SourceImage ? Vector2 { v.uv.x, 1.0f - v.uv.y } : Vector2 {};
        mesh.vertices.push_back({ { v.position.x, v.position.y }, v.color.ToColor(), uv });
    }
    mesh.indices = std::move(built.indices);
}

size_t UICustomRender::SoftEdgedIndices(const UiMesh& mesh) const
{
    (void)mesh;
    return 6 * (QuadList().size() + RectList().size()) + 3 * TriangleList().size();
}

std::shared_ptr<Texture> UICustomRender::SoftCircleTexture()
{
    static std::shared_ptr<Texture> texture = [] {
        // Small on purpose: dots are a few pixels wide, and linear sampling of a large picture
        // shrunk that far would alias the edge again.
        constexpr int SIZE = 32;
        constexpr float RADIUS = SIZE * 0.5f;
        constexpr float EDGE = 2.5f; // texels of the soft edge
        std::vector<unsigned char> rgba(SIZE * SIZE * 4, 255);
        for (int y = 0; y < SIZE; ++y) {
            for (int x = 0; x < SIZE; ++x) {
                float dx = x + 0.5f - RADIUS, dy = y + 0.5f - RADIUS;
                float d = std::sqrt(dx * dx + dy * dy);
                float a = std::clamp((RADIUS - 0.5f - d) / EDGE + 0.5f, 0.0f, 1.0f);
                rgba[static_cast<std::size_t>((y * SIZE + x) * 4 + 3)] = static_cast<unsigned char>(std::lround(a * 255));
            }
        }
        return Texture::FromRgba(SIZE, SIZE, rgba.data());
    }();
    return texture;
}

void BindChartRenderers(const Component& drawer, UICustomRender*& bar, UICustomRender*& circle)
{
    if (!bar)
        bar = nv::TryBind<UICustomRender>(drawer.Owner(), "BarRender");
    if (!circle)
        circle = nv::TryBind<UICustomRender>(drawer.Owner(), "CircleRender");
    // Dots are quads; without a picture of their own they would be squares.
    if (circle && !circle->SourceImage)
        circle->SourceImage = UICustomRender::SoftCircleTexture();
}

void FitChartRenderers(std::initializer_list<UICustomRender*> renders, float w, float h)
{
    for (UICustomRender* render : renders) {
        if (!render)
            continue;
        RectTransform& rt = render->GetRectTransform();
        rt.SetAnchoredPosition({ 0, 0 });
        rt.SetLocalPosition(Vector3 { 0, 0, 0 });
        rt.SetSizeWithCurrentAnchors(RectTransform::AXIS::HORIZONTAL, w);
        rt.SetSizeWithCurrentAnchors(RectTransform::AXIS::VERTICAL, h);
        render->SetPositionAndSize({ -w * 0.5f, -h * 0.5f }, w, h);
    }
}

} // namespace nv

#pragma once

#include "charts/RadarChartGeometry.h"
#include "engine/ui/MeshElement.h"

#include <vector>

namespace nv {

// A filled radar polygon with corners on the spokes at Volumes, optionally outlined. In mode
// Show_Polygon_Mode_Non_Anim it shows its targets; in Show_Polygon_Mode_Anim it grows from the
// centre after each SetAllVolume, corner by corner, in about 0.4 s.
class RadarChartPolygonUGUI : public ComponentT<RadarChartPolygonUGUI, MeshElement> {
public:
    static constexpr int Show_Polygon_Mode_None = 0;
    static constexpr int Show_Polygon_Mode_Non_Anim = 1;
    static constexpr int Show_Polygon_Mode_Anim = 2;
    static constexpr float ANIM_SEC = 0.5f;
    static constexpr float FRAME_WIDTH = 0.02f;

    int VerticesCount = 5;
    float MaxVolume = 1.0f;
    std::vector<float> Volumes;

    int miShowPolygonMode = Show_Polygon_Mode_None;
    bool misDrawFrame = false;
    Color mColorPolygon = Color::White();

    RadarChartPolygonUGUI() { mRaycastTarget = false; }

    void SetAllVolume(const std::vector<float>& values);
    void SetBgColor(Color color) { mColorPolygon = color; SetVerticesDirty(); }
    void SetShowPolygonMode(int mode) { miShowPolygonMode = mode; }
    void SetIsDrawFrame(bool flag) { misDrawFrame = flag; SetVerticesDirty(); }
    void UpdateVolume(int idx, float value);
    float GetVolume(int idx) const;
    const std::vector<float>& GetTargetVolumes() const { return mfVolumes; }
    float GetAnimRate() const { return mAnimRate; }

    void UpdatePolygon();
    void UpdatePolygonWithAnim(float dt);

    void Awake() override;
    void Update(float dt) override;

protected:
    void OnPopulateMesh(UiMesh& mesh) const override;
    size_t SoftEdgedIndices(const UiMesh& mesh) const override { return mesh.indices.size(); }

private:
    std::vector<float> mfVolumes;
    float mAnimRate = 1;
};

} // namespace nv

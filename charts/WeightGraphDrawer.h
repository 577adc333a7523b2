#pragma once

#include "charts/WeightGraphGeometry.h"
#include "platform/display/DisplayFormat.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Graphic.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace nv {

class Text;
class UICustomRender;

// The body weight of the four weeks up to today as a line with dots (lines on BarRender, dots on
// CircleRender), five date labels a week apart from DayText, growing into view over ANIM_SEC. A
// tap is first passed to the enclosing click handler (the top screen's weight card opens the
// page), then selects the nearest dot, which the weight page takes with GetIsChangeDate.
class WeightGraphDrawer : public ComponentT<WeightGraphDrawer, Graphic>, public IPointerDownHandler,
                          public IPointerUpHandler, public IPointerClickHandler {
public:
    enum class GRAPH_TYPE : std::int32_t { NONE = 0, WEIGHT = 1 };
    using Record = ChartInput::WeightPoint;
    using GraphPointData = WeightGraphGeometry::GraphPointData;

    static constexpr float ANIM_SEC = 0.5f;
    static constexpr int TIME_TEXT_NUM = 5;

    // Found by these names among the descendants when a layout does not set them; DayText is
    // optional.
    UICustomRender* BarRender = nullptr;
    UICustomRender* CircleRender = nullptr;
    Text* DayText = nullptr;

    void Set4WeekWeight(std::vector<Record> arWeightData);
    // The tapped reading's index among those given to Set4WeekWeight.
    std::optional<std::size_t> GetSelectedIndex() const { return mSelectedIndex; }
    bool GetIsChangeDate() const { return misChangeDate; }
    void SetIsChangeDate(bool flag) { misChangeDate = flag; }
    // The unit of the value labels (the user's); the range is rounded in it.
    void SetValueUnit(WeightUnit unit);
    // The user's goal, drawn as a dashed line with its value from the next Set4WeekWeight, and
    // held within the range; none for no goal.
    void SetGoal(std::optional<float> kg);
    Text* GetGoalText() const { return mGoalText; }
    const ValueAxis& GetValueAxis() const { return mAxis; }
    // The value labels at the bottom, middle and top of the range; only with DayText.
    const std::vector<Text*>& GetValueTexts() const { return mValueTexts; }

    GRAPH_TYPE GetGraphType() const { return mGraphType; }
    float GetAnimRate() const { return mAnimRate; }
    const std::vector<std::optional<GraphPointData>>& GetGraphPointData() const { return mGraphPointData; }
    const std::vector<Text*>& GetDayTexts() const { return mDayTexts; }
    // The tap test on a pointer position in world units.
    void TapAt(Vector2 world);

    void Awake() override;
    void Start() override;
    void Update(float dt) override;
    void RemapReferences(const CloneMap& map) override;
    void OnPointerDown(PointerEvent& event) override;
    void OnPointerUp(PointerEvent& event) override;
    void OnPointerClick(PointerEvent& event) override;

    void SyncChildSize();
    void DrawWeightGraph();

protected:
    void PopulateMesh(UiMesh& mesh, const MeshContext& context) const override;

private:
    void SetDayText();
    void SetValueTexts();
    void SetGoalText();
    float UnitPerKg() const;
    void OnGraphPointClicked(std::size_t index);

    std::vector<Record> mArWeightData;
    std::optional<std::size_t> mSelectedIndex;
    bool misChangeDate = false;
    std::vector<std::optional<GraphPointData>> mGraphPointData;
    std::vector<Text*> mDayTexts;
    std::vector<Text*> mValueTexts;
    std::optional<float> mGoalKg;
    Text* mGoalText = nullptr;
    ValueAxis mAxis;
    WeightUnit mUnit = WeightUnit::KG;
    float mWidth = 0;
    Vector2 mSeenSize { -1, -1 };
    GRAPH_TYPE mGraphType = GRAPH_TYPE::NONE;
    float mAnimRate = 1;
    DateTime mBaseDate;
};

} // namespace nv

#pragma once

#include "charts/GraphGeometry.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Graphic.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace nv {

class Text;
class UICustomRender;

// One day of band data as a small chart: step bars, a heart-rate line, blood-pressure ranges, a
// hypnogram of the day or of one sleep, or one bar of activity shares. Lines and rectangles go on
// BarRender, dots on CircleRender. A new data set grows into view over ANIM_SEC; on a one-sleep
// chart in detail mode, pressing and dragging shows the time under the pointer.
//
// A detail chart (DetailChart, set by the layout) also labels its vertical axis with grid lines,
// names its colours (the activity classes under the share bar, the sleep stages beside the
// hypnogram), draws the step goal against the day's added-up steps, and shows the value and time
// under a tap or a sideways drag in ReadoutText (a vertical drag still scrolls the page).
//
// The drawer's own surface is drawn in its colour (a layout usually makes it transparent); it
// exists to catch the pointer.
class GraphDrawer : public ComponentT<GraphDrawer, Graphic>,
                    public IPointerDownHandler,
                    public IPointerUpHandler,
                    public IPointerClickHandler,
                    public IInitializePotentialDragHandler,
                    public IBeginDragHandler,
                    public IDragHandler,
                    public IEndDragHandler {
public:
    enum class GRAPH_TYPE : std::int32_t {
        NONE = 0,
        SPORT = 1,
        RATE = 2,
        BP = 3,
        SLEEP = 4,
        SLEEP_SINGLE = 5,
        RATE_SPORT_COUNT = 6,
    };

    static constexpr float ANIM_SEC = 0.5f;
    static constexpr int TIME_TEXT_NUM = 5;
    static constexpr float BOTTOM_MARGIN = GraphGeometry::BOTTOM_MARGIN;
    static constexpr float TEXT_OFFSET_Y = GraphGeometry::TEXT_OFFSET_Y;
    static constexpr int GRAPH_BP_MAX = GraphGeometry::GRAPH_BP_MAX;
    static constexpr int GRAPH_BP_LOW = GraphGeometry::GRAPH_BP_LOW;
    static constexpr int GRAPH_BP_STEP = GraphGeometry::GRAPH_BP_STEP;

    // Configured children; found by these names among the descendants when a layout does not set
    // them. BarRender is needed by every chart; the other two are optional.
    UICustomRender* BarRender = nullptr;
    UICustomRender* CircleRender = nullptr;
    Text* TimeBaseText = nullptr;
    // Optional; a copy of TimeBaseText above the chart's right end when a detail chart has none.
    Text* ReadoutText = nullptr;
    bool DetailChart = false;

    void SetHalfHourSport(std::vector<ChartInput::SportSlot> sportData);
    // The measure the activity bars show (steps by default); redraws them.
    void SetSportValue(GraphGeometry::SPORT_VALUE kind);
    GraphGeometry::SPORT_VALUE GetSportValue() const { return mSportValue; }
    void SetHalfHourRate(std::vector<ChartInput::RateSlot> rateData);
    void SetHalfHourBp(std::vector<ChartInput::BpSlot> bpData, bool isDetail);
    void SetSleepData(std::vector<ChartInput::Sleep> sleepData);
    void SetSleepDataSingle(std::optional<ChartInput::Sleep> sleepData, bool isDetail);
    void SetRateSportCount(std::vector<ChartInput::RateSlot> rateData);
    // The day's step goal, drawn on a detail step chart from the next SetHalfHourSport (0: none).
    void SetStepGoal(int steps);
    const GraphGeometry::StepGoalLines& GetStepGoalLines() const { return mStepGoalLines; }
    Text* GetGoalText() const { return mGoalText; }
    const ChartReadout& GetReadout() const { return mReadout; }
    // Shows the readout of the point under a pointer in world units, as a tap does.
    void TapAt(Vector2 world);
    // The vertical axis's labels of a detail chart and their values (the blood-pressure labels
    // are GetYTexts), and the legend's labels.
    const std::vector<Text*>& GetValueTexts() const { return mValueTexts; }
    const std::vector<float>& GetValueTicks() const { return mValueTicks; }
    // The shown legend labels are the first GetLegendCount().
    const std::vector<Text*>& GetLegendTexts() const { return mLegendTexts; }
    std::size_t GetLegendCount() const { return mLegendCount; }

    GRAPH_TYPE GetGraphType() const { return mGraphType; }
    float GetAnimRate() const { return mAnimRate; }
    bool IsDetail() const { return mIsDetail; }
    bool IsMouseDown() const { return mIsMouseDown; }
    Vector2 GetMousePoint() const { return mMousePoint; }
    float GetWidth() const { return mWidth; }
    const std::vector<Text*>& GetTimeTexts() const { return mTimeTexts; }
    const std::vector<Text*>& GetYTexts() const { return mYTexts; }
    Text* GetCursorText() const { return mCursorText; }

    void Awake() override;
    void Start() override;
    void Update(float dt) override;
    void OnDisable() override;
    void RemapReferences(const CloneMap& map) override;

    void OnPointerDown(PointerEvent& event) override;
    void OnPointerUp(PointerEvent& event) override;
    void OnPointerClick(PointerEvent& event) override;
    void OnInitializePotentialDrag(PointerEvent& event) override;
    void OnBeginDrag(PointerEvent& event) override;
    void OnDrag(PointerEvent& event) override;
    void OnEndDrag(PointerEvent& event) override;

    // Redraws the current chart at the current growth.
    void UpdateGraph();
    // Sizes the renderers to the drawer and places the labels under and beside the chart.
    void SyncChildSize();
    void DisalbeTimeTexts();

protected:
    void PopulateMesh(UiMesh& mesh, const MeshContext& context) const override;

private:
    GraphGeometry::Target MakeTarget() const;
    void StartGraph(GRAPH_TYPE type);
    void DrawBPGraph();
    void DrawSleepSingleGraph();
    Text* CopyLabel(const std::string& name);
    // The one-sleep chart keeps the drag for its cursor; every other chart hands it to the
    // enclosing scroll view, as if it had no drag handling of its own.
    bool KeepsDrag() const { return mGraphType == GRAPH_TYPE::SLEEP_SINGLE; }
    void RefreshMousePoint(Vector2 world);
    bool HasReadout() const;
    bool IsDetailChart() const { return DetailChart || mIsDetail; }
    // The readout's points and the value axis of the current data.
    void RefreshReadout();
    void RefreshValueAxis();
    void RefreshLegend();
    void ShowReadout();
    void ShowGoalText();
    void OverlayReadout(CustomMeshBuffer& bar, CustomMeshBuffer* circle) const;
    void PlaceValueTexts(float w, float h);
    void ShareTimeTextFit();

    std::vector<ChartInput::SportSlot> mSportData;
    GraphGeometry::SPORT_VALUE mSportValue = GraphGeometry::SPORT_VALUE::STEP;
    std::vector<ChartInput::RateSlot> mRateData;
    std::vector<ChartInput::BpSlot> mBpData;
    bool mHasBpData = false;
    std::vector<ChartInput::Sleep> mSleepData;
    std::optional<ChartInput::Sleep> mSleepDataSingle;

    std::vector<Text*> mTimeTexts;
    std::vector<Text*> mYTexts;
    Text* mCursorText = nullptr;
    std::vector<Text*> mValueTexts;
    std::vector<float> mValueTicks;  // the values of mValueTexts
    std::vector<float> mGridHeights; // normalised heights of the ticks
    float mValueAtTop = 0;
    std::vector<Text*> mLegendTexts;
    std::size_t mLegendCount = 0; // the shown ones, from the first
    std::vector<Color> mLegendColours; // the swatches of the shown ones, as the legend was made
    bool mReadoutMade = false;    // ReadoutText is the drawer's own copy, placed by it
    int mStepGoal = 0;
    Text* mGoalText = nullptr;
    GraphGeometry::StepGoalLines mStepGoalLines;
    ChartReadout mReadout;
    bool mReadoutDrag = false; // the current press drags the readout sideways

    float mWidth = 0;
    Vector2 mSeenSize { -1, -1 };
    std::vector<float> mTimeTextInk; // the time labels' drawn widths they were placed for
    float mLabelWidth = 0; // the layout's width of the base label, for copies
    bool mIsDetail = false;
    bool mIsMouseDown = false;
    Vector2 mMousePoint;
    GRAPH_TYPE mGraphType = GRAPH_TYPE::NONE;
    float mAnimRate = 1;
    bool mDragPassedOn = false; // the current press became a drag of the enclosing scroll view
    bool mDragged = false;      // the current press moved beyond a tap
};

} // namespace nv

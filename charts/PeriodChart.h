#pragma once

#include "charts/ChartReadout.h"
#include "charts/ValueAxis.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Graphic.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace nv {

class Text;
class UICustomRender;

// One day (or month) of a period chart.
struct PeriodChartPoint {
    bool hasData = false;
    float value = 0; // the bar's top, the line's point, a range's upper end
    float low = 0;   // a range's lower end
    float part = 0;  // a bar's lower part drawn in PartColor (deep sleep within the time asleep)
    std::string label;   // under the chart; empty for none
    std::string readout; // shown when the point is tapped
};

struct PeriodChartInput {
    enum class STYLE { BARS, LINE, RANGE };
    STYLE style = STYLE::BARS;
    std::vector<PeriodChartPoint> points;
    std::optional<float> goal;
    // The value range holds every point and the goal, at least `minSpan` wide, never below `floor`;
    // bars always start at the floor.
    float minSpan = 1;
    float floor = 0;
    // Ticks a whole number of units apart (hours of sleep), where a round range allows.
    bool wholeTicks = false;
    // ReadoutText while no point is chosen.
    std::string idleReadout;
    // The text of a tick of the vertical axis; without it the ticks are not labelled.
    std::function<std::string(float tick)> axisLabel;
};

// A week, month or year of one measure: a bar, a line point or a range per day (or month) on a
// value axis with labelled ticks, an optional goal line, labels under the points, and the value of
// a point tapped shown in ReadoutText through the kit's ChartReadout. Bars and lines go on
// BarRender, in the plot area left of which the tick labels stand.
class PeriodChart : public ComponentT<PeriodChart, Graphic>, public IPointerClickHandler {
public:
    static constexpr float LEFT_MARGIN = 120.0f; // canvas units kept for the tick labels
    static constexpr float BOTTOM_MARGIN = 56.0f; // for the labels under the points
    static constexpr float TOP_MARGIN = 16.0f;

    // Found by these names among the descendants when a layout does not set them (ReadoutText also
    // beside the chart). LabelText is the template of every label; ReadoutText is optional.
    UICustomRender* BarRender = nullptr;
    Text* LabelText = nullptr;
    Text* ReadoutText = nullptr;
    Color BarColor = Color::FromRgb(0x6953FF);
    Color GoalColor = Color::FromRgb(0x50636E);
    Color GridColor = Color::FromRgb(0xE3E9EF);
    Color SelectColor = Color::FromRgb(0x495963);
    Color PartColor = Color::FromRgb(0x599A4C);

    void SetData(PeriodChartInput input);
    const PeriodChartInput& GetData() const { return mInput; }
    const ValueAxis& GetValueAxis() const { return mAxis; }
    std::optional<std::size_t> GetSelected() const { return mSelected; }
    // Selects the point at `index` (none for an index without data) and shows its readout.
    void Select(std::optional<std::size_t> index);
    // The tap test on a pointer position in world units.
    void TapAt(Vector2 world);
    const std::vector<Text*>& GetValueTexts() const { return mValueTexts; }
    const std::vector<Text*>& GetPointTexts() const { return mPointTexts; }

    // The plot area in the chart's normalised space (0..1 over its rectangle).
    struct Area {
        float left, bottom, right, top;
    };
    Area PlotArea() const;
    // The normalised x of the centre of point `index`.
    float PointX(std::size_t index) const;

    void Awake() override;
    void Update(float dt) override;
    void RemapReferences(const CloneMap& map) override;
    void OnPointerClick(PointerEvent& event) override;

protected:
    void PopulateMesh(UiMesh& mesh, const MeshContext& context) const override;

private:
    void Draw();
    void PlaceLabels();
    Text* Label(std::vector<Text*>& pool, std::size_t index, const char* name);

    void SetReadoutPoints();
    void ShowReadout();

    PeriodChartInput mInput;
    ValueAxis mAxis;
    // The chart kit's readout over the points with data; mReadoutPoint maps its points to ours.
    ChartReadout mReadout;
    std::vector<std::size_t> mReadoutPoint;
    std::optional<std::size_t> mSelected;
    std::vector<Text*> mValueTexts;
    std::vector<Text*> mPointTexts;
    Vector2 mSeenSize { -1, -1 };
};

} // namespace nv

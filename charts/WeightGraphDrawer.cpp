/*
 * Shows weight readings as an animated graph with day, value and goal labels, and turns taps into
 * a selected reading. Set4WeekWeight takes the readings, derives the axis and texts from them and
 * starts the animation, which Update carries on by redrawing until the rate reaches 1. Readings
 * and goal stay in kilograms while the axis is in the display unit, so UnitPerKg is applied
 * wherever the two meet. Each draw also stores the point positions that TapAt searches later.
 */
#include "charts/WeightGraphDrawer.h"

#include "charts/PassToEnclosing.h"
#include "charts/UICustomRender.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Style.h"
#include "engine/ui/Text.h"
#include "platform/Clock.h"
#include "platform/DebugLog.h"
#include "platform/Format.h"
#include "platform/display/DisplayFormat.h"
#include "ui/localization/StringTable.h"

#include <algorithm>
#include <cmath>

namespace nv {

void WeightGraphDrawer::Awake()
{
    BindChartRenderers(*this, BarRender, CircleRender);
    if (!DayText)
        DayText = TryBind<Text>("DayText");
    mWidth = GetRectTransform().Size().x;
}

void WeightGraphDrawer::Start() { SyncChildSize(); }

// The label pools are remapped too: once filled they are reused, not rebuilt, so a clone has to
// point at its own labels.
void WeightGraphDrawer::RemapReferences(const CloneMap& map)
{
    map.Remap(BarRender);
    map.Remap(CircleRender);
    map.Remap(DayText);
    for (Text*& t : mDayTexts)
        map.Remap(t);
    for (Text*& t : mValueTexts)
        map.Remap(t);
    map.Remap(mGoalText);
}

void WeightGraphDrawer::Update(float dt)
{
    const Vector2 size = GetRectTransform().Size();
    // A new size moves the renderers and labels, and the redraw refreshes the stored points for
    // the new height.
    if (!(size == mSeenSize)) {
        mSeenSize = size;
        mWidth = size.x;
        SyncChildSize();
        if (mGraphType == GRAPH_TYPE::WEIGHT)
            DrawWeightGraph();
    }
    if (mAnimRate < 1) {
        // Capped at 1, and the frame that reaches 1 is still drawn, so the animation ends on the
        // full graph.
        mAnimRate = std::min(1.0f, mAnimRate + dt / ANIM_SEC);
        if (mGraphType == GRAPH_TYPE::WEIGHT)
            DrawWeightGraph();
    }
}

// The order matters: the axis depends on the readings, unit and goal; the value texts read the
// axis; and SyncChildSize places only labels that already exist, so it follows the three text
// calls.
void WeightGraphDrawer::Set4WeekWeight(std::vector<Record> arWeightData)
{
    mGraphType = GRAPH_TYPE::WEIGHT;
    mAnimRate = 0;
    mArWeightData = std::move(arWeightData);
    mAxis = WeightGraphGeometry::WeightAxis(mArWeightData, UnitPerKg(), mGoalKg);
    SetDayText();
    SetValueTexts();
    SetGoalText();
    SyncChildSize();
    DrawWeightGraph();
}

void WeightGraphDrawer::SetDayText()
{
    if (!DayText)
        return;
    // DayText itself serves as the first label and the rest are copies of it, made once; later
    // calls only change their texts.
    if (mDayTexts.empty()) {
        mDayTexts.push_back(DayText);
        for (int i = 1; i < TIME_TEXT_NUM; ++i) {
            GameObject& copy = Instantiate(DayText->Owner(), Owner(), Format("DayText_{0}", i));
            copy.SetActive(true);
            mDayTexts.push_back(copy.GetComponent<Text>());
        }
    }
    DateTime d = Clock::Now();
    // Filled from the right: the last label is today and each one before it a week earlier.
    for (int i = TIME_TEXT_NUM - 1; i >= 0; --i) {
        mDayTexts[static_cast<std::size_t>(i)]->SetText(DisplayFormat::Current().MonthDay(d));
        d = d.AddDays(-7);
    }
}

// Only stored. The axis and texts take it up in Set4WeekWeight, so set the unit before the
// readings.
void WeightGraphDrawer::SetValueUnit(WeightUnit unit) { mUnit = unit; }

// Set before Set4WeekWeight as well, since the axis is worked out with the goal.
void WeightGraphDrawer::SetGoal(std::optional<float> kg) { mGoalKg = kg; }

void WeightGraphDrawer::SetGoalText()
{
    // Like the goal line, only beside readings.
    const bool shown = mGoalKg && !mArWeightData.empty();
    // Made when first needed, with DayText as the template; afterwards it is hidden, not
    // destroyed, when there is no goal or no reading.
    if (shown && !mGoalText && DayText) {
        GameObject& copy = Instantiate(DayText->Owner(), Owner(), "GoalText");
        mGoalText = copy.GetComponent<Text>();
        mGoalText->SetAlignment(TextAlign::MIDDLE_RIGHT);
    }
    if (!mGoalText)
        return;
    mGoalText->Owner().SetActive(shown);
    if (shown)
        mGoalText->SetText(Format(StringTable::GetString("chart_goal"), DisplayFormat::Current().Weight(*mGoalKg, mUnit)));
}

// Multiply kilograms by this to get axis units and divide a tick by it to get kilograms: 60 kg is
// about 132.3 lb.
float WeightGraphDrawer::UnitPerKg() const { return mUnit == WeightUnit::KG ? 1.0f : 2.20462262f; }

void WeightGraphDrawer::SetValueTexts()
{
    if (!DayText)
        return;
    if (mValueTexts.empty())
        for (int i = 0; i < 3; ++i) {
            GameObject& copy = Instantiate(DayText->Owner(), Owner(), Format("ValueText_{0}", i));
            copy.SetActive(true);
            Text* label = copy.GetComponent<Text>();
            label->SetAlignment(TextAlign::MIDDLE_LEFT);
            mValueTexts.push_back(label);
        }
    // Whole numbers without a decimal; a 2.5 step shows its half.
    bool whole = true;
    // One fractional tick gives all three labels a decimal: 60, 60.5 and 61 keep one throughout.
    // The labels stand at the bottom, middle and top; with 4 steps, i × steps / 2 picks ticks 0, 2
    // and 4.
    for (std::size_t i = 0; i < mValueTexts.size(); ++i)
        whole = whole && std::fmod(mAxis.Tick(static_cast<int>(i) * mAxis.steps / 2), 1.0f) == 0.0f;
    for (std::size_t i = 0; i < mValueTexts.size(); ++i) {
        const float tick = mAxis.Tick(static_cast<int>(i) * mAxis.steps / 2);
        // Weight takes kilograms, as for the goal, so the tick is converted back first.
        mValueTexts[i]->SetText(DisplayFormat::Current().Weight(tick / UnitPerKg(), mUnit, whole ? 0 : 1));
        mValueTexts[i]->Owner().SetActive(!mArWeightData.empty());
    }
}

void WeightGraphDrawer::SyncChildSize()
{
    const Vector2 size = GetRectTransform().Size();
    const float w = size.x, h = size.y;
    mWidth = w;
    FitChartRenderers({ BarRender, CircleRender }, w, h);
    for (std::size_t i = 0; i < mDayTexts.size(); ++i) {
        RectTransform& rt = mDayTexts[i]->GetRectTransform();
        // Local positions count from the centre, hence the half width and height taken off. A week
        // is a quarter of the width: at w = 400 the labels start at -200 and stand 100 apart.
        rt.SetLocalPosition(Vector3 { w * 0.25f * static_cast<float>(i) - w * 0.5f,
            WeightGraphGeometry::TEXT_OFFSET_Y - h * 0.5f, rt.LocalPosition().z });
    }
    // The goal's value at the right end, over its line.
    if (mGoalText && mGoalKg) {
        RectTransform& rt = mGoalText->GetRectTransform();
        rt.SetSizeDelta(Vector2 { w * 0.5f, rt.SizeDelta().y });
        // Only the height is used, so the day passed is of no account.
        const float y = WeightGraphGeometry::DaysAndWeightToGraphPosition(0, *mGoalKg, mAxis, UnitPerKg()).y;
        rt.SetLocalPosition(Vector3 { w * 0.25f, y * h - h * 0.5f + rt.SizeDelta().y * 0.5f + 4.0f, rt.LocalPosition().z });
    }
    // Left-aligned just inside the chart, at the heights of their values.
    for (std::size_t i = 0; i < mValueTexts.size(); ++i) {
        RectTransform& rt = mValueTexts[i]->GetRectTransform();
        const float tick = mAxis.Tick(static_cast<int>(i) * mAxis.steps / 2);
        const float y = WeightGraphGeometry::DaysAndWeightToGraphPosition(0, tick / UnitPerKg(), mAxis, UnitPerKg()).y;
        rt.SetLocalPosition(Vector3 { -w * 0.5f + rt.Size().x * 0.5f, y * h - h * 0.5f + 16.0f, rt.LocalPosition().z });
    }
}

void WeightGraphDrawer::DrawWeightGraph()
{
    // Taken afresh on each draw, so the graph's dates are measured from the present time.
    mBaseDate = Clock::Now();
    mGraphPointData = WeightGraphGeometry::DrawWeightGraph(
        BarRender, CircleRender, mArWeightData, mBaseDate, mAnimRate, GetRectTransform().Size().y, mAxis, UnitPerKg());
    if (BarRender && mGoalKg && !mArWeightData.empty()) {
        // Added after the graph has been built, so the buffer update has to be ended again for the
        // line to be shown.
        WeightGraphGeometry::AddGoalLine(*BarRender, *mGoalKg, mAxis, UnitPerKg(), mWidth, Style::Colors().TEXT_SECONDARY);
        BarRender->EndBufferUpdate();
    }
}

void WeightGraphDrawer::PopulateMesh(UiMesh& mesh, const MeshContext& context) const
{
    mesh.AddQuad(context.rect, Color::White());
}

void WeightGraphDrawer::OnPointerDown(PointerEvent& event) { (void)event; }

void WeightGraphDrawer::OnPointerUp(PointerEvent& event) { (void)event; }

void WeightGraphDrawer::OnPointerClick(PointerEvent& event)
{
    // The enclosing handler gets the click first; the graph then looks for a point whatever that
    // handler did.
    PassToEnclosing<IPointerClickHandler>(Owner(), [&](IPointerClickHandler& h) { h.OnPointerClick(event); });
    TapAt(event.position);
}

void WeightGraphDrawer::TapAt(Vector2 world)
{
    const Vector2 size = GetRectTransform().Size();
    if (size.x <= 0 || size.y <= 0)
        return;
    const Vector2 local = GetRectTransform().WorldToLocal(world);
    // From centre-based units to 0..1 from the lower-left, the space of the stored points: in a
    // 400 × 200 chart, local (100, 0) becomes (0.75, 0.5). The size check above prevents a
    // division by zero.
    const Vector2 point { (local.x + size.x * 0.5f) / size.x, (local.y + size.y * 0.5f) / size.y };
    if (auto index = WeightGraphGeometry::GetNearestPointData(mGraphPointData, point))
        OnGraphPointClicked(*index);
}

// `index` counts in mArWeightData. It stays valid because Set4WeekWeight redraws, and so replaces
// the stored points, whenever it replaces the readings.
void WeightGraphDrawer::OnGraphPointClicked(std::size_t index)
{
    // Only a reading with a time is drawn, so a tapped one has it.
    const Record& r = mArWeightData[index];
    DebugLog::Log(Format("Date Weight : ({0}, {1})", r.time ? Format("{0:yyyy-MM-dd HH:mm:ss}", *r.time) : std::string(), r.kg));
    if (misChangeDate)
        return; // the earlier tap still waits for the page
    // The flag holds this selection: until it is cleared, further taps are logged but do not
    // change the index.
    mSelectedIndex = index;
    misChangeDate = true;
}

} // namespace nv

#include "charts/GraphDrawer.h"

#include "charts/PassToEnclosing.h"
#include "charts/UICustomRender.h"
#include "engine/core/GameObject.h"
#include "engine/ui/InputDispatcher.h"
#include "engine/ui/Text.h"
#include "platform/DebugLog.h"
#include "platform/Format.h"
#include "platform/display/DisplayFormat.h"
#include "engine/ui/Style.h"
#include "ui/localization/ColorSet.h"
#include "ui/localization/StringTable.h"

#include <algorithm>

#include <cmath>

namespace nv {

namespace {

    // The axis's times of day: 00:00, 06:00, 12:00, 18:00 and the day's last minute.
    constexpr int TIME_LABEL_MINUTES[GraphDrawer::TIME_TEXT_NUM] = { 0, 6 * 60, 12 * 60, 18 * 60, 23 * 60 + 59 };

    std::string PointText(Vector2 p) { return Format("({0:F1}, {1:F1})", p.x, p.y); }

    // Moves the label in the plane only and keeps its depth.
    void Place(Text* text, Vector2 local)
    {
        RectTransform& rt = text->GetRectTransform();
        rt.SetLocalPosition(Vector3 { local.x, local.y, rt.LocalPosition().z });
    }

    constexpr int VALUE_TICKS = 5;
    constexpr float LEGEND_SWATCH = 24.0f;
    constexpr float LEGEND_GAP = 12.0f;
    constexpr float READOUT_ABOVE = 34.0f; // a made readout label's centre above the chart
    constexpr float GOAL_LEGEND_WIDTH = 360.0f; // the goal's name at the right of the title row
    constexpr float GOAL_SWATCH = 56.0f;
    constexpr float TIME_TEXT_GAP = 8.0f; // between a time label and the next axis dot
    constexpr float AXIS_DOT_RADIUS = 5.0f;
    constexpr float TIME_TEXT_OVERHANG = 40.0f; // how far an end label may reach past the chart

    // A legend's entries: the colour and message key of each.
    struct LegendEntry {
        Color colour;
        std::string key;
    };

} // namespace

void GraphDrawer::Awake()
{
    BindChartRenderers(*this, BarRender, CircleRender);
    if (!TimeBaseText)
        TimeBaseText = TryBind<Text>("TimeBaseText");
    if (!ReadoutText)
        ReadoutText = TryBind<Text>("ReadoutText");
    if (ReadoutText)
        ReadoutText->Owner().SetActive(false);
    mWidth = GetRectTransform().Size().x;

    // A clone arrives with copies of the labels already made.
    if (TimeBaseText && mTimeTexts.empty()) {
        mLabelWidth = TimeBaseText->GetRectTransform().SizeDelta().x;
        mTimeTexts.push_back(TimeBaseText);
        for (int i = 1; i < TIME_TEXT_NUM; ++i)
            mTimeTexts.push_back(CopyLabel(Format("TimeText_{0}", i)));
        for (int i = 0; i < TIME_TEXT_NUM; ++i)
            mTimeTexts[static_cast<std::size_t>(i)]->SetText(
                DisplayFormat::Current().Time(TIME_LABEL_MINUTES[i] / 60, TIME_LABEL_MINUTES[i] % 60));
    }
    ShareTimeTextFit();
}

// The axis's labels shrink together, so that none stands out smaller.
void GraphDrawer::ShareTimeTextFit()
{
    const std::vector<const Text*> peers(mTimeTexts.begin(), mTimeTexts.end());
    for (Text* t : mTimeTexts)
        t->SetFitPeers(peers);
}

void GraphDrawer::Start() { SyncChildSize(); }

void GraphDrawer::RemapReferences(const CloneMap& map)
{
    map.Remap(BarRender);
    map.Remap(CircleRender);
    map.Remap(TimeBaseText);
    for (Text*& t : mTimeTexts)
        map.Remap(t);
    ShareTimeTextFit();
    for (Text*& t : mYTexts)
        map.Remap(t);
    map.Remap(mCursorText);
    map.Remap(ReadoutText);
    map.Remap(mGoalText);
    for (Text*& t : mValueTexts)
        map.Remap(t);
    for (Text*& t : mLegendTexts)
        map.Remap(t);
}

Text* GraphDrawer::CopyLabel(const std::string& name)
{
    GameObject& copy = Instantiate(TimeBaseText->Owner(), Owner(), name);
    copy.SetActive(true);
    // A copy is a label of its own: not one of the axis's set, at the layout's size.
    Text* text = copy.GetComponent<Text>();
    text->SetFitPeers({});
    RectTransform& rt = copy.GetRectTransform();
    rt.SetSizeDelta(Vector2 { mLabelWidth, rt.SizeDelta().y });
    return text;
}

void GraphDrawer::Update(float dt)
{
    Vector2 size = GetRectTransform().Size();
    bool inkChanged = false;
    for (std::size_t i = 0; i < mTimeTexts.size() && i < mTimeTextInk.size(); ++i)
        inkChanged |= std::min(mTimeTexts[i]->GetRenderedSize().x, mTimeTexts[i]->GetRectTransform().SizeDelta().x) != mTimeTextInk[i];
    if (inkChanged)
        SyncChildSize();
    if (!(size == mSeenSize)) {
        mSeenSize = size;
        mWidth = size.x;
        SyncChildSize();
        UpdateGraph();
    }
    if (mAnimRate < 1) {
        mAnimRate = std::min(1.0f, mAnimRate + dt / ANIM_SEC);
        UpdateGraph();
    }
    if (mGraphType == GRAPH_TYPE::SLEEP_SINGLE && mIsMouseDown) {
        InputDispatcher* input = InputDispatcher::Current();
        if (input && input->IsPointerPressed())
            RefreshMousePoint(input->GetPointerPosition());
        UpdateGraph();
    }
}

// A press whose release this drawer will not see (it was hidden meanwhile) is over.
void GraphDrawer::OnDisable() { mIsMouseDown = false; }

void GraphDrawer::RefreshMousePoint(Vector2 world) { mMousePoint = GetRectTransform().WorldToLocal(world); }

void GraphDrawer::OnPointerDown(PointerEvent& event)
{
    mDragPassedOn = false;
    mDragged = false;
    mReadoutDrag = false;
    if (mGraphType != GRAPH_TYPE::SLEEP_SINGLE)
        return;
    mIsMouseDown = true;
    RefreshMousePoint(event.position);
    DebugLog::Log(Format("DOWN {0}", PointText(event.position)));
}

void GraphDrawer::OnPointerUp(PointerEvent& event)
{
    if (mGraphType != GRAPH_TYPE::SLEEP_SINGLE)
        return;
    mIsMouseDown = false;
    DebugLog::Log(Format("UP {0}", PointText(event.position)));
}

void GraphDrawer::OnPointerClick(PointerEvent& event)
{
    // A press that scrolled the list or moved the cursor is no click.
    if (mDragged)
        return;
    if (HasReadout())
        TapAt(event.position);
    PassToEnclosing<IPointerClickHandler>(Owner(), [&](IPointerClickHandler& h) { h.OnPointerClick(event); });
}

void GraphDrawer::OnInitializePotentialDrag(PointerEvent& event)
{
    if (!KeepsDrag())
        PassToEnclosing<IInitializePotentialDragHandler>(Owner(),
            [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(event); });
}

void GraphDrawer::OnBeginDrag(PointerEvent& event)
{
    mDragged = true;
    if (KeepsDrag())
        return;
    // A sideways drag reads the chart; any other scrolls the page.
    const Vector2 moved = event.position - event.pressPosition;
    if (HasReadout() && std::fabs(moved.x) > std::fabs(moved.y)) {
        mReadoutDrag = true;
        if (mReadout.SelectAt(GetRectTransform().WorldToLocal(event.position), GetRectTransform().Size()))
            ShowReadout();
        return;
    }
    mDragPassedOn = true;
    PassToEnclosing<IBeginDragHandler>(Owner(), [&](IBeginDragHandler& h) { h.OnBeginDrag(event); });
}

void GraphDrawer::OnDrag(PointerEvent& event)
{
    if (mDragPassedOn)
        PassToEnclosing<IDragHandler>(Owner(), [&](IDragHandler& h) { h.OnDrag(event); });
    else if (mReadoutDrag) {
        if (mReadout.SelectAt(GetRectTransform().WorldToLocal(event.position), GetRectTransform().Size()))
            ShowReadout();
    } else if (mIsMouseDown)
        RefreshMousePoint(event.position);
}

void GraphDrawer::OnEndDrag(PointerEvent& event)
{
    mReadoutDrag = false;
    if (mDragPassedOn)
        PassToEnclosing<IEndDragHandler>(Owner(), [&](IEndDragHandler& h) { h.OnEndDrag(event); });
}

void GraphDrawer::PopulateMesh(UiMesh& mesh, const MeshContext& context) const
{
    mesh.AddQuad(context.rect, Color::White());
}

// ---------------------------------------------------------------------------------------------
// Setters

void GraphDrawer::StartGraph(GRAPH_TYPE type)
{
    mGraphType = type;
    mAnimRate = 0;
    RefreshReadout();
    RefreshValueAxis();
    RefreshLegend();
    SyncChildSize();
    UpdateGraph();
}

void GraphDrawer::SetHalfHourSport(std::vector<ChartInput::SportSlot> sportData)
{
    mSportData = std::move(sportData);
    StartGraph(GRAPH_TYPE::SPORT);
}

void GraphDrawer::SetSportValue(GraphGeometry::SPORT_VALUE kind)
{
    mSportValue = kind;
    if (mGraphType == GRAPH_TYPE::SPORT)
        StartGraph(GRAPH_TYPE::SPORT);
}

void GraphDrawer::SetHalfHourRate(std::vector<ChartInput::RateSlot> rateData)
{
    mRateData = std::move(rateData);
    StartGraph(GRAPH_TYPE::RATE);
}

void GraphDrawer::SetHalfHourBp(std::vector<ChartInput::BpSlot> bpData, bool isDetail)
{
    mBpData = std::move(bpData);
    mHasBpData = true;
    mIsDetail = isDetail;
    StartGraph(GRAPH_TYPE::BP);
}

void GraphDrawer::SetSleepData(std::vector<ChartInput::Sleep> sleepData)
{
    mSleepData = std::move(sleepData);
    StartGraph(GRAPH_TYPE::SLEEP);
}

void GraphDrawer::SetSleepDataSingle(std::optional<ChartInput::Sleep> sleepData, bool isDetail)
{
    if (mCursorText)
        mCursorText->Owner().SetActive(false);
    mSleepDataSingle = std::move(sleepData);
    mIsDetail = isDetail;
    StartGraph(GRAPH_TYPE::SLEEP_SINGLE);
}

void GraphDrawer::SetRateSportCount(std::vector<ChartInput::RateSlot> rateData)
{
    mRateData = std::move(rateData);
    StartGraph(GRAPH_TYPE::RATE_SPORT_COUNT);
}

void GraphDrawer::SetStepGoal(int steps) { mStepGoal = std::max(steps, 0); }

// ---------------------------------------------------------------------------------------------
// Readout, value axis and legend of a detail chart

bool GraphDrawer::HasReadout() const
{
    if (!IsDetailChart())
        return false;
    switch (mGraphType) {
    case GRAPH_TYPE::SPORT:
    case GRAPH_TYPE::RATE:
    case GRAPH_TYPE::BP:
    case GRAPH_TYPE::RATE_SPORT_COUNT:
        return true;
    case GRAPH_TYPE::NONE:
    case GRAPH_TYPE::SLEEP:
    case GRAPH_TYPE::SLEEP_SINGLE:
        break;
    }
    return false;
}

void GraphDrawer::RefreshReadout()
{
    std::vector<ReadoutPoint> points;
    if (HasReadout()) {
        switch (mGraphType) {
        case GRAPH_TYPE::SPORT:
            points = GraphGeometry::SportReadout(mSportData, mSportValue);
            break;
        case GRAPH_TYPE::RATE:
            points = GraphGeometry::RateReadout(mRateData);
            break;
        case GRAPH_TYPE::BP:
            points = GraphGeometry::BpReadout(mBpData, GraphGeometry::BpAxis(mBpData));
            break;
        case GRAPH_TYPE::RATE_SPORT_COUNT:
            points = GraphGeometry::RateSportReadout(GraphGeometry::CountSportClasses(mRateData));
            break;
        case GRAPH_TYPE::NONE:
        case GRAPH_TYPE::SLEEP:
        case GRAPH_TYPE::SLEEP_SINGLE:
            break;
        }
    }
    mReadout.SetPoints(std::move(points));
    ShowReadout();
}

void GraphDrawer::TapAt(Vector2 world)
{
    if (!HasReadout())
        return;
    if (mReadout.Toggle(GetRectTransform().WorldToLocal(world), GetRectTransform().Size()))
        ShowReadout();
}

void GraphDrawer::ShowReadout()
{
    if (!ReadoutText && mReadout.Current() && TimeBaseText) {
        ReadoutText = CopyLabel("ReadoutText");
        mReadoutMade = true;
        ReadoutText->SetAlignment(TextAlign::MIDDLE_RIGHT);
        SyncChildSize();
    }
    mReadout.ShowIn(ReadoutText);
    ShowGoalText();
    UpdateGraph();
}

// The goal is named where the readout stands and gives way to it.
void GraphDrawer::ShowGoalText()
{
    if (mGoalText)
        mGoalText->Owner().SetActive(mStepGoalLines.goalY.has_value() && !mReadout.Current());
}

void GraphDrawer::OverlayReadout(CustomMeshBuffer& bar, CustomMeshBuffer* circle) const
{
    if (mGraphType == GRAPH_TYPE::SPORT && mSportValue == GraphGeometry::SPORT_VALUE::STEP)
        GraphGeometry::AddStepGoal(bar, mStepGoalLines, mAnimRate, mWidth, ColorSet::GetColor("GRAPH_STEP").WithAlpha(0.6f),
            Style::Colors().TEXT_SECONDARY);
    // The legend's swatches stand under the chart, left of their names.
    const Vector2 size = GetRectTransform().Size();
    if (mGoalText && mGoalText->Owner().ActiveSelf() && size.x > 0 && size.y > 0) {
        const Vector3 at = mGoalText->GetRectTransform().LocalPosition();
        // Two dashes as the goal line draws them.
        const float right = at.x - GOAL_LEGEND_WIDTH * 0.5f - LEGEND_GAP, y = at.y / size.y + 0.5f;
        for (float x : { right - GOAL_SWATCH, right - GOAL_SWATCH * 0.5f + 2 })
            bar.AddLine({ x / size.x + 0.5f, y }, { (x + GOAL_SWATCH * 0.5f - 2) / size.x + 0.5f, y }, Style::Colors().TEXT_SECONDARY,
                GraphGeometry::GOAL_LINE_WIDTH);
    }
    if (size.x > 0 && size.y > 0)
        // The swatches the legend was made with: a chart that has just changed its kind draws once
        // before its legend is made again.
        for (std::size_t i = 0; i < mLegendColours.size() && i < mLegendTexts.size(); ++i) {
            const Vector3 at = mLegendTexts[i]->GetRectTransform().LocalPosition();
            const float left = at.x - mLegendTexts[i]->GetRectTransform().Size().x * 0.5f;
            const Vector2 centre { (left - LEGEND_GAP - LEGEND_SWATCH * 0.5f) / size.x + 0.5f, at.y / size.y + 0.5f };
            const Vector2 half { LEGEND_SWATCH * 0.5f / size.x, LEGEND_SWATCH * 0.5f / size.y };
            bar.AddRect({ centre.x - half.x, centre.y + half.y }, { centre.x + half.x, centre.y - half.y }, mLegendColours[i]);
        }
    mReadout.AddCursor(bar, circle, Style::Colors().TEXT);
}

void GraphDrawer::RefreshValueAxis()
{
    mValueTicks.clear();
    mGridHeights.clear();
    mValueAtTop = 0;
    mStepGoalLines = {};
    if (IsDetailChart() && mGraphType == GRAPH_TYPE::SPORT) {
        mValueAtTop = GraphGeometry::SportValueAtTop(mSportData, mSportValue);
        if (mSportValue == GraphGeometry::SPORT_VALUE::STEP) {
            if (mStepGoal > 0)
                mStepGoalLines = GraphGeometry::StepGoal(mSportData, mStepGoal);
            // Before the day's first step the bars have no scale of their own: the axis reads
            // the goal's, up to the goal line, rather than fractions of one step.
            const bool noSteps = std::none_of(mSportData.begin(), mSportData.end(), [](const auto& d) { return d.steps > 0; });
            if (noSteps)
                mValueAtTop = mStepGoalLines.goalY ? static_cast<float>(mStepGoal) / *mStepGoalLines.goalY : 0.0f;
        }
    } else if (IsDetailChart() && mGraphType == GRAPH_TYPE::RATE) {
        mValueAtTop = GraphGeometry::RateValueAtTop();
    }
    if (mStepGoalLines.goalY && TimeBaseText) {
        if (!mGoalText) {
            mGoalText = CopyLabel("GoalText");
            mGoalText->SetAlignment(TextAlign::MIDDLE_LEFT);
        }
        mGoalText->SetText(Format(StringTable::GetString("chart_goal"), DisplayFormat::Current().Integer(mStepGoal)));
    }
    ShowGoalText();
    if (mValueAtTop > 0) {
        mValueTicks = ValueAxis::TicksWithin(0, mValueAtTop, VALUE_TICKS);
        for (float tick : mValueTicks)
            mGridHeights.push_back(tick / mValueAtTop + BOTTOM_MARGIN);
    }
    if (!TimeBaseText)
        return;
    while (mValueTexts.size() < mValueTicks.size())
        mValueTexts.push_back(CopyLabel(Format("ValueText_{0}", mValueTexts.size())));
    const DisplayFormat& format = DisplayFormat::Current();
    for (std::size_t i = 0; i < mValueTexts.size(); ++i) {
        const bool shown = i < mValueTicks.size();
        mValueTexts[i]->Owner().SetActive(shown);
        if (shown)
            mValueTexts[i]->SetText(format.Number(mValueTicks[i], 2));
    }
}

void GraphDrawer::RefreshLegend()
{
    std::vector<LegendEntry> entries;
    // A chart without data has no colours to name; its card says so instead.
    if (IsDetailChart() && mGraphType == GRAPH_TYPE::RATE_SPORT_COUNT && !mRateData.empty())
        for (int i = 0; i < GraphGeometry::SPORT_CLASS_NUM; ++i)
            entries.push_back({ GraphGeometry::SportClassColor(i).ToColor(), GraphGeometry::SportClassKey(i) });
    if (IsDetailChart() && mGraphType == GRAPH_TYPE::SLEEP_SINGLE && mSleepDataSingle)
        for (const auto& stage : GraphGeometry::SleepStages())
            entries.push_back({ ColorSet::GetColor(stage.colour), stage.key });
    if (!TimeBaseText)
        return;
    while (mLegendTexts.size() < entries.size()) {
        Text* label = CopyLabel(Format("LegendText_{0}", mLegendTexts.size()));
        label->SetAlignment(TextAlign::MIDDLE_LEFT);
        mLegendTexts.push_back(label);
    }
    for (std::size_t i = 0; i < mLegendTexts.size(); ++i) {
        const bool shown = i < entries.size();
        mLegendTexts[i]->Owner().SetActive(shown);
        if (shown)
            mLegendTexts[i]->SetText(StringTable::GetString(entries[i].key));
    }
    mLegendCount = entries.size();
    mLegendColours.clear();
    for (const auto& entry : entries)
        mLegendColours.push_back(entry.colour);
}

// ---------------------------------------------------------------------------------------------
// Drawing

GraphGeometry::Target GraphDrawer::MakeTarget() const
{
    GraphGeometry::Target t { BarRender, CircleRender, mAnimRate, mWidth, GetRectTransform().Size().y };
    t.grid = mGridHeights;
    t.overlay = [this](CustomMeshBuffer& bar, CustomMeshBuffer* circle) { OverlayReadout(bar, circle); };
    return t;
}

void GraphDrawer::UpdateGraph()
{
    switch (mGraphType) {
    case GRAPH_TYPE::NONE:
        break;
    case GRAPH_TYPE::SPORT:
        GraphGeometry::DrawSportGraph(MakeTarget(), mSportData, mSportValue);
        break;
    case GRAPH_TYPE::RATE:
        GraphGeometry::DrawRateGraph(MakeTarget(), mRateData);
        break;
    case GRAPH_TYPE::BP:
        DrawBPGraph();
        break;
    case GRAPH_TYPE::SLEEP:
        DisalbeTimeTexts();
        GraphGeometry::DrawSleepGraph(MakeTarget(), mSleepData);
        break;
    case GRAPH_TYPE::SLEEP_SINGLE:
        DrawSleepSingleGraph();
        break;
    case GRAPH_TYPE::RATE_SPORT_COUNT:
        DisalbeTimeTexts();
        GraphGeometry::DrawRateSportGraph(MakeTarget(), GraphGeometry::CountSportClasses(mRateData));
        break;
    }
}

void GraphDrawer::DrawBPGraph()
{
    const ValueAxis axis = GraphGeometry::BpAxis(mBpData);
    if (mIsDetail && TimeBaseText && mYTexts.empty())
        for (int i = 0; i <= axis.steps; ++i)
            mYTexts.push_back(CopyLabel(Format("YText_{0}", i)));
    for (std::size_t i = 0; i < mYTexts.size(); ++i)
        mYTexts[i]->SetText(DisplayFormat::Current().Integer(static_cast<int>(std::lround(axis.Tick(static_cast<int>(i))))));
    GraphGeometry::DrawBPGraph(MakeTarget(), mBpData, mIsDetail, axis);
    SyncChildSize();
}

void GraphDrawer::DrawSleepSingleGraph()
{
    DisalbeTimeTexts();
    std::optional<GraphGeometry::SleepCursor> cursor;
    Vector2 size = GetRectTransform().Size();
    // Outside detail mode, without a press or on an empty rectangle, the cursor stays unset and
    // the chart is drawn without one.
    if (mIsDetail && mIsMouseDown && size.x > 0 && size.y > 0) {
        if (!mCursorText && TimeBaseText)
            mCursorText = CopyLabel("CursorText");
        if (mSleepDataSingle)
            cursor = GraphGeometry::FindSleepCursor(*mSleepDataSingle, mMousePoint, size.x, size.y);
        if (mCursorText) {
            // Hides the label again as soon as the pointer is where no cursor is found, or when
            // there is no sleep at all.
            mCursorText->Owner().SetActive(cursor.has_value());
            if (cursor) {
                mCursorText->SetText(cursor->text);
                Place(mCursorText, cursor->textPosition);
            }
        }
    }
    // Missing data and a missing cursor are both passed as null. The cursor pointer refers to a
    // local and is good for this call only.
    GraphGeometry::DrawSleepSingleGraph(MakeTarget(), mSleepDataSingle ? &*mSleepDataSingle : nullptr,
        cursor ? &*cursor : nullptr);
}

void GraphDrawer::DisalbeTimeTexts()
{
    for (Text* t : mTimeTexts)
        t->Owner().SetActive(false);
}

void GraphDrawer::SyncChildSize()
{
    Vector2 size = GetRectTransform().Size();
    const float w = size.x, h = size.y;
    mWidth = w;
    FitChartRenderers({ BarRender, CircleRender }, w, h);
    // Each label has the room between the axis dots either side of its time; the first and last
    // have the inner half and the card's padding beyond the chart's end, and move inwards off
    // their time as far as their drawn text needs.
    const float gap = AXIS_DOT_RADIUS + TIME_TEXT_GAP;
    mTimeTextInk.assign(mTimeTexts.size(), 0.0f);
    for (std::size_t i = 0; i < mTimeTexts.size(); ++i) {
        const bool end = i == 0 || i + 1 == mTimeTexts.size();
        const float room = std::max(0.0f, end ? w * 0.125f - gap + TIME_TEXT_OVERHANG : w * 0.25f - 2 * gap);
        RectTransform& rt = mTimeTexts[i]->GetRectTransform();
        rt.SetSizeDelta(Vector2 { room, rt.SizeDelta().y });
        const float ink = std::min(mTimeTexts[i]->GetRenderedSize().x, room);
        mTimeTextInk[i] = ink;
        float x = w * 0.25f * static_cast<float>(i) - w * 0.5f;
        if (i == 0)
            x = std::max(x, -w * 0.5f - TIME_TEXT_OVERHANG + ink * 0.5f);
        else if (end)
            x = std::min(x, w * 0.5f + TIME_TEXT_OVERHANG - ink * 0.5f);
        Place(mTimeTexts[i], { x, TEXT_OFFSET_Y - h * 0.5f });
    }
    if (!mYTexts.empty() && mHasBpData) {
        const float n = static_cast<float>(mYTexts.size());
        for (std::size_t i = 0; i < mYTexts.size(); ++i)
            Place(mYTexts[i], { TEXT_OFFSET_Y - w * 0.5f, h / (n - 1) * static_cast<float>(i) - h * 0.5f });
    }
    PlaceValueTexts(w, h);
}

void GraphDrawer::PlaceValueTexts(float w, float h)
{
    // As the blood-pressure labels: 40 units left of the chart, at the heights of their values.
    for (std::size_t i = 0; i < mValueTicks.size() && i < mValueTexts.size(); ++i)
        Place(mValueTexts[i], { TEXT_OFFSET_Y - w * 0.5f, mGridHeights[i] * h - h * 0.5f });
    // The legend's entries share the row under the chart, each after its swatch.
    const float n = static_cast<float>(mLegendCount);
    for (std::size_t i = 0; i < mLegendCount; ++i) {
        RectTransform& rt = mLegendTexts[i]->GetRectTransform();
        const float cell = w / n;
        const float labelWidth = cell - LEGEND_SWATCH - LEGEND_GAP;
        rt.SetSizeDelta(Vector2 { labelWidth, rt.SizeDelta().y });
        Place(mLegendTexts[i], { -w * 0.5f + cell * static_cast<float>(i) + LEGEND_SWATCH + LEGEND_GAP + labelWidth * 0.5f,
                                   TEXT_OFFSET_Y - h * 0.5f });
    }
    // The goal's name stands in the readout's row, its dashed swatch before it.
    if (mGoalText) {
        RectTransform& rt = mGoalText->GetRectTransform();
        rt.SetSizeDelta(Vector2 { GOAL_LEGEND_WIDTH, rt.SizeDelta().y });
        const float y = ReadoutText && !mReadoutMade ? ReadoutText->GetRectTransform().LocalPosition().y : h * 0.5f + READOUT_ABOVE;
        Place(mGoalText, { w * 0.5f - GOAL_LEGEND_WIDTH * 0.5f, y });
    }
    // A readout label made here stands over the chart's right end, right-aligned.
    if (ReadoutText && mReadoutMade) {
        RectTransform& rt = ReadoutText->GetRectTransform();
        rt.SetSizeDelta(Vector2 { w, rt.SizeDelta().y });
        Place(ReadoutText, { 0, h * 0.5f + READOUT_ABOVE });
    }
}

} // namespace nv

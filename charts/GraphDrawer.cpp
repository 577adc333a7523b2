#include "charts/GraphDrawer.h"

#include "charts/PassToEnclosing.h"
#include "charts/UICustomRender.h"
#include "engine/core/GameObject.h"
#include "engine/ui/InputDispatcher.h"
#include "engine/ui/Text.h"
#include "platform/DebugLog.h"
#include "platform/Format.h"
#include "platform/display/DisplayFormat.h"

#include <algorithm>

#include <cmath>

namespace nv {

namespace {

    // The axis's times of day: 00:00, 06:00, 12:00, 18:00 and the day's last minute.
    constexpr int TIME_LABEL_MINUTES[GraphDrawer::TIME_TEXT_NUM] = { 0, 6 * 60, 12 * 60, 18 * 60, 23 * 60 + 59 };

    std::string PointText(Vector2 p) { return Format("({0:F1}, {1:F1})", p.x, p.y); }

    void Place(Text* text, Vector2 local)
    {
        RectTransform& rt = text->GetRectTransform();
        rt.SetLocalPosition(Vector3 { local.x, local.y, rt.LocalPosition().z });
    }

} // namespace

void GraphDrawer::Awake()
{
    BindChartRenderers(*this, BarRender, CircleRender);
    if (!TimeBaseText)
        TimeBaseText = TryBind<Text>("TimeBaseText");
    mWidth = GetRectTransform().Size().x;

    // A clone arrives with copies of the labels already made.
    if (TimeBaseText && mTimeTexts.empty()) {
        mTimeTexts.push_back(TimeBaseText);
        for (int i = 1; i < TIME_TEXT_NUM; ++i)
            mTimeTexts.push_back(CopyLabel(Format("TimeText_{0}", i)));
        for (int i = 0; i < TIME_TEXT_NUM; ++i)
            mTimeTexts[static_cast<std::size_t>(i)]->SetText(
                DisplayFormat::Current().Time(TIME_LABEL_MINUTES[i] / 60, TIME_LABEL_MINUTES[i] % 60));
    }
}

void GraphDrawer::Start() { SyncChildSize(); }

void GraphDrawer::RemapReferences(const CloneMap& map)
{
    map.Remap(BarRender);
    map.Remap(CircleRender);
    map.Remap(TimeBaseText);
    for (Text*& t : mTimeTexts)
        map.Remap(t);
    for (Text*& t : mYTexts)
        map.Remap(t);
    map.Remap(mCursorText);
}

Text* GraphDrawer::CopyLabel(const std::string& name)
{
    GameObject& copy = Instantiate(TimeBaseText->Owner(), Owner(), name);
    copy.SetActive(true);
    return copy.GetComponent<Text>();
}

void GraphDrawer::Update(float dt)
{
    Vector2 size = GetRectTransform().Size();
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
    mDragPassedOn = true;
    PassToEnclosing<IBeginDragHandler>(Owner(), [&](IBeginDragHandler& h) { h.OnBeginDrag(event); });
}

void GraphDrawer::OnDrag(PointerEvent& event)
{
    if (mDragPassedOn)
        PassToEnclosing<IDragHandler>(Owner(), [&](IDragHandler& h) { h.OnDrag(event); });
    else if (mIsMouseDown)
        RefreshMousePoint(event.position);
}

void GraphDrawer::OnEndDrag(PointerEvent& event)
{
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

// ---------------------------------------------------------------------------------------------
// Drawing

GraphGeometry::Target GraphDrawer::MakeTarget() const
{
    return { BarRender, CircleRender, mAnimRate, mWidth, GetRectTransform().Size().y };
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
    if (mIsDetail && mIsMouseDown && size.x > 0 && size.y > 0) {
        if (!mCursorText && TimeBaseText)
            mCursorText = CopyLabel("CursorText");
        if (mSleepDataSingle)
            cursor = GraphGeometry::FindSleepCursor(*mSleepDataSingle, mMousePoint, size.x, size.y);
        if (mCursorText) {
            mCursorText->Owner().SetActive(cursor.has_value());
            if (cursor) {
                mCursorText->SetText(cursor->text);
                Place(mCursorText, cursor->textPosition);
            }
        }
    }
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
    for (std::size_t i = 0; i < mTimeTexts.size(); ++i)
        Place(mTimeTexts[i], { w * 0.25f * static_cast<float>(i) - w * 0.5f, TEXT_OFFSET_Y - h * 0.5f });
    if (!mYTexts.empty() && mHasBpData) {
        const float n = static_cast<float>(mYTexts.size());
        for (std::size_t i = 0; i < mYTexts.size(); ++i)
            Place(mYTexts[i], { TEXT_OFFSET_Y - w * 0.5f, h / (n - 1) * static_cast<float>(i) - h * 0.5f });
    }
}

} // namespace nv

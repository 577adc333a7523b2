/*
 * Draws one slot per point as bars, ranges or a dotted line, with grid, goal, labels and a
 * tappable readout. SetData chooses the value axis, and the readout points, the mesh and the
 * labels are then all placed from that axis and PlotArea. A choice is held twice: mSelected is an
 * index into the input's points, while mReadout counts just the points with data, and
 * mReadoutPoint translates between them. A selection change therefore runs through mReadout, then
 * ShowReadout, then Draw.
 */
#include "charts/PeriodChart.h"

#include "charts/UICustomRender.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "platform/Format.h"

#include <algorithm>
#include <cmath>

namespace nv {

namespace {

    constexpr int AXIS_STEPS = 4;
    constexpr float BAR_SHARE = 0.6f;   // of a point's slot
    constexpr float RANGE_SHARE = 0.3f;
    constexpr float MAX_BAR_WIDTH = 64.0f; // canvas units: a week's bars stay bars, not blocks
    constexpr float GRID_WIDTH = 2.0f;
    constexpr float GOAL_WIDTH = 4.0f;
    constexpr float LINE_WIDTH = 5.0f;
    constexpr float DOT_SIZE = 14.0f;

} // namespace

void PeriodChart::Awake()
{
    if (!BarRender)
        BarRender = TryBind<UICustomRender>("BarRender");
    if (!LabelText)
        LabelText = TryBind<Text>("LabelText");
    if (!ReadoutText)
        ReadoutText = TryBind<Text>("ReadoutText");
    // A card usually puts the readout above the chart, beside it.
    if (!ReadoutText && Owner().Parent())
        if (GameObject* beside = Owner().Parent()->FindAny("ReadoutText"))
            ReadoutText = beside->GetComponent<Text>();
    // The template itself stays hidden; Label() makes copies of it and switches those on.
    if (LabelText)
        LabelText->Owner().SetActive(false);
}

void PeriodChart::RemapReferences(const CloneMap& map)
{
    map.Remap(BarRender);
    map.Remap(LabelText);
    map.Remap(ReadoutText);
    for (Text*& t : mValueTexts)
        map.Remap(t);
    for (Text*& t : mPointTexts)
        map.Remap(t);
}

// The margins are fixed lengths turned into fractions of the size, so a resize shifts every
// normalised position. The readout points come first because Draw takes the cursor from them.
void PeriodChart::Update(float dt)
{
    (void)dt;
    const Vector2 size = GetRectTransform().Size();
    if (!(size == mSeenSize)) {
        mSeenSize = size;
        SetReadoutPoints();
        Draw();
    }
}

void PeriodChart::SetData(PeriodChartInput input)
{
    mInput = std::move(input);
    std::vector<float> values;
    for (const auto& p : mInput.points)
        if (p.hasData) {
            values.push_back(p.value);
            if (mInput.style == PeriodChartInput::STYLE::RANGE)
                values.push_back(p.low);
        }
    // Goal and floor join the values so that the axis reaches them; outside it, y() in Draw would
    // pin the goal line to an edge.
    if (mInput.goal)
        values.push_back(*mInput.goal);
    if (mInput.style == PeriodChartInput::STYLE::BARS)
        values.push_back(mInput.floor);
    // The tightest of a few step counts: 0 to 12 000 reads better in six steps of 2 000 than in
    // four of 5 000 up to 20 000.
    const auto whole = [](const ValueAxis& a) { return std::fmod(a.Tick(1) - a.Tick(0), 1.0f) == 0.0f; };
    std::optional<ValueAxis> best;
    for (int steps : { AXIS_STEPS, 5, 6, 3 }) {
        const ValueAxis other = ValueAxis::Around(values, mInput.minSpan, steps, mInput.floor);
        if (mInput.wholeTicks && !whole(other))
            continue;
        // The strict comparison lets the earlier count win a tie, so four steps are kept unless
        // another count gives a narrower range.
        if (!best || other.high - other.low < best->high - best->low)
            best = other;
    }
    // When wholeTicks rejects every count, the chart falls back to four steps with fractional
    // ticks.
    mAxis = best ? *best : ValueAxis::Around(values, mInput.minSpan, AXIS_STEPS, mInput.floor);
    // Cleared before the points are rebuilt, or SetReadoutPoints would carry the old index over to
    // the new data.
    mSelected.reset();
    SetReadoutPoints();
    ShowReadout();
    Draw();
}

void PeriodChart::SetReadoutPoints()
{
    const Area a = PlotArea();
    const float n = static_cast<float>(std::max<std::size_t>(1, mInput.points.size()));
    std::vector<ReadoutPoint> points;
    mReadoutPoint.clear();
    for (std::size_t i = 0; i < mInput.points.size(); ++i) {
        const PeriodChartPoint& p = mInput.points[i];
        if (!p.hasData)
            continue;
        const float y = a.bottom + (a.top - a.bottom) * std::clamp(mAxis.Normalised(p.value), 0.0f, 1.0f);
        // A day is picked anywhere in its slot, a day without data nowhere.
        points.push_back({ PointX(i), y, p.readout, (a.right - a.left) / n * 0.5f });
        mReadoutPoint.push_back(i);
    }
    const std::optional<std::size_t> chosen = mSelected;
    mReadout.SetPoints(std::move(points));
    // Finds the chosen point's position in the rebuilt list, since the two indices differ as soon
    // as an earlier point has no data.
    if (chosen)
        for (std::size_t k = 0; k < mReadoutPoint.size(); ++k)
            if (mReadoutPoint[k] == *chosen)
                mReadout.Select(k);
}

void PeriodChart::ShowReadout()
{
    const auto k = mReadout.Selected();
    // Brings mSelected in line with mReadout even when there is no text to fill, because Draw
    // picks the highlight colour by it.
    mSelected = k ? std::optional<std::size_t>(mReadoutPoint[*k]) : std::nullopt;
    if (!ReadoutText)
        return;
    if (mReadout.Current())
        mReadout.ShowIn(ReadoutText);
    else
        ReadoutText->SetText(mInput.idleReadout);
}

PeriodChart::Area PeriodChart::PlotArea() const
{
    const Vector2 size = GetRectTransform().Size();
    // Without a size the margins can't be divided; the whole unit square stands in.
    if (size.x <= 0 || size.y <= 0)
        return { 0, 0, 1, 1 };
    return { LEFT_MARGIN / size.x, BOTTOM_MARGIN / size.y, 1.0f, 1.0f - TOP_MARGIN / size.y };
}

float PeriodChart::PointX(std::size_t index) const
{
    const Area a = PlotArea();
    const float n = static_cast<float>(std::max<std::size_t>(1, mInput.points.size()));
    // The middle of the point's slot: four points between 0.2 and 1.0 have slots of 0.2 and
    // centres at 0.3, 0.5, 0.7 and 0.9.
    return a.left + (a.right - a.left) * (static_cast<float>(index) + 0.5f) / n;
}

void PeriodChart::Select(std::optional<std::size_t> index)
{
    std::optional<std::size_t> k;
    // No index, one out of range or one of a point without data finds no match, so `k` stays empty
    // and the selection is cleared.
    for (std::size_t i = 0; index && i < mReadoutPoint.size(); ++i)
        if (mReadoutPoint[i] == *index)
            k = i;
    mReadout.Select(k);
    ShowReadout();
    Draw();
}

void PeriodChart::TapAt(Vector2 world)
{
    const Vector2 size = GetRectTransform().Size();
    // A second tap on the chosen point puts the readout away; a tap on a day without data too.
    mReadout.Toggle(GetRectTransform().WorldToLocal(world), size, 0.0f);
    ShowReadout();
    Draw();
}

void PeriodChart::OnPointerClick(PointerEvent& event) { TapAt(event.position); }

void PeriodChart::Draw()
{
    if (!BarRender)
        return;
    const Vector2 size = GetRectTransform().Size();
    FitChartRenderers({ BarRender }, size.x, size.y);
    const Area a = PlotArea();
    // Values beyond the axis are held at the plot's edge instead of running into the margins.
    const auto y = [&](float value) { return a.bottom + (a.top - a.bottom) * std::clamp(mAxis.Normalised(value), 0.0f, 1.0f); };
    BarRender->BeginBufferUpdate();
    // The grid as thin rectangles, added first, so that it lies under the bars (segments are drawn
    // over every rectangle).
    const float half = size.y > 0 ? GRID_WIDTH * 0.5f / size.y : 0.0f;
    for (int i = 0; i <= mAxis.steps; ++i) {
        const float at = y(mAxis.Tick(i));
        BarRender->AddRect({ a.left, at + half }, { a.right, at - half }, GridColor);
    }
    const std::size_t n = mInput.points.size();
    const float slot = n > 0 ? (a.right - a.left) / static_cast<float>(n) : 0.0f;
    // Widths are normalised, so the cap depends on the chart: at 800 units it is 0.08. A slot of
    // 0.125 then gives a bar of 0.075, while a slot of 0.25 would give 0.15 and is cut to 0.08.
    const float maxBar = size.x > 0 ? MAX_BAR_WIDTH / size.x : 0.0f;
    const float bar = std::min(slot * BAR_SHARE, maxBar);
    const float range = std::min(slot * RANGE_SHARE, maxBar * 0.5f);
    const PeriodChartPoint* previous = nullptr;
    float previousX = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const PeriodChartPoint& p = mInput.points[i];
        if (!p.hasData)
            continue;
        const float x = PointX(i);
        const Color color = mSelected == i ? SelectColor : BarColor;
        switch (mInput.style) {
        case PeriodChartInput::STYLE::BARS:
            BarRender->AddRect({ x - bar * 0.5f, y(p.value) }, { x + bar * 0.5f, y(mAxis.low) }, color);
            // Drawn after the full bar and from the same base, so it covers the bar's lower
            // portion. The minimum keeps it inside: a part of 10 on a value of 8 ends at 8.
            if (p.part > 0)
                BarRender->AddRect({ x - bar * 0.5f, y(std::min(p.part, p.value)) }, { x + bar * 0.5f, y(mAxis.low) },
                    mSelected == i ? SelectColor : PartColor);
            break;
        case PeriodChartInput::STYLE::RANGE:
            BarRender->AddRect({ x - range * 0.5f, y(p.value) }, { x + range * 0.5f, y(p.low) }, color);
            break;
        case PeriodChartInput::STYLE::LINE:
            // Days without data break the line rather than bridging a gap of unknown shape.
            if (previous && i > 0 && mInput.points[i - 1].hasData)
                BarRender->AddLine({ previousX, y(previous->value) }, { x, y(p.value) }, BarColor, LINE_WIDTH);
            BarRender->AddQuad({ x, y(p.value) }, { DOT_SIZE, DOT_SIZE }, color);
            break;
        }
        previous = &p;
        previousX = x;
    }
    if (mInput.goal) {
        const float at = y(*mInput.goal);
        BarRender->AddLine({ a.left, at }, { a.right, at }, GoalColor, GOAL_WIDTH);
    }
    // The cursor belongs to the same buffer update, so it has to be added before the update ends.
    mReadout.AddCursor(*BarRender, BarRender, SelectColor);
    BarRender->EndBufferUpdate();
    PlaceLabels();
}

// Grows the pool up to `index` and reuses what is there, so repeated draws don't create more
// objects. LabelText must be set; PlaceLabels checks that first. Reactivation is needed because an
// earlier draw may have hidden the label.
Text* PeriodChart::Label(std::vector<Text*>& pool, std::size_t index, const char* name)
{
    while (pool.size() <= index) {
        GameObject& copy = Instantiate(LabelText->Owner(), Owner(), Format("{0}_{1}", name, pool.size()));
        pool.push_back(copy.GetComponent<Text>());
    }
    Text* t = pool[index];
    t->Owner().SetActive(true);
    return t;
}

void PeriodChart::PlaceLabels()
{
    if (!LabelText)
        return;
    const Vector2 size = GetRectTransform().Size();
    const Area a = PlotArea();
    // Moves from the normalised lower-left origin to local space centred on 0: in a chart 400
    // wide, 0.25 becomes -100.
    const auto local = [&](float nx, float ny) { return Vector3 { nx * size.x - size.x * 0.5f, ny * size.y - size.y * 0.5f, 0 }; };
    std::size_t used = 0;
    if (mInput.axisLabel)
        for (int i = 0; i <= mAxis.steps; ++i) {
            Text* t = Label(mValueTexts, used++, "ValueText");
            t->SetText(mInput.axisLabel(mAxis.Tick(i)));
            t->SetAlignment(TextAlign::MIDDLE_RIGHT);
            RectTransform& rt = t->GetRectTransform();
            const float ny = a.bottom + (a.top - a.bottom) * static_cast<float>(i) / static_cast<float>(mAxis.steps);
            Vector3 at = local(a.left, ny);
            // Half the label's own width plus a gap of 12: a label 80 wide is placed 52 units left
            // of the plot edge.
            at.x -= rt.Size().x * 0.5f + 12.0f;
            rt.SetLocalPosition(at);
        }
    // Surplus labels are hidden, not destroyed: after seven labels, a draw needing five switches
    // off indices 5 and 6.
    for (std::size_t i = used; i < mValueTexts.size(); ++i)
        mValueTexts[i]->Owner().SetActive(false);
    used = 0;
    for (std::size_t i = 0; i < mInput.points.size(); ++i) {
        if (mInput.points[i].label.empty())
            continue;
        // `used` counts separately from `i`, so points without a label take no pool entry. The
        // text is centred halfway up the bottom margin.
        Text* t = Label(mPointTexts, used++, "PointText");
        t->SetText(mInput.points[i].label);
        t->SetAlignment(TextAlign::MIDDLE_CENTER);
        t->GetRectTransform().SetLocalPosition(local(PointX(i), a.bottom * 0.5f));
    }
    for (std::size_t i = used; i < mPointTexts.size(); ++i)
        mPointTexts[i]->Owner().SetActive(false);
}

void PeriodChart::PopulateMesh(UiMesh& mesh, const MeshContext& context) const
{
    // The chart's own surface only catches the pointer; it is drawn in its (usually clear) colour.
    mesh.AddQuad(context.rect, Color::White());
}

} // namespace nv

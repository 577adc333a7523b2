/*
 * Switches a detail page between its own day and a week, month or year of one measure. Awake binds
 * the chart, text and selector buttons, so it has to run before the rest, and Attach supplies the
 * page's widgets and callbacks, of which absent ones are skipped. Choosing, stepping and moving
 * settle the period and an anchor day, then Show queries a summary around that anchor, updates the
 * date bar and figures and has the points built for the chart. An empty mPeriod stands for the day
 * view, in which Show does nothing.
 */
#include "ui/widgets/PeriodView.h"

#include "charts/PeriodChart.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "platform/Clock.h"
#include "platform/display/DisplayFormat.h"
#include "storage/savedata/SaveData.h"
#include "ui/localization/ColorSet.h"
#include "ui/localization/StringTable.h"
#include "ui/localization/scene/UIStaticTextLocalizer.h"
#include "ui/trend/TrendSummaryText.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace nv {

namespace {

    DayOfWeek WeekStart() { return TrendWeekStart(); }

    // The reciprocal turns kilograms per pound into pounds per kilogram, so a bucket's kilograms
    // are multiplied by it.
    constexpr double KG_TO_LB = 1.0 / DisplayFormat::KG_PER_LB;

    // Moves a day by whole periods: WEEK with direction -1 goes back 7 days. The final return
    // leaves the day unchanged for a value outside the enum.
    DateTime Shift(DateTime day, TrendPeriod period, int direction)
    {
        switch (period) {
        case TrendPeriod::WEEK: return day.AddDays(7 * direction);
        case TrendPeriod::MONTH: return day.AddMonths(direction);
        case TrendPeriod::YEAR: return day.AddYears(direction);
        }
        return day;
    }

    const char* ColorLabel(TrendMeasure m)
    {
        switch (m) {
        case TrendMeasure::STEPS: return "GRAPH_STEP";
        case TrendMeasure::HEART_RATE: return "GRAPH_HEART";
        case TrendMeasure::BLOOD_PRESSURE: return "GRAPH_BP";
        case TrendMeasure::SLEEP: return "GRAPH_SLEEP_L";
        case TrendMeasure::WEIGHT: return "TOP_BG2";
        case TrendMeasure::STRESS: return "STRESS_GRAPH_LINE";
        }
        return "GRAPH_STEP";
    }

} // namespace

void PeriodView::Awake()
{
    // A misspelt measure in the layout stops here, with the layout and object path in the message,
    // before anything is bound.
    const auto measure = ParseTrendMeasure(Measure);
    if (!measure)
        throw std::runtime_error(Owner().LayoutSource() + ": " + Owner().Path() + ": PeriodView: unknown measure \"" + Measure + "\"");
    mMeasure = *measure;
    Chart = Bind<PeriodChart>("PeriodChart");
    PeriodSummaryText = Bind<Text>("PeriodSummaryText");
    const struct {
        const char* name;
        std::optional<TrendPeriod> period;
    } choices[] = {
        { "PeriodSelect/DayButton", std::nullopt },
        { "PeriodSelect/WeekButton", TrendPeriod::WEEK },
        { "PeriodSelect/MonthButton", TrendPeriod::MONTH },
        { "PeriodSelect/YearButton", TrendPeriod::YEAR },
    };
    // Emptied first so that a repeated Awake does not add the four choices twice.
    mChoices.clear();
    for (const auto& c : choices) {
        Button* button = Bind<Button>(c.name);
        // A copy per button, because the lambda outlives both the loop and the local table.
        const std::optional<TrendPeriod> period = c.period;
        button->OnClick = [this, period] { Choose(period); };
        // Marker and Label are optional children; a missing one is kept as nullptr, which
        // ShowSelection skips.
        mChoices.push_back({ period, button->Owner().FindAny("Marker"), button->Owner().FindAny("Label") ? button->Owner().FindAny("Label")->GetComponent<Text>() : nullptr });
    }
    // Before the label's first frame, which looks its key up.
    if (!DayKey.empty())
        if (auto* label = Bind<GameObject>("PeriodSelect/DayButton/Label")->GetComponent<UIStaticTextLocalizer>())
            label->string_key = DayKey;
    Chart->BarColor = ColorSet::GetColor(ColorLabel(mMeasure));
    // Deep sleep in the hypnogram's deep colour at the foot of the time asleep.
    Chart->PartColor = ColorSet::GetColor("GRAPH_SLEEP_D");
    // Only a starting value: leaving the day view replaces it with the page's shown day when the
    // page supplies one.
    mAnchor = Clock::Today();
    for (GameObject* o : PeriodContent)
        o->SetActive(false);
    ShowSelection();
}

// Points a clone's copied references at its own objects instead of those of the object it was
// copied from.
void PeriodView::RemapReferences(const CloneMap& map)
{
    for (GameObject*& o : DayContent)
        map.Remap(o);
    for (GameObject*& o : PeriodContent)
        map.Remap(o);
    map.Remap(Chart);
    map.Remap(PeriodSummaryText);
    mChoices.clear(); // bound again by Awake
}

void PeriodView::Attach(Page page) { mPage = std::move(page); }

void PeriodView::ShowSelection()
{
    const Color focus = ColorSet::GetColor("STEP_FONT_FOCUS");
    const Color unfocus = ColorSet::GetColor("STEP_FONT_UNFOCUS");
    // Two empty optionals compare equal, so the day button is the one highlighted while no period
    // is chosen.
    for (const Choice& c : mChoices) {
        if (c.marker)
            c.marker->SetActive(c.period == mPeriod);
        if (c.label)
            c.label->SetColor(c.period == mPeriod ? focus : unfocus);
    }
}

void PeriodView::Choose(std::optional<TrendPeriod> period)
{
    // Choosing the current selection again costs no query and does not move the page's day.
    if (period == mPeriod)
        return;
    // The anchor is taken from the page only when leaving the day view. Going from week to month
    // keeps it, so the month shown is the one around the same day. The minimum keeps a future day
    // from becoming the anchor.
    if (!mPeriod && mPage.shownDay)
        mAnchor = std::min(mPage.shownDay().Date(), Clock::Today());
    // Set before the calls below, which all read it to decide what is highlighted and visible.
    mPeriod = period;
    ShowSelection();
    for (GameObject* o : DayContent)
        o->SetActive(!mPeriod);
    for (GameObject* o : PeriodContent)
        o->SetActive(mPeriod.has_value());
    if (!mPeriod) {
        // Back to the day the period was opened on, or the one it was stepped to.
        if (mPage.showDay)
            mPage.showDay(std::min(mAnchor, Clock::Today()));
        return;
    }
    Show();
}

// range.to is the first day after the period. For a week from the 3rd to the 10th, this is false
// on the 9th, the week's last day, and true on the 10th. It reads the summary of the last Show, so
// it is current only after that.
bool PeriodView::CanStepOn() const { return mPeriod && mSummary.range.to <= Clock::Today(); }

bool PeriodView::Step(int direction)
{
    if (!mPeriod)
        return false;
    // Still reports the step as handled, as false would make the page step its hidden day instead.
    if (direction > 0 && !CanStepOn())
        return true; // the current period is the newest there is
    // Any positive direction is one step on, anything else one step back. The minimum matters when
    // stepping into the current period: from last Friday, with today a Wednesday, a week on would
    // be this Friday, so the anchor becomes Wednesday.
    mAnchor = std::min(Shift(mAnchor, *mPeriod, direction > 0 ? 1 : -1), Clock::Today());
    Show();
    return true;
}

// In the day view this moves only the anchor, since Show returns at once.
void PeriodView::ShowAround(DateTime day)
{
    mAnchor = std::min(day.Date(), Clock::Today());
    Show();
}

void PeriodView::Refresh()
{
    if (mPeriod)
        Show();
}

void PeriodView::Refresh(std::span<const DateTime> updatedDates)
{
    if (!mPeriod)
        return;
    // The range is half open, so a date equal to range.to belongs to the next period. One hit is
    // enough, because Show rebuilds the whole period.
    for (const DateTime& d : updatedDates)
        if (d.Date() >= mSummary.range.from && d.Date() < mSummary.range.to) {
            Show();
            return;
        }
}

void PeriodView::SetActivityFigure(int figure)
{
    // Stored in the day view too, so that a period chosen later opens with the right figure.
    mActivityFigure = figure;
    if (mPeriod)
        Show();
}

void PeriodView::Show()
{
    if (!mPeriod)
        return;
    if (mPage.query) {
        TrendQuery query = mPage.query();
        mSummary = query.Summarize(mMeasure, *mPeriod, mAnchor, WeekStart());
    } else {
        // Without a query the summary has no figures, but its range is still filled in, because
        // the title and CanStepOn depend on it.
        mSummary = TrendSummary {};
        mSummary.measure = mMeasure;
        mSummary.range = PeriodRange(*mPeriod, mAnchor, WeekStart());
    }
    const DisplayFormat& format = DisplayFormat::Current();
    if (mPage.title) {
        const DateTime from = mSummary.range.from;
        switch (*mPeriod) {
        // One day is taken off the exclusive end: a range from the 3rd to the 10th is titled 3rd
        // to 9th.
        case TrendPeriod::WEEK: mPage.title->SetText(format.DayRange(from, mSummary.range.to.AddDays(-1))); break;
        case TrendPeriod::MONTH: mPage.title->SetText(format.YearMonth(from.Year(), from.Month())); break;
        case TrendPeriod::YEAR: mPage.title->SetText(format.Year(from.Year())); break;
        }
    }
    if (mPage.previous)
        mPage.previous->SetActive(true);
    // Has to follow the new summary, whose range decides whether there is a later period.
    if (mPage.next)
        mPage.next->SetActive(CanStepOn());
    PeriodSummaryText->SetText(TrendSummaryText(mSummary, { SaveData::GetWeightUnit(), static_cast<TrendActivityFigure>(mActivityFigure) }));
    DrawChart();
}

// Builds the chart's input in two passes over the measure: first the settings for the whole chart,
// then a value and readout per bucket. Show calls it with a period set and the summary fresh.
void PeriodView::DrawChart()
{
    const DisplayFormat& format = DisplayFormat::Current();
    const bool year = mPeriod == TrendPeriod::YEAR;
    const bool month = mPeriod == TrendPeriod::MONTH;
    const WeightUnit unit = SaveData::GetWeightUnit();
    PeriodChartInput in;
    // Each measure below sets its own span; this one remains only for a value outside the cases.
    in.minSpan = 10;
    in.idleReadout = StringTable::GetString("period_tap_hint");
    switch (mMeasure) {
    case TrendMeasure::STEPS:
        // The smallest span follows the figure's scale: 1000 for steps, 1 for distance, 100 for
        // calories.
        in.minSpan = mActivityFigure == 0 ? 1000 : mActivityFigure == 1 ? 1 : 100;
        // Captures this, so the figure is read when a tick is labelled, not when the label
        // function is made.
        in.axisLabel = [this, &format](float tick) {
            return mActivityFigure == 1 ? format.Number(tick, 1) : format.Integer(static_cast<int64_t>(std::lround(tick)));
        };
        // A year's bars are the months' daily means, so the daily goal holds for them too.
        if (mActivityFigure == 0 && mPage.goal)
            in.goal = mPage.goal();
        break;
    case TrendMeasure::HEART_RATE:
        in.style = PeriodChartInput::STYLE::LINE;
        in.minSpan = 20;
        in.axisLabel = [&format](float tick) { return format.Integer(static_cast<int64_t>(std::lround(tick))); };
        break;
    case TrendMeasure::BLOOD_PRESSURE:
        in.style = PeriodChartInput::STYLE::RANGE;
        in.minSpan = 40;
        in.axisLabel = [&format](float tick) { return format.Integer(static_cast<int64_t>(std::lround(tick))); };
        break;
    case TrendMeasure::SLEEP:
        in.minSpan = 8; // hours
        in.wholeTicks = true;
        in.axisLabel = [&format](float tick) {
            // Ticks are in hours and Duration takes minutes: 7.5 becomes 450. Zero is written as a
            // bare number.
            return tick == 0 ? format.Integer(0) : format.Duration(static_cast<int>(std::lround(tick * 60)));
        };
        break;
    case TrendMeasure::WEIGHT:
        in.style = PeriodChartInput::STYLE::LINE;
        // The two spans are close to each other, as 4 kg is about 8.8 lb.
        in.minSpan = unit == WeightUnit::KG ? 4.0f : 10.0f;
        in.axisLabel = [&format](float tick) { return format.Number(tick, 1); };
        break;
    case TrendMeasure::STRESS:
        // In tenths, as the result and the history show scores.
        in.style = PeriodChartInput::STYLE::LINE;
        in.minSpan = 20;
        in.axisLabel = [&format](float tick) { return format.Integer(static_cast<int64_t>(std::lround(tick))); };
        break;
    }
    const auto& buckets = mSummary.buckets;
    // Every bucket yields a point, even one without data, so the points stay in step with the
    // calendar; hasData tells the chart which are empty.
    for (std::size_t i = 0; i < buckets.size(); ++i) {
        const TrendBucket& b = buckets[i];
        PeriodChartPoint p;
        p.hasData = b.hasData;
        std::string value;
        switch (mMeasure) {
        case TrendMeasure::STEPS:
            if (mActivityFigure == 1) {
                p.value = static_cast<float>(b.value3);
                value = format.Kilometres(b.value3, 2);
            } else if (mActivityFigure == 2) {
                p.value = static_cast<float>(b.value2);
                // Truncated, not rounded: 123.9 is shown as 123.
                value = format.Kilocalories(std::trunc(b.value2));
            } else {
                p.value = static_cast<float>(b.value);
                value = format.Integer(std::llround(b.value)) + " " + StringTable::GetString("step");
            }
            break;
        case TrendMeasure::HEART_RATE:
            p.value = static_cast<float>(b.value);
            value = format.BeatsPerMinute(static_cast<int>(std::lround(b.value)));
            break;
        case TrendMeasure::BLOOD_PRESSURE:
            p.value = static_cast<float>(b.value);
            // value is the upper end of the range and value2 the lower.
            p.low = static_cast<float>(b.value2);
            value = format.BloodPressure(static_cast<int>(std::lround(b.value)), static_cast<int>(std::lround(b.value2)));
            break;
        case TrendMeasure::SLEEP:
            // Buckets hold minutes while the axis is in hours, so 450 is plotted at 7.5. The
            // readout below uses the minutes directly.
            p.value = static_cast<float>(b.value / 60.0);
            p.part = static_cast<float>(b.value2 / 60.0);
            value = format.Duration(static_cast<int>(std::lround(b.value)));
            break;
        case TrendMeasure::WEIGHT:
            // Only the plotted number is converted here; Weight receives the unconverted value
            // together with the unit.
            p.value = static_cast<float>(unit == WeightUnit::KG ? b.value : b.value * KG_TO_LB);
            value = format.Weight(b.value, unit);
            break;
        case TrendMeasure::STRESS:
            // A bucket value of 345 is plotted and read out as 34.5.
            p.value = static_cast<float>(b.value / 10.0);
            value = format.Decimal(b.value / 10.0, 1);
            break;
        }
        // Labels a week apart in a month, every day of a week and every month of a year.
        if (year)
            p.label = format.MonthShort(b.start.Month());
        else if (month)
            p.label = (b.start.Day() - 1) % 7 == 0 ? format.MonthDay(b.start) : std::string();
        else
            p.label = format.Weekday(b.start);
        // A year's bucket stands for a whole month, so its readout names month and year instead of
        // a day.
        const std::string when = year ? format.YearMonth(b.start.Year(), b.start.Month()) : format.MonthDay(b.start);
        p.readout = when + "  " + value;
        in.points.push_back(std::move(p));
    }
    Chart->SetData(std::move(in));
}

} // namespace nv

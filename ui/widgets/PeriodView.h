#pragma once

#include "engine/core/Component.h"
#include "platform/DateTime.h"
#include "storage/TrendQuery.h"

#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace nv {

class Button;
class PeriodChart;
class Text;

// The week, month and year of a detail page, beside the page's own day. The selector's four
// buttons (PeriodSelect/DayButton, …/WeekButton, …/MonthButton, …/YearButton) choose; with a
// period chosen the page's day content is hidden, the period content shown, the date bar names
// the period and the page's previous/next buttons step by it, never past the current one. The
// chart draws a bar, point or range per day (per month for a year) and PeriodSummaryText holds the
// period's figures.
class PeriodView : public ComponentT<PeriodView> {
public:
    // Set in the layout: what the page measures ("steps", "heart-rate", "blood-pressure",
    // "sleep", "weight", "stress"), what a period hides and what it shows.
    std::string Measure = "steps";
    std::vector<GameObject*> DayContent;
    std::vector<GameObject*> PeriodContent;
    // The day button's label key where the page's own view is not a day (the stress history's
    // month list); empty for "period_day".
    std::string DayKey;

    PeriodChart* Chart = nullptr;
    Text* PeriodSummaryText = nullptr;

    // What the page lends: its date bar's text and buttons, its stores, the day it shows and
    // how to show one again, and the goal line's value, if any.
    struct Page {
        Text* title = nullptr;
        GameObject* previous = nullptr; // shown while a period is: a year back always exists
        GameObject* next = nullptr;
        std::function<TrendQuery()> query;
        std::function<DateTime()> shownDay;
        std::function<void(DateTime)> showDay;
        std::function<std::optional<float>()> goal;
    };
    void Attach(Page page);

    // No period: the page's day.
    std::optional<TrendPeriod> GetPeriod() const { return mPeriod; }
    bool IsDay() const { return !mPeriod; }
    void Choose(std::optional<TrendPeriod> period);
    // The chosen period around `day` (today at the latest).
    void ShowAround(DateTime day);
    // One period back (-1) or on (+1); false while the day is shown, so that the page steps its day.
    bool Step(int direction);
    // Queries and draws the period again, for the update of any of `updatedDates` inside it.
    void Refresh();
    void Refresh(std::span<const DateTime> updatedDates);
    // The activity page's tab: 0 steps, 1 distance, 2 calories.
    void SetActivityFigure(int figure);

    TrendMeasure GetMeasure() const { return mMeasure; }
    const TrendSummary& GetSummary() const { return mSummary; }
    // A day inside the shown period; today while it is the current one.
    DateTime GetAnchor() const { return mAnchor; }
    // The period can step on: its end is before today.
    bool CanStepOn() const;

    void Awake() override;
    void RemapReferences(const CloneMap& map) override;

private:
    void Show();
    void ShowSelection();
    void DrawChart();

    Page mPage;
    TrendMeasure mMeasure = TrendMeasure::STEPS;
    std::optional<TrendPeriod> mPeriod;
    DateTime mAnchor;
    TrendSummary mSummary;
    int mActivityFigure = 0;
    struct Choice {
        std::optional<TrendPeriod> period;
        GameObject* marker = nullptr;
        Text* label = nullptr;
    };
    std::vector<Choice> mChoices;
};

} // namespace nv

#pragma once

#include "platform/DateTime.h"
#include "ui/screen/ScreenCtrl.h"
#include "ui/screen/ScreenServices.h"
#include "ui/screen/DayDetailScreen.h"

#include <span>
#include <vector>

namespace nv {

class Button;
class GameObject;
class NorvaneCtrl;
class NorvaneDB;
class PeriodView;
class ScreenHost;
class Text;

// What the four day pages (activity, heart rate, blood pressure, sleep) share: the shown day with
// its date text and previous/next-day buttons (never past today), the refresh when the band
// brings data for that day, the back button and key; and the period selector, whose week, month
// or year takes the date bar and its buttons while chosen. A page fills itself in UpdateInfo().
class DayDetailPage : public ScreenCtrl, public DayDetailScreen, public ConnectsToServices {
public:
    // The frame, handed over by the scene's root.
    ScreenHost* Main = nullptr;
    Text* DateText = nullptr;
    Button* DateRButton = nullptr; // the next-day button

    void SetCurrentDate(DateTime date) override;
    void UpdateInfo(std::span<const DateTime> updateDates) override;
    // Reloads and redraws the shown day.
    virtual void UpdateInfo() = 0;
    void PushLDate();
    void PushRDate();
    // The next-day button is shown only while the shown day is before today.
    void RButtonUpdateEnabled();
    void PushBack();

    // For the top screen when the date changes at midnight: a page that showed the newest day
    // it can reach on `previousToday` (today, or last night for the sleep page) moves on to the
    // new one; any other page keeps its day and gets its next-day button back.
    void RollOver(DateTime previousToday) override;

    DateTime GetCurrentDate() const { return mCurrentDate; }
    // The week, month and year beside the day; null on a page laid out without them.
    PeriodView* Period() const { return mPeriod; }

    void Connect(const ScreenServices& services) override;
    void Awake() override;
    void Update(float dt) override;

protected:
    DayDetailPage() = default;
    DayDetailPage(const DayDetailPage&) = default;

    // The band store; null before the connection controller has opened it.
    NorvaneDB* DB() const;
    // The band connection controller (its live step count, its store).
    NorvaneCtrl* Band() const { return mNorvaneCtrl; }
    // How many days before today the page shows for today's summary (the sleep page: the night
    // before, 1).
    virtual int TodayOffsetDays() const { return 0; }
    // After a new day is shown: lists go back to their top.
    virtual void OnDayShown() { }
    // The cards' "No data" labels, shown while the day has nothing to draw.
    void ShowNoData(bool noData);

    DateTime mCurrentDate;

private:
    NorvaneCtrl* mNorvaneCtrl = nullptr;
    std::vector<GameObject*> mNoDataTexts;
    PeriodView* mPeriod = nullptr;
};

} // namespace nv

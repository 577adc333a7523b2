/*
 * Drives the shown day for the detail pages. Connect must come before Awake, which checks for the
 * host and binds the buttons. Each change of day goes through SetCurrentDate, which stores the
 * date, has the page reload itself, then updates the next-day button and the list position. Where
 * the layout has a PeriodView, it gets the first chance at the day buttons and is given callbacks
 * to read and change the shown day.
 */
#include "ui/detail/DayDetailPage.h"

#include "connection/ctrl/NorvaneCtrl.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "platform/Clock.h"
#include "platform/Format.h"
#include "platform/display/DisplayFormat.h"
#include "storage/NorvaneDB.h"
#include "storage/savedata/SaveData.h"
#include "ui/widgets/PeriodView.h"
#include "ui/screen/ScreenHost.h"
#include "ui/screen/UtilScreen.h"

#include <algorithm>

namespace nv {

void DayDetailPage::Connect(const ScreenServices& services)
{
    Main = &services.Host();
    mNorvaneCtrl = &services.Require<NorvaneCtrl>(*this);
}

void DayDetailPage::Awake()
{
    RequireConnected(*this, Main, "screen host");
    DateText = Bind<Text>("DateText");
    DateRButton = Bind<Button>("DateRButton");
    DateRButton->OnClick = [this] { PushRDate(); };
    Bind<Button>("LDateButton")->OnClick = [this] { PushLDate(); };
    Bind<Button>("BackButton")->OnClick = [this] { PushBack(); };
    mCurrentDate = Clock::Now();
    // A page has only some of these cards, so a label that is not found is simply left out.
    for (const char* card : { "GraphCard_NVC_TOP_BG0", "SportCountCard_NVC_TOP_BG0", "ListCard_NVC_TOP_BG0",
             "QualityCard_NVC_TOP_BG0" })
        if (GameObject* label = TryBind<GameObject>(std::string(card) + "/NoDataText"))
            mNoDataTexts.push_back(label);
    mPeriod = Owner().GetComponent<PeriodView>();
    if (mPeriod)
        mPeriod->Attach({
            .title = DateText,
            .next = &DateRButton->Owner(),
            .query = [this] {
                // Looked up on each call, because the store can be null now and opened later.
                NorvaneDB* db = DB();
                return TrendQuery(db ? db->GetDatabase() : nullptr, nullptr, SaveData::GetProfile()->stepAim);
            },
            .shownDay = [this] { return mCurrentDate; },
            .showDay = [this](DateTime day) { SetCurrentDate(day); },
            .goal = [] { return std::optional<float>(static_cast<float>(SaveData::GetProfile()->stepAim)); },
        });
}

void DayDetailPage::ShowNoData(bool noData)
{
    for (GameObject* label : mNoDataTexts)
        label->SetActive(noData);
}

NorvaneDB* DayDetailPage::DB() const { return mNorvaneCtrl ? mNorvaneCtrl->GetNorvaneDB() : nullptr; }

void DayDetailPage::SetCurrentDate(DateTime date)
{
    // Refreshes name days exactly, so the shown day carries no time of day.
    mCurrentDate = date.Date();
    DateText->SetText(DisplayFormat::Current().DateWithWeekday(mCurrentDate));
    // The page's rows are rebuilt here first, so that OnDayShown scrolls the new list and not the
    // old one.
    UpdateInfo();
    RButtonUpdateEnabled();
    OnDayShown();
    // A page opened again on another day keeps its period, now around that day.
    if (mPeriod && !mPeriod->IsDay())
        mPeriod->ShowAround(mCurrentDate);
}

void DayDetailPage::UpdateInfo(std::span<const DateTime> updateDates)
{
    if (std::find(updateDates.begin(), updateDates.end(), mCurrentDate) != updateDates.end())
        UpdateInfo();
    // Told of the dates even when the shown day is not among them, as a week, month or year covers
    // other days too.
    if (mPeriod)
        mPeriod->Refresh(updateDates);
}

void DayDetailPage::PushLDate()
{
    // A true result means the period view has handled the press, and the shown day stays as it is.
    if (mPeriod && mPeriod->Step(-1))
        return;
    SetCurrentDate(mCurrentDate.AddDays(-1));
    DateRButton->Owner().SetActive(true);
    DateRButton->SetInteractable(true);
}

void DayDetailPage::PushRDate()
{
    if (mPeriod && mPeriod->Step(1))
        return;
    // The button is hidden on today; a press that arrives anyway goes no further.
    if (mCurrentDate.Date() >= Clock::Today())
        return;
    SetCurrentDate(mCurrentDate.AddDays(1));
}

void DayDetailPage::RButtonUpdateEnabled()
{
    if (mPeriod && !mPeriod->IsDay())
        DateRButton->Owner().SetActive(mPeriod->CanStepOn());
    else
        DateRButton->Owner().SetActive(mCurrentDate.Date() < Clock::Today());
}

void DayDetailPage::PushBack() { Main->CloseCurrentScreen(); }

void DayDetailPage::RollOver(DateTime previousToday)
{
    const DateTime before = previousToday.Date();
    const DateTime shown = mCurrentDate.Date();
    // Adding 0.5 before the cut rounds to whole days, so a difference of 0.96 still counts as 1.
    const int days = static_cast<int>((Clock::Today() - before).TotalDays() + 0.5);
    // With an offset of 1 and a change from Tuesday to Wednesday, a page on Monday moves to
    // Tuesday and one on Tuesday to Wednesday, while one on Sunday stays.
    if (days > 0 && shown <= before && shown >= before.AddDays(-TodayOffsetDays()))
        SetCurrentDate(shown.AddDays(days));
    else
        RButtonUpdateEnabled();
}

void DayDetailPage::Update(float dt)
{
    (void)dt;
    if (Util::IsPushAndroidBackButton())
        PushBack();
}

} // namespace nv

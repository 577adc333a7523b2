/*
 * Lists the stored checks of one month and opens a detail panel over them. OpenScreen picks the
 * current month and reads the oldest check's date; the arrows then change the month, and each
 * change ends in UpdateDateInfo, which reloads mHistory, the list and the arrows together.
 * ShowDetail looks up the tapped row in that same mHistory. Where a PeriodView is present, it is
 * offered each arrow press first and can set the month through its callbacks.
 */
#include "stress/screens/StressCheckHistory.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Polyline.h"
#include "engine/ui/Text.h"
#include "platform/Clock.h"
#include "platform/Format.h"
#include "platform/display/DisplayFormat.h"
#include "storage/NorvaneDB.h"
#include "stress/analysis/BeatFigures.h"
#include "stress/screens/HistoryScrollView.h"
#include "ui/screen/ScreenHost.h"
#include "ui/screen/UtilScreen.h"
#include "ui/widgets/PeriodView.h"

#include <algorithm>

namespace nv {

namespace {
    // Counts months in one unbroken run, so that comparisons work across a new year: December 2023
    // is 24287 and January 2024 is 24288.
    int MonthIndex(int year, int month) { return year * 12 + (month - 1); }
    int MonthIndex(DateTime t) { return MonthIndex(t.Year(), t.Month()); }
} // namespace

void StressCheckHistory::Connect(const ScreenServices& services)
{
    Main = &services.Host();
    mNorvaneDB = &services.Require<NorvaneDB>(*this);
}

void StressCheckHistory::Awake()
{
    RequireConnected(*this, Main, "screen host");
    RequireConnected(*this, mNorvaneDB, "band store");
    DateText = Bind<Text>("DateText");
    DateButtonL = Bind<GameObject>("DateButtonL");
    DateButtonR = Bind<GameObject>("DateButtonR");
    ScrollView = Bind<HistoryScrollView>("ScrollView");
    NoDataText = Bind<GameObject>("NoDataText");
    Bind<Button>("DateButtonL")->OnClick = [this] { PushDateLeft(); };
    Bind<Button>("DateButtonR")->OnClick = [this] { PushDateRight(); };
    Bind<Button>("BackButton")->OnClick = [this] { PushBack(); };
    StressCheckDetail = Bind<GameObject>("StressCheckDetail");
    DetailTitleText = Bind<Text>("DetailTitleText");
    BeatLine = Bind<Polyline>("BeatLine");
    NoBeatsText = Bind<GameObject>("NoBeatsText");
    DetailScoreText = Bind<Text>("DetailScoreText");
    RmssdText = Bind<Text>("RmssdText");
    SdnnText = Bind<Text>("SdnnText");
    MeanHrText = Bind<Text>("MeanHrText");
    Bind<Button>("DetailBackButton")->OnClick = [this] { CloseDetail(); };
    ScrollView->OnRowClicked = [this](size_t index) { ShowDetail(index); };
    StressCheckDetail->SetActive(false);
    // The month's list is the page's "day"; a week, month or year takes the month bar.
    if ((mPeriod = Owner().GetComponent<PeriodView>()))
        mPeriod->Attach({
            .title = DateText,
            .previous = DateButtonL,
            .next = DateButtonR,
            .query = [this] { return TrendQuery(mNorvaneDB->GetDatabase(), nullptr); },
            .shownDay = [this] {
                // A month has to be given as a day: today for the current month, the first for
                // another one.
                const DateTime first(mCurrentYear, mCurrentMonth, 1);
                return first.Year() == Clock::Today().Year() && first.Month() == Clock::Today().Month() ? Clock::Today() : first;
            },
            .showDay = [this](DateTime day) {
                // Never before the oldest check's month, where the list has nothing to step back to.
                const DateTime month = MonthIndex(day) < MonthIndex(mOldest) ? mOldest : day;
                mCurrentYear = month.Year();
                mCurrentMonth = month.Month();
                UpdateDateInfo();
            },
            .goal = {},
        });
}

void StressCheckHistory::OpenScreen()
{
    const DateTime now = Clock::Now();
    mCurrentYear = now.Year();
    mCurrentMonth = now.Month();
    // Read before UpdateDateInfo, which compares the shown month with it to decide on the left
    // arrow.
    mOldest = mNorvaneDB->GetOldestStressCheckHistoryDataDateTime();
    StressCheckDetail->SetActive(false);
    UpdateDateInfo();
    if (mPeriod && !mPeriod->IsDay())
        mPeriod->ShowAround(Clock::Today());
}

bool StressCheckHistory::IsDetailShown() const { return StressCheckDetail->ActiveSelf(); }

void StressCheckHistory::ShowDetail(size_t index)
{
    // An index outside the shown month's list is ignored, and the panel stays as it is.
    if (index >= mHistory.size())
        return;
    const NorvaneDB::StressCheckHistoryData& check = mHistory[index];
    const DateTime t = check.mDateTime;
    DetailTitleText->SetText(Format("{0:0000}/{1:00}/{2:00}  {3:00}:{4:00}", t.Year(), t.Month(), t.Day(), t.Hour(), t.Minute()));
    // Stored values are tenths of a point: 587 is shown as 58.7.
    DetailScoreText->SetText(Format("{0:F1}", static_cast<float>(check.mStressValue) / 10.0f));
    const std::vector<NorvaneDB::StressCheckBeat> beats = mNorvaneDB->GetStressCheckBeats(check.mId);
    std::vector<double> bpm;
    bpm.reserve(beats.size());
    for (const auto& beat : beats)
        bpm.push_back(beat.mBpm);
    const auto figures = Quintrel::StressCheck::BeatFigures::FromBpm(bpm);
    // A check stored before beats were kept, or with a single beat, has no figures.
    RmssdText->SetText(figures ? Format("{0:F1} ms", figures->RMSSD) : "-");
    SdnnText->SetText(figures ? Format("{0:F1} ms", figures->SDNN) : "-");
    MeanHrText->SetText(figures ? Format("{0:F1}bpm", figures->MeanHR) : "-");
    DrawBeatLine(beats);
    NoBeatsText->SetActive(beats.empty());
    // Shown last, once the texts and the line belong to the chosen check.
    StressCheckDetail->SetActive(true);
}

void StressCheckHistory::CloseDetail() { StressCheckDetail->SetActive(false); }

// Maps the beats to points around the line's centre, from -0.5 to 0.5 of its width. With beats
// from 60 to 80 bpm, the bottom is 55 and the span 30, so a beat of 70 lands at 15 / 30 - 0.5 = 0,
// the middle.
void StressCheckHistory::DrawBeatLine(const std::vector<NorvaneDB::StressCheckBeat>& beats)
{
    std::vector<Vector2> points;
    const Vector2 size = BeatLine->Owner().GetRectTransform().Size();
    if (!beats.empty()) {
        int low = beats.front().mBpm, high = low;
        float last = 0;
        for (const auto& beat : beats) {
            low = std::min(low, beat.mBpm);
            high = std::max(high, beat.mBpm);
            last = std::max(last, beat.mTime);
        }
        // A margin of 5 bpm above and below keeps a steady line off the card's edges.
        const float bottom = static_cast<float>(low - 5), span = static_cast<float>(high - low + 10);
        // With no time above zero, as for a single beat at 0, a duration of 1 avoids a division by
        // zero.
        const float duration = last > 0 ? last : 1;
        for (const auto& beat : beats)
            points.push_back({ (beat.mTime / duration - 0.5f) * size.x,
                ((static_cast<float>(beat.mBpm) - bottom) / span - 0.5f) * size.y });
    }
    // Also done without beats: the empty list removes the line of the check shown before.
    BeatLine->SetPoints(std::move(points));
}

void StressCheckHistory::PushDateLeft()
{
    // When Step returns true, the period view has dealt with the press and the month must not move
    // as well.
    if (mPeriod && mPeriod->Step(-1))
        return;
    // Also a check stored "in the future" (a clock set back) is no way past the oldest month.
    if (MonthIndex(mCurrentYear, mCurrentMonth) <= MonthIndex(mOldest))
        return;
    // Going back from January leads to December of the year before.
    if (--mCurrentMonth < 1) {
        mCurrentMonth = 12;
        --mCurrentYear;
    }
    UpdateDateInfo();
}

void StressCheckHistory::PushDateRight()
{
    if (mPeriod && mPeriod->Step(1))
        return;
    // The clock is read again on each press, so a month that begins while the screen is open can
    // be reached.
    if (MonthIndex(mCurrentYear, mCurrentMonth) >= MonthIndex(Clock::Now()))
        return;
    if (++mCurrentMonth > 12) {
        mCurrentMonth = 1;
        ++mCurrentYear;
    }
    UpdateDateInfo();
}

void StressCheckHistory::PushBack() { Main->CloseCurrentScreen(); }

void StressCheckHistory::Update(float dt)
{
    (void)dt;
    if (!Util::IsPushAndroidBackButton())
        return;
    // The back key closes one layer at a time: first the detail, and on the next press the screen.
    if (IsDetailShown())
        CloseDetail();
    else
        PushBack();
}

void StressCheckHistory::UpdateDateInfo()
{
    DateText->SetText(DisplayFormat::Current().YearMonth(mCurrentYear, mCurrentMonth));
    const DateTime now = Clock::Now();
    const int shown = MonthIndex(mCurrentYear, mCurrentMonth);
    // The same limits as in PushDateLeft and PushDateRight: an arrow is hidden where its press
    // would change nothing in the month list. If the oldest check is from the current month, both
    // are hidden.
    DateButtonL->SetActive(shown > MonthIndex(mOldest));
    DateButtonR->SetActive(shown < MonthIndex(now));
    mHistory = mNorvaneDB->GetStressCheckHistoryData(mCurrentYear, mCurrentMonth);
    // The list gets the very entries kept in mHistory, so a row's index is valid for ShowDetail.
    ScrollView->SetData(mHistory);
    NoDataText->SetActive(mHistory.empty());
}

} // namespace nv

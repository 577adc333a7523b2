#include "stress/screens/StressCheckHistory.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "platform/Clock.h"
#include "platform/Format.h"
#include "platform/display/DisplayFormat.h"
#include "storage/NorvaneDB.h"
#include "stress/screens/HistoryScrollView.h"
#include "ui/screen/ScreenHost.h"
#include "ui/screen/UtilScreen.h"

namespace nv {

namespace {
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
}

void StressCheckHistory::OpenScreen()
{
    const DateTime now = Clock::Now();
    mCurrentYear = now.Year();
    mCurrentMonth = now.Month();
    mOldest = mNorvaneDB->GetOldestStressCheckHistoryDataDateTime();
    UpdateDateInfo();
}

void StressCheckHistory::PushDateLeft()
{
    // Also a check stored "in the future" (a clock set back) is no way past the oldest month.
    if (MonthIndex(mCurrentYear, mCurrentMonth) <= MonthIndex(mOldest))
        return;
    if (--mCurrentMonth < 1) {
        mCurrentMonth = 12;
        --mCurrentYear;
    }
    UpdateDateInfo();
}

void StressCheckHistory::PushDateRight()
{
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
    if (Util::IsPushAndroidBackButton())
        PushBack();
}

void StressCheckHistory::UpdateDateInfo()
{
    DateText->SetText(DisplayFormat::Current().YearMonth(mCurrentYear, mCurrentMonth));
    const DateTime now = Clock::Now();
    const int shown = MonthIndex(mCurrentYear, mCurrentMonth);
    DateButtonL->SetActive(shown > MonthIndex(mOldest));
    DateButtonR->SetActive(shown < MonthIndex(now));
    const std::vector<NorvaneDB::StressCheckHistoryData> history = mNorvaneDB->GetStressCheckHistoryData(mCurrentYear, mCurrentMonth);
    ScrollView->SetData(history);
    NoDataText->SetActive(history.empty());
}

} // namespace nv

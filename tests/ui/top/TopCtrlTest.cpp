/*
 * Checks the summary page: the plan of first-run pages, the cards for a chosen day, live steps,
 * connecting, the sync line, the back key and the change of day. The plan and the selected date
 * are tested as plain function calls, while the other tests run a scene that Start brings up. Data
 * reaches the page through the store, through a direct ReadStepCB call or from the simulated band,
 * and the assertions mostly read label texts. Data stored before Start is there when the page
 * opens, but data stored afterwards stays unseen until UpdateTop, UpdateInfo or a day button
 * refreshes the page. The clock and SaveData are shared with the page, so a test sets them before
 * the step that reads them.
 */
#include "band/NorvaneCmdQueue.h"
#include "band/TimeData.h"
#include "charts/GraphDrawer.h"
#include "charts/RingGraphDrawer.h"
#include "engine/ui/Button.h"
#include "ui/screen/ScreenStack.h"
#include "engine/ui/Image.h"
#include "platform/display/DisplayFormat.h"
#include "platform/Format.h"
#include "scale/store/BodyFatScaleDB.h"
#include "tests/ui/top/TopTestSupport.h"
#include "ui/localization/StringTable.h"
#include "ui/top/ConnectIcon.h"
#include "ui/top/TopDaySelect.h"
#include "ui/widgets/TopIcons.h"
#include "engine/core/Canvas.h"
#include "engine/ui/Graphic.h"

#include <gtest/gtest.h>

namespace nv {
namespace {

using test::TopScreenFixture;
using PAGE = TopCtrl::FIRST_RUN_PAGE;
using MODE = TopCtrl::ACCOUNT_MODE;

// The start-up table, row by row, with which of R and E were asked.
TEST(TopCtrlFirstRunTest, EveryRowOfTheStartUpTable)
{
    // One line of the table: the four inputs, the expected plan, and whether R and E may be asked
    // at all. The plan lists the pages beneath, then the page in front, then the registration
    // mode.
    struct Row {
        bool p, s, r, e;
        TopCtrl::FirstRunPlan plan;
        bool asksR, asksE;
    };
    // S alone decides which question is asked: E when S is true, R when it is false. The four
    // pairs of P and S, each with both answers to the question asked, give the eight rows; the
    // value of the other question has no effect. Without P the policy comes in front and the page
    // that would have been there moves beneath it, as the first and sixth rows show for
    // ACCOUNT_REGISTER.
    const Row rows[] = {
        { true, true, false, true, { {}, PAGE::ACCOUNT_REGISTER, MODE::EVERY_DAY }, false, true },
        { true, true, true, false, { {}, PAGE::NONE, MODE::INITIAL }, false, true },
        { true, false, false, true, { {}, PAGE::INITIAL_SETTING, MODE::INITIAL }, true, false },
        { true, false, true, true, { { PAGE::INITIAL_SETTING }, PAGE::ACCOUNT_REGISTER, MODE::INITIAL }, true, false },
        { false, true, true, false, { {}, PAGE::PRIVACY_POLICY, MODE::INITIAL }, false, true },
        { false, true, false, true, { { PAGE::ACCOUNT_REGISTER }, PAGE::PRIVACY_POLICY, MODE::EVERY_DAY }, false, true },
        { false, false, false, true, { { PAGE::INITIAL_SETTING }, PAGE::PRIVACY_POLICY, MODE::INITIAL }, true, false },
        // First start with nothing stored: the policy in front, setting and registration beneath.
        { false, false, true, true,
            { { PAGE::INITIAL_SETTING, PAGE::ACCOUNT_REGISTER }, PAGE::PRIVACY_POLICY, MODE::INITIAL }, true, false },
    };
    for (const Row& row : rows) {
        bool askedR = false, askedE = false;
        // R and E are passed as callables so that the plan can leave one unasked; the flags record
        // which one really ran.
        const auto plan = TopCtrl::PlanFirstRun(
            row.p, row.s, [&] { askedR = true; return row.r; }, [&] { askedE = true; return row.e; });
        const std::string where = Format("P={0} S={1} R={2} E={3}", row.p, row.s, row.r, row.e);
        EXPECT_EQ(plan, row.plan) << where;
        EXPECT_EQ(askedR, row.asksR) << where;
        EXPECT_EQ(askedE, row.asksE) << where << ": asking E uses up the day's reminder";
    }
}

TEST(TopCtrlSelectedDateTest, TodayYesterdayAndEverythingElseAsTheDayBefore)
{
    // A time of day and a leap year's first of March: the result must be cut to midnight, and one
    // day back must be 29 February.
    const DateTime now(2024, 3, 1, 18, 45, 10);
    EXPECT_EQ(TopCtrl::SelectedDate(now, 0), DateTime(2024, 3, 1));
    EXPECT_EQ(TopCtrl::SelectedDate(now, 1), DateTime(2024, 2, 29));
    EXPECT_EQ(TopCtrl::SelectedDate(now, 2), DateTime(2024, 2, 28));
    // 3 and -1 are outside the selector's range of 0 to 2 and end up in the same case as 2, so an
    // odd index still gives a valid date.
    EXPECT_EQ(TopCtrl::SelectedDate(now, 3), DateTime(2024, 2, 28));
    EXPECT_EQ(TopCtrl::SelectedDate(now, -1), DateTime(2024, 2, 28));
}

class TopCtrlTest : public TopScreenFixture {
protected:
    // Two 5-minute records and the night before a day, stored as the band delivers them. Stored
    // before Start, they are in the store as after a load.
    void StoreDay(DateTime day, int steps1, int steps2)
    {
        std::vector<Norvane::OriginData> origin(2);
        origin[0].mTime = band::TimeData(day.AddHours(8));
        origin[0].rateValue = 70;
        origin[0].stepValue = steps1;
        origin[0].sportValue = 10;
        origin[0].highValue = 121;
        origin[0].lowValue = 79;
        // 08:35 falls into the 8:30 half hour, so steps1 and steps2 stay in separate slots. High
        // and low are left unset here, so the newest blood pressure remains the 121/79 of 08:00.
        origin[1].mTime = band::TimeData(day.AddHours(8).AddMinutes(35));
        origin[1].rateValue = 76;
        origin[1].stepValue = steps2;
        origin[1].sportValue = 20;
        Store().StoreToDB(origin);
    }
    // The night is filed under the day on which it begins. To see it in the summary of a day,
    // store it for the day before.
    void StoreNight(DateTime day)
    {
        Norvane::SleepData sleep;
        sleep.Date = Format("{0}-{1}-{2}", day.Year(), day.Month(), day.Day());
        sleep.sleepLine = "0011221100";
        sleep.allSleepTime = 50;
        // For 19 May this gives 23:10 on the 19th until 6:45 on the 20th, a night that crosses
        // midnight.
        sleep.sleepDown = band::TimeData(day.AddHours(23).AddMinutes(10));
        sleep.sleepUp = band::TimeData(day.AddDays(1).AddHours(6).AddMinutes(45));
        Store().StoreToDB(std::vector<Norvane::SleepData> { sleep });
    }
    // The controller's store once started; before that a store of its own on the same folder.
    NorvaneDB& Store()
    {
        // ctrl is null until Start has run, which is how the two phases are told apart.
        if (ctrl)
            return DB();
        // Created on the first call and then reused, so that several writes before Start go
        // through one store. Init has to come before the first write.
        if (!mEarlyStore) {
            mEarlyStore = std::make_unique<NorvaneDB>();
            mEarlyStore->Init(std::make_shared<NorvaneEditor>(1u));
        }
        return *mEarlyStore;
    }
    std::unique_ptr<NorvaneDB> mEarlyStore;
    TopDaySelect& Days() { return *Find("TopDaySelect")->GetComponent<TopDaySelect>(); }
    // The ring's value is steps divided by the goal. It is not capped at 1, so 400 steps with a
    // goal of 200 give 2.
    float Ring() { return Find("RingGraphDrawer")->GetComponent<RingGraphDrawer>()->GetValue(); }

    // Has to be the date the scene's clock shows after Start; the first test below compares it
    // with GetNowDate.
    const DateTime today { 2024, 5, 20 };
};

TEST_F(TopCtrlTest, WithoutTheFirstRunPagesTheSummaryIsTheFirstPage)
{
    Start();
    EXPECT_TRUE(top->IsInit());
    EXPECT_TRUE(Find("TopCtrl")->ActiveInHierarchy());
    EXPECT_EQ(main->GetScreenStack()->GetScreens().size(), 1u);
    EXPECT_FALSE(Find("DeviceSelectCtrl")->ActiveSelf()); // hidden by DisableAll
    EXPECT_EQ(top->GetNowDate(), today);
    EXPECT_EQ(SaveData::GetAccountCheckTime(), 0) << "the daily reminder is not used up without its page";
    // The button depends on the stress check setting, which the next test switches on before
    // Start.
    EXPECT_FALSE(Find("ShindanButtonGo")->ActiveSelf());
    // The first-run pages were passed by: the summary above is the only page and has refreshed,
    // which is what its log line "TopCtrl:InitialSetupEnd" reports.
    // Nothing stored: zero steps, empty texts.
    EXPECT_EQ(TextOf("StepText"), "0");
    EXPECT_EQ(TextOf("MaxStepText"), "\u2013") << "no busiest half hour without steps";
    // Without a reading the units must vanish as well: a lone "bpm" or "mmHg" would fail here.
    for (const char* name : { "HRLatestText", "HRLatestBpmText", "BPLatestText", "BPLatestmmhgText", "WeightKgText", "SleepTimeText" })
        EXPECT_EQ(TextOf(name), "") << name;
}

TEST_F(TopCtrlTest, StressCheckButtonFollowsTheSetting)
{
    // Set before Start, because nothing later in this test asks the page to refresh.
    SaveData::SetStressCheck(true);
    Start();
    EXPECT_TRUE(Find("ShindanButtonGo")->ActiveSelf());
}

TEST_F(TopCtrlTest, SummaryOfAStoredDay)
{
    StoreDay(today, 100, 300);
    // The summary of today shows the night that ended this morning, which is stored under
    // yesterday's date.
    StoreNight(today.AddDays(-1));
    Start();
    // The goal changes after Start, so UpdateTop has to run before the ring can use it: 400 steps
    // / 400 = 1.
    SaveData::GetProfile()->stepAim = 400;
    top->UpdateTop(today, false);

    EXPECT_EQ(TextOf("StepText"), "400");
    EXPECT_FLOAT_EQ(Ring(), 1.0f) << "a goal reached exactly";
    // The busiest half hour is 8:30 with 300 steps, against 100 in the 8:00 slot; the day's total
    // of 400 must not appear here.
    EXPECT_EQ(TextOf("MaxStepText"), "300 " + StringTable::GetString("step"));
    // The expected heart rate comes from the store's own half-hour slots, so this part checks the
    // card's choice of slot and its wording, not the averaging.
    const auto rate = DB().GenHalfHourRateData(DB().GetOriginData(2024, 5, 20));
    ASSERT_FALSE(rate.empty());
    EXPECT_EQ(TextOf("HRLatestText"),
        StringTable::GetString("latest") + " " + DisplayFormat("en").Time(rate.back().mDateTime));
    EXPECT_EQ(TextOf("HRLatestBpmText"), Format("{0} bpm", rate.back().mRateValue));
    EXPECT_EQ(TextOf("BPLatestmmhgText"), "121/79 mmHg");
    EXPECT_EQ(TextOf("BPLatestText"), StringTable::GetString("latest") + " 8:00\u202FAM");
    EXPECT_EQ(TextOf("SleepTimeText"), "11:10\u202FPM\u2009\u2013\u20096:45\u202FAM");
    EXPECT_EQ(TextOf("WeightKgText"), "");
    EXPECT_EQ(Find("StepGraphDrawer")->GetComponent<GraphDrawer>()->GetGraphType(), GraphDrawer::GRAPH_TYPE::SPORT);
    EXPECT_EQ(Find("SleepGraphDrawer")->GetComponent<GraphDrawer>()->GetGraphType(), GraphDrawer::GRAPH_TYPE::SLEEP);

    // Half the goal with the same 400 steps gives 2, which shows that the ring counts on past a
    // full turn.
    SaveData::GetProfile()->stepAim = 200;
    top->UpdateTop(today, false);
    EXPECT_FLOAT_EQ(Ring(), 2.0f);
}

TEST_F(TopCtrlTest, HeartRateCardShowsTheNewestMeasuredSlot)
{
    StoreDay(today, 100, 300); // rates at 08:00 and 08:35
    // The band's newest record carries steps but no heart rate: its slot's mean is 0.
    std::vector<Norvane::OriginData> late(1);
    // 09:05 opens a new slot at 9:00, later than both measured ones.
    late[0].mTime = band::TimeData(today.AddHours(9).AddMinutes(5));
    late[0].stepValue = 40;
    Store().StoreToDB(late);
    Start();
    top->UpdateTop(today, false);
    const auto rate = DB().GenHalfHourRateData(DB().GetOriginData(2024, 5, 20));
    ASSERT_FALSE(rate.empty());
    // A precondition of the test: if the last slot had a reading, the checks below would pass
    // without the card having skipped anything.
    ASSERT_EQ(rate.back().mRateValue, 0) << "the newest slot has no reading";
    // The record was taken at 08:35, but the card shows the start of its slot, 8:30.
    EXPECT_EQ(TextOf("HRLatestText"), StringTable::GetString("latest") + " 8:30\u202FAM");
    EXPECT_EQ(TextOf("HRLatestBpmText"), "76 bpm");

    // A day whose records all lack a heart rate shows the card's empty state.
    std::vector<Norvane::OriginData> none(1);
    // Yesterday gets a single record with steps only, so no slot of that day has a heart rate to
    // fall back on.
    none[0].mTime = band::TimeData(today.AddDays(-1).AddHours(7));
    none[0].stepValue = 10;
    Store().StoreToDB(none);
    top->UpdateTop(today.AddDays(-1), false);
    EXPECT_EQ(TextOf("HRLatestBpmText"), "");
    EXPECT_EQ(TextOf("HRLatestText"), "");
}

TEST_F(TopCtrlTest, WeightOfTheLastMeasurementInTheFourWeeks)
{
    Start();
    BodyFatScaleDB::WeightDataSetResult older, newer;
    older.strDateTime = "2024/05/01 07:00:00";
    older.weightsum = 70.0f;
    newer.strDateTime = "2024/05/19 07:30:00";
    newer.weightsum = 65.3f;
    // Both records lie within the four weeks before 20 May; the one with the later date, 65.3, has
    // to win.
    main->GetBodyFatScaleDB()->StoreToDB({ older, newer });
    top->UpdateTop(today, false);
    EXPECT_EQ(TextOf("WeightKgText"), "65.3 kg");
    // The four weeks before 30 June reach back to about 2 June, so the record of 19 May is too old
    // to be shown.
    top->UpdateTop(DateTime(2024, 6, 30), false);
    EXPECT_EQ(TextOf("WeightKgText"), "") << "nothing in the four weeks before";
}

TEST_F(TopCtrlTest, DaySelectorShowsOneMarkerAndTheStoredTotalOfThatDay)
{
    Start();
    // Written after Start without a refresh; the click on the yesterday button below is what
    // brings it to the screen. 1000 + 234 gives the 1,234 expected there.
    StoreDay(today.AddDays(-1), 1000, 234);
    top->ReadStepCB(5555, Norvane::ERROR::NONE); // the live count belongs to today only

    Click("YesterdayButton");
    EXPECT_EQ(Days().GetSelectedDay(), 1);
    EXPECT_EQ(top->GetSelectedDate(), today.AddDays(-1));
    EXPECT_EQ(TextOf("StepText"), "1,234");
    EXPECT_FALSE(Find("TodaySelect")->ActiveSelf());
    EXPECT_TRUE(Find("YesterdaySelect")->ActiveSelf());
    EXPECT_FALSE(Find("Day2Select")->ActiveSelf());
    EXPECT_EQ(Find("YesterdayText")->GetComponent<Text>()->GetColor(), TopDaySelect::SELECTED_TEXT_COLOR);
    EXPECT_EQ(Find("TodayText")->GetComponent<Text>()->GetColor(), TopDaySelect::UNSELECTED_TEXT_COLOR);

    Click("Day2Button");
    EXPECT_EQ(top->GetSelectedDate(), today.AddDays(-2));
    EXPECT_EQ(TextOf("StepText"), "0");
    Click("TodayButton");
    // Nothing is stored for today, so 5,555 can only be the live count, which has to survive the
    // visits to the other two days.
    EXPECT_EQ(TextOf("StepText"), "5,555");
    EXPECT_EQ(top->GetNowTotalStep(), 5555);
}

TEST_F(TopCtrlTest, UpdateInfoRefreshesOnlyWhatTheShownDayUses)
{
    // Start comes before the writes here, so the page begins with zeros and a changed label proves
    // that UpdateInfo refreshed it.
    Start();
    StoreDay(today, 10, 20);
    StoreNight(today.AddDays(-1));
    const DateTime dayBefore = today.AddDays(-2);

    top->UpdateInfo(std::vector<DateTime> { dayBefore });
    EXPECT_EQ(TextOf("StepText"), "0") << "a date the summary does not show";
    EXPECT_EQ(TextOf("SleepTimeText"), "");

    // Today's 30 steps are already in the store at this point. The step label must still say 0,
    // because yesterday's date concerns only the night card.
    top->UpdateInfo(std::vector<DateTime> { today.AddDays(-1) });
    EXPECT_EQ(TextOf("StepText"), "0") << "yesterday's change refreshes only the night";
    EXPECT_EQ(TextOf("SleepTimeText"), "11:10\u202FPM\u2009\u2013\u20096:45\u202FAM");

    // One matching date in the list is enough, whatever stands before it: 10 + 20 = 30.
    top->UpdateInfo(std::vector<DateTime> { dayBefore, today });
    EXPECT_EQ(TextOf("StepText"), "30");
}

TEST_F(TopCtrlTest, ReadStepAnswers)
{
    Start();
    top->ReadStepCB(777, Norvane::ERROR::NONE);
    EXPECT_EQ(TextOf("StepText"), "777");
    EXPECT_EQ(top->GetNowTotalStep(), 777);
    // 777 steps against a goal of 10000, which applies because this test sets none.
    EXPECT_FLOAT_EQ(Ring(), 0.0777f);
    EXPECT_EQ(top->GetStepUpdateTimer(), 0.0f);

    // The 5 that comes with the error must be ignored, both in the label and in the kept count.
    top->ReadStepCB(5, Norvane::ERROR::READ_DATA_FAIL);
    EXPECT_EQ(TextOf("StepText"), "777") << "a failed read changes nothing shown";
    EXPECT_EQ(top->GetNowTotalStep(), 777);

    Click("YesterdayButton");
    // An answer may arrive while another day is shown. The count is kept for the return to today,
    // but the label is left alone.
    top->ReadStepCB(888, Norvane::ERROR::NONE);
    EXPECT_EQ(top->GetNowTotalStep(), 888);
    EXPECT_EQ(TextOf("StepText"), "0") << "yesterday stays on screen";
}

TEST_F(TopCtrlTest, LiveStepsEveryFiveSecondsWhileTheBandIsIdleAndTodayIsShown)
{
    Start();
    const Norvane::DeviceInfo band = PickFirstBand();
    // The message prints the states of the controller and the band, so that a timeout tells where
    // the connection got stuck.
    ASSERT_TRUE(FramesUntil([this] { return ctrl->GetState() == NorvaneCtrl::STATE::UPDATED; }, 4000))
        << static_cast<int>(ctrl->GetState()) << " band " << static_cast<int>(Band().GetState()) << " connects "
        << Band().connects.size() << " select " << Find("DeviceSelectCtrl")->ActiveSelf();
    EXPECT_EQ(TextOf("DeviceInfoText"), band.name + StringTable::GetString("label_separator") + band.address);
    EXPECT_FALSE(Find("DeviceConnectButton")->ActiveSelf());

    // Wait for an answer, then count reads over 20 s of idle band.
    ASSERT_TRUE(FramesUntil([this] { return TextOf("StepText") == "4,321"; }, 800));
    EXPECT_EQ(top->GetNowTotalStep(), 4321);
    const int before = Band().stepReads;
    for (int i = 0; i < 200; ++i)
        Frame(0.1f);
    // 200 frames of 0.1 s make 20 s, room for four reads five seconds apart. One may fall outside
    // the window, depending on where in the interval counting began, hence three or four.
    EXPECT_GE(Band().stepReads - before, 3);
    EXPECT_LE(Band().stepReads - before, 4);

    Click("YesterdayButton");
    // A read already asked for still runs; count from when the queue is empty.
    ASSERT_TRUE(FramesUntil([this] { return ctrl->GetCmdQueue()->IsIdle(); }, 200));
    const int stopped = Band().stepReads;
    // 10 s, long enough for about two reads if the page were still asking for them.
    for (int i = 0; i < 100; ++i)
        Frame(0.1f);
    EXPECT_EQ(Band().stepReads, stopped) << "no live reads while yesterday is shown";
}

TEST_F(TopCtrlTest, ConnectButtonAndIconFollowTheController)
{
    Start();
    ASSERT_TRUE(FramesUntil([this] { return ctrl->GetState() == NorvaneCtrl::STATE::PRE_CONNECT; }));
    // One more frame lets the page take over the state the controller has just reached.
    Frame();
    auto* button = Find("DeviceConnectButton")->GetComponent<Button>();
    auto* icon = Find("ConnectIcon")->GetComponent<Image>();
    EXPECT_TRUE(button->Owner().ActiveSelf());
    EXPECT_TRUE(button->GetInteractable());
    EXPECT_EQ(TextOf("DeviceConnectButtonText"), StringTable::GetString("connect"));
    EXPECT_EQ(icon->GetPicture(), TopIcons::Disconnected());
    EXPECT_FALSE(Find("ConnectIcon")->GetComponent<ConnectIcon>()->IsBlink());

    // Connecting: the button cancels, the icon blinks as a triangle wave of period 1 s. The page
    // and the icon are stepped by hand once the controller is there, whatever the frame order.
    ASSERT_TRUE(FramesUntil([this] {
        // Scans again as long as the list is empty, because the request below needs a device to
        // name.
        if (Band().GetDevices().empty())
            Band().ScanDevices();
        return !Band().GetDevices().empty();
    }, 200));
    ctrl->SetConnectRequestDeviceInfo(Band().GetDevices().front());
    ASSERT_TRUE(FramesUntil([this] { return ctrl->GetState() == NorvaneCtrl::STATE::CONNECTING; }, 200));
    // A step of zero seconds refreshes the texts from the controller's state without moving any
    // timer.
    top->Update(0);
    EXPECT_EQ(TextOf("DeviceConnectButtonText"), StringTable::GetString("cancel"));
    EXPECT_TRUE(button->GetInteractable());
    auto* connectIcon = Find("ConnectIcon")->GetComponent<ConnectIcon>();
    const float a0 = connectIcon->GetAlpha(); // 1 when the picture changed, plus that frame's step
    ASSERT_GE(a0, 1.0f);
    // The alpha counter rises by 2 per second, so 0.25 s adds 0.5.
    connectIcon->Update(0.25f);
    EXPECT_EQ(icon->GetPicture(), TopIcons::Connected());
    EXPECT_TRUE(connectIcon->IsBlink());
    EXPECT_FLOAT_EQ(connectIcon->GetAlpha(), a0 + 0.5f);
    // Above 1 the counter is mirrored: if a0 were 1.2, the counter would now be 1.7 and the icon
    // drawn with 0.3.
    EXPECT_FLOAT_EQ(icon->GetColor().a, 2 - (a0 + 0.5f)) << "fading out over the second half";
    // Another 0.75 s adds 1.5, which completes the period of 1 s. The counter wraps from a0 + 2
    // back to a0, with a small tolerance for rounding.
    connectIcon->Update(0.75f);
    EXPECT_NEAR(connectIcon->GetAlpha(), a0, 1e-5) << "wrapped into (0, 2]";
    EXPECT_NEAR(icon->GetColor().a, 2 - a0, 1e-5);

    // Connected and idle: no blinking, the band's name and address in the header.
    ASSERT_TRUE(FramesUntil([this] { return ctrl->GetState() == NorvaneCtrl::STATE::UPDATED; }, 4000));
    top->Update(0);
    connectIcon->Update(0.1f);
    EXPECT_EQ(icon->GetPicture(), TopIcons::Connected());
    EXPECT_FALSE(connectIcon->IsBlink());
    EXPECT_FALSE(button->Owner().ActiveSelf());
}

TEST_F(TopCtrlTest, SyncedTextByTheTimeSinceTheLastSync)
{
    Start();
    const DisplayFormat& f = DisplayFormat::Current();
    const DateTime at { 2024, 5, 20, 9, 0, 0 };
    // Covers both sides of the one-minute limit: 59 s is still "just now", 60 s is one minute.
    // Minutes are cut, not rounded, so 59.9 gives 59. After two hours on the same day the time is
    // enough, while a day later the date is added.
    const struct {
        DateTime now;
        std::string text;
    } cases[] = {
        { at, StringTable::GetString("synced_just_now") },
        { at.AddSeconds(59), StringTable::GetString("synced_just_now") },
        { at.AddMinutes(-5), StringTable::GetString("synced_just_now") }, // the clock was set back
        { at.AddSeconds(60), Format(StringTable::GetString("synced_minutes_ago"), "1") },
        { at.AddMinutes(59.9), Format(StringTable::GetString("synced_minutes_ago"), "59") },
        { at.AddHours(2), Format(StringTable::GetString("synced_at"), f.Time(at)) },
        { at.AddDays(1), Format(StringTable::GetString("synced_at"), f.MonthDayTime(at)) },
    };
    for (const auto& c : cases)
        EXPECT_EQ(TopCtrl::SyncedText(at, c.now), c.text) << c.now.ToString();
}

TEST_F(TopCtrlTest, ALoadShowsItsProgressThenWhenItSynced)
{
    Start();
    EXPECT_EQ(TextOf("SyncStatusText"), "") << "nothing synced yet in this run";
    ctrl->SetConnectRequestDeviceInfo(PickFirstBand());
    ASSERT_TRUE(FramesUntil([this] { return ctrl->GetState() == NorvaneCtrl::STATE::LOADING; }, 4000));
    // With an empty value only the text before the number is left. The loop compares it as a
    // prefix, since the number changes while loading.
    const std::string syncing = Format(StringTable::GetString("syncing_progress"), "");
    std::vector<float> progress;
    bool hintsSaidLoading = false;
    // The limit of 20000 samples ends the loop if a load never finishes, so the test fails instead
    // of hanging.
    while (ctrl->GetState() == NorvaneCtrl::STATE::LOADING && progress.size() < 20000) {
        // Refreshes the page in the state the loop has just checked. Frame comes last because it
        // may end the load, after which the label no longer shows progress.
        top->Update(0);
        progress.push_back(DB().GetLoadProgress());
        EXPECT_EQ(TextOf("SyncStatusText").rfind(syncing, 0), 0u) << TextOf("SyncStatusText");
        // Kept once it has been true, because the card may fill during the load and drop its hint.
        hintsSaidLoading = hintsSaidLoading || TextOf("HRLatestBpmNoDataText") == StringTable::GetString("loading_data");
        Frame();
    }
    // An empty list would count as sorted, and back() needs at least one element.
    ASSERT_FALSE(progress.empty());
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end())) << "progress only goes forward";
    // The last sample is taken before the frame that ends the load, so it need not be exactly 1.
    EXPECT_GT(progress.back(), 0.5f);
    EXPECT_LE(progress.back(), 1.0f);
    EXPECT_TRUE(hintsSaidLoading) << "an empty card says it is loading, not that there is no data";
    ASSERT_TRUE(FramesUntil([this] { return ctrl->GetState() == NorvaneCtrl::STATE::UPDATED; }, 4000));
    top->Update(0);
    ASSERT_TRUE(ctrl->GetLastSyncTime().has_value());
    EXPECT_EQ(TextOf("SyncStatusText"), StringTable::GetString("synced_just_now"));
    EXPECT_EQ(TextOf("HRLatestBpmNoDataText"), StringTable::GetString("no_data"));
}

TEST_F(TopCtrlTest, CancelingCannotBePressed)
{
    Start();
    ASSERT_TRUE(FramesUntil([this] { return ctrl->GetState() == NorvaneCtrl::STATE::PRE_CONNECT; }));
    ASSERT_TRUE(FramesUntil([this] {
        if (Band().GetDevices().empty())
            Band().ScanDevices();
        return !Band().GetDevices().empty();
    }, 200));
    ctrl->SetConnectRequestDeviceInfo(Band().GetDevices().front());
    ASSERT_TRUE(FramesUntil([this] { return ctrl->GetState() == NorvaneCtrl::STATE::CONNECTING; }, 200));
    // While connecting, the same handler that otherwise opens the band list cancels the attempt.
    // The state changes within the call, so no frame is needed before the check.
    top->PushConnect();
    ASSERT_EQ(ctrl->GetState(), NorvaneCtrl::STATE::CANCEL_CONNECTING);
    top->Update(0);
    {
        EXPECT_EQ(TextOf("DeviceConnectButtonText"), StringTable::GetString("canceling"));
        EXPECT_FALSE(Find("DeviceConnectButton")->GetComponent<Button>()->GetInteractable());
        // Calls the handler directly, past the disabled button, to show that it ignores the press
        // by itself too.
        top->PushConnect();
        EXPECT_FALSE(Find("DeviceSelectCtrl")->ActiveSelf()) << "nothing while a cancel is in progress";
    }
}

TEST_F(TopCtrlTest, BackKeySendsToTheBackgroundUnlessADialogIsOpenOrJustClosed)
{
    Start();
    PressBack();
    EXPECT_TRUE(input.TakeSendToBackgroundRequest());

    Util::SetDialogOpen(true);
    PressBack();
    EXPECT_FALSE(input.TakeSendToBackgroundRequest());
    // IsDialogOpen stays true for some frames after this call, so that the key press which closed
    // a dialog does not also leave the app.
    Util::SetDialogOpen(false);
    // Main counts the tail down once a frame; the key within it is the dialog's.
    PressBack();
    EXPECT_FALSE(input.TakeSendToBackgroundRequest());
    ASSERT_TRUE(FramesUntil([] { return !Util::IsDialogOpen(); }, 60));
    PressBack();
    EXPECT_TRUE(input.TakeSendToBackgroundRequest());
}

TEST_F(TopCtrlTest, DayChangeWhileAwayResetsTheLiveCount)
{
    Start();
    top->ReadStepCB(999, Norvane::ERROR::NONE);
    // Only the clock moves and no frame runs, so it is OpenScreen that has to notice the new date.
    Clock::SetLocal(DateTime(2024, 5, 21, 7, 0, 0));
    top->OpenScreen(); // back from the background
    EXPECT_EQ(top->GetNowDate(), DateTime(2024, 5, 21));
    EXPECT_EQ(top->GetNowTotalStep(), 0);
    // Nothing is stored for 21 May, so the label falls back to 0 once the 999 is dropped.
    EXPECT_EQ(TextOf("StepText"), "0");
}

} // namespace
} // namespace nv

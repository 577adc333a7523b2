/*
 * Walks the simulated band through its states and checks what its reads return. Some calls finish
 * at once, others set a state that later Update() calls advance, and the tests tell the two kinds
 * apart by looking at the state before and after stepping. Data commands need a connected band, so
 * the tests of successful reads begin with test::ConnectBand(). The clock is fixed to a local time
 * in Tokyo, which makes the dates in origin and sleep data exact, while random values are checked
 * by range.
 */
#include "BandTestSupport.h"

#include "band/NorvaneEditor.h"

#include <gtest/gtest.h>

namespace nv {
namespace {

using STATE = Norvane::STATE;
using test::FRAME_DT;

class NorvaneEditorTest : public ::testing::Test {
protected:
    // Declared before mBand, so the fixed time is in force from the band's construction until
    // after its destruction.
    test::FixedClock mClock { "Asia/Tokyo", DateTime(2024, 3, 10, 13, 47, 23) };
    NorvaneEditor mBand { 11u };

    void Step(int frames = 1, float dt = FRAME_DT)
    {
        for (int i = 0; i < frames; ++i)
            mBand.Update(dt);
    }
};

// Update() alone does not start the band: five steps leave it in PRE_INIT. Init() then moves it to
// PRE_CONNECT inside the call, without a step.
TEST_F(NorvaneEditorTest, StartsUnstartedWithADeviceListAndInitIsImmediate)
{
    EXPECT_EQ(mBand.GetState(), STATE::PRE_INIT);
    Step(5);
    EXPECT_EQ(mBand.GetState(), STATE::PRE_INIT);
    mBand.Init();
    EXPECT_EQ(mBand.GetState(), STATE::PRE_CONNECT);
    EXPECT_EQ(mBand.GetError(), Norvane::ERROR::NONE);
    EXPECT_EQ(mBand.GetMacAddr(), "");
}

// SCANNING lasts until the next Update(). The new list may be empty, in which case the name loop
// has nothing to check.
TEST_F(NorvaneEditorTest, ScanTakesTwoFramesAndMakesANewList)
{
    mBand.Init();
    ASSERT_TRUE(mBand.ScanDevices());
    EXPECT_EQ(mBand.GetState(), STATE::SCANNING);
    Step();
    EXPECT_EQ(mBand.GetState(), STATE::PRE_CONNECT);
    for (const auto& d : mBand.GetDevices())
        EXPECT_EQ(d.name, "KV-ZR");
}

// Connect() sets CONNECTING at once, and two updates lead over CONFIRMING_PASSWORD to
// WAITING_COMMAND. The loop's third step shows that the band then stays there.
TEST_F(NorvaneEditorTest, ConnectTakesThreeFrames)
{
    mBand.Init();
    // A scan may find no device, and back() needs one, so scanning repeats until the list has an
    // entry.
    while (mBand.GetDevices().empty()) {
        mBand.ScanDevices();
        Step();
    }
    const auto target = mBand.GetDevices().back();
    mBand.Connect(target.address);
    const STATE expected[] = { STATE::CONNECTING, STATE::CONFIRMING_PASSWORD, STATE::WAITING_COMMAND };
    for (STATE s : expected) {
        EXPECT_EQ(mBand.GetState(), s);
        EXPECT_EQ(mBand.IsConnected(), s == STATE::WAITING_COMMAND);
        Step();
    }
    EXPECT_EQ(mBand.GetState(), STATE::WAITING_COMMAND);
    EXPECT_EQ(mBand.GetMacAddr(), target.address);
    EXPECT_EQ(mBand.GetError(), Norvane::ERROR::NONE);
}

// An address outside the table is ignored: CONNECTING is not entered, and later updates do not
// start a connection either.
TEST_F(NorvaneEditorTest, ConnectToAnUnknownAddressChangesNothing)
{
    mBand.Init();
    mBand.Connect("AA:BB:CC:DD:EE:FF");
    EXPECT_EQ(mBand.GetState(), STATE::PRE_CONNECT);
    Step(3);
    EXPECT_EQ(mBand.GetState(), STATE::PRE_CONNECT);
    EXPECT_EQ(mBand.GetMacAddr(), "");
}

// Connect() goes by the address table and not by the latest scan, so the first and last table
// entries can be reached while the scan list is empty.
TEST_F(NorvaneEditorTest, ConnectReachesEveryTableAddressWhateverTheLatestScan)
{
    mBand.Init();
    // A scan that finds nothing does not hide a band of an earlier scan or of an earlier run.
    int scans = 0;
    // The limit of 1000 makes a generator without empty scans fail at the assertion below instead
    // of looping forever.
    do {
        mBand.ScanDevices();
        Step();
    } while (!mBand.GetDevices().empty() && ++scans < 1000);
    ASSERT_TRUE(mBand.GetDevices().empty());
    for (const char* address : { "00:01:02:03:04:00", "00:01:02:03:04:29" }) {
        SCOPED_TRACE(address);
        mBand.Connect(address);
        EXPECT_EQ(mBand.GetState(), STATE::CONNECTING);
        Step(2);
        EXPECT_EQ(mBand.GetState(), STATE::WAITING_COMMAND);
        EXPECT_EQ(mBand.GetMacAddr(), address);
        // Brings the band back to PRE_CONNECT inside the call, ready for the next address.
        mBand.ClearDeviceData();
    }
    // Beyond the table (and its hexadecimal look-alike) nothing answers.
    for (const char* address : { "00:01:02:03:04:30", "00:01:02:03:04:1A", "" }) {
        SCOPED_TRACE(address);
        mBand.Connect(address);
        EXPECT_EQ(mBand.GetState(), STATE::PRE_CONNECT);
    }
}

// The address is kept as a copy, since later scans make new lists. Both loops are bounded, and
// each is followed by an assertion that its goal was reached.
TEST_F(NorvaneEditorTest, ConnectToARowOfAnEarlierScan)
{
    mBand.Init();
    std::string earlier;
    for (int i = 0; i < 100 && earlier.empty(); ++i) {
        mBand.ScanDevices();
        Step();
        if (!mBand.GetDevices().empty())
            earlier = mBand.GetDevices().front().address;
    }
    ASSERT_FALSE(earlier.empty());
    // Scan until the band is missing from the latest list.
    auto inLatest = [&] {
        for (const auto& device : mBand.GetDevices())
            if (device.address == earlier)
                return true;
        return false;
    };
    for (int i = 0; i < 100 && inLatest(); ++i) {
        mBand.ScanDevices();
        Step();
    }
    ASSERT_FALSE(inLatest());
    mBand.Connect(earlier);
    Step(2);
    EXPECT_EQ(mBand.GetState(), STATE::WAITING_COMMAND);
    EXPECT_EQ(mBand.GetMacAddr(), earlier);
}

// A refusal is a false return that leaves the state alone; the extra step shows that no read was
// left pending.
TEST_F(NorvaneEditorTest, ReadsAreRefusedWhileNotConnected)
{
    mBand.Init();
    EXPECT_FALSE(mBand.ReadOriginDataAll());
    EXPECT_FALSE(mBand.ReadOriginDataSingleDay(0, 0));
    EXPECT_FALSE(mBand.ReadSleepDataAll());
    EXPECT_FALSE(mBand.ReadSleepDataSingleDay(0));
    EXPECT_FALSE(mBand.StartDetectHeart());
    EXPECT_FALSE(mBand.ReadStep());
    EXPECT_FALSE(mBand.ClearDeviceData());
    EXPECT_EQ(mBand.GetState(), STATE::PRE_CONNECT);
    Step();
    EXPECT_EQ(mBand.GetState(), STATE::PRE_CONNECT);
    EXPECT_TRUE(mBand.GetOriginDataList().empty());
}

// The call leaves the band busy, and the next Update() returns it to WAITING_COMMAND with the list
// ready. The summary has six runs because 13:45 on March 10 back to 13:50 on March 5 touches six
// days.
TEST_F(NorvaneEditorTest, FiveDayOriginReadTakesOneFrame)
{
    test::ConnectBand(mBand);
    ASSERT_TRUE(mBand.ReadOriginDataAll());
    EXPECT_EQ(mBand.GetState(), STATE::PROCESSING_COMMAND);
    Step();
    EXPECT_EQ(mBand.GetState(), STATE::WAITING_COMMAND);
    EXPECT_EQ(mBand.GetError(), Norvane::ERROR::NONE);
    const auto list = mBand.GetOriginDataList();
    ASSERT_EQ(list.size(), 1440u);
    EXPECT_EQ(list.front().mTime.ToDateTime(), DateTime(2024, 3, 10, 13, 45));
    EXPECT_EQ(list.back().mTime.ToDateTime(), DateTime(2024, 3, 5, 13, 50));
    EXPECT_EQ(mBand.GetOriginHalfHourDataList().size(), 6u);
}

// The first number counts days back from the clock's day, the second slots from midnight. Day 10
// is February 29, as 2024 is a leap year, and slot 100 is 500 minutes in, at 08:20, leaving 188.
// Position 288 is accepted as well and gives an empty list.
TEST_F(NorvaneEditorTest, SingleDayReadCountsSlotsFromZero)
{
    test::ConnectBand(mBand);
    struct Case {
        int day;
        int position;
        size_t count;
        DateTime first;
    };
    const Case cases[] = {
        { 0, 287, 1, DateTime(2024, 3, 10, 23, 55) },
        { 0, 288, 0, {} },
        { 0, 0, 288, DateTime(2024, 3, 10, 0, 0) },
        { 4, 2, 286, DateTime(2024, 3, 6, 0, 10) },
        { 10, 100, 188, DateTime(2024, 2, 29, 8, 20) },
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(mBand.ReadOriginDataSingleDay(c.day, c.position));
        EXPECT_EQ(mBand.GetState(), STATE::PROCESSING_COMMAND);
        Step();
        ASSERT_EQ(mBand.GetState(), STATE::WAITING_COMMAND);
        const auto list = mBand.GetOriginDataList();
        ASSERT_EQ(list.size(), c.count) << c.day << "/" << c.position;
        if (!list.empty()) {
            EXPECT_EQ(list.front().mTime.ToDateTime(), c.first);
        }
    }
}

// The list runs from today backwards, so index 2 of the five-day read and day 2 of the single read
// are both March 8. The single read replaces the five records with its one.
TEST_F(NorvaneEditorTest, SleepReads)
{
    test::ConnectBand(mBand);
    ASSERT_TRUE(mBand.ReadSleepDataAll());
    EXPECT_EQ(mBand.GetState(), STATE::PROCESSING_COMMAND);
    Step();
    EXPECT_EQ(mBand.GetState(), STATE::WAITING_COMMAND);
    const auto all = mBand.GetSleepDataList();
    ASSERT_EQ(all.size(), 5u);
    const char* dates[] = { "2024-3-10", "2024-3-9", "2024-3-8", "2024-3-7", "2024-3-6" };
    for (size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i].Date, dates[i]);
        // The cast comes before the minus sign: negating the unsigned index itself would wrap
        // round to a huge value.
        EXPECT_EQ(all[i].sleepDown.ToDateTime().Date(), DateTime(2024, 3, 10).AddDays(-static_cast<double>(i)));
    }

    // A single day completes inside the call: the state never shows PROCESSING_COMMAND.
    ASSERT_TRUE(mBand.ReadSleepDataSingleDay(2));
    EXPECT_EQ(mBand.GetState(), STATE::WAITING_COMMAND);
    const auto one = mBand.GetSleepDataList();
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].Date, "2024-3-8");
}

// These calls finish without a step and leave the band in WAITING_COMMAND. A write is accepted but
// need not show in a later read: after WriteScreenStyle(3) the style is still 0.
TEST_F(NorvaneEditorTest, ImmediateReadsAndFixedAnswers)
{
    test::ConnectBand(mBand);
    EXPECT_TRUE(mBand.ReadStep());
    EXPECT_EQ(mBand.GetState(), STATE::WAITING_COMMAND);
    EXPECT_EQ(mBand.GetStep(), 1000);
    EXPECT_TRUE(mBand.ReadBatteryLevel());
    for (int i = 0; i < 50; ++i) {
        const int level = mBand.GetBatteryLevel();
        EXPECT_GE(level, 0);
        EXPECT_LE(level, 4);
    }
    EXPECT_EQ(mBand.GetProgress(), 1.0f);
    EXPECT_TRUE(mBand.ReadScreenStyle());
    EXPECT_EQ(mBand.GetScreenStyle(), 0);
    EXPECT_TRUE(mBand.CheckAndUpdateFirm());
    EXPECT_EQ(mBand.GetCheckAndUpdateFirmState(), Norvane::CHECK_AND_UPDATE_FIRM_STATE::IDLE);
    EXPECT_TRUE(mBand.StartDetectBP());
    EXPECT_TRUE(mBand.StopDetectBP());
    EXPECT_TRUE(mBand.GetBPDataList().empty());

    EXPECT_TRUE(mBand.WritePersonInfo(true, 175, 70, 40, 8000));
    EXPECT_TRUE(mBand.WriteLanguage(Norvane::LANGUAGE::ENGLISH));
    EXPECT_TRUE(mBand.WriteCustomSetting(Norvane::CustomSetting()));
    EXPECT_TRUE(mBand.WriteSettingSocialMsg(Norvane::FunctionSocailMsgData()));
    EXPECT_TRUE(mBand.WriteSocialMsgContent(Norvane::ESocailMsg::OTHER, "title", "", "text"));
    EXPECT_TRUE(mBand.WriteNightTurnWrist(Norvane::NightTurnWristSetting()));
    EXPECT_TRUE(mBand.WriteScreenStyle(3));
    EXPECT_EQ(mBand.GetScreenStyle(), 0);
    EXPECT_EQ(mBand.GetState(), STATE::WAITING_COMMAND);
}

TEST_F(NorvaneEditorTest, SettingRecords)
{
    test::ConnectBand(mBand);
    ASSERT_TRUE(mBand.ReadCustomSettingData());
    auto custom = mBand.GetCustomSettingData();
    ASSERT_TRUE(custom);
    EXPECT_EQ(*custom, Norvane::CustomSettingData());
    EXPECT_EQ(custom->status, Norvane::ECustomStatus::FAIL);
    // Each answer is a new record: an edit of one does not show in the next.
    custom->skin = Norvane::EFunctionStatus::SUPPORT_OPEN;
    // `custom` still owns the first record, so a new one cannot have reused its address and
    // comparing the pointers is meaningful.
    EXPECT_NE(mBand.GetCustomSettingData(), custom);
    EXPECT_EQ(mBand.GetCustomSettingData()->skin, Norvane::EFunctionStatus::UNSUPPORT);

    ASSERT_TRUE(mBand.ReadNightTurnWristData());
    auto wrist = mBand.GetNightTurnWristData();
    ASSERT_TRUE(wrist);
    EXPECT_EQ(wrist->ToString(), "open:True, start:0000/00/00 06:00:00 end:0000/00/00 23:00:00 level:5");
    EXPECT_EQ(wrist->OprateStauts, Norvane::ENightTurnWristeStatus::SUCCESS);
    EXPECT_FALSE(wrist->isSupportCustomSettingTime);
    EXPECT_EQ(wrist->defaultLevel, 0);

    ASSERT_TRUE(mBand.ReadSettingSocialMsg());
    auto social = mBand.GetSettingSocialMsg();
    ASSERT_TRUE(social);
    EXPECT_EQ(*social, Norvane::FunctionSocailMsgData());
    // A copy of what the band holds: changing the answer in place changes nothing on the band.
    social->line = Norvane::EFunctionStatus::SUPPORT_OPEN;
    EXPECT_EQ(*mBand.GetSettingSocialMsg(), Norvane::FunctionSocailMsgData());
}

// An update adds its dt to the timer and, once two seconds have gathered, takes a single sample
// and subtracts 2, however long the frame was. That is why a frame of 0 s can still sample from
// the 3 s left over.
TEST_F(NorvaneEditorTest, HeartDetectionAddsOneSampleEveryTwoSeconds)
{
    test::ConnectBand(mBand);
    ASSERT_EQ(mBand.GetDetectHeartTimer(), 0.0f);
    ASSERT_TRUE(mBand.StartDetectHeart());
    EXPECT_EQ(mBand.GetState(), STATE::PROCESSING_COMMAND);

    // A frame of 5 s adds one sample and leaves 3 s, so the next frame adds another.
    Step(1, 5.0f);
    EXPECT_FLOAT_EQ(mBand.GetDetectHeartTimer(), 3.0f);
    auto samples = mBand.GetHeartDataList();
    ASSERT_EQ(samples.size(), 1u);
    EXPECT_EQ(samples[0].heartStatus, Norvane::HeartData::HeartStatus::STATE_HEART_DETECT);
    EXPECT_GE(samples[0].data, 58);
    EXPECT_LE(samples[0].data, 61);
    // Consumed: the next call without new samples is empty.
    EXPECT_TRUE(mBand.GetHeartDataList().empty());

    Step(1, 0.0f);
    EXPECT_FLOAT_EQ(mBand.GetDetectHeartTimer(), 1.0f);
    EXPECT_EQ(mBand.GetHeartDataList().size(), 1u);

    // 60 frames a second for 10 s: five samples, the state busy throughout.
    Step(600, 1.0f / 60);
    EXPECT_EQ(mBand.GetState(), STATE::PROCESSING_COMMAND);
    samples = mBand.GetHeartDataList();
    EXPECT_EQ(samples.size(), 5u);
    for (const auto& s : samples) {
        EXPECT_GE(s.data, 58);
        EXPECT_LE(s.data, 61);
    }

    // Stopping leaves the state at PROCESSING_COMMAND until the next update. The 10 s frame that
    // follows is long enough to have given a sample if detection were still on.
    ASSERT_TRUE(mBand.StopDetectHeart());
    EXPECT_EQ(mBand.GetState(), STATE::PROCESSING_COMMAND);
    const float timer = mBand.GetDetectHeartTimer();
    Step(1, 10.0f);
    EXPECT_EQ(mBand.GetState(), STATE::WAITING_COMMAND);
    // Stopped: no sample and the timer is kept as it was.
    EXPECT_TRUE(mBand.GetHeartDataList().empty());
    EXPECT_FLOAT_EQ(mBand.GetDetectHeartTimer(), timer);
}

// Disconnect() sets INIT at once; the band then scans by itself on its way back to PRE_CONNECT,
// one state per update.
TEST_F(NorvaneEditorTest, DisconnectScansBackToPreConnect)
{
    const auto address = test::ConnectBand(mBand);
    ASSERT_TRUE(mBand.Disconnect());
    const STATE expected[] = { STATE::INIT, STATE::SCANNING, STATE::PRE_CONNECT, STATE::PRE_CONNECT };
    for (STATE s : expected) {
        EXPECT_EQ(mBand.GetState(), s);
        Step();
    }
}

// Unlike Disconnect(), clearing reaches PRE_CONNECT inside the call, and no scan follows in the
// next steps.
TEST_F(NorvaneEditorTest, ClearDeviceDataDropsTheConnection)
{
    test::ConnectBand(mBand);
    ASSERT_TRUE(mBand.ClearDeviceData());
    EXPECT_EQ(mBand.GetState(), STATE::PRE_CONNECT);
    Step(3);
    EXPECT_EQ(mBand.GetState(), STATE::PRE_CONNECT);
}

// 00:07 on January 1 in Tokyo is 15:07 on December 31 in UTC, so a read based on the UTC day would
// begin a day early. The suite has its own name because TEST and TEST_F cannot share one.
TEST(NorvaneEditorZoneTest, ReadsFollowTheLocalDay)
{
    // Just after midnight local time in Tokyo is still the previous day in UTC.
    test::FixedClock clock("Asia/Tokyo", DateTime(2024, 1, 1, 0, 7, 0));
    NorvaneEditor band(3u);
    test::ConnectBand(band);
    ASSERT_TRUE(band.ReadOriginDataSingleDay(0, 0));
    band.Update(FRAME_DT);
    const auto list = band.GetOriginDataList();
    ASSERT_EQ(list.size(), 288u);
    EXPECT_EQ(list.front().mTime.ToDateTime(), DateTime(2024, 1, 1));
    ASSERT_TRUE(band.ReadOriginDataAll());
    band.Update(FRAME_DT);
    EXPECT_EQ(band.GetOriginDataList().front().mTime.ToDateTime(), DateTime(2024, 1, 1, 0, 5));
    ASSERT_TRUE(band.ReadSleepDataSingleDay(0));
    EXPECT_EQ(band.GetSleepDataList().front().Date, "2024-1-1");
}

} // namespace
} // namespace nv

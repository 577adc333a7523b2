/*
 * Drives the controller frame by frame over the simulated band and checks the states it passes
 * through, the commands the band receives, and what reaches the toasts, the saved data and Main's
 * callbacks. The seed and the remembered band are set before Start, because the band is built from
 * mSeed when the scene starts; a pick and StepUntilState then lead to the state under test. Frames
 * don't move the clock, so a test about load times advances it by hand. Derived fixtures add a
 * screen with a guarded callback and runs over several states. Two plain tests cover the error
 * texts and the layout registration without the fixture.
 */
#include "tests/connection/ctrl/ConnectionTestSupport.h"
#include "tests/support/ProcessState.h"
#include "tests/support/scene/UiTestScene.h"
#include "engine/layout/LayoutLoader.h"
#include "server/net/DataUploader.h"

#include "band/NorvaneCmdReadBatteryLevel.h"
#include "connection/ctrl/ConnectionComponentTypes.h"
#include "engine/layout/ComponentTypes.h"

#include <optional>

namespace nv {
namespace {

using STATE = NorvaneCtrl::STATE;
using ERROR = Norvane::ERROR;
using test::TestBand;

// Addresses of the simulated band's scans for one seed: the list it starts with, then the list
// of each scan in turn.
std::vector<std::vector<std::string>> ScanLists(uint32_t seed, int scans)
{
    NorvaneEditor band(seed);
    std::vector<std::vector<std::string>> lists;
    auto addresses = [&band] {
        std::vector<std::string> out;
        for (const auto& d : band.GetDevices())
            out.push_back(d.address);
        return out;
    };
    // Taken before Init, so the result has scans + 1 entries and the index is the number of scans
    // done: lists[0] is the starting list, lists[10] the one after the tenth scan.
    lists.push_back(addresses());
    band.Init();
    for (int i = 0; i < scans; ++i) {
        band.ScanDevices();
        band.Update(test::DT);
        lists.push_back(addresses());
    }
    return lists;
}

bool Contains(const std::vector<std::string>& list, const std::string& item)
{
    return std::find(list.begin(), list.end(), item) != list.end();
}

class NorvaneCtrlTest : public test::ConnectionFixture {
protected:
    // The distinct states the controller passes through until `last`.
    std::vector<STATE> StatesUntil(STATE last, int limit = 600)
    {
        // Steps before it looks, so the state at the time of the call is not recorded unless it
        // lasts another frame. Only neighbouring repeats are dropped: a state entered again later
        // is listed again. If `last` is not reached, the list of what was seen comes back after
        // `limit` frames and the caller's comparison fails.
        std::vector<STATE> states;
        for (int i = 0; i < limit; ++i) {
            Step();
            if (states.empty() || states.back() != mCtrl->GetState())
                states.push_back(mCtrl->GetState());
            if (mCtrl->GetState() == last)
                break;
        }
        return states;
    }

    // A seed whose band starts with at least one device, and that device's address.
    std::string UseSeedWithADeviceAtStart()
    {
        // Sets mSeed as well as returning the address, so it has to run before Start builds the
        // band. Asking for 0 scans gives just the starting list.
        for (uint32_t seed = 1; seed < 200; ++seed) {
            auto lists = ScanLists(seed, 0);
            if (!lists[0].empty()) {
                mSeed = seed;
                return lists[0].front();
            }
        }
        // An ASSERT can't be used in a function that returns a value, so the failure is noted and
        // the test goes on with an empty address.
        ADD_FAILURE() << "no seed starts with a device";
        return {};
    }

    // With a name the controller connects to the address directly; with an empty name it first
    // scans until the address shows up.
    void Remember(const std::optional<std::string>& address, const std::optional<std::string>& name)
    {
        SaveData::SavePrevConnectDevice(address, name);
    }
};

TEST_F(NorvaneCtrlTest, FirstStartWaitsForAPickedBandThenReadsWritesDefaultsAndLoads)
{
    // The band takes whole kilograms: 69.6 kg goes as 70.
    SaveData::GetProfile()->weightTenths = 696;
    // The weight is set before the start, well ahead of the profile write. 70 also shows that it
    // is rounded, as cutting 69.6 would give 69.
    Start();
    EXPECT_EQ(mCtrl->GetState(), STATE::INIT);
    Step(30);
    // Nothing remembered: no scan, no connection.
    EXPECT_EQ(mCtrl->GetState(), STATE::PRE_CONNECT);
    EXPECT_EQ(Band().scans, 0);
    EXPECT_TRUE(Band().connects.empty());
    EXPECT_FALSE(mCtrl->IsSettingOpenable());

    const auto picked = PickBand();
    // The pick is taken up in the first frame stepped here, so PRE_CONNECT is not in the list.
    const auto states = StatesUntil(STATE::UPDATED);
    EXPECT_EQ(states,
        (std::vector<STATE> { STATE::CONNECTING, STATE::START_READ_STATUS, STATE::READ_STATUS,
            STATE::WRITE_DEFAULT_VALUE, STATE::LOADING, STATE::UPDATED }));

    EXPECT_EQ(Band().connects, std::vector<std::string> { picked.address });
    ASSERT_TRUE(mCtrl->GetConncetedDeviceInfo().has_value());
    EXPECT_EQ(mCtrl->GetConncetedDeviceInfo()->address, picked.address);
    const auto remembered = SaveData::LoadPrevConnectDevice();
    EXPECT_EQ(remembered[0], picked.address);
    EXPECT_EQ(remembered[1], picked.name);

    // The status reads and the profile, then the defaults: the first band ever paired gets them.
    EXPECT_EQ(Band().commands,
        (std::vector<std::string> { "ReadCustomSettingData", "ReadNightTurnWristData", "ReadSettingSocialMsg",
            "ReadBatteryLevel", "WritePersonInfo", "WriteCustomSetting", "WriteNightTurnWrist" }));
    // Still true although the defaults have been written by now, so the flag does not tell whether
    // that write is still to come.
    EXPECT_TRUE(mCtrl->IsNeedSetDefaultValue());
    ASSERT_EQ(Band().customWrites.size(), 1u);
    EXPECT_TRUE(Band().customWrites[0].isOpenAutoBpDetect);
    ASSERT_EQ(Band().turnWristWrites.size(), 1u);
    const auto& wrist = Band().turnWristWrites[0];
    EXPECT_TRUE(wrist.isOpen);
    EXPECT_EQ(wrist.startTime->hour, 8);
    EXPECT_EQ(wrist.startTime->minute, 0);
    EXPECT_EQ(wrist.endTime->hour, 22);
    EXPECT_EQ(wrist.endTime->minute, 0);
    EXPECT_EQ(wrist.level, 5);
    // The profile's defaults: a man born 1990-01-01, 170 cm, 10000 steps.
    EXPECT_EQ(Band().personWrites, (std::vector<std::vector<int>> { { 1, 170, 70, 34, 10000 } }));

    ASSERT_NE(mCtrl->GetCustomSettingData(), nullptr);
    EXPECT_EQ(mCtrl->GetCustomSettingData()->autoBpDetect, Norvane::EFunctionStatus::SUPPORT_OPEN);
    ASSERT_NE(mCtrl->GetNightTurnWristeData(), nullptr);
    ASSERT_NE(mCtrl->GetSettingSocialMsgData(), nullptr);

    // Five days handed on, today first; the band's own device information twice (connected,
    // load started).
    EXPECT_EQ(mUpdateDates,
        (std::vector<DateTime> { DateTime(2024, 5, 20), DateTime(2024, 5, 19), DateTime(2024, 5, 18),
            DateTime(2024, 5, 17), DateTime(2024, 5, 16) }));
    EXPECT_EQ(mDeviceInfoUpdates, 2);
    // The times are equal because the clock stood still while the frames ran.
    EXPECT_EQ(mCtrl->GetLastUpdateTime(), Clock::Now());
    EXPECT_TRUE(mCtrl->IsSettingOpenable());
    EXPECT_TRUE(mToasts.empty());

}

TEST_F(NorvaneCtrlTest, TheRememberedBandIsConnectedWithoutScanAndGetsNoDefaults)
{
    const std::string address = UseSeedWithADeviceAtStart();
    Remember(address, "KV-ZR");
    Start();
    // Recording begins right after Start, and the first frame already leaves INIT, so the list
    // opens with WAIT_LOCK.
    const auto states = StatesUntil(STATE::UPDATED);
    EXPECT_EQ(states,
        (std::vector<STATE> { STATE::WAIT_LOCK, STATE::PRE_CONNECT, STATE::CONNECTING, STATE::START_READ_STATUS,
            STATE::READ_STATUS, STATE::LOADING, STATE::UPDATED }));
    EXPECT_EQ(Band().scans, 0);
    EXPECT_EQ(Band().connects, std::vector<std::string> { address });
    EXPECT_FALSE(mCtrl->IsNeedSetDefaultValue());
    EXPECT_TRUE(Band().customWrites.empty());
    EXPECT_TRUE(Band().turnWristWrites.empty());
    // The profile goes to the band on this connection too; just the two default settings are left
    // out.
    EXPECT_EQ(Band().personWrites.size(), 1u);
    EXPECT_EQ(std::count(Band().commands.begin(), Band().commands.end(), "WriteCustomSetting"), 0);
}

TEST_F(NorvaneCtrlTest, ARememberedAddressWithoutNameIsFoundByScanningAgain)
{
    // A seed whose remembered address turns up only in a later scan.
    std::string address;
    int expectedScans = 0;
    // Looks for a seed and a scan number k where an address appears for the first time. An address
    // that is in lists[4] but not in lists[0] to lists[3] gives expectedScans = 4. Since k starts
    // at 2, one scan is never enough, and it ends at 10, the controller's limit of scans.
    for (uint32_t seed = 1; seed < 500 && address.empty(); ++seed) {
        const auto lists = ScanLists(seed, 10);
        for (int k = 2; k <= 10 && address.empty(); ++k) {
            for (const std::string& candidate : lists[k]) {
                bool seenBefore = false;
                for (int j = 0; j < k; ++j)
                    seenBefore = seenBefore || Contains(lists[j], candidate);
                if (!seenBefore) {
                    address = candidate;
                    expectedScans = k;
                    mSeed = seed;
                    // Leaves just the candidate loop; the two outer loops end because `address` is
                    // no longer empty.
                    break;
                }
            }
        }
    }
    ASSERT_FALSE(address.empty());
    Remember(address, "");
    Start();
    ASSERT_TRUE(StepUntilState(STATE::LOADING));
    EXPECT_EQ(Band().scans, expectedScans);
    EXPECT_EQ(Band().connects, std::vector<std::string> { address });
    // The band found is the remembered one: no defaults.
    EXPECT_FALSE(mCtrl->IsNeedSetDefaultValue());
    // The empty name was replaced by the one the scan reported, so the saved band now has both
    // parts.
    EXPECT_EQ(SaveData::LoadPrevConnectDevice()[1], "KV-ZR");
}

TEST_F(NorvaneCtrlTest, ScanningStopsAfterTenScansPerDisconnection)
{
    // Not among the simulated band's addresses.
    Remember("00:01:02:03:04:99", "");
    Start();
    Step(200);
    EXPECT_EQ(mCtrl->GetState(), STATE::PRE_CONNECT);
    EXPECT_EQ(Band().scans, NorvaneCtrl::DEVICE_SCAN_COUNT);
    EXPECT_EQ(mCtrl->GetDeviceScanCount(), 10);
    EXPECT_TRUE(Band().connects.empty());

    // A disconnection gives ten more.
    mCtrl->Disconnect();
    Step(200);
    // TestBand counts over the whole test, so this is 10 + 10, whereas the controller's own count
    // starts again with the disconnection.
    EXPECT_EQ(Band().scans, 20);
}

TEST_F(NorvaneCtrlTest, ThreeFailedAttemptsStopAutomaticReconnectionUntilABandIsPicked)
{
    // The name lets the controller try the address without finding it in a scan, and the simulated
    // band can't connect to it, so each attempt fails.
    Remember("00:01:02:03:04:99", "KV-ZR");
    Start();
    Step(200);
    EXPECT_EQ(Band().connects, std::vector<std::string>(3, "00:01:02:03:04:99"));
    EXPECT_EQ(mCtrl->GetState(), STATE::PRE_CONNECT);
    EXPECT_EQ(mCtrl->GetDeviceConnectCount(), 3);
    EXPECT_EQ(Band().GetState(), Norvane::STATE::PRE_CONNECT) << "the driver waits for a band";

    const auto picked = PickBand();
    ASSERT_TRUE(StepUntilState(STATE::UPDATED));
    EXPECT_EQ(Band().connects.back(), picked.address);
    // A band other than the remembered one.
    EXPECT_TRUE(mCtrl->IsNeedSetDefaultValue());
    EXPECT_EQ(Band().customWrites.size(), 1u);
    // A successful connection clears the count, so the three failures don't weigh on a later
    // reconnection.
    EXPECT_EQ(mCtrl->GetDeviceConnectCount(), 0);
}

TEST_F(NorvaneCtrlTest, TheNextLoadStartsExactly600SecondsAfterTheEndOfTheLast)
{
    Start();
    PickBand();
    ASSERT_TRUE(StepUntilState(STATE::UPDATED));
    const DateTime end = mCtrl->GetLastUpdateTime();
    // Emptied so that the five dates counted below come from the second load alone.
    mUpdateDates.clear();

    // Leaves the clock 0.1 s short of the interval. The 30 frames that follow don't move it, so
    // however many run, no load may start.
    Clock::Advance(599.9);
    Step(30);
    EXPECT_EQ(mCtrl->GetState(), STATE::UPDATED);
    // The rest is worked out from the clock, about 0.1 s, so rounding in the first advance can't
    // shift the total away from 600 s.
    Clock::Advance((end.AddSeconds(600) - Clock::Now()).TotalSeconds());
    Step();
    EXPECT_EQ(mCtrl->GetState(), STATE::LOADING);
    ASSERT_TRUE(StepUntilState(STATE::UPDATED));
    EXPECT_EQ(mUpdateDates.size(), 5u);
    EXPECT_EQ(mCtrl->GetLastUpdateTime(), end.AddSeconds(600));
    // No device information change for a repeated load.
    EXPECT_EQ(mDeviceInfoUpdates, 2);
}

// The band has one master: the load's reads go through the controller's queue, which runs
// during the load, so a screen's command is answered between two reads instead of after the load.
TEST_F(NorvaneCtrlTest, TheLoadReadsThroughTheQueueAndAScreensCommandRunsBetweenItsReads)
{
    Start();
    PickBand();
    ASSERT_TRUE(StepUntilState(STATE::LOADING));
    std::optional<STATE> answeredIn;
    int readsBefore = -1;
    // The callback refers to locals of this test, so the command must be answered before the test
    // body ends; waiting for UPDATED below gives it that time.
    mCtrl->EnequeueCmd(std::make_unique<NorvaneCmdReadBatteryLevel>([&](int, ERROR) {
        answeredIn = mCtrl->GetState();
        readsBefore = Band().originReads;
    }));
    bool readQueued = false;
    ASSERT_TRUE(StepUntil([&] {
        // Counted only once the battery command has been answered. Before that, the waiting
        // command could be the battery read itself and would prove nothing about the load.
        if (answeredIn && mCtrl->GetState() == STATE::LOADING && mCtrl->GetCmdQueue()->GetCount() > 0)
            readQueued = true;
        return mCtrl->GetState() == STATE::UPDATED;
    }));
    EXPECT_EQ(answeredIn, STATE::LOADING);
    // -1 would mean that the callback never ran.
    EXPECT_GE(readsBefore, 0);
    EXPECT_LT(readsBefore, 5) << "answered before the load's last five-minute read";
    EXPECT_TRUE(readQueued) << "a read of the load waited in the controller's queue";
    EXPECT_EQ(Band().originReads, 5);
    EXPECT_TRUE(mCtrl->GetNorvaneDB()->IsLoadFull());
}

TEST_F(NorvaneCtrlTest, ACancelledLoadRestartsAsSoonAsTheScreenLetsGo)
{
    Start();
    PickBand();
    ASSERT_TRUE(StepUntilState(STATE::LOADING));
    // The result tells whether a running load was cancelled: true here, false further down, where
    // nothing is loading.
    EXPECT_TRUE(mCtrl->SetWaitLoadFormBand(true));
    // A cancelled load also ends in UPDATED; what sets it apart is that the database is not marked
    // full.
    ASSERT_TRUE(StepUntilState(STATE::UPDATED));
    EXPECT_FALSE(mCtrl->GetNorvaneDB()->IsLoadFull());
    // While the screen holds the band nothing is loaded.
    Step(60);
    EXPECT_EQ(mCtrl->GetState(), STATE::UPDATED);
    EXPECT_TRUE(mCtrl->SetWaitLoadFormBand(false));
    // The clock has not moved, so this load starts because the last one was cut short and not
    // because 600 seconds have gone by.
    Step();
    EXPECT_EQ(mCtrl->GetState(), STATE::LOADING);
    EXPECT_FALSE(mCtrl->IsLoadFromBandCanceled());

    // Holding the band while nothing loads cancels nothing.
    ASSERT_TRUE(StepUntilState(STATE::UPDATED));
    EXPECT_TRUE(mCtrl->GetNorvaneDB()->IsLoadFull());
    EXPECT_FALSE(mCtrl->SetWaitLoadFormBand(true));
    EXPECT_FALSE(mCtrl->SetWaitLoadFormBand(false));
    Step(5);
    EXPECT_EQ(mCtrl->GetState(), STATE::UPDATED);
}

// The test runs once for each state listed in the instantiation below, with GetParam giving the
// state in which the link is lost.
class NorvaneCtrlLostLinkTest : public NorvaneCtrlTest, public ::testing::WithParamInterface<STATE> { };

TEST_P(NorvaneCtrlLostLinkTest, GoesBackToReconnectingInTheSameFrame)
{
    Start();
    const auto picked = PickBand();
    ASSERT_TRUE(StepUntilState(GetParam())) << ToString(GetParam());
    mLog.clear();
    // Acts on the band alone. The controller isn't told and has to notice by itself in the single
    // frame that follows.
    Band().DropLink();
    Step();
    EXPECT_EQ(mCtrl->GetState(), STATE::PRE_CONNECT);
    EXPECT_FALSE(mCtrl->GetConncetedDeviceInfo().has_value());
    EXPECT_EQ(mCtrl->GetDeviceScanCount(), 0);
    EXPECT_FALSE(Norvane::IsConnectedState(Band().GetState())) << "the driver let the link go";
    if (GetParam() == STATE::START_READ_STATUS) {
        // Lost before the band was remembered: nothing to reconnect to until a band is picked.
        Step(60);
        EXPECT_EQ(Band().connects.size(), 1u);
        EXPECT_FALSE(SaveData::LoadPrevConnectDevice()[0].has_value());
        return;
    }
    // The remembered band is asked for again.
    ASSERT_TRUE(StepUntil([this] { return Band().connects.size() >= 2; }));
    EXPECT_EQ(Band().connects[1], picked.address);
}

// The state's text becomes part of the test name, so ToString must give letters, digits and
// underscores only, as GoogleTest demands.
INSTANTIATE_TEST_SUITE_P(ConnectedStates, NorvaneCtrlLostLinkTest,
    ::testing::Values(STATE::START_READ_STATUS, STATE::READ_STATUS, STATE::WRITE_DEFAULT_VALUE, STATE::LOADING,
        STATE::UPDATED),
    [](const auto& p) { return ToString(p.param); });

TEST(NorvaneCtrlErrorTest, EveryFlagHasItsTextInFlagOrder)
{
    const test::ProcessState state;
    // The rows are deliberately not in flag order: the table begins with R and D, while the
    // combined cases expect B first and R last. Texts given out in table order would fail.
    StringTable::SetRows(std::make_shared<std::vector<loc_string>>(std::vector<loc_string> {
        test::Row("failed_read", "R"), test::Row("msg_disconnected", "D"),
        test::Row("invalid_bluetooth", "B"), test::Row("pwd_incorrect", "P"),
        test::Row("device_not_found", "N"), test::Row("failed_write", "W") }));
    StringTable::SetLanguage(SystemLanguage::English);
    struct Case {
        ERROR error;
        std::vector<std::string> texts;
    };
    // 63 is binary 111111, all six flags at once, so it expects all six texts. The case before it
    // names its two flags in reverse, to show that the order comes from the flags.
    const Case cases[] = {
        { ERROR::NONE, {} },
        { ERROR::BLUETOOTH_DISABLED, { "B" } },
        { ERROR::DISCONNECTED, { "D" } },
        { ERROR::PASSWORD_FAIL, { "P" } },
        { ERROR::DEVICE_NOT_FOUND, { "N" } },
        { ERROR::WRITE_DATA_FAIL, { "W" } },
        { ERROR::READ_DATA_FAIL, { "R" } },
        { ERROR::READ_DATA_FAIL | ERROR::DISCONNECTED, { "D", "R" } },
        { static_cast<ERROR>(63), { "B", "D", "P", "N", "W", "R" } },
    };
    // Used without a scene or Init: turning flags into texts and toasting them needs no more than
    // the string table and OnShowToast.
    NorvaneCtrl ctrl;
    std::vector<std::string> toasts;
    ctrl.OnShowToast = [&toasts](const std::string& text) { toasts.push_back(text); };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToString(c.error));
        EXPECT_EQ(NorvaneCtrl::ErrorToString(c.error), c.texts);
        toasts.clear();
        EXPECT_EQ(ctrl.ShowError(c.error), c.error != ERROR::NONE);
        EXPECT_EQ(toasts, c.texts);
    }
}

TEST_F(NorvaneCtrlTest, FailedStatusReadsAreToastedAndKeepNoRecordSoNoDefaultsAreWritten)
{
    Start();
    // Set after Start, because Band() goes through mCtrl, which is null until the scene is built.
    // The band still carries out its operations; only the error it reports is changed.
    Band().error = ERROR::READ_DATA_FAIL | ERROR::DISCONNECTED;
    PickBand();
    ASSERT_TRUE(StepUntilState(STATE::LOADING));
    // Four reads and the profile write, each with both texts in flag order.
    std::vector<std::string> expected;
    // Five commands with two texts each make ten toasts.
    for (int i = 0; i < 5; ++i) {
        expected.push_back("Disconnected.");
        expected.push_back("Read failed.");
    }
    EXPECT_EQ(mToasts, expected);
    EXPECT_EQ(mCtrl->GetCustomSettingData(), nullptr);
    EXPECT_EQ(mCtrl->GetNightTurnWristeData(), nullptr);
    EXPECT_EQ(mCtrl->GetSettingSocialMsgData(), nullptr);
    EXPECT_EQ(mCtrl->GetBatteryLevel(), 0);
    EXPECT_TRUE(Band().customWrites.empty());
    EXPECT_TRUE(Band().turnWristWrites.empty());
    // The settings screens' writes do nothing without a record.
    mCtrl->WriteCustomSetting();
    mCtrl->WriteNightTurnWriste();
    mCtrl->WriteSettingSocialMsgData();
    // Checked before another frame runs, since the load puts its own reads into this queue and it
    // would no longer be idle.
    EXPECT_TRUE(mCtrl->GetCmdQueue()->IsIdle());
    // A load with a driver error is not full.
    ASSERT_TRUE(StepUntilState(STATE::UPDATED));
    EXPECT_FALSE(mCtrl->GetNorvaneDB()->IsLoadFull());
}

// A page that queues a battery read with a callback into itself.
class BatteryScreen : public ComponentT<BatteryScreen> {
public:
    void Ask(NorvaneCtrl& ctrl)
    {
        ctrl.EnequeueCmd(std::make_unique<NorvaneCmdReadBatteryLevel>([this](int level, ERROR error) {
            // The callback captures `this`, so it must not run once the component is gone. The
            // token passed with the command lets the queue find that out and drop the callback.
            level_ = level;
            errors.push_back(error);
            ++*calls;
        }),
            mGuard.GetToken());
    }
    // Points to a counter in the fixture, which can still be read after the screen is destroyed.
    // It must be set before Ask, because the callback writes through it.
    int* calls = nullptr;
    int level_ = -1;
    std::vector<ERROR> errors;

private:
    CallbackGuard mGuard;
};

class NorvaneCtrlCallbackTest : public NorvaneCtrlTest {
protected:
    BatteryScreen& AddScreen()
    {
        // Needs the loaded scene, so call it after Start.
        auto& screen = mLoop.Scenes().ActiveScene().Root().AddChild("BatteryScreen").AddComponent<BatteryScreen>();
        screen.calls = &mCalls;
        return screen;
    }
    int mCalls = 0;
};

TEST_F(NorvaneCtrlCallbackTest, ALivingScreenGetsItsResult)
{
    Start();
    PickBand();
    ASSERT_TRUE(StepUntilState(STATE::UPDATED));
    BatteryScreen& screen = AddScreen();
    screen.Ask(*mCtrl);
    ASSERT_TRUE(StepUntil([this] { return mCalls > 0; }, 10));
    EXPECT_EQ(screen.errors, std::vector<ERROR> { ERROR::NONE });
    EXPECT_GE(screen.level_, 0);
}

TEST_F(NorvaneCtrlCallbackTest, AScreenDestroyedBeforeItsCommandRanGetsNoCallback)
{
    Start();
    PickBand();
    ASSERT_TRUE(StepUntilState(STATE::UPDATED));
    BatteryScreen& screen = AddScreen();
    screen.Ask(*mCtrl);
    // No frame runs between Ask and this line, so the command is still waiting in the queue when
    // its screen goes.
    screen.Owner().Destroy();
    Step(10);
    EXPECT_EQ(mCalls, 0);
    EXPECT_TRUE(mCtrl->GetCmdQueue()->IsIdle());
    EXPECT_TRUE(std::any_of(mLog.begin(), mLog.end(),
        [](const std::string& l) { return l.find("the screen of a command is gone") != std::string::npos; }));
}

// A command already started when the link drops reports after the next connection, with the
// driver's error of that moment; only while its screen lives.
class NorvaneCtrlWaitingCommandTest : public NorvaneCtrlCallbackTest, public ::testing::WithParamInterface<bool> { };

TEST_P(NorvaneCtrlWaitingCommandTest, ReportsAfterReconnectionOnlyToALivingScreen)
{
    const bool destroyScreen = GetParam();
    Start();
    PickBand();
    ASSERT_TRUE(StepUntilState(STATE::UPDATED));
    BatteryScreen& screen = AddScreen();
    screen.Ask(*mCtrl);
    // Two frames are enough for the queue to take the command and start it, but not to finish it,
    // which the next line makes sure of.
    Step(2);
    ASSERT_EQ(mCtrl->GetCmdQueue()->GetState(), NorvaneCmdQueue::STATE::WAIT_CMD);
    Band().DropLink();
    // Stays set until after the first READ_STATUS frame below, so that the waiting command finds
    // it when it reports.
    Band().error = ERROR::DISCONNECTED;
    Step();
    ASSERT_EQ(mCtrl->GetState(), STATE::PRE_CONNECT);
    EXPECT_EQ(mCtrl->GetCmdQueue()->GetState(), NorvaneCmdQueue::STATE::WAIT_CMD);
    if (destroyScreen)
        screen.Owner().Destroy();
    Step();

    // Without this the controller would go back to the remembered band by itself; now the pick
    // alone brings the connection back.
    mCtrl->SetAutoConnect(false);
    PickBand();
    ASSERT_TRUE(StepUntilState(STATE::READ_STATUS));
    Step();
    // Cleared only after the frame in which the waiting command reports. Cleared earlier, the
    // callback would get NONE; left set, the commands that follow would report the error too.
    Band().error = ERROR::NONE;
    ASSERT_TRUE(StepUntilState(STATE::UPDATED));
    // In this branch `screen` refers to a destroyed component, so only the fixture's counter may
    // be read.
    if (destroyScreen) {
        EXPECT_EQ(mCalls, 0);
    } else {
        EXPECT_EQ(mCalls, 1);
        EXPECT_EQ(screen.errors, std::vector<ERROR> { ERROR::DISCONNECTED });
    }
}

INSTANTIATE_TEST_SUITE_P(Screen, NorvaneCtrlWaitingCommandTest, ::testing::Bool(),
    [](const auto& p) { return p.param ? std::string("Destroyed") : std::string("Living"); });

// Records the Android bridge's own operations.
class FakeAndroidOps : public AndroidDriverOps {
public:
    bool IsLocked() override { return locked; }
    void SetLock(bool tf) override
    {
        locks.push_back(tf);
        locked = tf;
    }
    void SetDebugLog(bool enabled) override { debugLog = enabled; }
    void SetNotificationText(const std::string& text, const std::string& title, const std::string& description) override
    {
        notificationText = { text, title, description };
    }
    void StartNotificationCheckService() override { ++checkServiceStarts; }
    bool IsEnabledNotificationListener() override { return listenerEnabled; }
    void ShowNotificationListenerServiceSettings() override { ++listenerSettingsShown; }

    // Starts locked, so the controller has something to release.
    bool locked = true;
    std::vector<bool> locks;
    // Empty until the controller sets it, which tells "never called" from "called with false".
    std::optional<bool> debugLog;
    std::vector<std::string> notificationText;
    int checkServiceStarts = 0;
    bool listenerEnabled = false;
    int listenerSettingsShown = 0;
};

TEST_F(NorvaneCtrlTest, TheAndroidBridgeIsUnlockedAfterASecondAndToldItsTexts)
{
    auto ops = std::make_shared<FakeAndroidOps>();
    // Start can't be used here: the operations have to be given to the controller after the scene
    // creates it and before Init, which already uses them.
    mLoop.Scenes().LoadSceneNow("Main");
    mCtrl->SetAndroidDriverOps(ops);
    mCtrl->Init();
    EXPECT_EQ(ops->debugLog, std::optional<bool>(true));
    EXPECT_EQ(ops->notificationText, (std::vector<std::string> { "Resident", "Channel", "Channel description" }));

    // This frame only leaves INIT. The next three add up to 0.75 s and the lock stays; the fourth
    // makes 1.0 s and releases it. Quarters are exact in binary, so the sum is exactly 1.
    Step(1, 0.25f); // INIT
    Step(3, 0.25f);
    EXPECT_EQ(mCtrl->GetState(), STATE::WAIT_LOCK);
    EXPECT_TRUE(ops->locks.empty());
    Step(1, 0.25f);
    EXPECT_EQ(mCtrl->GetState(), STATE::PRE_CONNECT);
    EXPECT_EQ(ops->locks, std::vector<bool> { false });

    PickBand();
    ASSERT_TRUE(StepUntilState(STATE::START_READ_STATUS));
    EXPECT_EQ(ops->checkServiceStarts, 1);
    EXPECT_FALSE(mCtrl->IsEnabledNotificationListener());
    mCtrl->ShowNotificationListenerServiceSettings();
    EXPECT_EQ(ops->listenerSettingsShown, 1);
}

TEST_F(NorvaneCtrlTest, CancelConnectOnlyWhileConnecting)
{
    Start();
    ASSERT_TRUE(StepUntilState(STATE::PRE_CONNECT));
    // Outside CONNECTING the call changes nothing, not even automatic connection, which it turns
    // off further down.
    mCtrl->CancelConnect();
    EXPECT_EQ(mCtrl->GetState(), STATE::PRE_CONNECT);
    EXPECT_TRUE(mCtrl->IsAutoConnect());

    PickBand();
    ASSERT_TRUE(StepUntilState(STATE::CONNECTING));
    mCtrl->CancelConnect();
    EXPECT_EQ(mCtrl->GetState(), STATE::CANCEL_CONNECTING);
    EXPECT_FALSE(mCtrl->IsAutoConnect());
    ASSERT_TRUE(StepUntilState(STATE::PRE_CONNECT));
    // The band connected meanwhile and was let go again; nothing reconnects on its own.
    Step(120);
    EXPECT_EQ(mCtrl->GetState(), STATE::PRE_CONNECT);
    EXPECT_EQ(Band().connects.size(), 1u);
    EXPECT_FALSE(Band().IsConnected());
}

TEST_F(NorvaneCtrlTest, ATemporaryDisconnectionHoldsUntilReleasedThenStartsOver)
{
    Start();
    const auto picked = PickBand();
    ASSERT_TRUE(StepUntilState(STATE::UPDATED));
    mCtrl->SetTemporalyDisconnect(true);
    // Both this change and the release below take effect in the call itself, with no frame in
    // between.
    EXPECT_EQ(mCtrl->GetState(), STATE::TEMPORALY_DISCONNECT);
    EXPECT_FALSE(mCtrl->GetConncetedDeviceInfo().has_value());
    Step(120);
    EXPECT_EQ(mCtrl->GetState(), STATE::TEMPORALY_DISCONNECT);
    EXPECT_FALSE(Band().IsConnected());
    // Still the first connection: the hold also keeps the remembered band from being connected
    // again.
    EXPECT_EQ(Band().connects.size(), 1u);

    mCtrl->SetTemporalyDisconnect(false);
    EXPECT_EQ(mCtrl->GetState(), STATE::INIT);
    ASSERT_TRUE(StepUntil([this] { return Band().connects.size() >= 2; }));
    EXPECT_EQ(Band().connects[1], picked.address);
}

TEST(NorvaneCtrlRegistryTest, IsRegisteredForLayouts)
{
    // Must come first: both the lookup below and the layout loader need the type to be registered.
    RegisterConnectionComponentTypes();
    const auto* entry = ComponentTypes::Find("NorvaneCtrl");
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->create);
    EXPECT_EQ(entry->properties.count("DataUploader"), 1u);
    EXPECT_EQ(entry->properties.count("NorvaneStateText"), 1u);

    // A layout that names the component builds it with the references it names.
    test::ProcessState state(test::ProcessState::DATA::FRESH_FOLDER);
    test::UiTestScene scene;
    // The two references are object names within this layout. "Uploader" is resolved to the
    // DataUploader component on that object, "StateText" to the object itself.
    const char* layout = R"({ "root": { "name": "Host", "children": [
        { "name": "Uploader", "components": [ { "type": "DataUploader" } ] },
        { "name": "StateText" },
        { "name": "NorvaneCtrl", "components": [
          { "type": "NorvaneCtrl", "DataUploader": "Uploader", "NorvaneStateText": "StateText" } ] } ] } })";
    LayoutLoader::LoadFromString(layout, "layouts/norvane_ctrl_test.json", scene.Root());
    auto* ctrl = scene.Get<NorvaneCtrl>("NorvaneCtrl");
    ASSERT_NE(ctrl, nullptr);
    EXPECT_EQ(ctrl->DataUploaderRef, scene.Get<DataUploader>("Uploader"));
    // The comparison above would also pass with null on both sides; this rules that out.
    EXPECT_NE(ctrl->DataUploaderRef, nullptr);
    EXPECT_EQ(ctrl->NorvaneStateText, scene.Find("StateText"));

    // A reference to an object the layout does not have fails the load, naming it.
    const std::string broken = std::string(layout).replace(std::string(layout).find("\"StateText\" }"), 13, "\"Nothing\" }");
    try {
        LayoutLoader::LoadFromString(broken, "layouts/norvane_ctrl_broken.json", scene.Root());
        ADD_FAILURE() << "a missing reference loaded";
    } catch (const std::exception& e) {
        // The layout's file name has to be in the message, so that a failed load can be traced to
        // its layout.
        EXPECT_NE(std::string(e.what()).find("norvane_ctrl_broken.json"), std::string::npos) << e.what();
    }
}

} // namespace
} // namespace nv

/*
 * Tests a queue that runs band commands one at a time, against a simulated band whose refusals,
 * errors and slow writes can be switched on. The fixture connects the band, then steps it before
 * the queue in every frame, so the queue sees a state in the same frame the band reaches it. A
 * command moves the queue from IDLE through EXECUTE to WAIT_CMD and reports through its callback
 * once the band is free. The band's list of started operations is read beside the callbacks, which
 * tells a command that never started from one still waiting to report.
 */
#include "BandTestSupport.h"

#include "band/NorvaneCmdClearDeviceData.h"
#include "band/NorvaneCmdQueue.h"
#include "band/NorvaneCmdReadBatteryLevel.h"
#include "band/NorvaneCmdReadCustomSettingData.h"
#include "band/NorvaneCmdReadNightTurnWristData.h"
#include "band/NorvaneCmdReadOriginData.h"
#include "band/NorvaneCmdReadSettingSocialMsg.h"
#include "band/NorvaneCmdReadSleepData.h"
#include "band/NorvaneCmdReadStep.h"
#include "band/NorvaneCmdWriteCustomSettingData.h"
#include "band/NorvaneCmdWriteNightTurnWristSetting.h"
#include "band/NorvaneCmdWritePersonInfo.h"
#include "band/NorvaneCmdWriteSettingSocialMsg.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace nv {
namespace {

using STATE = Norvane::STATE;
using ERROR = Norvane::ERROR;

// The simulated band with a failure switch and a record of the operations started on it.
class ScriptedBand : public NorvaneEditor {
public:
    // The seeded constructor uses the uniform generator, and the fixed seed gives every band in
    // these tests the same one.
    ScriptedBand()
        : NorvaneEditor(5u)
    {
    }

    // Replaces the simulated band's own error completely, so a test can report a failure although
    // the operation itself went through.
    ERROR error = ERROR::NONE;
    bool refuse = false;
    bool slowWrites = false; // writes keep the band busy until `busyFrames` run out
    int busyFrames = 0;
    std::vector<std::string> started;
    // Each of these stays empty until its write is called, then keeps the setting as it was at
    // that call and not as it was when the command was queued.
    std::optional<CustomSetting> writtenCustom;
    std::optional<FunctionSocailMsgData> writtenSocial;
    std::optional<NightTurnWristSetting> writtenWrist;
    std::vector<int> personInfo;
    int getErrorCalls = 0;

    ERROR GetError() override
    {
        ++getErrorCalls;
        return error;
    }
    // While frames are left the band claims to be busy whatever its real state, which is what
    // holds the queue back.
    STATE GetState() override { return busyFrames > 0 ? STATE::PROCESSING_COMMAND : NorvaneEditor::GetState(); }
    void Update(float dt) override
    {
        // The countdown takes the place of the real update, so the simulated band stands still
        // while a slow write lasts.
        if (busyFrames > 0)
            --busyFrames;
        else
            NorvaneEditor::Update(dt);
    }
    // The start is recorded first and the simulated band does the work only if it was not refused,
    // so a refusal never changes the band's state.
    bool ReadStep() override { return Start("ReadStep") && NorvaneEditor::ReadStep(); }
    bool ReadBatteryLevel() override { return Start("ReadBatteryLevel") && NorvaneEditor::ReadBatteryLevel(); }
    // This read and the two after it only record their start. The band stays ready, and the data
    // handed out is what the simulated band already holds.
    bool ReadCustomSettingData() override { return Start("ReadCustomSettingData"); }
    bool ReadNightTurnWristData() override { return Start("ReadNightTurnWristData"); }
    bool ReadSettingSocialMsg() override { return Start("ReadSettingSocialMsg"); }
    bool ClearDeviceData() override { return Start("ClearDeviceData") && NorvaneEditor::ClearDeviceData(); }
    bool WritePersonInfo(bool isMan, int height, int weight, int age, int stepAim) override
    {
        // Kept before the start is tried, so the values are here even when the write is refused.
        // The writes below do the same.
        personInfo = { isMan ? 1 : 0, height, weight, age, stepAim };
        return StartWrite("WritePersonInfo");
    }
    bool WriteCustomSetting(const CustomSetting& s) override
    {
        writtenCustom = s;
        return StartWrite("WriteCustomSetting");
    }
    bool WriteSettingSocialMsg(const FunctionSocailMsgData& s) override
    {
        writtenSocial = s;
        return StartWrite("WriteSettingSocialMsg");
    }
    bool WriteNightTurnWrist(const NightTurnWristSetting& s) override
    {
        writtenWrist = s;
        return StartWrite("WriteNightTurnWrist");
    }
    // A failed read leaves no record on a real band.
    std::shared_ptr<CustomSettingData> GetCustomSettingData() override
    {
        return error == ERROR::NONE ? NorvaneEditor::GetCustomSettingData() : nullptr;
    }

private:
    bool Start(const std::string& name)
    {
        // Refusal comes before the record, so the list holds accepted operations only.
        if (refuse)
            return false;
        started.push_back(name);
        return true;
    }
    bool StartWrite(const std::string& name)
    {
        if (!Start(name))
            return false;
        // The write starts in the queue's half of a frame, after the band's update. The next two
        // frames count down to 1 with the band still busy; the third reaches 0, and the queue can
        // report in that same frame.
        if (slowWrites)
            busyFrames = 3;
        return true;
    }
};

class NorvaneCmdQueueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The factory must be in place before Create is called, and the static cast on the next
        // line is valid only because this factory makes a ScriptedBand.
        Norvane::SetFactory([] { return std::make_shared<ScriptedBand>(); });
        mBand = std::static_pointer_cast<ScriptedBand>(Norvane::Create());
        // Leaves the band in WAITING_COMMAND, the state in which the queue can start a command.
        test::ConnectBand(*mBand);
        mQueue = std::make_unique<NorvaneCmdQueue>(mBand);
    }
    // The queue goes before the driver, which the saved state's end releases.
    void TearDown() override { mQueue.reset(); }

    test::ProcessState mState;

    // One frame: the driver first, then the queue, as the frame loop steps them.
    void Frame(int count = 1)
    {
        for (int i = 0; i < count; ++i) {
            mBand->Update(test::FRAME_DT);
            mQueue->Update();
            // Counted after both updates, so a callback sees the number of frames finished before
            // its own: one that runs in the third frame notes 2.
            ++mFrame;
        }
    }

    std::shared_ptr<ScriptedBand> mBand;
    std::unique_ptr<NorvaneCmdQueue> mQueue;
    int mFrame = 0;
};

TEST_F(NorvaneCmdQueueTest, TwoCommandsRunOneAfterTheOther)
{
    std::vector<std::string> events;
    mQueue->Enqueue(std::make_unique<NorvaneCmdReadStep>([&](int step, ERROR error) {
        events.push_back("step " + std::to_string(step) + " " + ToString(error) + " @" + std::to_string(mFrame));
    }));
    mQueue->Enqueue(std::make_unique<NorvaneCmdReadBatteryLevel>([&](int level, ERROR error) {
        EXPECT_GE(level, 0);
        EXPECT_LE(level, 4);
        events.push_back("battery " + ToString(error) + " @" + std::to_string(mFrame));
    }));
    // A waiting command alone makes the queue not idle, even though its state has not yet left
    // IDLE.
    EXPECT_FALSE(mQueue->IsIdle());
    EXPECT_TRUE(mBand->started.empty());

    Frame(); // frame 1: IDLE -> EXECUTE, nothing started
    EXPECT_TRUE(mBand->started.empty());
    EXPECT_EQ(mQueue->GetState(), NorvaneCmdQueue::STATE::EXECUTE);
    Frame(); // frame 2: the first starts
    EXPECT_EQ(mBand->started, std::vector<std::string>({ "ReadStep" }));
    EXPECT_EQ(mQueue->GetState(), NorvaneCmdQueue::STATE::WAIT_CMD);
    Frame(); // frame 3: it completed inside the start, so it reports now
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], "step 1000 NONE @2");
    EXPECT_EQ(mBand->started.size(), 1u);
    // The second command needs no IDLE step. After the first report the queue is back in EXECUTE,
    // so frame 4 starts it and frame 5 reports it, noted as @4.
    Frame(2);
    EXPECT_EQ(mBand->started, std::vector<std::string>({ "ReadStep", "ReadBatteryLevel" }));
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1], "battery NONE @4");
    EXPECT_TRUE(mQueue->IsIdle());
    // More frames must not repeat a report that was already given.
    Frame(3);
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(NorvaneCmdQueueTest, CommandQueuedDuringHeartDetectionWaits)
{
    ASSERT_TRUE(mBand->StartDetectHeart());
    int calls = 0;
    mQueue->Enqueue(std::make_unique<NorvaneCmdReadStep>([&](int, ERROR) { ++calls; }));
    Frame(30);
    // The queue has left IDLE but holds the command in EXECUTE for as long as heart detection
    // occupies the band.
    EXPECT_EQ(mQueue->GetState(), NorvaneCmdQueue::STATE::EXECUTE);
    EXPECT_TRUE(mBand->started.empty());
    EXPECT_EQ(calls, 0);

    mBand->StopDetectHeart();
    Frame(); // the band returns to WAITING_COMMAND, then the command starts in the same frame
    EXPECT_EQ(mBand->started.size(), 1u);
    Frame();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(mQueue->IsIdle());
}

TEST_F(NorvaneCmdQueueTest, BusyCommandReportsWhenTheBandIsFreeAndNextWaits)
{
    mBand->slowWrites = true;
    auto setting = std::make_shared<Norvane::CustomSetting>();
    std::vector<int> reportFrames;
    mQueue->Enqueue(std::make_unique<NorvaneCmdWriteCustomSettingData>(
        setting, [&](ERROR) { reportFrames.push_back(mFrame); }));
    mQueue->Enqueue(std::make_unique<NorvaneCmdWritePersonInfo>(
        true, 170, 60, 30, 9000, [&](ERROR) { reportFrames.push_back(mFrame); }));
    // A record changed after queuing is written in its changed form.
    setting->isOpenWearDetectSkin = Norvane::EFunctionStatus::SUPPORT_OPEN;

    Frame(2);
    ASSERT_EQ(mBand->started, std::vector<std::string>({ "WriteCustomSetting" }));
    ASSERT_TRUE(mBand->writtenCustom);
    EXPECT_EQ(mBand->writtenCustom->isOpenWearDetectSkin, Norvane::EFunctionStatus::SUPPORT_OPEN);
    Frame(2); // still busy: nothing reports, nothing else starts
    EXPECT_TRUE(reportFrames.empty());
    EXPECT_EQ(mBand->started.size(), 1u);
    // The first write starts in frame 2 and reports in frame 5, the second starts in frame 6 and
    // reports in frame 9. Ten more frames, 14 in all, cover both.
    Frame(10);
    ASSERT_EQ(reportFrames.size(), 2u);
    EXPECT_EQ(mBand->started, std::vector<std::string>({ "WriteCustomSetting", "WritePersonInfo" }));
    EXPECT_EQ(mBand->personInfo, std::vector<int>({ 1, 170, 60, 30, 9000 }));
    EXPECT_LT(reportFrames[0], reportFrames[1]);
    EXPECT_TRUE(mQueue->IsIdle());
}

TEST_F(NorvaneCmdQueueTest, RefusedCommandIsDroppedWithoutCallback)
{
    mBand->refuse = true;
    int calls = 0;
    mQueue->Enqueue(std::make_unique<NorvaneCmdReadStep>([&](int, ERROR) { ++calls; }));
    // One frame leaves IDLE and the next tries the command. The refusal drops it at once, so the
    // queue is idle without ever waiting for a result.
    Frame(2);
    EXPECT_TRUE(mQueue->IsIdle());
    Frame(5);
    EXPECT_EQ(calls, 0);

    // A command behind a refused one starts after the next IDLE step.
    mQueue->Enqueue(std::make_unique<NorvaneCmdReadStep>([&](int, ERROR) { ++calls; }));
    mQueue->Enqueue(std::make_unique<NorvaneCmdReadStep>([&](int, ERROR) { ++calls; }));
    Frame(2); // the first is refused
    EXPECT_FALSE(mQueue->IsIdle());
    mBand->refuse = false;
    // After a refusal the queue passes through IDLE again, so the second command needs three
    // frames: to leave IDLE, to start and to report.
    Frame(3);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(mQueue->IsIdle());
}

TEST_F(NorvaneCmdQueueTest, FailedReadStillCallsBackWithFlags)
{
    mBand->error = ERROR::DISCONNECTED | ERROR::READ_DATA_FAIL;
    bool called = false;
    // Starts as a real object, so finding null afterwards proves that the callback delivered it.
    std::shared_ptr<Norvane::CustomSettingData> got = std::make_shared<Norvane::CustomSettingData>();
    ERROR gotError = ERROR::NONE;
    mQueue->Enqueue(std::make_unique<NorvaneCmdReadCustomSettingData>(
        [&](std::shared_ptr<Norvane::CustomSettingData> data, ERROR error) {
            called = true;
            got = std::move(data);
            gotError = error;
        }));
    Frame(3);
    ASSERT_TRUE(called);
    EXPECT_EQ(got, nullptr);
    EXPECT_EQ(gotError, ERROR::DISCONNECTED | ERROR::READ_DATA_FAIL);

    int step = -1;
    mQueue->Enqueue(std::make_unique<NorvaneCmdReadStep>([&](int s, ERROR error) {
        step = s;
        gotError = error;
    }));
    // Set after the command is queued and still reported, since the error is asked for when the
    // command runs. The step count arrives beside the flag, so a callback has to check the error
    // before using the value.
    mBand->error = ERROR::READ_DATA_FAIL;
    Frame(3);
    EXPECT_EQ(step, 1000);
    EXPECT_EQ(gotError, ERROR::READ_DATA_FAIL);
}

TEST_F(NorvaneCmdQueueTest, EveryCommandDeliversItsResult)
{
    std::vector<std::string> got;
    auto social = std::make_shared<Norvane::FunctionSocailMsgData>();
    auto wrist = std::make_shared<Norvane::NightTurnWristSetting>();
    wrist->startTime->hour = 8;
    mQueue->Enqueue(std::make_unique<NorvaneCmdReadNightTurnWristData>(
        [&](std::shared_ptr<Norvane::NightTurnWristeData> d, ERROR) { got.push_back(d ? d->ToString() : "none"); }));
    mQueue->Enqueue(std::make_unique<NorvaneCmdReadSettingSocialMsg>(
        [&](std::shared_ptr<Norvane::FunctionSocailMsgData> d, ERROR) {
            // Compared by content with the band's own record, so it does not matter whether the
            // callback receives the same object.
            got.push_back(d && *d == *mBand->GetSettingSocialMsg() ? "social" : "other");
        }));
    mQueue->Enqueue(std::make_unique<NorvaneCmdWriteSettingSocialMsg>(social, [&](ERROR) { got.push_back("wsocial"); }));
    mQueue->Enqueue(std::make_unique<NorvaneCmdWriteNightTurnWristSetting>(wrist, [&](ERROR) { got.push_back("wwrist"); }));
    mQueue->Enqueue(std::make_unique<NorvaneCmdClearDeviceData>([&](ERROR e) { got.push_back("clear " + ToString(e)); }));
    // Both records are changed after they were queued. The commands share them with the caller, so
    // the writes must carry the new values.
    social->line = Norvane::EFunctionStatus::SUPPORT_OPEN;
    wrist->level = 9;
    // One step out of IDLE and two frames for each of the five commands make eleven; the rest is
    // slack.
    Frame(20);
    const std::vector<std::string> expected = {
        "open:True, start:0000/00/00 06:00:00 end:0000/00/00 23:00:00 level:5",
        "social",
        "wsocial",
        "wwrist",
        "clear NONE",
    };
    EXPECT_EQ(got, expected);
    ASSERT_TRUE(mBand->writtenSocial && mBand->writtenWrist);
    EXPECT_EQ(mBand->writtenSocial->line, Norvane::EFunctionStatus::SUPPORT_OPEN);
    EXPECT_EQ(mBand->writtenWrist->level, 9);
    EXPECT_EQ(mBand->writtenWrist->startTime->hour, 8);
    // Clearing the data ends the connection, yet the clear command still reported and the queue
    // emptied.
    EXPECT_EQ(mBand->GetState(), STATE::PRE_CONNECT);
    EXPECT_TRUE(mQueue->IsIdle());
}

TEST_F(NorvaneCmdQueueTest, RecordReadsDeliverTheirDayAndACommandNoLongerWantedNeverStarts)
{
    std::vector<std::string> got;
    auto unwanted = std::make_unique<NorvaneCmdReadStep>([&](int, ERROR) { got.push_back("step"); });
    {
        // This asker ends with the block, before the command is ever run. WantedWhile must not
        // keep it alive, or the command would still count as wanted.
        const auto asker = std::make_shared<const int>(0);
        unwanted->WantedWhile(asker);
    }
    // This one lives to the end of the test, so the origin read stays wanted. The sleep read names
    // no asker and runs regardless.
    const auto asker = std::make_shared<const int>(0);
    auto origin = std::make_unique<NorvaneCmdReadOriginData>(0, 200, [&](std::vector<Norvane::OriginData> records, ERROR error) {
        got.push_back("origin " + std::to_string(records.size()) + " " + ToString(error));
    });
    origin->WantedWhile(asker);
    mQueue->Enqueue(std::move(unwanted));
    mQueue->Enqueue(std::move(origin));
    mQueue->Enqueue(std::make_unique<NorvaneCmdReadSleepData>(1, [&](std::vector<Norvane::SleepData> records, ERROR error) {
        got.push_back("sleep " + std::to_string(records.size()) + " " + ToString(error));
    }));
    for (int frame = 0; frame < 100 && got.size() < 2; ++frame)
        Frame();
    // The band counts slots from 0: a read from slot 200 of 1…288 returns the 88 after slot 200.
    EXPECT_EQ(got, (std::vector<std::string> { "origin 88 NONE", "sleep 1 NONE" }));
    // Origin and sleep reads are not recorded by ScriptedBand, so an entry here could only come
    // from the step read.
    EXPECT_TRUE(mBand->started.empty()) << "the unwanted step read never reached the band";
    Frame(3);
    EXPECT_TRUE(mQueue->IsIdle());
}

TEST_F(NorvaneCmdQueueTest, QueuedCommandsWaitOutADisconnection)
{
    int calls = 0;
    mBand->Disconnect();
    mQueue->Enqueue(std::make_unique<NorvaneCmdReadStep>([&](int, ERROR) { ++calls; }));
    Frame(10);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(mQueue->IsIdle());
    test::ConnectBand(*mBand);
    // The queue has been waiting in EXECUTE, so two frames are enough after reconnecting: one
    // starts the command and one reports it.
    Frame(2);
    EXPECT_EQ(calls, 1);
}

TEST_F(NorvaneCmdQueueTest, CallbackMayQueueTheNextCommand)
{
    int calls = 0;
    mQueue->Enqueue(std::make_unique<NorvaneCmdReadStep>([&](int, ERROR) {
        ++calls;
        // The callback runs inside the queue's own update, so Enqueue has to work while a command
        // is being finished.
        mQueue->Enqueue(std::make_unique<NorvaneCmdReadStep>([&](int, ERROR) { ++calls; }));
    }));
    Frame(3);
    EXPECT_EQ(calls, 1);
    // The new command is picked up without going through IDLE, which is why two frames suffice
    // below.
    EXPECT_EQ(mQueue->GetState(), NorvaneCmdQueue::STATE::EXECUTE);
    Frame(2);
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(mQueue->IsIdle());
}

// Commands run on the driver their queue hands them: a queue without a driver keeps its
// commands and runs none; a write without its setting is refused on a driver.
TEST(NorvaneCmdTest, CommandsWithoutADriverOrASettingDoNotRun)
{
    int calls = 0;
    NorvaneCmdQueue queue(nullptr);
    queue.Enqueue(std::make_unique<NorvaneCmdReadStep>([&](int, ERROR) { ++calls; }));
    for (int i = 0; i < 3; ++i)
        queue.Update();
    EXPECT_EQ(calls, 0);
    // The command stays queued and is not dropped as a refused one would be.
    EXPECT_EQ(queue.GetCount(), 1u);

    ScriptedBand band;
    NorvaneCmdWriteCustomSettingData write(nullptr, [&](ERROR) { ++calls; });
    // The missing setting is noticed before the band is called, so nothing is recorded as started.
    EXPECT_FALSE(write.Execute(band));
    EXPECT_TRUE(band.started.empty());
    // A callback fires once however often the result is asked for.
    NorvaneCmdReadStep read([&](int, ERROR) { ++calls; });
    read.GetResult(band, ERROR::NONE);
    read.GetResult(band, ERROR::NONE);
    EXPECT_EQ(calls, 1);
}

} // namespace
} // namespace nv

/*
 * Drives a store's load of five days from a simulated band, frame by frame, and checks what was
 * asked of the band, which rows were stored and which days were reported. For each day the loader
 * reads the five-minute records from the slot after the newest stored one, then the sleep records;
 * the day is reported once its sleep step is done. RecordingBand logs those requests and can
 * refuse one or fail a write. The fixture's Frame steps the band before the store, and RunLoad
 * repeats it until the load ends. GetUpdateDateTimes empties its list, so each load's dates can be
 * compared only once.
 */
#include "storage/NorvaneDB.h"

#include "band/NorvaneCmdQueue.h"
#include "band/NorvaneCmdWriteCustomSettingData.h"
#include "band/NorvaneEditor.h"
#include "tests/storage/FaithfulBand.h"
#include "tests/storage/NorvaneDBTestSupport.h"
#include "tests/storage/StorageTestSupport.h"

#include <functional>
#include <string>
#include <utility>

namespace nv {
namespace {

using test::Origin;

constexpr float DT = 1.0f / 60;
// Bounds the loops, so a load that never ends fails its test instead of hanging it.
constexpr int MAX_FRAMES = 1000;

// The simulated band, remembering what the loader asked of it. A settings write keeps it busy
// for a few frames and fails; the five-minute read of one day can be refused.
class RecordingBand : public NorvaneEditor {
public:
    RecordingBand()
        : NorvaneEditor(1234)
    {
    }
    bool ReadOriginDataSingleDay(int day, int position) override
    {
        // Logged before the refusal below, so a refused read still counts as asked.
        originReads.emplace_back(day, position);
        ops.push_back("origin " + std::to_string(day));
        // A new read clears the error of an earlier write; otherwise GetError would blame the read
        // for it.
        mWriteFailed = false;
        if (day == refuseOriginDay)
            return false;
        return NorvaneEditor::ReadOriginDataSingleDay(day, position);
    }
    bool ReadSleepDataSingleDay(int day) override
    {
        sleepReads.push_back(day);
        ops.push_back("sleep " + std::to_string(day));
        mWriteFailed = false;
        return NorvaneEditor::ReadSleepDataSingleDay(day);
    }
    bool WriteCustomSetting(const CustomSetting& setting) override
    {
        ops.push_back("write");
        // The base class must accept the write first; one it turns down leaves neither the busy
        // time nor the error behind.
        if (!NorvaneEditor::WriteCustomSetting(setting))
            return false;
        // GetState reports a running command until three Update calls have counted this down. The
        // base band stands still during those calls.
        mBusyFrames = 3;
        mWriteFailed = true;
        return true;
    }
    STATE GetState() override { return mBusyFrames > 0 ? STATE::PROCESSING_COMMAND : NorvaneEditor::GetState(); }
    // Reports nothing but the simulated write failure; an error of the base class does not show
    // through here.
    ERROR GetError() override { return mWriteFailed ? ERROR::WRITE_DATA_FAIL : ERROR::NONE; }
    void Update(float dt) override
    {
        if (mBusyFrames > 0)
            --mBusyFrames;
        else
            NorvaneEditor::Update(dt);
    }

    // Day offset (0 is today) and the 1-based slot position the read starts from, in the order
    // asked.
    std::vector<std::pair<int, int>> originReads;
    std::vector<int> sleepReads;
    // Reads and writes in one list, so that a test can check their order relative to each other.
    std::vector<std::string> ops;
    // Day offsets start at 0, so -1 refuses none.
    int refuseOriginDay = -1;

private:
    int mBusyFrames = 0;
    bool mWriteFailed = false;
};

class NorvaneDBLoadTest : public test::StorageFixture {
protected:
    void SetUp() override
    {
        // The base fixture comes first, since the band and the store opened below work in the
        // environment it prepares.
        StorageFixture::SetUp();
        mBand = std::make_shared<RecordingBand>();
        Connect();
        mDB.Init(mBand);
    }

    void Connect() { test::ConnectBand(*mBand, DT); }

    // One frame: the driver steps, then the store. `between` runs before the store's step.
    void Frame(const std::function<void()>& between = {})
    {
        // The band steps first, so an answer it completes in this frame is there for the store's
        // step in the same frame.
        mBand->Update(DT);
        if (between)
            between();
        mDB.Update();
    }

    // Starts a load and runs frames until it ends, returning how many it took. The callback runs
    // before the band's step, so it sees the state the previous frame left and can cancel or
    // disconnect ahead of the next answer.
    int RunLoad(const std::function<void(int frame)>& eachFrame = {})
    {
        mDB.LoadFromBand();
        int frame = 0;
        for (; frame < MAX_FRAMES && !mDB.IsLoadEnd(); ++frame) {
            if (eachFrame)
                eachFrame(frame);
            Frame();
        }
        EXPECT_TRUE(mDB.IsLoadEnd()) << "the load ends within " << MAX_FRAMES << " frames";
        return frame;
    }

    size_t StoredOn(DateTime day) { return mDB.GetOriginData(day.Year(), day.Month(), day.Day()).size(); }

    // The days a complete load reports, in its order: today first, then backwards.
    std::vector<DateTime> FiveDays() const
    {
        std::vector<DateTime> days;
        for (int i = 0; i < NorvaneDB::LOAD_DAY_NUM; ++i)
            days.push_back(Clock::Today().AddDays(-i));
        return days;
    }

    // Declared before the store, so the store is destroyed first and this reference to the band
    // outlives it.
    std::shared_ptr<RecordingBand> mBand;
    NorvaneDB mDB;
};

class NorvaneDBLoadZoneTest : public NorvaneDBLoadTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override
    {
        // Set before the base SetUp so the band and store are made in this zone, and again after
        // it so the zone holds whatever that SetUp chose.
        SetZone(GetParam());
        NorvaneDBLoadTest::SetUp();
        SetZone(GetParam());
        Clock::SetLocal(DateTime(2024, 7, 1, 10, 7, 0));
    }
};

INSTANTIATE_TEST_SUITE_P(Zones, NorvaneDBLoadZoneTest, ::testing::Values("UTC", "Asia/Tokyo", "Europe/Berlin"),
    test::ZoneName);

TEST_P(NorvaneDBLoadZoneTest, AFullLoadIntoAnEmptyStoreAsksEveryDayFromItsFirstSlot)
{
    RunLoad();
    EXPECT_TRUE(mDB.IsLoadFull());
    // Each pair is day offset and position; a day with no rows starts at position 1.
    const std::vector<std::pair<int, int>> asked = { { 0, 1 }, { 1, 1 }, { 2, 1 }, { 3, 1 }, { 4, 1 } };
    EXPECT_EQ(mBand->originReads, asked);
    EXPECT_EQ(mBand->sleepReads, (std::vector<int> { 0, 1, 2, 3, 4 }));
    EXPECT_EQ(mDB.GetUpdateDateTimes(), FiveDays());
    EXPECT_TRUE(mDB.GetUpdateDateTimes().empty()) << "the dates are handed out once";
    for (DateTime day : FiveDays()) {
        // The simulated band counts slots from 0, the loader from 1: the day's first slot is
        // not returned.
        EXPECT_EQ(StoredOn(day), 287u) << day.ToString();
        EXPECT_EQ(mDB.GetSleepData(day.Year(), day.Month(), day.Day()).size(), 1u) << day.ToString();
    }
    EXPECT_EQ(StoredOn(Clock::Today().AddDays(-5)), 0u);
}

TEST_P(NorvaneDBLoadZoneTest, ALoadRepeatedLaterAsksOnlyForTheSlotsAfterTheNewestStored)
{
    RunLoad();
    mDB.GetUpdateDateTimes();
    // Cleared so that the lists hold the second load's requests alone.
    mBand->originReads.clear();
    mBand->sleepReads.clear();
    Clock::Advance(600);
    RunLoad();
    // Every day already ends at 23:55 (the band reports today's future slots too): no 5-minute
    // reads, the sleep records of all five days again.
    EXPECT_TRUE(mBand->originReads.empty());
    EXPECT_EQ(mBand->sleepReads.size(), 5u);
    EXPECT_EQ(mDB.GetUpdateDateTimes(), FiveDays());
    EXPECT_TRUE(mDB.IsLoadFull());
    EXPECT_EQ(StoredOn(Clock::Today()), 287u);
}

TEST_F(NorvaneDBLoadTest, EachDayIsAskedFromTheSlotAfterItsNewestStoredRecord)
{
    const DateTime today = Clock::Today();
    // The position asked is minutes / 5 + 2: one for counting from 1, one to step past the stored
    // slot. So 605 / 5 + 2 = 123 and 1430 / 5 + 2 = 288, while 1435 gives 289, beyond the day's
    // 288 slots. Day 3 has no rows and is asked from 1.
    mDB.StoreToDB(std::vector {
        Origin(today.AddMinutes(600)),
        Origin(today.AddMinutes(605)), // 10:05 -> position 123
        Origin(today.AddDays(-1).AddMinutes(1430)), // 23:50 -> position 288
        Origin(today.AddDays(-2).AddMinutes(1435)), // 23:55 -> not asked
        Origin(today.AddDays(-4)), // 00:00 -> position 2
    });
    RunLoad();
    const std::vector<std::pair<int, int>> asked = { { 0, 123 }, { 1, 288 }, { 3, 1 }, { 4, 2 } };
    EXPECT_EQ(mBand->originReads, asked);
    EXPECT_EQ(mBand->sleepReads, (std::vector<int> { 0, 1, 2, 3, 4 }));
    EXPECT_EQ(mDB.GetUpdateDateTimes(), FiveDays());
}

TEST_F(NorvaneDBLoadTest, ACancelDuringTheFiveMinuteReadEndsAfterStoringItWithoutReportingTheDay)
{
    RunLoad([&](int) {
        // Two reads asked and the band busy means yesterday's five-minute read is in flight. The
        // cancel lets it finish but skips that day's sleep read, so only today is reported.
        if (mBand->originReads.size() == 2 && mBand->GetState() == Norvane::STATE::PROCESSING_COMMAND)
            mDB.CancelLoadFromBand();
    });
    EXPECT_EQ(mBand->originReads.size(), 2u);
    EXPECT_EQ(mBand->sleepReads.size(), 1u);
    EXPECT_EQ(mDB.GetUpdateDateTimes(), std::vector<DateTime> { Clock::Today() });
    EXPECT_FALSE(mDB.IsLoadFull());
    EXPECT_EQ(StoredOn(Clock::Today().AddDays(-1)), 287u) << "the read in flight is still stored";
    EXPECT_FALSE(mDB.CancelLoadFromBand()) << "nothing to cancel once idle";
}

TEST_F(NorvaneDBLoadTest, ACancelDuringTheSleepReadEndsAfterThatDayButIsNotFull)
{
    RunLoad([&](int) {
        if (mBand->sleepReads.size() == 2)
            mDB.CancelLoadFromBand();
    });
    EXPECT_EQ(mBand->originReads.size(), 2u);
    EXPECT_EQ(mDB.GetUpdateDateTimes(), (std::vector<DateTime> { Clock::Today(), Clock::Today().AddDays(-1) }));
    // Three older days were not read: an upload now could leave them behind.
    EXPECT_FALSE(mDB.IsLoadFull());
}

TEST_F(NorvaneDBLoadTest, ABusyDriverEndsTheLoadAtOnce)
{
    // Occupies the band with a command outside the load. The store was initialised without a host
    // queue, so it does not wait for its turn.
    mBand->StartDetectHeart();
    mDB.LoadFromBand();
    // LoadFromBand only starts the load; the busy band is noticed in the store's next Update.
    EXPECT_FALSE(mDB.IsLoadEnd());
    Frame();
    EXPECT_TRUE(mDB.IsLoadEnd());
    EXPECT_FALSE(mDB.IsLoadFull());
    EXPECT_TRUE(mBand->originReads.empty());
    EXPECT_TRUE(mDB.GetUpdateDateTimes().empty());
}

// The load shares the band with the host's queue: a command that has the band when the load
// asks is waited for, one queued later runs in turn, and a failure of theirs is not the load's.
TEST_F(NorvaneDBLoadTest, ReadsTakeTheirTurnInTheHostsQueueBesideOtherCommands)
{
    NorvaneCmdQueue queue(mBand);
    // Initialised again, now with the host's queue; from here the test must step that queue
    // itself, as Frame does not.
    mDB.Init(mBand, queue);
    std::vector<Norvane::ERROR> writes;
    const auto write = [&] {
        queue.Enqueue(std::make_unique<NorvaneCmdWriteCustomSettingData>(
            std::make_shared<Norvane::CustomSetting>(), [&](Norvane::ERROR error) { writes.push_back(error); }));
    };
    write();
    queue.Update();
    queue.Update();
    ASSERT_EQ(mBand->GetState(), Norvane::STATE::PROCESSING_COMMAND) << "the write has the band";

    mDB.LoadFromBand();
    bool queuedLate = false;
    for (int frame = 0; frame < MAX_FRAMES && !mDB.IsLoadEnd(); ++frame) {
        Frame();
        queue.Update();
        if (!queuedLate && mBand->sleepReads.size() == 5) {
            write(); // behind the last read: it fails between that read and the load's end
            queuedLate = true;
        }
    }
    // The load can end while the late write is still queued or running. Emptying the queue lets
    // its callback run before the results are compared.
    for (int frame = 0; frame < MAX_FRAMES && !queue.IsIdle(); ++frame) {
        mBand->Update(DT);
        queue.Update();
    }

    ASSERT_TRUE(mDB.IsLoadEnd());
    EXPECT_TRUE(mDB.IsLoadFull());
    EXPECT_EQ(mDB.GetUpdateDateTimes(), FiveDays());
    // The load's first read waits behind the early write, and the late write lands after the last
    // read, with none slipping in between.
    const std::vector<std::string> ops = { "write", "origin 0", "sleep 0", "origin 1", "sleep 1", "origin 2", "sleep 2",
        "origin 3", "sleep 3", "origin 4", "sleep 4", "write" };
    EXPECT_EQ(mBand->ops, ops);
    EXPECT_EQ(writes, std::vector<Norvane::ERROR>(2, Norvane::ERROR::WRITE_DATA_FAIL));
}

TEST_F(NorvaneDBLoadTest, AReadTheBandRefusesStoresNothingTheLoadGoesOnAndIsNotFull)
{
    mBand->refuseOriginDay = 1;
    RunLoad();
    EXPECT_EQ(mBand->sleepReads, (std::vector<int> { 0, 1, 2, 3, 4 }));
    // The refused day is reported as well, because its sleep read went through; only IsLoadFull
    // tells that something is missing.
    EXPECT_EQ(mDB.GetUpdateDateTimes(), FiveDays());
    EXPECT_EQ(StoredOn(Clock::Today().AddDays(-1)), 0u);
    EXPECT_EQ(StoredOn(Clock::Today().AddDays(-2)), 287u);
    EXPECT_FALSE(mDB.IsLoadFull()) << "a day is missing: an upload now could pass it by";
}

TEST_F(NorvaneDBLoadTest, ALinkLostDuringAReadEndsTheLoadAndKeepsTheDaysAlreadyStored)
{
    bool dropped = false;
    RunLoad([&](int) {
        // The third read is for the day before yesterday. The link drops before the band's next
        // step, so no answer arrives and that day keeps no rows.
        if (!dropped && mBand->originReads.size() == 3) {
            mBand->Disconnect();
            dropped = true;
        }
    });
    EXPECT_FALSE(mDB.IsLoadFull());
    EXPECT_EQ(mDB.GetUpdateDateTimes(), (std::vector<DateTime> { Clock::Today(), Clock::Today().AddDays(-1) }));
    EXPECT_EQ(StoredOn(Clock::Today().AddDays(-1)), 287u);
    EXPECT_EQ(StoredOn(Clock::Today().AddDays(-2)), 0u);
}

TEST_F(NorvaneDBLoadTest, WithoutADriverTheLoadEndsAtOnce)
{
    NorvaneDB db;
    db.Init(nullptr);
    db.LoadFromBand();
    // One step is enough: with no driver there is nothing to wait for.
    db.Update();
    EXPECT_TRUE(db.IsLoadEnd());
    EXPECT_FALSE(db.CheckStateWaitingCommand());
}

TEST_F(NorvaneDBLoadTest, AnSqlFailureEndsTheLoadAndReachesTheHost)
{
    mDB.LoadFromBand();
    Frame(); // asks for today's records
    // Removes the table between the request and its answer, so that the insert is what fails.
    mDB.GetDatabase()->ExecuteNonQuery("DROP TABLE ORIGIN_DATA");
    // The answer comes through the command queue a few frames later; storing it throws.
    bool thrown = false;
    for (int frame = 0; frame < MAX_FRAMES && !thrown && !mDB.IsLoadEnd(); ++frame) {
        try {
            Frame();
        } catch (const SqliteException&) {
            // The exception passes out of the store's Update to whoever steps it. The load must
            // already be ended by then, or the next frame would run the same insert again.
            thrown = true;
        }
    }
    EXPECT_TRUE(thrown);
    EXPECT_TRUE(mDB.IsLoadEnd());
    EXPECT_NO_THROW(Frame()) << "the ended load does not retry the statement";
}

TEST_F(NorvaneDBLoadTest, LoadFromBandDuringALoadStartsAgainFromToday)
{
    RunLoad([&](int frame) {
        if (frame == 6) {
            mDB.LoadFromBand();
            // Drops what the first load asked, leaving the restarted one's requests. LoadFromBand
            // sends no read itself, so none of the new ones is lost here.
            mBand->sleepReads.clear();
        }
    });
    EXPECT_EQ(mBand->sleepReads, (std::vector<int> { 0, 1, 2, 3, 4 })) << "the restarted load begins with today";
    // Each day appears once, so the restart leaves no duplicates from the interrupted load.
    EXPECT_EQ(mDB.GetUpdateDateTimes(), FiveDays());
}

} // namespace
} // namespace nv

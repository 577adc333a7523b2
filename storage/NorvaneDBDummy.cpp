// Development data: years of generated band records written from a background thread.
#include "storage/NorvaneDB.h"

#include "band/NVLog.h"
#include "band/NorvaneDummyDataCreator.h"
#include "platform/Clock.h"
#include "platform/DebugLog.h"
#include "platform/Format.h"

#include <chrono>

namespace nv {
namespace {

// Fills the store with generated records on a background thread, one day per pass: the checks run
// on the caller's thread, then RunDummyData builds a day's origin records and one sleep record and
// writes both through its own connection. Progress and outcome go back through the mDummy members,
// and WaitDummyData joins the thread before it reads the outcome.
constexpr int DAYS_PER_YEAR = 365;
constexpr int SLOTS_PER_DAY = 288;

} // namespace

void NorvaneDB::CreateDummyData() { CreateDummyData(DUMMY_DATA_YEARS); }

void NorvaneDB::CreateDummyData(int years)
{
    if (!mDB) {
        DebugLog::Error("NorvaneDB: CreateDummyData before Init");
        return;
    }
    if (mDummyRunning) {
        DebugLog::Warning("NorvaneDB: CreateDummyData is already running");
        return;
    }
    if (!mDB->CanExQuery()) {
        DebugLog::Error("NorvaneDB: CreateDummyData has no database to write to");
        return;
    }
    // A thread that has finished its work stays joinable until it is joined.
    if (mDummyThread.joinable())
        mDummyThread.join();
    // The generator's statements run on a connection of their own; SQLite's busy timeout and
    // the write-ahead log make them and the frame thread's statements wait for each other.
    auto db = mDB->NewConnection();
    const DateTime base = Clock::Today().AddYears(-1);
    mDummyDone = 0;
    mDummyTotal = years * DAYS_PER_YEAR;
    mDummyResult = DUMMY_RESULT::NONE;
    // Set before the thread starts: a run that ended at once would otherwise clear the flag first
    // and leave it stuck at true.
    mDummyRunning = true;
    mDummyThread = std::jthread([this, db = std::move(db), base, years](std::stop_token stop) mutable {
        RunDummyData(std::move(db), base, years, stop);
    });
}

void NorvaneDB::RunDummyData(std::unique_ptr<SqliteDatabase> db, DateTime base, int years, std::stop_token stop)
{
    NorvaneDummyDataCreator creator;
    DUMMY_RESULT result = DUMMY_RESULT::DONE;
    try {
        std::vector<Norvane::OriginData> records;
        records.reserve(SLOTS_PER_DAY);
        // With years at 0 no day is written and the result is still DONE.
        for (int c = 1; c <= years && result == DUMMY_RESULT::DONE; ++c) {
            for (int i = 0; i < DAYS_PER_YEAR; ++i) {
                // Checked once per day, so a stop request lets the day in progress finish; FAILED
                // then ends the outer loop too.
                if (stop.stop_requested()) {
                    result = DUMMY_RESULT::FAILED;
                    break;
                }
                // A duration for the log line only, not a wall-clock reading.
                const auto started = std::chrono::steady_clock::now();
                // Days run backwards without overlap: c = 1 covers 365 to 729 days before base, c
                // = 2 covers 730 to 1094.
                const DateTime day = base.AddDays(-(DAYS_PER_YEAR * c + i));
                records.clear();
                for (int n = 0; n < SLOTS_PER_DAY; ++n)
                    records.push_back(creator.GenOriginData(day.AddMinutes(5.0 * n)));
                StoreOriginDataTo(*db, records);
                StoreSleepDataTo(*db, { creator.GenSleepData(day) });
                const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                    std::chrono::steady_clock::now() - started)
                                    .count();
                NVLog::D("Store To DB : {0} in {1}ms", day, static_cast<int64_t>(ms));
                ++mDummyDone;
            }
        }
    } catch (const std::exception& e) {
        // An exception leaving the thread's function would terminate the process.
        DebugLog::Error(Format("NorvaneDB: CreateDummyData stopped: {0}", e.what()));
        result = DUMMY_RESULT::FAILED;
    }
    mDummyResult = result;
    mDummyRunning = false;
}

// A call refused by CreateDummyData's checks leaves mDummyResult untouched, so this reports the
// earlier run.
bool NorvaneDB::WaitDummyData()
{
    if (mDummyThread.joinable())
        mDummyThread.join();
    return mDummyResult == DUMMY_RESULT::DONE;
}

} // namespace nv

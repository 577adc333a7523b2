#pragma once

#include "band/Norvane.h"
#include "storage/BandLoader.h"
#include "platform/DateTime.h"
#include "platform/Expected.h"
#include "storage/SqliteDatabase.h"
#include "storage/StoreFault.h"

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace nv {

// The band data store: everything the band delivers, plus the stress check results, in
// "nv_daily.db". Answers the day, range and month queries of the screens and the uploader, turns a
// day of 5-minute records into the half-hour series the graphs draw, and copies the last five days
// from the band one step per frame (Update).
class NorvaneDB {
public:
    static constexpr const char* DB_NAME = "nv_daily.db";
    static constexpr int DB_VERSION = 4;
    static constexpr int LOAD_DAY_NUM = 5;

    static constexpr int RATE_VALID_LOW = 30;
    static constexpr int RATE_VALID_HIGH = 200;
    static constexpr int BP_HIGH_VALID_LOW = 60;
    static constexpr int BP_HIGH_VALID_HIGH = 300;
    static constexpr int BP_LOW_VALID_LOW = 20;
    static constexpr int BP_LOW_VALID_HIGH = 200;
    static constexpr int SPORT_VALID_HIGH = 65536;

    // Largest 5-minute batch whose values are bound rather than written into the statement
    // (eight parameters a row, well inside SQLite's parameter limit).
    static constexpr size_t MAX_BOUND_ORIGIN_ROWS = 2048;

    // Years of 365 days that CreateDummyData writes, ending a year before today.
    static constexpr int DUMMY_DATA_YEARS = 10;

    using STATE = BandLoader::STATE;
    using STEP = BandLoader::STEP;

    struct OriginData {
        DateTime mDateTime;
        int mRateValue = 0;
        int mStepValue = 0;
        int mSportValue = 0;
        int mHighValue = 0;
        int mLowValue = 0;
        float mCalValue = 0;
        float mDisValue = 0;

        std::string ToString() const;
    };

    struct HalfHourRateData {
        DateTime mDateTime;
        int mRateValue = 0;
        int mSportValue = 0;

        // Activity class of the half hour by its sport amount, 0 (rest) to 4.
        int GetSportValueType() const;
        std::string ToString() const;
    };

    struct HalfHourBpData {
        DateTime mDateTime;
        int mHighValue = 0;
        int mLowValue = 0;

        std::string ToString() const;
    };

    struct HalfHourSportData {
        DateTime mDateTime;
        int mStepValue = 0;
        int mSportValue = 0;
        float mCalValue = 0;
        float mDisValue = 0;

        std::string ToString() const;
    };

    struct SleepData {
        DateTime mDate;
        int mSleepQuality = 0;
        int mWakeCount = 0;
        int mDeepSleepTime = 0;
        int mLowSleepTime = 0;
        int mAllSleepTime = 0;
        std::string mSleepLine;
        DateTime mSleepDown;
        DateTime mSleepUp;

        std::string ToString() const;
    };

    struct StressCheckHistoryData {
        DateTime mDateTime;
        int mStressValue = 0;
        int64_t mId = 0; // the check's key, which its beats are stored under
    };

    // One beat of a stress check as the measurement took it: seconds since the check's first
    // beat, the rate the band reported and the band's detection status (HeartData::HeartStatus).
    struct StressCheckBeat {
        float mTime = 0;
        int mBpm = 0;
        int mStatus = 0;

        bool operator==(const StressCheckBeat&) const = default;
    };

    NorvaneDB();
    ~NorvaneDB();
    NorvaneDB(const NorvaneDB&) = delete;
    NorvaneDB& operator=(const NorvaneDB&) = delete;

    // Opens the database (creating it from the template on first run), upgrades its schema and
    // takes the band driver for loading, read through the host's command queue (which the host
    // steps and which outlives the store) or, without one, through a queue of the store's own.
    // An upgrade statement that fails throws SqliteException and leaves the stored version.
    // A file that cannot be provided or opened is a fault (TakeFault), and a damaged one is set
    // aside and replaced by a fresh copy of the template.
    void Init(std::shared_ptr<Norvane> driver);
    void Init(std::shared_ptr<Norvane> driver, NorvaneCmdQueue& queue);

    // Faults of the database file (it cannot be created or opened, it was damaged and replaced,
    // the disk is full), each reported once; the host polls and tells the user.
    std::optional<StoreFault> TakeFault() { return mFaults.TakeReport(); }
    const std::optional<StoreFault>& GetStandingFault() const { return mFaults.Standing(); }

    // Queries. Without a database (template missing) they return empty results and fallbacks;
    // so do they when the file fails them (the fault is recorded, a damaged file replaced).
    std::vector<OriginData> GetOriginData(int year, int month, int day);
    // At most `count` records strictly after `fromDateTime`, ascending.
    std::vector<OriginData> GetOriginData(DateTime fromDateTime, int count);
    // The same by Unix seconds, which need no conversion back and forth (the uploader's).
    std::vector<OriginData> GetOriginDataAfter(int64_t fromUnixTime, int count);
    std::vector<SleepData> GetSleepDataAfter(int64_t fromUnixTime, int count);
    // The same on a connection of another thread's (NewConnection of GetDatabase()); a fault
    // comes out as SqliteException, for the caller to give up on.
    static std::vector<OriginData> ReadOriginDataAfter(SqliteDatabase& db, int64_t fromUnixTime, int count);
    static std::vector<SleepData> ReadSleepDataAfter(SqliteDatabase& db, int64_t fromUnixTime, int count);
    std::vector<SleepData> GetSleepData(int year, int month, int day);
    // At most `count` records whose day is strictly after `fromDateTime`, by sleep start.
    std::vector<SleepData> GetSleepData(DateTime fromDateTime, int count);

    // Half-hour series of one day's records, ascending as GetOriginData(year, month, day) gives
    // them. The rate series stops after the slot that holds the newest stored record.
    std::vector<HalfHourRateData> GenHalfHourRateData(const std::vector<OriginData>& originData) const;
    static std::vector<HalfHourBpData> GenHalfHourBpData(const std::vector<OriginData>& originData);
    static std::vector<HalfHourSportData> GenHalfHourSportData(const std::vector<OriginData>& originData);

    static int GetTotalStep(const std::vector<HalfHourSportData>& sportData);
    static int GetMaxStep(const std::vector<HalfHourSportData>& sportData);
    static float GetTotalCal(const std::vector<HalfHourSportData>& sportData);
    static float GetTotalDis(const std::vector<HalfHourSportData>& sportData);

    // Appends one stress check and, in the same transaction, its beats; returns its key (0 when
    // nothing was stored). A file whose upgrade was put back keeps the score without the beats.
    int64_t AddStressCheckHistoryData(DateTime checkDate, int stressValue, const std::vector<StressCheckBeat>& beats = {});
    // The beats of one check, in the order they were taken.
    std::vector<StressCheckBeat> GetStressCheckBeats(int64_t checkId);
    // Whether the file has the beat table (not after an upgrade that was put back).
    bool HasStressCheckBeats() const { return mHasBeatTable; }
    // Checks from the first of the month (inclusive) to the first of the next (exclusive).
    std::vector<StressCheckHistoryData> GetStressCheckHistoryData(int year, int month);
    // The oldest check, or now when there is none.
    DateTime GetOldestStressCheckHistoryDataDateTime();

    // Write band records in one statement each; nothing for an empty list. A record that cannot
    // be stored (a time outside the calendar, a sleep date that is not year-month-day, a value
    // that is not a finite number) is skipped with a warning, and the others are stored.
    void StoreToDB(const std::vector<Norvane::OriginData>& originData);
    void StoreToDB(const std::vector<Norvane::SleepData>& sleepData);

    // The oldest record time (ORIGIN_DATA's DATE_TIME, SLEEP_DATA's DATE) written since the
    // pending mark was last cleared, kept by triggers in the same statement as the write. The
    // server is asked only for its newest records, so an older record stored after an upload
    // would otherwise never be sent; the uploader sends from here as well.
    struct UploadPending {
        std::optional<int64_t> originFrom;
        std::optional<int64_t> sleepFrom;
        int64_t seq = 0; // counts the writes, so that a clear never drops a mark set since read
    };
    UploadPending GetUploadPending();
    // Clears the marks when nothing was written since GetUploadPending returned `seq`.
    void ClearUploadPending(int64_t seq);

    // Records the store holds: band records after the given Unix times (every one when a time
    // is none) or still marked pending, and all stress checks (which are never uploaded).
    struct RecordCounts {
        int64_t origin = 0;
        int64_t sleep = 0;
        int64_t stressChecks = 0;
    };
    RecordCounts CountRecords(std::optional<int64_t> originAfter, std::optional<int64_t> sleepAfter);
    // Removes every band record, sleep record and stress check and the pending marks: the data
    // of an account that leaves the phone. A running load is cancelled first.
    void DeleteAllRecords();

    // Newest DATE_TIME, or the zero date-time when the table is empty.
    DateTime GetLatestOriginDataDateTime();
    // Newest DATE_TIME within the local day that starts at `dateTime`, or the zero date-time.
    DateTime GetLatestOriginDataDateTimeAtDay(DateTime dateTime);

    // The band's sleep date text "2019-3-7" as that date at 00:00, or why it is not one (not
    // three integers joined by "-", or not a calendar date).
    static Expected<DateTime> ParseSleepDate(std::string_view date);
    // The same for callers outside the store: throws std::invalid_argument with that reason.
    static DateTime SleepDateToDateTime(std::string_view date);

    // Loading from the band. LoadFromBand starts (or restarts) a load of today and the four days
    // before; the host calls Update once per frame, after stepping the driver.
    // The load itself is the BandLoader's; these are its operations under the store's names.
    void LoadFromBand() { mLoader.Start(); }
    bool CancelLoadFromBand() { return mLoader.Cancel(); }
    bool IsLoadEnd() const { return mLoader.IsEnd(); }
    bool IsLoadFull() const { return mLoader.IsFull(); }
    // The last load ended on a failure of the database (or found none to load into).
    bool IsLoadFailed() const { return mLoader.IsFailed(); }
    float GetLoadProgress() const { return mLoader.GetProgress(); }
    // The dates loaded since the last call, today first; the call empties the list.
    std::vector<DateTime> GetUpdateDateTimes() { return mLoader.TakeUpdateDates(); }
    bool CheckStateWaitingCommand() { return mLoader.CheckStateWaitingCommand(); }
    // One step of a running load. An SQL failure ends the load as failed; one that is not the
    // file's fault (see StoreFaultMonitor) is rethrown.
    void Update() { mLoader.Update(); }
    STATE GetState() const { return mLoader.GetState(); }

    // For the loader: whether the file can take a load's records (one not provided is tried
    // again first, the folder may be writable by now; a file still missing is reported).
    bool PrepareForLoad();
    // The newest stored five-minute record's time, read again; it bounds the rate series.
    void RefreshOriginLatest() { mOriginLatest = GetLatestOriginDataDateTime(); }
    DateTime GetOriginLatest() const { return mOriginLatest; }

    // Development aid: fills the store from a background thread with its own connection, with
    // generated data for DUMMY_DATA_YEARS years of 365 days ending a year before today. Reads and
    // writes of the frame thread wait for its statements instead of failing. Does nothing while a
    // run is going on.
    void CreateDummyData();
    void CreateDummyData(int years);
    bool IsCreatingDummyData() const { return mDummyRunning; }
    // Days written so far and days the current run writes.
    int GetDummyDataProgress() const { return mDummyDone; }
    int GetDummyDataDayCount() const { return mDummyTotal; }
    // Waits for a run to end; true when it wrote every day.
    bool WaitDummyData();

    SqliteDatabase* GetDatabase() { return mDB.get(); }

private:
    enum class DUMMY_RESULT { NONE, DONE, FAILED };

    // Opens the file and reads its newest record time.
    void Open();
    // Checks, upgrades and completes the schema of the file; a fault of the file is recorded
    // (and a damaged file replaced). False when there is no usable file.
    bool OpenStore();
    void CheckSchema();
    void SetUpFreshFile();
    // Records a failure of the file (a damaged one replaced and set up); none when it is not
    // the file's, else whether a fresh file took its place.
    std::optional<bool> HandleFault(const SqliteException& e);
    std::optional<DataTable> Query(const std::string& query, const std::vector<SqlParam>& params = {});
    template <class F>
    void Write(F&& write);
    void UpgradeDB();
    void RunUpgradeSteps(int version);
    void CreateUploadPending();
    bool HasColumn(const std::string& table, const std::string& column);
    bool HasSchemaObject(const std::string& type, const std::string& name);
    std::vector<OriginData> QueryOriginData(const std::string& query);
    std::vector<SleepData> QuerySleepData(const std::string& query);
    static std::vector<OriginData> OriginDataOf(const DataTable& table);
    static std::vector<SleepData> SleepDataOf(const DataTable& table);
    DateTime QueryDateTime(const std::string& query, std::string_view column, DateTime fallback);

    static void StoreOriginDataTo(SqliteDatabase& db, const std::vector<Norvane::OriginData>& originData);
    static void StoreSleepDataTo(SqliteDatabase& db, const std::vector<Norvane::SleepData>& sleepData);
    static void StoreBeatsTo(SqliteDatabase& db, int64_t checkId, const std::vector<StressCheckBeat>& beats);
    void RunDummyData(std::unique_ptr<SqliteDatabase> db, DateTime base, int years, std::stop_token stop);

    std::unique_ptr<SqliteDatabase> mDB;
    BandLoader mLoader { *this };

    DateTime mOriginLatest;
    bool mHasBeatTable = false;
    StoreFaultMonitor mFaults { "NorvaneDB",
        { "msg_storage_unavailable", "msg_storage_corrupt", "msg_storage_full" } };

    std::jthread mDummyThread;
    std::atomic<bool> mDummyRunning { false };
    std::atomic<int> mDummyDone { 0 };
    std::atomic<int> mDummyTotal { 0 };
    std::atomic<DUMMY_RESULT> mDummyResult { DUMMY_RESULT::NONE };
};

} // namespace nv

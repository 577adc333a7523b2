// Building and writing one full upload body (2016 five-minute and 31 sleep records) against
// dumping the same content from a prebuilt nlohmann value; and one whole upload batch as the
// frame thread prepares it (two queries on a store file, the body, the log check) against the
// same two SELECTs through SQLite's C API dumped straight to JSON.
#include "server/net/DataUploader.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/DebugLog.h"
#include "platform/util/Util.h"
#include "storage/savedata/SaveData.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace {

using namespace nv;

// Unix time in seconds. Input and Store both count their records up from here, 300 seconds apart
// for the five-minute records and 86400 for the nights.
constexpr int64_t START = 1700000000;

// The data for one full batch, held in memory. The body benchmarks use all of it, while the store
// benchmarks take only the identity and the profile and read their records from the database.
struct Input {
    NetworkMng::CredentialInfo identity { "client-key-client-key-client-k", "taro@example.com",
        std::string(64, 'c') };
    SaveData::Profile profile;
    std::vector<NorvaneDB::OriginData> origin;
    std::vector<NorvaneDB::SleepData> sleep;

    Input()
    {
        // Set before the first UnixTimeToDateTime below, so the conversions do not depend on the
        // machine's zone. The 1 overwrites a TZ that is already set, and the change holds for the
        // whole process, the later benchmarks included.
        setenv("TZ", "Asia/Tokyo", 1);
        TimeZone::Reload();
        profile.name = "Taro";
        // The remainders vary the values from record to record. Record 41 gets rate 61, step 41,
        // sport 6, 1.35 for mCalValue and 0.1 for mDisValue. Store's INSERT uses the same
        // formulas, so keep the two in step.
        for (int i = 0; i < DataUploader::ORIGIN_ONE_TIME_UPLOAD_COUNT; ++i) {
            NorvaneDB::OriginData r;
            r.mDateTime = Util::UnixTimeToDateTime(START + i * 300);
            r.mRateValue = 60 + i % 40;
            r.mStepValue = i % 130;
            r.mSportValue = i % 7;
            r.mHighValue = 120;
            r.mLowValue = 80;
            r.mCalValue = 1.25F + static_cast<float>(i % 10) / 10;
            r.mDisValue = 0.05F * static_cast<float>(i % 13);
            origin.push_back(r);
        }
        for (int i = 0; i < DataUploader::SLEEP_ONE_TIME_UPLOAD_COUNT; ++i) {
            NorvaneDB::SleepData r;
            r.mDate = Util::UnixTimeToDateTime(START + i * 86400);
            r.mSleepQuality = 3;
            r.mWakeCount = 1;
            r.mDeepSleepTime = 120;
            r.mLowSleepTime = 240;
            r.mAllSleepTime = 360;
            r.mSleepLine = std::string(96, '1');
            // One hour before the night's mDate, with the end five hours after it. That spans
            // 21600 seconds, or 360 minutes, which agrees with mAllSleepTime and with the sum of
            // the deep and low values, 120 + 240.
            r.mSleepDown = Util::UnixTimeToDateTime(START + i * 86400 - 3600);
            r.mSleepUp = Util::UnixTimeToDateTime(START + i * 86400 + 18000);
            sleep.push_back(r);
        }
    }
};

// Built on the first call, which also sets the time zone. Benchmarks call it before their loop, so
// the building is not measured.
const Input& Data()
{
    static const Input input;
    return input;
}

void BM_BuildUploadBody(benchmark::State& state)
{
    const Input& in = Data();
    size_t bytes = 0;
    for (auto _ : state) {
        // Measures both steps, turning the records into the data set and writing that as text.
        // Freeing the string at the end of the iteration counts too.
        std::string body
            = Json::Write(DataUploader::BuildAllDataSet(in.identity, "", in.profile, in.origin, in.sleep));
        bytes = body.size();
        benchmark::DoNotOptimize(body);
    }
    state.counters["body_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_BuildUploadBody)->Unit(benchmark::kMicrosecond);

void BM_RawJsonDump(benchmark::State& state)
{
    const Input& in = Data();
    // The same content, built once as a value.
    const nlohmann::ordered_json value
        = Json::ToValue(DataUploader::BuildAllDataSet(in.identity, "", in.profile, in.origin, in.sleep));
    size_t bytes = 0;
    // Only the dump is measured. The conversion of the records and the building of the value
    // happened once, above the loop.
    for (auto _ : state) {
        std::string body = value.dump();
        bytes = body.size();
        benchmark::DoNotOptimize(body);
    }
    state.counters["body_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_RawJsonDump)->Unit(benchmark::kMicrosecond);

// A store with ten weeks of five-minute records and 400 nights, made once per run.
struct Store {
    std::filesystem::path dir;
    NorvaneDB db;

    Store()
    {
        // Called for its side effect: Input's constructor sets the zone before the store is made.
        Data(); // the time zone
        dir = std::filesystem::temp_directory_path() / ("nv-upload-bench-" + std::to_string(::getpid()));
        // The process id keeps parallel runs apart, but ids are reused, so a folder left by an
        // earlier process is cleared before this one is filled.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        // Unloaded before the data folder changes, so that save data loaded from the former folder
        // is not carried into this one.
        SaveData::Unload();
        // Has to come before db.Init, which is given no path. The raw baseline later opens the
        // database file in this same folder.
        AppPaths::SetDataDir(dir);
        db.Init(nullptr);
        // The recursive part counts i from 0 up to ?2 - 1: with ?2 = 3 it yields 0, 1 and 2. ?1 is
        // START and ?2 is ten batches, 20160 rows. A single statement commits once, where a
        // separate insert for each row would commit each time.
        db.GetDatabase()->ExecuteNonQuery(
            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?2) "
            "INSERT INTO ORIGIN_DATA (DATE_TIME, RATE_VALUE, STEP_VALUE, SPORT_VALUE, HIGH_VALUE, LOW_VALUE, "
            "CAL_VALUE, DIS_VALUE) SELECT ?1 + i * 300, 60 + i % 40, i % 130, i % 7, 120, 80, 1.25 + (i % 10) / 10.0, "
            "0.05 * (i % 13) FROM n",
            { SqlParam(START), SqlParam(static_cast<int64_t>(10 * DataUploader::ORIGIN_ONE_TIME_UPLOAD_COUNT)) });
        // Counts the same way for 400 nights. The times are offset from the date as in Input, 3600
        // seconds before and 18000 after.
        db.GetDatabase()->ExecuteNonQuery(
            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?2) "
            "INSERT INTO SLEEP_DATA (DATE, SLEEP_QUALITY, WAKE_COUNT, DEEP_SLEEP_TIME, LOW_SLEEP_TIME, "
            "ALL_SLEEP_TIME, SLEEP_LINE, SLEEP_DOWN, SLEEP_UP) SELECT ?1 + i * 86400, 3, 1, 120, 240, 360, "
            "'111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111', "
            "?1 + i * 86400 - 3600, ?1 + i * 86400 + 18000 FROM n",
            { SqlParam(START), SqlParam(static_cast<int64_t>(400)) });
    }
    ~Store() { std::filesystem::remove_all(dir); }
};

// Made on the first call and shared by both store benchmarks, so they read the same rows. The
// folder is removed when the static is destroyed at exit.
Store& TheStore()
{
    static Store store;
    return store;
}

// The batch starts a few weeks into the store, as an upload after a gap would.
constexpr int64_t ORIGIN_FROM = START + 3 * 2016 * 300;
// The comparison with the start is strict, so reading begins at night 101 and at five-minute
// record 6049. That leaves 299 nights and 14111 records, more than one batch takes, so both limits
// are reached.
constexpr int64_t SLEEP_FROM = START + 100 * 86400;

// Everything the frame thread does for one batch, with the log off as in use.
void BM_UploadBatch(benchmark::State& state)
{
    Store& store = TheStore();
    const Input& in = Data();
    // Keeps the former sink so that it can be put back after the loop, since the benchmarks share
    // one process.
    const auto sink = DebugLog::SetSink({});
    DebugLog::SetEcho(false);
    size_t bytes = 0, records = 0;
    for (auto _ : state) {
        // The starting points are constants, so every iteration asks for the same range, and the
        // sizes noted from the last one stand for them all.
        DataUploader::Batch batch
            = DataUploader::PrepareBatch(store.db, ORIGIN_FROM, SLEEP_FROM, in.identity, "", in.profile);
        bytes = batch.body.size();
        // Full limits give 2016 + 31 = 2047 rows. The raw baseline reports the same counter, which
        // shows whether both read equally many.
        records = batch.origin.size() + batch.sleep.size();
        benchmark::DoNotOptimize(batch);
    }
    DebugLog::SetSink(sink);
    state.counters["body_bytes"] = static_cast<double>(bytes);
    state.counters["records"] = static_cast<double>(records);
}
BENCHMARK(BM_UploadBatch)->Unit(benchmark::kMicrosecond);

// SQLite has three codes that are not errors: OK for plain calls, and ROW and DONE for a step.
// Anything else throws with the connection's latest message.
void Check(int rc, sqlite3* db)
{
    if (rc != SQLITE_OK && rc != SQLITE_ROW && rc != SQLITE_DONE)
        throw std::runtime_error(sqlite3_errmsg(db));
}

// The floor: the same two SELECTs through the C API on a connection kept open, each row put
// straight into a JSON value with the wire's keys, and the value dumped.
void BM_UploadBatchRawBaseline(benchmark::State& state)
{
    Store& store = TheStore();
    const Input& in = Data();
    sqlite3* db = nullptr;
    Check(sqlite3_open_v2((store.dir / NorvaneDB::DB_NAME).c_str(), &db, SQLITE_OPEN_READONLY, nullptr), db);
    sqlite3_stmt* origin = nullptr;
    sqlite3_stmt* sleep = nullptr;
    // Prepared once, so the loop pays only for binding, stepping and resetting. The -1 tells
    // SQLite to read the text up to its terminating zero.
    Check(sqlite3_prepare_v2(db,
              "SELECT DATE_TIME, RATE_VALUE, STEP_VALUE, SPORT_VALUE, HIGH_VALUE, LOW_VALUE, CAL_VALUE, DIS_VALUE "
              "FROM ORIGIN_DATA WHERE ? < DATE_TIME ORDER BY DATE_TIME LIMIT ?",
              -1, &origin, nullptr),
        db);
    // Filters by DATE but sorts by SLEEP_DOWN. In this store both rise together, so the limit of
    // 31 returns nights 101 to 131.
    Check(sqlite3_prepare_v2(db,
              "SELECT DATE, SLEEP_QUALITY, WAKE_COUNT, DEEP_SLEEP_TIME, LOW_SLEEP_TIME, ALL_SLEEP_TIME, SLEEP_LINE, "
              "SLEEP_DOWN, SLEEP_UP FROM SLEEP_DATA WHERE ? < DATE ORDER BY SLEEP_DOWN LIMIT ?",
              -1, &sleep, nullptr),
        db);
    size_t bytes = 0, records = 0;
    double queryUs = 0;
    for (auto _ : state) {
        // A clock of its own, beside the benchmark's, splits the iteration: it covers the fixed
        // fields and both queries and stops before the dump.
        const auto started = std::chrono::steady_clock::now();
        nlohmann::ordered_json body;
        // ordered_json keeps keys in the order they are added, so the order of these assignments
        // is the order in the text.
        body["client_key"] = in.identity.client_key;
        body["mail_addr"] = in.identity.mail_addr;
        body["credential"] = in.identity.credential;
        body["mac_addr"] = "";
        // Written out by hand, so a profile field added to the uploaded body has to be added here
        // too, or the two bodies stop being comparable.
        body["profile"] = { { "name", in.profile.name }, { "is_man", in.profile.isMan },
            { "birth_day_year", in.profile.birthDayYear }, { "birth_day_month", in.profile.birthDayMonth },
            { "birth_day_day", in.profile.birthDayDay }, { "height", in.profile.height },
            { "weight", in.profile.weight }, { "step_aim", in.profile.stepAim } };
        nlohmann::ordered_json& originSet = body["origin_data_set"] = nlohmann::ordered_json::array();
        // Bound parameters count from 1, while the result columns read below count from 0.
        sqlite3_bind_int64(origin, 1, ORIGIN_FROM);
        sqlite3_bind_int(origin, 2, DataUploader::ORIGIN_ONE_TIME_UPLOAD_COUNT);
        while (sqlite3_step(origin) == SQLITE_ROW) {
            // The last two columns are stored as doubles and rounded to float here. nlohmann keeps
            // the number as a double again, so 1.35 is dumped with the digits of the nearest
            // float, which makes the text longer.
            originSet.push_back({ { "date_time", sqlite3_column_int64(origin, 0) },
                { "rate", sqlite3_column_int(origin, 1) }, { "step", sqlite3_column_int(origin, 2) },
                { "sport", sqlite3_column_int(origin, 3) }, { "high", sqlite3_column_int(origin, 4) },
                { "low", sqlite3_column_int(origin, 5) },
                { "cal", static_cast<float>(sqlite3_column_double(origin, 6)) },
                { "dis", static_cast<float>(sqlite3_column_double(origin, 7)) } });
        }
        // A statement that has been stepped must be reset before it can be bound again; without
        // this the next iteration's bind would fail with SQLITE_MISUSE.
        sqlite3_reset(origin);
        nlohmann::ordered_json& sleepSet = body["sleep_data_set"] = nlohmann::ordered_json::array();
        sqlite3_bind_int64(sleep, 1, SLEEP_FROM);
        sqlite3_bind_int(sleep, 2, DataUploader::SLEEP_ONE_TIME_UPLOAD_COUNT);
        while (sqlite3_step(sleep) == SQLITE_ROW) {
            // SQLite's text pointer is valid only until the next step or reset. Building the JSON
            // value copies the characters, so the row can be left behind.
            sleepSet.push_back({ { "date", sqlite3_column_int64(sleep, 0) },
                { "sleep_quality", sqlite3_column_int(sleep, 1) }, { "wake_count", sqlite3_column_int(sleep, 2) },
                { "deep_sleep_time", sqlite3_column_int(sleep, 3) }, { "low_sleep_time", sqlite3_column_int(sleep, 4) },
                { "all_sleep_time", sqlite3_column_int(sleep, 5) },
                { "sleep_line", reinterpret_cast<const char*>(sqlite3_column_text(sleep, 6)) },
                { "sleep_down", sqlite3_column_int64(sleep, 7) }, { "sleep_up", sqlite3_column_int64(sleep, 8) } });
        }
        sqlite3_reset(sleep);
        // Summed over all iterations and divided by their number at the end: 10 iterations adding
        // up to 50000 give a query_us of 5000.
        queryUs += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - started).count();
        std::string text = body.dump();
        bytes = text.size();
        records = originSet.size() + sleepSet.size();
        benchmark::DoNotOptimize(text);
    }
    // Statements go before the connection, because sqlite3_close refuses with SQLITE_BUSY while
    // any is still open.
    sqlite3_finalize(origin);
    sqlite3_finalize(sleep);
    sqlite3_close(db);
    // Rows read and put into the value, without the dump.
    state.counters["query_us"] = queryUs / static_cast<double>(state.iterations());
    state.counters["body_bytes"] = static_cast<double>(bytes);
    state.counters["records"] = static_cast<double>(records);
}
BENCHMARK(BM_UploadBatchRawBaseline)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();

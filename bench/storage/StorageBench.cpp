// The band store against SQLite used directly: a five-day load from the simulated band beside
// a raw prepared-statement insert of the same rows, and a day query on ten years of generated
// data beside the same SELECT through the C API. Each store benchmark runs with the connection
// kept open (argument 0) and opened and closed around every statement (argument 1).

#include "band/NorvaneDummyDataCreator.h"
#include "band/NorvaneEditor.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/util/Util.h"
#include "storage/NorvaneDB.h"
#include "storage/TrendQuery.h"
#include "storage/savedata/SaveData.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using nv::NorvaneDB;
using nv::SqliteDatabase;

constexpr float DT = 1.0f / 60;
const nv::DateTime NOW(2024, 7, 1, 10, 7, 0);

fs::path Root()
{
    static const fs::path root = [] {
        fs::path p = fs::temp_directory_path() / ("nv-storage-bench-" + std::to_string(::getpid()));
        fs::remove_all(p);
        fs::create_directories(p);
        return p;
    }();
    return root;
}

// A fresh, empty data folder (the store copies its template into it on Init).
void UseFreshDataDir(const std::string& name)
{
    const fs::path dir = Root() / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    nv::SaveData::Unload();
    nv::AppPaths::SetDataDir(dir);
}

SqliteDatabase::MODE ModeOf(const benchmark::State& state)
{
    return state.range(0) == 0 ? SqliteDatabase::MODE::KEEP_OPEN : SqliteDatabase::MODE::OPEN_PER_CALL;
}

void Check(int rc, sqlite3* db, const char* what)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(db));
}

sqlite3* OpenRaw(const fs::path& file)
{
    sqlite3* db = nullptr;
    Check(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), db, "open");
    // The same journal settings as the access layer, so that the comparison is of the calls.
    Check(sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr, nullptr), db,
        "pragma");
    return db;
}

// Empties the band tables of a store file and folds its log back, so that the next iteration
// starts from an empty store without creating and deleting files (which on some file systems
// costs more than the work measured).
void EmptyStore(const fs::path& file)
{
    sqlite3* db = OpenRaw(file);
    Check(sqlite3_exec(db, "DELETE FROM ORIGIN_DATA; DELETE FROM SLEEP_DATA; PRAGMA wal_checkpoint(TRUNCATE);",
              nullptr, nullptr, nullptr),
        db, "empty");
    sqlite3_close(db);
}

// The data folder of one benchmark, with an empty store in it.
fs::path EmptyStoreIn(const std::string& name)
{
    const fs::path dir = Root() / name;
    nv::SaveData::Unload();
    nv::AppPaths::SetDataDir(dir);
    if (!fs::exists(dir / NorvaneDB::DB_NAME)) {
        UseFreshDataDir(name);
        NorvaneDB db;
        db.Init(nullptr); // copies the template and records its version
    }
    EmptyStore(dir / NorvaneDB::DB_NAME);
    // Let the writes of the emptying reach the disk first: a measured write that touches a page
    // still being written back would wait for it.
    ::sync();
    return dir;
}

std::shared_ptr<nv::NorvaneEditor> ConnectedBand()
{
    auto band = std::make_shared<nv::NorvaneEditor>(7);
    band->Init();
    while (band->GetDevices().empty()) {
        band->ScanDevices();
        band->Update(DT);
        band->Update(DT);
    }
    band->Connect(band->GetDevices().front().address);
    for (int i = 0; i < 3; ++i)
        band->Update(DT);
    return band;
}

// A full five-day load from the simulated band into an empty store, frames back to back. The
// band's records are made inside the measured frames, as a load makes them.
void BM_LoadFromBand_FiveDays(benchmark::State& state)
{
    nv::Clock::SetLocal(NOW);
    SqliteDatabase::SetDefaultMode(ModeOf(state));
    int64_t rows = 0;
    const std::string name = "load-" + std::to_string(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        EmptyStoreIn(name);
        auto band = ConnectedBand();
        auto db = std::make_unique<NorvaneDB>();
        db->Init(band);
        state.ResumeTiming();

        db->LoadFromBand();
        while (!db->IsLoadEnd()) {
            band->Update(DT);
            db->Update();
        }

        state.PauseTiming();
        if (!db->IsLoadFull())
            state.SkipWithError("the load was not full");
        if (rows == 0)
            rows = static_cast<int64_t>(db->GetOriginData(nv::DateTime(), 100000).size());
        db.reset();
        state.ResumeTiming();
    }
    state.counters["five_minute_rows"] = static_cast<double>(rows);
    SqliteDatabase::SetDefaultMode(SqliteDatabase::MODE::KEEP_OPEN);
}
BENCHMARK(BM_LoadFromBand_FiveDays)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The same amount of band data, 1440 five-minute rows and five sleep rows, inserted with one
// prepared statement each in one transaction on one open connection.
void BM_RawInsert_FiveDays(benchmark::State& state)
{
    nv::Clock::SetLocal(NOW);
    nv::NorvaneDummyDataCreator creator(7);
    const auto origin = creator.GenOriginDataAll(NOW);
    std::vector<nv::band::SleepData> sleep;
    for (int i = 0; i < 5; ++i)
        sleep.push_back(creator.GenSleepData(NOW.Date().AddDays(-i)));

    for (auto _ : state) {
        state.PauseTiming();
        sqlite3* db = OpenRaw(EmptyStoreIn("raw-insert") / NorvaneDB::DB_NAME);
        state.ResumeTiming();

        Check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db, "begin");
        sqlite3_stmt* insert = nullptr;
        Check(sqlite3_prepare_v2(db,
                  "INSERT OR REPLACE INTO ORIGIN_DATA(DATE_TIME, RATE_VALUE, STEP_VALUE, SPORT_VALUE, HIGH_VALUE, "
                  "LOW_VALUE, CAL_VALUE, DIS_VALUE) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                  -1, &insert, nullptr),
            db, "prepare");
        for (const auto& r : origin) {
            sqlite3_bind_int64(insert, 1, nv::Util::DateTimeToUnixTime(r.mTime.ToDateTime()));
            sqlite3_bind_int(insert, 2, r.rateValue);
            sqlite3_bind_int(insert, 3, r.stepValue);
            sqlite3_bind_int(insert, 4, r.sportValue);
            sqlite3_bind_int(insert, 5, r.highValue);
            sqlite3_bind_int(insert, 6, r.lowValue);
            sqlite3_bind_double(insert, 7, r.calValue);
            sqlite3_bind_double(insert, 8, r.disValue);
            Check(sqlite3_step(insert), db, "insert");
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        Check(sqlite3_prepare_v2(db,
                  "INSERT OR REPLACE INTO SLEEP_DATA(DATE, SLEEP_QUALITY, WAKE_COUNT, DEEP_SLEEP_TIME, "
                  "LOW_SLEEP_TIME, ALL_SLEEP_TIME, SLEEP_LINE, SLEEP_DOWN, SLEEP_UP) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                  -1, &insert, nullptr),
            db, "prepare");
        for (const auto& s : sleep) {
            sqlite3_bind_int64(insert, 1, nv::Util::DateTimeToUnixTime(NorvaneDB::SleepDateToDateTime(s.Date)));
            sqlite3_bind_int(insert, 2, s.sleepQulity);
            sqlite3_bind_int(insert, 3, s.wakeCount);
            sqlite3_bind_int(insert, 4, s.deepSleepTime);
            sqlite3_bind_int(insert, 5, s.lowSleepTime);
            sqlite3_bind_int(insert, 6, s.allSleepTime);
            sqlite3_bind_text(insert, 7, s.sleepLine.c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_int64(insert, 8, nv::Util::DateTimeToUnixTime(s.sleepDown.ToDateTime()));
            sqlite3_bind_int64(insert, 9, nv::Util::DateTimeToUnixTime(s.sleepUp.ToDateTime()));
            Check(sqlite3_step(insert), db, "insert");
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        Check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, "commit");

        state.PauseTiming();
        sqlite3_close(db);
        state.ResumeTiming();
    }
    state.counters["five_minute_rows"] = static_cast<double>(origin.size());
}
BENCHMARK(BM_RawInsert_FiveDays)->Unit(benchmark::kMillisecond);

// Ten years of generated data, made once per run and shared by the two query benchmarks.
const fs::path& TenYearStore()
{
    static const fs::path dir = [] {
        nv::Clock::SetLocal(NOW);
        UseFreshDataDir("ten-years");
        NorvaneDB db;
        db.Init(nullptr);
        const auto started = std::chrono::steady_clock::now();
        db.CreateDummyData();
        if (!db.WaitDummyData())
            throw std::runtime_error("the generator failed");
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        std::fprintf(stderr, "ten-year store: %d days written in %.1f s (%.0f rows/s)\n", db.GetDummyDataProgress(),
            seconds, db.GetDummyDataProgress() * 289.0 / seconds);
        return nv::AppPaths::DataDir();
    }();
    return dir;
}

// A day in the middle of the generated range.
nv::DateTime QueryDay(int64_t iteration) { return NOW.Date().AddYears(-1).AddDays(-400 - iteration % 2000); }

// One day's records and its three half-hour series, as a detail screen asks for them.
void BM_DayQuery_TenYears(benchmark::State& state)
{
    const fs::path dir = TenYearStore();
    nv::Clock::SetLocal(NOW);
    nv::SaveData::Unload();
    nv::AppPaths::SetDataDir(dir);
    SqliteDatabase::SetDefaultMode(ModeOf(state));
    NorvaneDB db;
    db.Init(nullptr);
    int64_t i = 0;
    size_t records = 0;
    for (auto _ : state) {
        const nv::DateTime day = QueryDay(i++);
        const auto origin = db.GetOriginData(day.Year(), day.Month(), day.Day());
        auto rate = db.GenHalfHourRateData(origin);
        auto bp = NorvaneDB::GenHalfHourBpData(origin);
        auto sport = NorvaneDB::GenHalfHourSportData(origin);
        records = origin.size();
        benchmark::DoNotOptimize(rate.data());
        benchmark::DoNotOptimize(bp.data());
        benchmark::DoNotOptimize(sport.data());
    }
    state.counters["records"] = static_cast<double>(records);
    SqliteDatabase::SetDefaultMode(SqliteDatabase::MODE::KEEP_OPEN);
}
BENCHMARK(BM_DayQuery_TenYears)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

struct RawRow {
    int64_t dateTime;
    int rate, step, sport, high, low;
    double cal, dis;
};

// The same SELECT through the C API on an open connection, prepared once with the day's bounds
// bound, rows read by column type into plain structs.
void BM_RawDayQuery_TenYears(benchmark::State& state)
{
    const fs::path dir = TenYearStore();
    nv::Clock::SetLocal(NOW);
    sqlite3* db = OpenRaw(dir / NorvaneDB::DB_NAME);
    int64_t i = 0;
    size_t records = 0;
    std::vector<RawRow> rows;
    sqlite3_stmt* select = nullptr;
    Check(sqlite3_prepare_v3(db, "SELECT * FROM ORIGIN_DATA WHERE ? <= DATE_TIME AND DATE_TIME < ? ORDER BY DATE_TIME", -1,
              SQLITE_PREPARE_PERSISTENT, &select, nullptr),
        db, "prepare");
    for (auto _ : state) {
        const nv::DateTime day = QueryDay(i++);
        sqlite3_reset(select);
        sqlite3_bind_int64(select, 1, nv::Util::DateTimeToUnixTime(day));
        sqlite3_bind_int64(select, 2, nv::Util::DateTimeToUnixTime(day.AddDays(1)));
        rows.clear();
        while (sqlite3_step(select) == SQLITE_ROW)
            rows.push_back({ sqlite3_column_int64(select, 0), sqlite3_column_int(select, 1),
                sqlite3_column_int(select, 2), sqlite3_column_int(select, 3), sqlite3_column_int(select, 4),
                sqlite3_column_int(select, 5), sqlite3_column_double(select, 6), sqlite3_column_double(select, 7) });
        records = rows.size();
        benchmark::DoNotOptimize(rows.data());
    }
    sqlite3_finalize(select);
    sqlite3_close(db);
    state.counters["records"] = static_cast<double>(records);
}
BENCHMARK(BM_RawDayQuery_TenYears)->Unit(benchmark::kMicrosecond);

// A year of one measure's summary from the ten-year store (the query alone, without a frame):
// Arg = measure (steps, heart rate, blood pressure, sleep; stress and weight are not generated).
void BM_TrendQueryYear_TenYears(benchmark::State& state)
{
    const fs::path dir = TenYearStore();
    nv::Clock::SetLocal(NOW);
    nv::SaveData::Unload();
    nv::AppPaths::SetDataDir(dir);
    NorvaneDB db;
    db.Init(nullptr);
    nv::TrendQuery query(db.GetDatabase(), nullptr, 8000);
    const auto measure = static_cast<nv::TrendMeasure>(state.range(0));
    const nv::DateTime day = QueryDay(0);
    int days = 0;
    for (auto _ : state) {
        const auto summary = query.Summarize(measure, nv::TrendPeriod::YEAR, day);
        days = summary.dataDays;
        benchmark::DoNotOptimize(summary.buckets.data());
    }
    state.counters["days"] = days;
}
BENCHMARK(BM_TrendQueryYear_TenYears)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// The steps aggregate of the same year by the shortest path: the per-day sums of one statement
// prepared once on an open connection, read by column type.
void BM_RawTrendQueryYearSteps_TenYears(benchmark::State& state)
{
    const fs::path dir = TenYearStore();
    nv::Clock::SetLocal(NOW);
    sqlite3* db = OpenRaw(dir / NorvaneDB::DB_NAME);
    const auto range = nv::PeriodRange(nv::TrendPeriod::YEAR, QueryDay(0));
    std::string days;
    int index = 0;
    for (nv::DateTime d = range.from; d < range.to; d = d.AddDays(1), ++index)
        days += (days.empty() ? "" : ",") + std::to_string(index) + ","
            + std::to_string(nv::Util::DateTimeToUnixTime(d)) + "," + std::to_string(nv::Util::DateTimeToUnixTime(d.AddDays(1)));
    std::string text = "WITH D(I, A, B) AS (VALUES ";
    for (size_t at = 0, n = 0; at < days.size(); ++n) {
        size_t end = at;
        for (int commas = 0; end < days.size() && commas < 3; ++end)
            if (days[end] == ',' && ++commas == 3)
                break;
        text += (n ? ",(" : "(") + days.substr(at, end - at) + ")";
        at = end + 1;
    }
    text += ") SELECT D.I, SUM(O.STEP_VALUE), SUM(O.CAL_VALUE), SUM(O.DIS_VALUE) FROM D JOIN ORIGIN_DATA O "
            "ON O.DATE_TIME >= D.A AND O.DATE_TIME < D.B GROUP BY D.I";
    sqlite3_stmt* select = nullptr;
    Check(sqlite3_prepare_v3(db, text.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &select, nullptr), db, "prepare");
    struct Day {
        int index;
        int64_t steps;
        double cal, dis;
    };
    std::vector<Day> rows;
    for (auto _ : state) {
        sqlite3_reset(select);
        rows.clear();
        while (sqlite3_step(select) == SQLITE_ROW)
            rows.push_back({ sqlite3_column_int(select, 0), sqlite3_column_int64(select, 1),
                sqlite3_column_double(select, 2), sqlite3_column_double(select, 3) });
        benchmark::DoNotOptimize(rows.data());
    }
    sqlite3_finalize(select);
    sqlite3_close(db);
    state.counters["days"] = static_cast<double>(rows.size());
}
BENCHMARK(BM_RawTrendQueryYearSteps_TenYears)->Unit(benchmark::kMillisecond);


// The generator writing one year (365 days of 288 five-minute rows and one sleep row).
void BM_CreateDummyData(benchmark::State& state)
{
    nv::Clock::SetLocal(NOW);
    SqliteDatabase::SetDefaultMode(ModeOf(state));
    int64_t rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        UseFreshDataDir("dummy");
        auto db = std::make_unique<NorvaneDB>();
        db->Init(nullptr);
        state.ResumeTiming();
        db->CreateDummyData(1);
        if (!db->WaitDummyData())
            state.SkipWithError("the generator failed");
        rows += 365 * 289;
        state.PauseTiming();
        db.reset();
        state.ResumeTiming();
    }
    state.counters["rows_per_second"] = benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kIsRate);
    SqliteDatabase::SetDefaultMode(SqliteDatabase::MODE::KEEP_OPEN);
}
BENCHMARK(BM_CreateDummyData)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    nv::SaveData::Unload();
    std::error_code ec;
    fs::remove_all(Root(), ec);
    return 0;
}

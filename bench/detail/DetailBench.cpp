// The day pages as users meet them in the main scene, rendered offscreen at 540 x 960 in Release,
// on a store of ten years of generated data:
// - BM_OpenDetailPage: SetCurrentDate of each page (what the top screen and the day buttons call)
//   and the frame that shows the day, beside the raw day SELECT of the same table (prepared once,
//   bound, typed reads) on an open connection, timed in the same loop in alternating order;
//   reported as medians and their ratio.
// - BM_UpdateTop: the top screen's refresh for a day and its frame on one and ten years, beside
//   the raw day SELECTs.
// - BM_DetailListScrollFrame: every frame of the activity page while its 48-row list is flung up
//   and down with the pointer and coasts on its inertia; median, p99 and max against 16.7 ms.

#include "bench/engine/FrameTimes.h"

#include "app/norvane/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/InputDispatcher.h"
#include "engine/ui/ScrollRect.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/util/Util.h"
#include "engine/ui/Button.h"
#include "platform/Format.h"
#include "scale/store/BodyFatScaleDB.h"
#include "storage/NorvaneDB.h"
#include "storage/TrendQuery.h"
#include "storage/savedata/SaveData.h"
#include "ui/trend/TrendSummaryText.h"
#include "ui/widgets/PeriodView.h"
#include "ui/detail/DataScrollViews.h"
#include "ui/detail/DayDetailPage.h"
#include "ui/detail/SportDetailCtrl.h"
#include "ui/frame/Main.h"
#include "ui/screen/ScreenStack.h"
#include "ui/top/TopCtrl.h"

#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace nv::bench {
namespace {

namespace fs = std::filesystem;
constexpr float DT = 1.0f / 60.0f;

// The application started headless on a data folder holding ten years of generated data, with
// the first-run pages done, stepped until the top screen rests.
class GeneratedScene {
public:
    // The scene on `years` of data; asking for another span replaces the one built before.
    static GeneratedScene& Get(int years = 10)
    {
        static std::unique_ptr<GeneratedScene> scene;
        if (!scene || scene->mYears != years) {
            scene.reset();
            scene.reset(new GeneratedScene(years));
        }
        return *scene;
    }

    Application& App() { return *mApp; }
    Main& GetMain() { return *mMain; }
    const fs::path& Dir() const { return mDir; }
    void Frame() { mApp->Frame(DT); }
    void Settle()
    {
        for (int i = 0; i < 60; ++i)
            Frame();
    }
    template <class T> T& Page(const char* name)
    {
        GameObject* o = mApp->Scenes().FindAny(name);
        T* page = o ? o->GetComponent<T>() : nullptr;
        if (!page)
            throw std::runtime_error(std::string("no page ") + name);
        return *page;
    }
    // Opens `page` from the top screen (closing any other first) and lets its slide end.
    void OpenOnly(ScreenCtrl& page)
    {
        while (mStack->GetScreens().size() > 1) {
            mMain->CloseCurrentScreen();
            Settle();
        }
        mMain->Open(&page);
        Settle();
    }

    ~GeneratedScene()
    {
        mApp.reset();
        SaveData::Unload();
        std::error_code ignored;
        fs::remove_all(mDir, ignored);
    }

private:
    explicit GeneratedScene(int years)
        : mYears(years)
    {
        mDir = fs::temp_directory_path() / ("nv-detail-bench-" + std::to_string(getpid()) + "-" + std::to_string(years));
        fs::remove_all(mDir);
        fs::create_directories(mDir);
        AppPaths::SetDataDir(mDir);
        {
            NorvaneDB db;
            db.Init(nullptr);
            const auto started = std::chrono::steady_clock::now();
            db.CreateDummyData(years);
            if (!db.WaitDummyData())
                throw std::runtime_error("the generator failed");
            std::fprintf(stderr, "%d-year store: %d days in %.1f s\n", years, db.GetDummyDataProgress(),
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
            // The generator makes no stress checks nor weights: a check every evening and a
            // weighing every morning over the same days, for the trends of those pages.
            const DateTime last = Clock::Now().Date().AddYears(-1);
            const int days = years * 365;
            for (int d = 0; d < days; ++d)
                db.AddStressCheckHistoryData(last.AddDays(-d).AddHours(21), 300 + (d * 37) % 600);
            BodyFatScaleDB weights;
            weights.Init();
            std::vector<BodyFatScaleDB::WeightDataSetResult> rows;
            for (int d = 0; d < days; ++d) {
                BodyFatScaleDB::WeightDataSetResult w;
                w.strDateTime = Format("{0:yyyy-MM-dd} 07:00:00", last.AddDays(-d));
                w.weightsum = 60.0f + static_cast<float>(d % 50) / 10.0f;
                w.fatRate = 20.0f + static_cast<float>(d % 30) / 10.0f;
                rows.push_back(w);
            }
            weights.StoreToDB(rows);
        }
        SaveData::SetPrivacyPolicyEnd(true);
        SaveData::SetInitialSetupEnd(true);
        SaveData::GetProfile()->mailAddr = "user@example.com";
        SaveData::SaveProfile();

        AppOptions options;
        options.headless = true;
        options.lang = "japanese";
        options.dataDir = mDir.string();
        mApp = std::make_unique<Application>(options);
        mApp->Start();
        for (int i = 0; i < 600 && !mMain; ++i) {
            Frame();
            if (GameObject* o = mApp->Scenes().FindAny("Main"))
                mMain = o->GetComponent<Main>();
        }
        if (!mMain)
            throw std::runtime_error("the main scene did not load");
        mStack = mMain->Owner().GetComponent<ScreenStack>();
        Settle();
    }

    int mYears = 0;
    fs::path mDir;
    std::unique_ptr<Application> mApp;
    Main* mMain = nullptr;
    ScreenStack* mStack = nullptr;
};

// A day inside the generated range (which ends a year before today), a new one each iteration.
DateTime DayOf(int64_t iteration) { return Clock::Now().Date().AddYears(-1).AddDays(-400 - iteration % 2000); }

// The day's rows of one table read straight into memory by the shortest path: one statement
// prepared once on a connection kept open, the day's bounds bound as parameters, every column
// read by the type its declaration gives (integers, reals, the sleep line as text).
class RawDayQuery {
public:
    RawDayQuery(const fs::path& file, const char* table, const char* dateColumn, const char* order)
    {
        if (sqlite3_open_v2(file.c_str(), &mDb, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            throw std::runtime_error("cannot open " + file.string());
        const std::string sql = std::string("SELECT * FROM ") + table + " WHERE ?1 <= " + dateColumn + " AND "
            + dateColumn + " < ?2 ORDER BY " + order;
        if (sqlite3_prepare_v3(mDb, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &mSelect, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(mDb));
        for (int c = 0; c < sqlite3_column_count(mSelect); ++c) {
            const char* declared = sqlite3_column_decltype(mSelect, c);
            const std::string type = declared ? declared : "";
            mKinds.push_back(type.find("REAL") != std::string::npos ? KIND::REAL
                    : type.find("TEXT") != std::string::npos       ? KIND::TEXT
                                                                   : KIND::INTEGER);
        }
    }
    ~RawDayQuery()
    {
        sqlite3_finalize(mSelect);
        sqlite3_close(mDb);
    }
    RawDayQuery(const RawDayQuery&) = delete;
    RawDayQuery& operator=(const RawDayQuery&) = delete;

    // Returns the number of rows.
    size_t Run(DateTime day)
    {
        sqlite3_reset(mSelect);
        sqlite3_bind_int64(mSelect, 1, Util::DateTimeToUnixTime(day));
        sqlite3_bind_int64(mSelect, 2, Util::DateTimeToUnixTime(day.AddDays(1)));
        mIntegers.clear();
        mReals.clear();
        size_t rows = 0;
        while (sqlite3_step(mSelect) == SQLITE_ROW) {
            ++rows;
            for (int c = 0; c < static_cast<int>(mKinds.size()); ++c) {
                switch (mKinds[c]) {
                case KIND::INTEGER:
                    mIntegers.push_back(sqlite3_column_int64(mSelect, c));
                    break;
                case KIND::REAL:
                    mReals.push_back(sqlite3_column_double(mSelect, c));
                    break;
                case KIND::TEXT: {
                    const auto* text = sqlite3_column_text(mSelect, c);
                    mText.assign(text ? reinterpret_cast<const char*>(text) : "",
                        static_cast<size_t>(sqlite3_column_bytes(mSelect, c)));
                    break;
                }
                }
            }
        }
        benchmark::DoNotOptimize(mIntegers.data());
        benchmark::DoNotOptimize(mReals.data());
        benchmark::DoNotOptimize(mText.data());
        return rows;
    }

private:
    enum class KIND { INTEGER, REAL, TEXT };
    sqlite3* mDb = nullptr;
    sqlite3_stmt* mSelect = nullptr;
    std::vector<KIND> mKinds;
    std::vector<int64_t> mIntegers;
    std::vector<double> mReals;
    std::string mText;
};

double Seconds(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// A page's call with the frame that shows it, beside a raw query of the same data, timed in
// alternating order so that neither warms the other's cache; medians and their ratio.
struct PageAgainstRaw {
    FrameTimes page, call, raw;

    template <class Call, class Frame, class Raw>
    void Time(benchmark::State& state, int64_t iteration, Call&& callFn, Frame&& frameFn, Raw&& rawFn)
    {
        const auto timePage = [&] {
            const auto t0 = std::chrono::steady_clock::now();
            callFn();
            call.ms.push_back(Seconds(t0) * 1000);
            frameFn();
            page.ms.push_back(Seconds(t0) * 1000);
        };
        const auto timeRaw = [&] {
            const auto t0 = std::chrono::steady_clock::now();
            rawFn();
            raw.ms.push_back(Seconds(t0) * 1000);
        };
        if (iteration % 2 == 0) {
            timePage();
            timeRaw();
        } else {
            timeRaw();
            timePage();
        }
        state.SetIterationTime(page.ms.back() / 1000);
    }

    void Report(benchmark::State& state) const
    {
        if (page.ms.empty())
            return;
        state.counters["page_median_us"] = page.At(0.5) * 1000;
        state.counters["page_p99_us"] = page.At(0.99) * 1000;
        state.counters["call_median_us"] = call.At(0.5) * 1000;
        state.counters["raw_median_us"] = raw.At(0.5) * 1000;
        state.counters["ratio"] = page.At(0.5) / raw.At(0.5);
    }
};

// SetCurrentDate of an open page for a new day each iteration and the frame that shows the new
// day, beside the raw SELECT of the table the page reads for the same day; the order alternates
// so that neither warms the other's cache. The call alone and the frame alone are reported too.
void BM_OpenDetailPage(benchmark::State& state, const char* pageName, const char* table, const char* dateColumn,
    const char* order)
{
    GeneratedScene& scene = GeneratedScene::Get();
    auto& page = scene.Page<DayDetailPage>(pageName);
    scene.OpenOnly(page);
    RawDayQuery raw(scene.Dir() / NorvaneDB::DB_NAME, table, dateColumn, order);
    PageAgainstRaw times;
    int64_t i = 0;
    size_t rows = 0;
    for (auto _ : state) {
        const DateTime day = DayOf(i);
        times.Time(state, i++, [&] { page.SetCurrentDate(day); }, [&] { scene.Frame(); }, [&] { rows = raw.Run(day); });
    }
    times.Report(state);
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK_CAPTURE(BM_OpenDetailPage, sport, "SportDetailCtrl", "ORIGIN_DATA", "DATE_TIME", "DATE_TIME")
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(400);
BENCHMARK_CAPTURE(BM_OpenDetailPage, rate, "RateDetailCtrl", "ORIGIN_DATA", "DATE_TIME", "DATE_TIME")
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(400);
BENCHMARK_CAPTURE(BM_OpenDetailPage, bp, "BpDetailCtrl", "ORIGIN_DATA", "DATE_TIME", "DATE_TIME")
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(400);
BENCHMARK_CAPTURE(BM_OpenDetailPage, sleep, "SleepDetailCtrl", "SLEEP_DATA", "DATE", "SLEEP_DOWN")
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(400);

// One fling of the finger over the list: down, six frames of movement, up; then the list coasts.
void Fling(GeneratedScene& scene, FrameTimes& times, Vector2 at, float dy)
{
    InputDispatcher& input = scene.App().Input();
    input.PointerMove(at);
    input.PointerDown(at);
    Timed(times, [&] { scene.Frame(); });
    for (int step = 1; step <= 6; ++step) {
        input.PointerMove(at + Vector2 { 0, dy * static_cast<float>(step) / 6 });
        Timed(times, [&] { scene.Frame(); });
    }
    input.PointerUp(at + Vector2 { 0, dy });
    for (int f = 0; f < 90; ++f)
        Timed(times, [&] { scene.Frame(); });
}

// A quick flick over a third of the screen height (canvas units).
constexpr float FLING = 640;

// The activity page of a full day (48 half hours): each iteration flings the list towards its
// end and back to its top, timing every frame of the drags and of the coasting after them.
void BM_DetailListScrollFrame(benchmark::State& state)
{
    GeneratedScene& scene = GeneratedScene::Get();
    auto& page = scene.Page<SportDetailCtrl>("SportDetailCtrl");
    scene.OpenOnly(page);
    page.SetCurrentDate(DayOf(0));
    scene.Settle();
    SportDataScrollView& list = *page.StepDataScrollView;
    auto* scroll = list.GetComponent<ScrollRect>();
    if (list.GetPanels().size() != 48 || !scroll) {
        state.SkipWithError("the activity list does not hold 48 rows");
        return;
    }
    const Vector2 at = InputDispatcher::DrawCenterOf(list.Owner());
    FrameTimes times;
    float lowest = 1;
    for (auto _ : state) {
        Fling(scene, times, at, -FLING);
        lowest = std::min(lowest, scroll->GetVerticalNormalizedPosition());
        Fling(scene, times, at, FLING);
    }
    if (lowest > 0.9f) {
        state.SkipWithError("the list did not scroll");
        return;
    }
    times.Report(state);
    state.counters["lowest_position"] = lowest;
}
BENCHMARK(BM_DetailListScrollFrame)->Unit(benchmark::kMillisecond)->Iterations(8);

// The top screen's refresh for a day (TopCtrl::UpdateTop: the day's records and their half-hour
// series, the night's sleep, the weight card), a new day each iteration, beside the raw SELECTs
// of the day's five-minute records and the night's sleep through the C API, in alternating order.
// The refresh is timed with the frame that draws it, as in BM_OpenDetailPage.
void BM_UpdateTop(benchmark::State& state)
{
    const int years = static_cast<int>(state.range(0));
    GeneratedScene& scene = GeneratedScene::Get(years);
    TopCtrl* top = scene.GetMain().GetTopCtrl();
    if (!top) {
        state.SkipWithError("no top screen");
        return;
    }
    while (scene.GetMain().Owner().GetComponent<ScreenStack>()->GetScreens().size() > 1) {
        scene.GetMain().CloseCurrentScreen();
        scene.Settle();
    }
    RawDayQuery rawOrigin(scene.Dir() / NorvaneDB::DB_NAME, "ORIGIN_DATA", "DATE_TIME", "DATE_TIME");
    RawDayQuery rawSleep(scene.Dir() / NorvaneDB::DB_NAME, "SLEEP_DATA", "DATE", "SLEEP_DOWN");
    // The days between the first and the last stored night, newest first.
    int64_t first = 0, last = 0;
    {
        sqlite3* db = nullptr;
        sqlite3_stmt* range = nullptr;
        sqlite3_open_v2((scene.Dir() / NorvaneDB::DB_NAME).c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        if (sqlite3_prepare_v2(db, "SELECT MIN(DATE), MAX(DATE) FROM SLEEP_DATA", -1, &range, nullptr) == SQLITE_OK
            && sqlite3_step(range) == SQLITE_ROW) {
            first = sqlite3_column_int64(range, 0);
            last = sqlite3_column_int64(range, 1);
        }
        sqlite3_finalize(range);
        sqlite3_close(db);
    }
    const DateTime newest = Util::UnixTimeToDateTime(last).Date();
    const int64_t days = std::max<int64_t>(1, (last - first) / 86400 - 1);
    FrameTimes topTimes, callTimes, rawTimes;
    int64_t i = 0;
    size_t rows = 0;
    for (auto _ : state) {
        const DateTime day = newest.AddDays(-static_cast<double>(i % days));
        const auto timeTop = [&] {
            const auto t0 = std::chrono::steady_clock::now();
            top->UpdateTop(day, false);
            callTimes.ms.push_back(Seconds(t0) * 1000);
            scene.Frame();
            topTimes.ms.push_back(Seconds(t0) * 1000);
        };
        const auto timeRaw = [&] {
            const auto t0 = std::chrono::steady_clock::now();
            rows += rawOrigin.Run(day) + rawSleep.Run(day.AddDays(-1));
            rawTimes.ms.push_back(Seconds(t0) * 1000);
        };
        if (i++ % 2 == 0) {
            timeTop();
            timeRaw();
        } else {
            timeRaw();
            timeTop();
        }
        state.SetIterationTime(topTimes.ms.back() / 1000);
    }
    if (topTimes.ms.empty())
        return;
    state.counters["top_median_us"] = topTimes.At(0.5) * 1000;
    state.counters["top_p99_us"] = topTimes.At(0.99) * 1000;
    state.counters["call_median_us"] = callTimes.At(0.5) * 1000;
    state.counters["raw_median_us"] = rawTimes.At(0.5) * 1000;
    state.counters["ratio"] = topTimes.At(0.5) / rawTimes.At(0.5);
    state.counters["rows_per_day"] = static_cast<double>(rows) / static_cast<double>(topTimes.ms.size());
}
BENCHMARK(BM_UpdateTop)->ArgName("years")->Arg(10)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(400);

// A period's per-day aggregates by the shortest path: for each shape (measure, days in the
// period) one statement prepared once on a connection kept open, the days' bounds bound as
// parameters, every column read by its type. The SQL is the trend query's own.
class RawTrend {
public:
    RawTrend(const fs::path& file, TrendMeasure measure)
        : mMeasure(measure)
    {
        if (sqlite3_open_v2(file.c_str(), &mDb, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            throw std::runtime_error("cannot open " + file.string());
    }
    ~RawTrend()
    {
        for (auto& [n, statement] : mStatements)
            sqlite3_finalize(statement);
        sqlite3_close(mDb);
    }
    RawTrend(const RawTrend&) = delete;
    RawTrend& operator=(const RawTrend&) = delete;

    // Returns the number of rows.
    size_t Run(TrendPeriod period, DateTime day)
    {
        const TrendRange range = PeriodRange(period, day, TrendWeekStart());
        mDays.clear();
        for (DateTime d = range.from; d < range.to; d = d.AddDays(1))
            mDays.push_back(Util::DateTimeToUnixTime(d));
        mDays.push_back(Util::DateTimeToUnixTime(range.to));
        const int n = static_cast<int>(mDays.size()) - 1;
        sqlite3_stmt* select = Statement(n);
        sqlite3_reset(select);
        for (int i = 0; i < n; ++i) {
            sqlite3_bind_int(select, 3 * i + 1, i);
            sqlite3_bind_int64(select, 3 * i + 2, mDays[static_cast<size_t>(i)]);
            sqlite3_bind_int64(select, 3 * i + 3, mDays[static_cast<size_t>(i) + 1]);
        }
        sqlite3_bind_int64(select, 9001, Util::DateTimeToUnixTime(range.from.AddDays(-1)));
        sqlite3_bind_int64(select, 9002, mDays.front());
        sqlite3_bind_int64(select, 9003, mDays.back());
        mInts.clear();
        mReals.clear();
        size_t rows = 0;
        const int columns = sqlite3_column_count(select);
        while (sqlite3_step(select) == SQLITE_ROW) {
            ++rows;
            for (int c = 0; c < columns; ++c) {
                if (sqlite3_column_type(select, c) == SQLITE_FLOAT)
                    mReals.push_back(sqlite3_column_double(select, c));
                else
                    mInts.push_back(sqlite3_column_int64(select, c));
            }
        }
        benchmark::DoNotOptimize(mInts.data());
        benchmark::DoNotOptimize(mReals.data());
        return rows;
    }

private:
    sqlite3_stmt* Statement(int days)
    {
        sqlite3_stmt*& statement = mStatements[days];
        if (statement)
            return statement;
        std::string sql = "WITH D(I, A, B) AS (VALUES ";
        for (int i = 0; i < days; ++i)
            sql += (i ? ",(?" : "(?") + std::to_string(3 * i + 1) + ",?" + std::to_string(3 * i + 2) + ",?"
                + std::to_string(3 * i + 3) + ")";
        sql += ") ";
        const std::string valid = "HIGH_VALUE >= 60 AND HIGH_VALUE <= 300 AND LOW_VALUE >= 20 AND LOW_VALUE <= 200";
        const std::string period = "DATE_TIME >= ?9002 AND DATE_TIME < ?9003";
        switch (mMeasure) {
        case TrendMeasure::STEPS:
            sql += "SELECT D.I, SUM(O.STEP_VALUE), SUM(O.CAL_VALUE), SUM(O.DIS_VALUE) FROM D JOIN ORIGIN_DATA O "
                   "ON O.DATE_TIME >= D.A AND O.DATE_TIME < D.B GROUP BY D.I";
            break;
        case TrendMeasure::HEART_RATE:
            sql += "SELECT 0, DATE_TIME - DATE_TIME % 1800, SUM(RATE_VALUE), COUNT(*) FROM ORIGIN_DATA WHERE "
                   "DATE_TIME >= ?9001 AND DATE_TIME < ?9003 AND RATE_VALUE >= 30 AND RATE_VALUE <= 200 GROUP BY 2 "
                   "UNION ALL SELECT 1, D.I, S.SLEEP_DOWN, S.SLEEP_UP FROM D JOIN SLEEP_DATA S ON S.SLEEP_DOWN >= D.A - 86400 "
                   "AND S.SLEEP_DOWN < D.B AND S.SLEEP_UP >= D.A AND S.SLEEP_UP < D.B";
            break;
        case TrendMeasure::BLOOD_PRESSURE:
            sql += "SELECT 0, D.I, SUM(O.HIGH_VALUE), SUM(O.LOW_VALUE), COUNT(*) FROM D JOIN ORIGIN_DATA O ON "
                   "O.DATE_TIME >= D.A AND O.DATE_TIME < D.B WHERE O.HIGH_VALUE >= 60 AND O.HIGH_VALUE <= 300 AND "
                   "O.LOW_VALUE >= 20 AND O.LOW_VALUE <= 200 GROUP BY D.I UNION ALL SELECT * FROM (SELECT 1, 0, HIGH_VALUE, LOW_VALUE, 0 FROM ORIGIN_DATA WHERE " + period + " AND "
                + valid + " ORDER BY HIGH_VALUE DESC, LOW_VALUE DESC LIMIT 1) "
                  "UNION ALL SELECT * FROM (SELECT 2, 0, HIGH_VALUE, LOW_VALUE, 0 FROM ORIGIN_DATA WHERE " + period + " AND "
                + valid + " ORDER BY HIGH_VALUE, LOW_VALUE LIMIT 1)";
            break;
        case TrendMeasure::SLEEP:
            sql += "SELECT D.I, SUM(S.ALL_SLEEP_TIME), SUM(S.DEEP_SLEEP_TIME), MAX(S.ALL_SLEEP_TIME), S.SLEEP_DOWN, S.SLEEP_UP "
                   "FROM D JOIN SLEEP_DATA S ON S.SLEEP_DOWN >= D.A - 86400 AND S.SLEEP_DOWN < D.B AND S.SLEEP_UP >= D.A "
                   "AND S.SLEEP_UP < D.B GROUP BY D.I";
            break;
        case TrendMeasure::WEIGHT:
            sql += "SELECT D.I, MAX(W.DATE_TIME), W.WEIGHT_SUM, W.FAT_RATE FROM D JOIN WEIGHT_DATA W ON W.DATE_TIME >= D.A "
                   "AND W.DATE_TIME < D.B GROUP BY D.I";
            break;
        case TrendMeasure::STRESS:
            sql += "SELECT D.I, SUM(H.STRESS_VALUE), COUNT(*) FROM D JOIN STRESS_CHECK_HISTORY H ON H.DATE_TIME >= D.A "
                   "AND H.DATE_TIME < D.B GROUP BY D.I";
            break;
        }
        if (sqlite3_prepare_v3(mDb, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(mDb));
        return statement;
    }

    TrendMeasure mMeasure;
    sqlite3* mDb = nullptr;
    std::map<int, sqlite3_stmt*> mStatements;
    std::vector<int64_t> mDays;
    std::vector<int64_t> mInts;
    std::vector<double> mReals;
};

// The same per-day figures read back from the band store's day summary, the way the trend
// reads them once it is current: one statement prepared once, bound, typed reads (with the
// nights for the heart rate, whose resting rate needs them).
class RawSummary {
public:
    RawSummary(const fs::path& file, TrendMeasure measure)
    {
        if (sqlite3_open_v2(file.c_str(), &mDb, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            throw std::runtime_error("cannot open " + file.string());
        std::string sql = "SELECT DAY, RECORDS, STEPS, CAL, DIS, BP_COUNT, HIGH_SUM, LOW_SUM, BP_TOP, BP_BOTTOM, RATES "
                          "FROM DAY_SUMMARY WHERE DAY >= ?1 AND DAY < ?2";
        if (measure == TrendMeasure::HEART_RATE)
            sql += " UNION ALL SELECT SLEEP_UP, SLEEP_DOWN, SLEEP_UP, 0, 0, 0, 0, 0, 0, 0, NULL FROM SLEEP_DATA WHERE "
                   "SLEEP_DOWN >= ?1 - 86400 AND SLEEP_DOWN < ?2 AND SLEEP_UP >= ?1 AND SLEEP_UP < ?2";
        if (sqlite3_prepare_v3(mDb, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &mSelect, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(mDb));
    }
    ~RawSummary()
    {
        sqlite3_finalize(mSelect);
        sqlite3_close(mDb);
    }
    RawSummary(const RawSummary&) = delete;
    RawSummary& operator=(const RawSummary&) = delete;

    size_t Run(TrendPeriod period, DateTime day)
    {
        const TrendRange range = PeriodRange(period, day, TrendWeekStart());
        sqlite3_reset(mSelect);
        sqlite3_bind_int64(mSelect, 1, Util::DateTimeToUnixTime(range.from.AddDays(-1)));
        sqlite3_bind_int64(mSelect, 2, Util::DateTimeToUnixTime(range.to));
        mInts.clear();
        mReals.clear();
        size_t rows = 0;
        while (sqlite3_step(mSelect) == SQLITE_ROW) {
            ++rows;
            for (int c = 0; c < 10; ++c)
                if (c == 3 || c == 4)
                    mReals.push_back(sqlite3_column_double(mSelect, c));
                else
                    mInts.push_back(sqlite3_column_int64(mSelect, c));
            const auto* rates = static_cast<const uint8_t*>(sqlite3_column_blob(mSelect, 10));
            mRates.assign(rates, rates + sqlite3_column_bytes(mSelect, 10));
        }
        benchmark::DoNotOptimize(mInts.data());
        benchmark::DoNotOptimize(mReals.data());
        benchmark::DoNotOptimize(mRates.data());
        return rows;
    }

private:
    sqlite3* mDb = nullptr;
    sqlite3_stmt* mSelect = nullptr;
    std::vector<int64_t> mInts;
    std::vector<double> mReals;
    std::vector<uint8_t> mRates;
};

// A day inside the generated range for a period benchmark: weeks and months walk back a week at
// a time, years a year at a time, through the ten generated years.
DateTime TrendDayOf(TrendPeriod period, int64_t iteration)
{
    const DateTime newest = Clock::Now().Date().AddYears(-1).AddDays(-7);
    if (period == TrendPeriod::YEAR)
        return newest.AddYears(-static_cast<int>(iteration % 9));
    return newest.AddDays(-7.0 * static_cast<double>(iteration % 500));
}

// The page's period for a new day each iteration (PeriodView::ShowAround: the trend query, the
// summary text, the chart and the title) and the frame that draws it, beside RawTrend for the
// same period, in alternating order; medians and their ratio, and the call and frame alone.
void BM_OpenTrend(benchmark::State& state, const char* pageName, TrendMeasure measure)
{
    const auto period = static_cast<TrendPeriod>(state.range(0));
    GeneratedScene& scene = GeneratedScene::Get();
    auto& page = scene.Page<ScreenCtrl>(pageName);
    scene.OpenOnly(page);
    PeriodView* view = page.Owner().GetComponent<PeriodView>();
    if (!view) {
        state.SkipWithError("the page has no period view");
        return;
    }
    view->Choose(period);
    scene.Settle();
    RawTrend raw(scene.Dir() / (measure == TrendMeasure::WEIGHT ? BodyFatScaleDB::DB_NAME : NorvaneDB::DB_NAME), measure);
    // Sleep, weights and stress checks have no day summary: its records are a row a night.
    const bool summarized = measure == TrendMeasure::STEPS || measure == TrendMeasure::HEART_RATE
        || measure == TrendMeasure::BLOOD_PRESSURE;
    std::optional<RawSummary> rawSummary;
    if (summarized)
        rawSummary.emplace(scene.Dir() / NorvaneDB::DB_NAME, measure);
    PageAgainstRaw times;
    FrameTimes summaryTimes;
    int64_t i = 0;
    size_t rows = 0;
    int days = 0;
    for (auto _ : state) {
        const DateTime day = TrendDayOf(period, i);
        times.Time(state, i++, [&] { view->ShowAround(day); }, [&] { scene.Frame(); }, [&] { rows = raw.Run(period, day); });
        if (rawSummary)
            Timed(summaryTimes, [&] { rawSummary->Run(period, day); });
        days = view->GetSummary().dataDays;
    }
    view->Choose(std::nullopt);
    scene.Settle();
    times.Report(state);
    if (!times.page.ms.empty())
        state.counters["budget"] = times.page.At(0.5) / BUDGET_MS;
    if (!summaryTimes.ms.empty()) {
        state.counters["raw_summary_median_us"] = summaryTimes.At(0.5) * 1000;
        state.counters["ratio_to_summary"] = times.page.At(0.5) / summaryTimes.At(0.5);
    }
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["days"] = days;
}
#define NV_OPEN_TREND(name, page, measure)                                                                             \
    BENCHMARK_CAPTURE(BM_OpenTrend, name, page, measure)                                                               \
        ->ArgName("period")                                                                                            \
        ->DenseRange(0, 2)                                                                                             \
        ->UseManualTime()                                                                                              \
        ->Unit(benchmark::kMicrosecond)                                                                                \
        ->Iterations(90)
NV_OPEN_TREND(steps, "SportDetailCtrl", TrendMeasure::STEPS);
NV_OPEN_TREND(heart_rate, "RateDetailCtrl", TrendMeasure::HEART_RATE);
NV_OPEN_TREND(blood_pressure, "BpDetailCtrl", TrendMeasure::BLOOD_PRESSURE);
NV_OPEN_TREND(sleep, "SleepDetailCtrl", TrendMeasure::SLEEP);
NV_OPEN_TREND(weight, "WeightDetailCtrl", TrendMeasure::WEIGHT);
NV_OPEN_TREND(stress, "StressCheckHistory", TrendMeasure::STRESS);

// Resident and peak resident memory of this process, in kB.
struct Memory {
    long rss = 0;
    long peak = 0;
};
Memory ReadMemory()
{
    Memory m;
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0)
            m.rss = std::stol(line.substr(6));
        else if (line.rfind("VmHWM:", 0) == 0)
            m.peak = std::stol(line.substr(6));
    }
    return m;
}

// The year view of a page opened on the current year, then its previous button clicked ten
// times (a frame between clicks, as a finger would), back through the ten generated years: the
// highest resident memory on the way above what the idle page held. The kernel's peak is set
// back to the current figure first ("5" to clear_refs), so the generator's peak does not count.
void BM_TrendYearsPeakMemory(benchmark::State& state, const char* pageName)
{
    GeneratedScene& scene = GeneratedScene::Get();
    auto& page = scene.Page<DayDetailPage>(pageName);
    scene.OpenOnly(page);
    PeriodView* view = page.Period();
    GameObject* previous = page.Owner().FindAny("LDateButton");
    if (!view || !previous) {
        state.SkipWithError("the page has no period view or previous button");
        return;
    }
    InputDispatcher& input = scene.App().Input();
    const Vector2 at = InputDispatcher::DrawCenterOf(*previous);
    double aboveIdle = 0;
    int years = 0;
    for (auto _ : state) {
        view->Choose(std::nullopt);
        scene.Settle();
        view->Choose(TrendPeriod::YEAR);
        scene.Settle();
        const Memory idle = ReadMemory();
        std::ofstream("/proc/self/clear_refs") << "5";
        const int firstYear = view->GetAnchor().Year();
        for (int click = 0; click < 10; ++click) {
            input.PointerMove(at);
            input.PointerDown(at);
            scene.Frame();
            input.PointerUp(at);
            scene.Frame();
            scene.Frame();
        }
        years = firstYear - view->GetAnchor().Year();
        aboveIdle = std::max(aboveIdle, static_cast<double>(ReadMemory().peak - idle.rss) / 1024.0);
    }
    view->Choose(std::nullopt);
    scene.Settle();
    if (years != 10)
        state.SkipWithError("the previous button did not step back ten years");
    state.counters["peak_above_idle_mb"] = aboveIdle;
    state.counters["years_stepped"] = years;
}
BENCHMARK_CAPTURE(BM_TrendYearsPeakMemory, steps, "SportDetailCtrl")->Iterations(3);
BENCHMARK_CAPTURE(BM_TrendYearsPeakMemory, heart_rate, "RateDetailCtrl")->Iterations(3);
BENCHMARK_CAPTURE(BM_TrendYearsPeakMemory, blood_pressure, "BpDetailCtrl")->Iterations(3);
BENCHMARK_CAPTURE(BM_TrendYearsPeakMemory, sleep, "SleepDetailCtrl")->Iterations(3);

} // namespace
} // namespace nv::bench

BENCHMARK_MAIN();

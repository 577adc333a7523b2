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
#include "storage/NorvaneDB.h"
#include "storage/savedata/SaveData.h"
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
#include <memory>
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
    FrameTimes pageTimes, callTimes, rawTimes;
    int64_t i = 0;
    size_t rows = 0;
    for (auto _ : state) {
        const DateTime day = DayOf(i);
        const auto timePage = [&] {
            const auto t0 = std::chrono::steady_clock::now();
            page.SetCurrentDate(day);
            callTimes.ms.push_back(Seconds(t0) * 1000);
            scene.Frame();
            pageTimes.ms.push_back(Seconds(t0) * 1000);
        };
        const auto timeRaw = [&] {
            const auto t0 = std::chrono::steady_clock::now();
            rows = raw.Run(day);
            rawTimes.ms.push_back(Seconds(t0) * 1000);
        };
        if (i++ % 2 == 0) {
            timePage();
            timeRaw();
        } else {
            timeRaw();
            timePage();
        }
        state.SetIterationTime(pageTimes.ms.back() / 1000);
    }
    if (pageTimes.ms.empty())
        return;
    state.counters["page_median_us"] = pageTimes.At(0.5) * 1000;
    state.counters["page_p99_us"] = pageTimes.At(0.99) * 1000;
    state.counters["call_median_us"] = callTimes.At(0.5) * 1000;
    state.counters["raw_median_us"] = rawTimes.At(0.5) * 1000;
    state.counters["ratio"] = pageTimes.At(0.5) / rawTimes.At(0.5);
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

} // namespace
} // namespace nv::bench

BENCHMARK_MAIN();

// The stress check's displays as a user meets them, in the application's headless frame
// (offscreen at 540 x 960) on the "stress" development scene: a frame of the measurement screen
// with 45 beats on the line and 38 stress boxes, a frame of the result pie's sweep, both as median
// and 99th percentile against the 16.7 ms budget of 60 fps; and opening a month of 60 checks on a
// store with ten years of checks, against the raw SELECT of that month on an open connection.

#include "app/norvane/Application.h"
#include "devtools/stress/StressDevCtrl.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Polyline.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiMesh.h"
#include "platform/Clock.h"
#include "platform/util/Util.h"
#include "storage/NorvaneDB.h"
#include "stress/screens/HeartBeatMeasurementCtrl.h"
#include "stress/screens/HistoryScrollView.h"
#include "stress/screens/PieGraphController.h"
#include "stress/screens/StressBoxController.h"
#include "stress/screens/StressCheckHistory.h"
#include "ui/frame/Main.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
constexpr double BUDGET_MS = 1000.0 / 60.0;
constexpr float DT = 1.0f / 60.0f;

struct Times {
    std::vector<double> ms;

    template <class F> void Time(F&& f)
    {
        const auto t0 = std::chrono::steady_clock::now();
        f();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }

    void Report(benchmark::State& state, bool budget) const
    {
        if (ms.empty())
            return;
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        const auto at = [&](double q) { return sorted[std::min(sorted.size() - 1, static_cast<size_t>(q * (sorted.size() - 1) + 0.5))]; };
        state.counters["median_ms"] = at(0.5);
        state.counters["p99_ms"] = at(0.99);
        if (budget)
            state.counters["budget_share"] = at(0.5) / BUDGET_MS;
    }
};

// A data folder of its own for each benchmark, removed at the end.
struct Folder {
    fs::path path;
    Folder()
    {
        std::string tmpl = (fs::temp_directory_path() / "nv-stress-bench-XXXXXX").string();
        path = mkdtemp(tmpl.data());
    }
    ~Folder()
    {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

nv::AppOptions StressScene(const Folder& folder)
{
    nv::AppOptions options;
    options.headless = true;
    options.scene = "stress";
    options.lang = "japanese";
    options.dataDir = folder.path.string();
    return options;
}

template <class T> T* Find(nv::Application& app, const char* name)
{
    nv::GameObject* o = app.Scenes().FindAny(name);
    return o ? o->GetComponent<T>() : nullptr;
}

void Frames(nv::Application& app, int n)
{
    for (int i = 0; i < n; ++i)
        app.Frame(DT);
}

// The measurement screen as it stands 45 beats in: the 38 boxes of the launcher's default series
// under their line, and the circle pulsing as while measuring. Null (and the benchmark skipped)
// when the boxes were not laid.
nv::HeartBeatMeasurementCtrl* MeasurementHalfWay(nv::Application& app, benchmark::State& state)
{
    app.Start();
    Frames(app, 2); // the top screen opens on Main's first frame
    auto* m = Find<nv::HeartBeatMeasurementCtrl>(app, "HeartBeatMeasurementCtrl");
    Find<nv::StressDevCtrl>(app, "StressDev")->LayBoxes();
    Frames(app, 60);
    if (m->stressBoxController->GetStressBoxes().size() != 38 || m->lineRenderer->GetPoints().size() != 45) {
        state.SkipWithError("the boxes were not laid");
        return nullptr;
    }
    m->circleAnimator->SetTrigger("FLOW");
    m->circleAnimator->SetFloat("SPEED", 1.05f);
    return m;
}

// The measurement screen half-way through: 45 beats on the line, the 38 boxes of their stress
// points, the circle pulsing at the beat rate every frame, and once a second a beat as the screen
// takes it (the line rebuilt from every beat, the seconds left and the read-out written anew).
void BM_MeasurementFrame(benchmark::State& state)
{
    Folder folder;
    nv::Application app(StressScene(folder));
    nv::HeartBeatMeasurementCtrl* m = MeasurementHalfWay(app, state);
    if (!m)
        return;
    const std::vector<nv::StressDevCtrl::Beat> beats = nv::StressDevCtrl::BeatsFor(38, m->GetMeasurementLength());
    Times times;
    long frame = 0;
    for (auto _ : state) {
        times.Time([&] {
            if (++frame % 60 == 0) {
                std::vector<nv::Vector2> points;
                for (const auto& b : beats)
                    points.push_back(m->GetGraphMetrics().Position(b.time, b.bpm));
                m->lineRenderer->SetPoints(std::move(points));
                m->lineRenderer->SetVerticesDirty();
                m->bpmText->SetText(std::to_string(58 + frame / 60 % 9) + "bpm");
                m->lengthText->SetText(std::to_string(90 - frame / 60 % 90) + " 秒");
            }
            app.Frame(DT);
        });
    }
    times.Report(state, true);
}
BENCHMARK(BM_MeasurementFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// The same screen drawn whole every frame (a page sliding over it needs that): the renderer's cost
// without its partial redraw.
void BM_MeasurementFrameFull(benchmark::State& state)
{
    Folder folder;
    nv::Application app(StressScene(folder));
    if (!MeasurementHalfWay(app, state))
        return;
    Times times;
    for (auto _ : state) {
        times.Time([&] {
            app.GetRenderer().Invalidate();
            app.Frame(DT);
        });
    }
    times.Report(state, true);
}
BENCHMARK(BM_MeasurementFrameFull)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// A frame of the pie's four-second sweep (15/45/30/10): a wedge's fill and its running percentage
// change every frame. Only sweep frames are timed; between sweeps the pie is drawn again. The
// argument switches soft edges on (1) or off (0), for what smoothing costs.
void BM_PieSweepFrame(benchmark::State& state)
{
    nv::UiShapes::SetSoftEdges(state.range(0) != 0);
    Folder folder;
    nv::Application app(StressScene(folder));
    app.Start();
    Frames(app, 2); // the top screen opens on Main's first frame
    auto* dev = Find<nv::StressDevCtrl>(app, "StressDev");
    auto* m = Find<nv::HeartBeatMeasurementCtrl>(app, "HeartBeatMeasurementCtrl");
    dev->ShowPie();
    Frames(app, 5);
    const auto toSweep = [&] {
        for (int i = 0; i < 120 && m->pieGraphController->GetState() != nv::PieGraphController::STATE::INVIEW; ++i)
            app.Frame(DT);
    };
    toSweep();
    Times times;
    for (auto _ : state) {
        if (m->pieGraphController->GetState() != nv::PieGraphController::STATE::INVIEW) {
            state.PauseTiming();
            m->ShowPie(nv::PieGraphController::PieStats {});
            toSweep();
            state.ResumeTiming();
        }
        times.Time([&] { app.Frame(DT); });
    }
    times.Report(state, true);
    nv::UiShapes::SetSoftEdges(true);
}
BENCHMARK(BM_PieSweepFrame)->ArgName("soft_edges")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// Ten years of checks, one a day, up to 2026-06-30 noon, with a second check on every day of
// June 2026: that month holds 60.
constexpr int TARGET_YEAR = 2026;
constexpr int TARGET_MONTH = 6;

void FillTenYears(const fs::path& db)
{
    sqlite3* c = nullptr;
    sqlite3_open(db.string().c_str(), &c);
    sqlite3_exec(c, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(c, "INSERT INTO STRESS_CHECK_HISTORY(DATE_TIME, STRESS_VALUE) VALUES(?, ?)", -1, &insert, nullptr);
    const auto add = [&](nv::DateTime t, int value) {
        sqlite3_bind_int64(insert, 1, nv::Util::DateTimeToUnixTime(t));
        sqlite3_bind_int(insert, 2, value);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    };
    const nv::DateTime last(TARGET_YEAR, TARGET_MONTH, 30, 9, 30);
    for (int d = 0; d < 3650; ++d)
        add(last.AddDays(-d), 250 + (d * 37) % 750);
    for (int day = 1; day <= 30; ++day)
        add(nv::DateTime(TARGET_YEAR, TARGET_MONTH, day, 20, 15), 400 + day * 7);
    sqlite3_finalize(insert);
    sqlite3_exec(c, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(c);
}

struct HistoryStore {
    Folder folder;
    nv::Application app { StressScene(folder) };
    nv::StressCheckHistory* history = nullptr;

    HistoryStore()
    {
        nv::Clock::SetLocal(nv::DateTime(TARGET_YEAR, TARGET_MONTH, 30, 12, 0));
        app.Start();
        Frames(app, 2); // Main's first frame opens the band store
        FillTenYears(folder.path / nv::NorvaneDB::DB_NAME);
        history = Find<nv::StressCheckHistory>(app, "StressCheckHistory");
        Find<nv::Main>(app, "Main")->Open(history);
        Frames(app, 60);
    }
    ~HistoryStore() { nv::Clock::UseSystem(); }
};

// Opening the history on the month of 60 checks, as the screen does: the oldest check's time, the
// month's checks through the band store (which opens and closes the file around each statement),
// and the 60 rows built, filled and coloured, with the frame that draws them (the previous rows go
// at the end of it).
void BM_HistoryMonth(benchmark::State& state)
{
    HistoryStore store;
    Times times, call;
    for (auto _ : state) {
        times.Time([&] {
            call.Time([&] { store.history->OpenScreen(); });
            store.app.Frame(DT);
        });
    }
    if (store.history->GetCurrentMonth() != TARGET_MONTH || store.history->ScrollView->GetPanels().size() != 60)
        state.SkipWithError("the history did not open on the month of 60 checks");
    times.Report(state, true);
    if (!call.ms.empty()) {
        std::vector<double> sorted = call.ms;
        std::sort(sorted.begin(), sorted.end());
        state.counters["call_median_ms"] = sorted[sorted.size() / 2];
    }
}
BENCHMARK(BM_HistoryMonth)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// The store's month query alone, without the screen.
void BM_HistoryMonthStoreQuery(benchmark::State& state)
{
    HistoryStore store;
    nv::NorvaneDB* db = Find<nv::Main>(store.app, "Main")->GetNorvaneDB();
    Times times;
    size_t rows = 0;
    for (auto _ : state)
        times.Time([&] { rows = db->GetStressCheckHistoryData(TARGET_YEAR, TARGET_MONTH).size(); });
    if (rows != 60)
        state.SkipWithError("the month does not hold 60 checks");
    times.Report(state, false);
}
BENCHMARK(BM_HistoryMonthStoreQuery)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// The baseline: the month's SELECT prepared once and stepped on a connection kept open, the
// month's bounds bound, every column of each row read as an integer.
void BM_HistoryMonthRawSelect(benchmark::State& state)
{
    HistoryStore store;
    sqlite3* c = nullptr;
    sqlite3_open((store.folder.path / nv::NorvaneDB::DB_NAME).string().c_str(), &c);
    const int64_t from = nv::Util::DateTimeToUnixTime(nv::DateTime(TARGET_YEAR, TARGET_MONTH, 1));
    const int64_t to = nv::Util::DateTimeToUnixTime(nv::DateTime(TARGET_YEAR, TARGET_MONTH + 1, 1));
    Times times;
    int rows = 0;
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v3(c, "SELECT * FROM STRESS_CHECK_HISTORY WHERE ? <= DATE_TIME AND DATE_TIME < ? ORDER BY DATE_TIME",
        -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr);
    for (auto _ : state) {
        times.Time([&] {
            sqlite3_reset(s);
            sqlite3_bind_int64(s, 1, from);
            sqlite3_bind_int64(s, 2, to);
            rows = 0;
            int64_t sum = 0;
            while (sqlite3_step(s) == SQLITE_ROW) {
                sum += sqlite3_column_int64(s, 0) + sqlite3_column_int64(s, 1) + sqlite3_column_int(s, 2);
                ++rows;
            }
            benchmark::DoNotOptimize(sum);
        });
    }
    sqlite3_finalize(s);
    sqlite3_close(c);
    if (rows != 60)
        state.SkipWithError("the month does not hold 60 checks");
    times.Report(state, false);
}
BENCHMARK(BM_HistoryMonthRawSelect)->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace

BENCHMARK_MAIN();

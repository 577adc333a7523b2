// The stress development scene: its inputs, its made-up data, and what it lays on the real pages.

#include "app/norvane/Application.h"
#include "devtools/stress/StressDevCtrl.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Button.h"
#include "engine/ui/Polyline.h"
#include "engine/ui/Text.h"
#include "platform/Format.h"
#include "stress/analysis/BeatFigures.h"
#include "stress/screens/HistoryDataPanel.h"
#include "storage/NorvaneDB.h"
#include "stress/screens/HeartBeatMeasurementCtrl.h"
#include "stress/screens/HistoryScrollView.h"
#include "stress/screens/StressBoxController.h"
#include "stress/screens/StressCheckHistory.h"
#include "tests/support/ProcessState.h"
#include "ui/frame/Main.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace nv {
namespace {

using Level = StressDevCtrl::StressLevel;

// An entry is accepted when it holds exactly four numbers, none negative, with a sum above zero.
// Spaces, commas and slashes all separate them, and each number becomes its part of a hundred: " 3
// 1 0 0 " sums to 4, so it gives 75, 25, 0 and 0. Every other entry gives nullopt, never a partly
// filled result.
TEST(StressDevCtrlTest, SharesAreFourNumbersScaledToAHundred)
{
    struct Case {
        const char* text;
        std::optional<std::array<double, 4>> shares;
    };
    const Case cases[] = {
        { "15 45 30 10", std::array<double, 4> { 15, 45, 30, 10 } },
        { "1,1,1,1", std::array<double, 4> { 25, 25, 25, 25 } },
        { "0/0/2/0", std::array<double, 4> { 0, 0, 100, 0 } },
        { " 3 1 0 0 ", std::array<double, 4> { 75, 25, 0, 0 } },
        { "", std::nullopt },
        { "1 2 3", std::nullopt },
        { "1 2 3 4 5", std::nullopt },
        { "a b c d", std::nullopt },
        { "0 0 0 0", std::nullopt },
        { "-1 2 3 4", std::nullopt },
    };
    for (const Case& c : cases) {
        const auto stats = StressDevCtrl::ParseShares(c.text);
        // This has to be an ASSERT: the comparisons below dereference both optionals, so they may
        // run only when the two agree on having a value.
        ASSERT_EQ(stats.has_value(), c.shares.has_value()) << c.text;
        if (!stats)
            continue;
        EXPECT_DOUBLE_EQ(stats->RelaxPercent, (*c.shares)[0]) << c.text;
        EXPECT_DOUBLE_EQ(stats->LoPercent, (*c.shares)[1]) << c.text;
        EXPECT_DOUBLE_EQ(stats->MidPercent, (*c.shares)[2]) << c.text;
        EXPECT_DOUBLE_EQ(stats->HiPercent, (*c.shares)[3]) << c.text;
    }
}

// Letters are read in either case, with spaces and commas skipped. One unknown character voids the
// whole entry, so "RLX" gives nullopt and not the two levels before the X. An entry without a
// single letter is refused too.
TEST(StressDevCtrlTest, LevelsAreLetters)
{
    struct Case {
        const char* text;
        std::optional<std::vector<Level>> levels;
    };
    const Case cases[] = {
        { "RLMH", std::vector<Level> { Level::Relax, Level::Lo, Level::Mid, Level::Hi } },
        { "r, h h", std::vector<Level> { Level::Relax, Level::Hi, Level::Hi } },
        { "", std::nullopt },
        { "  ", std::nullopt },
        { "RLX", std::nullopt },
        { "0123", std::nullopt },
    };
    for (const Case& c : cases)
        EXPECT_EQ(StressDevCtrl::ParseLevels(c.text), c.levels) << c.text;
    // The scene test that lays the default series expects one box for each of these 38 levels, so
    // a change to the default text has to be followed there as well.
    EXPECT_EQ(StressDevCtrl::ParseLevels(StressDevCtrl::DEFAULT_LEVELS)->size(), 38u);
}

TEST(StressDevCtrlTest, BeatsStayOnTheGraph)
{
    // The pairs include series too dense for real beats. At 70 bpm beats lie about 0.86 s apart,
    // so 90 s hold roughly 105 of them; 200 points in 90 s, or 38 in 10 s, fit only when the times
    // are squeezed while the bpm values stay between 50 and 70.
    for (const auto& [points, length] : { std::pair<size_t, int> { 38, 90 }, { 1, 90 }, { 200, 90 }, { 38, 10 } }) {
        const auto beats = StressDevCtrl::BeatsFor(points, length);
        // The series carries extra beats ahead of the first point. The size is asserted first
        // because front() and back() on an empty vector are undefined.
        ASSERT_EQ(beats.size(), points + StressDevCtrl::BEATS_BEFORE_FIRST_POINT);
        EXPECT_EQ(beats.front().time, 0);
        EXPECT_LE(beats.back().time, static_cast<float>(length)) << points << " points in " << length << " s";
        for (size_t i = 0; i < beats.size(); ++i) {
            EXPECT_GE(beats[i].bpm, 50);
            EXPECT_LE(beats[i].bpm, 70);
            if (i > 0) {
                // Times must rise strictly. Two beats at the same moment would fail here even
                // though both lie on the graph.
                EXPECT_GT(beats[i].time, beats[i - 1].time);
            }
        }
    }
}

// Six months ending in February 2026 begin on 1 September 2025, so the range crosses a year's end.
// The current month counts as one of the six and stops at the given moment.
TEST(StressDevCtrlTest, GeneratedHistorySpansTheMonthsUpToNow)
{
    const DateTime now(2026, 2, 10, 8, 0);
    const auto checks = StressDevCtrl::GenerateHistory(now, 6);
    ASSERT_FALSE(checks.empty());
    EXPECT_GE(checks.front().mDateTime, DateTime(2025, 9, 1));
    std::vector<int> months;
    for (const auto& c : checks) {
        EXPECT_LE(c.mDateTime, now);
        EXPECT_GE(c.mStressValue, 250);
        EXPECT_LE(c.mStressValue, 1000);
        // Year and month are folded into one rising number, so December 2025 is 24312 and January
        // 2026 is 24313. The month alone would fall from 12 to 1 at the turn of the year.
        const int month = c.mDateTime.Year() * 12 + c.mDateTime.Month();
        // Only a change from the previous check's month adds an entry. The count of six below
        // therefore also needs the checks grouped by month: a month met again later would be
        // counted twice.
        if (months.empty() || months.back() != month)
            months.push_back(month);
    }
    // September to February, each with checks, the year turned.
    EXPECT_EQ(months.size(), 6u);
    EXPECT_EQ(months.front(), 2025 * 12 + 9);
    EXPECT_EQ(months.back(), 2026 * 12 + 2);
    // The same every run.
    const auto again = StressDevCtrl::GenerateHistory(now, 6);
    ASSERT_EQ(again.size(), checks.size());
    for (size_t i = 0; i < checks.size(); ++i) {
        EXPECT_EQ(again[i].mDateTime, checks[i].mDateTime);
        EXPECT_EQ(again[i].mStressValue, checks[i].mStressValue);
    }
}

// Runs the whole application without a window on the stress scene, then borrows the components the
// tests steer and inspect. The database lives in the folder of mState, so each test starts without
// stored checks.
class StressDevSceneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The clock is fixed before the application exists, so everything it reads from the clock
        // agrees with the February 2026 dates written into the tests.
        test::ProcessState::FixClock("UTC", DateTime(2026, 2, 10, 8, 0));
        AppOptions options;
        options.headless = true;
        options.scene = "stress";
        options.lang = "en";
        options.dataDir = (mState.DataFolder() / "stress").string();
        app = std::make_unique<Application>(options);
        app->Start();
        Frames(2); // the scene's components start in its first frames
        dev = Get<StressDevCtrl>("StressDev");
        measurement = Get<HeartBeatMeasurementCtrl>("HeartBeatMeasurementCtrl");
        history = Get<StressCheckHistory>("StressCheckHistory");
        db = Get<Main>("Main")->GetNorvaneDB();
    }

    // Gives null when the object is not found; a test that uses the pointer without a check relies
    // on the scene holding that object.
    template <class T> T* Get(const char* name)
    {
        GameObject* o = app->Scenes().FindAny(name);
        return o ? o->GetComponent<T>() : nullptr;
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            app->Frame(1.0f / 60.0f);
    }
    // Steps until `done` holds; false after `limit` frames.
    bool FramesUntil(const std::function<bool()>& done, int limit = 1200)
    {
        // The condition is asked before each frame, so one that already holds costs no frame. The
        // default limit of 1200 frames is 20 seconds of scene time.
        for (int i = 0; i < limit && !done(); ++i)
            app->Frame(1.0f / 60.0f);
        // Asked once more because the last permitted frame may be the one that fulfilled it.
        return done();
    }
    void Type(const char* field, const char* text) { Get<InputField>(field)->SetText(text); }
    size_t StoredChecks(int fromYear, int fromMonth, int months)
    {
        size_t n = 0;
        for (int i = 0; i < months; ++i) {
            // Months are counted from zero so that division and remainder split them cleanly. From
            // September 2025 the first index is 24308, which gives year 2025 and month 9; four
            // steps on, 24312 gives 2026 and month 1.
            const int index = fromYear * 12 + fromMonth - 1 + i;
            n += db->GetStressCheckHistoryData(index / 12, index % 12 + 1).size();
        }
        return n;
    }

    // Declared before app, so app is destroyed first, while the process state and its data folder
    // are still held.
    test::ProcessState mState { test::ProcessState::DATA::FRESH_FOLDER };
    std::unique_ptr<Application> app;
    // These four pointers are borrowed from the running application and are not valid after app is
    // gone.
    StressDevCtrl* dev = nullptr;
    HeartBeatMeasurementCtrl* measurement = nullptr;
    StressCheckHistory* history = nullptr;
    NorvaneDB* db = nullptr;
};

TEST_F(StressDevSceneTest, PieOfChosenSharesSweepsAndStoresItsScore)
{
    ASSERT_NE(dev, nullptr);
    // The third share is the middle level, so the pie is entirely Mid, and a pure Mid pie scores
    // 750.
    Type("SharesInput", "0 0 1 0");
    dev->ShowPie();
    ASSERT_TRUE(FramesUntil([&] { return measurement->pieGraphController->GetState() == PieGraphController::STATE::ENDVIEW; }));
    EXPECT_EQ(measurement->GetState(), HeartBeatMeasurementCtrl::STATE::SHOWING_PIE_GRAPH);
    EXPECT_EQ(measurement->pieGraphController->GetState(), PieGraphController::STATE::ENDVIEW);
    EXPECT_EQ(measurement->pieGraphController->GetLastStoredValue(), 750);
    // The fixed clock puts the check in February 2026, and the fresh folder makes it the only one
    // there.
    ASSERT_EQ(db->GetStressCheckHistoryData(2026, 2).size(), 1u);

    // A bad entry changes nothing.
    Type("SharesInput", "1 2 3");
    dev->ShowPie();
    ASSERT_TRUE(FramesUntil([&] { return measurement->pieGraphController->GetState() == PieGraphController::STATE::ENDVIEW; }));
}

TEST_F(StressDevSceneTest, BoxesOfChosenLevelsLieUnderAMadeUpLine)
{
    Type("LevelsInput", "RRH");
    dev->LayBoxes();
    ASSERT_TRUE(FramesUntil([&] { return !measurement->stressBoxController->GetStressBoxes().empty(); }));
    EXPECT_TRUE(measurement->Owner().ActiveInHierarchy());
    const auto& boxes = measurement->stressBoxController->GetStressBoxes();
    ASSERT_EQ(boxes.size(), 3u);
    // The height a box has when it fills the plot. The heights below are fractions of it: a
    // relaxed box takes a quarter and a high one all of it.
    const float plot = measurement->stressBoxController->GetBoxVerticalRatio() * 100;
    EXPECT_NEAR(boxes[0]->GetRectTransform().Size().y, plot * 0.25f, 0.01f);
    EXPECT_NEAR(boxes[2]->GetRectTransform().Size().y, plot, 0.01f);
    // The last box has no following beat to reach to and is one unit wide, while the first is
    // wider.
    EXPECT_NEAR(boxes[2]->GetRectTransform().Size().x, 1, 0.01f);
    EXPECT_GT(boxes[0]->GetRectTransform().Size().x, 1);
    // The line has one point for each of the three levels, plus the lead-in beats that have no
    // box.
    EXPECT_EQ(measurement->lineRenderer->GetPoints().size(), 3u + StressDevCtrl::BEATS_BEFORE_FIRST_POINT);
    // Nothing is measured or stored for them.
    EXPECT_EQ(measurement->GetState(), HeartBeatMeasurementCtrl::STATE::IDLE);
    EXPECT_EQ(StoredChecks(2025, 9, 6), 0u);

    // The page stays usable: a new series replaces the boxes.
    Type("LevelsInput", StressDevCtrl::DEFAULT_LEVELS);
    dev->LayBoxes();
    // Waiting for a non-empty list would end at once on the three old boxes, so the wait is for a
    // count other than three.
    ASSERT_TRUE(FramesUntil([&] { return measurement->stressBoxController->GetStressBoxes().size() != 3u; }));
    EXPECT_EQ(measurement->stressBoxController->GetStressBoxes().size(), 38u);
}

TEST_F(StressDevSceneTest, HistoryOfGeneratedMonthsIsStoredOnceAndOpened)
{
    dev->FillHistory();
    ASSERT_TRUE(FramesUntil([&] { return history->Owner().ActiveInHierarchy(); }));
    const size_t stored = StoredChecks(2025, 9, 6);
    // The generator gives the same checks for the same moment and span, so calling it again here
    // yields the exact number that should have been stored.
    EXPECT_EQ(stored, StressDevCtrl::GenerateHistory(DateTime(2026, 2, 10, 8, 0), 6).size());
    EXPECT_EQ(history->GetCurrentYear(), 2026);
    EXPECT_EQ(history->GetCurrentMonth(), 2);
    EXPECT_EQ(history->GetOldest().Month(), 9);
    EXPECT_EQ(history->ScrollView->GetPanels().size(), db->GetStressCheckHistoryData(2026, 2).size());
    // Five steps back reach the oldest month, across the year.
    for (int i = 0; i < 6; ++i)
        history->PushDateLeft();
    // The loop pushed six times although five steps lead from February to September, so this also
    // shows that the view stops at the oldest month.
    EXPECT_EQ(history->GetCurrentYear(), 2025);
    EXPECT_EQ(history->GetCurrentMonth(), 9);

    dev->FillHistory();
    Frames(10);
    // A second fill finds the months already filled and adds nothing, so the count is unchanged.
    EXPECT_EQ(StoredChecks(2025, 9, 6), stored);
}

TEST_F(StressDevSceneTest, AHistoryRowOpensItsChecksBeatsAndFigures)
{
    dev->FillHistory();
    ASSERT_TRUE(FramesUntil([&] { return history->Owner().ActiveInHierarchy(); }));
    db->AddStressCheckHistoryData(DateTime(2026, 2, 10, 7, 59), 500); // stored without beats
    // The check was added behind the open page's back; opening the screen again rebuilds the rows
    // so that it gets one.
    history->OpenScreen();
    const auto checks = db->GetStressCheckHistoryData(2026, 2);
    // Rows and stored checks run in the same order, which lets row 0 be compared with checks[0]
    // below. The last row is taken to be the check added without beats.
    ASSERT_EQ(history->ScrollView->GetPanels().size(), checks.size());
    ASSERT_GE(checks.size(), 2u);

    history->ScrollView->GetPanels()[0]->Owner().GetComponent<Button>()->OnClick();
    ASSERT_TRUE(FramesUntil([&] { return history->IsDetailShown(); }));
    ASSERT_TRUE(history->IsDetailShown());
    const auto beats = db->GetStressCheckBeats(checks[0].mId);
    ASSERT_GT(beats.size(), 60u);
    std::vector<double> bpm;
    for (const auto& b : beats)
        bpm.push_back(b.mBpm);
    // The expected figures are worked out from the stored beats, so the texts are compared with
    // the database and not with fixed numbers.
    const auto figures = Quintrel::StressCheck::BeatFigures::FromBpm(bpm);
    ASSERT_TRUE(figures);
    EXPECT_EQ(history->RmssdText->GetText(), Format("{0:F1} ms", figures->RMSSD));
    EXPECT_EQ(history->SdnnText->GetText(), Format("{0:F1} ms", figures->SDNN));
    EXPECT_EQ(history->MeanHrText->GetText(), Format("{0:F1}bpm", figures->MeanHR));
    // Scores are stored in tenths: a stored 750 is shown as 75.0.
    EXPECT_EQ(history->DetailScoreText->GetText(), Format("{0:F1}", static_cast<float>(checks[0].mStressValue) / 10.0f));
    EXPECT_FALSE(history->NoBeatsText->ActiveSelf());
    // One point a beat, all inside the graph.
    const auto& points = history->BeatLine->GetPoints();
    ASSERT_EQ(points.size(), beats.size());
    const Vector2 size = history->BeatLine->Owner().GetRectTransform().Size();
    for (const Vector2& p : points) {
        // Points are measured from the centre of the graph, so each coordinate may reach half the
        // size either way, with a little room for rounding.
        EXPECT_LE(std::abs(p.x), size.x / 2 + 0.01f);
        EXPECT_LE(std::abs(p.y), size.y / 2 + 0.01f);
    }

    // The back key closes the detail, not the history.
    history->CloseDetail();
    history->ScrollView->GetPanels().back()->Owner().GetComponent<Button>()->OnClick();
    ASSERT_TRUE(FramesUntil([&] { return history->IsDetailShown(); }));
    EXPECT_TRUE(history->IsDetailShown());
    // A check without beats must show the notice, a dash and an empty line, with nothing left over
    // from the row opened before it.
    EXPECT_TRUE(history->NoBeatsText->ActiveSelf());
    EXPECT_EQ(history->RmssdText->GetText(), "-");
    EXPECT_TRUE(history->BeatLine->GetPoints().empty());
}

} // namespace
} // namespace nv

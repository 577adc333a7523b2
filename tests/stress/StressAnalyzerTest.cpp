#include "stress/analysis/StressAnalyzer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

using namespace Quintrel::StressCheck;
using Level = Stress::StressLevel;

namespace {

const LocalDateTime T0 = std::chrono::local_days { std::chrono::year { 2026 } / 3 / 14 } + std::chrono::hours { 9 };

LocalDateTime At(double seconds)
{
    return T0 + std::chrono::round<Ticks>(std::chrono::duration<double>(seconds));
}

HR Beat(double seconds, double bpm) { return HR { At(seconds), bpm }; }

// Feeds the beats one second apart from `from` and returns the last result.
std::shared_ptr<const Stress> Feed(StressAnalyzer& analyzer, const std::vector<double>& bpms, double from = 0.0)
{
    std::shared_ptr<const Stress> last;
    for (std::size_t i = 0; i < bpms.size(); ++i)
        last = analyzer.Add(Beat(from + static_cast<double>(i), bpms[i]));
    return last;
}

std::vector<double> Alternating(double a, double b)
{
    return { a, b, a, b, a, b, a, b };
}

std::vector<double> Same(double bpm) { return std::vector<double>(8, bpm); }

} // namespace

TEST(StressAnalyzerTest, FirstPointComesWithEighthBeat)
{
    StressAnalyzer analyzer(35, Gender::Male);
    analyzer.Start();
    for (int k = 0; k < 7; ++k)
        EXPECT_EQ(analyzer.Add(Beat(0.5 + k * 0.8, 72.0)), nullptr) << "beat " << k + 1;
    EXPECT_FALSE(analyzer.Stop().has_value());

    auto first = analyzer.Add(Beat(0.5 + 7 * 0.8, 75.0));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Time, At(0.5 + 7 * 0.8));
    EXPECT_EQ(first->Bpm, 75.0);
    // Measured from the first beat, not from Start or from the first point.
    EXPECT_DOUBLE_EQ(first->ElapsedSeconds, 7 * 0.8);

    auto second = analyzer.Add(Beat(0.5 + 8 * 0.8, 73.0));
    ASSERT_NE(second, nullptr);
    EXPECT_DOUBLE_EQ(second->ElapsedSeconds, 8 * 0.8);

    auto stats = analyzer.Stop();
    ASSERT_TRUE(stats.has_value());
    ASSERT_EQ(stats->Count(), 2);
    // The points handed out are the objects in the list.
    EXPECT_EQ(stats->Stresses->front().get(), first.get());
    EXPECT_EQ(stats->Stresses->back().get(), second.get());
}

TEST(StressAnalyzerTest, StartEmptiesWindowAndRestartsElapsedTime)
{
    StressAnalyzer analyzer(35, Gender::Male);
    analyzer.Start();
    Feed(analyzer, { 70, 71, 72, 73, 74, 75, 76, 77, 78, 79 });

    analyzer.Start();
    EXPECT_FALSE(analyzer.Stop().has_value());
    // Seven beats after the restart make nothing: the old beats are gone from the window.
    EXPECT_EQ(Feed(analyzer, { 72, 72, 72, 72, 72, 72, 72 }, 100.0), nullptr);
    auto point = analyzer.Add(Beat(110.0, 72.0));
    ASSERT_NE(point, nullptr);
    EXPECT_DOUBLE_EQ(point->ElapsedSeconds, 10.0);
    EXPECT_EQ(analyzer.Stop()->Count(), 1);
}

TEST(StressAnalyzerTest, WindowSlidesOverExactlyEightBeats)
{
    StressAnalyzer analyzer(35, Gender::Male);
    analyzer.Start(60.0);
    EXPECT_EQ(Feed(analyzer, Same(60.0))->Level, Level::Relax);
    EXPECT_EQ(analyzer.Add(Beat(8, 120.0))->Level, Level::Hi);
    // The burst stays in the window for eight beats in all, then leaves it.
    for (int k = 9; k < 16; ++k)
        EXPECT_EQ(analyzer.Add(Beat(k, 60.0))->Level, Level::Hi) << "beat " << k + 1;
    EXPECT_EQ(analyzer.Add(Beat(16, 60.0))->Level, Level::Relax);
}

TEST(StressAnalyzerTest, RestingRateComesFromAgeAndSex)
{
    struct Case {
        int age;
        Gender gender;
        double rhr;
    };
    const Case cases[] = {
        { 0, Gender::Male, 83 },
        { 9, Gender::Male, 83 },
        { 10, Gender::Male, 70 },
        { 35, Gender::Male, 66 },
        { 35, Gender::Female, 69 },
        { 59, Gender::Male, 68 },
        { 89, Gender::Female, 65 },
        { 90, Gender::Female, 68 },
        { 90, Gender::Male, 59 },
        { 120, Gender::Male, 59 },
        { 120, Gender::Female, 68 },
        { 25, static_cast<Gender>(7), 69 }, // any value but Male reads the female column
        { -15, Gender::Male, 83 }, // must not index before the table
    };
    for (const Case& c : cases) {
        StressAnalyzer analyzer(c.age, c.gender);
        EXPECT_EQ(analyzer.RHR(), 0.0);
        analyzer.Start();
        EXPECT_EQ(analyzer.RHR(), c.rhr) << "age " << c.age << " " << ToString(c.gender);
        analyzer.Start(55.5);
        EXPECT_EQ(analyzer.RHR(), 55.5);
    }
}

struct LevelCase {
    const char* what;
    std::vector<double> bpms;
    double rhr; // 0: from the table for a person of 35
    Gender gender;
    Level expected;
};

class StressLevelTest : public testing::TestWithParam<LevelCase> { };

TEST_P(StressLevelTest, EighthBeatGivesLevel)
{
    const LevelCase& c = GetParam();
    StressAnalyzer analyzer(35, c.gender);
    if (c.rhr > 0)
        analyzer.Start(c.rhr);
    else
        analyzer.Start();
    auto point = Feed(analyzer, c.bpms);
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->Level, c.expected) << c.what << ": got " << ToString(point->Level);
}

// With a resting rate of 60 the heart-rate limits are exactly 66, 72 and 90; with a resting
// rate of 1000 the heart-rate side stays Relax and only the variability counts. Alternating
// beats a and b give a coefficient of |a - b| / (a + b) x 100, exact for the pairs below.
INSTANTIATE_TEST_SUITE_P(Levels, StressLevelTest,
    testing::Values(
        LevelCase { "72 bpm, man of 35 (limit 72.6)", Same(72), 0, Gender::Male, Level::Relax },
        LevelCase { "72 bpm, woman of 35 (limit 75.9)", Same(72), 0, Gender::Female, Level::Relax },
        LevelCase { "73 bpm, man of 35", Same(73), 0, Gender::Male, Level::Lo },
        LevelCase { "99 bpm, man of 35: exactly 1.5 x 66", Same(99), 0, Gender::Male, Level::Hi },
        LevelCase { "mean below 1.1 x rhr", Same(65.9), 60, Gender::Male, Level::Relax },
        LevelCase { "mean exactly 1.1 x rhr", Same(66), 60, Gender::Male, Level::Lo },
        LevelCase { "mean below 1.2 x rhr", Same(71.9), 60, Gender::Male, Level::Lo },
        LevelCase { "mean exactly 1.2 x rhr", Same(72), 60, Gender::Male, Level::Mid },
        LevelCase { "mean below 1.5 x rhr", Same(89.9), 60, Gender::Male, Level::Mid },
        LevelCase { "mean exactly 1.5 x rhr", Same(90), 60, Gender::Male, Level::Hi },
        LevelCase { "cv exactly 0.5", Alternating(199, 201), 1000, Gender::Male, Level::Relax },
        LevelCase { "cv just above 0.5", Alternating(198, 200), 1000, Gender::Male, Level::Lo },
        LevelCase { "cv exactly 2.0", Alternating(49, 51), 1000, Gender::Male, Level::Lo },
        LevelCase { "cv just above 2.0", Alternating(48, 50), 1000, Gender::Male, Level::Mid },
        LevelCase { "cv exactly 2.5", Alternating(39, 41), 1000, Gender::Male, Level::Mid },
        LevelCase { "cv just above 2.5", Alternating(38, 40), 1000, Gender::Male, Level::Hi },
        LevelCase { "60/63 alternating, cv 2.44", Alternating(60, 63), 1000, Gender::Male, Level::Mid },
        LevelCase { "variability Mid, heart rate Hi", Alternating(60, 63), 40, Gender::Male, Level::Hi },
        LevelCase { "variability Lo, heart rate Mid", Alternating(198, 200), 150, Gender::Male, Level::Mid },
        LevelCase { "variability Hi, heart rate Relax", Alternating(38, 40), 60, Gender::Male, Level::Hi },
        // Mean with the zero is 63 (Relax); without it 72 (Mid). Variability with it would be Hi.
        LevelCase { "zero beat out of cv, in mean", { 72, 72, 72, 0, 72, 72, 72, 72 }, 60, Gender::Male,
            Level::Relax },
        LevelCase { "negative beat out of cv, in mean", { 72, 72, 72, 72, 72, 72, 72, -8 }, 60, Gender::Male,
            Level::Relax },
        LevelCase { "no positive beat at all", Same(0), 60, Gender::Male, Level::Relax }));

TEST(StressAnalyzerTest, BoundaryPremisesHoldInFloatingPoint)
{
    // The level table above relies on these products being exact.
    EXPECT_EQ(1.1 * 60, 66.0);
    EXPECT_EQ(1.2 * 60, 72.0);
    EXPECT_EQ(1.5 * 66, 99.0);

    // So the analyser's limits sit exactly on them: a mean on a limit takes the level above, a
    // mean a hair below it the level beneath (with the table's rate of 66 for a man of 35 too).
    struct Boundary {
        double rhr; // 0: from the table
        double limit;
        Level at;
        Level below;
    };
    for (const Boundary& b : { Boundary { 60, 66, Level::Lo, Level::Relax }, Boundary { 60, 72, Level::Mid, Level::Lo },
             Boundary { 60, 90, Level::Hi, Level::Mid }, Boundary { 0, 99, Level::Hi, Level::Mid } }) {
        for (const auto& [bpm, expected] : { std::pair { b.limit, b.at }, std::pair { b.limit - 1e-9, b.below } }) {
            StressAnalyzer analyzer(35, Gender::Male);
            if (b.rhr > 0)
                analyzer.Start(b.rhr);
            else
                analyzer.Start();
            auto point = Feed(analyzer, Same(bpm));
            ASSERT_NE(point, nullptr);
            EXPECT_EQ(point->Level, expected) << "mean " << bpm << " at rhr " << analyzer.RHR();
        }
    }
}

TEST(StressAnalyzerTest, StopSharesTheListUntilNextStart)
{
    StressAnalyzer analyzer(42, Gender::Female);
    analyzer.Start();
    Feed(analyzer, { 70, 72, 71, 69, 70, 73, 72, 70, 71, 90 });

    auto first = analyzer.Stop();
    auto second = analyzer.Stop();
    ASSERT_TRUE(first.has_value());
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(first->Stresses, second->Stresses);
    EXPECT_EQ(first->Age, 42);
    EXPECT_EQ(first->Gender, Gender::Female);
    EXPECT_EQ(first->RHR, 69.0);
    EXPECT_EQ(first->Time, At(7));
    EXPECT_EQ(first->Span, std::chrono::seconds { 2 });
    EXPECT_EQ(first->Count(), 3);

    // Stop ends nothing: later beats extend the list the statistics look at.
    ASSERT_NE(analyzer.Add(Beat(10, 70)), nullptr);
    EXPECT_EQ(first->Count(), 4);

    analyzer.Start();
    EXPECT_EQ(first->Count(), 0);
    EXPECT_TRUE(std::isnan(first->HiPercent()));
    EXPECT_FALSE(analyzer.Stop().has_value());
}

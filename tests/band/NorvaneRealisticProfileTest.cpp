/*
 * Tests the generator of lifelike day and night records, whose pressures, sleep, steps and heart
 * rates must keep to their ranges and agree with each other. The parameterised tests sweep many
 * seeds over the same run of days; the others take fixed seeds and pin down which slots and nights
 * exist at a given moment and where a read begins. One test goes through a connected band on a
 * fixed clock to compare live answers with records. The comparisons rely on a record depending on
 * seed and day alone, not on the time of reading.
 */
#include "BandTestSupport.h"

#include "band/NorvaneEditor.h"
#include "band/NorvaneRealisticDataCreator.h"
#include "platform/Format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

namespace nv {
namespace {

using band::OriginData;
using band::SleepData;
using PROFILE = NorvaneEditor::PROFILE;

// The blood-pressure chart's scale (GRAPH_BP_LOW to GRAPH_BP_MAX).
constexpr int CHART_BP_LOW = 30;
constexpr int CHART_BP_MAX = 230;

// Runs from 0 at midnight to 1439 at 23:59, and leaves seconds out.
int MinuteOfDay(const band::TimeData& t) { return t.hour * 60 + t.minute; }

// Many seeds over a month that crosses a month's and a year's end.
class RealisticDaysTest : public ::testing::TestWithParam<uint32_t> {
protected:
    NorvaneRealisticDataCreator mCreator { GetParam() };
    static std::vector<DateTime> Days()
    {
        // Forty days from 10 December 2023 reach 18 January 2024.
        std::vector<DateTime> days;
        for (int i = 0; i < 40; ++i)
            days.push_back(DateTime(2023, 12, 10).AddDays(i));
        return days;
    }
};

TEST_P(RealisticDaysTest, BloodPressureIsUpperAboveLowerAndInsideTheChart)
{
    for (const DateTime& day : Days()) {
        int readings = 0;
        for (const OriginData& slot : mCreator.GenDay(day)) {
            // Both values at zero mark a slot without a reading. A slot with only one zero is not
            // skipped and fails the checks below.
            if (slot.highValue == 0 && slot.lowValue == 0)
                continue;
            ++readings;
            SCOPED_TRACE(Format("{0} {1}/{2}", slot.mTime.ToDateTime(), slot.highValue, slot.lowValue));
            EXPECT_GE(slot.highValue - slot.lowValue, 20);
            // The readings keep clear of the chart's edges: no lower value under 50 and no upper
            // value over 170.
            EXPECT_GE(slot.lowValue, CHART_BP_LOW + 20);
            EXPECT_LE(slot.highValue, CHART_BP_MAX - 60);
        }
        // A day has 288 slots of five minutes, so 48 readings are one for every six slots on
        // average.
        EXPECT_EQ(readings, 48) << Format("{0}", day);
    }
}

TEST_P(RealisticDaysTest, OneNightFromEveningToMorningWithDeepAndLightPhases)
{
    for (const DateTime& day : Days()) {
        SCOPED_TRACE(Format("{0}", day));
        const SleepData night = mCreator.GenNight(day);
        const DateTime down = night.sleepDown.ToDateTime(), up = night.sleepUp.ToDateTime();
        // Month and day are written without leading zeros, as in 2024-1-5.
        EXPECT_EQ(night.Date, Format("{0}-{1}-{2}", day.Year(), day.Month(), day.Day()));
        // A night belongs to the day on which it begins: sleep starts before midnight and ends on
        // the next date.
        EXPECT_EQ(down.Date(), day);
        EXPECT_GE(down.Hour(), 21);
        EXPECT_EQ(up.Date(), day.AddDays(1));
        EXPECT_GE(up.Hour(), 4);
        EXPECT_LT(up.Hour(), 10);
        // Each character of the sleep line stands for five minutes, so eight hours would be 96
        // characters.
        EXPECT_DOUBLE_EQ((up - down).TotalMinutes(), 5.0 * night.sleepLine.size());
        const auto count = [&](char c) { return static_cast<int>(std::count(night.sleepLine.begin(), night.sleepLine.end(), c)); };
        EXPECT_EQ(count('0') + count('1') + count('2'), static_cast<int>(night.sleepLine.size()));
        EXPECT_GT(count('1'), 0);
        EXPECT_GT(count('0'), count('1'));
        // '1' is deep sleep and '0' light. A '2' takes up time in the line but counts towards
        // neither sum, so the whole sleep time can be shorter than the night.
        EXPECT_EQ(night.deepSleepTime, 5 * count('1'));
        EXPECT_EQ(night.lowSleepTime, 5 * count('0'));
        EXPECT_EQ(night.allSleepTime, night.deepSleepTime + night.lowSleepTime);
        EXPECT_GE(night.sleepQulity, 1);
        EXPECT_LE(night.sleepQulity, 5);
        // Deep sleep comes early in the night.
        const size_t half = night.sleepLine.size() / 2;
        EXPECT_GE(std::count(night.sleepLine.begin(), night.sleepLine.begin() + half, '1'),
            std::count(night.sleepLine.begin() + half, night.sleepLine.end(), '1'));
    }
}

TEST_P(RealisticDaysTest, StepsComeInBoutsWhileAwakeAndTheHeartFollows)
{
    for (const DateTime& day : Days()) {
        SCOPED_TRACE(Format("{0}", day));
        // The morning of a day belongs to the night that began the day before, its evening to the
        // day's own night. Two nights are needed to tell the waking hours.
        const int wake = MinuteOfDay(mCreator.GenNight(day.AddDays(-1)).sleepUp);
        const int bed = MinuteOfDay(mCreator.GenNight(day).sleepDown);
        int steps = 0, bouts = 0, nightRate = 0, nightRates = 0, boutRate = 0, boutRates = 0;
        bool inBout = false;
        for (const OriginData& slot : mCreator.GenDay(day)) {
            const int minute = MinuteOfDay(slot.mTime);
            const bool asleep = minute < wake || minute >= bed;
            steps += slot.stepValue;
            if (asleep) {
                EXPECT_EQ(slot.stepValue, 0) << minute;
                EXPECT_LE(slot.sportValue, 220) << minute;
            }
            const bool bout = slot.stepValue >= 380;
            // Adds one only where a bout begins, so three busy slots in a row count as a single
            // bout.
            bouts += bout && !inBout;
            inBout = bout;
            // Slots without a heart rate are left out only after steps and bouts are counted, so
            // they still take part in those sums.
            if (slot.rateValue == 0)
                continue;
            EXPECT_GE(slot.rateValue, 45);
            EXPECT_LE(slot.rateValue, 170);
            if (asleep) {
                nightRate += slot.rateValue;
                ++nightRates;
            } else if (bout) {
                boutRate += slot.rateValue;
                ++boutRates;
            }
        }
        EXPECT_GE(steps, 3000);
        EXPECT_LE(steps, 25000);
        EXPECT_GE(bouts, 2);
        // Both counts are divisors below, so a zero has to end the test here.
        ASSERT_GT(nightRates, 0);
        ASSERT_GT(boutRates, 0);
        EXPECT_LT(nightRate / nightRates + 25, boutRate / boutRates);
    }
}

TEST_P(RealisticDaysTest, TheSameSlotAndNightOnEveryReadWhateverTheTimeOfReading)
{
    const NorvaneRealisticDataCreator again(GetParam());
    for (const DateTime& day : Days()) {
        EXPECT_EQ(mCreator.GenDay(day), again.GenDay(day));
        EXPECT_EQ(mCreator.GenNight(day), again.GenNight(day));
        // A read at noon holds exactly the first slots of a read in the evening.
        const auto noon = mCreator.GenOriginDataSingleDay(day, 1, day.AddHours(12));
        const auto evening = mCreator.GenOriginDataSingleDay(day, 1, day.AddHours(20));
        ASSERT_EQ(noon.size(), 144u);
        // The three-iterator form reads as many evening slots as there are at noon, so the evening
        // list must be at least as long; at 20:00 it should have 240 against 144.
        EXPECT_TRUE(std::equal(noon.begin(), noon.end(), evening.begin()));
    }
    EXPECT_NE(mCreator.GenDay(Days()[0]), NorvaneRealisticDataCreator(GetParam() + 1).GenDay(Days()[0]));
}

// The upper end is left out, so the seeds are 1 to 25.
INSTANTIATE_TEST_SUITE_P(Seeds, RealisticDaysTest, ::testing::Range(1u, 26u));

TEST(RealisticProfileTest, NoRecordForASlotOrANightThatHasNotEnded)
{
    const NorvaneRealisticDataCreator creator(7);
    const DateTime day(2024, 3, 10);
    struct Case {
        DateTime now;
        size_t slots;
    };
    // A slot exists once its five minutes are over: none at 00:04, one at 00:05. At 23:12 there
    // are 1392 minutes, which hold 278 finished slots.
    for (const Case& c : { Case { day, 0 }, Case { day.AddMinutes(4), 0 }, Case { day.AddMinutes(5), 1 },
             Case { day.AddHours(23).AddMinutes(12), 278 }, Case { day.AddDays(1), 288 } }) {
        SCOPED_TRACE(Format("{0}", c.now));
        const auto slots = creator.GenOriginDataSingleDay(day, 1, c.now);
        EXPECT_EQ(slots.size(), c.slots);
        for (const OriginData& slot : slots)
            EXPECT_LE(slot.mTime.ToDateTime().AddMinutes(5), c.now);
    }
    const SleepData night = creator.GenNight(day);
    EXPECT_FALSE(creator.GenSleepData(day, night.sleepUp.ToDateTime().AddMinutes(-1)));
    // The night is there from the very minute of waking, and not one minute earlier.
    EXPECT_EQ(creator.GenSleepData(day, night.sleepUp.ToDateTime()), night);
}

TEST(RealisticProfileTest, PositionCountsFromOneAsTheLoaderAsks)
{
    const NorvaneRealisticDataCreator creator(7);
    const DateTime day(2024, 3, 10), now(2024, 3, 12);
    // Position p begins at (p - 1) * 5 minutes, so position 1 is midnight. The reading time lies
    // two days later, so every slot of the day has ended.
    EXPECT_EQ(MinuteOfDay(creator.GenOriginDataSingleDay(day, 1, now).front().mTime), 0);
    EXPECT_EQ(creator.GenOriginDataSingleDay(day, 1, now).size(), 288u);
    // The slot after a newest stored 10:00 (position 10:00 / 5 + 2) is 10:05.
    EXPECT_EQ(MinuteOfDay(creator.GenOriginDataSingleDay(day, 600 / 5 + 2, now).front().mTime), 605);
    // Position 288 is the last slot, 23:55. One past it gives an empty list and not the next day's
    // slots.
    EXPECT_EQ(creator.GenOriginDataSingleDay(day, 288, now).size(), 1u);
    EXPECT_TRUE(creator.GenOriginDataSingleDay(day, 289, now).empty());
}

TEST(RealisticProfileTest, TheBandAnswersLiveStepsThatAgreeWithTodaysRecords)
{
    test::FixedClock clock("Asia/Tokyo", DateTime(2024, 3, 10, 18, 47, 23));
    NorvaneEditor band(11u, PROFILE::REALISTIC);
    test::ConnectBand(band);
    ASSERT_TRUE(band.ReadOriginDataSingleDay(0, 1));
    band.Update(test::FRAME_DT);
    const auto records = band.GetOriginDataList();
    // At 18:47:23 the last finished slot ended at 18:45, which makes 1125 / 5 = 225 records.
    ASSERT_EQ(records.size(), static_cast<size_t>((18 * 60 + 45) / 5));
    ASSERT_TRUE(band.ReadStep());
    const int sum = std::accumulate(records.begin(), records.end(), 0, [](int s, const OriginData& r) { return s + r.stepValue; });
    // The live count equals the sum of the finished slots, so steps of the slot still running are
    // not in it.
    EXPECT_EQ(band.GetStep(), sum);
    EXPECT_GT(sum, 0);

    // Today's night has not begun: the sleep of today is not there yet, yesterday's is, and
    // the same on a second read.
    ASSERT_TRUE(band.ReadSleepDataSingleDay(0));
    EXPECT_TRUE(band.GetSleepDataList().empty());
    ASSERT_TRUE(band.ReadSleepDataSingleDay(1));
    const auto yesterday = band.GetSleepDataList();
    ASSERT_EQ(yesterday.size(), 1u);
    ASSERT_TRUE(band.ReadSleepDataSingleDay(1));
    EXPECT_EQ(band.GetSleepDataList(), yesterday);
    ASSERT_TRUE(band.ReadSleepDataAll());
    band.Update(test::FRAME_DT);
    EXPECT_EQ(band.GetSleepDataList().size(), 4u);
}

TEST(RealisticProfileTest, ProfileNames)
{
    EXPECT_EQ(NorvaneEditor::ParseProfile("uniform"), PROFILE::UNIFORM);
    EXPECT_EQ(NorvaneEditor::ParseProfile("realistic"), PROFILE::REALISTIC);
    // An empty name chooses the realistic profile. Names must match in case, and an unknown one
    // gives nullopt and not the default.
    EXPECT_EQ(NorvaneEditor::ParseProfile(""), PROFILE::REALISTIC);
    for (const char* other : { "Uniform", "random" })
        EXPECT_EQ(NorvaneEditor::ParseProfile(other), std::nullopt) << other;
    // The seeded constructor the existing tests use keeps the uniform generator.
    EXPECT_EQ(NorvaneEditor(3u).GetProfile(), PROFILE::UNIFORM);
}

} // namespace
} // namespace nv

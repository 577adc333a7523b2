// The summary lines of each measure in the words of the shipped table, from figures set by hand.
#include "ui/trend/TrendSummaryText.h"

#include "platform/AppPaths.h"
#include "ui/localization/LocalizationTable.h"
#include "ui/localization/StringTable.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace nv {
namespace {

// Gives each test the shipped rows while reading the CSV only once: the suite keeps them in a
// shared pointer, and each test installs that pointer and clears the table again afterwards.
class TrendSummaryTextTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The rows are const because all tests of the suite share this one vector, so no test can
        // change what the next one reads.
        sRows = std::make_shared<const std::vector<loc_string>>(
            LocalizationTable::LoadCsv(AppPaths::AssetDir() / "localization/strings.csv").Rows());
    }
    void SetUp() override { StringTable::SetRows(sRows); }
    void TearDown() override
    {
        StringTable::Reset();
        // The number format keeps a static language of its own that would outlast the test;
        // without this line the last language tried could shape the figures of a later test.
        DisplayFormat::SetLanguage("english");
    }
    // The language must be set before the text is built, because TrendSummaryText takes no
    // language argument and reads it from shared state. It stays in force until the next call or
    // TearDown.
    static std::string In(SystemLanguage language, const TrendSummary& s, TrendTextOptions o = {})
    {
        StringTable::SetLanguage(language);
        return TrendSummaryText(s, o);
    }

    static inline std::shared_ptr<const std::vector<loc_string>> sRows;
};

// Starts from a default summary and runs `fill` last, so a field the caller leaves out keeps its
// default. The cases use this to leave out goal days or body fat.
TrendSummary Summary(TrendMeasure measure, int days, const std::function<void(TrendSummary&)>& fill)
{
    TrendSummary s;
    s.measure = measure;
    s.dataDays = days;
    fill(s);
    return s;
}

// The week of the store test: 3500 steps, 28 kcal and 2 km over four days, the goal twice.
const TrendSummary STEPS_WEEK = Summary(TrendMeasure::STEPS, 4, [](TrendSummary& s) {
    // The totals are divided by the four days with data, not by the seven of a week: 3500 / 4 =
    // 875 steps, 2 / 4 = 0.5 km and 28 / 4 = 7 kcal.
    s.totalSteps = 3500;
    s.totalCal = 28;
    s.totalDis = 2;
    s.goalDays = 2;
});

TEST_F(TrendSummaryTextTest, EachMeasureSaysItsFigures)
{
    // `what` is printed with a mismatch, since all cases share one assertion and the line number
    // alone would not tell them apart.
    struct Case {
        const char* what;
        TrendSummary summary;
        TrendTextOptions options;
        const char* expected;
    };
    const Case cases[] = {
        { "steps", STEPS_WEEK, {},
            "4 days with data\nTotal: 3,500 steps\nDaily average: 875 steps\nStep goal reached on 2 days" },
        { "distance tab", STEPS_WEEK, { WeightUnit::KG, TrendActivityFigure::DISTANCE },
            "4 days with data\nTotal: 2.0 km\nDaily average: 0.5 km\nStep goal reached on 2 days" },
        { "calories tab", STEPS_WEEK, { WeightUnit::KG, TrendActivityFigure::CALORIES },
            "4 days with data\nTotal: 28 kcal\nDaily average: 7 kcal\nStep goal reached on 2 days" },
        { "one day, one step", Summary(TrendMeasure::STEPS, 1, [](TrendSummary& s) { s.totalSteps = 1; s.goalDays = 1; }), {},
            "1 day with data\nTotal: 1 step\nDaily average: 1 step\nStep goal reached on 1 day" },
        { "daily average rounds half up", Summary(TrendMeasure::STEPS, 2, [](TrendSummary& s) { s.totalSteps = 8001; }), {},
            "2 days with data\nTotal: 8,001 steps\nDaily average: 4,001 steps\nStep goal reached on 0 days" },
        { "heart rate", Summary(TrendMeasure::HEART_RATE, 2, [](TrendSummary& s) {
              // The mean is shown as a whole number with halves rounded up, so 55.5 becomes 56.
              s.restingRate = 55.5;
              s.restingLowest = 50;
              s.restingHighest = 61;
          }), {},
            "2 days with data\nAverage resting heart rate: 56 bpm\nDaily resting heart rate: 50 bpm to 61 bpm" },
        { "blood pressure", Summary(TrendMeasure::BLOOD_PRESSURE, 2, [](TrendSummary& s) {
              // Three readings on two days: the average line counts readings while the first line
              // counts days. The mean low is 230 / 3 = 76.67, shown as 77.
              s.readings = 3;
              s.meanHigh = 120;
              s.meanLow = 230.0 / 3;
              s.highestHigh = 140;
              s.highestLow = 90;
              s.lowestHigh = 100;
              s.lowestLow = 60;
          }), {},
            "2 days with data\nAverage of 3 readings: 120/77 mmHg\nHighest: 140/90 mmHg\nLowest: 100/60 mmHg" },
        { "one reading", Summary(TrendMeasure::BLOOD_PRESSURE, 1, [](TrendSummary& s) {
              // With a single reading the mean, highest and lowest pairs are all the same, and the
              // noun must turn singular.
              s.readings = 1;
              s.meanHigh = s.highestHigh = s.lowestHigh = 118;
              s.meanLow = s.highestLow = s.lowestLow = 79;
          }), {},
            "1 day with data\nAverage of 1 reading: 118/79 mmHg\nHighest: 118/79 mmHg\nLowest: 118/79 mmHg" },
        { "sleep", Summary(TrendMeasure::SLEEP, 2, [](TrendSummary& s) {
              // Durations are in minutes. 420 is exactly seven hours and drops the minutes part,
              // while 90 keeps both parts.
              s.meanAsleep = 420;
              s.meanDeep = 90;
              // Clock times are minutes of the day, whose last whole minute is 1439. This one
              // rounds up to 1440, which has to wrap to 12:00 AM instead of showing a 24th hour.
              s.meanBed = 1439.6; // rounds to midnight
              s.meanRise = 7 * 60 + 5;
              s.nights = 2;
          }), {},
            "2 days with data\nAverage time asleep: 7 hr\nAverage deep sleep: 1 hr 30 min\nAverage bedtime: 12:00\u202FAM\n"
            "Average wake-up time: 7:05\u202FAM" },
        { "weight", Summary(TrendMeasure::WEIGHT, 3, [](TrendSummary& s) {
              // The change is last minus first, 69.5 - 70.2 = -0.7, and body fat follows the same
              // rule with 21.8 - 22.1 = -0.3.
              s.firstWeight = 70.2;
              s.lastWeight = 69.5;
              s.firstFat = 22.1;
              s.lastFat = 21.8;
              s.fatReadings = 2;
          }), {},
            "3 days with data\nFirst measurement: 70.2 kg\nLast measurement: 69.5 kg\nChange: -0.7 kg\n"
            "Body fat: 22.1% → 21.8% (-0.3%)" },
        { "weight in pounds, no body fat", Summary(TrendMeasure::WEIGHT, 1, [](TrendSummary& s) {
              // In pounds 70.2 kg is 154.76 and 70.9 kg is 156.31, a gain of 1.5 shown with an
              // explicit plus sign. No fat readings are set, so the body fat line is left out.
              s.firstWeight = 70.2;
              s.lastWeight = 70.9;
          }), { WeightUnit::LB, TrendActivityFigure::STEPS },
            "1 day with data\nFirst measurement: 154.8 lb\nLast measurement: 156.3 lb\nChange: +1.5 lb" },
        { "weight in stones changes in pounds", Summary(TrendMeasure::WEIGHT, 1, [](TrendSummary& s) {
              // 63.5 kg is 139.99 lb. It must be rounded to 140 before it is split by 14, or the
              // text would read 9 st, 14 lb. A change of zero carries no sign.
              s.firstWeight = s.lastWeight = 63.5;
          }), { WeightUnit::ST_LB, TrendActivityFigure::STEPS },
            "1 day with data\nFirst measurement: 10 st, 0 lb\nLast measurement: 10 st, 0 lb\nChange: 0.0 lb" },
        { "stress in the tenths the history shows", Summary(TrendMeasure::STRESS, 1, [](TrendSummary& s) {
              // The score is shown as a tenth of the stored mean: 612.5 gives 61.25, rounded up to
              // 61.3.
              s.meanScore = 612.5;
              s.checks = 1;
          }), {},
            "1 day with data\nAverage score: 61.3\n1 stress check" },
        { "no data", TrendSummary {}, {}, "No data in this period" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(In(SystemLanguage::English, c.summary, c.options), c.expected) << c.what;
}

TEST_F(TrendSummaryTextTest, LanguagesCountInTheirOwnPluralForms)
{
    // Uses `n` both as days and as checks, so each expected text tests the plural of two nouns
    // with the same count. The mean stays at 500 and always reads as 50.0 or 50,0.
    const auto days = [](int n) {
        return Summary(TrendMeasure::STRESS, n, [n](TrendSummary& s) {
            s.meanScore = 500;
            s.checks = n;
        });
    };
    struct Case {
        SystemLanguage language;
        int days;
        const char* expected;
    };
    // Russian picks the form by the last digits, not by the size of the number: 21 takes the
    // singular like 1, while 3 and 5 take two different plurals. Japanese has one form for any
    // count.
    const Case cases[] = {
        { SystemLanguage::Russian, 1, "1 день с данными\nСредний балл: 50,0\n1 проверка стресса" },
        { SystemLanguage::Russian, 3, "3 дня с данными\nСредний балл: 50,0\n3 проверки стресса" },
        { SystemLanguage::Russian, 5, "5 дней с данными\nСредний балл: 50,0\n5 проверок стресса" },
        { SystemLanguage::Russian, 21, "21 день с данными\nСредний балл: 50,0\n21 проверка стресса" },
        { SystemLanguage::French, 1, "1 jour avec des données\nScore moyen\u00a0: 50,0\n1 bilan de stress" },
        { SystemLanguage::Japanese, 1, "データのある日：1日\n平均スコア：50.0\nストレスチェック：1回" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(In(c.language, days(c.days)), c.expected) << c.days << " days";
}

TEST_F(TrendSummaryTextTest, JapaneseWritesTheWeekInItsOwnWords)
{
    EXPECT_EQ(In(SystemLanguage::Japanese, STEPS_WEEK), "データのある日：4日\n合計：3,500歩\n1日平均：875歩\n歩数目標の達成：2日");
    EXPECT_EQ(In(SystemLanguage::Japanese, TrendSummary {}), "この期間のデータはありません");
    // German needs two forms for one count family, "Tage" in the first line and "Tagen" in the
    // last, with the number in mid-sentence. The thousands separator also changes, from 3,500 to
    // 3.500.
    EXPECT_EQ(In(SystemLanguage::German, STEPS_WEEK),
        "4 Tage mit Daten\nGesamt: 3.500 Schritte\nTagesdurchschnitt: 875 Schritte\nSchrittziel an 2 Tagen erreicht");
}

} // namespace
} // namespace nv

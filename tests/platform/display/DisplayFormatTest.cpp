/*
 * Runs the display formatter over many locales and compares its texts, default units and week
 * starts with literal expectations. The largest test is a table: a row binds a formatter call to
 * its arguments, and one loop builds a formatter for the row's locale, evens out the no-break
 * spaces and compares. Smaller tests cover the cache, dates before 1970, plural messages and
 * signed changes. Most tests build their own formatters, but the last one goes through the
 * language setting that SetLanguage and Current share, so it sets that back to English at its end.
 */
#include "platform/display/DisplayFormat.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace nv {
namespace {

using Kind = std::function<std::string(const DisplayFormat&)>;

// One row of the table. The call's arguments are already bound inside `format`, so the loop has to
// supply nothing but a formatter for `locale`. `what` is used only in the failure message.
struct Case {
    const char* locale;
    const char* what;
    Kind format;
    const char* expected;
};

// January 2, 2027 is a Saturday. Month, day and hour all have one digit, so the expected texts
// show which locales pad: French writes "02/01/2027" where Japanese writes "2027/1/2", and German
// writes "07:30" where English writes "7:30 AM".
const DateTime SAT_MORNING(2027, 1, 2, 7, 30);

// Expected texts are CLDR's as ICU 72 gives them (spaces inside numbers and before units are
// the no-break spaces CLDR writes).
TEST(DisplayFormatTest, EachLanguageWritesNumbersDatesDurationsAndUnitsItsOwnWay)
{
    // These helpers return a second lambda that holds the value by copy. The row can therefore
    // keep it and run it later, after the helper's own parameters are gone.
    const auto integer = [](int64_t v) { return [v](const DisplayFormat& f) { return f.Integer(v); }; };
    const auto km = [](double v) { return [v](const DisplayFormat& f) { return f.Kilometres(v, 1); }; };
    const auto kg = [](double v, WeightUnit u) { return [v, u](const DisplayFormat& f) { return f.Weight(v, u); }; };
    const auto cm = [](double v, HeightUnit u) { return [v, u](const DisplayFormat& f) { return f.Height(v, u); }; };
    const auto duration = [](int m) { return [m](const DisplayFormat& f) { return f.Duration(m); }; };
    // Only the pointer is captured here, which holds because the rows pass string literals.
    const auto unitName = [](const char* id) { return [id](const DisplayFormat& f) { return f.UnitName(id); }; };
    const Kind separator = [](const DisplayFormat& f) { return f.DecimalSeparator(); };
    const Kind heading = [](const DisplayFormat& f) { return f.DateWithWeekday(SAT_MORNING); };
    const Kind date = [](const DisplayFormat& f) { return f.Date(SAT_MORNING); };
    const Kind dayTime = [](const DisplayFormat& f) { return f.MonthDayTime(SAT_MORNING); };
    const Kind time = [](const DisplayFormat& f) { return f.Time(SAT_MORNING); };
    const Kind monthDay = [](const DisplayFormat& f) { return f.MonthDay(SAT_MORNING); };
    const Kind month = [](const DisplayFormat& f) { return f.YearMonth(2027, 1); };
    const Kind kcal = [](const DisplayFormat& f) { return f.Kilocalories(1121); };
    const Kind bp = [](const DisplayFormat& f) { return f.BloodPressure(120, 80); };
    const Kind percent = [](const DisplayFormat& f) { return f.Percent(18.5, 1); };
    const Kind seconds = [](const DisplayFormat& f) { return f.Seconds(90); };
    // The range starts on the evening before SAT_MORNING and crosses midnight. The expected texts
    // still hold the two times alone, with no date, as in "23:10～7:30".
    const Kind sleep = [](const DisplayFormat& f) { return f.TimeRange(DateTime(2027, 1, 1, 23, 10), SAT_MORNING); };
    // Both ends count as part of the range: December 14 to 20 is a full week and reads "Dec 14 –
    // 20".
    const auto days = [](DateTime a, DateTime b) { return [a, b](const DisplayFormat& f) { return f.DayRange(a, b); }; };
    // These three weeks run from Monday to Sunday and differ in what their ends share. One crosses
    // the year, one stays inside December and one crosses a month end. The month is written a
    // second time only when it changes, and the year is left out even across New Year.
    const Kind newYearWeek = days(DateTime(2026, 12, 28), DateTime(2027, 1, 3));
    const Kind week = days(DateTime(2026, 12, 14), DateTime(2026, 12, 20));
    const Kind monthEndWeek = days(DateTime(2026, 11, 30), DateTime(2026, 12, 6));
    const Kind year = [](const DisplayFormat& f) { return f.Year(2026); };
    const Kind monthLabel = [](const DisplayFormat& f) { return f.MonthShort(12); };

    // The unit rows are chosen for their rounding. 60.4 kg is 133.16 lb, shown as 133.2 lb, or as
    // 9 st (126 lb) and 7 lb. 63.45 kg is 139.88 lb; splitting first would give 9 st and 13.88 lb,
    // which rounds to an impossible 14 lb, so the carry must give 10 st, 0 lb. In the same way
    // 182.8 cm is 71.97 in and must become 6 ft, 0 in, not 5 ft, 12 in. Thai years are 543 ahead,
    // so 2027 reads 2570.
    const Case cases[] = {
        { "ja", "integer", integer(18030), "18,030" },
        { "ja", "heading", heading, "2027年1月2日(土)" },
        { "ja", "date", date, "2027/1/2" },
        { "ja", "day and time", dayTime, "1月2日 7:30" },
        { "ja", "duration", duration(460), "7 時間 40 分" },
        { "ja", "seconds", seconds, "90 秒" },
        { "ja", "sleep range", sleep, "23:10～7:30" },
        { "ja", "month", month, "2027年1月" },
        { "ja", "week across New Year", newYearWeek, "12月28日～1月3日" },
        { "ja", "week", week, "12月14日～20日" },
        { "ja", "year", year, "2026年" },
        { "ja", "month label", monthLabel, "12月" },
        { "en", "week across New Year", newYearWeek, "Dec 28 – Jan 3" },
        { "en", "week", week, "Dec 14 – 20" },
        { "en", "week across a month end", monthEndWeek, "Nov 30 – Dec 6" },
        { "en", "year", year, "2026" },
        { "en", "month label", monthLabel, "Dec" },
        { "de", "week across New Year", newYearWeek, "28. Dez. – 3. Jan." },
        { "th", "Buddhist year", year, "พ.ศ. 2569" },
        { "en", "integer", integer(18030), "18,030" },
        { "en", "heading", heading, "Sat, Jan 2, 2027" },
        { "en", "time in halves of the day", time, "7:30 AM" },
        { "en", "sleep range", sleep, "11:10 PM – 7:30 AM" },
        { "en", "day and time", dayTime, "Jan 2, 7:30 AM" },
        { "de", "time is 24-hour", time, "07:30" },
        { "en", "an hour alone", [](const DisplayFormat& f) { return f.Hour(18); }, "6 PM" },
        { "en", "duration", duration(460), "7 hr 40 min" },
        { "en", "whole hours", duration(480), "8 hr" },
        { "en", "under an hour", duration(59), "59 min" },
        { "en", "pounds", kg(60.4, WeightUnit::LB), "133.2 lb" },
        { "en", "stone and pounds", kg(60.4, WeightUnit::ST_LB), "9 st, 7 lb" },
        { "en", "stone rounds up whole", kg(63.45, WeightUnit::ST_LB), "10 st, 0 lb" },
        { "en", "feet and inches", cm(170, HeightUnit::FT_IN), "5 ft, 7 in" },
        { "en", "inches round up to a foot", cm(182.8, HeightUnit::FT_IN), "6 ft, 0 in" },
        { "de", "integer", integer(18030), "18.030" },
        { "de", "distance", km(7.4), "7,4 km" },
        { "de", "weight", kg(60.4, WeightUnit::KG), "60,4 kg" },
        { "de", "heading", heading, "Sa., 2. Jan. 2027" },
        { "de", "chart day", monthDay, "2.1." },
        { "de", "duration", duration(460), "7 Std., 40 Min." },
        { "de", "percent", percent, "18,5 %" },
        { "de", "basal metabolism", kcal, "1.121 kcal" },
        { "fr", "integer", integer(18030), "18 030" },
        { "fr", "duration", duration(460), "7 h 40 min" },
        { "fr", "date", date, "02/01/2027" },
        { "fr", "heading", heading, "sam. 2 janv. 2027" },
        { "fr", "stone and pounds", kg(60.4, WeightUnit::ST_LB), "9 st et 7 lb" },
        { "ru", "integer", integer(10632), "10 632" },
        { "ru", "duration", duration(460), "7 ч 40 мин" },
        { "ru", "weight", kg(60.4, WeightUnit::KG), "60,4 кг" },
        { "ru", "height", cm(170, HeightUnit::CM), "170 см" },
        { "ru", "blood pressure", bp, "120/80 мм рт. ст." },
        { "ru", "day and time", dayTime, "2 янв., 07:30" },
        { "th", "Buddhist year", date, "2/1/2570" },
        { "th", "heading", heading, "ส. 2 ม.ค. 2570" },
        { "th", "month", month, "มกราคม 2570" },
        { "th", "duration", duration(460), "7 ชม. 40 นาที" },
        { "ms", "duration", duration(460), "7 j 40 min" },
        { "ms", "basal metabolism", kcal, "1,121 kkal" },
        { "ms", "heading", heading, "Sab, 2 Jan 2027" },
        { "id", "time", time, "07.30" },
        { "id", "duration", duration(460), "7 j, 40 mnt" },
        { "id", "distance", km(7.4), "7,4 km" },
        { "vi", "day and time", dayTime, "7:30 2 thg 1" },
        { "vi", "distance", km(7.4), "7,4 km" },
        { "it", "integer", integer(18030), "18.030" },
        { "it", "weight", kg(60.4, WeightUnit::KG), "60,4 kg" },
        { "es", "four digits stay ungrouped", integer(1121), "1121" },
        { "es", "five digits are grouped", integer(18030), "18.030" },
        { "es", "percent", percent, "18,5 %" },
        { "ko", "weight", kg(60.4, WeightUnit::KG), "60.4kg" },
        { "ko", "heading", heading, "2027년 1월 2일 (토)" },
        { "zh_Hans", "duration", duration(460), "7小时40分钟" },
        { "zh_Hans", "distance", km(7.4), "7.4公里" },
        { "zh_Hant", "weight", kg(60.4, WeightUnit::KG), "60.4 公斤" },
        { "zh_Hant", "blood pressure", bp, "120/80 毫米汞柱" },
        { "de", "blood-pressure unit", unitName("millimeter-ofhg"), "mm Hg" },
        { "ru", "blood-pressure unit", unitName("millimeter-ofhg"), "мм рт. ст." },
        { "en", "blood-pressure unit", unitName("millimeter-ofhg"), "mmHg" },
        { "de", "decimal separator", separator, "," },
        { "fr", "decimal separator", separator, "," },
        { "ja", "decimal separator", separator, "." },
        { "th", "decimal separator", separator, "." },
    };
    // A row is independent of the others, so a new one can go anywhere in the table. EXPECT_EQ
    // lets the loop go on after a mismatch, and one run reports every row that differs.
    for (const Case& c : cases) {
        const DisplayFormat f(c.locale);
        // A copy, because the replacements below edit it. A search starts again from the front
        // after each replacement and still ends, since the plain space put in never matches a
        // searched sequence. The sequences differ in length, so the number of bytes to cut is
        // measured for each. As a result this table cannot tell a no-break space from a plain one.
        std::string got = c.format(f);
        // CLDR spaces are no-break (U+00A0, U+202F); the table writes them as plain spaces.
        for (const char* nbsp : { "\xC2\xA0", "\xE2\x80\xAF", "\xE2\x80\x89" })
            for (size_t at; (at = got.find(nbsp)) != std::string::npos;)
                got.replace(at, std::string_view(nbsp).size(), " ");
        // Several rows share a locale, so the message needs both the locale and the row's label to
        // point at one of them.
        EXPECT_EQ(got, c.expected) << c.locale << " " << c.what;
    }
}

// The two lists together name fourteen locales, the same set as the blood pressure test below. A
// locale added to one test belongs in the other as well.
TEST(DisplayFormatTest, TwelveHourLanguagesAreTheOnesWhoseTimesHaveDayHalves)
{
    for (const char* locale : { "en", "ms", "ko", "zh_Hant" })
        EXPECT_TRUE(DisplayFormat(locale).IsTwelveHour()) << locale;
    // Chinese is split: zh_Hans is in this list and zh_Hant in the one above, so the answer cannot
    // be decided from the language code alone.
    for (const char* locale : { "ja", "de", "fr", "ru", "th", "id", "vi", "it", "es", "zh_Hans" })
        EXPECT_FALSE(DisplayFormat(locale).IsTwelveHour()) << locale;
}

TEST(DisplayFormatTest, ABloodPressuresUnitAloneIsTheUnitOfItsValue)
{
    // A list's unit column and the value texts beside it must not write "mmHg" and "mm Hg".
    for (const char* locale : { "ja", "en", "zh_Hans", "zh_Hant", "ko", "fr", "de", "it", "es", "ru", "id", "vi", "ms", "th" }) {
        const DisplayFormat f(locale);
        // The texts are compared raw here, without evening out spaces. A unit with a space inside,
        // such as the German "mm Hg", must have the very same space character in both texts to be
        // found.
        EXPECT_NE(f.BloodPressure(120, 80).find(f.UnitName("millimeter-ofhg")), std::string::npos) << locale;
    }
}

TEST(DisplayFormatTest, CachedTextsMatchFreshOnesAndDoNotLeakAcrossKinds)
{
    // One formatter serves the whole test, since texts cached by one call can only disturb a later
    // call on an object that is still in use.
    const DisplayFormat f("de");
    // The same bits asked as different kinds must not share a cache slot.
    EXPECT_EQ(f.Integer(5), "5");
    // Whichever of the two calls runs first, the other asks for a text that was already made, so
    // this compares a repeated answer with a first one.
    EXPECT_EQ(f.Seconds(5), f.Seconds(5));
    EXPECT_NE(f.Seconds(5), f.Integer(5));
    // The same number with one and with two decimals must give two texts, so the number of
    // decimals has to count as part of what is looked up.
    EXPECT_EQ(f.Decimal(7.4, 1), "7,4");
    EXPECT_EQ(f.Decimal(7.4, 2), "7,40");
    for (int i = 0; i < 5000; ++i) // past the cache's limit: it starts again, texts unchanged
        ASSERT_EQ(f.Integer(i % 7), std::to_string(i % 7));
    // The unit has to count too: 60.4 kg shown in kilograms must not come back when the same
    // weight is asked for in pounds.
    EXPECT_EQ(f.Weight(60.4, WeightUnit::KG), f.Weight(60.4, WeightUnit::KG));
    EXPECT_NE(f.Weight(60.4, WeightUnit::KG), f.Weight(60.4, WeightUnit::LB));
}

// Times counted from 1970 are negative for a birthday in 1950, and rounding them the wrong way
// would move the date by a day.
TEST(DisplayFormatTest, BirthdaysBeforeNineteenSeventyAndMidnightFormat)
{
    const DisplayFormat ja("ja");
    EXPECT_EQ(ja.Date(DateTime(1950, 1, 1)), "1950/1/1");
    // Midnight is hour 0 in Japanese, neither "24:00" nor a padded "00:00".
    EXPECT_EQ(ja.Time(0, 0), "0:00");
    // The Buddhist year is 1950 + 543 = 2493, so the shift applies to early dates as well.
    EXPECT_EQ(DisplayFormat("th").Date(DateTime(1950, 1, 1)), "1/1/2493");
}

TEST(DisplayFormatTest, UnitsDefaultByTheSystemLocalesRegion)
{
    // Weight and height are separate columns because they do not always go together: the United
    // States and Britain share feet and inches but differ in the weight unit.
    struct UnitCase {
        const char* locale;
        WeightUnit weight;
        HeightUnit height;
    };
    // The region decides, not the language, and an encoding suffix such as ".UTF-8" must not hide
    // it. A name without a region falls back to kilograms and centimetres, even "english".
    const UnitCase cases[] = {
        { "en_US.UTF-8", WeightUnit::LB, HeightUnit::FT_IN },
        { "en_GB", WeightUnit::ST_LB, HeightUnit::FT_IN },
        { "de_DE.UTF-8", WeightUnit::KG, HeightUnit::CM },
        { "ja_JP.UTF-8", WeightUnit::KG, HeightUnit::CM },
        { "english", WeightUnit::KG, HeightUnit::CM }, // a language without a region
        { "C", WeightUnit::KG, HeightUnit::CM },
        { "", WeightUnit::KG, HeightUnit::CM },
    };
    for (const UnitCase& c : cases) {
        EXPECT_EQ(DisplayFormat::DefaultWeightUnit(c.locale), c.weight) << c.locale;
        EXPECT_EQ(DisplayFormat::DefaultHeightUnit(c.locale), c.height) << c.locale;
    }
}

TEST(DisplayFormatTest, WeeksStartOnTheDayTheLocaleStartsThem)
{
    // Unlike the default units, the first day can also come from a language without a region: "en"
    // and "japanese" give Sunday and "french" gives Monday. An explicit region wins over that, as
    // "en_GB" gives Monday. The "C" locale gets Monday.
    const std::pair<const char*, DayOfWeek> cases[] = {
        { "en_US.UTF-8", DayOfWeek::Sunday },
        { "en_GB", DayOfWeek::Monday },
        { "en", DayOfWeek::Sunday },
        { "de_DE", DayOfWeek::Monday },
        { "ja_JP.UTF-8", DayOfWeek::Sunday },
        { "japanese", DayOfWeek::Sunday },
        { "french", DayOfWeek::Monday },
        { "ar_EG", DayOfWeek::Saturday },
        { "C", DayOfWeek::Monday },
        { "", DayOfWeek::Monday },
    };
    for (const auto& [locale, first] : cases)
        EXPECT_EQ(DisplayFormat::FirstDayOfWeek(locale), first) << locale;
}

TEST(DisplayFormatTest, MessagesTakeTheLanguagesPluralFormsAndNumbers)
{
    // Inside a plural branch, # stands for the number that chose the branch, written the way the
    // language writes numbers.
    constexpr const char* EN = "{0, plural, one {# day} other {# days}} of {1}";
    // Russian needs four branches. 1 takes `one`, 22 takes `few` because it ends in 2 without
    // being 12, 11 takes `many`, and a fraction such as 1.5 takes `other`.
    constexpr const char* RU = "{0, plural, one {# день} few {# дня} many {# дней} other {# дня}}";
    const DisplayFormat en("en"), ru("ru"), de("de");
    EXPECT_EQ(en.Message(EN, { int64_t { 1 }, std::string("June") }), "1 day of June");
    EXPECT_EQ(en.Message(EN, { int64_t { 0 }, std::string("June") }), "0 days of June");
    EXPECT_EQ(en.Message(EN, { int64_t { 18030 }, std::string("June") }), "18,030 days of June");
    EXPECT_EQ(ru.Message(RU, { int64_t { 1 } }), "1 день");
    EXPECT_EQ(ru.Message(RU, { int64_t { 22 } }), "22 дня");
    EXPECT_EQ(ru.Message(RU, { int64_t { 11 } }), "11 дней");
    EXPECT_EQ(ru.Message(RU, { 1.5 }), "1,5 дня");
    EXPECT_EQ(de.Message("Gesamt: {0}", { int64_t { 18030 } }), "Gesamt: 18.030");
    // Text passed as an argument is inserted as it is. Its braces and # are not read as pattern
    // syntax, so a name typed by a user cannot change the message.
    EXPECT_EQ(de.Message("Gesamt: {0}", { std::string("{1} #") }), "Gesamt: {1} #");
    // Numbers as the language groups them everywhere else: Spanish leaves four digits whole.
    const DisplayFormat es("es");
    // Both routes for a number are covered, # in the plural branch and the plain {1}. 3500 stays
    // whole while 12000 becomes "12.000", in line with the Spanish rows of the table.
    EXPECT_EQ(es.Message("{0, plural, one {# paso} other {# pasos}} de {1}", { int64_t { 3500 }, int64_t { 12000 } }),
        "3500 pasos de 12.000");
    // The outer brace is never closed. A broken pattern has to throw rather than return a partial
    // text.
    EXPECT_THROW(en.Message("{0, plural, one {# day}", { int64_t { 1 } }), std::runtime_error);
}

TEST(DisplayFormatTest, ChangesCarryTheirSign)
{
    const DisplayFormat en("en");
    EXPECT_EQ(en.WeightChange(-0.7, WeightUnit::KG), "-0.7 kg");
    // The sign goes by the rounded value: 0.04 shows as 0.0 and so gets no plus.
    EXPECT_EQ(en.WeightChange(0.04, WeightUnit::KG), "0.0 kg");
    // 0.45359237 kg is exactly one pound, so changes are passed in kilograms whatever unit they
    // are shown in.
    EXPECT_EQ(en.WeightChange(0.45359237, WeightUnit::LB), "+1.0 lb");
    // With stone and pounds chosen, this change is written in pounds alone, with one decimal,
    // instead of being split as a weight is.
    EXPECT_EQ(en.WeightChange(-0.45359237 * 3, WeightUnit::ST_LB), "-3.0 lb");
    EXPECT_EQ(en.PercentChange(0.3, 1), "+0.3%");
    // In binary floating point this difference is not exactly -0.3, and the rounding to one
    // decimal has to hide that.
    EXPECT_EQ(en.PercentChange(21.8 - 22.1, 1), "-0.3%");
    // 1.25 is exact in binary, so this is a true tie, and it must round away from zero to 1,3 and
    // not to the even digit 1,2.
    EXPECT_EQ(DisplayFormat("de").WeightChange(1.25, WeightUnit::KG), "+1,3 kg");
}

TEST(DisplayFormatTest, CurrentFollowsTheLanguageColumn)
{
    // SetLanguage takes a column name such as "german", not a locale code, and Current then hands
    // out the formatter for the matching locale.
    DisplayFormat::SetLanguage("german");
    EXPECT_EQ(DisplayFormat::Current().Locale(), "de");
    EXPECT_EQ(DisplayFormat::Current().Decimal(7.4, 1), "7,4");
    // An unknown name must lead to English and must not leave the German formatter from the lines
    // above in place.
    DisplayFormat::SetLanguage("no such column");
    EXPECT_EQ(DisplayFormat::Current().Locale(), "en");
    // The setting outlives this test, so it is left on a known language. The EXPECT checks above
    // do not stop the test when they fail, so this line is still reached.
    DisplayFormat::SetLanguage("english");
}

} // namespace
} // namespace nv

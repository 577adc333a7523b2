#pragma once

#include "platform/DateTime.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

namespace nv {

// The units a person reads a weight and a height in. Stored values stay metric.
enum class WeightUnit { KG = 0, LB = 1, ST_LB = 2 };
enum class HeightUnit { CM = 0, FT_IN = 1 };

// Display texts in one language, as its speakers write them: numbers with the language's
// symbols and grouping, dates and times from skeletons in the language's calendar (Buddhist
// years in Thai), durations and measures with the language's unit names. Display only:
// stored values, files and the wire keep their own fixed formats (platform/Format.h).
//
// A DateTime is a local wall-clock time and is shown as it is, with no time-zone shift.
class DisplayFormat {
public:
    // An ICU locale id ("de", "ja", "en_US").
    explicit DisplayFormat(std::string_view locale);
    ~DisplayFormat();
    DisplayFormat(const DisplayFormat&) = delete;
    DisplayFormat& operator=(const DisplayFormat&) = delete;

    // The formatter of the application's language, set with the string table's language
    // (English until then). Frame thread only.
    static const DisplayFormat& Current();
    static void SetLanguage(std::string_view column);
    // The ICU locale of a localization column ("japanese" -> "ja"; unknown -> "en").
    static const char* LocaleForColumn(std::string_view column);

    // The units a system locale ("en_US.UTF-8", "en_GB", "de_DE") measures a person in.
    static WeightUnit DefaultWeightUnit(std::string_view systemLocale);
    static HeightUnit DefaultHeightUnit(std::string_view systemLocale);
    // The day a week starts on where `systemLocale` is spoken ("en_US" Sunday, "de" and "en_GB"
    // Monday); Monday, as ISO 8601 has it, when the locale names no language.
    static DayOfWeek FirstDayOfWeek(std::string_view systemLocale);

    const std::string& Locale() const;

    // 18030 -> "18,030" (en), "18.030" (de), "18 030" (fr).
    std::string Integer(int64_t value) const;
    // Exactly `fractionDigits` digits after the language's decimal separator.
    std::string Decimal(double value, int fractionDigits) const;
    // Up to `maxFractionDigits` digits, trailing zeros dropped: 9 -> "9", 18.25 -> "18.3".
    std::string Number(double value, int maxFractionDigits) const;
    std::string Percent(double value, int fractionDigits) const;
    // A difference of percentage points with its sign: "+0.4%", "-1.2%", "0.0%".
    std::string PercentChange(double points, int fractionDigits) const;

    // One argument of a message: a number (which the language's plural rules count) or a text.
    using MessageArg = std::variant<int64_t, double, std::string>;
    // A text in ICU's message syntax with its arguments: "{0, plural, one {# day} other {#
    // days}}" gives "1 day", "2 days" in English and "# дня" where Russian says so; "#" and a
    // plain numeric "{0}" are written as the language writes numbers.
    std::string Message(std::string_view pattern, std::initializer_list<MessageArg> args) const;
    // "." (en, ja), "," (de, fr): between a picker's whole and tenths wheels.
    std::string DecimalSeparator() const;

    // 2027-01-02 -> "2027/1/2" (ja), "2.1.2027" (de).
    std::string Date(DateTime value) const;
    // The day heading: "2027年1月2日(土)", "Sa., 2. Jan. 2027".
    std::string DateWithWeekday(DateTime value) const;
    // "1/2" (ja, en), "2.1." (de): chart labels.
    std::string MonthDay(DateTime value) const;
    // "1月2日 7:30", "2. Jan., 07:30": a time on a day near today.
    std::string MonthDayTime(DateTime value) const;
    // "2027年1月", "Januar 2027".
    std::string YearMonth(int year, int month) const;
    // "2026", "2026年": a year's heading.
    std::string Year(int year) const;
    // "Jan", "1月": a month's chart label.
    std::string MonthShort(int month) const;
    // The days `first` to `last` (both shown) as the language writes a range: "Dec 28 – Jan 3",
    // "12月28日～1月3日"; with the years when they differ from each other.
    std::string DayRange(DateTime first, DateTime last) const;
    // In the language's own hour cycle: "7:30" (ja), "07:30" (de), "07.30" (id), "7:30 AM" (en).
    std::string Time(DateTime value) const;
    std::string Time(int hour, int minute) const;
    // "23:10–07:30" with the language's range separator.
    std::string TimeRange(DateTime from, DateTime to) const;
    // Whether the language writes the day in two halves ("7:30 AM"), and an hour alone in its
    // form ("6 AM", "6 PG") for a picker's hour wheel.
    bool IsTwelveHour() const;
    std::string Hour(int hour) const;
    // "土", "Sa", "sam.".
    std::string Weekday(DateTime value) const;

    // Hours and minutes: "7 時間 40 分", "7 ч 40 мин", "7 h 40 min"; under an hour minutes alone.
    std::string Duration(int minutes) const;
    // "90 秒", "90 s", "90 Sek.".
    std::string Seconds(int seconds) const;

    std::string Kilometres(double km, int fractionDigits) const;
    std::string Kilocalories(double kcal) const;
    // "120/80 mmHg", "120/80 мм рт. ст.".
    std::string BloodPressure(int high, int low) const;
    // A heart rate: "59 bpm".
    std::string BeatsPerMinute(int bpm) const;
    // A weight given in kilograms, in `unit`: "60.4 kg", "133.2 lb", "9 st 7 lb" (whole pounds
    // with stones).
    std::string Weight(double kg, WeightUnit unit, int fractionDigits = 1) const;
    // A change of weight with its sign: "+0.4 kg", "-1.3 lb"; with stones, in pounds alone.
    std::string WeightChange(double kg, WeightUnit unit, int fractionDigits = 1) const;
    // A height given in centimetres, in `unit`: "170 cm", "5 ft 7 in".
    std::string Height(double cm, HeightUnit unit) const;
    // The short name of a CLDR unit ("kilogram", "pound", "centimeter", "inch") for a
    // picker's caption: "kg", "lb", "cm", "in".
    std::string UnitName(std::string_view unitIdentifier) const;

    static constexpr double KG_PER_LB = 0.45359237;
    static constexpr double LB_PER_ST = 14.0;
    static constexpr double CM_PER_IN = 2.54;
    static constexpr double IN_PER_FT = 12.0;

private:
    static WeightUnit AskWeightUnit(std::string_view systemLocale);
    static HeightUnit AskHeightUnit(std::string_view systemLocale);

    struct Impl;
    std::unique_ptr<Impl> mImpl;
};

} // namespace nv

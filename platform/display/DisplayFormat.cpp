/*
 * Writes numbers, dates, durations and body measures as a language writes them, using ICU. A text
 * method packs what it was asked into a key and hands Impl::Cached a function that makes the text
 * when the key is new. The ICU formatters live in Impl; the costlier ones are built at first use
 * and kept. One current instance serves callers and is replaced when SetLanguage changes the
 * locale. Even const methods fill these caches without a lock, so an instance must be used by one
 * thread at a time; the remembered answers about a system locale have their own mutex.
 */
#include "platform/display/DisplayFormat.h"

#include <unicode/calendar.h>
#include <unicode/dcfmtsym.h>
#include <unicode/dtitvfmt.h>
#include <unicode/dtitvinf.h>
#include <unicode/dtptngen.h>
#include <unicode/listformatter.h>
#include <unicode/measfmt.h>
#include <unicode/msgfmt.h>
#include <unicode/numberformatter.h>
#include <unicode/numfmt.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <array>
#include <bit>
#include <cmath>
#include <map>
#include <mutex>
#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <vector>

namespace nv {
namespace {

namespace num = icu::number;

// The tick count at 1 January 1970, where ICU's UDate starts.
constexpr int64_t UNIX_EPOCH_TICKS = 621'355'968'000'000'000;

std::string Utf8(const icu::UnicodeString& s)
{
    // toUTF8String appends to its target, so the string has to start empty.
    std::string out;
    s.toUTF8String(out);
    return out;
}

UDate ToUDate(DateTime value)
{
    // Moves the zero point to 1970 and drops what is below a millisecond. The wall-clock time is
    // taken as if it were GMT, which is why the date formatters here are set to GMT: another zone
    // would shift the hour and sometimes the day.
    return static_cast<UDate>((value.Ticks() - UNIX_EPOCH_TICKS) / TimeSpan::TICKS_PER_MILLISECOND);
}

// ICU calls do nothing when handed a status that has already failed, so one check after several
// calls catches the first error. Warnings, such as falling back to a parent locale, do not count
// as failures and pass.
void Check(UErrorCode status, const char* what)
{
    if (U_FAILURE(status))
        throw std::runtime_error(std::string("display format: ") + what + ": " + u_errorName(status));
}

// "en_US.UTF-8" -> "en_US"; a localization column name -> its locale; "C" and "POSIX" -> "".
std::string IcuLocaleOf(std::string_view systemLocale)
{
    // With neither "." nor "@" the search gives npos, and substr then keeps the whole text.
    std::string code(systemLocale.substr(0, systemLocale.find_first_of(".@")));
    if (code == "C" || code == "POSIX")
        return {};
    const char* column = DisplayFormat::LocaleForColumn(code);
    // LocaleForColumn answers "en" both for "english" and for a name it does not know. The second
    // case is a real locale code and is kept whole: "german" gives "de", while "en_US" stays
    // "en_US" and so keeps its region.
    if (std::string_view(column) != "en" || code == "english")
        return column;
    return code;
}

// The values index both SKELETONS and Impl::dates and are also shifted into cache keys, so a new
// entry goes before SKELETON_COUNT and at the same place in SKELETONS.
enum Skeleton { DATE, DATE_WEEKDAY, MONTH_DAY, MONTH_DAY_TIME, YEAR_MONTH, TIME, WEEKDAY, YEAR, MONTH_SHORT, HOUR, SKELETON_COUNT };
// ICU skeletons name the wanted fields, not their order or punctuation, which the pattern
// generator supplies for the locale. The letter j asks for the hour in the locale's preferred
// cycle, 12 or 24 hours.
constexpr const char16_t* SKELETONS[SKELETON_COUNT] = { u"yMd", u"yMMMdEEE", u"Md", u"MMMdjm", u"yMMMM", u"jm", u"EEE", u"y", u"MMM", u"j" };

// The low byte of a cache key's first half. Digits, skeleton or unit are shifted in above it, so
// the values must stay below 256. Decimal with two digits gives 2 | 2 << 8 = 514.
enum Kind : uint64_t { K_INTEGER = 1, K_DECIMAL, K_PERCENT, K_DATE, K_DURATION, K_SECONDS, K_KM, K_KCAL, K_WEIGHT, K_HEIGHT, K_NUMBER, K_PERCENT_CHANGE, K_WEIGHT_CHANGE };

} // namespace

// Holds the formatters of one locale and the texts already made with them. Nothing in it is reset
// when the language changes; a new instance takes its place.
struct DisplayFormat::Impl {
    explicit Impl(std::string_view id)
        : locale(std::string(id))
        , icuLocale(locale.c_str())
        , integer(num::NumberFormatter::withLocale(icuLocale).precision(num::Precision::integer()).roundingMode(UNUM_ROUND_HALFUP))
    {
        // One formatter for each digit count from 0 to 3, the range Digits() clamps to. In English
        // 2.5 with two digits is "2.50" from decimals and "2.5" from numbers, which drops trailing
        // zeros.
        for (int i = 0; i < 4; ++i) {
            decimals[static_cast<size_t>(i)] = num::NumberFormatter::withLocale(icuLocale).precision(num::Precision::fixedFraction(i)).roundingMode(UNUM_ROUND_HALFUP);
            numbers[static_cast<size_t>(i)] = num::NumberFormatter::withLocale(icuLocale).precision(num::Precision::maxFraction(i)).roundingMode(UNUM_ROUND_HALFUP);
        }
    }

    // A unit's formatter is made once: making one costs far more than using it.
    const num::LocalizedNumberFormatter& Unit(const icu::MeasureUnit& unit, int fractionDigits, bool signed_ = false) const
    {
        // The key holds all that shapes the formatter, for example "percent/1+" for a signed
        // percentage with one digit. A negative digit count means whole numbers.
        std::string key = std::string(unit.getIdentifier()) + "/" + std::to_string(fractionDigits) + (signed_ ? "+" : "");
        auto it = units.find(key);
        if (it == units.end()) {
            const num::Precision precision = fractionDigits < 0 ? num::Precision::integer() : num::Precision::fixedFraction(fractionDigits);
            // Half up, as people round and as the fixed formats of files do.
            auto f = num::NumberFormatter::withLocale(icuLocale).unit(unit).unitWidth(UNUM_UNIT_WIDTH_SHORT).precision(precision).roundingMode(UNUM_ROUND_HALFUP);
            // Gains get a plus and losses a minus, while zero, or a value that rounds to zero,
            // gets no sign.
            if (signed_)
                f = f.sign(UNUM_SIGN_EXCEPT_ZERO);
            it = units.emplace(std::move(key), f).first;
        }
        // References into an unordered_map survive later insertions, and nothing is erased from
        // this map, so a caller may hold the result while other units are added.
        return it->second;
    }

    // Gives the formatter of one skeleton, building it at first use. The pattern generator is
    // shared by all skeletons and is itself made with the first of them.
    icu::SimpleDateFormat& Dates(Skeleton s)
    {
        auto& slot = dates[s];
        if (!slot) {
            UErrorCode status = U_ZERO_ERROR;
            if (!generator)
                generator.reset(icu::DateTimePatternGenerator::createInstance(icuLocale, status));
            Check(status, "pattern generator");
            const icu::UnicodeString pattern = generator->getBestPattern(icu::UnicodeString(SKELETONS[s]), status);
            slot = std::make_unique<icu::SimpleDateFormat>(pattern, icuLocale, status);
            Check(status, "date format");
            // Wall-clock times: shown as they are, in the language's own calendar.
            slot->adoptTimeZone(icu::TimeZone::getGMT()->clone());
        }
        return *slot;
    }

    std::string FormatDate(Skeleton s, UDate when)
    {
        icu::UnicodeString out;
        Dates(s).format(when, out);
        return Utf8(out);
    }

    // Formats one value and throws when ICU reports an error.
    static std::string Result(const num::LocalizedNumberFormatter& f, double value)
    {
        UErrorCode status = U_ZERO_ERROR;
        std::string out;
        // toTempString may point into the formatted number, a temporary that lives until the end
        // of this statement, so the conversion to UTF-8 has to stay in the same expression.
        f.formatDouble(value, status).toTempString(status).toUTF8String(out);
        Check(status, "number");
        return out;
    }

    // Formatted texts are kept: a day's screens ask for the same few values every refresh.
    template <typename F>
    const std::string& Cached(uint64_t kind, uint64_t key, F make)
    {
        // Whatever changes the text must be in kind or key; a digit count or unit left out would
        // return another call's text.
        const Key k { kind, key };
        if (const auto it = cache.find(k); it != cache.end())
            return it->second;
        // A full cache is emptied as a whole, with no record of which texts are in use. This
        // happens before the insertion, so the returned reference is to a fresh entry. It may die
        // at the next call, so the public methods return copies.
        if (cache.size() >= CACHE_LIMIT)
            cache.clear();
        // make() runs before emplace does, so a formatter that throws leaves no entry behind.
        return cache.emplace(k, make()).first->second;
    }

    using Key = std::pair<uint64_t, uint64_t>;
    struct KeyHash {
        // Multiplying by an odd constant maps 64-bit values one to one, so different values of one
        // kind stay different going into std::hash. A collision costs time but not correctness,
        // since the map compares whole keys.
        size_t operator()(const Key& k) const { return std::hash<uint64_t>()(k.second * 0x9E3779B97F4A7C15ull ^ k.first); }
    };

    static constexpr size_t CACHE_LIMIT = 4096;

    // The order of the first three members matters: icuLocale is built from locale, and integer
    // from icuLocale.
    std::string locale;
    icu::Locale icuLocale;
    num::LocalizedNumberFormatter integer;
    std::array<num::LocalizedNumberFormatter, 4> decimals;
    std::array<num::LocalizedNumberFormatter, 4> numbers;
    std::unique_ptr<icu::DateTimePatternGenerator> generator;
    std::array<std::unique_ptr<icu::SimpleDateFormat>, SKELETON_COUNT> dates;
    std::unique_ptr<icu::ListFormatter> unitList;
    // Empty until TimeRange first reads it from ICU.
    std::string rangePattern;
    std::unique_ptr<icu::DateIntervalFormat> dayInterval;
    // Mutable because Unit() is const yet adds the formatters it is first asked for.
    mutable std::unordered_map<std::string, num::LocalizedNumberFormatter> units;
    // std::less<> lets a string_view be looked up without first copying it into a string.
    std::map<std::string, std::unique_ptr<icu::MessageFormat>, std::less<>> messages;
    std::unique_ptr<icu::NumberFormat> messageNumbers;
    std::unordered_map<Key, std::string, KeyHash> cache;
};

namespace {

// A static inside a function is built at the first call, so it is ready even when used while other
// globals are being set up.
std::unique_ptr<DisplayFormat>& CurrentSlot()
{
    static std::unique_ptr<DisplayFormat> current;
    return current;
}

// Keys compare the exact bits of a double. A NaN therefore finds its own entry, which comparing it
// as a double would not allow, and 0.0 and -0.0 are kept apart.
uint64_t Bits(double v) { return std::bit_cast<uint64_t>(v); }

// Clamps to the indexes of the decimals and numbers arrays: -1 becomes 0 and 5 becomes 3.
int Digits(int fractionDigits) { return fractionDigits < 0 ? 0 : fractionDigits > 3 ? 3 : fractionDigits; }

} // namespace

DisplayFormat::DisplayFormat(std::string_view locale)
    : mImpl(std::make_unique<Impl>(locale))
{
}

// Defined here because the unique_ptr needs the complete Impl to delete it.
DisplayFormat::~DisplayFormat() = default;

// Before the first SetLanguage this makes an English instance. The reference is valid until
// SetLanguage switches to another locale, so callers should fetch it anew and not keep it.
const DisplayFormat& DisplayFormat::Current()
{
    auto& slot = CurrentSlot();
    if (!slot)
        slot = std::make_unique<DisplayFormat>("en");
    return *slot;
}

void DisplayFormat::SetLanguage(std::string_view column)
{
    auto& slot = CurrentSlot();
    const char* locale = LocaleForColumn(column);
    // The locales are compared, not the column names, so setting the same language again keeps the
    // instance with its caches. A change destroys the old one.
    if (!slot || slot->Locale() != locale)
        slot = std::make_unique<DisplayFormat>(locale);
}

// Matches whole names in lower case. The result points at a string literal and needs no freeing.
const char* DisplayFormat::LocaleForColumn(std::string_view column)
{
    struct Entry {
        const char* column;
        const char* locale;
    };
    static constexpr Entry LOCALES[] = {
        { "japanese", "ja" }, { "english", "en" }, { "chinesesimplified", "zh_Hans" }, { "chinesetraditional", "zh_Hant" },
        { "korean", "ko" }, { "french", "fr" }, { "german", "de" }, { "italian", "it" }, { "spanish", "es" },
        { "russian", "ru" }, { "indonesian", "id" }, { "vietnamese", "vi" }, { "malay", "ms" }, { "thai", "th" },
    };
    for (const Entry& e : LOCALES)
        if (column == e.column)
            return e.locale;
    return "en";
}

namespace {

// ICU's unit preferences are read per question; the answer for a locale is kept.
template <typename Unit, typename Ask>
Unit Remembered(std::string_view systemLocale, Ask ask)
{
    // Being in a template, these statics exist once for each pairing of unit type and question, so
    // answers to different questions do not mix. The lock is held while ask() runs, so ask() must
    // not come back here with the same question type, as the mutex is not recursive.
    static std::mutex guard;
    static std::unordered_map<std::string, Unit> known;
    const std::lock_guard lock(guard);
    // The name is kept as given: "en_US" and "en_US.UTF-8" get an entry each, though both lead to
    // the same ICU locale.
    const std::string key(systemLocale);
    if (const auto it = known.find(key); it != known.end())
        return it->second;
    return known.emplace(key, ask()).first->second;
}

} // namespace

WeightUnit DisplayFormat::DefaultWeightUnit(std::string_view systemLocale)
{
    return Remembered<WeightUnit>(systemLocale, [systemLocale] { return AskWeightUnit(systemLocale); });
}

HeightUnit DisplayFormat::DefaultHeightUnit(std::string_view systemLocale)
{
    return Remembered<HeightUnit>(systemLocale, [systemLocale] { return AskHeightUnit(systemLocale); });
}

DayOfWeek DisplayFormat::FirstDayOfWeek(std::string_view systemLocale)
{
    return Remembered<DayOfWeek>(systemLocale, [systemLocale] {
        const std::string id = IcuLocaleOf(systemLocale);
        // "C" and "POSIX" name no region, so there is nothing to ask ICU.
        if (id.empty())
            return DayOfWeek::Monday;
        UErrorCode status = U_ZERO_ERROR;
        const std::unique_ptr<icu::Calendar> calendar(icu::Calendar::createInstance(icu::Locale(id.c_str()), status));
        // The calendar is touched only after a successful creation. The status is tested again
        // below because reading the first day can fail too; either failure gives Monday.
        const UCalendarDaysOfWeek first = U_SUCCESS(status) ? calendar->getFirstDayOfWeek(status) : UCAL_MONDAY;
        // ICU counts from Sunday = 1.
        return U_SUCCESS(status) ? static_cast<DayOfWeek>(static_cast<int>(first) - UCAL_SUNDAY) : DayOfWeek::Monday;
    });
}

WeightUnit DisplayFormat::AskWeightUnit(std::string_view systemLocale)
{
    const std::string id = IcuLocaleOf(systemLocale);
    if (id.empty())
        return WeightUnit::KG;
    UErrorCode status = U_ZERO_ERROR;
    // ICU's unit preferences for a person's weight in the locale's region.
    const auto f = num::NumberFormatter::withLocale(icu::Locale(id.c_str())).unit(icu::MeasureUnit::getKilogram()).usage("person");
    // The 70 is a sample to format. With a usage set ICU converts to the unit the region prefers,
    // and just that unit is read from the result.
    const auto formatted = f.formatDouble(70, status);
    const std::string unit = U_SUCCESS(status) ? formatted.getOutputUnit(status).getIdentifier() : "";
    // Any other unit, and the empty text of a failed format, counts as kilograms.
    return unit == "pound" ? WeightUnit::LB : unit == "stone-and-pound" ? WeightUnit::ST_LB : WeightUnit::KG;
}

HeightUnit DisplayFormat::AskHeightUnit(std::string_view systemLocale)
{
    const std::string id = IcuLocaleOf(systemLocale);
    if (id.empty())
        return HeightUnit::CM;
    UErrorCode status = U_ZERO_ERROR;
    const auto f = num::NumberFormatter::withLocale(icu::Locale(id.c_str())).unit(icu::MeasureUnit::getCentimeter()).usage("person-height");
    // A sample height, again formatted just to learn which unit ICU picks.
    const auto formatted = f.formatDouble(170, status);
    const std::string unit = U_SUCCESS(status) ? formatted.getOutputUnit(status).getIdentifier() : "";
    // A region that answers in inches alone also gets feet and inches; any other answer or a
    // failure gives centimetres.
    return unit == "foot-and-inch" || unit == "inch" ? HeightUnit::FT_IN : HeightUnit::CM;
}

const std::string& DisplayFormat::Locale() const { return mImpl->locale; }

// The sign between whole and fraction, for example "," in German. It is read from ICU at each call
// and not cached.
std::string DisplayFormat::DecimalSeparator() const
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::DecimalFormatSymbols symbols(mImpl->icuLocale, status);
    Check(status, "decimal separator");
    std::string text;
    symbols.getConstSymbol(icu::DecimalFormatSymbols::kDecimalSeparatorSymbol).toUTF8String(text);
    return text;
}

std::string DisplayFormat::Integer(int64_t value) const
{
    // The cast keeps negative values apart: -1 becomes the largest 64-bit key and meets no other
    // int64_t.
    return mImpl->Cached(K_INTEGER, static_cast<uint64_t>(value), [&] {
        UErrorCode status = U_ZERO_ERROR;
        std::string out;
        // formatInt keeps every digit of a large value, where a double is exact only up to 2^53.
        mImpl->integer.formatInt(value, status).toTempString(status).toUTF8String(out);
        Check(status, "integer");
        return out;
    });
}

std::string DisplayFormat::Decimal(double value, int fractionDigits) const
{
    const int digits = Digits(fractionDigits);
    // The key uses the clamped count, so requests for 3 and for 7 digits share one entry.
    return mImpl->Cached(K_DECIMAL | static_cast<uint64_t>(digits) << 8, Bits(value),
        [&] { return Impl::Result(mImpl->decimals[static_cast<size_t>(digits)], value); });
}

std::string DisplayFormat::Number(double value, int maxFractionDigits) const
{
    const int digits = Digits(maxFractionDigits);
    return mImpl->Cached(K_NUMBER | static_cast<uint64_t>(digits) << 8, Bits(value), [&] {
        return Impl::Result(mImpl->numbers[static_cast<size_t>(digits)], value);
    });
}

// The value is already in percent and is not multiplied by 100: 12.5 with one digit reads "12.5%"
// in English.
std::string DisplayFormat::Percent(double value, int fractionDigits) const
{
    const int digits = Digits(fractionDigits);
    return mImpl->Cached(K_PERCENT | static_cast<uint64_t>(digits) << 8, Bits(value), [&] {
        return Impl::Result(mImpl->Unit(icu::MeasureUnit::getPercent(), digits), value);
    });
}

std::string DisplayFormat::PercentChange(double points, int fractionDigits) const
{
    const int digits = Digits(fractionDigits);
    return mImpl->Cached(K_PERCENT_CHANGE | static_cast<uint64_t>(digits) << 8, Bits(points), [&] {
        return Impl::Result(mImpl->Unit(icu::MeasureUnit::getPercent(), digits, true), points);
    });
}

// Fills an ICU message pattern with arguments by position, {0} being the first. The parsed pattern
// is kept under its text with no size limit, so patterns should come from a fixed set, with
// changing values passed as arguments.
std::string DisplayFormat::Message(std::string_view pattern, std::initializer_list<MessageArg> args) const
{
    auto it = mImpl->messages.find(pattern);
    if (it == mImpl->messages.end()) {
        UErrorCode status = U_ZERO_ERROR;
        auto format = std::make_unique<icu::MessageFormat>(
            icu::UnicodeString::fromUTF8(icu::StringPiece(pattern.data(), static_cast<int32_t>(pattern.size()))),
            mImpl->icuLocale, status);
        // Throws before the pattern is stored, so a malformed one is parsed and reported again at
        // the next call.
        Check(status, "message pattern");
        it = mImpl->messages.emplace(std::string(pattern), std::move(format)).first;
    }
    std::vector<icu::Formattable> values;
    values.reserve(args.size());
    for (const MessageArg& a : args) {
        // The argument keeps its type: a plural or number field needs a number, while text goes in
        // as it is.
        if (const auto* i = std::get_if<int64_t>(&a))
            values.emplace_back(static_cast<int64_t>(*i));
        else if (const auto* d = std::get_if<double>(&a))
            values.emplace_back(*d);
        else
            values.emplace_back(icu::UnicodeString::fromUTF8(std::get<std::string>(a)));
    }
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString out;
    icu::FieldPosition ignore;
    it->second->format(values.data(), static_cast<int32_t>(values.size()), out, ignore, status);
    Check(status, "message");
    // A message writes its numbers with ICU's older formatter, which groups where the language
    // does not (Spanish "3.500" for 3500): put in the numbers as every other text writes them.
    if (!mImpl->messageNumbers) {
        // Stands in for the number format the message uses by default, so that it yields the very
        // text to look for.
        mImpl->messageNumbers.reset(icu::NumberFormat::createInstance(mImpl->icuLocale, status));
        Check(status, "message number format");
    }
    for (const MessageArg& a : args) {
        if (std::holds_alternative<std::string>(a))
            continue;
        const double v = std::holds_alternative<int64_t>(a) ? static_cast<double>(std::get<int64_t>(a)) : std::get<double>(a);
        icu::UnicodeString theirs;
        if (std::holds_alternative<int64_t>(a))
            mImpl->messageNumbers->format(static_cast<int64_t>(std::get<int64_t>(a)), theirs);
        else
            mImpl->messageNumbers->format(v, theirs);
        // Three digits match the older formatter's default maximum. The two also round
        // differently: 0.0625 is "0.062" there, rounding half to even, and "0.063" here, rounding
        // half up.
        const icu::UnicodeString ours = icu::UnicodeString::fromUTF8(Number(v, 3));
        if (theirs != ours)
            out.findAndReplace(theirs, ours);
    }
    return Utf8(out);
}

std::string DisplayFormat::Date(DateTime value) const
{
    // Keyed by the full tick count, so two times on one day take two entries with the same text.
    return mImpl->Cached(K_DATE | DATE << 8, static_cast<uint64_t>(value.Ticks()), [&] { return mImpl->FormatDate(DATE, ToUDate(value)); });
}

std::string DisplayFormat::DateWithWeekday(DateTime value) const
{
    return mImpl->Cached(K_DATE | DATE_WEEKDAY << 8, static_cast<uint64_t>(value.Ticks()),
        [&] { return mImpl->FormatDate(DATE_WEEKDAY, ToUDate(value)); });
}

std::string DisplayFormat::MonthDay(DateTime value) const
{
    return mImpl->Cached(K_DATE | MONTH_DAY << 8, static_cast<uint64_t>(value.Ticks()),
        [&] { return mImpl->FormatDate(MONTH_DAY, ToUDate(value)); });
}

std::string DisplayFormat::MonthDayTime(DateTime value) const
{
    return mImpl->Cached(K_DATE | MONTH_DAY_TIME << 8, static_cast<uint64_t>(value.Ticks()),
        [&] { return mImpl->FormatDate(MONTH_DAY_TIME, ToUDate(value)); });
}

std::string DisplayFormat::YearMonth(int year, int month) const
{
    // The first of the month stands for the whole month, since the skeleton prints neither day nor
    // time.
    const DateTime first(year, month, 1);
    return mImpl->Cached(K_DATE | YEAR_MONTH << 8, static_cast<uint64_t>(first.Ticks()),
        [&] { return mImpl->FormatDate(YEAR_MONTH, ToUDate(first)); });
}

std::string DisplayFormat::Year(int year) const
{
    const DateTime first(year, 1, 1);
    return mImpl->Cached(K_DATE | YEAR << 8, static_cast<uint64_t>(first.Ticks()),
        [&] { return mImpl->FormatDate(YEAR, ToUDate(first)); });
}

std::string DisplayFormat::MonthShort(int month) const
{
    // The year is not printed, so any would do.
    const DateTime first(2001, month, 1);
    return mImpl->Cached(K_DATE | MONTH_SHORT << 8, static_cast<uint64_t>(first.Ticks()),
        [&] { return mImpl->FormatDate(MONTH_SHORT, ToUDate(first)); });
}

// Writes a span of days without the year where it can. Within one year ICU merges what both ends
// share; a span into the next year is put together from two halves, and if that fails ICU's own
// text with years is used.
std::string DisplayFormat::DayRange(DateTime first, DateTime last) const
{
    UErrorCode status = U_ZERO_ERROR;
    if (!mImpl->dayInterval) {
        mImpl->dayInterval.reset(icu::DateIntervalFormat::createInstance(u"MMMd", mImpl->icuLocale, status));
        Check(status, "interval format");
        mImpl->dayInterval->adoptTimeZone(icu::TimeZone::getGMT()->clone());
    }
    // Holds just for neighbouring years. A longer span goes straight to ICU below, which shows the
    // years.
    if (first.Year() + 1 == last.Year()) {
        // A week across New Year: ICU would add both years; the period's title reads as the
        // language's month range does ("Dec 28 – Jan 3"), each half formatted on its own.
        icu::DateIntervalInfo info(mImpl->icuLocale, status);
        icu::UnicodeString pattern;
        // Asks how the language writes a range whose months differ, for example "MMM d – MMM d".
        info.getIntervalPattern(u"MMMd", UCAL_MONTH, pattern, status);
        if (U_SUCCESS(status) && !pattern.isEmpty()) {
            // The second half starts at the first pattern letter that repeats.
            bool quoted = false;
            // The field letters met so far. In "MMM d – MMM d" M and d are noted, then the M at
            // index 8 repeats, so the head is "MMM d – " and the tail "MMM d". The separator stays
            // with the head.
            std::u16string seen;
            int32_t split = -1;
            for (int32_t i = 0; i < pattern.length() && split < 0; ++i) {
                const char16_t c = pattern.charAt(i);
                // Letters between quotes are literal text, not fields, and must not count as a
                // repeat.
                if (c == u'\'') {
                    quoted = !quoted;
                } else if (!quoted && ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'))) {
                    // Only the first letter of a run counts; otherwise the second M of "MMM" would
                    // already look like a repeat.
                    const bool starts = i == 0 || pattern.charAt(i - 1) != c;
                    if (starts && seen.find(c) != std::u16string::npos)
                        split = i;
                    else if (starts)
                        seen += c;
                }
            }
            // Stays -1 when no field repeats; ICU's range is then used.
            if (split > 0) {
                icu::SimpleDateFormat head(pattern.tempSubString(0, split), mImpl->icuLocale, status);
                icu::SimpleDateFormat tail(pattern.tempSubString(split), mImpl->icuLocale, status);
                if (U_SUCCESS(status)) {
                    head.adoptTimeZone(icu::TimeZone::getGMT()->clone());
                    tail.adoptTimeZone(icu::TimeZone::getGMT()->clone());
                    icu::UnicodeString out;
                    // The head prints the first day and the separator, and the tail appends the
                    // last day to the same string.
                    head.format(ToUDate(first.Date()), out);
                    tail.format(ToUDate(last.Date()), out);
                    return Utf8(out);
                }
            }
        }
        // Clears a failure of the attempt above, as ICU would otherwise refuse the call below.
        status = U_ZERO_ERROR;
    }
    // The times of day are cut off, so the range depends on the dates alone.
    icu::DateInterval interval(ToUDate(first.Date()), ToUDate(last.Date()));
    icu::UnicodeString out;
    icu::FieldPosition pos;
    mImpl->dayInterval->format(&interval, out, pos, status);
    Check(status, "day range");
    return Utf8(out);
}

std::string DisplayFormat::Time(DateTime value) const { return Time(value.Hour(), value.Minute()); }

std::string DisplayFormat::Time(int hour, int minute) const
{
    // Minutes since midnight: 7:40 gives 460. Seconds are not part of it, so a whole day needs at
    // most 1440 entries.
    const uint64_t key = static_cast<uint64_t>(hour) * 60 + static_cast<uint64_t>(minute);
    return mImpl->Cached(K_DATE | TIME << 8, key, [&] {
        // Places the time on 1 January 1970 in GMT: 460 minutes become 27,600,000 ms, which the
        // GMT formatter shows as 7:40.
        return mImpl->FormatDate(TIME, static_cast<UDate>((static_cast<int64_t>(hour) * 60 + minute) * 60'000));
    });
}

bool DisplayFormat::IsTwelveHour() const
{
    // The hour fields of the language's own pattern: h and K count the day in halves.
    icu::UnicodeString pattern;
    // Reads the pattern ICU chose for the jm skeleton, so the answer agrees with what Time()
    // writes: "h:mm a" gives true and "HH:mm" false.
    mImpl->Dates(TIME).toPattern(pattern);
    bool quoted = false;
    for (int32_t i = 0; i < pattern.length(); ++i) {
        const char16_t c = pattern.charAt(i);
        if (c == u'\'')
            quoted = !quoted;
        else if (!quoted && (c == u'h' || c == u'K'))
            return true;
    }
    return false;
}

std::string DisplayFormat::Hour(int hour) const
{
    // The hour becomes milliseconds on the first day of 1970: 15 gives 54,000,000, shown as "3 PM"
    // or "15" by the locale's cycle.
    return mImpl->Cached(K_DATE | HOUR << 8, static_cast<uint64_t>(hour),
        [&] { return mImpl->FormatDate(HOUR, static_cast<UDate>(static_cast<int64_t>(hour) * 3'600'000)); });
}

std::string DisplayFormat::TimeRange(DateTime from, DateTime to) const
{
    if (mImpl->rangePattern.empty()) {
        UErrorCode status = U_ZERO_ERROR;
        icu::DateIntervalInfo info(mImpl->icuLocale, status);
        Check(status, "interval info");
        icu::UnicodeString fallback;
        // ICU's general pattern for joining two ends, such as "{0} – {1}". Both times are written
        // in full, so 1 to 2 in the afternoon repeats the PM.
        info.getFallbackIntervalPattern(fallback);
        mImpl->rangePattern = Utf8(fallback);
    }
    std::string out = mImpl->rangePattern;
    const std::string a = Time(from);
    const std::string b = Time(to);
    // The places are found by name and not by order, so a language may put the end first.
    if (const size_t at = out.find("{0}"); at != std::string::npos)
        out.replace(at, 3, a);
    if (const size_t at = out.find("{1}"); at != std::string::npos)
        out.replace(at, 3, b);
    return out;
}

std::string DisplayFormat::Weekday(DateTime value) const
{
    // Keyed by the date without its time, so a day takes one entry whatever the hour.
    return mImpl->Cached(K_DATE | WEEKDAY << 8, static_cast<uint64_t>(value.Date().Ticks()),
        [&] { return mImpl->FormatDate(WEEKDAY, ToUDate(value)); });
}

// Writes hours and minutes, leaving out a part that is not needed: 460 has 7 hours and 40 minutes,
// 120 just 2 hours, 45 just minutes, and 0 is written as zero minutes.
std::string DisplayFormat::Duration(int minutes) const
{
    return mImpl->Cached(K_DURATION, static_cast<uint64_t>(minutes), [&] {
        // Division and remainder both round toward zero in C++, so -90 splits into -1 hour and -30
        // minutes.
        const auto minuteText = Impl::Result(mImpl->Unit(icu::MeasureUnit::getMinute(), -1), minutes % 60);
        if (minutes < 60 && minutes > -60)
            return minuteText;
        const auto hourText = Impl::Result(mImpl->Unit(icu::MeasureUnit::getHour(), -1), minutes / 60);
        if (minutes % 60 == 0)
            return hourText;
        UErrorCode status = U_ZERO_ERROR;
        if (!mImpl->unitList) {
            // Joined as the language joins unit amounts in its narrowest list ("7 h 40 min"),
            // unless that list runs them together where the amounts themselves are spaced.
            mImpl->unitList.reset(icu::ListFormatter::createInstance(mImpl->icuLocale, ULISTFMT_TYPE_UNITS, ULISTFMT_WIDTH_NARROW, status));
            Check(status, "list format");
            // Two made-up amounts show how the list joins. "a bc d" means nothing stands between
            // them, as in "7 h40 min", and the short list is taken instead. This is tested once,
            // when the list is first made.
            const icu::UnicodeString probe[2] = { u"a b", u"c d" };
            icu::UnicodeString joined;
            mImpl->unitList->format(probe, 2, joined, status);
            if (joined == u"a bc d") {
                mImpl->unitList.reset(icu::ListFormatter::createInstance(mImpl->icuLocale, ULISTFMT_TYPE_UNITS, ULISTFMT_WIDTH_SHORT, status));
                Check(status, "list format");
            }
        }
        const icu::UnicodeString parts[2] = { icu::UnicodeString::fromUTF8(hourText), icu::UnicodeString::fromUTF8(minuteText) };
        icu::UnicodeString out;
        mImpl->unitList->format(parts, 2, out, status);
        Check(status, "duration");
        return Utf8(out);
    });
}

std::string DisplayFormat::Seconds(int seconds) const
{
    // Not split into minutes: 90 stays 90 seconds.
    return mImpl->Cached(K_SECONDS, static_cast<uint64_t>(seconds),
        [&] { return Impl::Result(mImpl->Unit(icu::MeasureUnit::getSecond(), -1), seconds); });
}

std::string DisplayFormat::Kilometres(double km, int fractionDigits) const
{
    const int digits = Digits(fractionDigits);
    return mImpl->Cached(K_KM | static_cast<uint64_t>(digits) << 8, Bits(km), [&] {
        return Impl::Result(mImpl->Unit(icu::MeasureUnit::getKilometer(), digits), km);
    });
}

std::string DisplayFormat::Kilocalories(double kcal) const
{
    // Shown as a whole number but keyed by the exact value, so 99.6 and 100 take an entry each.
    return mImpl->Cached(K_KCAL, Bits(kcal),
        [&] { return Impl::Result(mImpl->Unit(icu::MeasureUnit::getKilocalorie(), -1), kcal); });
}

std::string DisplayFormat::BloodPressure(int high, int low) const
{
    // The language's text of "80 mmHg" with "120/80" in place of the number.
    std::string out = Impl::Result(mImpl->Unit(icu::MeasureUnit::getMillimeterOfMercury(), -1), low);
    const std::string lowText = Integer(low);
    if (const size_t at = out.find(lowText); at != std::string::npos)
        out.replace(at, lowText.size(), Integer(high) + "/" + lowText);
    return out;
}

std::string DisplayFormat::BeatsPerMinute(int bpm) const { return Integer(bpm) + " bpm"; }

std::string DisplayFormat::Weight(double kg, WeightUnit unit, int fractionDigits) const
{
    const int digits = Digits(fractionDigits);
    // The unit sits in bits 8 to 15 and the digits from bit 16, so neither overlaps the other or
    // the kind.
    return mImpl->Cached(K_WEIGHT | static_cast<uint64_t>(unit) << 8 | static_cast<uint64_t>(digits) << 16, Bits(kg), [&] {
        switch (unit) {
        case WeightUnit::LB:
            return Impl::Result(mImpl->Unit(icu::MeasureUnit::getPound(), digits), kg / KG_PER_LB);
        case WeightUnit::ST_LB: {
            UErrorCode status = U_ZERO_ERROR;
            const auto& f = mImpl->Unit(icu::MeasureUnit::forIdentifier("stone-and-pound", status), -1);
            Check(status, "stone-and-pound");
            // ICU takes a mixed unit's amount in its larger part and splits it itself, so pounds
            // are divided into stones. 75 kg is about 165.3 lb or 11.81 st, written as 11 st 11
            // lb. The digit count has no effect here, as the last part is whole.
            return Impl::Result(f, kg / KG_PER_LB / LB_PER_ST);
        }
        case WeightUnit::KG:
            break;
        }
        return Impl::Result(mImpl->Unit(icu::MeasureUnit::getKilogram(), digits), kg);
    });
}

std::string DisplayFormat::WeightChange(double kg, WeightUnit unit, int fractionDigits) const
{
    const int digits = Digits(fractionDigits);
    return mImpl->Cached(K_WEIGHT_CHANGE | static_cast<uint64_t>(unit) << 8 | static_cast<uint64_t>(digits) << 16, Bits(kg), [&] {
        if (unit == WeightUnit::KG)
            return Impl::Result(mImpl->Unit(icu::MeasureUnit::getKilogram(), digits, true), kg);
        // Both imperial choices land here, so someone weighing in stones sees a change in pounds:
        // -0.5 kg with one digit is -1.1 lb.
        return Impl::Result(mImpl->Unit(icu::MeasureUnit::getPound(), digits, true), kg / KG_PER_LB);
    });
}

std::string DisplayFormat::Height(double cm, HeightUnit unit) const
{
    return mImpl->Cached(K_HEIGHT | static_cast<uint64_t>(unit) << 8, Bits(cm), [&] {
        if (unit == HeightUnit::FT_IN) {
            UErrorCode status = U_ZERO_ERROR;
            const auto& f = mImpl->Unit(icu::MeasureUnit::forIdentifier("foot-and-inch", status), -1);
            Check(status, "foot-and-inch");
            // The amount is given in feet, the larger part, and ICU splits it: 170 cm is about
            // 66.9 in or 5.58 ft, written as 5 ft 7 in.
            return Impl::Result(f, cm / CM_PER_IN / IN_PER_FT);
        }
        return Impl::Result(mImpl->Unit(icu::MeasureUnit::getCentimeter(), -1), cm);
    });
}

std::string DisplayFormat::UnitName(std::string_view unitIdentifier) const
{
    // The unit as it follows an amount, without the amount: CLDR's display names are longer
    // ("pounds") than what stands beside a number.
    UErrorCode status = U_ZERO_ERROR;
    const icu::MeasureUnit unit = icu::MeasureUnit::forIdentifier(std::string(unitIdentifier).c_str(), status);
    Check(status, "unit name");
    // Five is a sample amount that brings out the unit as it stands beside a number: "5 lb" in
    // English.
    std::string text = Impl::Result(mImpl->Unit(unit, -1), 5);
    // The number is searched for and not assumed to come first, since a language may put the unit
    // before it. Erasing it from "5 lb" leaves " lb", and the trims below remove the space.
    if (const size_t at = text.find(Integer(5)); at != std::string::npos)
        text.erase(at, Integer(5).size());
    const auto trim = [&text](bool front) {
        // Repeats until a pass removes nothing, so a run of mixed spaces goes entirely; an emptied
        // text ends the loop.
        for (bool more = true; more && !text.empty();) {
            more = false;
            for (std::string_view space : { " ", "\xC2\xA0", "\xE2\x80\xAF" }) {
                // Spaces are matched as whole strings because some take several bytes in UTF-8,
                // and cutting one in half would leave broken text.
                if (front ? text.starts_with(space) : text.ends_with(space)) {
                    text.erase(front ? 0 : text.size() - space.size(), space.size());
                    more = true;
                }
            }
        }
    };
    trim(true);
    trim(false);
    return text;
}

} // namespace nv

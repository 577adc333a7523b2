/*
 * Builds text from a format string with numbered items such as "{0,8:F2}". FormatList cuts out
 * each item and hands its argument and specification to FormatOne, which picks the date, standard
 * numeric or custom numeric formatter, or plain ToText when there is no specification. The numeric
 * formatters share ToFixed for rounding and IntegerDigits for exact integers, then put sign,
 * grouping and fraction together themselves. Malformed format strings and numeric formats applied
 * to the wrong kind of value throw std::invalid_argument.
 */
#include "platform/Format.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <vector>

namespace nv {
namespace {

// Gives the fewest digits that read back to the same value. Negative zero compares equal to 0 and
// is written without a sign.
std::string ShortestFloating(double value, bool isFloat)
{
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "Infinity" : "-Infinity";
    if (value == 0)
        return "0";
    char buf[64];
    const double magnitude = std::fabs(value);
    if (magnitude >= 1e-5 && magnitude < 1e15) {
        // A float must be narrowed again before conversion: as a double, 0.1f would need many more
        // digits to read back exactly and would not print as "0.1".
        auto r = isFloat ? std::to_chars(buf, buf + sizeof buf, static_cast<float>(value), std::chars_format::fixed)
                         : std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
        return std::string(buf, r.ptr);
    }
    auto r = isFloat ? std::to_chars(buf, buf + sizeof buf, static_cast<float>(value), std::chars_format::scientific)
                     : std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    std::string text(buf, r.ptr);
    // "1e+15" -> "1E+15", "1e-07" stays two-digit as the original platform writes it.
    for (char& c : text)
        if (c == 'e')
            c = 'E';
    return text;
}

// Expects digits without a sign, since a leading minus would be counted as a digit. For "1234567"
// a comma follows the 1 with six digits left and the 4 with three left, giving "1,234,567".
std::string GroupThousands(const std::string& digits)
{
    std::string out;
    const size_t n = digits.size();
    for (size_t i = 0; i < n; ++i) {
        out += digits[i];
        const size_t left = n - i - 1;
        if (left > 0 && left % 3 == 0)
            out += ',';
    }
    return out;
}

// Fixed notation with `decimals` digits, split into sign, integer digits and fraction digits.
struct FixedParts {
    bool negative = false;
    std::string integer;
    std::string fraction;
};

FixedParts ToFixed(double value, int decimals)
{
    // to_chars, unlike printf, never looks at LC_NUMERIC.
    char buf[512];
    auto result = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    FixedParts parts;
    std::string text(buf, result.ptr);
    if (!text.empty() && text[0] == '-') {
        parts.negative = true;
        text.erase(0, 1);
    }
    auto dot = text.find('.');
    parts.integer = text.substr(0, dot);
    if (dot != std::string::npos)
        parts.fraction = text.substr(dot + 1);
    // A negative value that rounds to nothing loses its sign: -0.001 with two decimals is "0.00",
    // not "-0.00".
    bool allZero = true;
    for (char c : parts.integer + parts.fraction)
        allZero = allZero && c == '0';
    if (allZero)
        parts.negative = false;
    return parts;
}

bool IsIntegral(const FormatArg::Value& v)
{
    return std::holds_alternative<int64_t>(v) || std::holds_alternative<uint64_t>(v);
}

double AsDouble(const FormatArg::Value& v)
{
    if (auto* i = std::get_if<int64_t>(&v))
        return static_cast<double>(*i);
    if (auto* u = std::get_if<uint64_t>(&v))
        return static_cast<double>(*u);
    if (auto* d = std::get_if<double>(&v))
        return *d;
    if (auto* f = std::get_if<float>(&v))
        return *f;
    throw std::invalid_argument("numeric format applied to a value that is not a number");
}

std::string IntegerDigits(const FormatArg::Value& v, bool& negative)
{
    if (auto* i = std::get_if<int64_t>(&v)) {
        negative = *i < 0;
        // Negating in unsigned arithmetic also works for the smallest int64_t, whose positive
        // counterpart does not fit in int64_t.
        uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(*i) : static_cast<uint64_t>(*i);
        return std::to_string(magnitude);
    }
    negative = false;
    return std::to_string(std::get<uint64_t>(v));
}

std::string CustomNumeric(const FormatArg::Value& v, std::string_view pattern)
{
    // Only the first section of a ";"-separated pattern is honoured.
    pattern = pattern.substr(0, pattern.find(';'));
    // The scan measures the pattern before any digit is produced: zeros before the dot set the
    // least number of integer digits, and placeholders after it set the most decimals. Other
    // characters go before or after the number, depending on whether a placeholder has been seen
    // yet.
    int intZeros = 0;
    int minDecimals = 0;
    int maxDecimals = 0;
    bool grouping = false;
    bool afterDot = false;
    std::string prefix, suffix;
    bool seenDigit = false;
    for (char c : pattern) {
        if (c == '.') {
            afterDot = true;
        } else if (c == '0' || c == '#') {
            seenDigit = true;
            if (afterDot) {
                ++maxDecimals;
                // The last 0 after the dot decides how many decimals are always shown, so "0.#0"
                // needs two, while "0.0#" needs one and allows two.
                if (c == '0')
                    minDecimals = maxDecimals;
            } else if (c == '0') {
                ++intZeros;
            }
        } else if (c == ',' && !afterDot) {
            grouping = true;
        } else {
            (seenDigit ? suffix : prefix) += c;
        }
    }
    FixedParts parts = ToFixed(AsDouble(v), maxDecimals);
    // A double holds integers exactly only up to 2^53, so 9007199254740993 would come out ending
    // in 2. The digits are therefore taken from the integer itself, and the fraction is all zeros.
    if (IsIntegral(v)) {
        bool negative = false;
        parts.integer = IntegerDigits(v, negative);
        parts.negative = negative && parts.integer != "0";
        parts.fraction.assign(static_cast<size_t>(maxDecimals), '0');
    }
    // Drops optional trailing zeros only: 2.5 under "0.0#" is first "2.50", then "2.5", and 2
    // keeps its one required zero as "2.0".
    while (static_cast<int>(parts.fraction.size()) > minDecimals && !parts.fraction.empty()
        && parts.fraction.back() == '0')
        parts.fraction.pop_back();
    std::string integer = parts.integer;
    while (integer.size() > 1 && integer[0] == '0')
        integer.erase(0, 1);
    // Without a 0 before the dot a zero integer part is not shown: 0.5 under "#.##" is ".5", and 0
    // gives an empty number.
    if (integer == "0" && intZeros == 0)
        integer.clear();
    // Padding comes before grouping so that the added zeros are grouped too: 12 under "0,000"
    // becomes "0012" and then "0,012".
    while (static_cast<int>(integer.size()) < intZeros)
        integer.insert(0, 1, '0');
    if (grouping)
        integer = GroupThousands(integer);
    // The sign stands before the literal prefix, not directly before the digits.
    std::string out = parts.negative ? "-" : "";
    out += prefix + integer;
    if (!parts.fraction.empty())
        out += "." + parts.fraction;
    out += suffix;
    return out;
}

// A precision of -1 means none was given: F and N then use two decimals, and D and X add no
// padding.
std::string StandardNumeric(const FormatArg::Value& v, char kind, int precision)
{
    switch (kind) {
    case 'F':
    case 'f':
    case 'N':
    case 'n': {
        if (precision < 0)
            precision = 2;
        FixedParts parts = ToFixed(AsDouble(v), precision);
        // As in CustomNumeric, the integer's own digits replace those that went through a double.
        if (IsIntegral(v)) {
            bool negative = false;
            parts.integer = IntegerDigits(v, negative);
            parts.negative = negative;
            parts.fraction.assign(static_cast<size_t>(precision), '0');
        }
        std::string integer = (kind == 'N' || kind == 'n') ? GroupThousands(parts.integer) : parts.integer;
        std::string out = parts.negative ? "-" + integer : integer;
        if (precision > 0)
            out += "." + parts.fraction;
        return out;
    }
    case 'D':
    case 'd': {
        if (!IsIntegral(v))
            throw std::invalid_argument("D format applied to a value that is not an integer");
        bool negative = false;
        std::string digits = IntegerDigits(v, negative);
        // The precision counts digits without the sign, so -5 under "D3" is "-005".
        while (static_cast<int>(digits.size()) < precision)
            digits.insert(0, 1, '0');
        return negative ? "-" + digits : digits;
    }
    case 'X':
    case 'x': {
        if (!IsIntegral(v))
            throw std::invalid_argument("X format applied to a value that is not an integer");
        // A negative number is shown as its 64-bit two's complement pattern: -1 gives sixteen F
        // digits.
        uint64_t bits = std::holds_alternative<int64_t>(v) ? static_cast<uint64_t>(std::get<int64_t>(v))
                                                           : std::get<uint64_t>(v);
        char buf[32];
        std::snprintf(buf, sizeof buf, kind == 'X' ? "%llX" : "%llx", static_cast<unsigned long long>(bits));
        std::string digits(buf);
        while (static_cast<int>(digits.size()) < precision)
            digits.insert(0, 1, '0');
        return digits;
    }
    case 'G':
    case 'g':
        return ToText(FormatArg(v));
    default:
        throw std::invalid_argument(std::string("unknown standard format ") + kind);
    }
}

// Works through the pattern in runs of one repeated character. For a field letter the run length
// is the least width, and pad adds zeros but never cuts; any other character is copied as often as
// it stands. There is no quoting, so a field letter cannot be written as plain text.
std::string DateTimeCustom(DateTime dt, std::string_view pattern)
{
    std::string out;
    size_t i = 0;
    auto run = [&](char c) {
        size_t n = 0;
        while (i + n < pattern.size() && pattern[i + n] == c)
            ++n;
        return n;
    };
    auto pad = [](int value, size_t width) {
        std::string s = std::to_string(value);
        while (s.size() < width)
            s.insert(0, 1, '0');
        return s;
    };
    while (i < pattern.size()) {
        char c = pattern[i];
        size_t n = run(c);
        switch (c) {
        case 'y':
            // One or two letters give the year within its century, so 2024 is "24"; longer runs
            // give the full year.
            out += n <= 2 ? pad(dt.Year() % 100, n) : pad(dt.Year(), n);
            break;
        case 'M':
            out += pad(dt.Month(), n);
            break;
        case 'd':
            out += pad(dt.Day(), n);
            break;
        case 'H':
            out += pad(dt.Hour(), n);
            break;
        case 'h':
            // The twelve-hour clock has no hour 0: hours 0 and 12 are both shown as 12.
            out += pad(dt.Hour() % 12 == 0 ? 12 : dt.Hour() % 12, n);
            break;
        case 'm':
            out += pad(dt.Minute(), n);
            break;
        case 's':
            out += pad(dt.Second(), n);
            break;
        case 'f':
            // Cuts the fraction to n digits instead of rounding it: 1234567 ticks past the second
            // under "fff" is 123.4567, shown as "123". Rounding up could give 1000, one digit too
            // wide.
            out += pad(static_cast<int>(dt.Ticks() % TimeSpan::TICKS_PER_SECOND / 10'000'000.0 * std::pow(10, n)), n);
            break;
        default:
            out.append(n, c);
        }
        i += n;
    }
    return out;
}

std::string FormatOne(const FormatArg& arg, std::string_view spec)
{
    const auto& v = arg.Get();
    if (spec.empty())
        return ToText(arg);
    // Dates must be picked out before the first letter is examined, because "dd" would otherwise
    // be taken for the integer format D. Texts and booleans ignore their specification.
    if (auto* dt = std::get_if<DateTime>(&v))
        return DateTimeCustom(*dt, spec);
    if (std::holds_alternative<std::string>(v) || std::holds_alternative<bool>(v))
        return ToText(arg);
    const char kind = spec[0];
    const bool standard = std::string_view("FfDdNnXxGg").find(kind) != std::string_view::npos;
    if (standard) {
        int precision = -1;
        if (spec.size() > 1) {
            auto r = std::from_chars(spec.data() + 1, spec.data() + spec.size(), precision);
            // After a standard letter the rest must be a number to its last character; "F2x"
            // throws and is not tried as a custom pattern.
            if (r.ec != std::errc() || r.ptr != spec.data() + spec.size())
                throw std::invalid_argument("bad precision in format " + std::string(spec));
        }
        return StandardNumeric(v, kind, precision);
    }
    return CustomNumeric(v, spec);
}

} // namespace

std::string ToText(const FormatArg& value)
{
    const auto& v = value.Get();
    if (auto* i = std::get_if<int64_t>(&v))
        return std::to_string(*i);
    if (auto* u = std::get_if<uint64_t>(&v))
        return std::to_string(*u);
    if (auto* d = std::get_if<double>(&v))
        return ShortestFloating(*d, false);
    if (auto* f = std::get_if<float>(&v))
        return ShortestFloating(*f, true);
    if (auto* b = std::get_if<bool>(&v))
        return *b ? "True" : "False";
    if (auto* s = std::get_if<std::string>(&v))
        return *s;
    return std::get<DateTime>(v).ToString();
}

std::string FormatList(std::string_view format, std::initializer_list<FormatArg> args)
{
    // The pointers refer to the caller's argument list, which outlives this call, so no argument
    // is copied.
    std::vector<const FormatArg*> list;
    for (const auto& a : args)
        list.push_back(&a);
    std::string out;
    for (size_t i = 0; i < format.size(); ++i) {
        char c = format[i];
        if (c == '}') {
            if (i + 1 < format.size() && format[i + 1] == '}') {
                out += '}';
                ++i;
                continue;
            }
            throw std::invalid_argument("unbalanced '}' in format string");
        }
        if (c != '{') {
            out += c;
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '{') {
            out += '{';
            ++i;
            continue;
        }
        // The first closing brace ends the item, so a specification cannot contain one.
        size_t close = format.find('}', i);
        if (close == std::string_view::npos)
            throw std::invalid_argument("unbalanced '{' in format string");
        std::string_view item = format.substr(i + 1, close - i - 1);
        std::string_view spec;
        // The colon is split off before the comma is looked for, so the comma in "{0:#,0}" stays
        // in the specification and is not read as an alignment. Only the first colon counts, which
        // leaves "HH:mm" whole in "{0:HH:mm}".
        if (auto colon = item.find(':'); colon != std::string_view::npos) {
            spec = item.substr(colon + 1);
            item = item.substr(0, colon);
        }
        int alignment = 0;
        if (auto comma = item.find(','); comma != std::string_view::npos) {
            auto alignText = item.substr(comma + 1);
            while (!alignText.empty() && alignText.front() == ' ')
                alignText.remove_prefix(1);
            auto r = std::from_chars(alignText.data(), alignText.data() + alignText.size(), alignment);
            if (r.ec != std::errc())
                throw std::invalid_argument("bad alignment in format string");
            item = item.substr(0, comma);
        }
        size_t index = 0;
        auto r = std::from_chars(item.data(), item.data() + item.size(), index);
        // The index must fill the whole item; an empty "{}" or a space beside the number throws.
        if (r.ec != std::errc() || r.ptr != item.data() + item.size())
            throw std::invalid_argument("bad argument index in format string");
        if (index >= list.size())
            throw std::invalid_argument("format string refers to a missing argument");
        std::string text = FormatOne(*list[index], spec);
        // A negative alignment pads on the right and a positive one on the left: "{0,-5}" turns
        // "ab" into "ab" and three spaces. Longer text is never cut, and the width counts bytes,
        // not characters.
        const size_t width = static_cast<size_t>(alignment < 0 ? -alignment : alignment);
        if (text.size() < width) {
            std::string padding(width - text.size(), ' ');
            text = alignment < 0 ? text + padding : padding + text;
        }
        out += text;
        // Stops on the closing brace, which the loop's own increment then passes.
        i = close;
    }
    return out;
}

} // namespace nv

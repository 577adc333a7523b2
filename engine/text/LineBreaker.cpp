#include "engine/text/LineBreaker.h"

#include <unicode/ubrk.h>
#include <unicode/utext.h>

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace nv {
namespace {

std::string_view TrimEnd(std::string_view s)
{
    for (;;) {
        if (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) {
            s.remove_suffix(1);
        } else if (s.size() >= 3 && s.substr(s.size() - 3) == "\xE3\x80\x80") { // U+3000 ideographic space
            s.remove_suffix(3);
        } else {
            return s;
        }
    }
}

// The code point that starts at `at`, or 0.
char32_t DecodeAt(std::string_view s, size_t at)
{
    if (at >= s.size())
        return 0;
    const auto b = static_cast<unsigned char>(s[at]);
    const int extra = b < 0x80 ? 0 : b < 0xE0 ? 1 : b < 0xF0 ? 2 : 3;
    char32_t cp = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
    for (int i = 1; i <= extra && at + static_cast<size_t>(i) < s.size(); ++i)
        cp = (cp << 6) | (static_cast<unsigned char>(s[at + static_cast<size_t>(i)]) & 0x3F);
    return cp;
}

// The code point that ends just before `at`.
char32_t DecodeBefore(std::string_view s, size_t at)
{
    if (at == 0)
        return 0;
    size_t start = at - 1;
    while (start > 0 && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80)
        --start;
    return DecodeAt(s, start);
}

bool IsHangul(char32_t c)
{
    return (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0x1100 && c <= 0x11FF) || (c >= 0x3130 && c <= 0x318F);
}

// Katakana with its prolonged sound mark and small forms, full and half width.
bool IsKatakana(char32_t c) { return (c >= 0x30A1 && c <= 0x30FA) || c == 0x30FC || (c >= 0x31F0 && c <= 0x31FF) || (c >= 0xFF66 && c <= 0xFF9F); }

// What strict Japanese line breaking never puts first on a line.
bool MayNotStartLine(char32_t c)
{
    static constexpr char32_t NO_START[] = { 0x30FC, 0x3041, 0x3043, 0x3045, 0x3047, 0x3049, 0x3063, 0x3083, 0x3085, 0x3087,
        0x308E, 0x3095, 0x3096, 0x30A1, 0x30A3, 0x30A5, 0x30A7, 0x30A9, 0x30C3, 0x30E3, 0x30E5, 0x30E7, 0x30EE, 0x30F5,
        0x30F6, 0x3001, 0x3002, 0xFF0C, 0xFF0E, 0xFF1A, 0xFF1B, 0xFF01, 0xFF1F, 0x300D, 0x300F, 0x3009, 0x300B, 0x3011,
        0x3015, 0x3017, 0x3019, 0xFF09, 0xFF3D, 0xFF5D, 0x309D, 0x309E, 0x30FD, 0x30FE, 0x3005, 0x30FB, 0xFF70, 0xFF67,
        0xFF68, 0xFF69, 0xFF6A, 0xFF6B, 0xFF6C, 0xFF6D, 0xFF6E, 0xFF6F, '.', ',', ')', '!', '?', ':', ';' };
    for (char32_t n : NO_START)
        if (c == n)
            return true;
    return (c >= 0x31F0 && c <= 0x31FF);
}

// Characters of a line that could stand on their own: "す。" holds one.
size_t StandingCount(std::string_view s)
{
    size_t n = 0;
    for (size_t i = 0; i < s.size(); ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80 && !MayNotStartLine(DecodeAt(s, i)))
            ++n;
    return n;
}

} // namespace

const char* LineBreaker::LocaleFor(std::string_view language)
{
    struct Entry {
        const char* language;
        const char* locale;
    };
    static constexpr Entry LOCALES[] = {
        { "japanese", "ja" }, { "english", "en" }, { "chinesesimplified", "zh_Hans" }, { "chinesetraditional", "zh_Hant" },
        { "korean", "ko" }, { "french", "fr" }, { "german", "de" }, { "italian", "it" }, { "spanish", "es" },
        { "russian", "ru" }, { "indonesian", "id" }, { "vietnamese", "vi" }, { "malay", "ms" }, { "thai", "th" },
    };
    for (const Entry& e : LOCALES)
        if (language == e.language)
            return e.locale;
    return "en";
}

LineBreaker::LineBreaker(std::string_view language)
    : mKeepHangulWords(language == "korean")
    , mKeepKatakanaWords(language == "japanese")
    , mAvoidShortLastLine(language == "japanese" || language == "chinesesimplified" || language == "chinesetraditional")
{
    UErrorCode status = U_ZERO_ERROR;
    mLines = ubrk_open(UBRK_LINE, LocaleFor(language), nullptr, 0, &status);
    if (U_SUCCESS(status))
        mCharacters = ubrk_open(UBRK_CHARACTER, LocaleFor(language), nullptr, 0, &status);
    if (U_FAILURE(status)) {
        ubrk_close(mLines);
        throw std::runtime_error(std::string("cannot open the ICU line breaker: ") + u_errorName(status));
    }
}

LineBreaker::~LineBreaker()
{
    ubrk_close(mCharacters);
    ubrk_close(mLines);
}

std::vector<size_t> LineBreaker::Boundaries(UBreakIterator* iterator, std::string_view text)
{
    std::vector<size_t> out;
    UErrorCode status = U_ZERO_ERROR;
    // Over UTF-8 text, ICU's native indices are byte offsets.
    UText* ut = utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status);
    ubrk_setUText(iterator, ut, &status);
    if (U_SUCCESS(status)) {
        for (int32_t b = ubrk_first(iterator); b != UBRK_DONE; b = ubrk_next(iterator))
            out.push_back(static_cast<size_t>(b));
    }
    // Leave the iterator on an empty text so it holds no pointer into `text`.
    UText* empty = utext_openUTF8(nullptr, "", 0, &status);
    ubrk_setUText(iterator, empty, &status);
    utext_close(ut);
    utext_close(empty);
    if (out.empty() || out.back() != text.size()) {
        out = { 0, text.size() };
    }
    return out;
}

size_t LineBreaker::AddressCut(std::string_view word, int maxWidth, const Measure& measure)
{
    // An e-mail address is cut only before its "@" or a ".", the farthest that fits.
    size_t cut = 0;
    for (size_t i = 1; i < word.size(); ++i) {
        if (word[i] != '@' && word[i] != '.')
            continue;
        if (measure(word.substr(0, i)) > maxWidth)
            break;
        cut = i;
    }
    return cut;
}

std::vector<std::string> LineBreaker::Break(std::string_view text, int maxWidth, const Measure& measure, bool* splitWord)
{
    std::vector<std::string> lines;
    bool split = false;
    size_t start = 0;
    for (;;) {
        const size_t nl = text.find('\n', start);
        std::string_view paragraph = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
        if (!paragraph.empty() && paragraph.back() == '\r')
            paragraph.remove_suffix(1);
        if (maxWidth <= 0 || paragraph.empty())
            lines.emplace_back(paragraph);
        else
            BreakParagraph(paragraph, maxWidth, measure, lines, split);
        if (nl == std::string_view::npos)
            break;
        start = nl + 1;
    }
    if (splitWord)
        *splitWord = split;
    return lines;
}

void LineBreaker::BreakParagraph(std::string_view text, int maxWidth, const Measure& measure, std::vector<std::string>& lines, bool& splitWord)
{
    const int wholeWidth = measure(TrimEnd(text));
    if (wholeWidth <= maxWidth) {
        lines.emplace_back(TrimEnd(text));
        return;
    }
    std::vector<size_t> breaks = Boundaries(mLines, text);
    if (mKeepHangulWords) {
        // ICU breaks Korean between any two syllables; Korean wraps between words (CSS keep-all).
        std::erase_if(breaks, [&](size_t b) {
            return b > 0 && b < text.size() && IsHangul(DecodeBefore(text, b)) && IsHangul(DecodeAt(text, b));
        });
    }
    if (mKeepKatakanaWords) {
        // A katakana word ("ログイン") is one word; it wraps as a whole.
        std::erase_if(breaks, [&](size_t b) {
            return b > 0 && b < text.size() && IsKatakana(DecodeBefore(text, b)) && IsKatakana(DecodeAt(text, b));
        });
    }
    const size_t firstLine = lines.size();
    std::vector<size_t> lineStarts;
    // ICU would break an e-mail address after a hyphen or a slash; within a run of non-spaces
    // holding an "@" the only cuts are the address's own.
    std::vector<std::pair<size_t, size_t>> addresses;
    for (size_t i = 0; i < text.size();) {
        const size_t end = std::min(text.find(' ', i), text.size());
        if (text.substr(i, end - i).find('@') != std::string_view::npos)
            addresses.emplace_back(i, end);
        i = end + 1;
    }
    const auto inAddress = [&](size_t at) {
        return std::any_of(addresses.begin(), addresses.end(), [at](const auto& a) { return a.first <= at && at < a.second; });
    };
    std::erase_if(breaks, [&](size_t b) {
        return std::any_of(addresses.begin(), addresses.end(), [b](const auto& a) { return a.first < b && b < a.second; });
    });
    size_t start = 0;
    size_t next = 1; // index into breaks of the first opportunity after `start`
    while (start < text.size()) {
        while (next < breaks.size() && breaks[next] <= start)
            ++next;
        // The farthest opportunity whose line still fits. Widths grow with the line, so the
        // answer is the last that fits before the first that does not; the search starts where
        // the widths so far say the line ends, since each measure shapes the whole line again.
        const auto fits = [&](size_t i) { return measure(TrimEnd(text.substr(start, breaks[i] - start))) <= maxWidth; };
        size_t best = 0;
        size_t at = next;
        if (wholeWidth > 0) {
            const double bytes = static_cast<double>(maxWidth) * static_cast<double>(text.size()) / wholeWidth;
            while (at + 1 < breaks.size() && static_cast<double>(breaks[at + 1] - start) <= bytes)
                ++at;
        }
        if (at < breaks.size() && fits(at)) {
            best = breaks[at];
            for (++at; at < breaks.size() && fits(at); ++at)
                best = breaks[at];
        } else {
            while (at > next && !fits(at - 1))
                --at;
            if (at > next)
                best = breaks[at - 1];
        }
        if (best == 0) {
            const size_t wordEnd = next < breaks.size() ? breaks[next] : text.size();
            const std::string_view word = text.substr(start, wordEnd - start);
            best = start + (inAddress(start) ? AddressCut(word, maxWidth, measure) : 0);
        }
        if (best == start) {
            // Not even the first word fits: cut it between characters, keeping at least one, and
            // not before a character that may not start a line.
            splitWord = true;
            const size_t wordEnd = next < breaks.size() ? breaks[next] : text.size();
            const std::string_view word = text.substr(start, wordEnd - start);
            const std::vector<size_t> chars = Boundaries(mCharacters, word);
            size_t fit = 1;
            for (size_t i = 2; i < chars.size(); ++i) {
                if (measure(TrimEnd(word.substr(0, chars[i]))) > maxWidth)
                    break;
                fit = i;
            }
            while (fit > 1 && fit + 1 < chars.size() && MayNotStartLine(DecodeAt(word, chars[fit])))
                --fit;
            best = start + (chars.size() > 1 ? chars[fit] : word.size());
        }
        const std::string_view line = TrimEnd(text.substr(start, best - start));
        lineStarts.push_back(start);
        lines.emplace_back(line);
        start = best;
        // Spaces left at a cut inside a word-splitting path do not start the next line.
        while (start < text.size() && text[start] == ' ')
            ++start;
    }
    // "す。" alone on a last line: the line before gives up its last opportunity when the two
    // still fit.
    const size_t count = lines.size() - firstLine;
    if (mAvoidShortLastLine && count >= 2 && StandingCount(lines.back()) <= 1) {
        const size_t prevStart = lineStarts[count - 2];
        const size_t lastStart = lineStarts[count - 1];
        for (auto it = breaks.rbegin(); it != breaks.rend(); ++it) {
            const size_t b = *it;
            if (b >= lastStart)
                continue;
            if (b <= prevStart)
                break;
            const std::string_view tail = TrimEnd(text.substr(b));
            if (StandingCount(text.substr(prevStart, b - prevStart)) < 2)
                break;
            if (measure(tail) > maxWidth)
                break;
            lines[lines.size() - 2] = std::string(TrimEnd(text.substr(prevStart, b - prevStart)));
            lines.back() = std::string(tail);
            break;
        }
    }
}

} // namespace nv

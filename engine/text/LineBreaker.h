#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct UBreakIterator;

namespace nv {

// Splits a text into lines that fit a width, at the line-break opportunities of its language:
// between any two CJK characters (strictly: no line starts with a prolonged sound mark, small
// kana or closing punctuation), never inside a katakana word, at spaces in Latin, Cyrillic and
// Korean text, between Thai words by dictionary; an e-mail address only before its "@" or a ".".
// A Japanese or Chinese paragraph does not end on a line of one or two characters when the line
// before can give it more. A word wider than the line is split between characters (not before
// a character that may not start a line). "\n" always starts a new line.
class LineBreaker {
public:
    using Measure = std::function<int(std::string_view)>;

    explicit LineBreaker(std::string_view language);
    ~LineBreaker();
    LineBreaker(const LineBreaker&) = delete;
    LineBreaker& operator=(const LineBreaker&) = delete;

    // maxWidth <= 0 splits at explicit line breaks only. Trailing spaces of a wrapped line are
    // dropped.
    // `splitWord`, when given, is set when a word had to be split between characters.
    std::vector<std::string> Break(std::string_view text, int maxWidth, const Measure& measure, bool* splitWord = nullptr);

    // The ICU locale of a language column name ("japanese" -> "ja").
    static const char* LocaleFor(std::string_view language);

private:
    void BreakParagraph(std::string_view text, int maxWidth, const Measure& measure, std::vector<std::string>& lines, bool& splitWord);
    std::vector<size_t> Boundaries(UBreakIterator* iterator, std::string_view text);
    // Where a word holding an e-mail address may be cut to fit, or 0.
    static size_t AddressCut(std::string_view word, int maxWidth, const Measure& measure);

    UBreakIterator* mLines = nullptr;
    UBreakIterator* mCharacters = nullptr;
    bool mKeepHangulWords = false;
    bool mKeepKatakanaWords = false;
    bool mAvoidShortLastLine = false;
};

} // namespace nv

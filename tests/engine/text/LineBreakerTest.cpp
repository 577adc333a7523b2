#include "engine/text/LineBreaker.h"

#include <gtest/gtest.h>

namespace nv {
namespace {

// Ten pixels per character, whatever its byte length, so that widths read as character counts.
int TenPerCharacter(std::string_view s)
{
    int n = 0;
    // Bytes of the form 10xxxxxx continue a UTF-8 character, so only lead bytes count: "あ" is
    // three bytes but measures 10. Thai vowel signs are code points of their own and count too, so
    // "สวัสดี" measures 60.
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80)
            ++n;
    return n * 10;
}

struct BreakCase {
    const char* name;
    const char* language;
    const char* text;
    int width;
    std::vector<std::string> lines;
};

class LineBreakerTest : public testing::TestWithParam<BreakCase> { };

TEST(LineBreakerSplitTest, SaysWhenAWordWasCut)
{
    struct SplitCase {
        const char* language;
        const char* text;
        int width;
        bool split;
    };
    const SplitCase cases[] = {
        { "malay", "Kemudian", 50, true }, // the Later button's word, too wide at this size
        { "malay", "Kemudian", 80, false },
        { "malay", "Sila cuba lagi", 50, false },
        { "japanese", "ログイン", 30, true },
        { "japanese", "ログイン", 40, false },
        { "english", "a b\nabcdefgh", 40, true }, // in any paragraph
    };
    for (const SplitCase& c : cases) {
        bool split = !c.split;
        LineBreaker(c.language).Break(c.text, c.width, TenPerCharacter, &split);
        EXPECT_EQ(split, c.split) << c.language << " " << c.text << " at " << c.width;
    }
}

TEST_P(LineBreakerTest, BreaksWhereTheLanguageAllows)
{
    const BreakCase& c = GetParam();
    LineBreaker breaker(c.language);
    EXPECT_EQ(breaker.Break(c.text, c.width, TenPerCharacter), c.lines);
}

INSTANTIATE_TEST_SUITE_P(Cases, LineBreakerTest,
    testing::Values(
        BreakCase { "fits", "english", "hello world", 200, { "hello world" } },
        BreakCase { "latin_at_spaces", "english", "hello world again", 110, { "hello world", "again" } },
        BreakCase { "spaces_dropped_at_break", "english", "aaa   bbb", 50, { "aaa", "bbb" } },
        BreakCase { "long_word_cut", "english", "abcdefghij xy", 40, { "abcd", "efgh", "ij", "xy" } },
        // Japanese as it is set: a katakana word wraps whole, no line starts with the prolonged
        // sound mark even where a word is cut, and "す。" does not stand alone.
        BreakCase { "katakana_word_whole", "japanese", "ログインしてください", 50, { "ログインし", "てください" } },
        BreakCase { "no_line_starts_with_prolonged_mark", "japanese", "コーヒーを飲みます", 30, { "コー", "ヒーを", "飲み", "ます" } },
        BreakCase { "last_line_not_one_character", "japanese", "データを読み込みます。", 90, { "データを読み込み", "ます。" } },
        BreakCase { "explicit_breaks", "english", "one\ntwo\r\n\nthree", 0, { "one", "two", "", "three" } },
        BreakCase { "explicit_and_wrap", "english", "aa bb\ncc dd", 30, { "aa", "bb", "cc", "dd" } },
        BreakCase { "japanese_any_char", "japanese", "あいうえおかきくけこ", 30, { "あいう", "えおか", "きく", "けこ" } },
        // A full stop never starts a line: the character before it moves down with it.
        BreakCase { "japanese_kinsoku", "japanese", "あい。うえ", 20, { "あ", "い。", "うえ" } },
        BreakCase { "chinese_any_char", "chinesesimplified", "简体中文测试", 40, { "简体中文", "测试" } },
        BreakCase { "thai_words", "thai", "สวัสดีครับ", 70, { "สวัสดี", "ครับ" } },
        BreakCase { "russian_spaces", "russian", "Привет мир", 70, { "Привет", "мир" } },
        BreakCase { "zero_width_means_no_wrap", "japanese", "あいうえお", 0, { "あいうえお" } }),
    [](const testing::TestParamInfo<BreakCase>& p) { return std::string(p.param.name); });

TEST(LineBreakerLocaleTest, EveryColumnHasItsLocale)
{
    EXPECT_STREQ(LineBreaker::LocaleFor("japanese"), "ja");
    EXPECT_STREQ(LineBreaker::LocaleFor("thai"), "th");
    EXPECT_STREQ(LineBreaker::LocaleFor("chinesetraditional"), "zh_Hant");
    // An unknown language falls back to the English locale.
    EXPECT_STREQ(LineBreaker::LocaleFor("klingon"), "en");
}

} // namespace
} // namespace nv

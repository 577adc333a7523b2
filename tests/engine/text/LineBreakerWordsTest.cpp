#include "engine/text/LineBreaker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nv {
namespace {

// Every byte one pixel wide: widths in bytes keep the cases readable.
int Bytes(std::string_view s) { return static_cast<int>(s.size()); }

TEST(LineBreakerWordsTest, KoreanBreaksBetweenWordsNotInsideThem)
{
    LineBreaker breaker("korean");
    // "다시 로그인해 주세요." with room for about two words a line.
    const std::string text = "다시 로그인해 주세요.";
    for (int width : { 12, 20, 24 }) {
        SCOPED_TRACE(width);
        for (const std::string& line : breaker.Break(text, width, Bytes)) {
            EXPECT_NE(line, "주");
            EXPECT_TRUE(line == "다시" || line == "로그인해" || line == "주세요." || line == "다시 로그인해" || line == "로그인해 주세요.")
                << line;
        }
    }
    // A word wider than the line still has to be cut somewhere.
    EXPECT_EQ(LineBreaker("korean").Break("로그인해", 6, Bytes), (std::vector<std::string> { "로그", "인해" }));
}

TEST(LineBreakerWordsTest, AnEmailAddressBreaksOnlyBeforeItsAtSignOrADot)
{
    struct Case {
        const char* language;
        int width;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        { "english", 40, { "someone.with.a.long.name@example.co.jp" } },
        { "english", 30, { "someone.with.a.long.name", "@example.co.jp" } },
        { "japanese", 20, { "someone.with.a.long", ".name@example.co.jp" } },
        { "thai", 12, { "someone.with", ".a.long.name", "@example.co", ".jp" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + std::to_string(c.width));
        EXPECT_EQ(LineBreaker(c.language).Break("someone.with.a.long.name@example.co.jp", c.width, Bytes), c.lines);
    }
    // Not after a hyphen inside the address, not inside a part after its "@", and words
    // around it break as usual.
    const Case hyphens[] = {
        { "english", 30, { "hanako.yamamoto-suzuki", "@research.example-company.co", ".jp" } },
        { "french", 26, { "mail:", "hanako.yamamoto-suzuki", "@example-company.jp (work)" } },
    };
    const char* texts[] = { "hanako.yamamoto-suzuki@research.example-company.co.jp", "mail: hanako.yamamoto-suzuki@example-company.jp (work)" };
    for (size_t i = 0; i < std::size(hyphens); ++i) {
        SCOPED_TRACE(texts[i]);
        EXPECT_EQ(LineBreaker(hyphens[i].language).Break(texts[i], hyphens[i].width, Bytes), hyphens[i].lines);
    }
}

} // namespace
} // namespace nv

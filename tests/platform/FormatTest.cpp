/*
 * Pins down the text that Format produces for numbered placeholders: zero-padded integers, fixed
 * and custom decimals, digit grouping, column widths, enums and dates. The results must not depend
 * on the C locale, and malformed format strings must throw std::invalid_argument.
 */
#include "platform/Format.h"

#include <gtest/gtest.h>

#include <clocale>

namespace nv {

enum class Colour { RED, GREEN };
// Declared after the header, so a template there can find it only by argument-dependent lookup,
// which requires it to sit in the same namespace as Colour.
std::string_view ToString(Colour c) { return c == Colour::RED ? "RED" : "GREEN"; }

namespace {

TEST(FormatTest, DateFormsPadWithZeros)
{
    EXPECT_EQ(Format("{0:0000}/{1:00}/{2:00} {3:00}:{4:00}:{5:00}", 2024, 5, 4, 1, 2, 3), "2024/05/04 01:02:03");
    // The sign does not count towards the two digits, and a longer number such as 123 is never
    // cut.
    EXPECT_EQ(Format("{0:00}", -5), "-05");
    EXPECT_EQ(Format("{0:00}", 123), "123");
}

TEST(FormatTest, FixedAndCustomDecimals)
{
    struct Case {
        const char* format;
        double value;
        const char* expected;
    };
    // The table includes -0.04, which rounds to zero at one decimal and must then lose its minus
    // sign.
    const Case cases[] = {
        { "{0:F1}", 58.7, "58.7" },
        { "{0:F1}", 3.0, "3.0" },
        { "{0:F1}", -0.04, "0.0" },
        { "{0:F2}", 1234.5, "1234.50" },
        { "{0:0.0}", 12.345, "12.3" },
        { "{0:0.0}", 0.0, "0.0" },
        { "{0:0.#}", 2.0, "2" },
        { "{0:#,0}", 1234567.0, "1,234,567" },
        { "{0:N0}", 1234567.0, "1,234,567" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(Format(c.format, c.value), c.expected) << c.format << " " << c.value;
    // The float nearest to 58.7 is slightly off, so one decimal must hide the error.
    EXPECT_EQ(Format("{0:F1}", 587 / 10.0f), "58.7");
    EXPECT_EQ(Format("{0:F1}", 7), "7.0");
}

TEST(FormatTest, PlainValues)
{
    EXPECT_EQ(Format("{0}", 42), "42");
    EXPECT_EQ(Format("{0}", 1.5f), "1.5");
    EXPECT_EQ(Format("{0}", 0.1f), "0.1");
    EXPECT_EQ(Format("{0}", 2.0), "2");
    EXPECT_EQ(Format("{0} {1}", true, false), "True False");
    EXPECT_EQ(Format("{0}", std::string("text")), "text");
    EXPECT_EQ(Format("{0}/{1}", Colour::RED, Colour::GREEN), "RED/GREEN");
    EXPECT_EQ(Format("{0}", DateTime(2024, 1, 2, 3, 4, 5)), "2024/01/02 03:04:05");
    EXPECT_EQ(Format("{{{0}}}", 1), "{1}");
    EXPECT_EQ(Format("[{0,4}][{1,-3}]", 7, "a"), "[   7][a  ]");
}

TEST(FormatTest, DecimalPointIgnoresLocale)
{
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // Copied because a later setlocale call may overwrite the string behind the returned pointer.
    std::string saved = previous ? previous : "C";
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "fr_FR.UTF-8"))
        GTEST_SKIP() << "no locale with a decimal comma installed";
    std::string text = Format("{0:F1} {1}", 1.5, 2.25);
    // The locale is process-wide, so it is put back before the check, leaving later tests
    // unaffected.
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(text, "1.5 2.25");
}

TEST(FormatTest, MalformedFormatsThrow)
{
    EXPECT_THROW(Format("{1}", 1), std::invalid_argument);
    EXPECT_THROW(Format("{0", 1), std::invalid_argument);
    EXPECT_THROW(Format("0}", 1), std::invalid_argument);
    EXPECT_THROW(Format("{x}", 1), std::invalid_argument);
}

} // namespace
} // namespace nv

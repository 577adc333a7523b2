/*
 * Checks how date-times, real numbers and day counts turn into text or calendar fields and back,
 * mostly as round trips: the written form is compared with a fixed expectation, then read again
 * and compared with the input. The readers are also fed near misses, which must come back empty
 * rather than be repaired. The date-time cases switch the process time zone first, because the
 * written offset depends on it.
 */
#include "storage/transfer/TransferText.h"

#include "tests/support/ProcessState.h"

#include <gtest/gtest.h>

#include <cmath>

namespace nv {
namespace {

std::string DateTimeText(int64_t unix)
{
    // A fresh ZoneOffsets for each call keeps anything gathered under one zone from reaching a
    // case that runs under another.
    TransferText::ZoneOffsets zone;
    std::string out;
    TransferText::AppendDateTime(out, unix, zone);
    return out;
}

TEST(TransferTextTest, DateTimesCarryTheOffsetInForceAndReadBackToTheSameInstant)
{
    struct Case {
        const char* zone;
        int64_t unix;
        const char* text;
    };
    const Case cases[] = {
        { "UTC", 0, "1970-01-01T00:00:00+00:00" },
        { "Asia/Tokyo", 1719792000, "2024-07-01T09:00:00+09:00" },
        // Either side of the spring change in Berlin, and the hour repeated in autumn twice.
        { "Europe/Berlin", 1711846799, "2024-03-31T01:59:59+01:00" },
        { "Europe/Berlin", 1711846800, "2024-03-31T03:00:00+02:00" },
        { "Europe/Berlin", 1729989000, "2024-10-27T02:30:00+02:00" },
        { "Europe/Berlin", 1729992600, "2024-10-27T02:30:00+01:00" },
        { "America/St_Johns", 1704085200, "2024-01-01T01:30:00-03:30" },
        { "Asia/Kathmandu", 1704067200, "2024-01-01T05:45:00+05:45" },
        { "UTC", 2147483648, "2038-01-19T03:14:08+00:00" },
    };
    test::ProcessState state;
    for (const Case& c : cases) {
        test::ProcessState::SetZone(c.zone);
        EXPECT_EQ(DateTimeText(c.unix), c.text) << c.zone;
        // The two autumn Berlin texts differ only in their offset, yet stand for instants 3600
        // seconds apart, so the reader has to apply the offset it finds.
        EXPECT_EQ(TransferText::ParseDateTime(c.text), c.unix) << c.text;
    }
}

TEST(TransferTextTest, OnlyTheWrittenFormsAreRead)
{
    // Each text breaks one rule: a space for the T, no offset, Z, an offset without its colon, 30
    // February, hour 24, minute 60, a one-digit month, a trailing space, full-width digits.
    for (const char* bad : { "", "2024-07-01 09:00:00+09:00", "2024-07-01T09:00:00", "2024-07-01T09:00:00Z",
             "2024-07-01T09:00:00+0900", "2024-02-30T09:00:00+09:00", "2024-07-01T24:00:00+00:00",
             "2024-07-01T09:60:00+00:00", "2024-7-01T09:00:00+00:00", "2024-07-01T09:00:00+09:00 ",
             "２０２４-07-01T09:00:00+09:00" })
        EXPECT_FALSE(TransferText::ParseDateTime(bad)) << bad;
    for (const char* bad : { "", "2024-7-1", "2023-02-29", "2024-13-01", "2024-07-01T00:00:00+00:00" })
        EXPECT_FALSE(TransferText::ParseDate(bad)) << bad;
    EXPECT_TRUE(TransferText::ParseDate("2024-02-29"));
}

TEST(TransferTextTest, DecimalsAreTheShortestTextThatReadsBackExactly)
{
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        { 65, "65" },
        { 65.4, "65.4" },
        { 0.1, "0.1" },
        { static_cast<double>(0.1f), "0.10000000149011612" }, // a float widened: every digit is kept
        { 1e-7, "1e-07" },
        { -2.5, "-2.5" },
        { 123456789012.5, "123456789012.5" },
    };
    for (const Case& c : cases) {
        std::string out;
        TransferText::AppendReal(out, c.value);
        EXPECT_EQ(out, c.text);
        // Compared without tolerance, so a text with too few digits fails here even if it looks
        // right.
        EXPECT_EQ(TransferText::ParseReal(out), c.value) << out;
    }
    for (const char* bad : { "", "1,5", "1.5.2", "nan", "inf", "1e999", " 1", "1 ", "+1", "0x10" })
        EXPECT_FALSE(TransferText::ParseReal(bad)) << bad;
    // The twenty nines exceed the 64-bit range and must be refused, not wrapped or clamped.
    for (const char* bad : { "", "1.0", "+1", "1e3", "99999999999999999999", "１" })
        EXPECT_FALSE(TransferText::ParseInt(bad)) << bad;
    EXPECT_EQ(TransferText::ParseInt("-42"), -42);
}

TEST(TransferTextTest, CivilDaysRoundTrip)
{
    for (int64_t days : { -719468LL, -1LL, 0LL, 11016LL, 19903LL, 2932896LL }) {
        int64_t y = 0;
        unsigned m = 0, d = 0;
        TransferText::CivilFromDays(days, y, m, d);
        EXPECT_EQ(TransferText::DaysFromCivil(y, m, d), days);
    }
    // A round trip alone would pass if both functions were off by the same amount; this fixed day
    // rules that out: 1 January 2024 is day 19723, plus 31 and 28.
    EXPECT_EQ(TransferText::DaysFromCivil(2024, 2, 29), 19782);
}

} // namespace
} // namespace nv

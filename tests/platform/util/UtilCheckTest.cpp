/*
 * Checks two small helpers: finding a date in a list, and judging a MAC address.
 */
#include "platform/util/Util.h"

#include <gtest/gtest.h>

#include <vector>

namespace nv {
namespace {

TEST(UtilCheckTest, IsInDateNeedsAnExactMatch)
{
    const DateTime day(2024, 5, 1);
    // Equality covers the time of day as well: one tick past midnight no longer matches the listed
    // day, while 12:30 matches 12:30.
    const std::vector<DateTime> dates { DateTime(2024, 4, 30), DateTime(2024, 5, 1), DateTime(2024, 5, 2) };
    EXPECT_TRUE(Util::IsInDate(day, dates));
    EXPECT_FALSE(Util::IsInDate(day, std::vector<DateTime> {}));
    EXPECT_FALSE(Util::IsInDate(day.AddTicks(1), dates));
    EXPECT_FALSE(Util::IsInDate(DateTime(2024, 5, 1, 0, 0, 0, 1), dates));
    EXPECT_TRUE(Util::IsInDate(DateTime(2024, 5, 1, 12, 30), std::vector<DateTime> { DateTime(2024, 5, 1, 12, 30) }));
}

TEST(UtilCheckTest, MacAddressIsJudgedByLengthOnly)
{
    struct Case {
        std::optional<std::string> addr;
        bool valid;
    };
    // Six pairs and five separators make 17 characters, and that count is the whole test: 12, 16
    // or 18 characters fail, while any text of 17 passes.
    const Case cases[] = {
        { "00:00:00:00:00:00", true },
        { "E5:1A:3C:90:7B:22", true },
        { "any 17 characters", true },
        { std::nullopt, false },
        { "", false },
        { "001A2B3C4D5E", false },
        { "00:00:00:00:00:0", false },
        { "00:00:00:00:00:000", false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(Util::IsMacAddrValid(c.addr), c.valid) << c.addr.value_or("<absent>");
    // A plain string must be accepted too, without wrapping it in an optional.
    const std::string plain = "00:11:22:33:44:55";
    EXPECT_TRUE(Util::IsMacAddrValid(plain));
}

} // namespace
} // namespace nv

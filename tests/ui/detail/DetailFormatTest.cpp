/*
 * Checks the row colours of the data lists and the sleep page's duration and date texts through
 * static functions, without building a scene.
 */
#include "ui/detail/DataScrollView.h"
#include "ui/detail/SleepDetailCtrl.h"
#include "ui/localization/ColorSet.h"

#include <gtest/gtest.h>

namespace nv {
namespace {

TEST(DataRowsTest, TopRowIsGridColour0AndTheColoursAlternateDownwards)
{
    const Color c0 = ColorSet::GetColor("GRID_COLOR0"), c1 = ColorSet::GetColor("GRID_COLOR1");
    ASSERT_NE(c0, c1);
    for (size_t n : { 1u, 2u, 5u, 48u }) {
        EXPECT_EQ(DataRows::RowColor(n - 1, n), c0) << n << " rows: the top row (the latest record)";
        // Colours count from the top, so the bottom depends on the row count: 5 rows end in c0, 2
        // rows in c1.
        EXPECT_EQ(DataRows::RowColor(0, n), n % 2 == 1 ? c0 : c1) << n << " rows: the bottom row";
        for (size_t i = 0; i + 1 < n; ++i)
            EXPECT_NE(DataRows::RowColor(i, n), DataRows::RowColor(i + 1, n)) << n << " rows, row " << i;
    }
}

TEST(SleepDetailFormatTest, HoursAndMinutes)
{
    // A zero part is left out, except for 0 itself: 425 is 7 * 60 + 5, while 60 has no minutes to
    // show.
    const std::pair<int, const char*> cases[] = { { 0, "0 min" }, { 59, "59 min" }, { 60, "1 hr" }, { 425, "7 hr 5 min" }, { 1440, "24 hr" } };
    for (const auto& [min, text] : cases)
        EXPECT_EQ(SleepDetailCtrl::MinToHourMin(min), text) << min;
}

TEST(SleepDetailFormatTest, MonthDayAndTime)
{
    EXPECT_EQ(SleepDetailCtrl::DateTimeToStr(DateTime(2024, 3, 9, 7, 5, 0)), "Mar 9, 7:05\u202FAM");
    EXPECT_EQ(SleepDetailCtrl::DateTimeToStr(DateTime(2023, 12, 31, 23, 59, 59)), "Dec 31, 11:59\u202FPM");
}

} // namespace
} // namespace nv

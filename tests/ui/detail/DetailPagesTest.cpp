/*
 * Drives the activity, heart-rate, blood-pressure and sleep pages in a running scene and compares
 * what they show with records put in the store. The fixture starts the scene and finds the pages.
 * A test then stores records, shows a day with SetCurrentDate or by opening the page from the top
 * screen, and reads texts, buttons and charts back. Storing alone does not change a page that
 * already shows its day: it needs UpdateInfo or another SetCurrentDate. The pages share the store,
 * the profile and the clock, so a test sets these before the page reads them.
 */
#include "band/TimeData.h"
#include "charts/GraphDrawer.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputDispatcher.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "platform/Format.h"
#include "platform/display/DisplayFormat.h"
#include "storage/savedata/SaveData.h"
#include "tests/ui/detail/DetailTestSupport.h"
#include "ui/detail/BpDetailCtrl.h"
#include "ui/detail/DataScrollViews.h"
#include "ui/detail/DetailIcons.h"
#include "ui/detail/RateDetailCtrl.h"
#include "ui/detail/SleepDetailCtrl.h"
#include "ui/detail/SleepStars.h"
#include "ui/detail/SportDetailCtrl.h"
#include "ui/localization/ColorSet.h"
#include "ui/localization/StringTable.h"
#include "ui/screen/ScreenStack.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nv {
namespace {

// Expected texts come from the string table, so a test checks which key is shown and how it is
// filled, not the wording.
std::string S(const char* key) { return StringTable::GetString(key); }

// Holds pointers to the four pages so that tests can call them directly, also while they are
// closed. The fixture does not own the pages.
class DetailPagesTest : public test::DetailPagesFixture {
protected:
    void SetUp() override
    {
        // The base set-up and StartDetail come first, because Find needs the scene to be there.
        DetailPagesFixture::SetUp();
        StartDetail();
        sport = Find("SportDetailCtrl")->GetComponent<SportDetailCtrl>();
        rate = Find("RateDetailCtrl")->GetComponent<RateDetailCtrl>();
        bp = Find("BpDetailCtrl")->GetComponent<BpDetailCtrl>();
        sleep = Find("SleepDetailCtrl")->GetComponent<SleepDetailCtrl>();
    }

    // A 5-minute record at `at`.
    static Norvane::OriginData Slot(DateTime at, int steps, double cal = 0, double dis = 0)
    {
        // Rate and blood pressure are left as they are by default; tests that need them set them
        // on the returned record.
        Norvane::OriginData r;
        r.mTime = band::TimeData(at);
        r.stepValue = steps;
        r.calValue = cal;
        r.disValue = dis;
        return r;
    }
    void Store(std::vector<Norvane::OriginData> records) { DB().StoreToDB(records); }
    // A sleep period of `day` from `down` for `minutes`.
    void StoreSleep(DateTime day, DateTime down, int minutes, int quality)
    {
        Norvane::SleepData s;
        s.Date = Format("{0}-{1}-{2}", day.Year(), day.Month(), day.Day());
        s.sleepQulity = quality;
        s.wakeCount = 2;
        // The two parts add up to `minutes` whatever the rounding: 400 gives 133 deep and 267
        // light.
        s.deepSleepTime = minutes / 3;
        s.lowSleepTime = minutes - minutes / 3;
        s.allSleepTime = minutes;
        // One character for each full five minutes: 400 minutes give 80, and 59 give 11 with the
        // rest dropped.
        s.sleepLine = std::string(static_cast<size_t>(minutes / 5), '0');
        s.sleepDown = band::TimeData(down);
        // May fall on the next day while the date stays `day`: 23:00 plus 400 minutes is 5:40.
        s.sleepUp = band::TimeData(down.AddMinutes(minutes));
        DB().StoreToDB(std::vector<Norvane::SleepData> { s });
    }
    // Asks for the button's own flag, which is meaningful even when the page around it is closed.
    bool RButtonShown(DayDetailPage& page) { return page.DateRButton->Owner().ActiveSelf(); }

    // Has to be the day the fixture's clock stands at, since the pages take their own today from
    // the clock.
    const DateTime today { 2024, 5, 20 };
    SportDetailCtrl* sport = nullptr;
    RateDetailCtrl* rate = nullptr;
    BpDetailCtrl* bp = nullptr;
    SleepDetailCtrl* sleep = nullptr;
};

TEST_F(DetailPagesTest, EveryCardOfTheTopScreenOpensItsPageForTheSelectedDay)
{
    // Moves the top screen off today, so a page that ignored the selected day and opened on today
    // would fail.
    Click("YesterdayButton");
    struct Row {
        const char* button;
        const char* page;
        DateTime shown;
    };
    const Row rows[] = {
        { "SportButton", "SportDetailCtrl", today.AddDays(-1) },
        { "RateButton", "RateDetailCtrl", today.AddDays(-1) },
        { "BpButton", "BpDetailCtrl", today.AddDays(-1) },
        { "SleepButton", "SleepDetailCtrl", today.AddDays(-2) }, // the night before the selected day
    };
    for (const Row& row : rows) {
        OpenFromTop(row.button);
        ASSERT_TRUE(IsActive(row.page)) << row.page;
        // Looked up by the base class, so one loop serves all four page types.
        const auto* page = Find(row.page)->GetComponent<DayDetailPage>();
        EXPECT_EQ(page->GetCurrentDate(), row.shown) << row.page;
        EXPECT_EQ(TextIn(row.page, "DateText"), DisplayFormat::Current().DateWithWeekday(row.shown));
        ClosePage();
        EXPECT_FALSE(IsActive(row.page)) << row.page << " closes with the back key";
        // Back to the top screen alone, which the next round needs to press its card.
        EXPECT_EQ(main->GetScreenStack()->GetScreens().size(), 1u);
    }
}

TEST_F(DetailPagesTest, NextDayButtonIsHiddenExactlyOnToday)
{
    // The pages are never opened here: date and button are kept up while a page is closed.
    for (DayDetailPage* page : std::initializer_list<DayDetailPage*> { sport, rate, bp, sleep }) {
        page->SetCurrentDate(today);
        EXPECT_FALSE(RButtonShown(*page));
        page->PushLDate();
        EXPECT_EQ(page->GetCurrentDate(), today.AddDays(-1));
        EXPECT_TRUE(RButtonShown(*page));
        EXPECT_TRUE(page->DateRButton->GetInteractable());
        page->PushRDate();
        EXPECT_EQ(page->GetCurrentDate(), today);
        EXPECT_FALSE(RButtonShown(*page));
        page->PushRDate(); // never past today
        EXPECT_EQ(page->GetCurrentDate(), today);
    }
}

TEST_F(DetailPagesTest, ActivityTotalsAndListFormatting)
{
    SaveData::GetProfile()->stepAim = 1000;
    // 99.9 kcal and 1.26 km over the day; 1.256 km in the 08:00 half hour.
    Store({ Slot(today.AddHours(8), 300, 50.0, 1.256), Slot(today.AddHours(8).AddMinutes(5), 200, 40.0, 0),
        Slot(today.AddHours(9), 100, 9.9, 0.004) });
    sport->SetCurrentDate(today);
    EXPECT_EQ(TextIn("SportDetailCtrl", "TotalCard_NVC_TOP_BG0/StepText"), S("target_num_steps") + "\n600");
    EXPECT_EQ(TextIn("SportDetailCtrl", "TotalCard_NVC_TOP_BG0/DistText"), S("distance") + "\n1.3" + S("distance_unit"));
    // The day's calories are cut, not rounded: 50 + 40 + 9.9 = 99.9 shows as 99, while the
    // distance of 1.26 above is rounded to 1.3.
    EXPECT_EQ(TextIn("SportDetailCtrl", "TotalCard_NVC_TOP_BG0/CalText"), S("carlorie") + "\n99" + S("cal_unit"));

    const auto& rows = sport->StepDataScrollView->GetPanels();
    ASSERT_EQ(rows.size(), 48u) << "a full day of half hours";
    // Indexes the list again at each call, so no pointer is kept to a row that a type change might
    // replace. 08:00 is half hour 8 * 2 = 16.
    const auto row8 = [&] { return rows[16]; }; // 08:00, counted from the earliest
    EXPECT_EQ(row8()->TimeText->GetText(), "8:00\u202FAM");
    EXPECT_EQ(row8()->StepText->GetText(), "500");
    sport->PushDataType(1);
    EXPECT_EQ(row8()->StepText->GetText(), "1.26");
    sport->PushDataType(2);
    // 50 + 40 from the two records of this half hour; the 9.9 belongs to 09:00.
    EXPECT_EQ(row8()->StepText->GetText(), "90.0");
    sport->PushDataType(7); // anything else lists calories too
    EXPECT_EQ(row8()->StepText->GetText(), "90.0");
    EXPECT_EQ(sport->GetDataType(), 7);
}

TEST_F(DetailPagesTest, GoalTexts)
{
    struct Row {
        int aim, steps;
        std::string text;
    };
    // Below the goal the text gives what is missing, 600 - 599 = 1. From the goal on it gives the
    // goal itself, so 900 steps still read 600.
    const std::vector<Row> rows = {
        { 600, 0, Format(S("to_target"), 600) }, // a day without records: the whole goal to go
        { 600, 599, Format(S("to_target"), 1) },
        { 600, 600, Format(S("achieve_goal"), 600) },
        { 600, 900, Format(S("achieve_goal"), 600) },
    };
    for (size_t i = 0; i < rows.size(); ++i) {
        // A day of its own for each row, or the steps of one row would add to those of the next.
        const DateTime day = today.AddDays(-1 - static_cast<int>(i));
        if (rows[i].steps > 0)
            Store({ Slot(day.AddHours(12), rows[i].steps) });
        SaveData::GetProfile()->stepAim = rows[i].aim;
        sport->SetCurrentDate(day);
        EXPECT_EQ(TextIn("SportDetailCtrl", "TargetStepText"), rows[i].text) << rows[i].steps << " of " << rows[i].aim;
    }
}

TEST_F(DetailPagesTest, TodayShowsTheLiveStepCountOtherDaysTheStoredSum)
{
    Store({ Slot(today.AddHours(8), 120), Slot(today.AddDays(-1).AddHours(8), 80) });
    // Hands the top screen a live count of 5000, far from the stored 120, so the two sources
    // cannot be mistaken for each other.
    top->ReadStepCB(5000, Norvane::ERROR::NONE);
    OpenFromTop("SportButton");
    EXPECT_EQ(sport->GetTotalStep(), 5000);
    sport->PushLDate();
    EXPECT_EQ(sport->GetTotalStep(), 80);
    // Coming back to today has to bring the live count again, not the stored sum.
    sport->PushRDate();
    EXPECT_EQ(sport->GetTotalStep(), 5000);
}

TEST_F(DetailPagesTest, RowsLatestOnTopWithAlternatingColours)
{
    const Color c0 = ColorSet::GetColor("GRID_COLOR0"), c1 = ColorSet::GetColor("GRID_COLOR1");
    std::vector<NorvaneDB::HalfHourBpData> data;
    // Odd and even counts differ in the bottom row's colour, and the second round also has to
    // clear away the three rows of the first.
    for (int n : { 3, 4 }) {
        data.clear();
        for (int i = 0; i < n; ++i)
            data.push_back({ today.AddHours(8).AddMinutes(30 * i), 120 + i, 80 });
        bp->BpDataScrollView->SetData(data);
        Frame(); // the previous rows go at the end of the frame
        const auto& rows = bp->BpDataScrollView->GetPanels();
        ASSERT_EQ(rows.size(), static_cast<size_t>(n));
        // The hidden template's height is the distance from row to row.
        const float h = bp->BpDataScrollView->BasePanel->GetRectTransform().Size().y;
        EXPECT_FLOAT_EQ(rows.back()->GetRectTransform().LocalPosition().y, 0) << "the latest at the top";
        // Heights grow upwards, so the earliest of three rows lies at h - 3h = -2h.
        EXPECT_FLOAT_EQ(rows.front()->GetRectTransform().LocalPosition().y, h - h * static_cast<float>(n));
        EXPECT_EQ(rows.back()->BpText->GetText(), Format("{0}/80", 120 + n - 1));
        EXPECT_EQ(rows.back()->GetComponent<Image>()->GetColor(), c0);
        EXPECT_EQ(rows.front()->GetComponent<Image>()->GetColor(), n % 2 == 1 ? c0 : c1) << n << " rows";
        EXPECT_FLOAT_EQ(bp->BpDataScrollView->Content->Size().y, h * static_cast<float>(n));
        EXPECT_FALSE(bp->BpDataScrollView->BasePanel->ActiveSelf()) << "the template stays hidden";
        int live = 0;
        // Takes in active children not marked for destruction, so a row left from the previous
        // round would push the number above n.
        for (const auto& child : rows.front()->Owner().Parent()->Children())
            live += !child->IsPendingDestroy() && child->ActiveSelf() ? 1 : 0;
        EXPECT_EQ(live, n) << "the previous rows are gone";
    }
}

TEST_F(DetailPagesTest, ADayChangeScrollsTheListBackToTheTopARefreshDoesNot)
{
    // Fills all 48 half hours of today and yesterday, so both days have a long list to scroll.
    for (int d = 0; d < 2; ++d)
        for (int m = 0; m < 24 * 60; m += 30)
            Store({ Slot(today.AddDays(-d).AddMinutes(m), 10 + m) });
    OpenFromTop("SportButton");
    RectTransform& content = *sport->StepDataScrollView->Content;
    // Stands in for the user having scrolled down.
    content.SetAnchoredPosition({ content.AnchoredPosition().x, 900 });
    const std::vector<DateTime> changed { today };
    sport->UpdateInfo(changed);
    EXPECT_FLOAT_EQ(content.AnchoredPosition().y, 900) << "new data for the shown day keeps the place";
    sport->PushLDate();
    EXPECT_FLOAT_EQ(content.AnchoredPosition().y, 0);
}

TEST_F(DetailPagesTest, ARefreshForAnotherDayChangesNothing)
{
    OpenFromTop("SportButton");
    ASSERT_EQ(sport->GetSportData().size(), 0u);
    // The page already shows today as empty and is not told of this record yet.
    Store({ Slot(today.AddHours(7), 444) });
    const std::vector<DateTime> yesterday { today.AddDays(-1) };
    sport->UpdateInfo(yesterday);
    // The store holds 444 steps by now; a total of 0 shows that a refresh naming another day does
    // not make the page read again.
    EXPECT_EQ(sport->GetTotalStep(), 0);
    top->UpdateInfo(std::vector<DateTime> { today });
    EXPECT_EQ(sport->GetTotalStep(), 444) << "the top screen hands the active page its refresh";
}

TEST_F(DetailPagesTest, EveryCardWithoutDataSaysSo)
{
    const auto noData = [this](const char* page, const char* card) {
        return Find(std::string(page) + "/" + card + "/NoDataText")->ActiveSelf();
    };
    struct Page {
        DayDetailPage* page;
        const char* name;
        std::vector<const char*> cards;
    };
    // In the order in which `check` takes its flags; a page added here needs a flag in each call.
    const Page pages[] = {
        { sport, "SportDetailCtrl", { "GraphCard_NVC_TOP_BG0", "ListCard_NVC_TOP_BG0" } },
        { rate, "RateDetailCtrl", { "GraphCard_NVC_TOP_BG0", "SportCountCard_NVC_TOP_BG0", "ListCard_NVC_TOP_BG0" } },
        { bp, "BpDetailCtrl", { "GraphCard_NVC_TOP_BG0", "ListCard_NVC_TOP_BG0" } },
        { sleep, "SleepDetailCtrl", { "QualityCard_NVC_TOP_BG0", "GraphCard_NVC_TOP_BG0" } },
    };
    // Steps only: the activity page has a day, the heart-rate and blood-pressure pages do not.
    Store({ Slot(today.AddHours(8), 300) });
    // Takes one flag for each page and holds all of that page's cards to it, so the flag moves on
    // once per page and not once per card.
    const auto check = [&](const char* when, std::initializer_list<bool> empty) {
        auto expected = empty.begin();
        for (const Page& p : pages) {
            // Showing the day again makes the page read what was stored since the last check.
            p.page->SetCurrentDate(today);
            for (const char* card : p.cards)
                EXPECT_EQ(noData(p.name, card), *expected) << when << ": " << p.name << "/" << card;
            ++expected;
        }
    };
    check("steps only", { false, true, true, true });

    Norvane::OriginData measured = Slot(today.AddHours(9), 10);
    measured.rateValue = 72;
    measured.highValue = 118;
    measured.lowValue = 76;
    Store({ measured });
    DB().RefreshOriginLatest(); // as a load does
    StoreSleep(today, today.AddHours(1), 360, 3);
    check("every measure", { false, false, false, false });

    // With data on the pages just before, this also shows that a card goes back to its notice when
    // the new day is empty.
    for (const Page& p : pages) {
        p.page->SetCurrentDate(today.AddDays(-3));
        for (const char* card : p.cards)
            EXPECT_TRUE(noData(p.name, card)) << "a day without records: " << p.name << "/" << card;
    }
}

TEST_F(DetailPagesTest, DistanceAndCalorieTabsSwitchTheChartAndItsTitle)
{
    Store({ Slot(today.AddHours(8), 300, 50.0, 1.2) });
    OpenFromTop("SportButton");
    auto* chart = Find("SportDetailCtrl/GraphCard_NVC_TOP_BG0/SportGraphDrawer")->GetComponent<GraphDrawer>();
    // The steps tab comes last, after calories, so that its click has something to change.
    const struct {
        const char* button;
        GraphGeometry::SPORT_VALUE kind;
        const char* title;
    } tabs[] = {
        { "DistButton", GraphGeometry::SPORT_VALUE::DISTANCE, "tab_distance" },
        { "CalButton", GraphGeometry::SPORT_VALUE::CALORIE, "tab_calories" },
        { "StepButton", GraphGeometry::SPORT_VALUE::STEP, "tab_steps" },
    };
    for (const auto& t : tabs) {
        Click(std::string("SportDetailCtrl/SportSelect/") + t.button);
        EXPECT_EQ(chart->GetSportValue(), t.kind) << t.button;
        EXPECT_EQ(TextIn("SportDetailCtrl", "GraphCard_NVC_TOP_BG0/CardTitleText"), S(t.title)) << t.button;
    }
    Click("SportDetailCtrl/SportSelect/DistButton");
    // The day change must not put the chart back to steps.
    sport->PushLDate();
    EXPECT_EQ(chart->GetSportValue(), GraphGeometry::SPORT_VALUE::DISTANCE) << "the tab holds across days";
}

// Needs no scene: FindExtremes works on a plain list of readings.
TEST(BpExtremesTest, LaterWinsAmongEqualValuesAndOneReadingIsBoth)
{
    const DateTime t(2024, 5, 20, 8, 0, 0);
    using R = NorvaneDB::HalfHourBpData;
    struct Row {
        std::vector<R> data;
        DateTime lowAt, highAt;
    };
    // In the second row 140 occurs at 0 and 30 minutes and 70 at 30 and 60, so the later of each
    // pair is expected. In the third, 160/60 is both highest and lowest, because each extreme
    // looks at its own value.
    const Row rows[] = {
        { { { t, 130, 80 } }, t, t },
        { { { t, 140, 85 }, { t.AddMinutes(30), 140, 70 }, { t.AddMinutes(60), 120, 70 } }, t.AddMinutes(60), t.AddMinutes(30) },
        // The highest by its upper value, the lowest by its lower value.
        { { { t, 160, 60 }, { t.AddMinutes(30), 110, 90 } }, t, t },
    };
    for (const Row& row : rows) {
        const auto e = BpDetailCtrl::FindExtremes(row.data);
        ASSERT_TRUE(e);
        EXPECT_EQ(e->lowest.mDateTime, row.lowAt);
        EXPECT_EQ(e->highest.mDateTime, row.highAt);
    }
    // Without readings there is no result, which callers have to test for before using it.
    EXPECT_FALSE(BpDetailCtrl::FindExtremes({}));
}

TEST_F(DetailPagesTest, BloodPressureTextsAndPlaceholders)
{
    // Shown before anything is stored, so the texts hold their placeholders.
    bp->SetCurrentDate(today);
    EXPECT_EQ(TextIn("BpDetailCtrl", "LowBpText"), S("lowest") + "\n-/-");
    EXPECT_EQ(TextIn("BpDetailCtrl", "HighBpTimeText"), S("measure_time") + "\n--:--");
    auto reading = Slot(today.AddHours(7).AddMinutes(10), 0);
    reading.highValue = 128;
    reading.lowValue = 84;
    Store({ reading });
    // The page is already on today, so this call is what makes it read the new record.
    bp->UpdateInfo(std::vector<DateTime> { today });
    // A single reading is the lowest and the highest at once.
    for (const char* name : { "LowBpText", "HighBpText" })
        EXPECT_EQ(TextIn("BpDetailCtrl", name), S(name[0] == 'L' ? "lowest" : "highest") + "\n128/84 mmHg");
    // The time of the record itself, 7:10, and not the start of its half hour, 7:00.
    EXPECT_EQ(TextIn("BpDetailCtrl", "LowBpTimeText"), S("measure_time") + "\n7:10\u202FAM");
    // The list's rows write the unit as the extremes do.
    const auto& rows = bp->BpDataScrollView->GetPanels();
    // An empty list would let the loop below pass without checking a thing.
    ASSERT_FALSE(rows.empty());
    for (const auto* row : rows) {
        ASSERT_NE(row->UnitText, nullptr);
        EXPECT_EQ(row->UnitText->GetText(), "mmHg");
    }
}

TEST_F(DetailPagesTest, HeartRateRowsIconsAndDash)
{
    const DateTime t = today.AddHours(10);
    // The sport values sit on both sides of two class borders, 220/221 and 3200/3201. The first
    // reading has no rate and is listed as a dash.
    const std::vector<NorvaneDB::HalfHourRateData> data = {
        { t, 0, 220 }, { t.AddMinutes(30), 61, 221 }, { t.AddMinutes(60), 90, 3200 }, { t.AddMinutes(90), 120, 3201 }
    };
    // Fills the list directly, without going through the store.
    rate->RateDataScrollView->SetData(data);
    const auto& rows = rate->RateDataScrollView->GetPanels();
    ASSERT_EQ(rows.size(), 4u);
    const int classes[] = { 0, 1, 3, 4 };
    const char* texts[] = { "-", "61", "90", "120" };
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i]->Icon->GetPicture(), DetailIcons::Activity(classes[i])) << data[i].mSportValue;
        EXPECT_EQ(rows[i]->RateText->GetText(), texts[i]);
        EXPECT_FLOAT_EQ(rows[i]->Icon->GetRectTransform().Size().x, DetailIcons::ACTIVITY_SIZE);
    }
    // The row itself turns class 9 into picture 0. DetailIcons::Activity alone would not: it takes
    // a class above the range to the last picture.
    rows[0]->SetTimeAndRate(t, 9, 70);
    EXPECT_EQ(rows[0]->Icon->GetPicture(), DetailIcons::Activity(0)) << "a class outside the pictures";
}

TEST_F(DetailPagesTest, SleepQualityWordsAndStars)
{
    struct Row {
        int quality;
        const char* word;
        int lit;
    };
    // Stars and word treat a quality beyond the scale differently: 6 and 7 light five stars, yet
    // the word falls back to "bad".
    const Row rows[] = { { 0, "bad", 0 }, { 3, "good", 3 }, { 6, "bad", 5 }, { 7, "bad", 5 } };
    auto* stars = sleep->SleepStars;
    for (size_t i = 0; i < std::size(rows); ++i) {
        const DateTime day = today.AddDays(-1 - static_cast<int>(i));
        StoreSleep(day, day.AddHours(23), 400, rows[i].quality);
        sleep->SetCurrentDate(day);
        EXPECT_EQ(TextIn("SleepDetailCtrl", "SleepQualityText"), S("sleep_quality") + ":" + S(rows[i].word)) << rows[i].quality;
        int lit = 0;
        for (Image* star : stars->Stars) {
            EXPECT_TRUE(star->Owner().ActiveSelf());
            // Unlit stars stay visible, so a lit one is told by its picture.
            lit += star->GetPicture() == stars->BlinkStar ? 1 : 0;
        }
        EXPECT_EQ(lit, rows[i].lit) << rows[i].quality;
    }
    // Still the day of the last row: 400 minutes are 6 hours and 40.
    EXPECT_EQ(TextIn("SleepDetailCtrl", "SleepTimeText"), S("sleep_time") + "\n6 hr 40 min");
}

TEST_F(DetailPagesTest, SleepPeriodsAndTheIndexAcrossDays)
{
    // Named after the number of sleep periods stored for each day.
    const DateTime two = today.AddDays(-1), one = today.AddDays(-2), none = today.AddDays(-3);
    StoreSleep(two, two.AddHours(1), 120, 2);
    StoreSleep(two, two.AddHours(14), 60, 4);
    StoreSleep(one, one.AddHours(23), 59, 3);
    const auto shown = [this](const char* name) { return In("SleepDetailCtrl", name).ActiveSelf(); };

    OpenFromTop("SleepButton");
    sleep->SetCurrentDate(two);
    EXPECT_FALSE(shown("SleepRangeLButton"));
    EXPECT_TRUE(shown("SleepRangeRButton"));
    // The second period of the day, at 14:00, is not shown until the right button is pressed.
    EXPECT_EQ(TextIn("SleepDetailCtrl", "SleepRangeText"), "1:00\u202FAM\u2009\u2013\u20093:00\u202FAM");
    ClickIn("SleepDetailCtrl", "SleepRangeRButton");
    EXPECT_EQ(sleep->GetCurrentIdx(), 1);
    EXPECT_TRUE(shown("SleepRangeLButton"));
    EXPECT_FALSE(shown("SleepRangeRButton"));
    EXPECT_EQ(TextIn("SleepDetailCtrl", "SleepRangeText"), "2:00\u202FPM\u2009\u2013\u20093:00\u202FPM");
    EXPECT_EQ(TextIn("SleepDetailCtrl", "SleepTimeText"), S("sleep_time") + "\n1 hr");

    sleep->SetCurrentDate(none); // the index stays through a day without records
    EXPECT_EQ(TextIn("SleepDetailCtrl", "SleepQualityText"), "");
    EXPECT_FALSE(shown("SleepRangeLButton"));
    EXPECT_FALSE(shown("SleepRangeRButton"));
    EXPECT_FALSE(sleep->SleepStars->Stars[0]->Owner().ActiveSelf());
    EXPECT_EQ(TextIn("SleepDetailCtrl", "WakeupCountText"), S("alarm_times") + "\n-");

    // The index is still 1 from the day with two periods, and this day has just one, so it has to
    // fall back to 0 instead of reading past the end.
    sleep->SetCurrentDate(one);
    EXPECT_EQ(sleep->GetCurrentIdx(), 0) << "the only period of the day";
    EXPECT_EQ(TextIn("SleepDetailCtrl", "SleepTimeText"), S("sleep_time") + "\n59 min");
    EXPECT_FALSE(shown("SleepRangeLButton"));

    sleep->SetCurrentDate(two);
    // Puts the index at 1 again, so that keeping it can be told from resetting it.
    sleep->PushSleepRangeRButton();
    sleep->SetCurrentDate(two); // reopened for a day with enough periods: the index is kept
    EXPECT_EQ(sleep->GetCurrentIdx(), 1);
}

TEST_F(DetailPagesTest, AtMidnightAPageShowingTodayMovesOnOthersKeepTheirDay)
{
    sport->SetCurrentDate(today);
    rate->SetCurrentDate(today.AddDays(-3));
    // The sleep page shows the night before, so yesterday is for it what today is for the others.
    sleep->SetCurrentDate(today.AddDays(-1));
    // The clock has to be past midnight before RollOver, which is given the day that has just
    // ended.
    Clock::SetLocal(DateTime(2024, 5, 21, 0, 0, 5));
    for (DayDetailPage* page : std::initializer_list<DayDetailPage*> { sport, rate, sleep })
        page->RollOver(today);
    EXPECT_EQ(sport->GetCurrentDate(), today.AddDays(1));
    EXPECT_FALSE(RButtonShown(*sport));
    // Three days back was the user's own choice, so it does not move.
    EXPECT_EQ(rate->GetCurrentDate(), today.AddDays(-3));
    EXPECT_TRUE(RButtonShown(*rate));
    EXPECT_EQ(sleep->GetCurrentDate(), today) << "last night moves on to the new last night";
}

// The top screen's own midnight check reaches the page in front of it.
TEST_F(DetailPagesTest, AnOpenPageOnTodayFollowsTheTopScreenPastMidnight)
{
    OpenFromTop("SportButton");
    ASSERT_EQ(sport->GetCurrentDate(), today);
    Clock::SetLocal(DateTime(2024, 5, 21, 0, 0, 5));
    // RollOver is not called here: the frames have to run until the top screen notices the new
    // day, within 120 of them.
    ASSERT_TRUE(FramesUntil([&] { return sport->GetCurrentDate() == today.AddDays(1); }, 120));
    EXPECT_FALSE(RButtonShown(*sport));
}

// After a real load: each page opened from the top screen, a day back and forth, the activity
// list switched, every text against the store.
TEST_F(DetailPagesTest, WalkAfterALoadMatchesTheStore)
{
    // Starts a load from a band; the wait is limited, so a load that never finishes fails here.
    PickFirstBand();
    ASSERT_TRUE(FramesUntil([this] { return ctrl->GetState() == NorvaneCtrl::STATE::UPDATED; }, 4000));
    const DateTime yesterday = today.AddDays(-1);
    // Builds the half hours from the store, apart from the page, as the values to compare with.
    const auto sportOf = [this](DateTime d) { return NorvaneDB::GenHalfHourSportData(DB().GetOriginData(d.Year(), d.Month(), d.Day())); };

    OpenFromTop("SportButton");
    ClickIn("SportDetailCtrl", "LDateButton");
    EXPECT_EQ(TextIn("SportDetailCtrl", "DateText"), "Sun, May 19, 2024");
    const auto y = sportOf(yesterday);
    EXPECT_EQ(TextIn("SportDetailCtrl", "TotalCard_NVC_TOP_BG0/StepText"), S("target_num_steps") + "\n" + DisplayFormat::Current().Integer(NorvaneDB::GetTotalStep(y)));
    ClickIn("SportDetailCtrl", "SportSelect/CalButton");
    ASSERT_FALSE(y.empty());
    // Panel 0 is the earliest half hour, hence front(); the latest is the last panel.
    EXPECT_EQ(TextIn("SportDetailCtrl", "BasePanel_0/StepText"), DisplayFormat::Current().Decimal(y.front().mCalValue, 1));
    ClickIn("SportDetailCtrl", "DateRButton");
    EXPECT_EQ(sport->GetCurrentDate(), today);
    EXPECT_FALSE(In("SportDetailCtrl", "DateRButton").ActiveInHierarchy());
    ClosePage();

    OpenFromTop("RateButton");
    ClickIn("RateDetailCtrl", "LDateButton");
    // Back on today, so the list has to be built again for the day it started with.
    ClickIn("RateDetailCtrl", "DateRButton");
    const auto r = DB().GenHalfHourRateData(DB().GetOriginData(2024, 5, 20));
    ASSERT_EQ(rate->RateDataScrollView->GetPanels().size(), r.size());
    if (!r.empty()) {
        EXPECT_EQ(rate->RateDataScrollView->GetPanels().back()->RateText->GetText(), r.back().mRateValue > 0 ? DisplayFormat::Current().Integer(r.back().mRateValue) : "-");
    }
    ClosePage();

    OpenFromTop("BpButton");
    const auto b = NorvaneDB::GenHalfHourBpData(DB().GetOriginData(2024, 5, 20));
    // The text is compared only when the loaded day has blood-pressure readings.
    if (const auto e = BpDetailCtrl::FindExtremes(b)) {
        EXPECT_EQ(TextIn("BpDetailCtrl", "HighBpText"), S("highest") + "\n" + DisplayFormat::Current().BloodPressure(e->highest.mHighValue, e->highest.mLowValue));
    }
    ClosePage();

    OpenFromTop("SleepButton");
    // Opened with today selected, the sleep page shows the night filed under the 19th.
    const auto s = DB().GetSleepData(2024, 5, 19);
    ASSERT_FALSE(s.empty());
    EXPECT_EQ(TextIn("SleepDetailCtrl", "SleepTimeText"), S("sleep_time") + "\n" + SleepDetailCtrl::MinToHourMin(s.front().mAllSleepTime));
    ClickIn("SleepDetailCtrl", "LDateButton");
    ClickIn("SleepDetailCtrl", "DateRButton");
    EXPECT_EQ(sleep->GetCurrentDate(), yesterday);
}

TEST_F(DetailPagesTest, ATapOnEachPagesChartReadsTheHalfHourUnderIt)
{
    // One noon record that carries steps, a heart rate and a blood pressure.
    auto noon = Slot(today.AddHours(12), 640);
    noon.rateValue = 83;
    noon.highValue = 126;
    noon.lowValue = 81;
    Store({ noon });
    DB().RefreshOriginLatest(); // as a load does
    const DisplayFormat& f = DisplayFormat::Current();
    // The heart-rate page comes twice because it has two charts. The record's sport value was
    // never set, and its activity is expected as intensity_0.
    const struct {
        const char* button;
        const char* chart;
        std::string expected;
    } pages[] = {
        { "SportButton", "SportDetailCtrl/GraphCard_NVC_TOP_BG0/SportGraphDrawer", f.Integer(640) + " " + S("step") },
        { "RateButton", "RateDetailCtrl/GraphCard_NVC_TOP_BG0/RateGraphDrawer", f.BeatsPerMinute(83) },
        { "RateButton", "RateDetailCtrl/SportCountCard_NVC_TOP_BG0/RateSportGraphDrawer", S("intensity_0") },
        { "BpButton", "BpDetailCtrl/GraphCard_NVC_TOP_BG0/BpGraphDrawer", f.BloodPressure(126, 81) },
    };
    for (const auto& p : pages) {
        SCOPED_TRACE(p.chart);
        OpenFromTop(p.button);
        auto* chart = Find(p.chart)->GetComponent<GraphDrawer>();
        ASSERT_NE(chart->ReadoutText, nullptr) << "the layout gives the readout its place";
        // The readout is hidden until a tap, so finding it shown afterwards is the tap's doing.
        EXPECT_FALSE(chart->ReadoutText->Owner().ActiveSelf());
        // A little right of the centre: inside the half hour from 12:00, not on its edge.
        const Vector2 at = InputDispatcher::DrawCenterOf(chart->Owner()) + Vector2 { 6, 0 };
        input.PointerMove(at);
        input.PointerDown(at);
        // A frame between press and release lets the interface handle them as two events.
        Frame();
        input.PointerUp(at);
        Frame();
        ASSERT_TRUE(chart->ReadoutText->Owner().ActiveSelf());
        // Looks for the value within the text, since the readout may say more than that.
        EXPECT_NE(chart->ReadoutText->GetText().find(p.expected), std::string::npos) << chart->ReadoutText->GetText();
        // The page's name is the part of the path before the first slash.
        EXPECT_TRUE(IsActive(std::string(p.chart).substr(0, std::string(p.chart).find('/')))) << "the tap opened nothing";
        ClosePage();
    }
}

TEST_F(DetailPagesTest, TheStepChartDrawsTheProfilesGoalAndLabelsItsAxis)
{
    Store({ Slot(today.AddHours(8), 2500), Slot(today.AddHours(12), 1500) });
    OpenFromTop("SportButton");
    auto* chart = Find("SportDetailCtrl/GraphCard_NVC_TOP_BG0/SportGraphDrawer")->GetComponent<GraphDrawer>();
    const int aim = SaveData::GetProfile()->stepAim;
    // The checks below need a goal above the day's 2500 + 1500 steps, so that the goal sets the
    // scale of the lines.
    ASSERT_GT(aim, 4000);
    ASSERT_TRUE(chart->GetStepGoalLines().goalY.has_value());
    EXPECT_FLOAT_EQ(*chart->GetStepGoalLines().goalY, 0.85f) << "the goal is above the day's 4000 steps";
    // The running total shares the goal's scale: with a goal of 8000, 4000 steps would end at half
    // of 0.85, which is 0.425.
    EXPECT_NEAR(chart->GetStepGoalLines().total.back().y, 0.85f * 4000 / aim, 1e-4f);
    EXPECT_EQ(chart->GetGoalText()->GetText(), Format(S("chart_goal"), DisplayFormat::Current().Integer(aim)));
    // The bars have a scale of their own, so a tick at 3000 would lie at 0.85 * 3000 / 2500 =
    // 1.02, beyond 1, and is left out.
    EXPECT_EQ(chart->GetValueTicks(), (std::vector<float> { 0, 1000, 2000 })) << "the 2500-step bar is drawn at 0.85";
}

} // namespace
} // namespace nv

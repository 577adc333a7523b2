/*
 * Drives the weight page from the top screen: picking a scale, taking over a measurement, storing
 * and showing it, and holding the band's connection back meanwhile. StartWeight loads the scene
 * and fills the pointers that the other helpers use, so it has to run before any click. The tests
 * then click, step frames until a condition holds, and read the outcome from the texts, the log
 * and the WEIGHT_DATA table. A measurement moves through the plug-in's states from measuring over
 * complete to taken over. The simulated scale supplies it unless a test sets the state by hand or
 * puts a FixedResultHost in its place.
 */
#include "scale/screens/WeightDetailCtrl.h"
#include "platform/display/DisplayFormat.h"
#include "scale/screens/WeightDeviceSelectCtrl.h"
#include "tests/scale/support/SimulatedScaleInstall.h"
#include "tests/ui/top/TopTestSupport.h"
#include "platform/Format.h"
#include "ui/dialogs/ToastCtrl.h"
#include "ui/dialogs/WeightDialogCtrl.h"
#include "engine/ui/Text.h"
#include "ui/localization/StringTable.h"
#include "ui/widgets/PeriodView.h"
#include "engine/layout/Theme.h"
#include "ui/localization/ColorSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace nv {
namespace {

using Scale = BodyFatScalePlugins;

// A scale that holds one state and one result JSON, as a test sets them.
class FixedResultScale : public PluginObject {
public:
    std::optional<PluginValue> Call(std::string_view method, PluginType, std::span<const PluginValue> args) override
    {
        if (method == "getNativePluginsState")
            return PluginValue { int32_t { state } };
        // Setting the state falls through to the empty value at the end. The next
        // getNativePluginsState returns what was written, which is how the test announces a result
        // and how the tested code marks it as taken over.
        if (method == "setNativePluginsState" && !args.empty())
            state = std::get<int32_t>(args[0]);
        if (method == "getWeightDataSetResult")
            return PluginValue { json };
        // No devices are offered: the test that uses this scale sets the state itself and never
        // opens the selection page.
        if (method == "getDeviceNumber")
            return PluginValue { int32_t { 0 } };
        return PluginValue {};
    }
    int32_t state = -999;
    std::string json;
};

class FixedResultHost : public PluginHost {
public:
    std::unique_ptr<PluginObject> CreateObject(std::string_view) override
    {
        auto scale = std::make_unique<FixedResultScale>();
        // Only borrowed: the caller owns the scale through the returned pointer, so last is valid
        // just as long as that owner keeps it. A further CreateObject moves it to the newer scale.
        last = scale.get();
        return scale;
    }
    FixedResultScale* last = nullptr;
};

// The top screen, the weight page and the scale selection with the band controller, over the
// simulated scale on the harness's frame time.
class WeightDetailCtrlTest : public test::TopScreenFixture {
protected:
    void SetUp() override
    {
        TopScreenFixture::SetUp();
        // Only registered here and loaded in StartWeight, so that a test can still change the
        // plug-in host or the theme before the screens are built.
        RegisterPagesScene("Weight", { "top_screen", "weight_detail", "weight_device_select" });
    }

    void StartWeight()
    {
        loop.Scenes().LoadSceneNow("Weight");
        main = Find("Main")->GetComponent<Main>();
        ctrl = Find("NorvaneCtrl")->GetComponent<NorvaneCtrl>();
        top = Find("TopCtrl")->GetComponent<TopCtrl>();
        page = Find("WeightDetailCtrl")->GetComponent<WeightDetailCtrl>();
        select = Find("WeightDeviceSelectCtrl")->GetComponent<WeightDeviceSelectCtrl>();
        // Init is called only while Main holds no band controller, so one that the scene has
        // already set up is not initialised twice.
        if (!main->GetNorvaneCtrl())
            ctrl->Init();
        Frame();
        // Both pages must start hidden, because the tests later take ActiveSelf as the sign that a
        // page was opened.
        ASSERT_FALSE(Find("WeightDetailCtrl")->ActiveSelf());
        ASSERT_FALSE(Find("WeightDeviceSelectCtrl")->ActiveSelf());
    }
    // Compares whole log lines, so this text must match the page's own character for character; a
    // change on one side alone makes the count 0.
    int Suspensions() const { return static_cast<int>(std::count(log.begin(), log.end(), "WeightDetailCtrl : OpenScreen NORVANEを一時切断")); }
    int Resumptions() const { return static_cast<int>(std::count(log.begin(), log.end(), "WeightDetailCtrl : CloseScreen NORVANEを再接続")); }
    int Records()
    {
        const auto table = main->GetBodyFatScaleDB()->GetDatabase()->ExecuteQuery("SELECT * FROM WEIGHT_DATA");
        // -1 tells a query that gave no table from a table without rows, so a test that expects 0
        // records cannot pass on a failed query.
        return table ? static_cast<int>(table->Rows.size()) : -1;
    }
    Scale& Bridge() { return Scale::GetInstance(); }

    void OpenPageAndPickScale(int row)
    {
        Click("WeightButton");
        UntilFront("WeightDetailCtrl");
        ASSERT_TRUE(Find("WeightDetailCtrl")->ActiveSelf());
        Click("WeightDeviceConnectButton");
        // The list fills while the frames run, so the click has to wait for all three rows; row
        // counts from 0, which makes 2 the last of them.
        ASSERT_TRUE(FramesUntil([this] { return select->GetBandButtons().size() == 3u; }, 400));
        UntilFront("WeightDeviceSelectCtrl");
        Click(Format("WeightDeviceSelectCtrl/ScaleList/ContentRect/BaseBandButtonPanel_{0}", row));
        UntilFront("WeightDetailCtrl");
        // The selection page may stay active for a while after the weight page is in front, so its
        // disappearance is awaited separately.
        ASSERT_TRUE(FramesUntil([this] { return !Find("WeightDeviceSelectCtrl")->ActiveSelf(); }, 600));
    }

    // Installed while the fixture is constructed, so it is in place before SetUp runs. Its clock
    // is the loop's time: a measurement moves on only as the test steps frames.
    test::SimulatedScaleInstall scale { [this] { return loop.Time(); } };
    WeightDetailCtrl* page = nullptr;
    WeightDeviceSelectCtrl* select = nullptr;
};

TEST_F(WeightDetailCtrlTest, AWholeMeasurementIsStoredOnceAndShownWhileTheBandWaits)
{
    StartWeight();
    OpenPageAndPickScale(2);
    EXPECT_FALSE(Find("WeightDeviceSelectCtrl")->ActiveSelf());
    // Opening the weight page suspends the band once. Going on to the selection page and back must
    // neither suspend it again nor resume it, hence one suspension and no resumption.
    EXPECT_EQ(ctrl->GetState(), NorvaneCtrl::STATE::TEMPORALY_DISCONNECT);
    EXPECT_EQ(Suspensions(), 1) << "once across the selection page";
    EXPECT_EQ(Resumptions(), 0);
    ASSERT_NE(scale.Scale(), nullptr);
    EXPECT_EQ(scale.Scale()->GetConnectedIndex(), 2) << "the row's scale, even though the scan reported twice";
    EXPECT_EQ(TextOf("ConnectInfoText"), Bridge().GetDeviceAddress(2));

    WeightDialogCtrl& dialog = main->WeightDialog();
    // No click starts the measurement; it follows from the connection. The state may change some
    // frames before the dialog opens, so the two are awaited in turn.
    ASSERT_TRUE(FramesUntil([&] { return Bridge().GetNativePluginsState() == Scale::STATE_MEASURING; }, 200));
    ASSERT_TRUE(FramesUntil([&] { return dialog.GetIsShowDialog(); }, 600));
    EXPECT_TRUE(dialog.GetIsShowDialog());
    EXPECT_EQ(TextOf("WeightStateInfoText"), StringTable::GetString("weight_measuring"));
    ASSERT_TRUE(FramesUntil([&] { return !dialog.GetIsShowDialog(); }, 600));
    // By the time the dialog closes, the result has been stored and the state has left
    // STATE_COMPLETE.
    EXPECT_EQ(Bridge().GetNativePluginsState(), Scale::STATE_TAKEN_OVER);
    EXPECT_EQ(Records(), 1);
    // Fixed on purpose: nothing may store the measurement a second time later.
    Frames(60);
    EXPECT_EQ(Records(), 1) << "stored exactly once";
    const auto& measured = page->GetWeightDataSetResult();
    ASSERT_TRUE(measured.has_value());
    // The profile's user (a man of 170 cm by default) was sent before the calculation.
    EXPECT_EQ(scale.Scale()->GetUser().height, SaveData::GetProfile()->height);
    EXPECT_FLOAT_EQ(measured->weightsum, scale.Scale()->GetTargetWeight());
    EXPECT_EQ(TextOf("WeightKgDetail"), DisplayFormat::Current().Weight(measured->weightsum, WeightUnit::KG));
    EXPECT_EQ(TextOf("RadarChartText1"), StringTable::GetString("fat_rate") + "\n" + DisplayFormat::Current().Percent(measured->fatRate, 1));
    // The comparisons above only hold the page against the scale and would also pass if both said
    // 0. These bounds make sure that a person's weight came through.
    EXPECT_GT(measured->weightsum, 30.0f);
    EXPECT_LT(measured->weightsum, 150.0f);

    // Leaving while the scale is connected closes it and gives the band back.
    PressBack();
    UntilFront("TopCtrl");
    // The top screen can be in front before the band controller has left its suspended state, so
    // that change gets a wait of its own.
    ASSERT_TRUE(FramesUntil([&] { return ctrl->GetState() != NorvaneCtrl::STATE::TEMPORALY_DISCONNECT; }, 600));
    EXPECT_EQ(Bridge().GetNativePluginsState(), WeightDetailCtrl::State_NotPrepare);
    EXPECT_EQ(Resumptions(), 1);
    EXPECT_NE(ctrl->GetState(), NorvaneCtrl::STATE::TEMPORALY_DISCONNECT);
    EXPECT_EQ(TextOf("WeightKgText"), Format("{0} kg", measured->weightsum)) << "the top card in kilograms too";
}

TEST_F(WeightDetailCtrlTest, AnUnreadableResultStoresNothingAndIsLoggedOnce)
{
    StartWeight();
    Click("WeightButton");
    UntilFront("WeightDetailCtrl");
    // A scale that reports a complete measurement it cannot deliver.
    Bridge().SetNativePluginsState(Scale::STATE_MEASURING);
    ASSERT_TRUE(FramesUntil([&] { return main->WeightDialog().GetIsShowDialog(); }, 600));
    // The dialog tells how far the measurement is, weight or none.
    EXPECT_TRUE(main->WeightDialog().GetIsShowDialog());
    EXPECT_EQ(TextOf("WeightDialogStatusText"), StringTable::GetString("weight_measuring"));
    EXPECT_EQ(TextOf("WeightStateInfoText"), StringTable::GetString("weight_measuring"));
    // No scale was picked and nothing was measured, so there is no result behind this state.
    Bridge().SetNativePluginsState(Scale::STATE_COMPLETE);
    ASSERT_TRUE(FramesUntil([&] { return !main->GetToastCtrl()->MessageText->GetText().empty(); }, 600));
    // The scale's fault, not the band's.
    EXPECT_EQ(main->GetToastCtrl()->MessageText->GetText(), StringTable::GetString("failed_read_scale"));
    EXPECT_EQ(Records(), 0);
    // The line must appear once, not once a frame. The move to STATE_TAKEN_OVER, checked below,
    // matters for a failed read as well: a state left at complete could be picked up again on a
    // later frame.
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                  [](const std::string& l) { return l.find("unreadable result") != std::string::npos; }),
        1);
    EXPECT_EQ(Bridge().GetNativePluginsState(), Scale::STATE_TAKEN_OVER);
    EXPECT_TRUE(Find("WeightDetailCtrl")->ActiveSelf());
}

TEST_F(WeightDetailCtrlTest, BackingOutOfTheSelectionConnectsNothingAndKeepsTheBandSuspended)
{
    StartWeight();
    Click("WeightButton");
    UntilFront("WeightDetailCtrl");
    Click("WeightDeviceConnectButton");
    UntilFront("WeightDeviceSelectCtrl");
    // -1 stands for no row chosen, and further down for no scale connected.
    EXPECT_EQ(select->GetSelectedIndex(), -1);
    PressBack();
    UntilFront("WeightDetailCtrl");
    EXPECT_TRUE(Find("WeightDetailCtrl")->ActiveSelf());
    EXPECT_EQ(select->GetSelectedIndex(), -1);
    EXPECT_EQ(scale.Scale()->GetConnectedIndex(), -1);
    // The weight page is still open, so the band stays suspended; it is resumed only when that
    // page is left, as the whole measurement above shows.
    EXPECT_EQ(Suspensions(), 1);
    EXPECT_EQ(Resumptions(), 0);
    EXPECT_EQ(ctrl->GetState(), NorvaneCtrl::STATE::TEMPORALY_DISCONNECT);
}

TEST_F(WeightDetailCtrlTest, OpensWithTheNewestStoredReadingsCompositionOrDashesWithoutOne)
{
    StartWeight();
    Click("WeightButton");
    UntilFront("WeightDetailCtrl");
    const DisplayFormat& f = DisplayFormat::Current();
    // Without a reading the large weight is an empty text, while the composition items keep their
    // label with an en dash below it.
    EXPECT_EQ(TextOf("WeightKgDetail"), "");
    EXPECT_EQ(TextOf("RadarChartText1"), StringTable::GetString("fat_rate") + "\n\u2013");
    EXPECT_EQ(TextOf("WeightItem01Text"), "BMI\n\u2013");
    EXPECT_EQ(TextOf("WeightItem05Text"), StringTable::GetString("physical_age") + "\n\u2013");
    // The page is left before the readings are stored, so that it is opened afresh with them in
    // the table.
    PressBack();
    UntilFront("TopCtrl");

    BodyFatScaleDB::WeightDataSetResult older, newer;
    older.strDateTime = "2024/05/10 07:00:00";
    older.weightsum = 70.0f;
    older.fatRate = 25.0f;
    older.BMI = 24.2f;
    newer.strDateTime = "2024/05/18 07:30:00";
    newer.weightsum = 68.5f;
    newer.fatRate = 21.5f;
    newer.BMI = 23.7f;
    // The two rows differ in each value shown, so a page that took the first row instead of the
    // newest would give itself away with 70.0, 25.0 or 24.2.
    main->GetBodyFatScaleDB()->StoreToDB({ older, newer });
    Click("WeightButton");
    UntilFront("WeightDetailCtrl");
    // As after a restart: nothing measured in this run, the newest reading beside its weight.
    EXPECT_FALSE(page->GetWeightDataSetResult().has_value());
    EXPECT_EQ(TextOf("WeightKgDetail"), f.Weight(68.5f, WeightUnit::KG));
    EXPECT_EQ(TextOf("RadarChartText1"), StringTable::GetString("fat_rate") + "\n" + f.Percent(21.5f, 1));
    EXPECT_EQ(TextOf("WeightItem01Text"), "BMI\n" + f.Number(23.7f, 1));
}

TEST_F(WeightDetailCtrlTest, AWeekMonthOrYearHasItsOwnDateBarAndTheFirstAndLastWeights)
{
    StartWeight();
    BodyFatScaleDB::WeightDataSetResult april, first, last;
    // Gives the month before a single reading, so that the step back further down lands on a month
    // with a different count: two days in May, one in April.
    april.strDateTime = "2024/04/28 07:00:00";
    april.weightsum = 71.0f;
    first.strDateTime = "2024/05/10 07:00:00";
    first.weightsum = 70.0f;
    first.fatRate = 25.0f;
    last.strDateTime = "2024/05/18 07:30:00";
    last.weightsum = 68.5f;
    last.fatRate = 21.5f;
    main->GetBodyFatScaleDB()->StoreToDB({ april, first, last });
    Click("WeightButton");
    UntilFront("WeightDetailCtrl");
    PeriodView* period = Find("WeightDetailCtrl")->GetComponent<PeriodView>();
    ASSERT_NE(period, nullptr);
    GameObject* bar = Find("WeightDetailCtrl/PeriodDateBar_NVC_TOP_BG0");
    EXPECT_FALSE(bar->ActiveSelf()) << "the day is the four weeks to today, without steps";
    EXPECT_TRUE(Find("WeightDetailCtrl/WeightCard_NVC_TOP_BG0")->ActiveSelf());

    Click("WeightDetailCtrl/PeriodSelect/MonthButton");
    EXPECT_TRUE(bar->ActiveSelf());
    EXPECT_FALSE(Find("WeightDetailCtrl/WeightCard_NVC_TOP_BG0")->ActiveSelf());
    EXPECT_EQ(TextOf("PeriodTitleText"), DisplayFormat::Current().YearMonth(2024, 5));
    // The month view opens on the latest month, so there is no step forward; the button appears
    // once the view has gone back to April.
    EXPECT_FALSE(Find("PeriodDateBar_NVC_TOP_BG0/DateRButton")->ActiveSelf());
    const TrendSummary& s = period->GetSummary();
    // Only the 10th and the 18th of May count; the April reading must not become the first weight.
    // The fat rate goes from 25.0 to 21.5, a change of -3.5.
    EXPECT_EQ(s.dataDays, 2);
    EXPECT_FLOAT_EQ(static_cast<float>(s.firstWeight), 70.0f);
    EXPECT_FLOAT_EQ(static_cast<float>(s.lastWeight), 68.5f);
    EXPECT_FLOAT_EQ(static_cast<float>(s.lastFat - s.firstFat), -3.5f);
    EXPECT_FALSE(TextOf("PeriodSummaryText").empty());

    Click("PeriodDateBar_NVC_TOP_BG0/LDateButton");
    EXPECT_EQ(TextOf("PeriodTitleText"), DisplayFormat::Current().YearMonth(2024, 4));
    EXPECT_EQ(period->GetSummary().dataDays, 1);
    EXPECT_TRUE(Find("PeriodDateBar_NVC_TOP_BG0/DateRButton")->ActiveSelf());

    Click("WeightDetailCtrl/PeriodSelect/DayButton");
    EXPECT_FALSE(bar->ActiveSelf());
    EXPECT_TRUE(Find("WeightDetailCtrl/WeightCard_NVC_TOP_BG0")->ActiveSelf());
}

TEST_F(WeightDetailCtrlTest, AnImplausibleReadingIsRefusedWithAToastAndNotStored)
{
    auto host = std::make_shared<FixedResultHost>();
    // The bridge is a single instance that may still hold a scale from the former host. It is
    // released before the new host is set, so that the next use creates its scale there; the check
    // of host->last below confirms it.
    Scale::ReleaseInstance();
    PluginHost::SetCurrent(host);
    StartWeight();
    Click("WeightButton");
    UntilFront("WeightDetailCtrl");
    ASSERT_NE(host->last, nullptr);
    // Each refused case has one value out of range: 312 kg and 12 kg come with a plausible 20 %,
    // and 140 % comes with a plausible 65 kg. The last case joins the two plausible values and is
    // the only one stored.
    const struct {
        float weight;
        float fatRate;
        bool stored;
    } cases[] = { { 312.0f, 20.0f, false }, { 12.0f, 20.0f, false }, { 65.0f, 140.0f, false }, { 65.0f, 20.0f, true } };
    int expected = 0;
    for (const auto& c : cases) {
        ToastCtrl& toast = *main->GetToastCtrl();
        // The refused cases all show the same message. The old toast has to be gone and its text
        // cleared, or the wait below would end at once on the message of the case before.
        ASSERT_TRUE(FramesUntil([&] { return !toast.Owner().ActiveSelf(); }, 2000)) << "the last toast has gone";
        toast.MessageText->SetText("");
        // Doubled braces come out of Format as single ones, which leaves {0} and {1} for the
        // numbers. The text has to be in place before the state says complete, since the result
        // may be fetched from then on.
        host->last->json = Format(R"({{"strDateTime":"2024/05/20 07:00:00","weightsum":{0},"fatRate":{1}}})", c.weight, c.fatRate);
        Bridge().SetNativePluginsState(Scale::STATE_COMPLETE);
        // The count of rows runs 0, 0, 0, 1 over the four cases.
        expected += c.stored ? 1 : 0;
        ASSERT_TRUE(FramesUntil([&] {
            // The state alone is not enough to wait for, as the row or the toast may come on
            // another frame; a stored case waits for its row, a refused one for its message.
            return Bridge().GetNativePluginsState() == Scale::STATE_TAKEN_OVER
                && (c.stored ? Records() == expected : !toast.MessageText->GetText().empty());
        }, 600)) << c.weight << " kg, " << c.fatRate << " %";
        EXPECT_EQ(Records(), expected) << c.weight << " kg, " << c.fatRate << " %";
        EXPECT_EQ(toast.MessageText->GetText(), c.stored ? "" : StringTable::GetString("scale_reading_implausible"))
            << c.weight << " kg, " << c.fatRate << " %";
        EXPECT_EQ(Bridge().GetNativePluginsState(), Scale::STATE_TAKEN_OVER) << "the scale may measure again";
    }
    EXPECT_EQ(TextOf("WeightKgDetail"), DisplayFormat::Current().Weight(65.0f, WeightUnit::KG));
}

TEST_F(WeightDetailCtrlTest, RankTextsReadOnTheCardInBothColourSets)
{
    // Relative luminance as WCAG defines it: each channel, from 0 to 1, is made linear and then
    // weighted by how bright it looks. Black gives 0 and white gives 1.
    const auto luminance = [](Color c) {
        const auto channel = [](float v) { return v <= 0.03928f ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
    };
    for (const Theme theme : { Theme::LIGHT, Theme::DARK }) {
        SCOPED_TRACE(theme == Theme::DARK ? "dark" : "light");
        // The theme is set before the scene is loaded again, so the screens are built in it and
        // page points at the new weight page.
        CurrentTheme::Set(theme);
        StartWeight();
        const double card = luminance(ColorSet::GetColor("TOP_BG0"));
        for (float rank : { 0.0f, 0.25f, 0.5f, 0.75f, 1.0f }) {
            const double text = luminance(page->RankTextColor(rank));
            // The contrast ratio puts the lighter colour on top whichever of the two it is, so one
            // formula serves both themes. White on black gives 1.05 / 0.05 = 21; 4.5 is the WCAG
            // AA minimum for text of normal size.
            EXPECT_GE((std::max(card, text) + 0.05) / (std::min(card, text) + 0.05), 4.5) << "rank " << rank;
        }
    }
}

} // namespace
} // namespace nv

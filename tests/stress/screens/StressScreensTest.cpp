/*
 * Runs the stress check from the first button press to the stored history, stepping a loaded scene
 * at 60 frames a second. StressScreensTest connects a simulated band and feeds it samples; the
 * measurement page takes them, lays boxes and shows a pie, and the pie stores a score that the
 * tests read back from the database. PieTest opens the page without a band and shows pies
 * directly, while HistoryTest writes database rows and compares them with the list. StartStress
 * has to run before the helpers that use the page or the band.
 */
#include "band/NVLog.h"
#include "engine/ui/Image.h"
#include "platform/Format.h"
#include "storage/NorvaneDB.h"
#include "stress/screens/HeartBeatMeasurementCtrl.h"
#include "stress/screens/HistoryDataPanel.h"
#include "stress/screens/HistoryScrollView.h"
#include "stress/screens/PieGraphController.h"
#include "stress/screens/StressBoxController.h"
#include "stress/screens/StressCheckHistory.h"
#include "charts/PeriodChart.h"
#include "ui/widgets/PeriodView.h"
#include "tests/ui/top/TopTestSupport.h"
#include "ui/localization/ColorSet.h"
#include "ui/localization/StringTable.h"
#include "ui/dialogs/ToastCtrl.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace nv {
namespace {

using STATE = HeartBeatMeasurementCtrl::STATE;
using Sample = Norvane::HeartData;
using Stress = Quintrel::StressCheck::Stress;

// The simulated band, with heart samples chosen by the test.
class HeartBand : public test::CountingBand {
public:
    HeartBand() : CountingBand(777) { }
    bool StartDetectHeart() override
    {
        ++starts;
        return CountingBand::StartDetectHeart();
    }
    bool StopDetectHeart() override
    {
        ++stops;
        return CountingBand::StopDetectHeart();
    }
    // Hands over the queued samples and empties the queue, so a sample is delivered once however
    // often the band is asked. With nothing queued the list is empty.
    std::vector<Sample> GetHeartDataList() override
    {
        std::vector<Sample> out(queued.begin(), queued.end());
        queued.clear();
        return out;
    }
    // Queues a real beat. Samples without a beat are pushed straight into the queue with
    // STATE_HEART_BUSY.
    void Push(int bpm) { queued.push_back({ Sample::HeartStatus::STATE_HEART_DETECT, bpm }); }

    std::deque<Sample> queued;
    // Both counters go up before the base class acts, so a stop with no start before it is counted
    // too.
    int starts = 0;
    int stops = 0;
};

// GoogleTest makes a new instance for each test, so the pointers have to be filled again by
// StartStress every time.
class StressScreensTest : public test::TopScreenFixture {
protected:
    void SetUp() override
    {
        TopScreenFixture::SetUp();
        // Set after the base SetUp and before StartStress loads the scene, so that the driver the
        // controller hands out is a HeartBand. Heart() relies on this.
        Norvane::SetFactory([] { return std::make_shared<HeartBand>(); });
        RegisterPagesScene("Stress", { "top_screen", "device_select", "heart_beat_measurement", "stress_check_history" });
        SaveData::SetPrivacyPolicyEnd(true);
        SaveData::SetInitialSetupEnd(true);
        // OpenPage waits for the button that this setting shows, so it would time out with the
        // stress check off.
        SaveData::SetStressCheck(true);
        NVLog::IsEnabled = true;
    }
    void TearDown() override
    {
        // The flag is static and would otherwise carry over into the next test of the same
        // process.
        NVLog::IsEnabled = false;
        TopScreenFixture::TearDown();
    }

    // Loads the scene, looks up its components by object name and steps one frame. A clock that
    // the pages should start from is set before this call, as the history tests do. The pointers
    // refer to components of the scene and are not owned here.
    void StartStress()
    {
        loop.Scenes().LoadSceneNow("Stress");
        main = Find("Main")->GetComponent<Main>();
        ctrl = Find("NorvaneCtrl")->GetComponent<NorvaneCtrl>();
        top = Find("TopCtrl")->GetComponent<TopCtrl>();
        page = Find("HeartBeatMeasurementCtrl")->GetComponent<HeartBeatMeasurementCtrl>();
        Frame();
    }
    // Until the page is in front and the stack's slide has ended.
    void UntilFront(const char* name)
    {
        // The name alone is not enough, because a page may be in front while the stack is still
        // sliding; the stack must be IDLE as well. The limit of 600 frames is 10 s. ASSERT_TRUE
        // returns from the enclosing function, so this helper has to stay void, and a failure here
        // does not by itself stop the calling test.
        ASSERT_TRUE(FramesUntil([this, name] {
            const ScreenStack* stack = main->GetScreenStack();
            const ScreenCtrl* front = stack->GetFrontScreen();
            return stack->GetState() == ScreenStack::STATE::IDLE && front && front->Owner().Name() == name;
        }, 600)) << name;
    }
    // Goes from the top page to the measurement page. No band is needed, which the tests of
    // waiting and of the pie make use of.
    void OpenPage()
    {
        ASSERT_TRUE(FramesUntil([this] { return Find("ShindanButtonGo")->ActiveSelf(); }, 60)) << "the stress check is switched on";
        Click("StressCheckButton");
        UntilFront("HeartBeatMeasurementCtrl");
        ASSERT_TRUE(Find("HeartBeatMeasurementCtrl")->ActiveSelf());
    }
    // Picks the first band and waits until its first update is through, for at most 6000 frames,
    // or 100 s of stepped time. The tests call it with the top page in front, before the
    // measurement page is opened.
    void Connected()
    {
        PickFirstBand();
        ASSERT_TRUE(FramesUntil([this] { return ctrl->GetState() == NorvaneCtrl::STATE::UPDATED; }, 6000));
        Frames(12);
    }
    // The cast is unchecked and holds because SetUp's factory makes HeartBands. The reference is
    // to the controller's own driver, so samples pushed through it reach the page.
    HeartBand& Heart() { return static_cast<HeartBand&>(*ctrl->GetDriver()); }
    // The toasts queue one after another; each is logged when it is asked for.
    bool Toasted(const char* key)
    {
        const std::deque<std::string>& said = main->GetToastCtrl()->GetHistory();
        // Compares whole translated strings, so the text is looked up in the language in use at
        // the time of the call.
        return std::find(said.begin(), said.end(), StringTable::GetString(key)) != said.end();
    }
    std::string S(const char* key) { return StringTable::GetString(key); }
    // Starts a measurement on the connected band; detection has started on return.
    void StartMeasuring()
    {
        // Needs Connected() first: without a band the page stays in WAIT_FOR_START and the wait
        // below runs out after 30 frames.
        Click("ShindanButton");
        ASSERT_TRUE(FramesUntil([this] { return page->GetState() == STATE::INIT_HEART_DETECTION; }, 30));
    }
    // One beat a second of the given values.
    void Beats(std::initializer_list<int> bpms)
    {
        for (int bpm : bpms) {
            Heart().Push(bpm);
            // 60 frames make one second, so the next value comes one second later on the page's
            // clock. The page has also had time to take this value before the helper returns.
            Frames(60);
        }
    }
    // Reads only the month the clock stands in. A check stored under another month would not show
    // up here.
    std::vector<NorvaneDB::StressCheckHistoryData> Stored()
    {
        const DateTime now = Clock::Now();
        return DB().GetStressCheckHistoryData(now.Year(), now.Month());
    }
    std::string BeatFile()
    {
        // Binary mode keeps the LF CR line ends as they were written. If the file does not exist
        // the result is an empty string.
        std::ifstream in(HeartBeatMeasurementCtrl::BeatFilePath(), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    HeartBeatMeasurementCtrl* page = nullptr;
};

TEST_F(StressScreensTest, AWholeMeasurementDrawsBeatsAndBoxesThenStoresTheScoreShownInTheHistory)
{
    StartStress();
    Connected();
    OpenPage();
    StartMeasuring();
    EXPECT_TRUE(ctrl->IsWaitLoadFromBand()) << "the band is held";
    EXPECT_EQ(Heart().starts, 1);

    // No-beat samples count up the waiting prompt; the clock has not started.
    for (int i = 1; i <= 3; ++i) {
        // The bpm of these samples stays at 1 while the prompt goes from 1 to 3, so the number
        // shown is the count of samples and not their value.
        Heart().queued.push_back({ Sample::HeartStatus::STATE_HEART_BUSY, 1 });
        Frame();
        EXPECT_EQ(TextOf("bpmText"), S("to_rest") + " " + std::to_string(i));
    }
    EXPECT_EQ(page->GetState(), STATE::INIT_HEART_DETECTION);
    // A second passes before the first beat. If the clock were already running, that beat would
    // carry a time of about 1 instead of 0.
    Frames(60);
    Heart().Push(72);
    Frame();
    EXPECT_EQ(page->GetState(), STATE::DURING_HEART_DETECTION);
    EXPECT_FLOAT_EQ(page->GetHeartDataList().at(0).time, 0) << "the clock starts at the first real beat";
    EXPECT_EQ(TextOf("bpmText"), "72 bpm");
    // The range is widened to whole tens around the beat: 72 gives 70 to 80.
    EXPECT_EQ(page->GetBpmRange(), (BpmRange { 70, 80 }));
    // Together with the single frame after the push this makes 60 frames, so the second beat comes
    // one second after the first.
    Frames(59);
    Beats({ 75 });
    EXPECT_EQ(page->GetBpmRange(), (BpmRange { 70, 80 }));
    // 65 lies below the range and moves the lower end to 60, while the upper end stays at 80. The
    // 75 before it fitted and changed nothing.
    Beats({ 65 });
    EXPECT_EQ(page->GetBpmRange(), (BpmRange { 60, 80 }));
    EXPECT_EQ(page->GetGraphMetrics().bpmMin, 60);

    auto* boxes = Find("stressBoxController")->GetComponent<StressBoxController>();
    // With 72, 75 and 65 these four make seven beats, one short of the first box.
    Beats({ 66, 70, 68, 71 });
    EXPECT_TRUE(boxes->GetStressBoxes().empty()) << "seven beats make no stress point";
    Beats({ 69 });
    EXPECT_EQ(boxes->GetStressBoxes().size(), 1u) << "the eighth beat lays the first box";
    // Runs the measurement to its own end without pressing the button. Two beats are fed per pass,
    // so the loop can run on for up to two seconds after the state has changed.
    while (page->GetState() == STATE::DURING_HEART_DETECTION)
        Beats({ 68, 70 });
    Frames(2);
    const size_t beats = page->GetHeartDataList().size();
    // One beat a second from time 0 to 90 gives about 90 beats; the lower bound leaves a little
    // room for rounding of frames.
    EXPECT_GE(beats, 88u);
    EXPECT_LE(page->GetHeartDataList().back().time, 90.0f);
    // The first seven beats lay no box and each later one lays exactly one, so 90 beats would give
    // 83 boxes.
    EXPECT_EQ(boxes->GetStressBoxes().size(), beats - 7);

    EXPECT_EQ(page->GetState(), STATE::SHOWING_PIE_GRAPH);
    EXPECT_FALSE(ctrl->IsWaitLoadFromBand()) << "the band is given back";
    EXPECT_TRUE(Toasted("end_measure"));
    EXPECT_EQ(TextOf("measureButtonText"), S("close"));
    // Only the result: no prompt to start and no length for a next measurement.
    EXPECT_EQ(TextOf("bpmText"), S("end_measure"));
    EXPECT_FALSE(Find("lengthButton")->ActiveInHierarchy());
    EXPECT_FALSE(Find("lengthText")->ActiveInHierarchy());
    // The beat file: one line per beat, each ended by LF CR, and a last LF.
    const std::string file = BeatFile();
    EXPECT_EQ(file, HeartBeatMeasurementCtrl::BeatFileText(page->GetHeartDataList()));
    // rfind with position 0 can match only at the start, so this tests a prefix. The first line is
    // time 0, bpm 72 and the name of the status.
    EXPECT_EQ(file.rfind("0 ,72 ,STATE_HEART_DETECT\n\r", 0), 0u);

    // About 0.6 s of fade-in and 4 s of sweep later the score is stored once.
    auto* pie = Find("pieGraphController")->GetComponent<PieGraphController>();
    // Still empty here, because the loop above overruns the end of the measurement by two seconds
    // at most and the score takes about 4.6 s.
    EXPECT_TRUE(Stored().empty());
    ASSERT_TRUE(FramesUntil([pie] { return pie->GetState() == PieGraphController::STATE::ENDVIEW; }, 400));
    ASSERT_EQ(Stored().size(), 1u);
    EXPECT_EQ(Stored()[0].mStressValue, pie->GetLastStoredValue());
    // Scores are stored as whole tenths and shown with one decimal, so 587 reads "58.7".
    EXPECT_EQ(TextOf("stressScoreLabel"), Format("{0:F1}", Stored()[0].mStressValue / 10.0f));
    // Every beat is kept with the check, as the beat file has it.
    const auto kept = DB().GetStressCheckBeats(Stored()[0].mId);
    // Has to be an ASSERT: with fewer rows than beats the loop below would read past the end.
    ASSERT_EQ(kept.size(), beats);
    for (size_t i = 0; i < beats; ++i) {
        const HeartDataWithTimeStamp& beat = page->GetHeartDataList()[i];
        EXPECT_EQ(kept[i], (NorvaneDB::StressCheckBeat { beat.time, beat.data, static_cast<int>(beat.status) })) << i;
    }
    // Fixed on purpose: the score is not stored a second time later.
    Frames(120);
    EXPECT_EQ(Stored().size(), 1u);
    // Close puts the prompt and the length back for the next one.
    Click("ShindanButton");
    Frame();
    EXPECT_EQ(page->GetState(), STATE::IDLE);
    EXPECT_EQ(TextOf("bpmText"), S("start_measure"));
    EXPECT_TRUE(Find("lengthButton")->ActiveInHierarchy());
    EXPECT_TRUE(Find("lengthText")->ActiveInHierarchy());

    Click("HistoryButton");
    UntilFront("StressCheckHistory");
    auto* list = Find("ScrollView")->GetComponent<HistoryScrollView>();
    ASSERT_EQ(list->GetPanels().size(), 1u);
    EXPECT_EQ(list->GetPanels()[0]->StepText->GetText(), Format("{0:F1}", Stored()[0].mStressValue / 10.0f));
}

TEST_F(StressScreensTest, SevenBeatsEndWithoutAPieButWithTheBeatFile)
{
    StartStress();
    Connected();
    OpenPage();
    StartMeasuring();
    // One beat short of the first stress point, so there is nothing to make a pie from when the
    // button ends the measurement.
    Beats({ 60, 61, 62, 61, 60, 62, 61 });
    Click("ShindanButton");
    ASSERT_TRUE(FramesUntil([this] { return page->GetState() == STATE::IDLE; }, 60));
    EXPECT_EQ(Heart().stops, 1);
    const std::string file = BeatFile();
    // Each beat's line ends in LF CR and the closing LF has no CR, so counting CR counts the
    // beats.
    EXPECT_EQ(std::count(file.begin(), file.end(), '\r'), 7);
    EXPECT_FALSE(Find("stressCheckGo")->ActiveSelf());
    // Fixed on purpose: longer than a score takes, and still nothing is stored.
    Frames(400);
    EXPECT_TRUE(Stored().empty());
}

TEST_F(StressScreensTest, ABeatFileThatCannotBeWrittenIsLoggedAndToldWithDebuggingOff)
{
    // Undoes the fixture's setting, to show that the failure is logged even when the debug log is
    // off.
    NVLog::IsEnabled = false;
    // A folder where the file is written first: no one can write there, root included.
    std::filesystem::create_directories(HeartBeatMeasurementCtrl::BeatFilePath().string() + ".tmp/x");
    StartStress();
    Connected();
    OpenPage();
    StartMeasuring();
    Beats({ 60, 61, 62, 61, 60, 62, 61 });
    Click("ShindanButton");
    Frames(2);
    // Exactly one line is expected, so a repeated attempt that logs again would fail the test.
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                  [](const std::string& l) { return l.find("cannot write") != std::string::npos; }),
        1);
    const std::string told = StringTable::GetString("failed_save_beats");
    // Looks at the text on display and not at the history. Toasts are shown one after another, so
    // the wait leaves room for those queued earlier.
    EXPECT_TRUE(FramesUntil([&] { return main->GetToastCtrl()->MessageText->GetText() == told; }, 600));
}

TEST_F(StressScreensTest, TheMainButtonWhileWaitingForTheBandEndsAtOnceAndKeepsTheLastBeatFile)
{
    StartStress();
    {
        // Written before the page is opened, so that any later write by the page would replace the
        // word.
        std::ofstream earlier(HeartBeatMeasurementCtrl::BeatFilePath());
        earlier << "earlier";
    }
    OpenPage();
    Click("ShindanButton");
    ASSERT_TRUE(FramesUntil([this] { return page->GetState() == STATE::WAIT_FOR_START; }, 60)) << "the band is not connected";
    EXPECT_TRUE(Toasted("pause_sync"));
    Click("ShindanButton");
    ASSERT_TRUE(FramesUntil([this] { return page->GetState() == STATE::IDLE; }, 60));
    EXPECT_EQ(Heart().stops, 1) << "detection is stopped though it never started";
    EXPECT_TRUE(Toasted("end_measure"));
    EXPECT_FALSE(ctrl->IsWaitLoadFromBand());
    // No beat was taken, so the page leaves the file of the last measurement alone instead of
    // writing an empty one.
    EXPECT_EQ(BeatFile(), "earlier");
}

TEST_F(StressScreensTest, TimeOutsWhileWaitingForTheBandAndForTheFirstBeat)
{
    StartStress();
    OpenPage();
    Click("ShindanButton");
    // 19 s pass with the page still waiting, and the state must then change within 120 more
    // frames. This places the time-out between 19 and 21 s without tying the test to one frame.
    Frames(19 * 60);
    EXPECT_EQ(page->GetState(), STATE::WAIT_FOR_START);
    ASSERT_TRUE(FramesUntil([this] { return page->GetState() == STATE::IDLE; }, 120));
    EXPECT_TRUE(Toasted("time_out_measure"));
    EXPECT_FALSE(Toasted("end_measure"));
    EXPECT_FALSE(ctrl->IsWaitLoadFromBand());

    // Returns to the top page, since the band is picked there, and waits out the slide before the
    // next click.
    PressBack();
    UntilFront("TopCtrl");
    Connected();
    Click("StressCheckButton");
    UntilFront("HeartBeatMeasurementCtrl");
    StartMeasuring();
    // A sample without a beat does not end the wait for the first beat, so the time-out still
    // comes.
    Heart().queued.push_back({ Sample::HeartStatus::STATE_HEART_BUSY, 0 });
    Frames(19 * 60);
    EXPECT_EQ(page->GetState(), STATE::INIT_HEART_DETECTION);
    ASSERT_TRUE(FramesUntil([this] { return page->GetState() == STATE::IDLE; }, 120));
    EXPECT_TRUE(Toasted("time_out_measure"));
    // The count covers both halves of the test: one stop while waiting for the band and one while
    // waiting for the first beat.
    EXPECT_EQ(Heart().stops, 2);
}

TEST_F(StressScreensTest, LeavingOrGoingToTheBackgroundMidMeasurementDropsItAndReleasesTheBand)
{
    StartStress();
    Connected();
    OpenPage();
    StartMeasuring();
    // Ten beats are enough for stress points, so what follows shows that the measurement is
    // dropped and not merely too short to score.
    Beats({ 60, 61, 62, 61, 60, 62, 61, 60, 61, 62 });
    // Pause and resume come with no frame between them, so the page has to react to the pause
    // itself and still be IDLE after the resume.
    loop.SendApplicationPause(true);
    loop.SendApplicationPause(false);
    ASSERT_TRUE(FramesUntil([this] { return page->GetState() == STATE::IDLE; }, 60));
    EXPECT_FALSE(ctrl->IsWaitLoadFromBand());
    EXPECT_TRUE(page->GetHeartDataList().empty());

    // Back while waiting for the first beat, and history while measuring.
    StartMeasuring();
    PressBack();
    UntilFront("TopCtrl");
    EXPECT_FALSE(Find("HeartBeatMeasurementCtrl")->ActiveSelf());
    EXPECT_FALSE(ctrl->IsWaitLoadFromBand());
    Click("StressCheckButton");
    UntilFront("HeartBeatMeasurementCtrl");
    StartMeasuring();
    // Again more than the eight beats a stress point needs, so an empty store at the end cannot be
    // put down to too few beats.
    Beats({ 60, 61, 62, 61, 60, 62, 61, 60, 61, 62 });
    Click("HistoryButton");
    // Fixed on purpose: longer than a score takes, and still nothing is stored.
    Frames(400);
    EXPECT_FALSE(ctrl->IsWaitLoadFromBand());
    EXPECT_TRUE(Stored().empty()) << "an abandoned measurement stores nothing";
    EXPECT_TRUE(Find("StressCheckHistory")->ActiveSelf());
}

// Opens the measurement page with no band connected. The tests pass shares to ShowPie themselves,
// so the sweep and the score can be checked without a measurement.
class PieTest : public StressScreensTest {
protected:
    void SetUp() override
    {
        StressScreensTest::SetUp();
        StartStress();
        OpenPage();
        pie = Find("pieGraphController")->GetComponent<PieGraphController>();
    }
    PieGraphController* pie = nullptr;
};

TEST_F(PieTest, AllMidSweepsOneFullWedgeAndStores750)
{
    // With the whole share in the third level the score is 750, shown as 75.0, and the bar is
    // scaled to 0.75 of its length.
    page->ShowPie({ 0, 0, 100, 0, 0 });
    ASSERT_TRUE(FramesUntil([this] { return pie->GetState() == PieGraphController::STATE::ENDVIEW; }, 400));
    EXPECT_EQ(pie->GetLastStoredValue(), 750);
    EXPECT_EQ(TextOf("stressScoreLabel"), "75.0");
    EXPECT_EQ(TextOf("PercentLabel0"), "0.0");
    EXPECT_EQ(TextOf("PercentLabel1"), "0.0");
    EXPECT_EQ(TextOf("PercentLabel2"), "100.0");
    EXPECT_EQ(TextOf("PercentLabel3"), "0.0");
    EXPECT_FLOAT_EQ(pie->GetPies()[2].wedge->GetComponent<Image>()->GetFillAmount(), 1.0f);
    EXPECT_FLOAT_EQ(Find("stressBar")->GetRectTransform().LocalScale().x, 0.75f);
    ASSERT_EQ(Stored().size(), 1u);
    EXPECT_EQ(Stored()[0].mStressValue, 750);
}

TEST_F(PieTest, TheTestPieScores587AndWedgesStartWhereTheLastEnds)
{
    // An empty list brings up the built-in test pie, whose score is 587.
    page->ShowPie({});
    EXPECT_EQ(pie->GetPies()[0].wedge->Name().rfind("wedge ", 0), 0u);
    // A wedge is turned back by the sum of the shares before it. The first share is 15 %, so the
    // second wedge starts at -54 degrees; the first three make 90 %, so the fourth starts at -324.
    EXPECT_FLOAT_EQ(pie->GetPies()[1].wedge->GetRectTransform().LocalRotation(), -360 * 0.15f);
    EXPECT_FLOAT_EQ(pie->GetPies()[3].wedge->GetRectTransform().LocalRotation(), -360 * 0.90f);
    ASSERT_TRUE(FramesUntil([this] { return pie->GetState() == PieGraphController::STATE::ENDVIEW; }, 400));
    EXPECT_EQ(pie->GetLastStoredValue(), 587);
    EXPECT_EQ(TextOf("stressScoreLabel"), "58.7");
}

TEST_F(PieTest, HidingDuringTheSweepStoresNothingAndResetsLater)
{
    page->ShowPie({});
    ASSERT_TRUE(FramesUntil([this] { return pie->GetState() == PieGraphController::STATE::INVIEW; }, 100));
    // One second into a sweep of about 4 s, so the pie is hidden well before it would store its
    // score.
    Frames(60);
    Click("ShindanButton");
    EXPECT_EQ(pie->GetState(), PieGraphController::STATE::FADEOUT_WAITING);
    // 60 frames are 1.0 s, just short of the 1.1 s the pie waits after hiding; the 10 frames after
    // the next check bring it to about 1.17 s.
    Frames(60);
    EXPECT_EQ(pie->GetState(), PieGraphController::STATE::FADEOUT_WAITING);
    Frames(10);
    EXPECT_EQ(pie->GetState(), PieGraphController::STATE::IDLE) << "1.1 s after hiding";
    // Longer than the rest of the sweep would have taken, so a store that was only delayed would
    // be seen.
    Frames(300);
    EXPECT_FALSE(pie->GetLastStoredValue());
    EXPECT_TRUE(Stored().empty());
}

TEST_F(PieTest, HidingWhileAFadeInDelayIsPendingStillSweepsAndStores)
{
    page->ShowPie({});
    // 5 frames are less than 0.1 s, well inside the fade-in of about 0.6 s, so its delay is still
    // pending when the pie is hidden.
    Frames(5);
    ASSERT_TRUE(pie->IsStateChangeDelayRunning());
    pie->HidePie();
    ASSERT_TRUE(FramesUntil([this] { return pie->GetState() == PieGraphController::STATE::ENDVIEW; }, 400));
    EXPECT_EQ(pie->GetLastStoredValue(), 587);
}

TEST_F(PieTest, APieLeftDuringItsFadeInStillStoresItsScoreOnce)
{
    // Leaving hides the pie; during the fade-in the hiding waits for the fade-in, so the pie goes
    // on to sweep, with its page no longer stepped. Hidden once its sweep has begun, it is
    // dropped as the close button drops it.
    const struct {
        // At 60 frames a second, 5 frames fall in the fade-in and 150 frames, or 2.5 s, fall in
        // the sweep, which ends at about 4.6 s.
        int framesBeforeLeaving;
        size_t stored;
    } cases[] = { { 5, 1 }, { 150, 0 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.framesBeforeLeaving);
        // Both cases share one database, so the counts are taken relative to this one; the second
        // case starts with the row the first has stored.
        const size_t before = Stored().size();
        page->ShowPie({});
        Frames(c.framesBeforeLeaving);
        ASSERT_NE(pie->GetState(), PieGraphController::STATE::ENDVIEW);
        PressBack();
        ASSERT_TRUE(FramesUntil([this] { return !Find("HeartBeatMeasurementCtrl")->ActiveSelf(); }, 120));
        // Fixed: the sweep ends off the page within this, whether or not it stores.
        Frames(300);
        ASSERT_EQ(Stored().size(), before + c.stored);
        if (c.stored) {
            EXPECT_EQ(Stored().back().mStressValue, 587);
        }
        // Back on the page: nothing is stored again.
        Click("StressCheckButton");
        Frames(300); // fixed on purpose: nothing is stored later either
        EXPECT_EQ(Stored().size(), before + c.stored);
    }
}

TEST_F(PieTest, TheSignOfARowIsShownWithItsShare)
{
    page->ShowPie({});
    ASSERT_TRUE(FramesUntil([this] { return pie->GetState() == PieGraphController::STATE::INVIEW; }, 100));
    // Rows appear one after another during the sweep. The checks run as soon as the first is
    // shown, while the fourth is still hidden.
    ASSERT_TRUE(FramesUntil([this] { return IsActive("PercentLabel0"); }, 60));
    EXPECT_TRUE(IsActive("PercentSign0"));
    EXPECT_FALSE(IsActive("PercentLabel3"));
    EXPECT_FALSE(IsActive("PercentSign3")) << "a \"%\" beside a row that is not shown yet";
    ASSERT_TRUE(FramesUntil([this] { return pie->GetState() == PieGraphController::STATE::ENDVIEW; }, 400));
    for (const char* sign : { "PercentSign0", "PercentSign1", "PercentSign2", "PercentSign3" })
        EXPECT_TRUE(IsActive(sign)) << sign;
}

TEST_F(PieTest, BoxesTouchAndFollowTheLevelProfile)
{
    auto* boxes = Find("stressBoxController")->GetComponent<StressBoxController>();
    // The arguments are the plot's left and bottom, the width of a second, the length in seconds
    // and the height. A box at second 10 therefore stands at -400 + 5 * 10 = -350.
    boxes->SetMetrics(-400, -200, 5, 90, 400);
    Stress relax, hi;
    relax.Level = Stress::StressLevel::Relax;
    hi.Level = Stress::StressLevel::Hi;
    boxes->AddStressData(&relax, 10);
    boxes->AddStressData(&relax, 11);
    boxes->AddStressData(&hi, 12);
    // A null stress point lays no box and leaves the last box's width as it was, hence three boxes
    // after four calls.
    boxes->AddStressData(nullptr, 13);
    const auto& list = boxes->GetStressBoxes();
    ASSERT_EQ(list.size(), 3u);
    // A box is widened to reach the next one, here one second or 5 units on; the last has no
    // follower and stays 1 wide. Relax takes a quarter of the height, 100, and Hi all 400.
    const float xs[] = { 50, 55, 60 }, ws[] = { 5, 5, 1 }, hs[] = { 100, 100, 400 };
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(list[i]->GetRectTransform().LocalPosition().x, xs[i] - 400);
        EXPECT_FLOAT_EQ(list[i]->GetRectTransform().LocalPosition().y, -200);
        EXPECT_FLOAT_EQ(list[i]->GetRectTransform().SizeDelta().x, ws[i]);
        EXPECT_FLOAT_EQ(list[i]->GetRectTransform().SizeDelta().y, hs[i]);
    }
    // Only the height differs from the first call, and that keeps the boxes. The call after it
    // changes the length from 90 to 60, which clears them.
    boxes->SetMetrics(-400, -200, 5, 90, 300);
    EXPECT_EQ(boxes->GetStressBoxes().size(), 3u) << "same position, step and length keep the boxes";
    boxes->SetMetrics(-400, -200, 5, 60, 300);
    EXPECT_TRUE(boxes->GetStressBoxes().empty());
}

TEST_F(PieTest, TheBoxesLevelsAreNamedOnTheirOwnAxisAtThePlotsRightEnd)
{
    auto* boxes = Find("stressBoxController")->GetComponent<StressBoxController>();
    boxes->SetMetrics(-400, -200, 5, 90, 400); // the plot's right end at -400 + 5 * 90 = 50
    const auto& labels = boxes->GetLevelTexts();
    ASSERT_EQ(labels.size(), 4u);
    const char* keys[] = { "relax", "weak", "during", "strength" };
    const float heights[] = { 100, 200, 300, 400 }; // a quarter of the plot per level
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(keys[i]);
        EXPECT_EQ(labels[i]->GetText(), StringTable::GetString(keys[i]));
        const RectTransform& rt = labels[i]->GetRectTransform();
        EXPECT_LT(rt.LocalPosition().x + rt.SizeDelta().x / 2, 50) << "inside the plot";
        // Each label has to lie within its own level's band of 100. For the second level that is
        // between -100 and 0.
        EXPECT_LT(rt.LocalPosition().y, -200 + heights[i]) << "under the top of its level's boxes";
        EXPECT_GT(rt.LocalPosition().y, -200 + heights[i] - 100);
    }
    boxes->SetMetrics(-400, -200, 5, 60, 200);
    EXPECT_EQ(boxes->GetLevelTexts().size(), 4u) << "laid again, not made again";
    // The list is held by reference, so labels[3] is read after the second call; its top limit has
    // moved from 200 down to 0.
    EXPECT_LT(labels[3]->GetRectTransform().LocalPosition().y, -200 + 200);
}

class HistoryTest : public StressScreensTest {
protected:
    // Needs the measurement page in front, since the history button is there. It waits for the
    // slide and then fills history.
    void OpenHistory()
    {
        Click("HistoryButton");
        UntilFront("StressCheckHistory");
        history = Find("StressCheckHistory")->GetComponent<StressCheckHistory>();
        ASSERT_TRUE(history->Owner().ActiveSelf());
    }
    // Joins each row's time and score into one string, so a single comparison checks the count,
    // the order and the text of the rows.
    std::vector<std::string> Rows()
    {
        std::vector<std::string> rows;
        for (HistoryDataPanel* p : Find("ScrollView")->GetComponent<HistoryScrollView>()->GetPanels())
            rows.push_back(p->TimeText->GetText() + "=" + p->StepText->GetText());
        return rows;
    }
    StressCheckHistory* history = nullptr;
};

TEST_F(HistoryTest, AnEmptyStoreShowsNoDataAndNoMonthButtons)
{
    StartStress();
    OpenPage();
    OpenHistory();
    EXPECT_FALSE(Find("DateButtonL")->ActiveSelf());
    EXPECT_FALSE(Find("DateButtonR")->ActiveSelf());
    EXPECT_TRUE(Find("NoDataText")->ActiveSelf());
    EXPECT_EQ(TextOf("DateText"), "May 2024");
    EXPECT_TRUE(Rows().empty());
}

TEST_F(HistoryTest, MonthsStepAcrossTheYearAndEndToTheSecond)
{
    // Set before the scene loads, so the history opens on January 2020, which is also the last
    // month that can be reached.
    Clock::SetLocal(DateTime(2020, 1, 15, 12, 0, 0));
    StartStress();
    // The stamps lie on the edges of the months: this one and the next are one second apart and
    // must land in different lists.
    DB().AddStressCheckHistoryData(DateTime(2019, 11, 30, 23, 59, 59), 250);
    DB().AddStressCheckHistoryData(DateTime(2019, 12, 1, 0, 0, 0), 587);
    DB().AddStressCheckHistoryData(DateTime(2019, 12, 14, 21, 7, 0), 1000);
    DB().AddStressCheckHistoryData(DateTime(2019, 12, 31, 23, 59, 59), 600);
    DB().AddStressCheckHistoryData(DateTime(2020, 1, 1, 0, 0, 0), 700);
    OpenPage();
    OpenHistory();
    EXPECT_EQ(TextOf("DateText"), "January 2020");
    EXPECT_EQ(Rows(), (std::vector<std::string> { "Jan 1, 12:00\u202FAM=70.0" }));
    EXPECT_FALSE(Find("DateButtonR")->ActiveSelf());
    Click("DateButtonL");
    EXPECT_EQ(TextOf("DateText"), "December 2019");
    EXPECT_EQ(Rows(), (std::vector<std::string> { "Dec 1, 12:00\u202FAM=58.7", "Dec 14, 9:07\u202FPM=100.0", "Dec 31, 11:59\u202FPM=60.0" }));
    auto& panels = Find("ScrollView")->GetComponent<HistoryScrollView>()->GetPanels();
    const Color c1 = ColorSet::GetColor("GRID_COLOR1"), c0 = ColorSet::GetColor("GRID_COLOR0");
    // Row colours alternate, starting with GRID_COLOR1 on the first row.
    EXPECT_EQ(panels[0]->GetComponent<Image>()->GetColor(), c1);
    EXPECT_EQ(panels[1]->GetComponent<Image>()->GetColor(), c0);
    EXPECT_EQ(panels[2]->GetComponent<Image>()->GetColor(), c1);
    const float h = Find("HistoryDataPanel")->GetRectTransform().Size().y;
    // The content is as tall as its rows, with no gaps: three rows give 3 * h, and the third
    // starts at -2 * h.
    EXPECT_FLOAT_EQ(Find("StressCheckHistory/ListCard_NVC_TOP_BG0/ScrollView/Content")->GetRectTransform().Size().y, 3 * h);
    EXPECT_FLOAT_EQ(panels[2]->Owner().GetRectTransform().LocalPosition().y, -2 * h);
    Click("DateButtonL");
    EXPECT_EQ(TextOf("DateText"), "November 2019");
    EXPECT_EQ(Rows(), (std::vector<std::string> { "Nov 30, 11:59\u202FPM=25.0" }));
    EXPECT_FALSE(Find("DateButtonL")->ActiveSelf()) << "the oldest month";
    // Called directly, because the button is hidden on the oldest month. The method has to keep to
    // the limit by itself, and so does PushDateRight on the current month below.
    history->PushDateLeft();
    EXPECT_EQ(TextOf("DateText"), "November 2019");
    Click("DateButtonR");
    Click("DateButtonR");
    EXPECT_EQ(TextOf("DateText"), "January 2020");
    history->PushDateRight();
    EXPECT_EQ(TextOf("DateText"), "January 2020");
}

TEST_F(HistoryTest, AWeekMonthOrYearTakesTheMonthBarAndCountsTheChecks)
{
    Clock::SetLocal(DateTime(2020, 1, 15, 12, 0, 0));
    StartStress();
    // One check in the last second of 2019 and two in January 2020, so a year boundary off by a
    // second would change both counts.
    DB().AddStressCheckHistoryData(DateTime(2019, 12, 31, 23, 59, 59), 600);
    DB().AddStressCheckHistoryData(DateTime(2020, 1, 1, 0, 0, 0), 700);
    DB().AddStressCheckHistoryData(DateTime(2020, 1, 14, 8, 0, 0), 800);
    OpenPage();
    OpenHistory();
    PeriodView* period = history->Owner().GetComponent<PeriodView>();
    ASSERT_NE(period, nullptr);
    EXPECT_TRUE(Find("StressCheckHistory/ListCard_NVC_TOP_BG0")->ActiveSelf());
    EXPECT_FALSE(Find("DateButtonR")->ActiveSelf()) << "the current month";
    EXPECT_EQ(TextOf("StressCheckHistory/PeriodSelect/DayButton/Label"), StringTable::GetString("period_list"))
        << "the page's own view is the month's list";

    Click("StressCheckHistory/PeriodSelect/YearButton");
    EXPECT_FALSE(Find("StressCheckHistory/ListCard_NVC_TOP_BG0")->ActiveSelf());
    EXPECT_EQ(TextOf("DateText"), DisplayFormat::Current().Year(2020));
    EXPECT_EQ(period->GetSummary().checks, 2);
    // The mean of 700 and 800, still in stored tenths; the chart further down shows its values
    // divided by ten.
    EXPECT_DOUBLE_EQ(period->GetSummary().meanScore, 750);
    EXPECT_TRUE(Find("DateButtonL")->ActiveSelf()) << "a year back is always a period";
    EXPECT_FALSE(Find("DateButtonR")->ActiveSelf());
    Click("DateButtonL");
    EXPECT_EQ(TextOf("DateText"), DisplayFormat::Current().Year(2019));
    EXPECT_EQ(period->GetSummary().checks, 1);
    // The chart shows scores in tenths, as the list does.
    const auto& points = period->Chart->GetData().points;
    ASSERT_EQ(points.size(), 12u);
    // A year has one point per month, so index 11 is December, and its only score of 600 is shown
    // as 60.0.
    EXPECT_TRUE(points[11].hasData);
    EXPECT_FLOAT_EQ(points[11].value, 60.0f);
    // Steps to 2018, before the oldest check. Years can go on back past the data, unlike the list
    // of months.
    Click("DateButtonL");
    EXPECT_EQ(period->GetSummary().checks, 0) << "a year without checks";

    // Back to the list: on the oldest month at the earliest, with its own buttons.
    Click("StressCheckHistory/PeriodSelect/DayButton");
    EXPECT_TRUE(Find("StressCheckHistory/ListCard_NVC_TOP_BG0")->ActiveSelf());
    // 2018 has no checks, so the list moves forward to the oldest month that has one, December
    // 2019.
    EXPECT_EQ(history->GetCurrentYear(), 2019);
    EXPECT_EQ(history->GetCurrentMonth(), 12);
    EXPECT_FALSE(Find("DateButtonL")->ActiveSelf());
    EXPECT_EQ(Rows(), (std::vector<std::string> { "Dec 31, 11:59\u202FPM=60.0" }));
}

} // namespace
} // namespace nv

/*
 * Runs one timed heart-beat measurement as a state machine: button handlers set mState, and Update
 * carries out the step for that state once per frame. A run passes from waiting for the band to
 * starting detection, then to polling samples until the first real beat, and on to timed
 * recording. Each real beat goes into heartDataList, through the analyser and onto the graph, all
 * stamped with currentTime. END_HEART_DETECTINON stops the band, draws the pie if the analyser has
 * a result, and saves the beats. Two flags, mHoldingBand and mDetecting, record what is still owed
 * to the band, so every way out can undo it.
 */
#include "stress/screens/HeartBeatMeasurementCtrl.h"

#include "band/NVLog.h"
#include "band/Norvane.h"
#include "charts/GridLinesController.h"
#include "connection/ctrl/NorvaneCtrl.h"
#include "engine/core/Bind.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Polyline.h"
#include "engine/ui/Text.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/DebugLog.h"
#include "platform/Format.h"
#include "platform/display/DisplayFormat.h"
#include "storage/savedata/SaveData.h"
#include "stress/screens/StressBoxController.h"
#include "ui/dialogs/ToastCtrl.h"
#include "ui/dialogs/ValueDialogCtrl.h"
#include "ui/localization/ColorSet.h"
#include "ui/localization/StringTable.h"
#include "ui/screen/ScreenHost.h"
#include "ui/screen/UtilScreen.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <fstream>
#include <system_error>

namespace nv {

namespace sc = Quintrel::StressCheck;

namespace {
    // Carries the tick count over as it is, with no time zone or unit conversion.
    sc::LocalDateTime ToAnalyzerTime(DateTime t) { return sc::LocalDateTime { sc::Ticks { t.Ticks() } }; }

    // Gives null when the object or its ScreenCtrl is missing; the handlers that open these pages
    // test for that.
    ScreenCtrl* FindPage(const GameObject& anchor, const char* name)
    {
        GameObject* o = detail::FindInSceneOf(anchor, name);
        return o ? o->GetComponent<ScreenCtrl>() : nullptr;
    }
} // namespace

// Has to run before Awake, which insists that both pointers are set.
void HeartBeatMeasurementCtrl::Connect(const ScreenServices& services)
{
    main = &services.Host();
    norvaneCtrl = &services.Require<nv::NorvaneCtrl>(*this);
}

void HeartBeatMeasurementCtrl::Awake()
{
    RequireConnected(*this, main, "screen host");
    RequireConnected(*this, norvaneCtrl, "band connection controller");
    bpmText = Bind<Text>("bpmText");
    lengthText = Bind<Text>("lengthText");
    lengthButton = Bind<GameObject>("lengthButton");
    measureButtonText = Bind<Text>("measureButtonText");
    circleAnimator = Bind<Animator>("Circle");
    lineRenderer = Bind<Polyline>("lineRenderer");
    graphRect = Bind<RectTransform>("graphRect");
    gridController = Bind<GridLinesController>("gridController");
    stressBoxController = Bind<StressBoxController>("stressBoxController");
    pieGraphController = Bind<PieGraphController>("pieGraphController");
    KansyuText = Bind<Text>("KansyuText");
    InfoTextCtrl = FindPage(Owner(), "InfoTextCtrl");
    StressCheckHistory = FindPage(Owner(), "StressCheckHistory");

    // These handlers capture this, so they serve this instance only; a copy gets its own when its
    // Awake runs.
    Bind<Button>("ShindanButton")->OnClick = [this] { OnShindanButtonClicked(); };
    Bind<Button>("lengthButton")->OnClick = [this] { OnLengthButtonClicked(); };
    Bind<Button>("BackButton")->OnClick = [this] { OnBackButtonClicked(); };
    Bind<Button>("InfoButton")->OnClick = [this] { OnInfoButtonClicked(); };
    Bind<Button>("HistoryButton")->OnClick = [this] { OnHistoryClicked(); };

}

void HeartBeatMeasurementCtrl::Start()
{
    // Here rather than in Awake: the grid and the boxes are bound once their own Awake has run.
    // The label is the layout's; a localizer on it would put it back whenever the page shows.
    mMeasureButtonLabel = StringTable::GetString("button_start_measure");
    lineRenderer->SetColor(ColorSet::GetColor("STRESS_GRAPH_LINE"));
    heartDataList.clear();
    circleAnimator->SetTrigger("START");
    circleAnimator->SetFloat("SPEED", 0);
    MakeAnalyzer();
    KansyuText->SetText("");
    ResetUI();
}

void HeartBeatMeasurementCtrl::RemapReferences(const CloneMap& map)
{
    (void)map;
    // Bound again by Awake; a copy measures on its own.
    stressAnalyzer.reset();
    heartDataList.clear();
}

// Age and gender are read once, here. A later change of profile takes effect only when a new
// analyser is made, which happens after ResetVariables has dropped the old one.
void HeartBeatMeasurementCtrl::MakeAnalyzer()
{
    const auto profile = SaveData::GetProfile();
    const int age = profile->GetAge();
    NVLog::D("age = {0}", DebugLog::Health(Format("{0}", age)));
    stressAnalyzer = std::make_unique<sc::StressAnalyzer>(age, profile->isMan ? sc::Gender::Male : sc::Gender::Female);
}

// ---------------------------------------------------------------------------------------------
// User actions

void HeartBeatMeasurementCtrl::OnShindanButtonClicked()
{
    // One button serves as start, stop and close, depending on the state. A stop only sets
    // END_HEART_DETECTINON; the band is stopped by StepEndHeartDetection on a following Update,
    // which can repeat the attempt if the band refuses.
    switch (mState) {
    case STATE::IDLE:
        StartMeasurement();
        break;
    case STATE::SHOWING_PIE_GRAPH:
        pieGraphController->HidePie();
        measureButtonText->SetText(mMeasureButtonLabel);
        bpmText->SetText(StringTable::GetString("start_measure"));
        lengthButton->SetActive(true);
        lengthText->Owner().SetActive(true);
        mState = STATE::IDLE;
        break;
    case STATE::WAIT_FOR_LENGTH_DIALOG_RESULT:
    case STATE::INITIALIZE_WAIT_FOR_START:
    case STATE::WAIT_FOR_START:
    case STATE::START_HEART_DETECTION:
    case STATE::END_HEART_DETECTINON:
    case STATE::DURING_HEART_DETECTION:
    case STATE::INIT_HEART_DETECTION:
    case STATE::TIMEOUT_HEARTDETECTION:
        mState = STATE::END_HEART_DETECTINON;
        break;
    }
}

// Asks the band controller to hold back its periodic load before detection is requested.
// mHoldingBand remembers the request, so ReleaseBand can undo it from whichever path ends the
// measurement.
void HeartBeatMeasurementCtrl::StartMeasurement()
{
    norvaneCtrl->SetWaitLoadFormBand(true);
    mHoldingBand = true;
    ShowToast("pause_sync");
    lengthButton->SetActive(false);
    measureButtonText->SetText(StringTable::GetString("stop"));
    bpmText->SetText(StringTable::GetString("waiting"));
    ResetGraph();
    mState = STATE::INITIALIZE_WAIT_FOR_START;
}

void HeartBeatMeasurementCtrl::OnLengthButtonClicked()
{
    if (mState != STATE::IDLE)
        return;
    // Show delivers no result here: StepLengthDialog polls the dialog each frame while the state
    // is WAIT_FOR_LENGTH_DIALOG_RESULT. The maximum is passed before the minimum.
    main->ValueDialog().Show(StringTable::GetString("time_calculate"), measurementLength, LENGTH_MAX, LENGTH_MIN, LENGTH_STEP,
        StringTable::GetString("second"));
    mState = STATE::WAIT_FOR_LENGTH_DIALOG_RESULT;
}

// Resets before closing, so that no detection goes on behind a page that is leaving. The info and
// history buttons follow the same order.
void HeartBeatMeasurementCtrl::OnBackButtonClicked()
{
    ResetAll();
    main->CloseCurrentScreen();
}

void HeartBeatMeasurementCtrl::OnInfoButtonClicked()
{
    ResetAll();
    if (InfoTextCtrl)
        main->Open(InfoTextCtrl);
}

void HeartBeatMeasurementCtrl::OnHistoryClicked()
{
    ResetAll();
    if (StressCheckHistory)
        main->Open(StressCheckHistory);
}

void HeartBeatMeasurementCtrl::ShowPie(const PieGraphController::PieStats& stats)
{
    pieGraphController->DrawPie(stats);
    ShowResultOnly();
}

// Also sets the state in which the main button closes the pie. The length objects hidden here are
// shown again by that button or by ResetUI.
void HeartBeatMeasurementCtrl::ShowResultOnly()
{
    // The prompt and the length belong to the next measurement, which Close leads back to.
    bpmText->SetText(StringTable::GetString("end_measure"));
    lengthButton->SetActive(false);
    lengthText->Owner().SetActive(false);
    measureButtonText->SetText(StringTable::GetString("close"));
    mState = STATE::SHOWING_PIE_GRAPH;
}

void HeartBeatMeasurementCtrl::OnApplicationPause(bool paused)
{
    if (!paused || !Owner().ActiveInHierarchy())
        return;
    // Only a detection under way is dropped when the app is paused; a wait for the band or an open
    // length dialog is left as it is.
    if (mState == STATE::DURING_HEART_DETECTION || mState == STATE::INIT_HEART_DETECTION
        || mState == STATE::TIMEOUT_HEARTDETECTION) {
        // ResetAll comes first because it chooses what to undo from mState, which ResetVariables
        // sets to IDLE.
        ResetAll();
        ResetVariables();
    }
}

void HeartBeatMeasurementCtrl::CloseScreen()
{
    // Whatever way the page left, the band's periodic load must not stay held back.
    if (mState != STATE::IDLE && mState != STATE::SHOWING_PIE_GRAPH)
        ResetAll();
    // Does nothing if ResetAll has already released the band, but covers the IDLE and pie states,
    // for which ResetAll is skipped above.
    ReleaseBand();
    ResetVariables();
}

// ---------------------------------------------------------------------------------------------
// The state machine

void HeartBeatMeasurementCtrl::Update(float dt)
{
    // Returns at once, since the reset has changed the state and the page is closing; no step may
    // run after that.
    if (Util::IsPushAndroidBackButton()) {
        OnBackButtonClicked();
        return;
    }
    // The band's beats are polled every frame while a measurement starts and runs.
    if (mState != STATE::IDLE && mState != STATE::WAIT_FOR_LENGTH_DIALOG_RESULT && mState != STATE::SHOWING_PIE_GRAPH)
        KeepLoopAwake();
    switch (mState) {
    case STATE::IDLE:
    case STATE::SHOWING_PIE_GRAPH:
        break;
    case STATE::WAIT_FOR_LENGTH_DIALOG_RESULT:
        StepLengthDialog();
        break;
    case STATE::INITIALIZE_WAIT_FOR_START:
        currentTime = 0;
        isTimeOut = false;
        mState = STATE::WAIT_FOR_START;
        break;
    case STATE::WAIT_FOR_START:
        StepWaitForStart(dt);
        break;
    case STATE::START_HEART_DETECTION:
        StepStartHeartDetection();
        break;
    case STATE::INIT_HEART_DETECTION:
    case STATE::DURING_HEART_DETECTION:
        StepDetection(dt);
        break;
    // Passes through END_HEART_DETECTINON like a normal end, so the band is stopped and released
    // in one place. isTimeOut keeps the end toast from following the timeout toast.
    case STATE::TIMEOUT_HEARTDETECTION:
        ShowToast("time_out_measure");
        isTimeOut = true;
        mState = STATE::END_HEART_DETECTINON;
        break;
    case STATE::END_HEART_DETECTINON:
        StepEndHeartDetection();
        break;
    }
}

// NONE means the dialog is still open, so the state stays. OK takes the new length and lays the
// graph out again, because the time axis is scaled to it; CANCEL keeps the old length.
void HeartBeatMeasurementCtrl::StepLengthDialog()
{
    ValueDialogCtrl& dialog = main->ValueDialog();
    switch (dialog.GetResult()) {
    case ValueDialogCtrl::RESULT::NONE:
        return;
    case ValueDialogCtrl::RESULT::OK:
        measurementLength = dialog.GetValue();
        ShowLengthText(measurementLength);
        ResetGraph();
        break;
    case ValueDialogCtrl::RESULT::CANCEL:
        break;
    }
    mState = STATE::IDLE;
}

void HeartBeatMeasurementCtrl::StepWaitForStart(float dt)
{
    // currentTime serves here as the waiting clock, zeroed by INITIALIZE_WAIT_FOR_START. Detection
    // begins only once the controller reports UPDATED or UPLOADING; after more than 20 seconds the
    // wait is given up.
    currentTime += dt;
    if (currentTime > CONNECTION_TIMEOUT) {
        isTimeOut = true;
        NVLog::D("TimeOut - Could not start HeartDetection.");
        mState = STATE::TIMEOUT_HEARTDETECTION;
    } else if (DEBUG_PIE_GRAPH) {
        ShowPie(PieGraphController::PieStats {});
    } else if (norvaneCtrl->GetState() == NorvaneCtrl::STATE::UPDATED
        || norvaneCtrl->GetState() == NorvaneCtrl::STATE::UPLOADING) {
        mState = STATE::START_HEART_DETECTION;
    }
}

void HeartBeatMeasurementCtrl::StepStartHeartDetection()
{
    heartDataList.clear();
    isTimeOut = false;
    stressCheckIsStarted = false;
    currentTime = 0;
    // The range and the beat list are emptied before ResetGraph, which derives the grid and the
    // metrics from both; otherwise the new graph would start on the previous measurement's scale.
    mRange = BpmRange {};
    initDataReceivedCounter = 0;
    ResetGraph();
    RedrawLine();
    stressBoxController->ClearStressBoxes();
    // Without a band nothing is started, yet the state still advances; StepDetection then finds no
    // samples and its clock ends the wait.
    if (auto band = Band()) {
        band->StartDetectHeart();
        mDetecting = true;
    }
    circleAnimator->SetTrigger("FLOW");
    circleAnimator->SetFloat("SPEED", 0);
    mState = STATE::INIT_HEART_DETECTION;
}

// Serves both detection states. In INIT_HEART_DETECTION the clock counts the wait for a real beat;
// ProcessBeat sets it back to 0 at the first one, and from then on it is the measurement's time.
void HeartBeatMeasurementCtrl::StepDetection(float dt)
{
    currentTime += dt;
    if (mState == STATE::INIT_HEART_DETECTION && currentTime > CONNECTION_TIMEOUT) {
        mState = STATE::TIMEOUT_HEARTDETECTION;
        return;
    }
    // currentTime already includes this frame, so the test looks one frame ahead and no beat is
    // stamped later than the chosen length. With length 90 and dt 0.5, a frame at 89.5 still reads
    // samples, as 90.0 is not above 90; the frame at 90.0 ends the measurement.
    if (currentTime + dt > static_cast<float>(measurementLength)) {
        mState = STATE::END_HEART_DETECTINON;
        return;
    }
    // The remaining time is cut to whole seconds: 90 - 0.4 = 89.6 is shown as 89.
    if (mState == STATE::DURING_HEART_DETECTION)
        ShowLengthText(static_cast<int>(static_cast<float>(measurementLength) - currentTime));
    ProcessSamples();
}

// If the band refuses to stop, the method returns with mState unchanged and Update calls it again.
// Everything below that return therefore runs once per measurement, while the STOP trigger is set
// on each try.
void HeartBeatMeasurementCtrl::StepEndHeartDetection()
{
    circleAnimator->SetTrigger("STOP");
    auto band = Band();
    if (band && !band->StopDetectHeart())
        return; // retried next frame
    mDetecting = false;
    if (!isTimeOut)
        ShowToast("end_measure");
    ReleaseBand();
    // Restores the idle look first; if a pie is drawn, ShowResultOnly replaces it at the end.
    lengthButton->SetActive(true);
    ShowLengthText(measurementLength);
    bpmText->SetText(StringTable::GetString("start_measure"));
    measureButtonText->SetText(mMeasureButtonLabel);
    // The beats are written only when one reached the analyser: an end before the first beat
    // keeps the previous measurement's file.
    const bool hadBeats = stressCheckIsStarted;
    bool drawn = false;
    if (stressCheckIsStarted) {
        stressCheckIsStarted = false;
        // Stop can give no stats. Then no pie is drawn and the screen returns to IDLE, but the
        // beats are still saved, because hadBeats was copied before the flag was cleared.
        if (std::optional<sc::Stress::Stats> stats = stressAnalyzer->Stop()) {
            std::vector<NorvaneDB::StressCheckBeat> beats;
            beats.reserve(heartDataList.size());
            for (const HeartDataWithTimeStamp& beat : heartDataList)
                beats.push_back({ beat.time, beat.data, static_cast<int>(beat.status) });
            pieGraphController->DrawPie(*stats, std::move(beats));
            drawn = true;
        }
    }
    if (hadBeats)
        SaveDataToPersistentDataPath();
    if (drawn)
        ShowResultOnly();
    else
        mState = STATE::IDLE;
}

// ---------------------------------------------------------------------------------------------
// Beats

void HeartBeatMeasurementCtrl::ProcessSamples()
{
    auto band = Band();
    if (!band)
        return;
    // Works on a local copy of the list. Beats that arrive in the same batch share one time stamp,
    // since currentTime moves only once per frame.
    const std::vector<Norvane::HeartData> samples = band->GetHeartDataList();
    for (const Norvane::HeartData& sample : samples)
        ProcessBeat(sample);
}

void HeartBeatMeasurementCtrl::ProcessBeat(const Norvane::HeartData& sample)
{
    // Values 0 and 1 are not treated as beats. Before the first real beat they drive the counter
    // shown to the user; afterwards they are skipped without touching the list, the analyser or
    // the graph.
    if (sample.data == 0 || sample.data == 1) {
        if (mState == STATE::INIT_HEART_DETECTION) {
            ++initDataReceivedCounter;
            bpmText->SetText(StringTable::GetString("to_rest") + " " + DisplayFormat::Current().Integer(initDataReceivedCounter));
        }
        return;
    }
    const int value = sample.data;
    if (mState == STATE::INIT_HEART_DETECTION) {
        initDataReceivedCounter = 0;
        // The first real beat becomes time zero, so waiting does not use up the measurement. This
        // must come before the beat is stored below, which gives the first entry time 0.
        currentTime = 0;
        circleAnimator->SetTrigger("START");
        mState = STATE::DURING_HEART_DETECTION;
    }
    bpmText->SetText(DisplayFormat::Current().BeatsPerMinute(value));
    heartDataList.emplace_back(sample.heartStatus, value, currentTime);
    // The animation runs at normal speed for 60 bpm; 90 bpm gives 90 / 60 = 1.5.
    circleAnimator->SetFloat("SPEED", static_cast<float>(value) / REFERENCE_BPM);
    // No box is added when the analyser returns null for this beat; the beat itself stays in the
    // list and is drawn.
    if (auto point = UpdateStressData(value, currentTime))
        stressBoxController->AddStressData(point.get(), currentTime);
    else
        NVLog::D("Stress was null");
    UpdateGraph();
}

// Starts the analyser lazily on the first beat, so stressCheckIsStarted also tells
// StepEndHeartDetection whether there is anything to evaluate. The analyser gets wall-clock time,
// whereas the graph uses seconds since the first beat.
std::shared_ptr<const sc::Stress> HeartBeatMeasurementCtrl::UpdateStressData(int bpm, float time)
{
    (void)time;
    if (!stressAnalyzer)
        MakeAnalyzer();
    if (!stressCheckIsStarted) {
        stressAnalyzer->Start();
        stressCheckIsStarted = true;
    }
    sc::HR hr;
    hr.Bpm = bpm;
    hr.Time = ToAnalyzerTime(Clock::Now());
    return stressAnalyzer->Add(hr);
}

// ---------------------------------------------------------------------------------------------
// The graph

void HeartBeatMeasurementCtrl::SetGraphMetrics()
{
    const Vector2 size = graphRect->Size();
    const BpmRange shown = mRange.DisplayRange(heartDataList);
    mMetrics = HeartBeatGraphMetrics::Compute(size.x, size.y, measurementLength, shown.min, shown.max);
}

// Empties the line and lays out grid and boxes for the current length and bpm range. Callers that
// still want the beats shown must call RedrawLine afterwards.
void HeartBeatMeasurementCtrl::ResetGraph()
{
    lineRenderer->SetPoints({});
    lineRenderer->SetVerticesDirty();
    // Must precede SetMetrics below, which passes these values on; stale ones would put the boxes
    // out of step with the line.
    SetGraphMetrics();
    const BpmRange shown = mRange.DisplayRange(heartDataList);
    gridController->DrawGlidLines(shown.min, shown.max);
    // The last argument is the height left between the two vertical margins: a height of 400 with
    // margins of 20 gives 360.
    stressBoxController->SetMetrics(mMetrics.graphX0, mMetrics.graphY0, mMetrics.graphHorizontalStep,
        static_cast<float>(measurementLength), mMetrics.graphHeight - 2 * mMetrics.graphVerticalMargin);
}

void HeartBeatMeasurementCtrl::UpdateGraph()
{
    // Taken after the new beat was stored but before Update, so the comparison below shows what
    // the change of mRange did to the drawn range.
    const BpmRange shownBefore = mRange.DisplayRange(heartDataList);
    const bool changed = mRange.Update(heartDataList);
    // While the rule's range is empty the drawn range may still hold the data; re-lay only for a
    // change of what is drawn or of the rule's range.
    if (changed || !(mRange.DisplayRange(heartDataList) == shownBefore))
        ResetGraph();
    // Needed even after ResetGraph, which has emptied the line; the points are then computed with
    // the new metrics.
    RedrawLine();
}

// Recomputes every point from heartDataList, since a change of range moves the earlier beats too.
void HeartBeatMeasurementCtrl::RedrawLine()
{
    std::vector<Vector2> points;
    points.reserve(heartDataList.size());
    for (const HeartDataWithTimeStamp& beat : heartDataList) {
        if (beat.data == 0) {
            NVLog::D("The HeartDataWithTimeStamp in the list wass 0.");
            continue;
        }
        const Vector2 p = mMetrics.Position(beat.time, beat.data);
        // A position that is not finite is left out instead of being handed to the line.
        if (std::isfinite(p.x) && std::isfinite(p.y))
            points.push_back(p);
    }
    lineRenderer->SetPoints(std::move(points));
    lineRenderer->SetVerticesDirty();
}

// ---------------------------------------------------------------------------------------------
// Resets

void HeartBeatMeasurementCtrl::ResetUI()
{
    ShowLengthText(measurementLength);
    measureButtonText->SetText(mMeasureButtonLabel);
    bpmText->SetText(StringTable::GetString("start_measure"));
    ResetGraph();
    stressBoxController->ClearStressBoxes();
    circleAnimator->SetTrigger("START");
    circleAnimator->SetFloat("SPEED", 0);
    lengthButton->SetActive(true);
    lengthText->Owner().SetActive(true);
}

// Brings the page back to IDLE from any state. A finished result is closed the way its button
// would do it; an unfinished measurement is abandoned without evaluation.
void HeartBeatMeasurementCtrl::ResetAll()
{
    if (mState == STATE::DURING_HEART_DETECTION || mState == STATE::INIT_HEART_DETECTION
        || mState == STATE::TIMEOUT_HEARTDETECTION || mDetecting) {
        // If the stop fails, mDetecting stays true, so a later ResetAll tries again even when the
        // state is already IDLE.
        if (auto band = Band(); band && band->StopDetectHeart())
            mDetecting = false;
    }
    // The band is held from the start button on, also while waiting for it.
    ReleaseBand();
    if (mState == STATE::SHOWING_PIE_GRAPH) {
        OnShindanButtonClicked();
    } else if (mState != STATE::IDLE) {
        // The page stays live while it slides away: a measurement left half-way is dropped here
        // rather than ended, so that it shows no pie and stores nothing.
        stressCheckIsStarted = false;
        circleAnimator->SetTrigger("STOP");
        mState = STATE::IDLE;
    }
    ResetGraph();
    ResetUI();
}

// Can be called repeatedly: the flag makes sure the hold is lifted only if this screen asked for
// it, and once per request.
void HeartBeatMeasurementCtrl::ReleaseBand()
{
    if (!mHoldingBand)
        return;
    norvaneCtrl->SetWaitLoadFormBand(false);
    mHoldingBand = false;
}

void HeartBeatMeasurementCtrl::ResetVariables()
{
    currentTime = 0;
    mRange = BpmRange {};
    initDataReceivedCounter = 0;
    isTimeOut = false;
    stressCheckIsStarted = false;
    mState = STATE::IDLE;
    // Dropping the analyser is allowed here because UpdateStressData makes a new one when it finds
    // none.
    stressAnalyzer.reset();
    heartDataList.clear();
    measureButtonText->SetText(mMeasureButtonLabel);
}

// ---------------------------------------------------------------------------------------------
// Texts and the beat file

void HeartBeatMeasurementCtrl::ShowLengthText(int seconds)
{
    lengthText->SetText(DisplayFormat::Current().Seconds(seconds));
}

void HeartBeatMeasurementCtrl::ShowToast(const char* key) { main->Toast().ShowToast(StringTable::GetString(key)); }

// Beats keep the order in which they arrived; an empty list gives just the final line break.
std::string HeartBeatMeasurementCtrl::BeatFileText(const std::vector<HeartDataWithTimeStamp>& beats)
{
    std::string text;
    for (const HeartDataWithTimeStamp& beat : beats)
        text += beat.ToCSV() + "\n\r";
    // One more platform line break after the last line.
    text += "\n";
    return text;
}

std::filesystem::path HeartBeatMeasurementCtrl::BeatFilePath() { return Quintrel::StressCheck::BeatFilePath(AppPaths::DataDir()); }

void HeartBeatMeasurementCtrl::SaveDataToPersistentDataPath()
{
    const std::filesystem::path path = BeatFilePath();
    // The temporary file lies in the same folder as the target, so the rename below stays within
    // one file system.
    const std::filesystem::path temporary = path.string() + ".tmp";
    std::error_code ec;
    // An error here is not examined; if the folder is missing, open fails and the failure is
    // reported there.
    std::filesystem::create_directories(path.parent_path(), ec);
    {
        // The beats are the user's health data: for the owner alone, whatever the umask and
        // whoever made the folder, and also when an earlier temporary file was left wider.
        const std::string text = BeatFileText(heartDataList);
        // The mode passed to open applies only to a newly created file, so fchmod sets it on an
        // existing one as well. O_TRUNC discards leftovers of an earlier attempt.
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        bool written = fd >= 0 && ::fchmod(fd, 0600) == 0;
        // write may take fewer bytes than offered: of 1000 bytes it may take 600, and the next
        // round offers the remaining 400. An interrupted call is repeated; any other error, or a
        // result of 0, ends the loop as a failure.
        for (size_t done = 0; written && done < text.size();) {
            const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            written = n > 0;
            done += written ? static_cast<size_t>(n) : 0;
        }
        // A write error may surface only at close, so a failed close counts as a failed save.
        if (fd >= 0 && ::close(fd) != 0)
            written = false;
        if (!written) {
            NVLog::E("HeartBeatMeasurementCtrl: cannot write {0}", temporary.string());
            std::filesystem::remove(temporary, ec);
            ShowToast("failed_save_beats");
            return;
        }
    }
    // The earlier file is replaced only by a complete one.
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        // Logged before the clean-up, because remove overwrites ec.
        NVLog::E("HeartBeatMeasurementCtrl: cannot replace {0}: {1}", path.string(), ec.message());
        std::filesystem::remove(temporary, ec);
        ShowToast("failed_save_beats");
    }
}

// Callers keep the returned shared_ptr while they use the band, so the driver stays alive for that
// time; they must test it for null.
std::shared_ptr<Norvane> HeartBeatMeasurementCtrl::Band() const { return norvaneCtrl ? norvaneCtrl->GetDriver() : nullptr; }

} // namespace nv

/*
 * Turns four percentages into wedge copies that open one after another, then shows and stores the
 * resulting score. DrawPie clears the previous pie, dresses the new wedges and enters FADEIN; from
 * there Update steps through STARTVIEW, INVIEW and SHOWBARATTHEEND to ENDVIEW, waiting between the
 * first states through a single delay routine. The sweep ends either in Sweep or, when the page is
 * left early, in FinishSweep, and both ways lead to ShowBarAtTheEnd, where the score is stored.
 * Awake has to bind the parts before a pie can be drawn.
 */
#include "stress/screens/PieGraphController.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "platform/Clock.h"
#include "platform/Format.h"
#include "platform/display/DisplayFormat.h"
#include "storage/NorvaneDB.h"
#include "stress/screens/StressColours.h"
#include "ui/localization/StringTable.h"

#include <string>

namespace nv {

namespace {
    // The order is shared: index i selects the same level's share, wedge, label and ball, and its
    // weight in BarLength.
    constexpr std::array<PieGraphController::StressLevel, PieGraphController::LEVEL_COUNT> LEVELS {
        PieGraphController::StressLevel::Relax, PieGraphController::StressLevel::Lo,
        PieGraphController::StressLevel::Mid, PieGraphController::StressLevel::Hi
    };
} // namespace

void PieGraphController::Connect(const ScreenServices& services) { NorvaneDB = &services.Require<nv::NorvaneDB>(*this); }

void PieGraphController::Awake()
{
    RequireConnected(*this, NorvaneDB, "band store");
    WedgeTemplate = Bind<GameObject>("WedgeTemplate");
    stressCheckGo = Bind<GameObject>("stressCheckGo");
    stressBar = Bind<Image>("stressBar");
    stressScoreLabel = Bind<Text>("stressScoreLabel");
    for (int i = 0; i < LEVEL_COUNT; ++i) {
        labels[i] = Bind<Text>("LevelLabel" + std::to_string(i));
        percentLabels[i] = Bind<Text>("PercentLabel" + std::to_string(i));
        percentSigns[i] = Bind<Text>("PercentSign" + std::to_string(i));
        balls[i] = Bind<Image>("Ball" + std::to_string(i));
    }
    animator = Owner().GetComponent<Animator>();
    if (!animator)
        animator = Bind<Animator>(".");
    WedgeTemplate->SetActive(false);
    // Comes after the bindings, since the reset writes to the labels, balls and bar.
    ResetArraysAndVariables();
}

// Clearing the pointers keeps the reset in the copy's Awake from destroying wedges that belong to
// the original.
void PieGraphController::RemapReferences(const CloneMap& map)
{
    (void)map;
    // A copy draws its own pie; its references are bound again by Awake.
    for (Pie& pie : pies)
        pie.wedge = nullptr;
}

void PieGraphController::DrawPie(const Quintrel::StressCheck::Stress::Stats& stats, std::vector<NorvaneDB::StressCheckBeat> beats)
{
    DrawPie(stats);
    // Set after the draw, because the overload that does the drawing empties mBeats; the other way
    // round, the score would be stored without its beats.
    mBeats = std::move(beats);
}

void PieGraphController::DrawPie(const Quintrel::StressCheck::Stress::Stats& stats)
{
    PieStats pie;
    pie.RelaxPercent = stats.RelaxPercent();
    pie.LoPercent = stats.LoPercent();
    pie.MidPercent = stats.MidPercent();
    pie.HiPercent = stats.HiPercent();
    DrawPie(pie);
}

void PieGraphController::DrawPie(const PieStats& stats)
{
    // Also stops a pending delay, so that a RESET still waiting from HidePie can't wipe the new
    // pie.
    ResetArraysAndVariables();
    mBeats.clear();
    const std::array<double, LEVEL_COUNT> shares { stats.RelaxPercent, stats.LoPercent, stats.MidPercent, stats.HiPercent };
    // The sum of the shares before each wedge is its start: 15, 45, 30, 10 give starts at 0, 15,
    // 60 and 90.
    double totalPercent = 0;
    for (int i = 0; i < LEVEL_COUNT; ++i) {
        DressPie(i, shares[i], totalPercent, LEVELS[i]);
        totalPercent += shares[i];
    }
    mState = STATE::FADEIN;
    animator->SetTrigger("FADEIN");
}

// Draws the default shares of PieStats. Its score is stored like any other, with no beats.
void PieGraphController::DrawPieTest() { DrawPie(PieStats {}); }

void PieGraphController::HidePie()
{
    animator->SetTrigger("FADEOUT");
    mState = STATE::FADEOUT_WAITING;
    DelayedStateChange(STATE::RESET, HIDE_RESET_DELAY);
}

// The weighted mean of the levels, with weights 0.25, 0.5, 0.75 and 1. Shares of 15, 45, 30 and 10
// add up to 3.75 + 22.5 + 22.5 + 10 = 58.75, a score of 0.5875.
float PieGraphController::BarLength(const std::array<double, LEVEL_COUNT>& percents)
{
    float sum = 0;
    for (int i = 0; i < LEVEL_COUNT; ++i) {
        const float factor = static_cast<float>(i + 1) * 0.25f;
        sum += factor * static_cast<float>(percents[i]);
    }
    return sum / 100.0f;
}

int PieGraphController::StressValue(float bar)
{
    // Two float multiplications, as the stored values were made: 0.5875 gives 587, not 588.
    const float value = bar * 100.0f * 10.0f;
    return static_cast<int>(value);
}

// The limits lie halfway between neighbouring weights, and a score exactly on a limit takes the
// higher level: 0.5875 is Lo, 0.625 is Mid.
PieGraphController::StressLevel PieGraphController::LevelOfScore(float bar)
{
    if (bar < 0.375f)
        return StressLevel::Relax;
    if (bar < 0.625f)
        return StressLevel::Lo;
    if (bar < 0.875f)
        return StressLevel::Mid;
    return StressLevel::Hi;
}

float PieGraphController::GetBarLength() const
{
    return BarLength({ pies[0].percent, pies[1].percent, pies[2].percent, pies[3].percent });
}

// Leaves mState and mBeats alone; callers set the state that follows.
void PieGraphController::ResetArraysAndVariables()
{
    stressCheckGo->SetActive(false);
    stressScoreLabel->SetText("0");
    stressBar->GetRectTransform().SetLocalScale(Vector3 { 0, 1, 1 });
    for (int i = 0; i < LEVEL_COUNT; ++i) {
        balls[i]->SetColor(StressColour(LEVELS[i]));
        balls[i]->Owner().SetActive(false);
        labels[i]->SetText("");
        labels[i]->Owner().SetActive(false);
        percentLabels[i]->SetText("");
        percentLabels[i]->Owner().SetActive(false);
        percentSigns[i]->Owner().SetActive(false);
    }
    for (Pie& pie : pies) {
        if (pie.wedge)
            pie.wedge->Destroy();
        pie = Pie {};
    }
    currentTime = 0;
    index = 0;
    // A delay left running would later force its state on the next pie, and the flag left set
    // would make DelayedStateChange refuse new requests.
    if (mDelayRoutine)
        StopRoutine(mDelayRoutine);
    mDelayRoutine = 0;
    isStateChangeDelayRunning = false;
}

// The wedge becomes a sibling of the hidden template, so it has to be activated itself. It starts
// with no fill and is turned to its start: one that begins at 60 percent is rotated by -216
// degrees.
void PieGraphController::DressPie(int i, double percent, double totalPercent, StressLevel level)
{
    GameObject& wedge = Instantiate(*WedgeTemplate, *WedgeTemplate->Parent(), Format("wedge {0}", mWedgeNumber++));
    wedge.SetActive(true);
    if (Image* image = wedge.GetComponent<Image>()) {
        image->SetColor(StressColour(level));
        image->SetFillAmount(0);
    }
    RectTransform& rt = wedge.GetRectTransform();
    rt.SetLocalPosition(Vector3 { 0, 0, 0 });
    // Rotations are counter-clockwise: a negative angle starts each wedge where the one before ends.
    rt.SetLocalRotation(static_cast<float>(-360.0 * totalPercent / 100.0));
    pies[i] = Pie { i, &wedge, percent, totalPercent, level };
    labels[i]->SetText(StringTable::GetString(labelString[i]));
    percentLabels[i]->SetText("");
}

void PieGraphController::ShowLevel(int i, bool shown)
{
    labels[i]->Owner().SetActive(shown);
    balls[i]->Owner().SetActive(shown);
    percentLabels[i]->Owner().SetActive(shown);
    percentSigns[i]->Owner().SetActive(shown);
}

void PieGraphController::SetPercentLabel(int i, double value) { percentLabels[i]->SetText(DisplayFormat::Current().Decimal(value, 1)); }

// Requests are dropped while a delay runs, so Update can ask again on each frame of a waiting
// state without piling up routines.
void PieGraphController::DelayedStateChange(STATE newState, float seconds)
{
    if (isStateChangeDelayRunning)
        return;
    isStateChangeDelayRunning = true;
    // Kept outside the routine so that OnDisable can still apply the change once the routine is
    // gone.
    mPendingState = newState;
    mDelayRoutine = StartRoutine(DelayedStateChangeRoutine(newState, seconds));
}

Routine PieGraphController::DelayedStateChangeRoutine(STATE newState, float seconds)
{
    co_await WaitSeconds { seconds };
    mState = newState;
    isStateChangeDelayRunning = false;
    mDelayRoutine = 0;
}

void PieGraphController::OnDisable()
{
    // A hidden display's routines die with it: the pending change happens now instead of never,
    // so that the pie is not stuck when the page comes back.
    if (isStateChangeDelayRunning) {
        // Applied before the check below: a pending RESET is not among the states that finish the
        // sweep, while a pending STARTVIEW or INVIEW is.
        mState = mPendingState;
        isStateChangeDelayRunning = false;
        mDelayRoutine = 0;
    }
    // A page left while its pie is still on the way (the stack deactivates it) would freeze the
    // sweep, and the score of a whole measurement would never be stored: the sweep ends now. Not
    // while the scene is torn down, when the store may be gone.
    if (!Owner().IsPendingDestroy()
        && (mState == STATE::FADEIN || mState == STATE::STARTVIEW || mState == STATE::INVIEW
            || mState == STATE::SHOWBARATTHEEND))
        FinishSweep();
}

void PieGraphController::FinishSweep()
{
    for (int i = 0; i < LEVEL_COUNT; ++i) {
        if (Image* image = pies[i].wedge ? pies[i].wedge->GetComponent<Image>() : nullptr)
            image->SetFillAmount(static_cast<float>(pies[i].percent / 100.0));
        ShowLevel(i, true);
        SetPercentLabel(i, pies[i].percent);
    }
    index = LEVEL_COUNT;
    ShowBarAtTheEnd();
    // ENDVIEW and not SHOWBARATTHEEND, which would make Update store the same score a second time.
    mState = STATE::ENDVIEW;
}

void PieGraphController::Update(float dt)
{
    switch (mState) {
    case STATE::IDLE:
    case STATE::ENDVIEW:
    case STATE::FADEOUT_WAITING:
        break;
    case STATE::FADEIN:
        DelayedStateChange(STATE::STARTVIEW, DELAYTIME_FADEIN_TO_STARTVIEW);
        break;
    // Repeats until the delay ends, holding the time at zero and the index at -1, the mark by
    // which Sweep knows its first call.
    case STATE::STARTVIEW:
        currentTime = 0;
        index = -1;
        DelayedStateChange(STATE::INVIEW, DELAYTIME_STARTVIEW_TO_INVIEW);
        break;
    case STATE::INVIEW:
        Sweep(dt);
        break;
    case STATE::SHOWBARATTHEEND:
        ShowBarAtTheEnd();
        mState = STATE::ENDVIEW;
        break;
    case STATE::RESET:
        ResetArraysAndVariables();
        mState = STATE::IDLE;
        break;
    }
}

// Here s is the swept part of the circle in percent. With the default span of 4 seconds, s is 50
// after 2 seconds; a wedge that starts at 15 with a share of 45 is then filled to 35 percent of
// the circle. A call moves on by one wedge at most, so after a long frame the following calls
// catch up.
void PieGraphController::Sweep(float dt)
{
    currentTime += dt;
    const double s = currentTime / PIE_ANIMATION_SPAN * 100.0f;
    if (index == -1) {
        index = 0;
        ShowLevel(0, true);
        SetPercentLabel(0, 0);
        return;
    }
    Pie& w = pies[index];
    if (s <= w.totalPercent + w.percent) {
        if (Image* image = w.wedge ? w.wedge->GetComponent<Image>() : nullptr)
            image->SetFillAmount(static_cast<float>((s - w.totalPercent) / 100.0));
        SetPercentLabel(index, s - w.totalPercent);
        return;
    }
    // The last step rarely lands on the wedge's end, so the fill is set to the exact share, as the
    // label is below.
    if (Image* image = w.wedge ? w.wedge->GetComponent<Image>() : nullptr)
        image->SetFillAmount(static_cast<float>(w.percent / 100.0));
    ++index;
    // Past the last wedge there is no row to show, so this case must return before ShowLevel is
    // reached.
    if (index == LEVEL_COUNT) {
        SetPercentLabel(LEVEL_COUNT - 1, pies[LEVEL_COUNT - 1].percent);
        mState = STATE::SHOWBARATTHEEND;
        return;
    }
    ShowLevel(index, true);
    SetPercentLabel(index, 0);
    SetPercentLabel(index - 1, pies[index - 1].percent);
}

void PieGraphController::ShowBarAtTheEnd()
{
    const float bar = GetBarLength();
    stressBar->GetRectTransform().SetLocalScale(Vector3 { bar, 1, 1 });
    // Coloured by the score's own level, not always the high-stress colour.
    stressBar->SetColor(StressColour(LevelOfScore(bar)));
    const int stressValue = StressValue(bar);
    // Shown from the truncated integer that is stored, so the screen and the history agree: 587
    // reads as 58.7.
    stressScoreLabel->SetText(DisplayFormat::Current().Decimal(stressValue / 10.0, 1));
    if (NorvaneDB)
        NorvaneDB->AddStressCheckHistoryData(Clock::Now(), stressValue, mBeats);
    mBeats.clear();
    mLastStoredValue = stressValue;
    stressCheckGo->SetActive(true);
}

} // namespace nv

#pragma once

#include "engine/core/Component.h"
#include "storage/NorvaneDB.h"
#include "stress/analysis/Stress.h"
#include "ui/screen/ScreenServices.h"

#include <array>
#include <optional>
#include <vector>

namespace nv {

class Animator;
class Image;
class Text;

// The result of a finished measurement: a pie of the four stress levels' shares that sweeps open
// clockwise from the top with running percentages, then the score on a bar, which is stored in the
// band store's stress history once per pie.
class PieGraphController : public ComponentT<PieGraphController>, public ConnectsToServices {
public:
    using StressLevel = Quintrel::StressCheck::Stress::StressLevel;
    static constexpr int LEVEL_COUNT = 4;

    enum class STATE {
        IDLE = 0,
        FADEIN = 1,
        STARTVIEW = 2,
        INVIEW = 3,
        SHOWBARATTHEEND = 4,
        ENDVIEW = 5,
        FADEOUT_WAITING = 6,
        RESET = 7,
    };

    // The four shares to draw, in percent.
    struct PieStats {
        double RelaxPercent = 15;
        double LoPercent = 45;
        double MidPercent = 30;
        double HiPercent = 10;
        double NotAvailable = 0;
    };

    // One wedge; it starts at totalPercent of the circle.
    struct Pie {
        int index = 0;
        GameObject* wedge = nullptr;
        double percent = 0;
        double totalPercent = 0;
        StressLevel level = StressLevel::Relax;
    };

    // Seconds the pie takes after HidePie before it resets.
    static constexpr float HIDE_RESET_DELAY = 1.1f;

    // Configured: bound by name among the display's children in Awake.
    GameObject* WedgeTemplate = nullptr; // a radially filled Image, waiting hidden
    GameObject* stressCheckGo = nullptr;
    Image* stressBar = nullptr;
    Text* stressScoreLabel = nullptr;
    std::array<Text*, LEVEL_COUNT> labels {};
    std::array<Text*, LEVEL_COUNT> percentLabels {};
    // The "%" beside each share, shown and hidden with its row.
    std::array<Text*, LEVEL_COUNT> percentSigns {};
    std::array<Image*, LEVEL_COUNT> balls {};
    Animator* animator = nullptr;
    nv::NorvaneDB* NorvaneDB = nullptr;
    static constexpr std::array<const char*, LEVEL_COUNT> labelString { "relax", "weak", "during", "strength" };

    float DELAYTIME_FADEIN_TO_STARTVIEW = 0.3f;
    float DELAYTIME_STARTVIEW_TO_INVIEW = 0.3f;
    float PIE_ANIMATION_SPAN = 4.0f;

    // The pie of a measurement, whose beats are stored with its score when the sweep ends.
    void DrawPie(const Quintrel::StressCheck::Stress::Stats& stats, std::vector<NorvaneDB::StressCheckBeat> beats);
    void DrawPie(const Quintrel::StressCheck::Stress::Stats& stats);
    void DrawPie(const PieStats& stats);
    void DrawPieTest();
    void HidePie();
    // The score of the pie drawn last, 0.25 (all relaxed) to 1 (all high).
    float GetBarLength() const;

    // The score of four shares in level order, in 32-bit floating point as the stored value
    // depends on it; and the stored value of a score, in tenths of a point (250 to 1000).
    static float BarLength(const std::array<double, LEVEL_COUNT>& percents);
    static int StressValue(float bar);
    // The level whose weight (0.25, 0.5, 0.75, 1) lies nearest the score: the bar's colour.
    static StressLevel LevelOfScore(float bar);

    STATE GetState() const { return mState; }
    int GetIndex() const { return index; }
    float GetCurrentTime() const { return currentTime; }
    const std::array<Pie, LEVEL_COUNT>& GetPies() const { return pies; }
    bool IsStateChangeDelayRunning() const { return isStateChangeDelayRunning; }
    // The value stored by the last pie whose sweep ended; none before.
    std::optional<int> GetLastStoredValue() const { return mLastStoredValue; }

    void Connect(const ScreenServices& services) override;
    void Awake() override;
    void Update(float dt) override;
    void OnDisable() override;
    // Draws the pie as its sweep ends and stores the score, at once.
    void FinishSweep();
    void RemapReferences(const CloneMap& map) override;

private:
    void ResetArraysAndVariables();
    void DressPie(int i, double percent, double totalPercent, StressLevel level);
    void ShowLevel(int i, bool shown);
    void SetPercentLabel(int i, double value);
    void DelayedStateChange(STATE newState, float seconds);
    Routine DelayedStateChangeRoutine(STATE newState, float seconds);
    void Sweep(float dt);
    void ShowBarAtTheEnd();

    float currentTime = 0;
    int index = 0;
    std::array<Pie, LEVEL_COUNT> pies {};
    bool isStateChangeDelayRunning = false;
    STATE mPendingState = STATE::IDLE;
    RoutineId mDelayRoutine = 0;
    STATE mState = STATE::IDLE;
    int mWedgeNumber = 0; // names the wedges "wedge {0}"; never reset
    std::optional<int> mLastStoredValue;
    std::vector<NorvaneDB::StressCheckBeat> mBeats; // of the pie being drawn
};

} // namespace nv

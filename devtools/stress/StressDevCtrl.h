#pragma once

#include "engine/core/Component.h"
#include "platform/DateTime.h"
#include "storage/NorvaneDB.h"
#include "stress/analysis/Stress.h"
#include "stress/screens/PieGraphController.h"

#include <optional>
#include <string_view>
#include <vector>

namespace nv {

class HeartBeatMeasurementCtrl;
class InputField;
class Main;
class StressCheckHistory;
class Text;

// The launcher of the stress development scene. Its actions wait until the page they draw on
// has been shown for a frame, so that the page's own start-up reset does not wipe what they laid.
class StressDevCtrl : public ComponentT<StressDevCtrl> {
public:
    using StressLevel = Quintrel::StressCheck::Stress::StressLevel;

    // One beat of the made-up line under a series of boxes.
    struct Beat {
        float time = 0;
        int bpm = 0;
    };

    static constexpr const char* DEFAULT_SHARES = "15 45 30 10";
    // 38 points: the boxes of a measurement 45 beats in.
    static constexpr const char* DEFAULT_LEVELS = "RRLLLLMMMLLRRRLLMMHHHMMLLLRRLLMMMHHMLL";
    // The first stress point comes with the eighth beat.
    static constexpr int BEATS_BEFORE_FIRST_POINT = 7;
    static constexpr int HISTORY_MONTHS = 6;

    // Four shares in level order (relaxed, low, moderate, high), separated by spaces, commas or
    // slashes, scaled to add up to 100; none for anything else or shares that add up to 0.
    static std::optional<PieGraphController::PieStats> ParseShares(std::string_view text);
    // Letters R, L, M, H (either case; spaces and commas between them are ignored); none for
    // another character or an empty series.
    static std::optional<std::vector<StressLevel>> ParseLevels(std::string_view text);
    // The beats of a made-up line with a stress point for each level, the first at the eighth
    // beat, squeezed into `measurementLength` seconds when they would run past it.
    static std::vector<Beat> BeatsFor(size_t pointCount, int measurementLength);
    // Checks every one to three days at varied hours over the `months` months up to `now`
    // (the current month included), never after `now`; the same every run.
    static std::vector<NorvaneDB::StressCheckHistoryData> GenerateHistory(DateTime now, int months);
    // A made-up measurement's beats for a generated check.
    static std::vector<NorvaneDB::StressCheckBeat> GenerateBeats(DateTime checkTime);

    void ShowPie();
    void LayBoxes();
    void FillHistory();
    void OpenMeasurement();

    void Awake() override;
    void Update(float dt) override;

private:
    enum class ACTION { NONE, PIE, BOXES };

    bool MeasurementBusy() const;
    void Request(ACTION action);
    void RunPending();
    void DrawBoxes();
    void SetStatus(std::string text);

    nv::Main* mMain = nullptr;
    HeartBeatMeasurementCtrl* mMeasurement = nullptr;
    nv::StressCheckHistory* mHistory = nullptr;
    InputField* mSharesInput = nullptr;
    InputField* mLevelsInput = nullptr;
    Text* mStatusText = nullptr;
    ACTION mPending = ACTION::NONE;
    int mFramesShown = 0; // frames in a row the measurement page was active
    PieGraphController::PieStats mShares;
    std::vector<StressLevel> mLevels;
};

} // namespace nv

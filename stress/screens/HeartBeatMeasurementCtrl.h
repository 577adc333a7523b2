#pragma once

#include "engine/core/Component.h"
#include "stress/analysis/BeatFile.h"
#include "stress/analysis/StressAnalyzer.h"
#include "stress/screens/HeartBeatGraph.h"
#include "stress/screens/HeartDataWithTimeStamp.h"
#include "stress/screens/PieGraphController.h"
#include "ui/screen/ScreenCtrl.h"
#include "ui/screen/ScreenServices.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace nv {

class Animator;
class GridLinesController;
class NorvaneCtrl;
class Polyline;
class ScreenHost;
class StressBoxController;
class Text;

// The stress-check screen: holds the band for itself, starts heart detection, and from the first
// real beat measures for measurementLength seconds, drawing each beat over a bpm grid with a
// stress box under the line for every stress point; at the end it releases the band, shows the
// pie of the result (which stores the score) and writes the beats to "LatestHeartBeatData.CSV".
class HeartBeatMeasurementCtrl : public ComponentT<HeartBeatMeasurementCtrl, ScreenCtrl>, public ConnectsToServices {
public:
    static constexpr float CONNECTION_TIMEOUT = 20;
    static constexpr float REFERENCE_BPM = 60.0f;
    static constexpr int DEFAULT_MEASUREMENT_LENGTH = 90;
    static constexpr int LENGTH_MAX = 250;
    static constexpr int LENGTH_MIN = 10;
    static constexpr int LENGTH_STEP = 10;
    static constexpr int BPM_MIN_START = 50;
    static constexpr int BPM_MAX_START = 70;
    static constexpr const char* BEAT_FILE_NAME = Quintrel::StressCheck::BEAT_FILE_NAME;

    enum class STATE {
        IDLE = 0,
        WAIT_FOR_LENGTH_DIALOG_RESULT = 1,
        INITIALIZE_WAIT_FOR_START = 2,
        WAIT_FOR_START = 3,
        START_HEART_DETECTION = 4,
        END_HEART_DETECTINON = 5,
        DURING_HEART_DETECTION = 6,
        INIT_HEART_DETECTION = 7,
        TIMEOUT_HEARTDETECTION = 8,
        SHOWING_PIE_GRAPH = 9,
    };

    // Configured.
    bool DEBUG_PIE_GRAPH = false;
    // Handed over by the scene's root, or bound by name in Awake.
    ScreenHost* main = nullptr;
    nv::NorvaneCtrl* norvaneCtrl = nullptr;
    Text* bpmText = nullptr;
    Text* lengthText = nullptr;
    GameObject* lengthButton = nullptr;
    Text* measureButtonText = nullptr;
    Animator* circleAnimator = nullptr;
    Polyline* lineRenderer = nullptr;
    RectTransform* graphRect = nullptr;
    GridLinesController* gridController = nullptr;
    StressBoxController* stressBoxController = nullptr;
    PieGraphController* pieGraphController = nullptr;
    // Pages opened from here; null when the scene lacks them (the button then only resets).
    ScreenCtrl* InfoTextCtrl = nullptr;
    ScreenCtrl* StressCheckHistory = nullptr;
    Text* KansyuText = nullptr;

    void OnShindanButtonClicked();
    void OnLengthButtonClicked();
    void OnBackButtonClicked();
    void OnInfoButtonClicked();
    void OnHistoryClicked();
    // Shows a pie of these shares as the result of a measurement (the debug switch's test pie,
    // development scenes).
    void ShowPie(const PieGraphController::PieStats& stats);

    STATE GetState() const { return mState; }
    int GetMeasurementLength() const { return measurementLength; }
    float GetCurrentTime() const { return currentTime; }
    BpmRange GetBpmRange() const { return mRange; }
    int GetInitDataReceivedCounter() const { return initDataReceivedCounter; }
    bool IsTimeOut() const { return isTimeOut; }
    bool IsStressCheckStarted() const { return stressCheckIsStarted; }
    bool IsHoldingBand() const { return mHoldingBand; }
    const std::vector<HeartDataWithTimeStamp>& GetHeartDataList() const { return heartDataList; }
    const HeartBeatGraphMetrics& GetGraphMetrics() const { return mMetrics; }
    // The beat file's text for the stored beats, and where it is written.
    static std::string BeatFileText(const std::vector<HeartDataWithTimeStamp>& beats);
    static std::filesystem::path BeatFilePath();

    using ScreenCtrl::CloseScreen;
    void CloseScreen() override;
    void Connect(const ScreenServices& services) override;
    void Awake() override;
    void Start() override;
    void Update(float dt) override;
    void OnApplicationPause(bool paused) override;
    void RemapReferences(const CloneMap& map) override;

private:
    // The band the controller runs; none without one.
    std::shared_ptr<Norvane> Band() const;
    void StepIdleOrWaiting();
    void StepWaitForStart(float dt);
    void StepStartHeartDetection();
    void StepDetection(float dt);
    void StepEndHeartDetection();
    void StepLengthDialog();
    void StartMeasurement();
    void ProcessSamples();
    void ProcessBeat(const Norvane::HeartData& sample);

    void SetGraphMetrics();
    void ResetGraph();
    void UpdateGraph();
    void RedrawLine();
    void ResetUI();
    // A finished measurement: its result, without the prompt and length of a next one.
    void ShowResultOnly();
    void ResetAll();
    void ResetVariables();
    void ReleaseBand();
    std::shared_ptr<const Quintrel::StressCheck::Stress> UpdateStressData(int bpm, float time);
    void MakeAnalyzer();
    void ShowLengthText(int seconds);
    void ShowToast(const char* key);
    void SaveDataToPersistentDataPath();

    STATE mState = STATE::IDLE;
    std::string mMeasureButtonLabel;
    std::vector<HeartDataWithTimeStamp> heartDataList;
    HeartBeatGraphMetrics mMetrics;
    int measurementLength = DEFAULT_MEASUREMENT_LENGTH;
    float currentTime = 0;
    BpmRange mRange;
    int initDataReceivedCounter = 0;
    bool isTimeOut = false;
    bool stressCheckIsStarted = false;
    // SetWaitLoadFormBand(true) was asked and not yet undone.
    bool mHoldingBand = false;
    // StartDetectHeart was called and StopDetectHeart has not yet succeeded.
    bool mDetecting = false;
    std::unique_ptr<Quintrel::StressCheck::StressAnalyzer> stressAnalyzer;
};

} // namespace nv

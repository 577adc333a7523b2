#pragma once

#include "platform/plugin/PluginHost.h"
#include "scale/store/BodyFatScaleDB.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace nv {

// The desktop's body-fat scale: the scale plug-in's methods on a small state machine that runs on
// the time of a clock it is given (the application's frame time), so a scripted walk and a test
// see the same measurement however fast their frames run.
//
// A scan finds FIRST_FOUND_COUNT scales after SCAN_FIRST_FOUND_SEC and one more after
// SCAN_MORE_FOUND_SEC, reporting -1 each time, as real scans do. After `connect` the weight
// wobbles towards the user's weight for MEASURE_SEC (14), is held while the body composition is
// calculated for CALCULATE_SEC (15), and the complete result stays readable (16) until the
// application takes it over. Weights are in kilograms with one decimal, within 5 to 150 kg
// (the scale's range); the composition is computed for the user that `syncUser` applied.
class SimulatedScalePlugin : public PluginObject {
public:
    static constexpr double SCAN_FIRST_FOUND_SEC = 1.5;
    static constexpr double SCAN_MORE_FOUND_SEC = 3.0;
    static constexpr int FIRST_FOUND_COUNT = 2;
    static constexpr double CONNECT_SEC = 1.0;
    static constexpr double MEASURE_SEC = 3.0;
    static constexpr double CALCULATE_SEC = 1.5;
    static constexpr float MIN_WEIGHT_KG = 5.0f;
    static constexpr float MAX_WEIGHT_KG = 150.0f;

    enum class PHASE { IDLE, SCANNING, CONNECTING, MEASURING, CALCULATING, COMPLETE };

    struct User {
        int gender = 1; // 1 man, 2 woman
        int age = 30;
        int height = 170; // cm
        bool operator==(const User&) const = default;
    };

    // `now` gives seconds on a clock that only moves forward.
    SimulatedScalePlugin(uint32_t seed, std::function<double()> now);

    std::optional<PluginValue> Call(std::string_view method, PluginType result, std::span<const PluginValue> args) override;

    // Development scenes step through a measurement without waiting: the next event of the
    // current phase happens now.
    void SkipToNextEvent();
    PHASE GetPhase();
    const User& GetUser() const { return mUser; }
    int GetConnectedIndex() const { return mConnected; }
    // The weight the scale settles on for the current user (kg, one decimal).
    float GetTargetWeight() const { return mTargetWeight; }

    // The body composition the scale reports for a user and weight; public so that tests and the
    // development scene can check figures against it.
    static BodyFatScaleDB::WeightDataSetResult Compose(const User& user, float weightKg, float impedanceNoise);

private:
    void Advance();
    void Enter(PHASE phase, int state);
    std::optional<PluginValue> Result();
    float LiveWeight(double t) const;
    void ApplyUser();

    std::function<double()> mNow;
    std::mt19937 mRandom;
    PHASE mPhase = PHASE::IDLE;
    double mPhaseStart = 0;
    int mState = -999;
    std::vector<std::string> mNames;
    std::vector<std::string> mAddresses;
    int mFoundCount = 0; // the found-device list
    int mReportedThisScan = 0;
    int mConnected = -1;
    User mPendingUser;
    User mUser;
    float mTargetWeight = 65.0f;
    float mBmiFactor = 22.0f;
    float mNoise = 0;
    std::optional<BodyFatScaleDB::WeightDataSetResult> mResult;
};

// The plug-in host of the desktop: makes the simulated scale for the scale bridge's class name and
// nothing else (the desktop's band is simulated without plug-in objects).
class SimulatedScaleHost : public PluginHost {
public:
    // The seed of every scale it makes; none: NORVANE_SIMULATED_SCALE_SEED when set, else random.
    explicit SimulatedScaleHost(std::function<double()> now, std::optional<uint32_t> seed = std::nullopt);

    std::unique_ptr<PluginObject> CreateObject(std::string_view className) override;

    // The scale made last (owned by its bridge); null before the first.
    SimulatedScalePlugin* GetLastScale() const { return mLast; }

private:
    std::function<double()> mNow;
    uint32_t mSeed;
    SimulatedScalePlugin* mLast = nullptr;
};

} // namespace nv

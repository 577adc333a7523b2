/*
 * Plays a body-fat scale through scanning, connecting, measuring and calculating, without a thread
 * or timer. Call, GetPhase and SkipToNextEvent first run Advance, which compares the clock with
 * the start of the current phase and moves on when the phase is due. The application sees progress
 * by polling the state code and the result through Call. User data takes two steps:
 * syncUserInformation parks it and syncUser checks and applies it. The host makes the scales and
 * gives each its seed, which fixes the addresses and body figures.
 */
#include "devtools/scale/SimulatedScalePlugin.h"

#include "platform/Clock.h"
#include "platform/DebugLog.h"
#include "platform/Format.h"
#include "scale/bridge/BodyFatScalePlugins.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace nv {

namespace {

    using Scale = BodyFatScalePlugins;

    constexpr const char* NAMES[] = { "NV-Scale", "NV-Scale Pro", "BodyScale" };

    // Rounds to one decimal, halves away from zero: 63.58 becomes 63.6.
    float Round1(double v) { return static_cast<float>(std::round(v * 10.0) / 10.0); }

    // Gives null when the argument is missing or holds another type; nothing is converted. The
    // pointer leads into the caller's arguments, so it must not be kept after the call.
    template <class T> const T* Arg(std::span<const PluginValue> args, std::size_t i)
    {
        return i < args.size() ? std::get_if<T>(&args[i]) : nullptr;
    }

    // Draws three bytes from the shared generator and appends them as two-digit hex: 10, 0 and 255
    // give ":0A:00:FF".
    std::string Address(std::mt19937& random)
    {
        std::uniform_int_distribution<int> byte(0, 255);
        std::string text = "C8:B2:1E";
        for (int i = 0; i < 3; ++i)
            text += Format(":{0:X2}", byte(random));
        return text;
    }

} // namespace

SimulatedScalePlugin::SimulatedScalePlugin(uint32_t seed, std::function<double()> now)
    : mNow(std::move(now))
    , mRandom(seed)
{
    // The order of the draws is part of what a seed means: another name or an extra draw here
    // would change the later addresses, the BMI factor and the noise for the same seed.
    for (const char* name : NAMES) {
        mNames.emplace_back(name);
        mAddresses.push_back(Address(mRandom));
    }
    mBmiFactor = std::uniform_real_distribution<float>(19.5f, 25.5f)(mRandom);
    mNoise = std::uniform_real_distribution<float>(-1.0f, 1.0f)(mRandom);
    ApplyUser();
}

// Target weight is the BMI factor times height in metres squared: 22 at 170 cm gives 22 * 2.89 =
// 63.58, so 63.6 kg. Very tall users meet the upper limit: a factor of 25 at 250 cm gives 156.3,
// held at 150.
void SimulatedScalePlugin::ApplyUser()
{
    const double m = mUser.height / 100.0;
    mTargetWeight = std::clamp(Round1(mBmiFactor * m * m), MIN_WEIGHT_KG, MAX_WEIGHT_KG);
}

// The phase starts when the change is noticed, not when it was due. The state code is passed in,
// so a caller can keep the current one by handing mState back.
void SimulatedScalePlugin::Enter(PHASE phase, int state)
{
    mPhase = phase;
    mPhaseStart = mNow();
    mState = state;
}

SimulatedScalePlugin::PHASE SimulatedScalePlugin::GetPhase()
{
    Advance();
    return mPhase;
}

// Makes at most one phase change per call. If the first poll comes 10 seconds after connecting, it
// only enters MEASURING, which then still lasts its full 3 seconds.
void SimulatedScalePlugin::Advance()
{
    const double elapsed = mNow() - mPhaseStart;
    switch (mPhase) {
    case PHASE::IDLE:
    case PHASE::COMPLETE:
        break;
    case PHASE::SCANNING: {
        const int count = elapsed >= SCAN_MORE_FOUND_SEC ? static_cast<int>(mNames.size())
            : elapsed >= SCAN_FIRST_FOUND_SEC             ? FIRST_FOUND_COUNT
                                                          : 0;
        // Reports only when the count grows, so a state code the application has written stays
        // until the next find. A first poll after 3 seconds reports all three scales at once.
        if (count > mReportedThisScan) {
            mReportedThisScan = count;
            // Never shrinks, so indices from an earlier scan stay valid while a new scan starts
            // again from zero.
            mFoundCount = std::max(mFoundCount, count);
            mState = Scale::STATE_FOUND_DEVICE;
        }
        break;
    }
    case PHASE::CONNECTING:
        if (elapsed >= CONNECT_SEC)
            Enter(PHASE::MEASURING, Scale::STATE_MEASURING);
        break;
    case PHASE::MEASURING:
        if (elapsed >= MEASURE_SEC)
            Enter(PHASE::CALCULATING, Scale::STATE_CALCULATING);
        break;
    case PHASE::CALCULATING:
        if (elapsed >= CALCULATE_SEC) {
            // Uses the user as it stands at this moment, so a syncUser during the measurement
            // still counts for the composition.
            BodyFatScaleDB::WeightDataSetResult r = Compose(mUser, mTargetWeight, mNoise);
            r.strDateTime = Format("{0:yyyy-MM-dd HH:mm:ss}", Clock::Now());
            mResult = r;
            Enter(PHASE::COMPLETE, Scale::STATE_COMPLETE);
        }
        break;
    }
}

void SimulatedScalePlugin::SkipToNextEvent()
{
    Advance();
    // Moving the phase's start back makes its next event due now.
    switch (mPhase) {
    case PHASE::IDLE:
    case PHASE::COMPLETE:
        return;
    case PHASE::SCANNING:
        // With fewer than two scales reported the next event is the first find, otherwise the
        // second. Shifting by the event's whole delay is enough however much of it has already
        // passed.
        mPhaseStart -= mReportedThisScan < FIRST_FOUND_COUNT ? SCAN_FIRST_FOUND_SEC : SCAN_MORE_FOUND_SEC;
        break;
    case PHASE::CONNECTING:
        mPhaseStart -= CONNECT_SEC;
        break;
    case PHASE::MEASURING:
        mPhaseStart -= MEASURE_SEC;
        break;
    case PHASE::CALCULATING:
        mPhaseStart -= CALCULATE_SEC;
        break;
    }
    Advance();
}

float SimulatedScalePlugin::LiveWeight(double t) const
{
    // A damped swing around the final weight, as a person settles on the plate.
    const double share = std::clamp(t / MEASURE_SEC, 0.0, 1.0);
    const double swing = 4.0 * (1.0 - share) * (1.0 - share) * std::sin(t * 7.0);
    const double rising = mTargetWeight * std::min(1.0, 0.6 + share * 2.0);
    return std::clamp(Round1(rising + swing), 0.0f, MAX_WEIGHT_KG);
}

BodyFatScaleDB::WeightDataSetResult SimulatedScalePlugin::Compose(const User& user, float weightKg, float noise)
{
    // Any gender other than 2 counts as a man here. The height must not be zero, since the BMI
    // divides by its square.
    const bool man = user.gender != 2;
    const double m = user.height / 100.0;
    const double bmi = weightKg / (m * m);
    // Adult body fat from BMI, age and sex (Deurenberg), kept within what a scale reports.
    const double fat = std::clamp(1.2 * bmi + 0.23 * user.age - 10.8 * (man ? 1 : 0) - 5.4 + noise, 5.0, 45.0);
    // The shares below are taken from the unrounded value. They overlap, so they do not add up to
    // 100.
    const double lean = 100.0 - fat;
    BodyFatScaleDB::WeightDataSetResult r;
    r.weightsum = Round1(weightKg);
    r.BMI = Round1(bmi);
    r.fatRate = Round1(fat);
    r.muscle = Round1(lean * (man ? 0.72 : 0.55));
    r.moisture = Round1(lean * 0.66);
    r.boneMass = Round1(lean * 0.055);
    r.subcutaneousFat = Round1(fat * 0.85);
    // Mifflin-St Jeor.
    r.BMR = static_cast<float>(
        std::round(std::max(500.0, 10.0 * weightKg + 6.25 * user.height - 5.0 * user.age + (man ? 5.0 : -161.0))));
    r.proteinRate = Round1(lean * 0.2);
    r.visceralFat = static_cast<float>(std::clamp(std::round((fat - 10.0) * 0.5 + user.age * 0.08), 1.0, 30.0));
    r.physicalAge = static_cast<float>(std::clamp(std::round(user.age + (fat - (man ? 15.0 : 25.0)) * 0.5), 18.0, 99.0));
    r.newAdc = static_cast<float>(std::round(500.0 + (fat - 20.0) * 6.0 + noise * 10.0));
    return r;
}

// Relies on Call having run Advance. While measuring or calculating, only the weight is filled in
// and the other fields keep their defaults. In other phases the last complete result is returned
// until a new connect clears it.
std::optional<PluginValue> SimulatedScalePlugin::Result()
{
    if (mPhase == PHASE::MEASURING || mPhase == PHASE::CALCULATING) {
        BodyFatScaleDB::WeightDataSetResult live;
        live.weightsum = mPhase == PHASE::MEASURING ? LiveWeight(mNow() - mPhaseStart) : mTargetWeight;
        return live.ToJson();
    }
    if (mResult)
        return mResult->ToJson();
    return PluginValue {}; // no measurement yet: null, as on the phone
}

// An empty PluginValue means the method ran and has nothing to return; nullopt means the call
// failed, through an unknown method, a missing argument or a bad index.
std::optional<PluginValue> SimulatedScalePlugin::Call(std::string_view method, PluginType result, std::span<const PluginValue> args)
{
    (void)result;
    Advance();
    const int32_t* i0 = Arg<int32_t>(args, 0);
    if (method == "initBodyFatScale" || method == "initUnit" || method == "syncUnit" || method == "initUser"
        || method == "bindService")
        return PluginValue {};
    if (method == "startScan") {
        // The list keeps the scales found before: they are still about.
        mReportedThisScan = 0;
        // Keeps the old state code until this scan finds something.
        Enter(PHASE::SCANNING, mState);
        return PluginValue {};
    }
    if (method == "stopScan") {
        // Ends only a scan; a connection or measurement under way goes on.
        if (mPhase == PHASE::SCANNING)
            mPhase = PHASE::IDLE;
        return PluginValue {};
    }
    if (method == "getDeviceNumber")
        return PluginValue { int32_t { mFoundCount } };
    if (method == "getDeviceName" || method == "getDeviceAddress") {
        // Checked against the scales found so far, not all those simulated: after 1.5 seconds
        // indices 0 and 1 are valid and 2 is refused.
        if (!i0 || *i0 < 0 || *i0 >= mFoundCount) {
            DebugLog::Error(Format("SimulatedScale: {0}: no device {1}", method, i0 ? *i0 : -1));
            return std::nullopt;
        }
        const auto& list = method == "getDeviceName" ? mNames : mAddresses;
        return PluginValue { list[static_cast<std::size_t>(*i0)] };
    }
    if (method == "connect") {
        if (!i0 || *i0 < 0 || *i0 >= mFoundCount) {
            DebugLog::Error(Format("SimulatedScale: connect: no device {0}", i0 ? *i0 : -1));
            return std::nullopt;
        }
        mConnected = *i0;
        // Dropped so that the previous measurement cannot be read as the result of this one.
        mResult.reset();
        Enter(PHASE::CONNECTING, mState);
        return PluginValue {};
    }
    if (method == "disconnectBle") {
        mConnected = -1;
        mPhase = PHASE::IDLE;
        return PluginValue {};
    }
    if (method == "syncUserInformation") {
        const int32_t* age = Arg<int32_t>(args, 1);
        const int32_t* height = Arg<int32_t>(args, 2);
        if (!i0 || !age || !height)
            return std::nullopt;
        mPendingUser = { *i0, *age, *height };
        return PluginValue {};
    }
    if (method == "syncUser") {
        const User& u = mPendingUser;
        // A user out of range is logged and ignored, yet the call still succeeds and the earlier
        // user stays in force.
        if ((u.gender != 1 && u.gender != 2) || u.age < 5 || u.age > 120 || u.height < 50 || u.height > 250) {
            DebugLog::Warning(Format("SimulatedScale: user ignored ({0}, {1}, {2})", u.gender, u.age, u.height));
            return PluginValue {};
        }
        // The weight on the plate does not change once it is being measured.
        const bool measuring = mPhase == PHASE::MEASURING || mPhase == PHASE::CALCULATING;
        mUser = u;
        if (!measuring)
            ApplyUser();
        return PluginValue {};
    }
    if (method == "getNativePluginsState")
        return PluginValue { int32_t { mState } };
    if (method == "setNativePluginsState") {
        if (!i0)
            return std::nullopt;
        // Changes the reported code but not the phase, so the next event overwrites it as usual.
        mState = *i0;
        return PluginValue {};
    }
    if (method == "getWeightDataSetResult")
        return Result();
    DebugLog::Error(Format("SimulatedScale: no method {0}", method));
    return std::nullopt;
}

SimulatedScaleHost::SimulatedScaleHost(std::function<double()> now, std::optional<uint32_t> seed)
    : mNow(std::move(now))
{
    // The argument wins over the environment variable, which wins over a random seed. The variable
    // is read as decimal digits up to the first other character, and text without a leading number
    // gives 0.
    if (seed) {
        mSeed = *seed;
    } else if (const char* env = std::getenv("NORVANE_SIMULATED_SCALE_SEED"); env && *env) {
        mSeed = static_cast<uint32_t>(std::strtoul(env, nullptr, 10));
    } else {
        mSeed = std::random_device {}();
    }
}

std::unique_ptr<PluginObject> SimulatedScaleHost::CreateObject(std::string_view className)
{
    if (className != BodyFatScalePlugins::PLUGIN_CLASS_NAME) {
        DebugLog::Error(Format("SimulatedScaleHost: no plug-in class {0}", className));
        return nullptr;
    }
    // Every scale from this host gets the same seed, so a scale made again has the same addresses
    // and body figures.
    auto scale = std::make_unique<SimulatedScalePlugin>(mSeed, mNow);
    // The caller owns the scale; this plain pointer is good only as long as the caller keeps it.
    mLast = scale.get();
    return scale;
}

} // namespace nv

/*
 * Drives the scale bridge through JNI against a scripted Java plug-in and compares the Java calls
 * that arrive with the calls expected. A test builds a BodyFatScalePlugins over mHost, prepares
 * devices and results through mScript, uses the bridge, then reads the record with TakeCalls.
 * Lines logged at error level collect in mErrors, which shows whether a failure was reported or
 * stayed silent.
 */
#include "platform/DebugLog.h"
#include "scale/bridge/BodyFatScalePlugins.h"
#include "scale/store/BodyFatScaleDB.h"
#include "platform/json/JsonRecord.h"
#include "tests/plugins/TestJvm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace nv {
namespace {

using Strings = std::vector<std::string>;

class BodyFatScalePluginsTest : public ::testing::Test {
protected:
    // The log sink goes in first, so that errors raised while the host and the script object are
    // made are caught too. The final reset gives each test an empty script, whatever an earlier
    // test left on the Java side.
    void SetUp() override
    {
        DebugLog::SetSink([this](LogLevel level, std::string_view line) {
            if (level == LogLevel::ERROR)
                mErrors.emplace_back(line);
        });
        mHost = test::MakeTestHost();
        ASSERT_NE(mHost, nullptr);
        mScript = mHost->CreateObject("com.norvane.plugin.scale.ScaleScript");
        ASSERT_NE(mScript, nullptr);
        mScript->CallVoid("reset");
    }
    // The shared bridge is released while its host is still the current one. The sink goes last:
    // it captures this fixture, and a line logged after the fixture is gone would write into a
    // dead mErrors.
    void TearDown() override
    {
        BodyFatScalePlugins::ReleaseInstance();
        PluginHost::SetCurrent(nullptr);
        DebugLog::SetSink({});
    }
    // Reads the record and empties it, so each use returns just the calls made since the one
    // before. A null array from Java counts as no calls.
    Strings TakeCalls()
    {
        Strings calls = mScript->CallStringArray("calls").value_or(Strings {});
        mScript->CallVoid("clearCalls");
        return calls;
    }

    std::shared_ptr<JniPluginHost> mHost;
    std::unique_ptr<PluginObject> mScript;
    std::vector<std::string> mErrors;
};

// The constructor alone makes all these calls; the test calls no set-up method. The comparison
// covers the whole list, so an added, dropped or reordered call fails it.
TEST_F(BodyFatScalePluginsTest, InitRunsTheSetUpCallsInOrderAndSendsAnInitialUser)
{
    BodyFatScalePlugins scale(mHost);
    ASSERT_TRUE(scale.HasPlugin());
    EXPECT_EQ(TakeCalls(),
        (Strings { "initBodyFatScale()", "initUnit()", "syncUnit()", "initUser()", "bindService()",
            "syncUserInformation(1,30,170)", "syncUser()" }));
}

// The host must be current before the first GetInstance, which takes no host argument. Equal
// addresses show one object, and the single init call shows that the second request did not run
// the set-up again.
TEST_F(BodyFatScalePluginsTest, GetInstanceMakesOneBridgeOverThePlatformHost)
{
    PluginHost::SetCurrent(mHost);
    BodyFatScalePlugins& first = BodyFatScalePlugins::GetInstance();
    BodyFatScalePlugins& second = BodyFatScalePlugins::GetInstance();
    EXPECT_EQ(&first, &second);
    const Strings calls = TakeCalls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "initBodyFatScale()"), 1);
}

TEST_F(BodyFatScalePluginsTest, AMeasurementRunsFromScanToResult)
{
    BodyFatScalePlugins scale(mHost);
    mScript->CallVoid("setDevices", { Strings { "体重計 Pro", "Scale 2" }, Strings { "C8:00:00:00:00:01", "C8:00:00:00:00:02" } });
    const std::string result = R"({"strDateTime":"2024-05-20 07:45:00","weightsum":65.4,"BMI":22.1,"fatRate":18.5})";
    mScript->CallVoid("setResult", { result });
    // Discards the constructor's set-up calls, so that the list compared at the end begins with
    // startScan().
    TakeCalls();

    scale.StartScan();
    EXPECT_EQ(scale.GetNativePluginsState(), BodyFatScalePlugins::STATE_FOUND_DEVICE);
    ASSERT_EQ(scale.GetDeviceNumber(), 2);
    EXPECT_EQ(scale.GetDeviceName(0), "体重計 Pro");
    EXPECT_EQ(scale.GetDeviceAddress(1), "C8:00:00:00:00:02");
    scale.SetNativePluginsState(BodyFatScalePlugins::STATE_TAKEN_OVER);
    scale.StopScan();
    scale.BackFromSearchDeviceVC(1);
    scale.SyncUserInformation(2, 41, 158);
    // Nothing else is called between these reads, so polling itself moves the script on: 14, 15,
    // then 16, where it stays.
    std::vector<int> states;
    for (int i = 0; i < 4; ++i)
        states.push_back(scale.GetNativePluginsState());
    EXPECT_EQ(states, (std::vector<int> { 14, 15, 16, 16 }));
    const std::string json = scale.GetWeightDataSetResult();
    EXPECT_EQ(json, result);
    auto measurement = Json::Read<BodyFatScaleDB::WeightDataSetResult>(json);
    ASSERT_TRUE(measurement.has_value());
    EXPECT_FLOAT_EQ(measurement->weightsum, 65.4f);
    scale.SetNativePluginsState(BodyFatScalePlugins::STATE_TAKEN_OVER);
    scale.CloseBle();
    scale.SetNativePluginsState(BodyFatScalePlugins::STATE_CLOSED);
    EXPECT_FALSE(BodyFatScalePlugins::IsBusyState(scale.GetNativePluginsState()));
    // Some bridge methods arrive under other Java names: BackFromSearchDeviceVC(1) as connect(1)
    // and CloseBle as disconnectBle(). SyncUserInformation makes two calls, the data and then
    // syncUser(). Reads of the state leave no entry, so polling more or less often does not change
    // this list.
    EXPECT_EQ(TakeCalls(),
        (Strings { "startScan()", "getDeviceNumber()", "getDeviceName(0)", "getDeviceAddress(1)",
            "setNativePluginsState(-2)", "stopScan()", "connect(1)", "syncUserInformation(2,41,158)", "syncUser()",
            "getWeightDataSetResult()", "setNativePluginsState(-2)", "disconnectBle()", "setNativePluginsState(-999)" }));
    EXPECT_TRUE(mErrors.empty());
}

// The limit lies between -3, which is idle, and -2, which is already busy. That is why -999, the
// value sent for STATE_CLOSED, ends a measurement.
TEST_F(BodyFatScalePluginsTest, BusyMeansMinusTwoOrAbove)
{
    const std::pair<int, bool> cases[] = { { -999, false }, { -3, false }, { -2, true }, { -1, true }, { 14, true }, { 16, true } };
    for (auto [state, busy] : cases)
        EXPECT_EQ(BodyFatScalePlugins::IsBusyState(state), busy) << state;
}

// With one device set, index 5 throws in Java. The bridge answers with an empty string and logs
// one error. The exception has to be cleared as well, since JNI allows few calls while one is
// pending; the later read of index 0 shows that it was.
TEST_F(BodyFatScalePluginsTest, AJavaExceptionFailsOnlyThatCall)
{
    BodyFatScalePlugins scale(mHost);
    mScript->CallVoid("setDevices", { Strings { "A" }, Strings { "C8:00:00:00:00:01" } });
    EXPECT_EQ(scale.GetDeviceName(5), "") << "an index outside the list throws in Java";
    ASSERT_EQ(mErrors.size(), 1u);
    EXPECT_NE(mErrors[0].find("ArrayIndexOutOfBoundsException"), std::string::npos) << mErrors[0];
    EXPECT_EQ(scale.GetDeviceName(0), "A");
    EXPECT_EQ(scale.GetWeightDataSetResult(), "") << "no measurement yet: null";
}

// Covers both ways to end up without a plug-in object: no host at all, and a host that has no
// class of the given name. Only the last error is compared, which leaves room for lines logged
// earlier during the lookup. Every call afterwards must return an empty or zero value, and the
// state must not read as busy, or a screen would wait for a scale that cannot answer.
TEST_F(BodyFatScalePluginsTest, WithoutAPluginObjectTheBridgeIsInert)
{
    for (auto host : { std::shared_ptr<PluginHost>(), std::shared_ptr<PluginHost>(mHost) }) {
        mErrors.clear();
        BodyFatScalePlugins scale(host, "com.norvane.plugin.scale.Absent");
        EXPECT_FALSE(scale.HasPlugin());
        ASSERT_FALSE(mErrors.empty());
        EXPECT_EQ(mErrors.back(), "Can't find plugin!");
        scale.StartScan();
        scale.StopScan();
        scale.BackFromSearchDeviceVC(0);
        scale.SetNativePluginsState(-2);
        scale.SyncUserInformation(1, 30, 170);
        scale.CloseBle();
        EXPECT_EQ(scale.GetDeviceNumber(), 0);
        EXPECT_EQ(scale.GetDeviceName(0), "");
        EXPECT_EQ(scale.GetDeviceAddress(0), "");
        EXPECT_EQ(scale.GetWeightDataSetResult(), "");
        EXPECT_FALSE(BodyFatScalePlugins::IsBusyState(scale.GetNativePluginsState())) << "nothing runs";
    }
}

} // namespace
} // namespace nv

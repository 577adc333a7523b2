/*
 * Drives the NorvaneAndroid bridge against a scripted Java plug-in in a test JVM. BandScript sets
 * what the plug-in answers and records the calls that arrive, while the bridge turns operations
 * into JNI calls and answers into records. Tests that need a live band connect first, then act,
 * let Update carry the plug-in's state machine on, and compare state, records, calls and log
 * lines. Three failures are told apart: no plug-in object makes the bridge inert, none or
 * malformed data gives an empty result, and a Java exception fails only the call it came from.
 */
#include "band/NVLog.h"
#include "band/android/NorvaneAndroid.h"
#include "band/android/NorvaneAndroidRecords.h"
#include "platform/DebugLog.h"
#include "tests/plugins/TestJvm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace nv {
namespace {

using Strings = std::vector<std::string>;
using STATE = Norvane::STATE;
using CustomSetting = Norvane::CustomSetting;

// SetUp makes this address known to the script; a connection to an unknown one ends in
// DEVICE_NOT_FOUND.
constexpr const char* ADDRESS = "00:01:02:03:04:05";

// NorvaneAndroid over the Java band plug-in of the tests (BandScript holds its scripted state).
class NorvaneAndroidTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        NVLog::IsEnabled = true;
        DebugLog::SetSink([this](LogLevel level, std::string_view line) { mLog.push_back({ level, std::string(line) }); });
        mHost = test::MakeTestHost();
        ASSERT_NE(mHost, nullptr);
        mScript = mHost->CreateObject("com.norvane.plugin.band.BandScript");
        ASSERT_NE(mScript, nullptr);
        mScript->CallVoid("reset");
        mScript->CallVoid("addKnownAddress", { std::string(ADDRESS) });
    }
    void TearDown() override
    {
        // The sink captures this, so it must be gone before the fixture and its mLog are.
        DebugLog::SetSink({});
        NVLog::IsEnabled = false;
    }

    // Init, then the plug-in's scan and connection run by Update until the band is connected.
    void Connect(NorvaneAndroid& band)
    {
        band.Init();
        // A failed ASSERT leaves only this helper, not the test that called it, so the first
        // failure reported is the one to read.
        ASSERT_TRUE(band.HasPlugin());
        band.Update(0.016f);
        ASSERT_EQ(band.GetState(), STATE::PRE_CONNECT);
        band.Connect(ADDRESS);
        // Connecting takes several Updates, one per stage; the limit of five turns a stuck state
        // machine into a failure, not an endless loop.
        for (int i = 0; i < 5 && band.GetState() != STATE::WAITING_COMMAND; ++i)
            band.Update(0.016f);
        ASSERT_EQ(band.GetState(), STATE::WAITING_COMMAND);
        mScript->CallVoid("clearCalls");
    }
    // The plug-in calls since the last look, getState and getError left out.
    Strings TakeCalls()
    {
        Strings calls = mScript->CallStringArray("calls").value_or(Strings {});
        // Emptying the record here makes each look cover only what came after the previous one.
        mScript->CallVoid("clearCalls");
        // State and error polls are removed because their number depends on how often a test looks
        // at the state, which would upset exact comparisons.
        calls.erase(std::remove_if(calls.begin(), calls.end(),
                        [](const std::string& c) { return c == "getState()" || c == "getError()"; }),
            calls.end());
        return calls;
    }
    size_t Count(LogLevel level, const std::string& part = "") const
    {
        return std::count_if(mLog.begin(), mLog.end(),
            [&](const auto& line) { return line.first == level && line.second.find(part) != std::string::npos; });
    }

    // Declared before mScript and so destroyed after it: the Java object is released while the
    // fixture still holds its host.
    std::shared_ptr<JniPluginHost> mHost;
    std::unique_ptr<PluginObject> mScript;
    std::vector<std::pair<LogLevel, std::string>> mLog;
};

// Every operation answers PRE_INIT, IDLE, false, 0 or none and does nothing.
void ExpectInert(NorvaneAndroid& band)
{
    // The calls without an answer come first, so that a change of state they cause shows in the
    // checks below.
    band.Update(0.016f);
    band.Connect(ADDRESS);
    band.OnDestroy();
    EXPECT_EQ(band.GetState(), STATE::PRE_INIT);
    EXPECT_EQ(band.GetCheckAndUpdateFirmState(), Norvane::CHECK_AND_UPDATE_FIRM_STATE::IDLE);
    EXPECT_EQ(band.GetError(), Norvane::ERROR::NONE);
    EXPECT_EQ(band.GetProgress(), 0.0f);
    // All of these run before the first answer is checked. SetLock(true) stands right before
    // IsLocked, so a lock remembered without a plug-in would show as true.
    const bool answers[] = { band.ScanDevices(), band.Disconnect(), band.ReadOriginDataAll(),
        band.ReadOriginDataSingleDay(0, 1), band.ReadSleepDataAll(), band.ReadSleepDataSingleDay(0), band.ReadStep(),
        band.StartDetectHeart(), band.StopDetectHeart(), band.StartDetectBP(), band.StopDetectBP(),
        band.ReadBatteryLevel(), band.WritePersonInfo(true, 170, 60, 30, 8000),
        band.WriteLanguage(Norvane::LANGUAGE::ENGLISH), band.ReadCustomSettingData(), band.WriteCustomSetting({}),
        band.ReadSettingSocialMsg(), band.WriteSettingSocialMsg({}),
        band.WriteSocialMsgContent(Norvane::ESocailMsg::SMS, "a", "b", "c"), band.ReadNightTurnWristData(),
        band.WriteNightTurnWrist({}), band.ReadScreenStyle(), band.WriteScreenStyle(2), band.ClearDeviceData(),
        band.CheckAndUpdateFirm(), band.IsEnabledNotificationListener(), band.SetLock(true), band.IsLocked() };
    for (bool answer : answers)
        EXPECT_FALSE(answer);
    EXPECT_EQ(band.GetStep(), 0);
    EXPECT_EQ(band.GetBatteryLevel(), 0);
    EXPECT_EQ(band.GetScreenStyle(), 0);
    EXPECT_EQ(band.GetMacAddr(), "");
    EXPECT_TRUE(band.GetDevices().empty());
    EXPECT_TRUE(band.GetOriginDataList().empty());
    EXPECT_TRUE(band.GetSleepDataList().empty());
    EXPECT_TRUE(band.GetHeartDataList().empty());
    EXPECT_TRUE(band.GetBPDataList().empty());
    EXPECT_EQ(band.GetCustomSettingData(), nullptr);
    EXPECT_EQ(band.GetSettingSocialMsg(), nullptr);
    EXPECT_EQ(band.GetNightTurnWristData(), nullptr);
    band.StartNotificationCheckService();
    band.ShowNotificationListenerServiceSettings();
    band.SetNotificationText("a", "b", "c");
    band.SetDebugLog(true);
}

TEST_F(NorvaneAndroidTest, WithoutAPluginObjectEveryOperationAnswersNothing)
{
    NorvaneAndroid noHost(nullptr);
    ExpectInert(noHost); // before Init
    noHost.Init();
    EXPECT_FALSE(noHost.HasPlugin());
    ExpectInert(noHost);

    // Here the host works but the class cannot be found; the outcome must be the same.
    NorvaneAndroid missingClass(mHost, "com.norvane.plugin.band.Absent");
    for (int frame = 0; frame < 3; ++frame)
        missingClass.Init(); // the controller calls it each frame while the state is PRE_INIT
    EXPECT_FALSE(missingClass.HasPlugin());
    ExpectInert(missingClass);
    // Four Init calls, one on noHost and three on missingClass, leave two lines: a failed creation
    // is reported once and not on each frame.
    EXPECT_EQ(Count(LogLevel::ERROR, "Can't find plugin!"), 2u) << "once per bridge";
}

TEST_F(NorvaneAndroidTest, TheBandIsReachedThroughThePluginStateMachine)
{
    NorvaneAndroid band(mHost);
    EXPECT_EQ(band.GetState(), STATE::PRE_INIT) << "no object before Init";
    band.Init();
    EXPECT_EQ(band.GetState(), STATE::INIT);
    band.Update(0.016f);
    EXPECT_TRUE(band.ScanDevices());
    EXPECT_EQ(band.GetState(), STATE::SCANNING);
    // "broken" has one field instead of three, so it is dropped with a warning and two devices
    // remain.
    mScript->CallVoid("setDevices", { Strings { "NV-Band,00:01:02:03:04:05,-40", "broken", "体重計😀,AA:BB:CC:DD:EE:FF,-3" } });
    band.Update(0.016f);
    const auto devices = band.GetDevices();
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_EQ(devices[0], (Norvane::DeviceInfo { "NV-Band", ADDRESS, -40 }));
    // The emoji is a surrogate pair in Java, and JNI's modified UTF-8 writes such a pair as six
    // bytes where UTF-8 uses four. The name matches only if it is converted on the way.
    EXPECT_EQ(devices[1].name, "体重計😀");
    EXPECT_EQ(Count(LogLevel::WARNING, "broken"), 1u);

    // The refusal shows after the next Update, and the band falls back to PRE_CONNECT, from which
    // a new Connect is accepted without another scan.
    band.Connect("11:11:11:11:11:11");
    band.Update(0.016f);
    EXPECT_EQ(band.GetState(), STATE::PRE_CONNECT);
    EXPECT_EQ(band.GetError(), Norvane::ERROR::DEVICE_NOT_FOUND);
    band.Connect(ADDRESS);
    EXPECT_EQ(band.GetState(), STATE::CONNECTING);
    band.Update(0.016f);
    EXPECT_EQ(band.GetState(), STATE::CONFIRMING_PASSWORD);
    band.Update(0.016f);
    EXPECT_TRUE(band.IsConnected());
    EXPECT_EQ(band.GetMacAddr(), ADDRESS);
    // The earlier DEVICE_NOT_FOUND is gone once a connection succeeds.
    EXPECT_EQ(band.GetError(), Norvane::ERROR::NONE);
}

TEST_F(NorvaneAndroidTest, EachOperationCallsItsPluginMethodWithItsArguments)
{
    NorvaneAndroid band(mHost);
    Connect(band);
    CustomSetting custom;
    custom.isHaveMetricSystem = true;
    custom.isOpenFindPhoneUI = Norvane::EFunctionStatus::SUPPORT_OPEN;
    Norvane::FunctionSocailMsgData social;
    social.line = Norvane::EFunctionStatus::SUPPORT_CLOSE;
    Norvane::NightTurnWristSetting wrist;
    wrist.isOpen = true;
    wrist.startTime->hour = 23;

    struct Case {
        std::function<bool()> operation;
        std::string call;
    };
    // The expected JSON is built while the table is filled, but the operations run later on
    // references, so custom, social and wrist must not change after this point. Enumerators travel
    // as numbers: ENGLISH as 1, OTHER as 17.
    const Case cases[] = {
        { [&] { return band.ReadOriginDataAll(); }, "readOriginDataAll()" },
        { [&] { return band.ReadOriginDataSingleDay(3, 117); }, "readOriginDataSingleDay(3,117)" },
        { [&] { return band.ReadSleepDataAll(); }, "readSleepDataAll()" },
        { [&] { return band.ReadSleepDataSingleDay(4); }, "readSleepDataSingleDay(4)" },
        { [&] { return band.ReadStep(); }, "readStep()" },
        { [&] { return band.StartDetectBP(); }, "startDetectBP()" },
        { [&] { return band.ReadBatteryLevel(); }, "readBatteryLevel()" },
        { [&] { return band.WritePersonInfo(false, 158, 51, 37, 9000); }, "writePersonInfo(false,158,51,37,9000)" },
        { [&] { return band.WriteLanguage(Norvane::LANGUAGE::ENGLISH); }, "writeLanguage(1)" },
        { [&] { return band.ReadCustomSettingData(); }, "readCustomSettingData()" },
        { [&] { return band.WriteCustomSetting(custom); },
            "writeCustomSetting(" + band::WriteCustomSettingJson(custom) + ")" },
        { [&] { return band.ReadSettingSocialMsg(); }, "readSettingSocialMsg()" },
        { [&] { return band.WriteSettingSocialMsg(social); },
            "writeSettingSocialMsg(" + band::WriteSettingSocialMsgJson(social) + ")" },
        { [&] { return band.WriteSocialMsgContent(Norvane::ESocailMsg::OTHER, "山田", "090-1", "今夜は🍣"); },
            "writeSocialMsgContent(17,山田,090-1,今夜は🍣)" },
        { [&] { return band.ReadNightTurnWristData(); }, "readNightTurnWristData()" },
        { [&] { return band.WriteNightTurnWrist(wrist); },
            R"(writeNightTurnWristSetting({"isOpen":true,"startTime":{"year":0,"day":0,"month":0,"hour":23,"minute":0,"second":0,"weekDay":0},"endTime":{"year":0,"day":0,"month":0,"hour":0,"minute":0,"second":0,"weekDay":0},"level":5}))" },
        { [&] { return band.ReadScreenStyle(); }, "readScreenStyle()" },
        { [&] { return band.WriteScreenStyle(3); }, "writeScreenStyle(3)" },
        { [&] { return band.ClearDeviceData(); }, "clearDeviceData()" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        EXPECT_TRUE(c.operation());
        EXPECT_EQ(band.GetState(), STATE::PROCESSING_COMMAND);
        EXPECT_FALSE(c.operation()) << "refused while the band is busy";
        // One Update ends the command; without it the next case would be refused.
        band.Update(0.016f);
        EXPECT_EQ(band.GetState(), STATE::WAITING_COMMAND);
        const Strings calls = TakeCalls();
        // The accepted call, the refused repeat and one Update together leave two entries, and the
        // accepted call comes first.
        ASSERT_EQ(calls.size(), 2u);
        EXPECT_EQ(calls[0], c.call);
    }
    // These two stay out of the table: Disconnect goes straight to PRE_CONNECT, where the loop
    // expects PROCESSING_COMMAND.
    EXPECT_TRUE(band.CheckAndUpdateFirm());
    EXPECT_TRUE(band.Disconnect());
    EXPECT_EQ(band.GetState(), STATE::PRE_CONNECT);
}

TEST_F(NorvaneAndroidTest, ResultsComeBackAsTheirRecords)
{
    NorvaneAndroid band(mHost);
    Connect(band);
    mScript->CallVoid("setNumber", { std::string("getStep"), int32_t { 8421 } });
    mScript->CallVoid("setNumber", { std::string("getBatteryLevel"), int32_t { 2 } });
    mScript->CallVoid("setNumber", { std::string("getScreenStyle"), int32_t { 5 } });
    mScript->CallVoid("setNumber", { std::string("getCheckAndUpdateFirmState"), int32_t { 13 } });
    mScript->CallVoid("setProgress", { 42.5f });
    EXPECT_EQ(band.GetStep(), 8421);
    EXPECT_EQ(band.GetBatteryLevel(), 2);
    EXPECT_EQ(band.GetScreenStyle(), 5);
    EXPECT_EQ(band.GetCheckAndUpdateFirmState(), Norvane::CHECK_AND_UPDATE_FIRM_STATE::UPDATE_PROGRESS);
    EXPECT_EQ(band.GetProgress(), 42.5f);

    // Heart samples are handed out once.
    mScript->CallVoid("addHeartBatch", { std::string(R"([{"heartStatus":"STATE_HEART_DETECT","data":61}])") });
    ASSERT_TRUE(band.StartDetectHeart());
    band.Update(0.016f);
    EXPECT_EQ(band.GetState(), STATE::PROCESSING_COMMAND) << "detection keeps the band busy";
    EXPECT_EQ(band.GetHeartDataList(), (std::vector<Norvane::HeartData> { { Norvane::HeartData::HeartStatus::STATE_HEART_DETECT, 61 } }));
    // The first call emptied the batch, so a caller has to keep what it was given.
    EXPECT_TRUE(band.GetHeartDataList().empty());
    // Update does not end heart detection as it ends a command; stopping does, and at once.
    EXPECT_TRUE(band.StopDetectHeart());
    EXPECT_EQ(band.GetState(), STATE::WAITING_COMMAND);

    mScript->CallVoid("addBpBatch", { std::string(R"([{"status":"STATE_BP_NORMAL","progress":100,"highPressure":120,"lowPressure":80,"isHaveProgress":true}])") });
    EXPECT_EQ(band.GetBPDataList(),
        (std::vector<Norvane::BpData> { { Norvane::BpData::BPDetectStatus::STATE_BP_NORMAL, 100, 120, 80, true } }));

    // The custom setting's metric switch, SUPPORT_CLOSE, goes back as "have" and "not metric".
    mScript->CallVoid("setText", { std::string("getCustomSettingData"),
                                     std::string(R"({"status":"READ_SUCCESS","metricSystem":"SUPPORT_CLOSE"})") });
    auto custom = band.GetCustomSettingData();
    ASSERT_NE(custom, nullptr);
    EXPECT_EQ(custom->metricSystem, Norvane::EFunctionStatus::SUPPORT_CLOSE);
    EXPECT_EQ(Count(LogLevel::DEBUG, R"("metricSystem":"SUPPORT_CLOSE")"), 1u) << "the read JSON is logged";
    // The result is dropped on purpose: the call clears the getter's entry, so that the write is
    // calls[0] below.
    TakeCalls();
    ASSERT_TRUE(band.WriteCustomSetting(CustomSetting(*custom)));
    const Strings calls = TakeCalls();
    ASSERT_FALSE(calls.empty());
    EXPECT_NE(calls[0].find(R"("isHaveMetricSystem":true,"isMetricSystem":false)"), std::string::npos) << calls[0];
    // The log line has a form of its own, with True and False and slashes, not the JSON that is
    // sent.
    EXPECT_EQ(Count(LogLevel::DEBUG, "isHaveMetricSystem:True/isMetricSystem:False/"), 1u);
    band.Update(0.016f);

    // Nothing was scripted for this getter or the next, so the values are the test plug-in's own.
    // The three switches cover open, closed and unsupported.
    auto social = band.GetSettingSocialMsg();
    ASSERT_NE(social, nullptr);
    EXPECT_EQ(social->phone, Norvane::EFunctionStatus::SUPPORT_OPEN);
    EXPECT_EQ(social->msg, Norvane::EFunctionStatus::SUPPORT_CLOSE);
    EXPECT_EQ(social->wechat, Norvane::EFunctionStatus::UNSUPPORT);
    auto wrist = band.GetNightTurnWristData();
    ASSERT_NE(wrist, nullptr);
    EXPECT_EQ(wrist->endTime->hour, 7);
    EXPECT_EQ(wrist->endTime->minute, 30);
}

TEST_F(NorvaneAndroidTest, NoneFromThePluginIsNoneAndAnEmptyArrayIsEmpty)
{
    NorvaneAndroid band(mHost);
    Connect(band);
    for (const char* method : { "getCustomSettingData", "getSettingSocialMsg", "getNightTurnWristData",
             "getOriginDataList", "getHeartDataList", "getMacAddr" })
        mScript->CallVoid("setNullText", { std::string(method) });
    mScript->CallVoid("setDevicesNull");
    EXPECT_EQ(band.GetCustomSettingData(), nullptr);
    EXPECT_EQ(band.GetSettingSocialMsg(), nullptr);
    EXPECT_EQ(band.GetNightTurnWristData(), nullptr);
    // Here the bridge folds none into an empty list, whereas the record readers keep the two
    // apart.
    EXPECT_TRUE(band.GetOriginDataList().empty());
    EXPECT_TRUE(band.GetHeartDataList().empty());
    EXPECT_TRUE(band.GetDevices().empty());
    EXPECT_EQ(band.GetMacAddr(), "");
    EXPECT_EQ(Count(LogLevel::WARNING), 0u) << "none is not malformed";

    // Cut-off JSON also gives an empty list, so the warning is the only sign here that sets it
    // apart from none.
    mScript->CallVoid("setText", { std::string("getSleepDataList"), std::string("[{\"Date\":") });
    EXPECT_TRUE(band.GetSleepDataList().empty());
    EXPECT_EQ(Count(LogLevel::WARNING, "Malformed sleep data list"), 1u);
}

TEST_F(NorvaneAndroidTest, AJavaExceptionInAPluginMethodFailsOnlyThatCall)
{
    NorvaneAndroid band(mHost);
    Connect(band);
    // Six methods throw and each is reached once below, which makes the six error lines.
    for (const char* method : { "getStep", "getOriginDataList", "readStep", "update", "getDevices", "connect" })
        mScript->CallVoid("setThrowing", { std::string(method) });
    EXPECT_EQ(band.GetStep(), 0);
    EXPECT_TRUE(band.GetOriginDataList().empty());
    EXPECT_FALSE(band.ReadStep());
    band.Update(0.016f);
    EXPECT_TRUE(band.GetDevices().empty());
    band.Connect(ADDRESS);
    EXPECT_EQ(Count(LogLevel::ERROR, "java.lang.IllegalStateException"), 6u);
    // With an exception pending, most JNI calls are not allowed, so it has to be cleared before
    // the bridge goes on.
    EXPECT_FALSE(test::TestEnv()->ExceptionCheck());
    EXPECT_EQ(band.GetState(), STATE::WAITING_COMMAND) << "the bridge goes on";
    EXPECT_TRUE(band.ReadBatteryLevel());
}

TEST_F(NorvaneAndroidTest, AndroidOnlyOperationsReachThePlugin)
{
    NorvaneAndroid band(mHost);
    Connect(band);
    EXPECT_TRUE(band.IsEnabledNotificationListener());
    band.StartNotificationCheckService();
    band.ShowNotificationListenerServiceSettings();
    band.SetNotificationText("常駐中", "通知", "バンドと接続します 📶");
    EXPECT_TRUE(band.SetLock(true));
    EXPECT_TRUE(band.IsLocked());
    EXPECT_TRUE(band.SetLock(false));
    EXPECT_FALSE(band.IsLocked());
    band.SetDebugLog(true);
    band.OnDestroy();
    // Compares the whole list in order, so an extra or doubled call fails as well as a missing
    // one.
    EXPECT_EQ(TakeCalls(),
        (Strings { "isEnabledNotificationListener()", "startNotificationCheckService()",
            "showNotificationListenerServiceSettings()", "setNotificationText(常駐中,通知,バンドと接続します 📶)",
            "setLock(true)", "isLocked()", "setLock(false)", "isLocked()", "setDebugLog(true)", "onDestroy()" }));
}

TEST_F(NorvaneAndroidTest, InitWhileThePluginReportsPreInitMakesANewObject)
{
    NorvaneAndroid band(mHost);
    band.Init();
    // 0 is PRE_INIT, so the bridge sees its object as not yet started although Init already ran.
    mScript->CallVoid("setNumber", { std::string("getState"), int32_t { 0 } });
    ASSERT_EQ(band.GetState(), STATE::PRE_INIT);
    band.Init();
    // The count covers both Init calls, so the second one did not reuse the first object.
    EXPECT_EQ(mScript->CallInt("plugins"), 2);
}

} // namespace
} // namespace nv

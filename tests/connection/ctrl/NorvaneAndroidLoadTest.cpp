/*
 * Takes generated band records through the test JVM's plug-in, the Android bridge and the
 * controller, and compares the database rows with what was handed out at the start. SetUp loads
 * the plug-in with one device and five days of data, keeping a copy of each record. One
 * NorvaneAndroid object is both the driver the factory returns and the base of the controller's
 * Android operations, so the test can watch the controller's own driver. The test scans, picks the
 * device, waits for the load, then checks the plug-in's call record before the stored rows.
 */
#include "tests/connection/ctrl/ConnectionTestSupport.h"

#include "band/NorvaneDummyDataCreator.h"
#include "band/android/NorvaneAndroid.h"
#include "connection/ctrl/NorvaneAndroidOps.h"
#include "tests/plugins/TestJvm.h"

namespace nv {
namespace {

using STATE = NorvaneCtrl::STATE;
using Strings = std::vector<std::string>;

constexpr const char* ADDRESS = "00:01:02:03:04:05";
constexpr int DAYS = 5;

// The connection controller with a real band store, the Android bridge and the Java band plug-in
// serving five days of records: what the plug-in hands out is what the store keeps.
class NorvaneAndroidLoadTest : public test::ConnectionFixture {
protected:
    void SetUp() override
    {
        ConnectionFixture::SetUp();
        mHost = test::MakeTestHost();
        ASSERT_NE(mHost, nullptr);
        mScript = mHost->CreateObject("com.norvane.plugin.band.BandScript");
        ASSERT_NE(mScript, nullptr);
        mScript->CallVoid("reset");
        mScript->CallVoid("addKnownAddress", { std::string(ADDRESS) });
        // The name has non-ASCII characters on purpose: it goes into the JVM here and has to come
        // back unchanged from GetDevices.
        mScript->CallVoid("setDevices", { Strings { std::string("NV-Band 体重,") + ADDRESS + ",-40" } });
        ServeFiveDays();
        mAndroid = std::make_shared<NorvaneAndroid>(mHost);
        // Replaces the TestBand factory that the base SetUp installed, so it must come after that
        // call. Band() casts to TestBand and can't be used in this class; use mAndroid.
        Norvane::SetFactory([this] { return mAndroid; });
    }

    void BuildScene(GameObject& root) override
    {
        ConnectionFixture::BuildScene(root);
        // The base call above creates mCtrl. The scene is built in Start, after SetUp has filled
        // mAndroid.
        mCtrl->SetAndroidDriverOps(std::make_shared<NorvaneAndroidOps>(mAndroid));
    }

    void ServeFiveDays()
    {
        NorvaneDummyDataCreator creator(2024);
        // Has to be the day the fixture fixes the clock to, or the served days would not be those
        // the controller loads.
        const DateTime today(2024, 5, 20);
        for (int day = 0; day < DAYS; ++day) {
            const DateTime start = today.AddDays(-day);
            // Today's slots up to now only, as a band has them.
            const int slots = day == 0 ? (9 * 60 + 30) / 5 : 288;
            auto records = creator.GenOriginDataSingleDay(start, 0);
            // Done before the records are sent and kept, so the size check in the test compares
            // with exactly what was served.
            records.resize(static_cast<size_t>(slots));
            for (int slot = 0; slot < slots; ++slot)
                mScript->CallVoid("addOriginRecord",
                    { int32_t { day }, int32_t { slot }, Json::Write(records[static_cast<size_t>(slot)]) });
            mServedOrigin.push_back(std::move(records));
            const Norvane::SleepData sleep = creator.GenSleepData(start);
            mScript->CallVoid("setSleep", { int32_t { day }, "[" + Json::Write(sleep) + "]" });
            mServedSleep.push_back(sleep);
        }
    }

    std::shared_ptr<JniPluginHost> mHost;
    std::unique_ptr<PluginObject> mScript;
    std::shared_ptr<NorvaneAndroid> mAndroid;
    // Index 0 is today and index 4 is four days back, the same numbering the plug-in gets.
    std::vector<std::vector<Norvane::OriginData>> mServedOrigin;
    std::vector<Norvane::SleepData> mServedSleep;
};

TEST_F(NorvaneAndroidLoadTest, AWholeConnectionAndFiveDayLoadStoresWhatThePluginServed)
{
    Start();
    ASSERT_TRUE(StepUntil([this] { return mAndroid->GetState() == Norvane::STATE::PRE_CONNECT; }));
    ASSERT_TRUE(StepUntilState(STATE::PRE_CONNECT));
    // With no remembered band the controller starts no scan, so the test asks the driver itself.
    ASSERT_TRUE(mAndroid->ScanDevices());
    Step(2);
    const auto devices = mAndroid->GetDevices();
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_EQ(devices[0].name, "NV-Band 体重");
    mCtrl->SetConnectRequestDeviceInfo(devices[0]);
    ASSERT_TRUE(StepUntilState(STATE::UPDATED, 3000)) << "state " << static_cast<int>(mCtrl->GetState());

    const Strings calls = mScript->CallStringArray("calls").value_or(Strings {});
    auto called = [&calls](const std::string& call) { return std::find(calls.begin(), calls.end(), call) != calls.end(); };
    EXPECT_TRUE(called(std::string("connect(") + ADDRESS + ")"));
    EXPECT_TRUE(called("setNotificationText(Resident,Channel,Channel description)"));
    EXPECT_TRUE(called("startNotificationCheckService()"));
    EXPECT_TRUE(called("writePersonInfo(true,170,70,34,10000)"));
    for (int day = 0; day < DAYS; ++day) {
        EXPECT_TRUE(called("readOriginDataSingleDay(" + std::to_string(day) + ",1)")) << day;
        EXPECT_TRUE(called("readSleepDataSingleDay(" + std::to_string(day) + ")")) << day;
    }
    ASSERT_NE(mCtrl->GetCustomSettingData(), nullptr);
    EXPECT_EQ(mCtrl->GetCustomSettingData()->skinLevel, 2);

    NorvaneDB* db = mCtrl->GetNorvaneDB();
    ASSERT_NE(db, nullptr);
    for (int day = 0; day < DAYS; ++day) {
        SCOPED_TRACE(day);
        const DateTime date = DateTime(2024, 5, 20).AddDays(-day);
        const auto stored = db->GetOriginData(date.Year(), date.Month(), date.Day());
        const auto& served = mServedOrigin[static_cast<size_t>(day)];
        ASSERT_EQ(stored.size(), served.size());
        for (size_t i = 0; i < served.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(stored[i].mDateTime, served[i].mTime.ToDateTime());
            EXPECT_EQ(stored[i].mRateValue, served[i].rateValue);
            EXPECT_EQ(stored[i].mStepValue, served[i].stepValue);
            EXPECT_EQ(stored[i].mSportValue, served[i].sportValue);
            EXPECT_EQ(stored[i].mHighValue, served[i].highValue);
            EXPECT_EQ(stored[i].mLowValue, served[i].lowValue);
            EXPECT_FLOAT_EQ(stored[i].mCalValue, static_cast<float>(served[i].calValue));
            EXPECT_FLOAT_EQ(stored[i].mDisValue, static_cast<float>(served[i].disValue));
            // One wrong day could otherwise print hundreds of failures. HasFailure also counts the
            // checks further up, so an earlier miss ends the test here after one record.
            if (HasFailure())
                return;
        }
        const auto sleep = db->GetSleepData(date.Year(), date.Month(), date.Day());
        const auto& servedSleep = mServedSleep[static_cast<size_t>(day)];
        ASSERT_EQ(sleep.size(), 1u);
        EXPECT_EQ(sleep[0].mSleepLine, servedSleep.sleepLine);
        EXPECT_EQ(sleep[0].mAllSleepTime, servedSleep.allSleepTime);
        EXPECT_EQ(sleep[0].mSleepDown, servedSleep.sleepDown.ToDateTime());
        EXPECT_EQ(sleep[0].mSleepUp, servedSleep.sleepUp.ToDateTime());
    }
    // A Java exception still pending here would mean that some bridge call left it uncleared.
    EXPECT_FALSE(test::TestEnv()->ExceptionCheck());
}

} // namespace
} // namespace nv

/*
 * Pins how text from the Java plug-in becomes records and how settings are written back as JSON.
 * Reading has three outcomes: none stays none without a warning, a good document gives records,
 * and a malformed one gives none with one warning. Two cases are milder: a bad device string drops
 * only itself, and an unknown enumerator name costs only its field. Since warnings are part of
 * that contract, the fixture collects them through the log sink, and tests that loop clear them
 * for each case.
 */
#include "band/NVLog.h"
#include "band/android/NorvaneAndroidRecords.h"
#include "platform/DebugLog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nv::band {
namespace {

using Strings = std::vector<std::string>;

class NorvaneAndroidRecordsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        NVLog::IsEnabled = true;
        DebugLog::SetSink([this](LogLevel level, std::string_view line) {
            // Other levels are left out, so that a debug line cannot upset the warning counts.
            if (level == LogLevel::WARNING)
                mWarnings.emplace_back(line);
        });
    }
    void TearDown() override
    {
        // The sink holds a pointer to this fixture; left in place, the next log line would reach a
        // destroyed mWarnings. It and the flag outlast one test, so both are set back here.
        DebugLog::SetSink({});
        NVLog::IsEnabled = false;
    }
    std::vector<std::string> mWarnings;
};

TEST_F(NorvaneAndroidRecordsTest, DeviceStringsSplitIntoNameAddressAndRssi)
{
    // Blanks around the number are accepted: " -7 " reads as -7. Empty name and address fields
    // still count as fields.
    auto devices = ReadDevices(Strings { "NV-Band 7,00:01:02:03:04:05,-40", "Spare,AA:BB:CC:DD:EE:FF, -7 ", ",,0" });
    ASSERT_TRUE(devices.has_value());
    ASSERT_EQ(devices->size(), 3u);
    EXPECT_EQ((*devices)[0], (DeviceInfo { "NV-Band 7", "00:01:02:03:04:05", -40 }));
    EXPECT_EQ((*devices)[1], (DeviceInfo { "Spare", "AA:BB:CC:DD:EE:FF", -7 }));
    EXPECT_EQ((*devices)[2], (DeviceInfo { "", "", 0 }));
    EXPECT_TRUE(mWarnings.empty());

    EXPECT_EQ(ReadDevices(std::nullopt), std::nullopt);
    EXPECT_EQ(ReadDevices(Strings {}), std::vector<DeviceInfo> {});
}

TEST_F(NorvaneAndroidRecordsTest, MalformedDeviceStringsAreSkippedAndTheOthersKept)
{
    // An entry needs exactly three fields, the last a whole number that fits an int: -4.5 and
    // 99999999999 fail just as "strong" does.
    const Strings malformed = {
        "only,two",
        "one,too,many,fields",
        "name,00:01:02:03:04:05,strong",
        "name,00:01:02:03:04:05,",
        "name,00:01:02:03:04:05,-4.5",
        "name,00:01:02:03:04:05,99999999999",
        "",
    };
    Strings all = malformed;
    // The good entry sits between bad ones, so it is found only if reading goes on after a
    // failure.
    all.insert(all.begin() + 3, "Kept,00:01:02:03:04:06,-55");
    auto devices = ReadDevices(all);
    ASSERT_TRUE(devices.has_value());
    ASSERT_EQ(devices->size(), 1u);
    EXPECT_EQ((*devices)[0], (DeviceInfo { "Kept", "00:01:02:03:04:06", -55 }));
    EXPECT_EQ(mWarnings.size(), malformed.size());
}

TEST_F(NorvaneAndroidRecordsTest, HeartSamplesReadTheirStatusByName)
{
    auto samples = ReadHeartDataList(R"([{"heartStatus":"STATE_HEART_DETECT","data":61}])");
    ASSERT_TRUE(samples.has_value());
    ASSERT_EQ(samples->size(), 1u);
    // Compares the number, so that renumbering the enumerators shows up here too.
    EXPECT_EQ(static_cast<int>((*samples)[0].heartStatus), 2);
    EXPECT_EQ((*samples)[0].data, 61);
    EXPECT_TRUE(mWarnings.empty());
}

TEST_F(NorvaneAndroidRecordsTest, EnumeratorNamesAreExactNumbersOrTheDefaultWithOneWarning)
{
    using HS = HeartData::HeartStatus;
    struct Case {
        const char* status;
        HS expected;
        size_t warnings;
    };
    // Digits inside quotes select the enumerator of that number, so "3" reads as
    // STATE_HEART_WEAR_ERROR. A name that matches none falls back to STATE_INIT.
    const Case cases[] = {
        { "\"STATE_HEART_NORMAL\"", HS::STATE_HEART_NORMAL, 0 },
        { "\"3\"", HS::STATE_HEART_WEAR_ERROR, 0 },
        { "\"state_heart_normal\"", HS::STATE_INIT, 1 }, // letter case counts
        { "\"STATE_HEART_GONE\"", HS::STATE_INIT, 1 },
        { "\"\"", HS::STATE_INIT, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        mWarnings.clear();
        auto samples = ReadHeartDataList(std::string("[{\"heartStatus\":") + c.status + ",\"data\":77}]");
        ASSERT_TRUE(samples.has_value());
        ASSERT_EQ(samples->size(), 1u);
        EXPECT_EQ((*samples)[0].heartStatus, c.expected);
        EXPECT_EQ((*samples)[0].data, 77) << "the rest of the record is kept";
        EXPECT_EQ(mWarnings.size(), c.warnings);
    }
    // A missing key keeps the default without a warning.
    auto bp = ReadBpDataList(R"([{"progress":40,"highPressure":121,"lowPressure":79,"isHaveProgress":true},
        {"status":"STATE_BP_NORMAL"}])");
    ASSERT_TRUE(bp.has_value());
    ASSERT_EQ(bp->size(), 2u);
    EXPECT_EQ((*bp)[0], (BpData { BpData::BPDetectStatus::STATE_BP_BUSY, 40, 121, 79, true }));
    EXPECT_EQ((*bp)[1].status, BpData::BPDetectStatus::STATE_BP_NORMAL);
    EXPECT_TRUE(mWarnings.empty());
}

TEST_F(NorvaneAndroidRecordsTest, AnEmptyArrayIsEmptyAndNoneIsNone)
{
    EXPECT_EQ(ReadOriginDataList("[]"), std::vector<OriginData> {});
    EXPECT_EQ(ReadSleepDataList(" [ ] "), std::vector<SleepData> {});
    EXPECT_EQ(ReadHeartDataList("[]"), std::vector<HeartData> {});
    EXPECT_EQ(ReadOriginDataList(std::nullopt), std::nullopt);
    EXPECT_EQ(ReadHeartDataList(std::nullopt), std::nullopt);
    // The list readers above answer nullopt for none; these settings readers answer a null
    // pointer.
    EXPECT_EQ(ReadCustomSettingData(std::nullopt), nullptr);
    EXPECT_EQ(ReadSettingSocialMsg(std::nullopt), nullptr);
    EXPECT_EQ(ReadNightTurnWristData(std::nullopt), nullptr);
    EXPECT_TRUE(mWarnings.empty());
}

TEST_F(NorvaneAndroidRecordsTest, MalformedJsonReadsAsNoneWithOneWarning)
{
    // One bad element voids the whole list, unlike the device strings. The last text would turn
    // into valid JSON if pasted into a wrapper such as {"Items":...}, so the array must be parsed
    // as a document of its own.
    const char* arrays[] = { "", "[", "[{\"stepValue\":1}", "{}", "[1]", "not json", "[{\"stepValue\":\"many\"}]",
        "[{\"mTime\":[]}]", "[]]", "[],\"Items\":[{}]" };
    for (const char* text : arrays) {
        SCOPED_TRACE(text);
        mWarnings.clear();
        EXPECT_EQ(ReadOriginDataList(std::string(text)), std::nullopt);
        EXPECT_EQ(mWarnings.size(), 1u);
    }
    // Value kinds are strict: 1 is no bool, and a bare 3 is no enumerator, although a quoted "3"
    // is one for the heart status. The JSON word null is malformed, while an absent text is merely
    // none.
    const char* objects[] = { "", "[]", "{\"is24Hour\":1}", "{\"status\":3}", "{", "null" };
    for (const char* text : objects) {
        SCOPED_TRACE(text);
        mWarnings.clear();
        EXPECT_EQ(ReadCustomSettingData(std::string(text)), nullptr);
        EXPECT_EQ(mWarnings.size(), 1u);
    }
}

TEST_F(NorvaneAndroidRecordsTest, OriginAndSleepArraysReadStraightIntoTheRecords)
{
    OriginData origin;
    origin.date = "2024-5-20";
    // The order is year, day, month, hour, minute, second, weekDay: 20 and 5 mean 20 May.
    origin.mTime = TimeData(2024, 20, 5, 9, 25, 0, 1);
    origin.rateValue = 72;
    origin.sportValue = 310;
    origin.stepValue = 455;
    origin.highValue = 118;
    origin.lowValue = 76;
    origin.calValue = 12.5;
    origin.disValue = 0.31;
    SleepData sleep;
    sleep.Date = "2024-5-19";
    sleep.sleepQulity = 4;
    sleep.allSleepTime = 400;
    sleep.sleepLine = "0011220";
    sleep.sleepDown = TimeData(2024, 19, 5, 23, 10, 0, 0);
    sleep.sleepUp = TimeData(2024, 20, 5, 6, 5, 0, 1);

    const std::string originJson = "[" + Json::Write(origin) + "]";
    EXPECT_NE(originJson.find(R"("mTime":{"year":2024,"day":20,"month":5,"hour":9,"minute":25,"second":0,"weekDay":1})"),
        std::string::npos)
        << originJson;
    // The round trip fails if the writer and the reader disagree on a key.
    EXPECT_EQ(ReadOriginDataList(originJson), std::vector<OriginData> { origin });
    EXPECT_EQ(ReadSleepDataList("[" + Json::Write(sleep) + "," + Json::Write(sleep) + "]"),
        (std::vector<SleepData> { sleep, sleep }));
    // Unknown keys are ignored, missing ones keep their defaults.
    auto partial = ReadOriginDataList(R"([{"stepValue":9,"extra":{"a":1}}])");
    ASSERT_TRUE(partial.has_value());
    EXPECT_EQ(partial->at(0).stepValue, 9);
    EXPECT_EQ(partial->at(0).mTime, TimeData());
}

TEST_F(NorvaneAndroidRecordsTest, CustomSettingsReadByNameAndTravelBackAsTheWrittenForm)
{
    auto data = ReadCustomSettingData(R"({"status":"READ_SUCCESS","is24Hour":true,"metricSystem":"SUPPORT_CLOSE",
        "autoHeartDetect":"SUPPORT_OPEN","autoBpDetect":"SUPPORT_MAYBE","findPhoneUi":"SUPPORT_OPEN","skinLevel":3})");
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->status, ECustomStatus::READ_SUCCESS);
    EXPECT_EQ(data->metricSystem, EFunctionStatus::SUPPORT_CLOSE);
    EXPECT_EQ(data->autoHeartDetect, EFunctionStatus::SUPPORT_OPEN);
    EXPECT_EQ(data->autoBpDetect, EFunctionStatus::UNSUPPORT) << "an unknown name takes the default";
    EXPECT_EQ(data->findPhoneUi, EFunctionStatus::SUPPORT_OPEN);
    EXPECT_EQ(data->skinLevel, 3);
    // The single warning is for SUPPORT_MAYBE; the other names are known.
    EXPECT_EQ(mWarnings.size(), 1u);

    const CustomSetting setting(*data);
    // metricSystem splits into two flags: SUPPORT_CLOSE gives "have" true and "metric" false. The
    // automatic measurements shrink to bools, true for SUPPORT_OPEN and false for UNSUPPORT, while
    // the switches after them keep their enumerator names as text. status and skinLevel are read
    // but not sent back.
    EXPECT_EQ(WriteCustomSettingJson(setting),
        R"({"isHaveMetricSystem":true,"isMetricSystem":false,"is24Hour":true,"isOpenAutoHeartDetect":true,)"
        R"("isOpenAutoBpDetect":false,"isOpenSportRemain":"UNSUPPORT","isOpenVoiceBpHeart":"UNSUPPORT",)"
        R"("isOpenFindPhoneUI":"SUPPORT_OPEN","isOpenStopWatch":"UNSUPPORT","isOpenSpo2hLowRemind":"UNSUPPORT",)"
        R"("isOpenWearDetectSkin":"UNSUPPORT","isOpenAutoInCall":"UNSUPPORT"})");
}

TEST_F(NorvaneAndroidRecordsTest, SocialMessageSwitchesTravelByNameBothWays)
{
    FunctionSocailMsgData data;
    data.phone = EFunctionStatus::SUPPORT_OPEN;
    data.Linkin = EFunctionStatus::SUPPORT_CLOSE;
    // The enumerator's spelling is also the text that travels, so renaming it changes the JSON.
    data.other = EFunctionStatus::UNKONW;
    const std::string json = WriteSettingSocialMsgJson(data);
    EXPECT_TRUE(json.starts_with(R"({"phone":"SUPPORT_OPEN","msg":"UNSUPPORT","wechat":"UNSUPPORT",)")) << json;
    EXPECT_NE(json.find(R"("Linkin":"SUPPORT_CLOSE")"), std::string::npos);
    // The closing brace in the pattern shows that this key comes last.
    EXPECT_NE(json.find(R"("other":"UNKONW"})"), std::string::npos);
    auto back = ReadSettingSocialMsg(json);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(*back, data);
    // Keys the plug-in leaves out stay UNSUPPORT.
    auto partial = ReadSettingSocialMsg(R"({"line":"SUPPORT_OPEN"})");
    ASSERT_NE(partial, nullptr);
    EXPECT_EQ(partial->line, EFunctionStatus::SUPPORT_OPEN);
    EXPECT_EQ(partial->phone, EFunctionStatus::UNSUPPORT);
}

TEST_F(NorvaneAndroidRecordsTest, TurnWristSettingsReadAndWriteTheirTimesAsNestedObjects)
{
    auto data = ReadNightTurnWristData(R"({"OprateStauts":"FAIL","isSupportCustomSettingTime":true,
        "nightTureWirsteStatusOpen":true,"startTime":{"hour":22,"minute":15},"endTime":{"hour":6},"level":7,
        "defaultLevel":5})");
    ASSERT_NE(data, nullptr);
    // A FAIL status does not void the record; the other fields are read all the same.
    EXPECT_EQ(data->OprateStauts, ENightTurnWristeStatus::FAIL);
    EXPECT_TRUE(data->isSupportCustomSettingTime);
    EXPECT_TRUE(data->nightTureWirsteStatusOpen);
    EXPECT_EQ(data->startTime->hour, 22);
    EXPECT_EQ(data->startTime->minute, 15);
    EXPECT_EQ(data->endTime->hour, 6);
    EXPECT_EQ(data->level, 7);
    EXPECT_EQ(data->defaultLevel, 5);

    const NightTurnWristSetting setting(*data);
    // isOpen comes from nightTureWirsteStatusOpen, and level is the 7 that was read, not
    // defaultLevel's 5. Time parts absent from the input, such as endTime's minute, go out as 0.
    EXPECT_EQ(WriteNightTurnWristJson(setting),
        R"({"isOpen":true,"startTime":{"year":0,"day":0,"month":0,"hour":22,"minute":15,"second":0,"weekDay":0},)"
        R"("endTime":{"year":0,"day":0,"month":0,"hour":6,"minute":0,"second":0,"weekDay":0},"level":7})");
}

} // namespace
} // namespace nv::band

/*
 * Checks the plain records and enumerations of the band interface without connecting to a band.
 * Enumerators are tested for their numbers and names, and times for their conversion to and from
 * DateTime. The settings exist in two forms, one read from the band and one written to it, and the
 * tests convert each into the other to show which details survive. Most cases build a record,
 * convert it and compare fields or exact text, so a change to a label, a default or an argument
 * order shows up here.
 */
#include "band/Norvane.h"
#include "platform/Format.h"

#include <gtest/gtest.h>

namespace nv {
namespace {

using EFS = Norvane::EFunctionStatus;

// Numbers are pinned for a few enumerators of each kind. An enumerator added or removed ahead of
// one of them would shift its number wherever the numbering is implicit.
TEST(BandRecordsTest, EnumerationNumbersFollowTheInterface)
{
    EXPECT_EQ(static_cast<int>(Norvane::ESocailMsg::GMAIL), 14);
    EXPECT_EQ(static_cast<int>(Norvane::ESocailMsg::OTHER), 17);
    EXPECT_EQ(static_cast<int>(EFS::UNKONW), 4);
    EXPECT_EQ(static_cast<int>(Norvane::CHECK_AND_UPDATE_FIRM_STATE::UPDATE_RESULT_ABORTED), 16);
    EXPECT_EQ(static_cast<int>(Norvane::HeartData::HeartStatus::STATE_HEART_NORMAL), 4);
    EXPECT_EQ(static_cast<int>(Norvane::BpData::BPDetectStatus::STATE_BP_NORMAL), 1);
    EXPECT_EQ(static_cast<int>(Norvane::STATE::PROCESSING_COMMAND), 8);
    EXPECT_EQ(static_cast<int>(Norvane::ERROR::READ_DATA_FAIL), 32);
}

TEST(BandRecordsTest, EnumeratorNamesRoundTrip)
{
    EXPECT_EQ(band::ToString(Norvane::ESocailMsg::OTHER), "OTHER");
    EXPECT_EQ(band::ToString(EFS::SUPPORT_CLOSE), "SUPPORT_CLOSE");
    EXPECT_EQ(band::ToString(Norvane::CHECK_AND_UPDATE_FIRM_STATE::CHECK_RESULT_FAIL_OAD_FILE_MD5_UNSAME),
        "CHECK_RESULT_FAIL_OAD_FILE_MD5_UNSAME");
    EXPECT_EQ(band::ToString(Norvane::HeartData::HeartStatus::STATE_HEART_WEAR_ERROR), "STATE_HEART_WEAR_ERROR");
    EXPECT_EQ(ToString(Norvane::STATE::CONFIRMING_PASSWORD), "CONFIRMING_PASSWORD");
    // A number without a name (a newer plug-in) still says what it was.
    EXPECT_EQ(band::ToString(static_cast<Norvane::ESocailMsg>(15)), "15");

    // Starts at a value other than the one parsed, so that a parse which reports success without
    // writing its result is caught.
    Norvane::ENightTurnWristeStatus status = Norvane::ENightTurnWristeStatus::SUCCESS;
    EXPECT_TRUE(band::TryParse("UNKONW", status));
    EXPECT_EQ(status, Norvane::ENightTurnWristeStatus::UNKONW);
    // Names must match in case. A failed parse leaves the output alone, which is why the status
    // still holds UNKONW after both failures.
    EXPECT_FALSE(band::TryParse("unkonw", status));
    EXPECT_FALSE(band::TryParse("", status));
    EXPECT_EQ(status, Norvane::ENightTurnWristeStatus::UNKONW);

    Norvane::HeartData::HeartStatus heart {};
    EXPECT_TRUE(band::TryParse("STATE_HEART_DETECT", heart));
    EXPECT_EQ(heart, Norvane::HeartData::HeartStatus::STATE_HEART_DETECT);
}

TEST(BandRecordsTest, ErrorFlagsCombineAndPrint)
{
    using E = Norvane::ERROR;
    // DISCONNECTED is 2 and READ_DATA_FAIL is 32, so together they make 34.
    const E both = E::DISCONNECTED | E::READ_DATA_FAIL;
    EXPECT_EQ(static_cast<int>(both), 34);
    EXPECT_TRUE(HasFlag(both, E::DISCONNECTED));
    EXPECT_TRUE(HasFlag(both, E::READ_DATA_FAIL));
    EXPECT_FALSE(HasFlag(both, E::PASSWORD_FAIL));
    // NONE has no bits, so a plain test of (value & flag) == flag would hold for every value.
    // HasFlag has to answer false for it.
    EXPECT_FALSE(HasFlag(both, E::NONE));

    struct Case {
        E error;
        const char* text;
    };
    // Names of the set flags are joined with a comma and a space. One bit without a name turns the
    // whole value into its number: 64 | 2 prints "66", not DISCONNECTED with a remainder.
    const Case cases[] = {
        { E::NONE, "NONE" },
        { E::BLUETOOTH_DISABLED, "BLUETOOTH_DISABLED" },
        { both, "DISCONNECTED, READ_DATA_FAIL" },
        { E::BLUETOOTH_DISABLED | E::DEVICE_NOT_FOUND | E::WRITE_DATA_FAIL,
            "BLUETOOTH_DISABLED, DEVICE_NOT_FOUND, WRITE_DATA_FAIL" },
        { static_cast<E>(64 | 2), "66" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ToString(c.error), c.text) << static_cast<int>(c.error);
    EXPECT_EQ(Format("error {0}", E::PASSWORD_FAIL), "error PASSWORD_FAIL");
}

TEST(BandRecordsTest, ConnectedMeansWaitingOrProcessing)
{
    // Goes through the states from 0 to 8, the last being PROCESSING_COMMAND. The states before 7
    // must not count as connected.
    for (int s = 0; s <= 8; ++s) {
        const auto state = static_cast<Norvane::STATE>(s);
        EXPECT_EQ(Norvane::IsConnectedState(state), s == 7 || s == 8) << ToString(state);
    }
}

TEST(BandRecordsTest, DeviceInfoText)
{
    Norvane::DeviceInfo device { "KV-ZR", "00:01:02:03:04:09", -49 };
    EXPECT_EQ(device.ToString(), "KV-ZR,00:01:02:03:04:09,-49");
    // Empty fields keep their commas, so the text still has three parts.
    EXPECT_EQ(Norvane::DeviceInfo().ToString(), ",,0");
}

// The day comes before the month in the constructor, against the order of the printed text.
// Swapped arguments can go unnoticed: 1 and 12 mean 1 December here, but the other way round they
// would give 12 January, which is also a real date.
TEST(BandRecordsTest, TimeDataTakesDayBeforeMonth)
{
    // year, day, month, hour, minute, second, weekDay
    Norvane::TimeData t(2019, 1, 12, 7, 5, 9, 0);
    EXPECT_EQ(t.day, 1);
    EXPECT_EQ(t.month, 12);
    EXPECT_EQ(t.ToString(), "2019/12/01 07:05:09");
    EXPECT_EQ(t.ToDateTime(), DateTime(2019, 12, 1, 7, 5, 9));
    // Printing does not ask for a real date, so a record of zeros can still be written out.
    // Converting it to a DateTime fails, as the calendar test below shows.
    EXPECT_EQ(Norvane::TimeData().ToString(), "0000/00/00 00:00:00");
}

// Week days run from 0 for Sunday to 6 for Saturday, and the constructor works them out from the
// date.
TEST(BandRecordsTest, TimeDataFromDateTimeCarriesTheWeekDay)
{
    struct Case {
        DateTime local;
        int weekDay;
    };
    const Case cases[] = {
        { DateTime(2024, 3, 10, 23, 59, 58), 0 }, // Sunday
        { DateTime(2024, 3, 16, 0, 0, 0), 6 }, // Saturday
        { DateTime(2000, 2, 29, 12, 30, 0), 2 }, // Tuesday
    };
    for (const auto& c : cases) {
        Norvane::TimeData t(c.local);
        EXPECT_EQ(t.weekDay, c.weekDay) << c.local.ToString();
        EXPECT_EQ(t.ToDateTime(), c.local);
    }
    // The week day plays no part on the way back.
    Norvane::TimeData t(DateTime(2024, 3, 10, 8, 0, 0));
    // 10 March 2024 is a Sunday, so 3 contradicts the date, and the conversion still gives the
    // same day.
    t.weekDay = 3;
    EXPECT_EQ(t.ToDateTime(), DateTime(2024, 3, 10, 8, 0, 0));
}

// An impossible date can be held in a record and is found only on conversion. TryToDateTime then
// returns no value, while ToDateTime throws std::out_of_range. The cases are a record of zeros, 29
// February in a year that is not a leap year, and hour 24.
TEST(BandRecordsTest, TimeDataOutsideTheCalendarIsNoDate)
{
    EXPECT_FALSE(Norvane::TimeData().TryToDateTime().has_value());
    EXPECT_FALSE(Norvane::TimeData(2023, 29, 2, 0, 0, 0, 0).TryToDateTime().has_value());
    EXPECT_FALSE(Norvane::TimeData(2024, 1, 1, 24, 0, 0, 0).TryToDateTime().has_value());
    EXPECT_THROW(Norvane::TimeData().ToDateTime(), std::out_of_range);
    // The leap day at its last second is the accepted counterpart of the rejected cases.
    EXPECT_TRUE(Norvane::TimeData(2024, 29, 2, 23, 59, 59, 0).TryToDateTime().has_value());
}

TEST(BandRecordsTest, CustomSettingFromReadRecord)
{
    struct Case {
        EFS metric;
        bool haveMetric;
        bool isMetric;
    };
    // One status is split into two switches: whether the band has the metric setting, and whether
    // it is on. SUPPORT says only that it exists, so it gives true and false. UNKONW counts as not
    // having it.
    const Case cases[] = {
        { EFS::UNSUPPORT, false, false },
        { EFS::SUPPORT, true, false },
        { EFS::SUPPORT_OPEN, true, true },
        { EFS::SUPPORT_CLOSE, true, false },
        { EFS::UNKONW, false, false },
    };
    for (const auto& c : cases) {
        Norvane::CustomSettingData data;
        data.metricSystem = c.metric;
        Norvane::CustomSetting setting(data);
        EXPECT_EQ(setting.isHaveMetricSystem, c.haveMetric) << band::ToString(c.metric);
        EXPECT_EQ(setting.isMetricSystem, c.isMetric) << band::ToString(c.metric);
    }

    Norvane::CustomSettingData data;
    data.status = Norvane::ECustomStatus::READ_SUCCESS;
    data.is24Hour = true;
    data.autoHeartDetect = EFS::SUPPORT_OPEN;
    data.autoBpDetect = EFS::SUPPORT; // present but not "on"
    data.sportOverRemain = EFS::SUPPORT_CLOSE;
    data.voiceBpHeart = EFS::SUPPORT;
    data.findPhoneUi = EFS::SUPPORT_OPEN;
    data.secondsWatch = EFS::UNKONW;
    data.lowSpo2hRemain = EFS::UNSUPPORT;
    data.skin = EFS::SUPPORT_OPEN;
    data.autoIncall = EFS::SUPPORT_CLOSE;
    data.skinLevel = 3;
    Norvane::CustomSetting setting(data);
    // The two automatic detections become plain booleans, true only for SUPPORT_OPEN. That loses
    // the difference between SUPPORT and SUPPORT_CLOSE, while the switches below keep their full
    // status.
    EXPECT_TRUE(setting.is24Hour);
    EXPECT_TRUE(setting.isOpenAutoHeartDetect);
    EXPECT_FALSE(setting.isOpenAutoBpDetect);
    EXPECT_EQ(setting.isOpenSportRemain, EFS::SUPPORT_CLOSE);
    EXPECT_EQ(setting.isOpenVoiceBpHeart, EFS::SUPPORT);
    EXPECT_EQ(setting.isOpenFindPhoneUI, EFS::SUPPORT_OPEN);
    EXPECT_EQ(setting.isOpenStopWatch, EFS::UNKONW);
    EXPECT_EQ(setting.isOpenSpo2hLowRemind, EFS::UNSUPPORT);
    EXPECT_EQ(setting.isOpenWearDetectSkin, EFS::SUPPORT_OPEN);
    EXPECT_EQ(setting.isOpenAutoInCall, EFS::SUPPORT_CLOSE);

    // The metric status was never set in this record, and both metric switches print False. The
    // skin level of 3 and the read status do not appear, as the written form does not print them.
    EXPECT_EQ(setting.ToString(),
        "isHaveMetricSystem:False/isMetricSystem:False/is24Hour:True/isOpenAutoHeartDetect:True/isOpenAutoBpDetectFalse"
        "/isOpenSportRemain:SUPPORT_CLOSE/isOpenVoiceBpHeart:SUPPORT/isOpenFindPhoneUI:SUPPORT_OPEN"
        "/isOpenStopWatch:UNKONW/isOpenSpo2hLowRemindUNSUPPORT"
        "/isOpenWearDetectSkin:SUPPORT_OPEN/isOpenAutoInCall:SUPPORT_CLOSE");
}

TEST(BandRecordsTest, CustomSettingDataFromWrittenForm)
{
    Norvane::CustomSetting setting;
    setting.isHaveMetricSystem = true;
    setting.isMetricSystem = false;
    setting.is24Hour = true;
    setting.isOpenAutoHeartDetect = false;
    setting.isOpenAutoBpDetect = true;
    setting.isOpenWearDetectSkin = EFS::SUPPORT_OPEN;
    setting.isOpenAutoInCall = EFS::UNKONW;
    // What the written form does not carry gets a fixed value: the status becomes FAIL and the
    // skin level 0. Booleans turn into SUPPORT_OPEN or SUPPORT_CLOSE, never plain SUPPORT.
    Norvane::CustomSettingData data(setting);
    EXPECT_EQ(data.status, Norvane::ECustomStatus::FAIL);
    EXPECT_EQ(data.skinLevel, 0);
    EXPECT_TRUE(data.is24Hour);
    EXPECT_EQ(data.metricSystem, EFS::SUPPORT_CLOSE);
    EXPECT_EQ(data.autoHeartDetect, EFS::SUPPORT_CLOSE);
    EXPECT_EQ(data.autoBpDetect, EFS::SUPPORT_OPEN);
    EXPECT_EQ(data.skin, EFS::SUPPORT_OPEN);
    EXPECT_EQ(data.autoIncall, EFS::UNKONW);

    setting.isMetricSystem = true;
    EXPECT_EQ(Norvane::CustomSettingData(setting).metricSystem, EFS::SUPPORT_OPEN);
    // Without the metric setting the result is UNSUPPORT, even though isMetricSystem is still true
    // from the step before.
    setting.isHaveMetricSystem = false;
    EXPECT_EQ(Norvane::CustomSettingData(setting).metricSystem, EFS::UNSUPPORT);

    // Written form -> read form -> written form keeps every switch of a band with metric units.
    setting.isHaveMetricSystem = true;
    // The metric setting has to be present for this to hold. Without it the status would be
    // UNSUPPORT, and isMetricSystem would come back false instead of true.
    EXPECT_EQ(Norvane::CustomSetting(Norvane::CustomSettingData(setting)), setting);
}

TEST(BandRecordsTest, IsSupport)
{
    EXPECT_FALSE(Norvane::CustomSetting::IsSupport(EFS::UNSUPPORT));
    EXPECT_TRUE(Norvane::CustomSetting::IsSupport(EFS::SUPPORT));
    EXPECT_TRUE(Norvane::CustomSetting::IsSupport(EFS::SUPPORT_OPEN));
    EXPECT_TRUE(Norvane::CustomSetting::IsSupport(EFS::SUPPORT_CLOSE));
    EXPECT_FALSE(Norvane::CustomSetting::IsSupport(EFS::UNKONW));
}

TEST(BandRecordsTest, NewSocialMsgRecordSupportsNothing)
{
    Norvane::FunctionSocailMsgData data;
    // The fields are listed by hand, so one added to the record is checked only when it is added
    // here too.
    const EFS all[] = { data.phone, data.msg, data.wechat, data.qq, data.sina, data.facebook, data.twitter,
        data.flickr, data.Linkin, data.whats, data.line, data.instagram, data.snapchat, data.skype, data.gmail,
        data.other };
    for (EFS status : all)
        EXPECT_EQ(status, EFS::UNSUPPORT);
}

// The settings hold pointers to their times, and converting between the two forms passes on the
// pointers instead of copying the times. Making those copies deep would break the comparisons
// below.
TEST(BandRecordsTest, TurnWristSettingSharesTheTimeObjects)
{
    Norvane::NightTurnWristSetting fresh;
    EXPECT_FALSE(fresh.isOpen);
    EXPECT_EQ(fresh.level, 5);
    ASSERT_TRUE(fresh.startTime && fresh.endTime);
    // Compares the pointers, not the times, which are equal in value. With one shared object,
    // setting the start would move the end as well.
    EXPECT_NE(fresh.startTime, fresh.endTime);
    EXPECT_EQ(*fresh.startTime, Norvane::TimeData());

    Norvane::NightTurnWristeData data;
    data.nightTureWirsteStatusOpen = true;
    data.startTime->hour = 8;
    data.endTime->hour = 22;
    data.level = 7;
    Norvane::NightTurnWristSetting setting(data);
    EXPECT_TRUE(setting.isOpen);
    EXPECT_EQ(setting.level, 7);
    // Equal pointers mean the very same time object, which a comparison of values could not show.
    EXPECT_EQ(setting.startTime, data.startTime);
    EXPECT_EQ(setting.endTime, data.endTime);
    // An edit of the read record's time reaches a setting built before it.
    data.startTime->minute = 30;
    EXPECT_EQ(setting.startTime->minute, 30);

    Norvane::NightTurnWristeData back(setting);
    EXPECT_TRUE(back.nightTureWirsteStatusOpen);
    EXPECT_EQ(back.level, 7);
    // The sharing goes on through a second conversion: all three records now point to one start
    // time.
    EXPECT_EQ(back.startTime, setting.startTime);
}

TEST(BandRecordsTest, TurnWristText)
{
    Norvane::NightTurnWristeData data;
    data.nightTureWirsteStatusOpen = true;
    *data.startTime = Norvane::TimeData(2024, 5, 3, 6, 0, 0, 0);
    // Only the hour is set, so the end prints with a date of zeros.
    data.endTime->hour = 23;
    data.level = 5;
    EXPECT_EQ(data.ToString(), "open:True, start:2024/03/05 06:00:00 end:0000/00/00 23:00:00 level:5");
    // A missing end time prints like a time of zeros, so the text keeps its shape.
    data.endTime.reset();
    data.nightTureWirsteStatusOpen = false;
    EXPECT_EQ(data.ToString(), "open:False, start:2024/03/05 06:00:00 end:0000/00/00 00:00:00 level:5");
}

} // namespace
} // namespace nv

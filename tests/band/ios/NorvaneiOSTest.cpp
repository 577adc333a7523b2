/*
 * Pins down the iOS band driver: how it turns text into a bool, the fixed answer of each
 * operation, and the numbers behind its commands. The middle test sends one instance through Init,
 * Update and Connect before asking it anything, so the answers it checks are the ones given after
 * a connection attempt. The other two need no instance, as they use only static functions and enum
 * values.
 */
#include "band/ios/NorvaneiOS.h"

#include <gtest/gtest.h>

namespace nv {
namespace {

TEST(NorvaneiOSTest, StrToBoolIsTrueOnlyForTheExactLowerCaseText)
{
    // The optional keeps a missing text apart from an empty one. Both must give false, and so must
    // "true" with a space or line break around it, since nothing is trimmed.
    const std::pair<std::optional<std::string_view>, bool> cases[] = {
        { "true", true },
        { "True", false },
        { "TRUE", false },
        { " true", false },
        { "true ", false },
        { "true\n", false },
        { "false", false },
        { "1", false },
        { "", false },
        { std::nullopt, false },
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(NorvaneiOS::StrToBool(text), expected) << (text ? std::string(*text) : "none");
}

TEST(NorvaneiOSTest, EveryOperationAnswersItsFixedValue)
{
    NorvaneiOS band;
    band.Init();
    band.Update(0.1f);
    band.Connect("00:01:02:03:04:05");
    // Init, Update and Connect have all run by now, yet the state is still PRE_INIT, so code that
    // waits for it to move on would wait forever.
    EXPECT_EQ(band.GetState(), Norvane::STATE::PRE_INIT);
    EXPECT_EQ(band.GetError(), Norvane::ERROR::NONE);
    EXPECT_EQ(band.GetProgress(), 100.0f);
    EXPECT_EQ(band.GetStep(), 1000);
    EXPECT_EQ(band.GetBatteryLevel(), 4);
    EXPECT_EQ(band.GetMacAddr(), "");
    EXPECT_EQ(band.GetScreenStyle(), 0);
    EXPECT_EQ(band.GetCheckAndUpdateFirmState(), Norvane::CHECK_AND_UPDATE_FIRM_STATE::CHECK_SUCCESS);
    EXPECT_EQ(NorvaneiOS::GetStatusBarHeight(), 0.0f);

    // The braces run the calls from left to right, and all of them finish before the first check.
    const bool accepted[] = { band.ScanDevices(), band.Disconnect(), band.ReadOriginDataAll(),
        band.ReadOriginDataSingleDay(1, 5), band.ReadSleepDataAll(), band.ReadSleepDataSingleDay(2),
        band.ReadStep(), band.StartDetectHeart(), band.StopDetectHeart(), band.StartDetectBP(), band.StopDetectBP(),
        band.ReadBatteryLevel(), band.WritePersonInfo(true, 170, 60, 40, 8000),
        band.WriteLanguage(Norvane::LANGUAGE::ENGLISH), band.ReadCustomSettingData(),
        band.WriteCustomSetting({}), band.ReadSettingSocialMsg(), band.WriteSettingSocialMsg({}),
        band.WriteSocialMsgContent(Norvane::ESocailMsg::LINE, "a", "b", "c"), band.ReadNightTurnWristData(),
        band.WriteNightTurnWrist({}), band.ReadScreenStyle(), band.WriteScreenStyle(1), band.ClearDeviceData(),
        band.CheckAndUpdateFirm() };
    for (bool a : accepted)
        EXPECT_TRUE(a);

    EXPECT_TRUE(band.GetDevices().empty());
    EXPECT_TRUE(band.GetOriginDataList().empty());
    EXPECT_TRUE(band.GetSleepDataList().empty());
    EXPECT_TRUE(band.GetHeartDataList().empty());
    EXPECT_TRUE(band.GetBPDataList().empty());
    // Lists come back empty, but single records come back null, so callers must test these
    // pointers before reading them.
    EXPECT_EQ(band.GetCustomSettingData(), nullptr);
    EXPECT_EQ(band.GetSettingSocialMsg(), nullptr);
    EXPECT_EQ(band.GetNightTurnWristData(), nullptr);
    band.OnDestroy();
    // A second release must be harmless, because the scene host can release a driver when it is
    // destroyed and once more at quit.
    band.OnDestroy();
}

TEST(NorvaneiOSTest, CommandNumbersFollowTheNativeInterface)
{
    // The values are compared as plain ints because the number itself is the contract. With
    // implicit numbering, a command inserted before WRITE_PERSON_INFO would move it from 15 to 16
    // and fail here.
    EXPECT_EQ(static_cast<int>(NorvaneiOS::CMD::READ_DATA_ALL), 0);
    EXPECT_EQ(static_cast<int>(NorvaneiOS::CMD::GET_ORIGIN_HALF_HOUR_DATA_LIST), 2);
    EXPECT_EQ(static_cast<int>(NorvaneiOS::CMD::WRITE_PERSON_INFO), 15);
    EXPECT_EQ(static_cast<int>(NorvaneiOS::CMD::READ_CUSTOM_SETTING_DATA), 16);
    EXPECT_EQ(static_cast<int>(NorvaneiOS::CMD::WRITE_SOCIAL_MSG_CONTENT), 22);
    EXPECT_EQ(static_cast<int>(NorvaneiOS::CMD::GET_CHECK_AND_UPDATE_FIRM_STATE), 31);
}

} // namespace
} // namespace nv

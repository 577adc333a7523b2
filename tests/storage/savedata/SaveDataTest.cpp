/*
 * Exercises the process-wide settings store, the profile it shares out and the separately kept
 * credential, each test in a data folder of its own. A test changes a value and then looks at it
 * from two sides: through the getters, and through a PreferencesStore opened anew on the same
 * file. Because the getters answer from memory once the file has been read, a test calls Unload
 * before it rewrites the file or wants to prove that a value comes back from storage. The clock
 * stands still unless a test moves it.
 */
#include "storage/savedata/AccountCredential.h"
#include "storage/savedata/SaveData.h"

#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/DebugLog.h"
#include "platform/prefs/PreferencesStore.h"
#include "platform/util/Util.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ProcessState.h"

#include <gtest/gtest.h>

#include <fstream>
#include <utility>
#include <vector>

namespace nv {
namespace {

namespace fs = std::filesystem;

class SaveDataTest : public ::testing::Test {
protected:
    void SetUp() override { test::ProcessState::FixClock("UTC", DateTime(2024, 6, 15, 12, 0)); }
    fs::path File() const { return mDir / SaveData::PREFERENCES_FILE; }
    // What a fresh start would find on storage.
    PreferencesStore Stored() const { return PreferencesStore(File()); }
    // Sets its keys on top of whatever the file already holds, so a test that needs an exact set
    // of keys removes the file first.
    void WriteStored(const std::vector<std::pair<std::string, PreferencesStore::Value>>& values) const
    {
        PreferencesStore store(File());
        for (const auto& [key, value] : values) {
            if (const auto* i = std::get_if<int32_t>(&value))
                store.SetInt(key, *i);
            else
                store.SetString(key, std::get<std::string>(value));
        }
        // A failed assertion leaves only this helper; the calling test is marked as failed but
        // runs on.
        ASSERT_TRUE(store.Save());
    }
    std::vector<std::string> Lines(LogLevel level) const { return mLog.Lines(level); }

    // Members are built in this order and destroyed in reverse: mDir asks mState for its folder,
    // so mState has to stand first.
    test::ProcessState mState { test::ProcessState::DATA::FRESH_FOLDER };
    const fs::path mDir = mState.DataFolder();
    test::LogCapture mLog;
};

TEST_F(SaveDataTest, FreshInstallReadsTheDefaults)
{
    const auto profile = SaveData::GetProfile();
    EXPECT_EQ(profile->mailAddr, "");
    EXPECT_EQ(AccountCredential().Get(), "");
    EXPECT_EQ(profile->name, "");
    EXPECT_EQ(profile->company, "");
    EXPECT_EQ(profile->department, "");
    EXPECT_TRUE(profile->isMan);
    EXPECT_EQ(profile->birthDayYear, 1990);
    EXPECT_EQ(profile->birthDayMonth, 1);
    EXPECT_EQ(profile->birthDayDay, 1);
    EXPECT_EQ(profile->height, 170);
    EXPECT_EQ(profile->weightTenths, 700);
    EXPECT_EQ(profile->stepAim, 10000);
    EXPECT_TRUE(SaveData::IsSendServer());
    EXPECT_FALSE(SaveData::IsStressCheck());
    EXPECT_FALSE(SaveData::IsPrivacyPolicyEnd());
    EXPECT_FALSE(SaveData::IsInitialSetupEnd());
    EXPECT_TRUE(SaveData::IsNeedRegisterAccount());
    EXPECT_EQ(SaveData::GetAccountCheckTime(), 0);
    EXPECT_EQ(SaveData::GetDBVersion(), 0);
    const auto device = SaveData::LoadPrevConnectDevice();
    EXPECT_EQ(device[0], std::nullopt);
    EXPECT_EQ(device[1], std::nullopt);
    EXPECT_TRUE(Lines(LogLevel::WARNING).empty());
}

// The file is read before Unload is called, so the values can only have got there through the
// setters themselves. After Unload the getters have to agree with it.
TEST_F(SaveDataTest, FlushingSettersReachStorageAtOnce)
{
    SaveData::SetInitialSetupEnd(true);
    SaveData::SetSendServer(false);
    SaveData::SetStressCheck(true);
    SaveData::SetDBVersion(2);
    const PreferencesStore stored = Stored();
    // The fallback of -1 is neither 0 nor 1, so a key that was never written cannot pass for a
    // stored false.
    EXPECT_EQ(stored.GetInt("INITIAL_SETUP_END", -1), 1);
    EXPECT_EQ(stored.GetInt("SEND_SERVER", -1), 0);
    EXPECT_EQ(stored.GetInt("STRESS_CHECK", -1), 1);
    EXPECT_EQ(stored.GetInt("KEY_DB_VERSION", -1), 2);

    SaveData::Unload();
    EXPECT_TRUE(SaveData::IsInitialSetupEnd());
    EXPECT_FALSE(SaveData::IsSendServer());
    EXPECT_TRUE(SaveData::IsStressCheck());
    EXPECT_EQ(SaveData::GetDBVersion(), 2);
    SaveData::SetInitialSetupEnd(false);
    SaveData::SetSendServer(true);
    EXPECT_EQ(Stored().GetInt("INITIAL_SETUP_END", -1), 0);
    EXPECT_EQ(Stored().GetInt("SEND_SERVER", -1), 1);
}

// The colour set follows the system until chosen; a stored number outside the choices reads as
// the system's, and a logout keeps the choice.
TEST_F(SaveDataTest, ThemeChoiceIsKeptAndSurvivesALogout)
{
    EXPECT_EQ(SaveData::GetTheme(), ThemeChoice::SYSTEM);
    SaveData::SetTheme(ThemeChoice::DARK);
    EXPECT_EQ(Stored().GetInt("THEME", -1), 1);
    SaveData::ForgetAccount();
    SaveData::Unload();
    EXPECT_EQ(SaveData::GetTheme(), ThemeChoice::DARK);
    for (const int stored : { -1, 3, 99 }) {
        SaveData::Unload();
        WriteStored({ { "THEME", stored } });
        SaveData::Unload();
        EXPECT_EQ(SaveData::GetTheme(), ThemeChoice::SYSTEM) << stored;
    }
}

// What is stored is the number of the accepted version, not a yes or no. Accepting writes the
// current version and withdrawing writes 0, so the 1 written at the end reads as not accepted.
TEST_F(SaveDataTest, PrivacyPolicyCountsOnlyTheCurrentVersion)
{
    SaveData::SetPrivacyPolicyEnd(true);
    EXPECT_EQ(Stored().GetInt("PRIVACY_POLICY_VERSION", -1), SaveData::PRIVACY_POLICY_CURRENT_VERSION);
    EXPECT_TRUE(SaveData::IsPrivacyPolicyEnd());
    SaveData::SetPrivacyPolicyEnd(false);
    EXPECT_EQ(Stored().GetInt("PRIVACY_POLICY_VERSION", -1), 0);
    EXPECT_FALSE(SaveData::IsPrivacyPolicyEnd());

    SaveData::Unload();
    WriteStored({ { "PRIVACY_POLICY_VERSION", 1 } });
    EXPECT_FALSE(SaveData::IsPrivacyPolicyEnd());
}

// This setter changes memory only. The later SetStressCheck writes everything pending along with
// its own value, though the two are unrelated.
TEST_F(SaveDataTest, AccountCheckTimeWaitsForTheNextFlush)
{
    SaveData::SetAccountCheckTime(12345);
    EXPECT_EQ(SaveData::GetAccountCheckTime(), 12345);
    EXPECT_FALSE(Stored().HasKey("ACCOUNT_CHECK_TIME"));
    SaveData::SetStressCheck(false);
    EXPECT_EQ(Stored().GetInt("ACCOUNT_CHECK_TIME"), 12345);
}

TEST_F(SaveDataTest, UnflushedValuesAreWrittenAtExit)
{
    // The statement runs in a child process, so 777 can reach the parent only through the file.
    // std::exit still runs static destructors and exit handlers, the last chance to write a
    // pending value.
    EXPECT_EXIT(
        {
            SaveData::SetAccountCheckTime(777);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(Stored().GetInt("ACCOUNT_CHECK_TIME"), 777);
}

TEST_F(SaveDataTest, EveryCallerSharesOneProfile)
{
    const auto a = SaveData::GetProfile();
    const auto b = SaveData::GetProfile();
    EXPECT_EQ(a.get(), b.get());
    a->name = "Hanako";
    EXPECT_EQ(b->name, "Hanako");
    EXPECT_FALSE(Stored().HasKey("NAME")) << "changes reach storage only through a save";
}

// The tenths count only while they round, half up, to the whole kilograms stored beside them. 675
// and 684 both give 68 and are kept; beside 72 the 684 is out of date, so 72 becomes 720. With
// neither key the default of 70.0 kg applies.
TEST_F(SaveDataTest, TheWeightInTenthsComesFromTheWholeKilogramsOfAnOlderVersion)
{
    const struct {
        const char* what;
        std::vector<std::pair<std::string, PreferencesStore::Value>> stored;
        int tenths;
    } cases[] = {
        { "whole kilograms only", { { "PROFILE_WEIGHT", 68 } }, 680 },
        { "both, in step", { { "PROFILE_WEIGHT", 68 }, { "PROFILE_WEIGHT_TENTHS", 675 } }, 675 },
        { "both, in step below", { { "PROFILE_WEIGHT", 68 }, { "PROFILE_WEIGHT_TENTHS", 684 } }, 684 },
        { "whole kilograms changed since", { { "PROFILE_WEIGHT", 72 }, { "PROFILE_WEIGHT_TENTHS", 684 } }, 720 },
        { "neither", {}, 700 },
    };
    for (const auto& c : cases) {
        SaveData::Unload();
        // Weight keys of the case before would otherwise linger. Removing a file that does not
        // exist, as in the first round, is no error.
        fs::remove(File());
        WriteStored(c.stored);
        EXPECT_EQ(SaveData::GetProfile()->weightTenths, c.tenths) << c.what;
    }
}

TEST_F(SaveDataTest, ProfileRoundTrip)
{
    {
        const auto profile = SaveData::GetProfile();
        profile->mailAddr = "hanako@example.com";
        AccountCredential().Set("0123456789abcdef0123456789abcdef");
        profile->name = "\xE5\xB1\xB1\xE7\x94\xB0 \xE8\x8A\xB1\xE5\xAD\x90"; // 山田 花子
        profile->company = "Acme";
        profile->department = "R&D";
        profile->isMan = false;
        profile->birthDayYear = 1988;
        profile->birthDayMonth = 2;
        profile->birthDayDay = 29;
        profile->height = 158;
        profile->weightTenths = 515;
        profile->stepAim = 8000;
        profile->Save();
    }
    const PreferencesStore stored = Stored();
    EXPECT_EQ(stored.GetInt("PROFILE_SEX", -1), 0);
    // This compares encrypted texts, which works only as long as Encrypt gives the same result for
    // the same input.
    EXPECT_EQ(stored.GetString("CREDENTIAL"), Util::Encrypt("0123456789abcdef0123456789abcdef"));
    EXPECT_EQ(stored.GetString("MAIL_ADDR"), "hanako@example.com");
    EXPECT_EQ(stored.GetInt("PROFILE_WEIGHT_TENTHS", -1), 515);
    // 51.5 kg gives (515 + 5) / 10 = 52.
    EXPECT_EQ(stored.GetInt("PROFILE_WEIGHT", -1), 52) << "whole kilograms, half up, for an older version";

    SaveData::Unload();
    const auto profile = SaveData::GetProfile();
    EXPECT_EQ(profile->mailAddr, "hanako@example.com");
    EXPECT_EQ(AccountCredential().Get(), "0123456789abcdef0123456789abcdef");
    EXPECT_EQ(profile->name, "\xE5\xB1\xB1\xE7\x94\xB0 \xE8\x8A\xB1\xE5\xAD\x90");
    EXPECT_EQ(profile->company, "Acme");
    EXPECT_EQ(profile->department, "R&D");
    EXPECT_FALSE(profile->isMan);
    EXPECT_EQ(profile->birthDayYear, 1988);
    EXPECT_EQ(profile->birthDayMonth, 2);
    EXPECT_EQ(profile->birthDayDay, 29);
    EXPECT_EQ(profile->height, 158);
    EXPECT_EQ(profile->weightTenths, 515);
    EXPECT_EQ(profile->stepAim, 8000);
    EXPECT_FALSE(SaveData::IsNeedRegisterAccount());
}

TEST_F(SaveDataTest, CredentialIsNeverStoredInTheClear)
{
    AccountCredential credential;
    credential.Set("plain-credential-value");
    const std::string stored = Stored().GetString("CREDENTIAL");
    EXPECT_EQ(stored.find("plain-credential-value"), std::string::npos);
    EXPECT_EQ(Util::Decrypt(stored), "plain-credential-value");
    // Saving the profile neither writes nor drops it: it is not the profile's.
    SaveData::GetProfile()->name = "Taro";
    SaveData::SaveProfile();
    EXPECT_EQ(Stored().GetString("CREDENTIAL"), stored);
    EXPECT_EQ(Stored().GetString("NAME"), "Taro");

    // An empty credential is stored encrypted as well, one block.
    credential.Clear();
    EXPECT_EQ(credential.Get(), "");
    // Padding fills a whole block of 16 bytes even when there is no text, and each byte takes two
    // hex digits: 16 * 2 = 32.
    EXPECT_EQ(Stored().GetString("CREDENTIAL").size(), 32u);
    SaveData::Unload();
    EXPECT_EQ(AccountCredential().Get(), "");
    // An empty credential decrypts normally, so it must not be reported like a damaged one.
    EXPECT_TRUE(Lines(LogLevel::WARNING).empty());

    // Forgetting the account forgets the stored credential with it.
    credential.Set("another");
    SaveData::ForgetAccount();
    EXPECT_EQ(AccountCredential().Get(), "");
}

TEST_F(SaveDataTest, UndecryptableCredentialLoadsEmptyWithOneWarning)
{
    // Each text fails at another stage: the first has the 32 characters of one block but they are
    // not hex digits, the second is 30 digits and so 15 bytes, the third is one whole block whose
    // padding does not fit.
    const std::string damaged[] = {
        "NOT-HEX-AT-ALL-NOT-HEX-AT-ALL-!!",
        "785438616C1008EAA0396593985C03", // not whole blocks
        "16388B835994CE99F78D64855900DC51", // bad padding
    };
    for (const std::string& credential : damaged) {
        SaveData::Unload();
        mLog.Clear();
        WriteStored({ { "MAIL_ADDR", std::string("taro@example.com") }, { "CREDENTIAL", credential },
            { "NAME", std::string("Taro") } });

        const auto profile = SaveData::GetProfile();
        AccountCredential held;
        EXPECT_EQ(held.Get(), "") << credential;
        EXPECT_EQ(profile->mailAddr, "taro@example.com");
        EXPECT_EQ(profile->name, "Taro");
        // The account counts as registered by its mail address; an unreadable credential does not
        // undo that.
        EXPECT_FALSE(SaveData::IsNeedRegisterAccount());
        EXPECT_EQ(SaveData::GetProfile().get(), profile.get());
        const auto warnings = Lines(LogLevel::WARNING);
        ASSERT_EQ(warnings.size(), 1u) << credential;
        EXPECT_EQ(warnings[0].find(credential), std::string::npos) << "the stored text stays out of the log";

        // A later sign-in replaces it with a readable one.
        held.Set("fresh");
        SaveData::Unload();
        EXPECT_EQ(AccountCredential().Get(), "fresh");
    }
}

TEST_F(SaveDataTest, PrevConnectDeviceIsRememberedAndCleared)
{
    // Slot 0 of the result is the address and slot 1 the name. Each save is followed by an Unload,
    // so the absence of a device has to come back from the file as well.
    SaveData::SavePrevConnectDevice("E5:1A:3C:90:7B:22", "NV-BAND");
    SaveData::Unload();
    auto device = SaveData::LoadPrevConnectDevice();
    EXPECT_EQ(device[0], "E5:1A:3C:90:7B:22");
    EXPECT_EQ(device[1], "NV-BAND");

    SaveData::SavePrevConnectDevice(std::nullopt, std::nullopt);
    SaveData::Unload();
    device = SaveData::LoadPrevConnectDevice();
    EXPECT_EQ(device[0], std::nullopt);
    EXPECT_EQ(device[1], std::nullopt);
    EXPECT_FALSE(Util::IsMacAddrValid(device[0]));
}

TEST_F(SaveDataTest, DailyReminderWithAnAccountNeverFires)
{
    SaveData::GetProfile()->mailAddr = "taro@example.com";
    EXPECT_FALSE(SaveData::IsNeedEveryDayRegisterAccount());
    SaveData::SetStressCheck(false); // flush whatever is pending
    // This holds only because of the flush just above: a stamped time would otherwise still be
    // waiting in memory and go unnoticed.
    EXPECT_FALSE(Stored().HasKey("ACCOUNT_CHECK_TIME"));
    EXPECT_TRUE(mLog.Lines().empty());
}

// Asking is not a plain query: when the answer is yes, the call also stamps the current time, and
// the next yes comes 86400 seconds after that stamp. On a fresh install the stamp is 0, long
// enough ago to fire at once.
TEST_F(SaveDataTest, DailyReminderFiresOncePerDay)
{
    const int64_t start = Util::DateTimeToUnixTime(Clock::Now());
    EXPECT_TRUE(SaveData::IsNeedEveryDayRegisterAccount());
    EXPECT_EQ(SaveData::GetAccountCheckTime(), start);
    const auto lines = Lines(LogLevel::DEBUG);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "Saved prev account register dialog time:1970/01/01 00:00:00");

    EXPECT_FALSE(SaveData::IsNeedEveryDayRegisterAccount());
    // One second short of a day. It is already 11:59:59 on 16 June, so elapsed time decides, not
    // the change of date.
    Clock::Advance(86399);
    EXPECT_FALSE(SaveData::IsNeedEveryDayRegisterAccount());
    // A no leaves the stamp alone; moving it would push the next reminder back at every question.
    EXPECT_EQ(SaveData::GetAccountCheckTime(), start);
    Clock::Advance(1);
    EXPECT_TRUE(SaveData::IsNeedEveryDayRegisterAccount());
    EXPECT_EQ(SaveData::GetAccountCheckTime(), start + 86400);
    EXPECT_EQ(Lines(LogLevel::DEBUG).back(), "Saved prev account register dialog time:2024/06/15 12:00:00");
}

// A year counts from the birthday on: 14 June 2024 still gives 33, 15 June gives 34. Someone born
// on 29 February turns a year older on 1 March in a common year, so 28 February 2023 gives 22 and
// the next day 23.
TEST_F(SaveDataTest, AgeCountsFromTheBirthday)
{
    struct Case {
        DateTime birth;
        DateTime today;
        int age;
    };
    const Case cases[] = {
        { DateTime(1990, 6, 15), DateTime(2024, 6, 14), 33 },
        { DateTime(1990, 6, 15), DateTime(2024, 6, 15), 34 },
        { DateTime(1990, 6, 15), DateTime(2024, 5, 31), 33 },
        { DateTime(1990, 6, 15), DateTime(2024, 7, 1), 34 },
        { DateTime(1990, 12, 31), DateTime(2025, 1, 1), 34 },
        { DateTime(2000, 2, 29), DateTime(2023, 2, 28), 22 },
        { DateTime(2000, 2, 29), DateTime(2023, 3, 1), 23 },
        { DateTime(2000, 2, 29), DateTime(2024, 2, 29), 24 },
    };
    const auto profile = SaveData::GetProfile();
    for (const Case& c : cases) {
        profile->birthDayYear = c.birth.Year();
        profile->birthDayMonth = c.birth.Month();
        profile->birthDayDay = c.birth.Day();
        Clock::SetLocal(c.today.AddHours(10));
        EXPECT_EQ(profile->GetAge(), c.age) << c.birth.ToString() << " on " << c.today.ToString();
    }
}

// The text breaks off after a complete entry, yet the 180 is not used: a file that does not parse
// gives the defaults. One warning covers both reads.
TEST_F(SaveDataTest, DamagedPreferencesGiveDefaults)
{
    {
        std::ofstream out(File());
        out << "{\"PROFILE_HEIGHT\": 180, ";
    }
    EXPECT_EQ(SaveData::GetProfile()->height, 170);
    EXPECT_TRUE(SaveData::IsSendServer());
    EXPECT_EQ(Lines(LogLevel::WARNING).size(), 1u);
}

} // namespace
} // namespace nv

/*
 * Keeps small settings as key-value pairs in one preferences file, opened on first use and held in
 * a file-wide pointer. Setters either flush at once or, for the account check time, leave the
 * value in the store until a later save or its closing. The profile is loaded into one shared
 * object, edited there, and copied back key by key by SaveProfile. The credential bypasses the
 * profile and goes through the cipher in both directions. Unload drops both pointers, so the next
 * call starts from the file again.
 */
#include "storage/savedata/SaveData.h"

#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/DebugLog.h"
#include "platform/Format.h"
#include "platform/crypto/Cipher.h"
#include "platform/prefs/PreferencesStore.h"
#include "platform/services/AppLanguage.h"
#include "platform/util/Util.h"

#include <cstdlib>

namespace nv {
namespace {

constexpr const char* KEY_PRIVACY_POLICY_VERSION = "PRIVACY_POLICY_VERSION";
constexpr const char* KEY_INITIAL_SETUP_END = "INITIAL_SETUP_END";
constexpr const char* KEY_ACCOUNT_CHECK_TIME = "ACCOUNT_CHECK_TIME";
constexpr const char* KEY_PREV_CONNECT_DEVICE = "PREV_CONNECT_DEVICE";
constexpr const char* KEY_PREV_CONNECT_DEVICE_NAME = "PREV_CONNECT_DEVICE_NAME";
constexpr const char* KEY_MAIL_ADDR = "MAIL_ADDR";
constexpr const char* KEY_CREDENTIAL = "CREDENTIAL";
constexpr const char* KEY_NAME = "NAME";
constexpr const char* KEY_COMPANY = "COMPANY";
constexpr const char* KEY_DEPARTMENT = "DEPARTMENT";
constexpr const char* KEY_PROFILE_SEX = "PROFILE_SEX";
constexpr const char* KEY_PROFILE_BIRTHDAY_Y = "PROFILE_BIRTHDAY_Y";
constexpr const char* KEY_PROFILE_BIRTHDAY_M = "PROFILE_BIRTHDAY_M";
constexpr const char* KEY_PROFILE_BIRTHDAY_D = "PROFILE_BIRTHDAY_D";
constexpr const char* KEY_PROFILE_HEIGHT = "PROFILE_HEIGHT";
constexpr const char* KEY_PROFILE_WEIGHT = "PROFILE_WEIGHT";
constexpr const char* KEY_PROFILE_WEIGHT_TENTHS = "PROFILE_WEIGHT_TENTHS";
constexpr const char* KEY_PROFILE_EX_STEP_AIM = "PROFILE_EX_STEP_AIM";
constexpr const char* KEY_SEND_SERVER = "SEND_SERVER";
constexpr const char* KEY_STRESS_CHECK = "STRESS_CHECK";
constexpr const char* KEY_DB_VERSION = "KEY_DB_VERSION";
constexpr const char* KEY_DATA_OWNER = "DATA_OWNER";
constexpr const char* KEY_WEIGHT_UNIT = "WEIGHT_UNIT";
constexpr const char* KEY_WEIGHT_GOAL_TENTHS = "WEIGHT_GOAL_TENTHS";
constexpr const char* KEY_HEIGHT_UNIT = "HEIGHT_UNIT";
constexpr const char* KEY_THEME = "THEME";

// 24 * 60 * 60, so the reminder is spaced by elapsed time and not by calendar day.
constexpr int64_t ACCOUNT_CHECK_INTERVAL_SEC = 86400;

std::unique_ptr<PreferencesStore> gStore;
// After Unload a holder of the old object keeps it alive, but SaveProfile then writes a newly
// loaded one, so edits to the old object no longer reach storage.
std::shared_ptr<SaveData::Profile> gProfile;

// Harmless after Unload, which has already emptied the pointer.
void CloseStoreAtExit() { gStore.reset(); }

// The folder is asked for only when the store is opened, so a later change of data folder takes
// effect after Unload. The static inside the branch registers the exit handler once, however often
// the store is reopened.
PreferencesStore& Store()
{
    if (!gStore) {
        gStore = std::make_unique<PreferencesStore>(AppPaths::DataDir() / SaveData::PREFERENCES_FILE);
        // Unsaved values (the account check time) are written at exit. Registered here, after
        // the log and the clock exist, so it runs before their statics are torn down.
        static const bool registered = std::atexit(CloseStoreAtExit) == 0;
        (void)registered;
    }
    return *gStore;
}

// Saves at once, so the setting does not depend on the exit handler running.
void SetFlushed(const char* key, int32_t value)
{
    Store().SetInt(key, value);
    Store().Save();
}

// An absent value removes the key instead of storing an empty text, which lets FindString tell
// "none" from "empty". The caller has to save.
void SetOptionalString(const char* key, const std::optional<std::string>& value)
{
    if (value)
        Store().SetString(key, *value);
    else
        Store().DeleteKey(key);
}

// Builds a new object from the store with a default for each missing number. Values are taken as
// stored, without the range checks of Profile, so code that needs a plausible value must apply
// those itself.
std::shared_ptr<SaveData::Profile> LoadProfile()
{
    PreferencesStore& store = Store();
    auto profile = std::make_shared<SaveData::Profile>();
    profile->mailAddr = store.GetString(KEY_MAIL_ADDR);
    profile->name = store.GetString(KEY_NAME);
    profile->company = store.GetString(KEY_COMPANY);
    profile->department = store.GetString(KEY_DEPARTMENT);
    profile->isMan = store.GetInt(KEY_PROFILE_SEX, 1) != 0;
    // This default comes from the struct itself. The other numeric defaults here repeat the
    // struct's as literals, so a change to one of them has to be made in both places.
    profile->birthDayYear = store.GetInt(KEY_PROFILE_BIRTHDAY_Y, SaveData::Profile {}.birthDayYear);
    profile->birthDayMonth = store.GetInt(KEY_PROFILE_BIRTHDAY_M, 1);
    profile->birthDayDay = store.GetInt(KEY_PROFILE_BIRTHDAY_D, 1);
    profile->height = store.GetInt(KEY_PROFILE_HEIGHT, 170);
    // The whole kilograms stay stored beside the tenths for an older version of the
    // application; a whole value that no longer matches the tenths was written by one.
    const int wholeKg = store.GetInt(KEY_PROFILE_WEIGHT, 70);
    // Without stored tenths the whole kilograms supply them: 70 becomes 700.
    profile->weightTenths = store.GetInt(KEY_PROFILE_WEIGHT_TENTHS, wholeKg * 10);
    // Tenths of 724 round to 72 kg: beside a stored 72 they stand, beside a stored 80 they are
    // replaced by 800.
    if (profile->WeightKg() != wholeKg)
        profile->weightTenths = wholeKg * 10;
    profile->stepAim = store.GetInt(KEY_PROFILE_EX_STEP_AIM, 10000);
    return profile;
}

} // namespace

// A stored 0 or 1 is no consent, 2 or more is. The bound is a literal, so a new
// PRIVACY_POLICY_CURRENT_VERSION that must be accepted afresh needs a change here too.
bool SaveData::IsPrivacyPolicyEnd() { return Store().GetInt(KEY_PRIVACY_POLICY_VERSION, 0) > 1; }

void SaveData::SetPrivacyPolicyEnd(bool tf)
{
    SetFlushed(KEY_PRIVACY_POLICY_VERSION, tf ? PRIVACY_POLICY_CURRENT_VERSION : 0);
}

bool SaveData::IsInitialSetupEnd() { return Store().GetInt(KEY_INITIAL_SETUP_END, 0) != 0; }

void SaveData::SetInitialSetupEnd(bool tf) { SetFlushed(KEY_INITIAL_SETUP_END, tf ? 1 : 0); }

// An empty mail address is the mark of having no account. The cached profile is asked, so an edit
// counts even before it is saved.
bool SaveData::IsNeedRegisterAccount() { return GetProfile()->mailAddr.empty(); }

bool SaveData::IsNeedEveryDayRegisterAccount()
{
    if (!GetProfile()->mailAddr.empty())
        return false;
    // With nothing stored this is 0, so the difference below is the whole Unix time and the first
    // call without an account answers true.
    const int64_t saved = GetAccountCheckTime();
    const int64_t now = Util::DateTimeToUnixTime(Clock::Now());
    DebugLog::Log(Format("Saved prev account register dialog time:{0}", Util::UnixTimeToDateTime(saved)));
    // A saved time later than now gives a negative difference, which also counts as too early.
    if (now - saved < ACCOUNT_CHECK_INTERVAL_SEC)
        return false;
    SetAccountCheckTime(static_cast<int32_t>(now));
    return true;
}

int SaveData::GetAccountCheckTime() { return Store().GetInt(KEY_ACCOUNT_CHECK_TIME, 0); }

// Does not flush, unlike the other setters here: the value waits in the store for the next save or
// for its closing.
void SaveData::SetAccountCheckTime(int time) { Store().SetInt(KEY_ACCOUNT_CHECK_TIME, time); }

int SaveData::GetDBVersion() { return Store().GetInt(KEY_DB_VERSION, 0); }

void SaveData::SetDBVersion(int version) { SetFlushed(KEY_DB_VERSION, version); }

void SaveData::SavePrevConnectDevice(const std::optional<std::string>& addr,
    const std::optional<std::string>& deviceName)
{
    // Both keys change before the single save, so the address and the name reach the file
    // together.
    SetOptionalString(KEY_PREV_CONNECT_DEVICE, addr);
    SetOptionalString(KEY_PREV_CONNECT_DEVICE_NAME, deviceName);
    Store().Save();
}

std::array<std::optional<std::string>, 2> SaveData::LoadPrevConnectDevice()
{
    return { Store().FindString(KEY_PREV_CONNECT_DEVICE), Store().FindString(KEY_PREV_CONNECT_DEVICE_NAME) };
}

bool SaveData::IsSendServer() { return Store().GetInt(KEY_SEND_SERVER, 1) != 0; }

void SaveData::SetSendServer(bool tf) { SetFlushed(KEY_SEND_SERVER, tf ? 1 : 0); }

bool SaveData::IsStressCheck() { return Store().GetInt(KEY_STRESS_CHECK, 0) != 0; }

void SaveData::SetStressCheck(bool tf) { SetFlushed(KEY_STRESS_CHECK, tf ? 1 : 0); }

WeightUnit SaveData::GetWeightUnit()
{
    // -1 stands for "never chosen". It and any number outside the enumeration fall back to the
    // language's default, so no value without a unit is cast. ST_LB is the upper bound; a unit
    // added after it needs this check moved.
    const int stored = Store().GetInt(KEY_WEIGHT_UNIT, -1);
    if (stored < 0 || stored > static_cast<int>(WeightUnit::ST_LB))
        return DisplayFormat::DefaultWeightUnit(AppLanguage::Code());
    return static_cast<WeightUnit>(stored);
}

void SaveData::SetWeightUnit(WeightUnit unit) { SetFlushed(KEY_WEIGHT_UNIT, static_cast<int>(unit)); }

ThemeChoice SaveData::GetTheme()
{
    // SYSTEM serves as the default and as the upper bound, so a theme added behind it would be
    // read back as SYSTEM until the check is changed.
    const int stored = Store().GetInt(KEY_THEME, static_cast<int>(ThemeChoice::SYSTEM));
    if (stored < 0 || stored > static_cast<int>(ThemeChoice::SYSTEM))
        return ThemeChoice::SYSTEM;
    return static_cast<ThemeChoice>(stored);
}

void SaveData::SetTheme(ThemeChoice theme) { SetFlushed(KEY_THEME, static_cast<int>(theme)); }

// Tenths from 250 to 3000 are a goal: 650 is 65.0 kg. The 0 of a missing or cleared goal lies
// outside and reads as none.
std::optional<int> SaveData::GetWeightGoalTenths()
{
    const int stored = Store().GetInt(KEY_WEIGHT_GOAL_TENTHS, 0);
    if (!Profile::IsWeightTenthsValid(stored))
        return std::nullopt;
    return stored;
}

void SaveData::SetWeightGoalTenths(std::optional<int> tenths) { SetFlushed(KEY_WEIGHT_GOAL_TENTHS, tenths.value_or(0)); }

HeightUnit SaveData::GetHeightUnit()
{
    // Same scheme as GetWeightUnit, with FT_IN as the last accepted value.
    const int stored = Store().GetInt(KEY_HEIGHT_UNIT, -1);
    if (stored < 0 || stored > static_cast<int>(HeightUnit::FT_IN))
        return DisplayFormat::DefaultHeightUnit(AppLanguage::Code());
    return static_cast<HeightUnit>(stored);
}

void SaveData::SetHeightUnit(HeightUnit unit) { SetFlushed(KEY_HEIGHT_UNIT, static_cast<int>(unit)); }

std::shared_ptr<SaveData::Profile> SaveData::GetProfile()
{
    if (!gProfile)
        gProfile = LoadProfile();
    return gProfile;
}

std::string SaveData::LoadCredential()
{
    const std::string stored = Store().GetString(KEY_CREDENTIAL);
    // Nothing stored is not an error, so it returns before the cipher could fail on it and log a
    // warning.
    if (stored.empty())
        return {};
    try {
        return Util::Decrypt(stored);
    } catch (const CipherError& e) {
        // Failing here would fail every later start; an empty credential makes the server
        // refuse the next request and the user signs in again.
        DebugLog::Warning(std::string("Stored credential cannot be decrypted (") + e.what()
            + "); it is ignored until the next sign-in");
        return {};
    }
}

void SaveData::StoreCredential(const std::string& credential)
{
    // Encrypt first: if the cipher fails, nothing is half-written.
    const std::string cipherText = Util::Encrypt(credential);
    Store().SetString(KEY_CREDENTIAL, cipherText);
    Store().Save();
}

// Puts the whole cached profile into the store and then saves once. GetProfile loads it first if
// needed, so a call before any edit writes back what was read.
void SaveData::SaveProfile()
{
    const std::shared_ptr<Profile> profile = GetProfile();
    PreferencesStore& store = Store();
    store.SetString(KEY_MAIL_ADDR, profile->mailAddr);
    store.SetString(KEY_NAME, profile->name);
    store.SetString(KEY_COMPANY, profile->company);
    store.SetString(KEY_DEPARTMENT, profile->department);
    store.SetInt(KEY_PROFILE_SEX, profile->isMan ? 1 : 0);
    store.SetInt(KEY_PROFILE_BIRTHDAY_Y, profile->birthDayYear);
    store.SetInt(KEY_PROFILE_BIRTHDAY_M, profile->birthDayMonth);
    store.SetInt(KEY_PROFILE_BIRTHDAY_D, profile->birthDayDay);
    store.SetInt(KEY_PROFILE_HEIGHT, profile->height);
    // Both forms of the weight must be written together: LoadProfile compares them, and a stale
    // whole value would make it discard the tenths.
    store.SetInt(KEY_PROFILE_WEIGHT, profile->WeightKg());
    store.SetInt(KEY_PROFILE_WEIGHT_TENTHS, profile->weightTenths);
    store.SetInt(KEY_PROFILE_EX_STEP_AIM, profile->stepAim);
    store.Save();
}

void SaveData::Profile::Save() const { SaveData::SaveProfile(); }

bool SaveData::Profile::IsBirthdayValid(int year, int month, int day)
{
    // The month is checked before it is used as an index below.
    if (year < BIRTH_YEAR_MIN || year > BIRTH_YEAR_MAX || month < 1 || month > 12 || day < 1)
        return false;
    static constexpr int DAYS[] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // 29 February passes in 2000, which is divisible by 400, but not in 1900, which is divisible
    // only by 100.
    return day <= DAYS[month - 1] + (month == 2 && leap ? 1 : 0);
}

// Takes the difference of the years and subtracts one while this year's birthday is still ahead.
// Someone born on 15 June 1990 is 34 on 14 June 2025 and 35 a day later; a birthday on 29 February
// counts from 1 March in common years.
int SaveData::Profile::GetAge() const
{
    const DateTime today = Clock::Today();
    const int years = today.Year() - birthDayYear;
    if (birthDayMonth < today.Month())
        return years;
    if (birthDayMonth > today.Month())
        return years - 1;
    return today.Day() < birthDayDay ? years - 1 : years;
}

std::string SaveData::GetDataOwner()
{
    // A stored empty text is a valid answer, "no owner", and is returned as such; only a missing
    // key falls through to the profile.
    if (auto owner = Store().FindString(KEY_DATA_OWNER))
        return *owner;
    return GetProfile()->mailAddr;
}

void SaveData::SetDataOwner(const std::string& mailAddr)
{
    Store().SetString(KEY_DATA_OWNER, mailAddr);
    Store().Save();
}

void SaveData::ForgetAccount()
{
    // In place: every screen holds the same object.
    *GetProfile() = Profile {};
    PreferencesStore& store = Store();
    // Deleted keys read as their defaults again: sending to the server on, the stress check off,
    // the initial setting unfinished.
    for (const char* key : { KEY_INITIAL_SETUP_END, KEY_ACCOUNT_CHECK_TIME, KEY_PREV_CONNECT_DEVICE,
             KEY_PREV_CONNECT_DEVICE_NAME, KEY_SEND_SERVER, KEY_STRESS_CHECK })
        store.DeleteKey(key);
    // Emptied and not deleted: with the key missing, GetDataOwner would name whichever account
    // signs in next.
    store.SetString(KEY_DATA_OWNER, "");
    // Encrypted like any credential, an empty one.
    store.SetString(KEY_CREDENTIAL, Util::Encrypt(""));
    // Writes the reset profile and performs the one save for the changes above.
    SaveProfile();
}

// Profile edits that never went through SaveProfile are lost with the cache; only what already
// lies in the store is written.
void SaveData::Unload()
{
    gProfile.reset();
    gStore.reset();
}

} // namespace nv

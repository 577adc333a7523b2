#pragma once

#include "platform/ThemeChoice.h"
#include "platform/display/DisplayFormat.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace nv {

class PreferencesStore;

// Everything small that must survive a restart: the profile, the account identity, the
// remembered band, first-run flags, two user switches, the daily account reminder and the band
// database's schema version. The only user of the preferences store.
class SaveData {
public:
    static constexpr int PRIVACY_POLICY_CURRENT_VERSION = 2;

    // The one user profile, shared by every screen and changed in place. Changes reach storage
    // only through SaveProfile() / Save().
    struct Profile {
        std::string mailAddr;
        std::string name;
        std::string company;
        std::string department;
        bool isMan = true;
        // Until the initial setting asks: a plausible adult, so that body age and the scale's
        // figures are not computed for someone in their eighties.
        int birthDayYear = 1990;
        int birthDayMonth = 1;
        int birthDayDay = 1;
        int height = 170; // whole centimetres: within half an inch of any feet and inches
        int weightTenths = 700; // tenths of a kilogram
        int stepAim = 10000;

        // Whole kilograms, half up: what the band and the account server take.
        int WeightKg() const { return (weightTenths + 5) / 10; }
        double WeightKgExact() const { return weightTenths / 10.0; }

        // The values the profile pages offer; anything else (a 0 from a server that holds no
        // profile) is no value for the user.
        static constexpr int HEIGHT_MIN = 50;
        static constexpr int HEIGHT_MAX = 250;
        static constexpr int WEIGHT_MIN = 25;
        static constexpr int WEIGHT_MAX = 300;
        static constexpr int WEIGHT_TENTHS_MIN = WEIGHT_MIN * 10;
        static constexpr int WEIGHT_TENTHS_MAX = WEIGHT_MAX * 10;
        static constexpr int STEP_AIM_MIN = 1000;
        static constexpr int STEP_AIM_MAX = 65000;
        // The day dialog's years.
        static constexpr int BIRTH_YEAR_MIN = 1900;
        static constexpr int BIRTH_YEAR_MAX = 2050;
        static bool IsHeightValid(int value) { return value >= HEIGHT_MIN && value <= HEIGHT_MAX; }
        static bool IsWeightValid(int kg) { return kg >= WEIGHT_MIN && kg <= WEIGHT_MAX; }
        static bool IsWeightTenthsValid(int tenths) { return tenths >= WEIGHT_TENTHS_MIN && tenths <= WEIGHT_TENTHS_MAX; }
        static bool IsStepAimValid(int value) { return value >= STEP_AIM_MIN && value <= STEP_AIM_MAX; }
        // A calendar date within the day dialog's years.
        static bool IsBirthdayValid(int year, int month, int day);

        // Writes the cached profile (whichever object it is called on).
        void Save() const;
        // Whole years at today's local date.
        int GetAge() const;
    };

    static bool IsPrivacyPolicyEnd();
    static void SetPrivacyPolicyEnd(bool tf);
    static bool IsInitialSetupEnd();
    static void SetInitialSetupEnd(bool tf);

    static bool IsNeedRegisterAccount();
    // True at most once per 86400 s while no account exists; a true answer consumes the day's
    // reminder.
    static bool IsNeedEveryDayRegisterAccount();
    static int GetAccountCheckTime();
    static void SetAccountCheckTime(int time);

    static int GetDBVersion();
    static void SetDBVersion(int version);

    // Absent values forget the remembered band.
    static void SavePrevConnectDevice(const std::optional<std::string>& addr,
        const std::optional<std::string>& deviceName);
    // [0] address, [1] device name; absent when never stored or cleared.
    static std::array<std::optional<std::string>, 2> LoadPrevConnectDevice();

    static bool IsSendServer();
    static void SetSendServer(bool tf);
    static bool IsStressCheck();
    static void SetStressCheck(bool tf);
    // The units weights and heights are shown and entered in; until chosen, those of the
    // system locale's region. Stored values stay kilograms and centimetres.
    static WeightUnit GetWeightUnit();
    static void SetWeightUnit(WeightUnit unit);
    static HeightUnit GetHeightUnit();
    static void SetHeightUnit(HeightUnit unit);
    // The colour set; until chosen, the system's. Kept at a logout, like the units.
    static ThemeChoice GetTheme();
    static void SetTheme(ThemeChoice theme);
    // The weight the user aims at, in tenths of a kilogram; none until set, or after a stored
    // value outside the profile's weights.
    static std::optional<int> GetWeightGoalTenths();
    static void SetWeightGoalTenths(std::optional<int> tenths);

    // The cached profile, read from storage on the first call.
    static std::shared_ptr<Profile> GetProfile();
    static void SaveProfile();

    // The stored account credential, for AccountCredential (its only holder): decrypted, "" when
    // none is stored or when it cannot be decrypted (the user signs in again; one warning in the
    // log); stored as the cipher text, flushed, a cipher failure throwing before anything changes.
    static std::string LoadCredential();
    static void StoreCredential(const std::string& credential);

    // The account whose data the phone holds: set when an account signs in or registers,
    // empty when the data was loaded without one or none is held. Absent on a phone that kept
    // data before this was recorded; GetDataOwner then names the signed-in account, if any.
    static std::string GetDataOwner();
    static void SetDataOwner(const std::string& mailAddr);
    // Forgets everything of the account on the phone but the first-run consent: the profile
    // (back to its defaults, in the cached object), the account identity (the stored credential
    // too; its holder forgets its copy), the remembered band,
    // the user switches, the daily reminder and the finished initial setting. The accepted
    // privacy policy and the band database's schema version stay. Flushes.
    static void ForgetAccount();

    // Drops the cached profile and closes the preferences store (unsaved values are written),
    // so that the next call reads the current data folder afresh. For tests and for a data
    // folder chosen after start-up.
    static void Unload();
    // The preferences file inside a data folder.
    static constexpr const char* PREFERENCES_FILE = "preferences.json";
};

} // namespace nv

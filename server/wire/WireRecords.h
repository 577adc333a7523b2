#pragma once

#include "platform/json/JsonRecord.h"

#include <array>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

// The bodies the account server and its client exchange, declared once for both sides. Field
// names are the wire keys, in wire order.
namespace nv::wire {

// Every request is a PUT of a JSON body to one of these paths.
inline constexpr const char* SIGNUP_PATH = "/norvane/signup";
inline constexpr const char* SIGNIN_PATH = "/norvane/signin";
inline constexpr const char* STATUS_PATH = "/norvane/status";
inline constexpr const char* MOST_RECENT_PATH = "/norvane/most_recent";
inline constexpr const char* UPLOAD_PATH = "/norvane/upload";
inline constexpr const char* SIGNOUT_PATH = "/norvane/signout";
inline constexpr const char* CHANGE_PASSWORD_PATH = "/norvane/change_password";
inline constexpr const char* DELETE_ACCOUNT_PATH = "/norvane/delete_account";
inline constexpr const char* EXPORT_PATH = "/norvane/export";

// The texts in "errors" of a refused request (ResultInfo with status 422).
namespace error {
inline constexpr const char* CLIENT_KEY_INVALID = "CLIENT_KEY_INVALID";
inline constexpr const char* PASSWORD_INVALID = "PASSWORD_INVALID";
inline constexpr const char* MAC_ADDR_BE_NOT_FOUND = "MAC_ADDR_BE_NOT_FOUND";
inline constexpr const char* MAIL_ADDRESS_INVALID = "MAIL_ADDRESS_INVALID";
inline constexpr const char* MAIL_ADDRESS_INVALID_FORMAT = "MAIL_ADDRESS_INVALID_FORMAT";
inline constexpr const char* MAIL_ADDRESS_ALREADY_EXIST = "MAIL_ADDRESS_ALREADY_EXIST";
inline constexpr const char* MAIL_ADDRESS_INVALID_LENGTH = "MAIL_ADDRESS_INVALID_LENGTH";
inline constexpr const char* NAME_INVALID = "NAME_INVALID";
inline constexpr const char* NAME_INVALID_LENGTH = "NAME_INVALID_LENGTH";
inline constexpr const char* CREDENTIAL_INVALID = "CREDENTIAL_INVALID";
inline constexpr const char* NEW_PASSWORD_INVALID = "NEW_PASSWORD_INVALID";
} // namespace error

// All error texts, in the client's flag order: text i is flag 1 << i.
inline constexpr std::array<const char*, 11> ERROR_TEXTS = { error::CLIENT_KEY_INVALID, error::PASSWORD_INVALID,
    error::MAC_ADDR_BE_NOT_FOUND, error::MAIL_ADDRESS_INVALID, error::MAIL_ADDRESS_INVALID_FORMAT,
    error::MAIL_ADDRESS_ALREADY_EXIST, error::MAIL_ADDRESS_INVALID_LENGTH, error::NAME_INVALID,
    error::NAME_INVALID_LENGTH, error::CREDENTIAL_INVALID, error::NEW_PASSWORD_INVALID };

// Request of the sign-up path.
struct RegisterInfo {
    std::string client_key;
    std::string mail_addr;
    std::string password;
    std::string name;
    std::string mac_addr;
    static constexpr auto JsonFields()
    {
        return std::tuple { JsonField("client_key", &RegisterInfo::client_key),
            JsonField("mail_addr", &RegisterInfo::mail_addr), JsonField("password", &RegisterInfo::password),
            JsonField("name", &RegisterInfo::name), JsonField("mac_addr", &RegisterInfo::mac_addr) };
    }
};

// Request of the sign-in and account-deletion paths.
struct LoginInfo {
    std::string client_key;
    std::string mail_addr;
    std::string password;
    static constexpr auto JsonFields()
    {
        return std::tuple { JsonField("client_key", &LoginInfo::client_key),
            JsonField("mail_addr", &LoginInfo::mail_addr), JsonField("password", &LoginInfo::password) };
    }
};

// Request of the password-change path.
struct ChangePasswordInfo {
    std::string client_key;
    std::string mail_addr;
    std::string password;
    std::string new_password;
    static constexpr auto JsonFields()
    {
        return std::tuple { JsonField("client_key", &ChangePasswordInfo::client_key),
            JsonField("mail_addr", &ChangePasswordInfo::mail_addr),
            JsonField("password", &ChangePasswordInfo::password),
            JsonField("new_password", &ChangePasswordInfo::new_password) };
    }
};

// The account identity: the request of the status, most-recent, sign-out and export paths.
struct CredentialInfo {
    std::string client_key;
    std::string mail_addr;
    std::string credential;
    static constexpr auto JsonFields()
    {
        return std::tuple { JsonField("client_key", &CredentialInfo::client_key),
            JsonField("mail_addr", &CredentialInfo::mail_addr),
            JsonField("credential", &CredentialInfo::credential) };
    }
};

// Answer of sign-up, sign-in and upload, and the error answer (422) of every path.
struct ResultInfo {
    bool result = false;
    std::string credential;
    std::vector<std::string> errors;
    static constexpr auto JsonFields()
    {
        return std::tuple { JsonField("result", &ResultInfo::result),
            JsonField("credential", &ResultInfo::credential), JsonField("errors", &ResultInfo::errors) };
    }
};

// Answer of the status path: the stored profile.
struct ProfileInfo {
    std::string name;
    std::string company;
    std::string department;
    bool is_man = false;
    int32_t birth_day_year = 0;
    int32_t birth_day_month = 0;
    int32_t birth_day_day = 0;
    int32_t height = 0;
    int32_t weight = 0;
    int32_t step_aim = 0;
    static constexpr auto JsonFields()
    {
        return std::tuple { JsonField("name", &ProfileInfo::name), JsonField("company", &ProfileInfo::company),
            JsonField("department", &ProfileInfo::department), JsonField("is_man", &ProfileInfo::is_man),
            JsonField("birth_day_year", &ProfileInfo::birth_day_year),
            JsonField("birth_day_month", &ProfileInfo::birth_day_month),
            JsonField("birth_day_day", &ProfileInfo::birth_day_day), JsonField("height", &ProfileInfo::height),
            JsonField("weight", &ProfileInfo::weight), JsonField("step_aim", &ProfileInfo::step_aim) };
    }
};

// Answer of the most-recent path: the newest 5-minute time and sleep day the server holds.
struct RetRecentDate {
    int64_t origin_date_time = 0;
    int64_t sleep_date_time = 0;
    static constexpr auto JsonFields()
    {
        return std::tuple { JsonField("origin_date_time", &RetRecentDate::origin_date_time),
            JsonField("sleep_date_time", &RetRecentDate::sleep_date_time) };
    }
};

// The profile inside an upload: ProfileInfo without company and department.
struct UploadProfile {
    std::string name;
    bool is_man = false;
    int32_t birth_day_year = 0;
    int32_t birth_day_month = 0;
    int32_t birth_day_day = 0;
    int32_t height = 0;
    int32_t weight = 0;
    int32_t step_aim = 0;
    static constexpr auto JsonFields()
    {
        return std::tuple { JsonField("name", &UploadProfile::name), JsonField("is_man", &UploadProfile::is_man),
            JsonField("birth_day_year", &UploadProfile::birth_day_year),
            JsonField("birth_day_month", &UploadProfile::birth_day_month),
            JsonField("birth_day_day", &UploadProfile::birth_day_day), JsonField("height", &UploadProfile::height),
            JsonField("weight", &UploadProfile::weight), JsonField("step_aim", &UploadProfile::step_aim) };
    }
};

// One 5-minute record of an upload.
struct OriginData {
    int64_t date_time = 0;
    int32_t rate = 0;
    int32_t step = 0;
    int32_t sport = 0;
    int32_t high = 0;
    int32_t low = 0;
    float cal = 0;
    float dis = 0;
    static constexpr auto JsonFields()
    {
        return std::tuple { JsonField("date_time", &OriginData::date_time), JsonField("rate", &OriginData::rate),
            JsonField("step", &OriginData::step), JsonField("sport", &OriginData::sport),
            JsonField("high", &OriginData::high), JsonField("low", &OriginData::low),
            JsonField("cal", &OriginData::cal), JsonField("dis", &OriginData::dis) };
    }
};

// One night of an upload.
struct SleepData {
    int64_t date = 0;
    int32_t sleep_quality = 0;
    int32_t wake_count = 0;
    int32_t deep_sleep_time = 0;
    int32_t low_sleep_time = 0;
    int32_t all_sleep_time = 0;
    std::string sleep_line;
    int64_t sleep_down = 0;
    int64_t sleep_up = 0;
    static constexpr auto JsonFields()
    {
        return std::tuple { JsonField("date", &SleepData::date),
            JsonField("sleep_quality", &SleepData::sleep_quality), JsonField("wake_count", &SleepData::wake_count),
            JsonField("deep_sleep_time", &SleepData::deep_sleep_time),
            JsonField("low_sleep_time", &SleepData::low_sleep_time),
            JsonField("all_sleep_time", &SleepData::all_sleep_time), JsonField("sleep_line", &SleepData::sleep_line),
            JsonField("sleep_down", &SleepData::sleep_down), JsonField("sleep_up", &SleepData::sleep_up) };
    }
};

// Request of the upload path: the account identity, the band's address, the profile and a batch.
struct AllDataSet {
    std::string client_key;
    std::string mail_addr;
    std::string credential;
    std::string mac_addr;
    UploadProfile profile;
    std::vector<OriginData> origin_data_set;
    std::vector<SleepData> sleep_data_set;
    static constexpr auto JsonFields()
    {
        return std::tuple { JsonField("client_key", &AllDataSet::client_key),
            JsonField("mail_addr", &AllDataSet::mail_addr), JsonField("credential", &AllDataSet::credential),
            JsonField("mac_addr", &AllDataSet::mac_addr), JsonField("profile", &AllDataSet::profile),
            JsonField("origin_data_set", &AllDataSet::origin_data_set),
            JsonField("sleep_data_set", &AllDataSet::sleep_data_set) };
    }
};

} // namespace nv::wire

#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Enumerations that cross the band interface. Both the numbers and the enumerator names are part
// of it: the Android plug-in exchanges some as numbers and others by name. They are reachable as
// members of Norvane (Norvane::EFunctionStatus, ...); this namespace only keeps them apart from
// the rest of the application.
namespace nv::band {

// State of one switchable band function. A switch is written SUPPORT_OPEN for on and SUPPORT_CLOSE
// for off, and read as on exactly when it is SUPPORT_OPEN.
enum class EFunctionStatus : int32_t {
    UNSUPPORT = 0,
    SUPPORT = 1,
    SUPPORT_OPEN = 2,
    SUPPORT_CLOSE = 3,
    UNKONW = 4,
};

enum class ECustomStatus : int32_t {
    FAIL = 0,
    SETTING_SUCCESS = 1,
    READ_SUCCESS = 2,
    UNKONW = 3,
};

enum class ENightTurnWristeStatus : int32_t {
    SUCCESS = 0,
    FAIL = 1,
    UNKONW = 2,
};

// Source of a notification pushed to the band. There is no 15 or 16.
enum class ESocailMsg : int32_t {
    PHONE = 0,
    SMS = 1,
    WECHAT = 2,
    QQ = 3,
    SINA = 4,
    FACEBOOK = 5,
    TWITTER = 6,
    FLICKR = 7,
    LINKIN = 8,
    WHATS = 9,
    LINE = 10,
    INSTAGRAM = 11,
    SNAPCHAT = 12,
    SKYPE = 13,
    GMAIL = 14,
    OTHER = 17,
};

enum class LANGUAGE : int32_t {
    CHINESE = 0,
    ENGLISH = 1,
};

enum class CHECK_AND_UPDATE_FIRM_STATE : int32_t {
    IDLE = 0,
    CHECK_START = 1,
    CHECK_DOWNLOAD = 2,
    CHECK_SUCCESS = 3,
    CHECK_RESULT_FAIL_UNCONNECT_NETWORK = 4,
    CHECK_RESULT_FAIL_UNCONNECT_SERVER = 5,
    CHECK_RESULT_FAIL_SERVER_NOT_HAVE_NEW = 6,
    CHECK_RESULT_FAIL_DEVICE_IS_NEW = 7,
    CHECK_RESULT_FAIL_OAD_FILE_UNEXITS = 8,
    CHECK_RESULT_FAIL_OAD_FILE_MD5_UNSAME = 9,
    CHECK_RESULT_FAIL_OTHER = 10,
    CHECK_RESULT_SUCCESS_NO_DEVICE = 11,
    UPDATE_START = 12,
    UPDATE_PROGRESS = 13,
    UPDATE_RESULT_SUCCESS = 14,
    UPDATE_RESULT_ERROR = 15,
    UPDATE_RESULT_ABORTED = 16,
};

// Enumerator names; a value without a name (a number from a newer plug-in) gives its number.
std::string ToString(EFunctionStatus value);
std::string ToString(ECustomStatus value);
std::string ToString(ENightTurnWristeStatus value);
std::string ToString(ESocailMsg value);
std::string ToString(LANGUAGE value);
std::string ToString(CHECK_AND_UPDATE_FIRM_STATE value);

// Reads an enumerator name exactly as ToString writes it; false (and `out` unchanged) otherwise.
bool TryParse(std::string_view name, EFunctionStatus& out);
bool TryParse(std::string_view name, ECustomStatus& out);
bool TryParse(std::string_view name, ENightTurnWristeStatus& out);
bool TryParse(std::string_view name, ESocailMsg& out);
bool TryParse(std::string_view name, LANGUAGE& out);
bool TryParse(std::string_view name, CHECK_AND_UPDATE_FIRM_STATE& out);

} // namespace nv::band

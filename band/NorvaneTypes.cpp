/*
 * Turns the band's enumerations into their names and back. Each enumeration has one table that
 * pairs its enumerators with text, and both its ToString and its TryParse read that table, so what
 * one writes the other can read. The public functions are overloads told apart by the enumeration
 * type, which picks the table at compile time; the search itself is left to NameOf and ParseName.
 * A new enumerator needs a row here too: without one the code still compiles, but the value is
 * written as a number and its name is not recognised.
 */
#include "band/NorvaneTypes.h"

#include "band/EnumNames.h"

namespace nv::band {
namespace {

using detail::EnumName;

// The text repeats the enumerator's spelling letter for letter, UNKONW included, because the names
// are part of the agreed interface and not just log text.
constexpr EnumName<EFunctionStatus> NAMES_EFunctionStatus[] = {
    { EFunctionStatus::UNSUPPORT, "UNSUPPORT" },
    { EFunctionStatus::SUPPORT, "SUPPORT" },
    { EFunctionStatus::SUPPORT_OPEN, "SUPPORT_OPEN" },
    { EFunctionStatus::SUPPORT_CLOSE, "SUPPORT_CLOSE" },
    { EFunctionStatus::UNKONW, "UNKONW" },
};

constexpr EnumName<ECustomStatus> NAMES_ECustomStatus[] = {
    { ECustomStatus::FAIL, "FAIL" },
    { ECustomStatus::SETTING_SUCCESS, "SETTING_SUCCESS" },
    { ECustomStatus::READ_SUCCESS, "READ_SUCCESS" },
    { ECustomStatus::UNKONW, "UNKONW" },
};

// FAIL is 1 here but 0 in ECustomStatus, so a name has a number only together with its
// enumeration: parsing "FAIL" stores a different number depending on the type of `out`.
constexpr EnumName<ENightTurnWristeStatus> NAMES_ENightTurnWristeStatus[] = {
    { ENightTurnWristeStatus::SUCCESS, "SUCCESS" },
    { ENightTurnWristeStatus::FAIL, "FAIL" },
    { ENightTurnWristeStatus::UNKONW, "UNKONW" },
};

// The rows jump from GMAIL, 14, to OTHER, 17. A value of 15 cast from a number has no row and is
// written as "15".
constexpr EnumName<ESocailMsg> NAMES_ESocailMsg[] = {
    { ESocailMsg::PHONE, "PHONE" },
    { ESocailMsg::SMS, "SMS" },
    { ESocailMsg::WECHAT, "WECHAT" },
    { ESocailMsg::QQ, "QQ" },
    { ESocailMsg::SINA, "SINA" },
    { ESocailMsg::FACEBOOK, "FACEBOOK" },
    { ESocailMsg::TWITTER, "TWITTER" },
    { ESocailMsg::FLICKR, "FLICKR" },
    { ESocailMsg::LINKIN, "LINKIN" },
    { ESocailMsg::WHATS, "WHATS" },
    { ESocailMsg::LINE, "LINE" },
    { ESocailMsg::INSTAGRAM, "INSTAGRAM" },
    { ESocailMsg::SNAPCHAT, "SNAPCHAT" },
    { ESocailMsg::SKYPE, "SKYPE" },
    { ESocailMsg::GMAIL, "GMAIL" },
    { ESocailMsg::OTHER, "OTHER" },
};

constexpr EnumName<LANGUAGE> NAMES_LANGUAGE[] = {
    { LANGUAGE::CHINESE, "CHINESE" },
    { LANGUAGE::ENGLISH, "ENGLISH" },
};

// The driver casts whatever number the plug-in reports to this type, so a state past
// UPDATE_RESULT_ABORTED can turn up; 17, for example, is written as "17".
constexpr EnumName<CHECK_AND_UPDATE_FIRM_STATE> NAMES_CHECK_AND_UPDATE_FIRM_STATE[] = {
    { CHECK_AND_UPDATE_FIRM_STATE::IDLE, "IDLE" },
    { CHECK_AND_UPDATE_FIRM_STATE::CHECK_START, "CHECK_START" },
    { CHECK_AND_UPDATE_FIRM_STATE::CHECK_DOWNLOAD, "CHECK_DOWNLOAD" },
    { CHECK_AND_UPDATE_FIRM_STATE::CHECK_SUCCESS, "CHECK_SUCCESS" },
    { CHECK_AND_UPDATE_FIRM_STATE::CHECK_RESULT_FAIL_UNCONNECT_NETWORK, "CHECK_RESULT_FAIL_UNCONNECT_NETWORK" },
    { CHECK_AND_UPDATE_FIRM_STATE::CHECK_RESULT_FAIL_UNCONNECT_SERVER, "CHECK_RESULT_FAIL_UNCONNECT_SERVER" },
    { CHECK_AND_UPDATE_FIRM_STATE::CHECK_RESULT_FAIL_SERVER_NOT_HAVE_NEW, "CHECK_RESULT_FAIL_SERVER_NOT_HAVE_NEW" },
    { CHECK_AND_UPDATE_FIRM_STATE::CHECK_RESULT_FAIL_DEVICE_IS_NEW, "CHECK_RESULT_FAIL_DEVICE_IS_NEW" },
    { CHECK_AND_UPDATE_FIRM_STATE::CHECK_RESULT_FAIL_OAD_FILE_UNEXITS, "CHECK_RESULT_FAIL_OAD_FILE_UNEXITS" },
    { CHECK_AND_UPDATE_FIRM_STATE::CHECK_RESULT_FAIL_OAD_FILE_MD5_UNSAME, "CHECK_RESULT_FAIL_OAD_FILE_MD5_UNSAME" },
    { CHECK_AND_UPDATE_FIRM_STATE::CHECK_RESULT_FAIL_OTHER, "CHECK_RESULT_FAIL_OTHER" },
    { CHECK_AND_UPDATE_FIRM_STATE::CHECK_RESULT_SUCCESS_NO_DEVICE, "CHECK_RESULT_SUCCESS_NO_DEVICE" },
    { CHECK_AND_UPDATE_FIRM_STATE::UPDATE_START, "UPDATE_START" },
    { CHECK_AND_UPDATE_FIRM_STATE::UPDATE_PROGRESS, "UPDATE_PROGRESS" },
    { CHECK_AND_UPDATE_FIRM_STATE::UPDATE_RESULT_SUCCESS, "UPDATE_RESULT_SUCCESS" },
    { CHECK_AND_UPDATE_FIRM_STATE::UPDATE_RESULT_ERROR, "UPDATE_RESULT_ERROR" },
    { CHECK_AND_UPDATE_FIRM_STATE::UPDATE_RESULT_ABORTED, "UPDATE_RESULT_ABORTED" },
};

} // namespace

std::string ToString(EFunctionStatus value) { return detail::NameOf(NAMES_EFunctionStatus, value); }
std::string ToString(ECustomStatus value) { return detail::NameOf(NAMES_ECustomStatus, value); }
std::string ToString(ENightTurnWristeStatus value) { return detail::NameOf(NAMES_ENightTurnWristeStatus, value); }
std::string ToString(ESocailMsg value) { return detail::NameOf(NAMES_ESocailMsg, value); }
std::string ToString(LANGUAGE value) { return detail::NameOf(NAMES_LANGUAGE, value); }
std::string ToString(CHECK_AND_UPDATE_FIRM_STATE value) { return detail::NameOf(NAMES_CHECK_AND_UPDATE_FIRM_STATE, value); }

// The type of `out` selects the overload, so the caller must declare the variable with the wanted
// enumeration first. Since `out` is left alone on failure, a default put there beforehand survives
// an unknown name.
bool TryParse(std::string_view name, EFunctionStatus& out) { return detail::ParseName(NAMES_EFunctionStatus, name, out); }
bool TryParse(std::string_view name, ECustomStatus& out) { return detail::ParseName(NAMES_ECustomStatus, name, out); }
bool TryParse(std::string_view name, ENightTurnWristeStatus& out) { return detail::ParseName(NAMES_ENightTurnWristeStatus, name, out); }
bool TryParse(std::string_view name, ESocailMsg& out) { return detail::ParseName(NAMES_ESocailMsg, name, out); }
bool TryParse(std::string_view name, LANGUAGE& out) { return detail::ParseName(NAMES_LANGUAGE, name, out); }
bool TryParse(std::string_view name, CHECK_AND_UPDATE_FIRM_STATE& out) { return detail::ParseName(NAMES_CHECK_AND_UPDATE_FIRM_STATE, name, out); }

} // namespace nv::band

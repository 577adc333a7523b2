#pragma once

#include "platform/DateTime.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Small process-wide helpers shared by the stores, the uploader and the screens: the one
// symmetric cipher, and the conversions between local date-times and Unix seconds. The UI adds
// its back-key and dialog-flag helpers to this namespace from its own header.
namespace nv::Util {

// Encrypts (isEncrypt) the UTF-8 bytes of `target` to upper-case hexadecimal, or decrypts such
// a text back. Key and IV are derived from the deployment's cipher password and salt at every
// call, so equal texts give equal cipher texts. Decryption throws nv::CipherError.
std::string EncryptDecrypt(std::string_view target, bool isEncrypt);
std::string Encrypt(std::string_view target);
std::string Decrypt(std::string_view target);

// Two characters a byte from the start; a last odd character is ignored. Throws
// nv::CipherError on a character that is not a hexadecimal digit.
std::vector<uint8_t> StringHexToBytes(std::string_view str);

// `dt` read at the UTC offset in force at `dt` itself, as whole seconds since 1970-01-01 00:00
// UTC, rounded down. The band and the screens speak local wall-clock time, so two cases have no
// single answer: a time of the hour repeated when the clocks go back is its first occurrence
// (the band has one slot for it, and its records are kept there), and a time in the gap when
// the clocks go forward is read with the offset before the gap (see TimeZone::FromLocal).
int64_t DateTimeToUnixTime(DateTime dt);
// The local date-time of a Unix second under the zone's rules for that instant. Throws
// std::out_of_range when that lies outside the DateTime range.
DateTime UnixTimeToDateTime(int64_t unixTime);
// The same as a value: none for an instant outside the DateTime range.
std::optional<DateTime> TryUnixTimeToDateTime(int64_t unixTime);

// True when some element equals `dt` exactly.
bool IsInDate(DateTime dt, std::span<const DateTime> dateTimes);

// A present text of exactly the length of "00:00:00:00:00:00"; the characters are not examined.
bool IsMacAddrValid(const std::optional<std::string>& macAddr);

} // namespace nv::Util

/*
 * Encrypts text to hexadecimal and back with AES-128 in CBC mode, and converts between local
 * wall-clock times and Unix seconds. Both cipher directions go through EncryptDecrypt, which asks
 * DeriveKey for the key and IV, so a text can be decrypted only under the settings that encrypted
 * it. The date conversions leave the offset rules to TimeZone. The functions keep no state of
 * their own between calls.
 */
#include "platform/util/Util.h"

#include "platform/Clock.h"
#include "platform/DeploymentSettings.h"
#include "platform/crypto/Cipher.h"
#include "platform/crypto/Hex.h"

#include <algorithm>
#include <cmath>

namespace nv::Util {
namespace {

constexpr int PBKDF2_ITERATIONS = 1000;
constexpr size_t MAC_ADDR_LENGTH = 17; // "00:00:00:00:00:00"

const DateTime UNIX_EPOCH(1970, 1, 1);

struct KeyMaterial {
    Cipher::Key key;
    Cipher::Iv iv;
};

// Derived afresh at every call on purpose: the settings may be overridden at run time, and
// nothing secret is kept in memory longer than the call.
KeyMaterial DeriveKey()
{
    const DeploymentSettings& settings = DeploymentSettings::Get();
    // One derived stream supplies both parts: the first 16 bytes are the key and the next 16 the
    // IV. Changing the iteration count, the lengths or this split makes existing cipher texts
    // undecryptable.
    const std::vector<uint8_t> stream = Cipher::Pbkdf2HmacSha1(settings.cipherPassword, settings.cipherSalt,
        PBKDF2_ITERATIONS, Cipher::AES_KEY_SIZE + Cipher::AES_BLOCK_SIZE);
    KeyMaterial material;
    std::copy_n(stream.begin(), Cipher::AES_KEY_SIZE, material.key.begin());
    std::copy_n(stream.begin() + Cipher::AES_KEY_SIZE, Cipher::AES_BLOCK_SIZE, material.iv.begin());
    return material;
}

// C++ division truncates towards zero, so a quotient with a remainder and operands of opposite
// sign is lowered by one: -1 / 10 gives 0 and becomes -1, while -10 / 10 stays -1. The divisor
// must not be zero.
int64_t FloorDiv(int64_t a, int64_t b)
{
    const int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

} // namespace

std::string EncryptDecrypt(std::string_view target, bool isEncrypt)
{
    const KeyMaterial material = DeriveKey();
    if (isEncrypt) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(target.data());
        return Hex::Encode(Cipher::Aes128CbcEncrypt(material.key, material.iv, { bytes, target.size() }));
    }
    const std::vector<uint8_t> plain = Cipher::Aes128CbcDecrypt(material.key, material.iv, StringHexToBytes(target));
    return std::string(plain.begin(), plain.end());
}

std::string Encrypt(std::string_view target) { return EncryptDecrypt(target, true); }

std::string Decrypt(std::string_view target) { return EncryptDecrypt(target, false); }

std::vector<uint8_t> StringHexToBytes(std::string_view str) { return Hex::Decode(str); }

int64_t DateTimeToUnixTime(DateTime dt)
{
    // The difference counts local wall-clock ticks, not UTC, until InstantOfLocal applies the
    // offset. Half a second before the epoch floors to second -1; truncation would give 0.
    return TimeZone::InstantOfLocal(FloorDiv((dt - UNIX_EPOCH).Ticks(), TimeSpan::TICKS_PER_SECOND));
}

DateTime UnixTimeToDateTime(int64_t unixTime) { return TimeZone::ToLocal(static_cast<double>(unixTime)); }

std::optional<DateTime> TryUnixTimeToDateTime(int64_t unixTime) { return TimeZone::TryToLocal(static_cast<double>(unixTime)); }

bool IsInDate(DateTime dt, std::span<const DateTime> dateTimes)
{
    return std::find(dateTimes.begin(), dateTimes.end(), dt) != dateTimes.end();
}

bool IsMacAddrValid(const std::optional<std::string>& macAddr)
{
    return macAddr.has_value() && macAddr->size() == MAC_ADDR_LENGTH;
}

} // namespace nv::Util

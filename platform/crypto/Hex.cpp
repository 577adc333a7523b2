/*
 * Converts between bytes and hexadecimal text. Encode splits each byte into two digits, while
 * Decode joins pairs of digits found by DigitValue and throws CipherError at the first bad one.
 */
#include "platform/crypto/Hex.h"

#include "platform/crypto/Cipher.h"

#include <string>

namespace nv {
namespace {

// Gives 0 to 15, or -1 for any other character; 'b' and 'B' both give 11.
int DigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

std::string Hex::Encode(std::span<const uint8_t> bytes)
{
    static constexpr char DIGITS[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (uint8_t b : bytes) {
        text.push_back(DIGITS[b >> 4]);
        text.push_back(DIGITS[b & 0x0F]);
    }
    return text;
}

std::vector<uint8_t> Hex::Decode(std::string_view text)
{
    // Integer division drops an odd last character unchecked: "4F2" gives one pair.
    const size_t pairs = text.size() / 2;
    std::vector<uint8_t> bytes;
    bytes.reserve(pairs);
    for (size_t i = 0; i < pairs; ++i) {
        const int high = DigitValue(text[2 * i]);
        const int low = DigitValue(text[2 * i + 1]);
        if (high < 0 || low < 0) {
            // The high digit is reported first when both are bad; "4G" reports position 1.
            const size_t at = high < 0 ? 2 * i : 2 * i + 1;
            throw CipherError("not a hexadecimal digit at position " + std::to_string(at));
        }
        // The shift binds before the OR: "4F" gives 4 << 4 | 15 = 79.
        bytes.push_back(static_cast<uint8_t>(high << 4 | low));
    }
    return bytes;
}

} // namespace nv

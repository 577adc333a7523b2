#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace nv {

// The hexadecimal text form of byte strings: two digits a byte, no separators.
class Hex {
public:
    // Upper-case letters.
    static std::string Encode(std::span<const uint8_t> bytes);
    // Reads length / 2 pairs from the start (a last odd character is ignored); either letter case.
    // Throws CipherError naming the position of a character that is not a hexadecimal digit.
    static std::vector<uint8_t> Decode(std::string_view text);
};

} // namespace nv

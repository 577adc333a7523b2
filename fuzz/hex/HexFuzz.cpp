// Feeds arbitrary text to the readers of hexadecimal cipher text: Hex::Decode and Util::Decrypt.
// Their one documented failure is CipherError; any other exception, a crash or a sanitizer report
// is a finding. A text that decodes must encode back to the same digits (upper-case), and a
// cipher text that decrypts must encrypt back to itself.
#include "platform/crypto/Cipher.h"
#include "platform/crypto/Hex.h"
#include "platform/util/Util.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const auto bytes = nv::Hex::Decode(text);
        if (bytes.size() != size / 2)
            std::abort();
        std::string upper(text.substr(0, bytes.size() * 2));
        std::transform(upper.begin(), upper.end(), upper.begin(),
            [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); });
        if (nv::Hex::Encode(bytes) != upper)
            std::abort();
    } catch (const nv::CipherError&) {
    }
    // PBKDF2 runs at every call; keep the per-input cost bounded.
    if (size > 4096)
        return 0;
    try {
        const std::string plain = nv::Util::Decrypt(text);
        const std::string again = nv::Util::Encrypt(plain);
        std::string upper(text.substr(0, size / 2 * 2));
        std::transform(upper.begin(), upper.end(), upper.begin(),
            [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); });
        if (again != upper)
            std::abort();
    } catch (const nv::CipherError&) {
    }
    return 0;
}

#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace nv {

// A failure of the cipher: bad hexadecimal text, a cipher text that is not whole blocks, bad
// padding, or the crypto library refusing an operation. Callers decide what a failure means.
class CipherError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Thin RAII wrappers over OpenSSL's one-shot cipher and key derivation.
class Cipher {
public:
    static constexpr size_t AES_KEY_SIZE = 16;
    static constexpr size_t AES_BLOCK_SIZE = 16;
    using Key = std::array<uint8_t, AES_KEY_SIZE>;
    using Iv = std::array<uint8_t, AES_BLOCK_SIZE>;

    // PBKDF2 with HMAC-SHA1; `length` bytes of one output stream.
    static std::vector<uint8_t> Pbkdf2HmacSha1(std::string_view password, std::string_view salt, int iterations,
        size_t length);

    // Loads the crypto library ahead of the first operation, which would otherwise load it in
    // its frame; for a thread of the caller's that ends before the process does. A failure is
    // left for the first operation to report.
    static void Prepare();

    // AES-128-CBC with PKCS#7 padding. The output is always whole blocks (an empty input gives one).
    static std::vector<uint8_t> Aes128CbcEncrypt(const Key& key, const Iv& iv, std::span<const uint8_t> plain);
    // Throws CipherError when the input is not whole blocks or the padding is wrong.
    static std::vector<uint8_t> Aes128CbcDecrypt(const Key& key, const Iv& iv, std::span<const uint8_t> cipher);
};

} // namespace nv

/*
 * Wraps OpenSSL for the account server: random bytes, PBKDF2 password hashes and SHA-256 token
 * hashes. VerifyPassword recomputes through HashPassword and ConstantTimeEquals goes through
 * HashToken, so both end up comparing digests. The one piece of shared state is an atomic
 * iteration counter, and an OpenSSL failure leaves as std::runtime_error.
 */
#include "tools/account-server/Secrets.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <atomic>
#include <stdexcept>

namespace nv::account::Secrets {

namespace {
    std::atomic<uint64_t> gHashedIterations { 0 };
}

uint64_t HashedIterations() { return gHashedIterations.load(); }

std::vector<uint8_t> RandomBytes(size_t count)
{
    std::vector<uint8_t> bytes(count);
    if (RAND_bytes(bytes.data(), static_cast<int>(count)) != 1)
        throw std::runtime_error("the random generator failed");
    return bytes;
}

std::vector<uint8_t> HashPassword(std::string_view password, const std::vector<uint8_t>& salt, int iterations)
{
    std::vector<uint8_t> hash(HASH_BYTES);
    // Added before the derivation runs, so a call that then throws is counted too.
    gHashedIterations += static_cast<uint64_t>(iterations);
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(),
            static_cast<int>(salt.size()), iterations, EVP_sha256(), static_cast<int>(hash.size()), hash.data())
        != 1)
        throw std::runtime_error("PBKDF2 failed");
    return hash;
}

bool VerifyPassword(std::string_view password, const std::vector<uint8_t>& salt, int iterations,
    const std::vector<uint8_t>& expected)
{
    const std::vector<uint8_t> hash = HashPassword(password, salt, iterations);
    // CRYPTO_memcmp takes a single length, so the sizes are tested first; an expected hash of
    // another length is a plain mismatch.
    return hash.size() == expected.size() && CRYPTO_memcmp(hash.data(), expected.data(), hash.size()) == 0;
}

std::string NewToken()
{
    static constexpr char DIGITS[] = "0123456789abcdef";
    std::string token;
    for (uint8_t b : RandomBytes(TOKEN_BYTES)) {
        // High nibble first: the byte 0x3A becomes "3a".
        token += DIGITS[b >> 4];
        token += DIGITS[b & 0xF];
    }
    return token;
}

std::vector<uint8_t> HashToken(std::string_view token)
{
    std::vector<uint8_t> hash(EVP_MAX_MD_SIZE);
    unsigned int size = 0;
    if (EVP_Digest(token.data(), token.size(), hash.data(), &size, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 failed");
    // The buffer starts at OpenSSL's largest digest size; SHA-256 fills 32 bytes and the rest is
    // cut off.
    hash.resize(size);
    return hash;
}

bool ConstantTimeEquals(std::string_view a, std::string_view b)
{
    // Hashing first hides the length too.
    const std::vector<uint8_t> ha = HashToken(a);
    const std::vector<uint8_t> hb = HashToken(b);
    return CRYPTO_memcmp(ha.data(), hb.data(), ha.size()) == 0;
}

} // namespace nv::account::Secrets

#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Password hashing and credential tokens of the account server. Passwords are kept only as
// salted PBKDF2-HMAC-SHA256 hashes; credentials only as SHA-256 hashes of random tokens.
namespace nv::account::Secrets {

constexpr int DEFAULT_PBKDF2_ITERATIONS = 600000;
constexpr size_t SALT_BYTES = 16;
constexpr size_t HASH_BYTES = 32;
constexpr size_t TOKEN_BYTES = 32;

std::vector<uint8_t> RandomBytes(size_t count);
std::vector<uint8_t> HashPassword(std::string_view password, const std::vector<uint8_t>& salt, int iterations);
// Recomputes the hash and compares it in constant time.
bool VerifyPassword(std::string_view password, const std::vector<uint8_t>& salt, int iterations,
    const std::vector<uint8_t>& expected);

// PBKDF2 iterations computed by this process so far, from every thread: what a sign-in costs,
// counted rather than timed.
uint64_t HashedIterations();

// A fresh credential: 256 random bits as 64 lower-case hexadecimal digits.
std::string NewToken();
std::vector<uint8_t> HashToken(std::string_view token);

// Comparison whose time does not depend on where the texts differ.
bool ConstantTimeEquals(std::string_view a, std::string_view b);

} // namespace nv::account::Secrets

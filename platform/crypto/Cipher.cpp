/*
 * Derives keys and runs AES-128-CBC through OpenSSL calls bound at run time. Every operation
 * reaches those calls through Crypto(), which turns a load failure into CipherError. Encryption
 * and decryption follow the same path: a fresh context, init, update, final, then trimming the
 * buffer to the bytes written. A refused call normally ends in Fail, which empties OpenSSL's error
 * queue before it throws.
 */
#include "platform/crypto/Cipher.h"

#include "platform/crypto/CryptoLibrary.h"

#include <climits>
#include <memory>
#include <string>

namespace nv {
namespace {

// A library that cannot be loaded fails the operation like any other cipher fault.
const CryptoLibrary& Crypto()
{
    try {
        return CryptoLibrary::Get();
    } catch (const std::runtime_error& e) {
        throw CipherError(e.what());
    }
}

// Runs inside a destructor, where an exception would end the process. Crypto() does not throw
// here, because a context can exist only once the library has been bound.
struct CipherCtxDeleter {
    void operator()(EVP_CIPHER_CTX* ctx) const { Crypto().cipher_ctx_free(ctx); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxDeleter>;

// OpenSSL keeps a per-thread error queue; drain it so that a failure here does not leak into
// the next unrelated OpenSSL call, and keep its first reason for the message.
[[noreturn]] void Fail(const std::string& what)
{
    const unsigned long code = Crypto().err_get_error();
    Crypto().err_clear_error();
    std::string message = what;
    if (code != 0) {
        char reason[256];
        Crypto().err_error_string_n(code, reason, sizeof reason);
        message += " (";
        message += reason;
        message += ")";
    }
    throw CipherError(message);
}

CipherCtx NewContext()
{
    CipherCtx ctx(Crypto().cipher_ctx_new());
    if (!ctx)
        Fail("cannot allocate a cipher context");
    return ctx;
}

// OpenSSL takes these lengths as int, so a larger size_t would be cut or turn negative in the
// cast. The largest size accepted is INT_MAX - 16 = 2147483631.
int CheckedLength(size_t size)
{
    // Leave room for the padding block inside an int.
    if (size > static_cast<size_t>(INT_MAX) - Cipher::AES_BLOCK_SIZE)
        throw CipherError("input too large for the cipher");
    return static_cast<int>(size);
}

} // namespace

std::vector<uint8_t> Cipher::Pbkdf2HmacSha1(std::string_view password, std::string_view salt, int iterations,
    size_t length)
{
    std::vector<uint8_t> out(length);
    if (Crypto().pbkdf2_hmac(password.data(), CheckedLength(password.size()),
            reinterpret_cast<const unsigned char*>(salt.data()), CheckedLength(salt.size()), iterations, Crypto().sha1(),
            CheckedLength(length), out.data())
        != 1)
        Fail("key derivation failed");
    return out;
}

std::vector<uint8_t> Cipher::Aes128CbcEncrypt(const Key& key, const Iv& iv, std::span<const uint8_t> plain)
{
    CipherCtx ctx = NewContext();
    if (Crypto().encrypt_init(ctx.get(), Crypto().aes_128_cbc(), nullptr, key.data(), iv.data()) != 1)
        Fail("cannot start encryption");
    const int inLength = CheckedLength(plain.size());
    // Padding adds 1 to 16 bytes, so one extra block is always enough. For 20 bytes of input the
    // buffer has 36: update writes 16, final writes 16, and the resize leaves 32.
    std::vector<uint8_t> out(plain.size() + AES_BLOCK_SIZE);
    int written = 0;
    if (Crypto().encrypt_update(ctx.get(), out.data(), &written, plain.data(), inLength) != 1)
        Fail("encryption failed");
    int tail = 0;
    if (Crypto().encrypt_final(ctx.get(), out.data() + written, &tail) != 1)
        Fail("encryption failed");
    out.resize(static_cast<size_t>(written) + static_cast<size_t>(tail));
    return out;
}

std::vector<uint8_t> Cipher::Aes128CbcDecrypt(const Key& key, const Iv& iv, std::span<const uint8_t> cipher)
{
    // Padding makes even an empty plain text one block long, so an empty cipher text is rejected
    // along with a partial one (20 % 16 = 4).
    if (cipher.empty() || cipher.size() % AES_BLOCK_SIZE != 0)
        throw CipherError("cipher text of " + std::to_string(cipher.size())
            + " bytes is not a whole number of 16-byte blocks");
    CipherCtx ctx = NewContext();
    if (Crypto().decrypt_init(ctx.get(), Crypto().aes_128_cbc(), nullptr, key.data(), iv.data()) != 1)
        Fail("cannot start decryption");
    const int inLength = CheckedLength(cipher.size());
    std::vector<uint8_t> out(cipher.size() + AES_BLOCK_SIZE);
    int written = 0;
    if (Crypto().decrypt_update(ctx.get(), out.data(), &written, cipher.data(), inLength) != 1)
        Fail("decryption failed");
    int tail = 0;
    // With padding on, update holds back the last block until final has checked and removed its
    // padding. For 32 bytes of input, update writes 16 and final adds 0 to 15.
    if (Crypto().decrypt_final(ctx.get(), out.data() + written, &tail) != 1) {
        // Fail is bypassed for a fixed message, so the queue has to be drained here.
        Crypto().err_clear_error();
        throw CipherError("decryption failed: bad padding in the last block");
    }
    out.resize(static_cast<size_t>(written) + static_cast<size_t>(tail));
    return out;
}

void Cipher::Prepare()
{
    // A failed load stores nothing, so the next operation tries again and reports the error
    // itself.
    try {
        CryptoLibrary::Get();
    } catch (const std::exception&) {
    }
}

} // namespace nv

/*
 * Fills a table of libcrypto function pointers and shares it with the whole process. Load resolves
 * each symbol by name, and BoundOnce publishes the table only after Load has returned, so callers
 * never see a partly bound one.
 */
#include "platform/crypto/CryptoLibrary.h"

#include "platform/dynlib/SharedLibrary.h"

#include <memory>

namespace nv {

namespace {
    std::unique_ptr<CryptoLibrary> Load()
    {
        // OpenSSL 3's ABI, that of libssl-dev's headers.
        const SharedLibrary library("libcrypto.so.3", "libssl3");
        // The pointers outlive `library`, whose destruction does not close the handle. If a Bind
        // throws, this unfinished table is freed.
        auto crypto = std::make_unique<CryptoLibrary>();
        // Bind casts without checking, so each name must match the function that gave the member
        // its type.
        library.Bind(crypto->cipher_ctx_new, "EVP_CIPHER_CTX_new");
        library.Bind(crypto->cipher_ctx_free, "EVP_CIPHER_CTX_free");
        library.Bind(crypto->aes_128_cbc, "EVP_aes_128_cbc");
        library.Bind(crypto->sha1, "EVP_sha1");
        library.Bind(crypto->encrypt_init, "EVP_EncryptInit_ex");
        library.Bind(crypto->encrypt_update, "EVP_EncryptUpdate");
        library.Bind(crypto->encrypt_final, "EVP_EncryptFinal_ex");
        library.Bind(crypto->decrypt_init, "EVP_DecryptInit_ex");
        library.Bind(crypto->decrypt_update, "EVP_DecryptUpdate");
        library.Bind(crypto->decrypt_final, "EVP_DecryptFinal_ex");
        library.Bind(crypto->pbkdf2_hmac, "PKCS5_PBKDF2_HMAC");
        library.Bind(crypto->err_get_error, "ERR_get_error");
        library.Bind(crypto->err_clear_error, "ERR_clear_error");
        library.Bind(crypto->err_error_string_n, "ERR_error_string_n");
        return crypto;
    }
} // namespace

const CryptoLibrary& CryptoLibrary::Get() { return BoundOnce(&Load); }

} // namespace nv

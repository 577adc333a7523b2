#pragma once

#include <openssl/err.h>
#include <openssl/evp.h>

namespace nv {

// The OpenSSL calls of the cipher, bound at the first cipher operation rather than when the
// process starts: libcrypto binds thousands of its own symbols as it loads, and a start reaches
// its first page without encrypting anything.
struct CryptoLibrary {
    decltype(&EVP_CIPHER_CTX_new) cipher_ctx_new;
    decltype(&EVP_CIPHER_CTX_free) cipher_ctx_free;
    decltype(&EVP_aes_128_cbc) aes_128_cbc;
    decltype(&EVP_sha1) sha1;
    decltype(&EVP_EncryptInit_ex) encrypt_init;
    decltype(&EVP_EncryptUpdate) encrypt_update;
    decltype(&EVP_EncryptFinal_ex) encrypt_final;
    decltype(&EVP_DecryptInit_ex) decrypt_init;
    decltype(&EVP_DecryptUpdate) decrypt_update;
    decltype(&EVP_DecryptFinal_ex) decrypt_final;
    decltype(&PKCS5_PBKDF2_HMAC) pbkdf2_hmac;
    decltype(&ERR_get_error) err_get_error;
    decltype(&ERR_clear_error) err_clear_error;
    decltype(&ERR_error_string_n) err_error_string_n;

    // Loads the library once; throws std::runtime_error naming the file and the cause when it
    // cannot be loaded or lacks a call.
    static const CryptoLibrary& Get();
};

} // namespace nv

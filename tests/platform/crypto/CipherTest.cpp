/*
 * Compares key derivation and AES-128 in CBC mode with reference values made by other tools, in
 * both directions. The fixture cuts one derived 32-byte value into the key and the initialisation
 * vector that the encryption tests share. The remaining tests cover padding: how long the output
 * gets, and which inputs decryption must refuse with CipherError.
 */
#include "platform/crypto/Cipher.h"
#include "platform/crypto/Hex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace nv {
namespace {

using Bytes = std::vector<uint8_t>;

// Expected values computed independently with Python's hashlib.pbkdf2_hmac and `openssl enc`.
constexpr const char* PASSWORD = "wqxvnembrtzuyopc27365";
constexpr const char* SALT = "7mqtwrcxez";
constexpr const char* DERIVED_HEX = "AAE8A8B4C51FB5CE16BB386C6F825CF2E79E061569A73B2D5143521FC6B01DA5";

Bytes FromHex(const char* text) { return Hex::Decode(text); }

Bytes FromText(std::string_view text) { return Bytes(text.begin(), text.end()); }

class CipherTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Bytes 0 to 15 become the key and bytes 16 to 31 the vector; swapping the halves would
        // break the reference values below.
        const Bytes derived = FromHex(DERIVED_HEX);
        std::copy_n(derived.begin(), 16, mKey.begin());
        std::copy_n(derived.begin() + 16, 16, mIv.begin());
    }
    Cipher::Key mKey {};
    Cipher::Iv mIv {};
};

TEST_F(CipherTest, Pbkdf2MatchesReference)
{
    EXPECT_EQ(Hex::Encode(Cipher::Pbkdf2HmacSha1(PASSWORD, SALT, 1000, 32)), DERIVED_HEX);
    // RFC 6070, first vector.
    EXPECT_EQ(Hex::Encode(Cipher::Pbkdf2HmacSha1("password", "salt", 1, 20)),
        "0C60C80F961F0E71F3A9B524AF6012062FE037A6");
}

TEST_F(CipherTest, EncryptMatchesReference)
{
    struct Case {
        std::string plain;
        const char* cipher;
    };
    // The empty text still gives one block of padding, and the 32-byte text gives 48 bytes: two
    // blocks of data and one of padding.
    const Case cases[] = {
        { "", "785438616C1008EAA0396593985C0366" },
        { "norvane-credential-0123456789abc",
            "5E533A7EDFED4748D97F2E82BA52F37617F883AACF2FDB6B5CE1193A1D7214FA3AFF7E5E5544AE059EC0C10113874459" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Hex::Encode(Cipher::Aes128CbcEncrypt(mKey, mIv, FromText(c.plain))), c.cipher) << c.plain;
        EXPECT_EQ(Cipher::Aes128CbcDecrypt(mKey, mIv, FromHex(c.cipher)), FromText(c.plain)) << c.plain;
    }
}

TEST_F(CipherTest, OutputIsWholeBlocksWithFullPaddingBlock)
{
    for (size_t length : { 0u, 1u, 15u, 16u, 17u, 31u, 32u }) {
        const Bytes out = Cipher::Aes128CbcEncrypt(mKey, mIv, Bytes(length, 'x'));
        // Padding adds 1 to 16 bytes: length 15 gives 16 bytes, while 16 gives 32, because a full
        // last block needs another block to hold the padding.
        EXPECT_EQ(out.size(), (length / 16 + 1) * 16) << length;
        EXPECT_EQ(Cipher::Aes128CbcDecrypt(mKey, mIv, out).size(), length);
    }
}

TEST_F(CipherTest, DecryptRejectsPartialBlocks)
{
    // Zero is refused too, since even an empty text encrypts to one block.
    for (size_t length : { 0u, 1u, 15u, 17u, 33u })
        EXPECT_THROW(Cipher::Aes128CbcDecrypt(mKey, mIv, Bytes(length, 0)), CipherError) << length;
}

TEST_F(CipherTest, DecryptRejectsBadPadding)
{
    // Blocks encrypted without padding whose plaintext ends in 0x00 and in 03 02 03.
    for (const char* cipher : { "16388B835994CE99F78D64855900DC51", "23C30F4552D9597C791AE9381CAC1E5D" })
        EXPECT_THROW(Cipher::Aes128CbcDecrypt(mKey, mIv, FromHex(cipher)), CipherError) << cipher;
}

} // namespace
} // namespace nv

/*
 * Checks text encryption to hexadecimal digits and back against values computed elsewhere, and the
 * errors for unusable input. The fixture loads the shipped deployment settings before each of its
 * tests, because key and IV are derived from the password and salt in them. The hexadecimal reader
 * is tested apart, as it needs no settings.
 */
#include "platform/util/Util.h"

#include "platform/AppPaths.h"
#include "platform/DeploymentSettings.h"
#include "platform/crypto/Cipher.h"
#include "tests/support/ProcessState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

namespace nv {
namespace {

// Cipher texts computed independently (Python hashlib.pbkdf2_hmac for key and IV, then
// `openssl enc -aes-128-cbc -K … -iv …`) under the shipped password and salt.
struct KnownAnswer {
    const char* plain;
    const char* cipher;
};
// The lengths cover the padding cases: 0 bytes become one block, 32 bytes fill two blocks and so
// need a third for padding (96 digits), and the 18 bytes of the last text become two blocks (64
// digits).
const KnownAnswer KNOWN_ANSWERS[] = {
    { "", "785438616C1008EAA0396593985C0366" },
    { "norvane-credential-0123456789abc",
        "5E533A7EDFED4748D97F2E82BA52F37617F883AACF2FDB6B5CE1193A1D7214FA3AFF7E5E5544AE059EC0C10113874459" },
    { "\xE3\x83\xA6\xE3\x83\xBC\xE3\x82\xB6\xE3\x83\xBC\xE8\xAA\x8D\xE8\xA8\xBC", // ユーザー認証
        "0CD67EE8A2E356FD988EBED91C1B7E252E39854787C7C050AC619C3681836B62" },
};

class UtilCipherTest : public ::testing::Test {
protected:
    void SetUp() override { DeploymentSettings::Override(Shipped()); }
    static DeploymentSettings Shipped()
    {
        return DeploymentSettings::Load(AppPaths::AssetDir() / "config" / "deployment.json");
    }

    test::ProcessState mState;
};

TEST_F(UtilCipherTest, ShippedSettingsKeepTheCipherValues)
{
    // A change to either value gives another key, and texts encrypted before could no longer be
    // read.
    EXPECT_EQ(DeploymentSettings::Get().cipherPassword, "wqxvnembrtzuyopc27365");
    EXPECT_EQ(DeploymentSettings::Get().cipherSalt, "7mqtwrcxez");
}

TEST_F(UtilCipherTest, EncryptMatchesReferenceAndDecryptsBack)
{
    for (const KnownAnswer& answer : KNOWN_ANSWERS) {
        EXPECT_EQ(Util::Encrypt(answer.plain), answer.cipher) << answer.plain;
        // The flag picks the direction: true encrypts, false decrypts.
        EXPECT_EQ(Util::EncryptDecrypt(answer.plain, true), answer.cipher);
        EXPECT_EQ(Util::Decrypt(answer.cipher), answer.plain);
        EXPECT_EQ(Util::EncryptDecrypt(answer.cipher, false), answer.plain);
    }
}

TEST_F(UtilCipherTest, EmptyTextIsOneBlockOfUpperCaseDigits)
{
    const std::string cipher = Util::Encrypt("");
    // Padding always adds at least one byte, so empty text becomes a full block of 16 bytes,
    // written as 32 digits.
    ASSERT_EQ(cipher.size(), 32u);
    EXPECT_TRUE(std::all_of(cipher.begin(), cipher.end(),
        [](char c) { return std::isdigit(static_cast<unsigned char>(c)) || (c >= 'A' && c <= 'F'); }));
    EXPECT_EQ(Util::Decrypt(cipher), "");
}

// No random part enters the cipher text, so equal texts can be compared in encrypted form.
TEST_F(UtilCipherTest, SameTextGivesSameCipherText)
{
    EXPECT_EQ(Util::Encrypt("abc@example.com"), Util::Encrypt("abc@example.com"));
    EXPECT_NE(Util::Encrypt("abc@example.com"), Util::Encrypt("abd@example.com"));
}

TEST_F(UtilCipherTest, DecryptAcceptsLowerCaseAndIgnoresAnOddLastCharacter)
{
    const KnownAnswer& answer = KNOWN_ANSWERS[1];
    std::string lower = answer.cipher;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    EXPECT_EQ(Util::Decrypt(lower), answer.plain);
    // With 96 digits plus one, the 48 whole pairs are decoded and the last character is dropped
    // unread, which is why even "?" does no harm.
    EXPECT_EQ(Util::Decrypt(std::string(answer.cipher) + "F"), answer.plain);
    EXPECT_EQ(Util::Decrypt(std::string(answer.cipher) + "?"), answer.plain);
}

TEST_F(UtilCipherTest, NonAsciiComesBackByteForByte)
{
    const std::string text = "J\xC3\xBCrgen \xF0\x9F\x98\x80 \xE6\x97\xA5\xE6\x9C\xAC"; // Jürgen 😀 日本
    EXPECT_EQ(Util::Decrypt(Util::Encrypt(text)), text);
}

TEST_F(UtilCipherTest, BadCipherTextsFail)
{
    const std::string valid = KNOWN_ANSWERS[0].cipher;
    // Decoding needs valid digits and a whole, non-zero number of 16-byte blocks. The last two
    // texts pass that and fail on the padding: its last byte gives the count, from 1 to 16, and
    // that many final bytes must all hold it, so 00 and 03 02 03 are both refused.
    const std::string cases[] = {
        "", // no block at all
        "785438616C1008EAA0396593985C03", // 15 bytes
        valid + "00", // 17 bytes
        "785438616C1008EAA0396593985C03GG", // bad digit
        "785438616C1008EA 0396593985C0366", // space inside a pair
        "16388B835994CE99F78D64855900DC51", // last byte of the plain block is 0x00
        "23C30F4552D9597C791AE9381CAC1E5D", // padding 03 02 03
    };
    for (const std::string& text : cases)
        EXPECT_THROW(Util::Decrypt(text), CipherError) << text;
}

TEST_F(UtilCipherTest, KeyComesFromTheSettings)
{
    DeploymentSettings other = Shipped();
    // Changing the salt alone must change the cipher text; decrypting still works because both
    // directions use the settings in force.
    other.cipherSalt = "othersalt0";
    DeploymentSettings::Override(other);
    const std::string cipher = Util::Encrypt(KNOWN_ANSWERS[1].plain);
    EXPECT_NE(cipher, KNOWN_ANSWERS[1].cipher);
    EXPECT_EQ(Util::Decrypt(cipher), KNOWN_ANSWERS[1].plain);
}

TEST(UtilHexTest, StringHexToBytesReadsWholePairs)
{
    // The pairs 0a and Ff are read in either case, and the single 1 left over is dropped.
    EXPECT_EQ(Util::StringHexToBytes("0aFf1"), (std::vector<uint8_t> { 0x0A, 0xFF }));
    // Here x completes a pair, so it is read and refused; a 0x prefix is not understood.
    EXPECT_THROW(Util::StringHexToBytes("0x"), CipherError);
}

} // namespace
} // namespace nv

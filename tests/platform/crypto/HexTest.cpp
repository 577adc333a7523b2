/*
 * Fixes the rules of the hex helper: encoding gives upper-case digits without separators, and
 * decoding takes pairs from the start in either case, ignoring an odd last character. A bad
 * character inside a pair raises CipherError.
 */
#include "platform/crypto/Cipher.h"
#include "platform/crypto/Hex.h"

#include <gtest/gtest.h>

namespace nv {
namespace {

using Bytes = std::vector<uint8_t>;

TEST(HexTest, EncodesUpperCaseWithoutSeparators)
{
    EXPECT_EQ(Hex::Encode(Bytes {}), "");
    EXPECT_EQ(Hex::Encode(Bytes { 0x00, 0x0A, 0xAB, 0xFF, 0x7F }), "000AABFF7F");
}

TEST(HexTest, DecodesPairsFromTheStart)
{
    struct Case {
        const char* text;
        Bytes bytes;
    };
    const Case cases[] = {
        { "", {} },
        { "A", {} }, // a lone digit is not a byte
        { "0aFf", { 0x0A, 0xFF } },
        { "abcdef", { 0xAB, 0xCD, 0xEF } },
        { "ABC", { 0xAB } },
        { "12Z", { 0x12 } }, // the ignored last character is not examined
    };
    for (const Case& c : cases)
        EXPECT_EQ(Hex::Decode(c.text), c.bytes) << c.text;
}

TEST(HexTest, RejectsNonDigitsInsidePairs)
{
    // Signs, spaces and a "0x" prefix, which number parsers often accept, must fail here, as must
    // a bad second digit in the last pair.
    for (const char* text : { "G0", "0G", "12 4", "0x12", "+1", "\xC3\xA9", "1234567-" })
        EXPECT_THROW(Hex::Decode(text), CipherError) << text;
}

TEST(HexTest, MessageNamesThePosition)
{
    try {
        Hex::Decode("00112g");
        FAIL() << "no error";
    } catch (const CipherError& e) {
        // Positions count from zero: in "00112g" the "g" is at index 5.
        EXPECT_NE(std::string(e.what()).find("position 5"), std::string::npos) << e.what();
    }
}

} // namespace
} // namespace nv

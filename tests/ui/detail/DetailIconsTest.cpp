#include "engine/render/Texture.h"
#include "tests/support/scene/PixelHash.h"
#include "ui/detail/DetailIcons.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace nv {
namespace {

// Fingerprints of the pictures as first drawn with one std::function call a sample: making them
// faster must not move a pixel.
TEST(DetailIconsTest, PicturesKeepEveryPixel)
{
    const std::map<std::string, std::uint64_t> expected = {
        { "star_lit", 0x312133ec61d6ea25ull },
        { "star_dark", 0x83e58b62de6fc855ull },
        { "activity_0", 0xe51b8983c716a8b0ull },
        { "activity_1", 0x1510bb10f5cbc875ull },
        { "activity_2", 0xb34af2c5a581a450ull },
        { "activity_3", 0x7387cee3e0a04470ull },
        { "activity_4", 0x6d8a1f6a7fb04df0ull },
    };
    test::ExpectPixelHashes(DetailIcons::Names(), DetailIcons::Draw, expected);
    EXPECT_EQ(DetailIcons::Activity(-1), DetailIcons::Activity(0));
    EXPECT_EQ(DetailIcons::Activity(7), DetailIcons::Find("@activity_4"));
    EXPECT_EQ(DetailIcons::Star(true), DetailIcons::Find("star_lit"));
}

} // namespace
} // namespace nv

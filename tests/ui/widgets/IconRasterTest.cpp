#include "engine/render/Texture.h"
#include "tests/support/scene/PixelHash.h"
#include "ui/widgets/IconRaster.h"
#include "ui/widgets/TopIcons.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>
#include <string>

namespace nv {
namespace {

using namespace IconRaster;

// Fingerprints of the pictures as first drawn with one std::function call a sample: making them
// faster must not move a pixel.
TEST(TopIconsTest, PicturesKeepEveryPixel)
{
    const std::map<std::string, std::uint64_t> expected = {
        { "connect_disconnected", 0x87414f277b1a3460ull },
        { "connect_scan", 0xaf2cac66ca645dc5ull },
        { "connect_connected", 0x607a4a31eccd62d5ull },
        { "connect_loading", 0x8028a58842b3fcbdull },
        { "question", 0x50c563f86cb51448ull },
        { "setting", 0xffb6533147eb33e5ull },
        { "battery_0", 0x3329d51da96ec953ull },
        { "battery_1", 0x34e374a4c1e72873ull },
        { "battery_2", 0x4473676503fd6073ull },
        { "battery_3", 0x411409447ddf8fd3ull },
        { "battery_4", 0x82b23a195804ab93ull },
    };
    test::ExpectPixelHashes(TopIcons::Names(), TopIcons::Draw, expected);
}

TEST(TopIconsTest, DrawingGivesANewPictureAndFindTheCachedOne)
{
    const auto drawn = TopIcons::Draw("@setting");
    ASSERT_NE(drawn, nullptr);
    EXPECT_NE(drawn, TopIcons::Setting());
    EXPECT_EQ(TopIcons::Find("setting"), TopIcons::Setting());
    EXPECT_EQ(test::PixelHash(*drawn), test::PixelHash(*TopIcons::Setting()));
    EXPECT_EQ(TopIcons::Draw("@nothing"), nullptr);
    EXPECT_EQ(TopIcons::Battery(-3), TopIcons::Battery(0));
    EXPECT_EQ(TopIcons::Battery(99), TopIcons::Find("battery_4"));
}

// The loop that every picture goes through: alpha is the share of the 16 samples inside, the
// colour the one asked for, on every pixel.
TEST(IconRasterTest, AlphaIsTheShareOfSamplesInside)
{
    // Left half of a 4 x 2 picture (unit 4): x < 0.5 covers pixels 0 and 1 whole; x < 0.3125 is
    // pixel 1's first sample column (x 1.125 of 4 → 0.28125), a quarter of it.
    const auto half = Pixels(4, 2, [](P p) { return p.x < 0.5f; }, 0x123456);
    const auto quarter = Pixels(4, 2, [](P p) { return p.x < 0.3125f; }, 0xFFFFFF);
    ASSERT_EQ(half.size(), 4u * 2 * 4);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) {
            const unsigned char* px = &half[(y * 4 + x) * 4];
            EXPECT_EQ(px[0], 0x12);
            EXPECT_EQ(px[1], 0x34);
            EXPECT_EQ(px[2], 0x56);
            EXPECT_EQ(px[3], x < 2 ? 255 : 0) << x << "," << y;
            EXPECT_EQ(quarter[(y * 4 + x) * 4 + 3], x == 0 ? 255 : x == 1 ? 255 / 4 : 0) << x << "," << y;
        }
}

// The early answer outside the corners' box is the answer the edges give, also for points just
// past the box where the crossings' rounding matters.
TEST(IconShapesTest, APolygonBoxedAnswersAsThePolygon)
{
    const std::vector<std::vector<P>> polygons = {
        { { 0.1f, 0.2f }, { 0.9f, 0.25f }, { 0.4f, 0.95f } },
        { { 0.5f, 0.02f }, { 0.62f, 0.37f }, { 0.98f, 0.38f }, { 0.69f, 0.6f }, { 0.8f, 0.95f }, { 0.5f, 0.73f },
            { 0.2f, 0.95f }, { 0.31f, 0.6f }, { 0.02f, 0.38f }, { 0.38f, 0.37f } },
    };
    for (const auto& corners : polygons) {
        const Box box = BoundsOf(corners);
        int inside = 0;
        for (int i = -100; i <= 1100; ++i)
            for (int j = -100; j <= 1100; j += 7) {
                const P p { static_cast<float>(i) / 1000, static_cast<float>(j) / 1000 };
                ASSERT_EQ(BoxedPolygon(p, corners, box), Polygon(p, corners)) << p.x << "," << p.y;
                inside += Polygon(p, corners) ? 1 : 0;
            }
        EXPECT_GT(inside, 1000);
    }
}

} // namespace
} // namespace nv

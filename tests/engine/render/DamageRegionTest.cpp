/*
 * Checks how a damage region gathers rectangles: those that overlap or touch become one, those
 * apart stay apart, and past a limit they are merged until few enough remain. Whatever the merging
 * does, the results must not overlap each other and must still contain every non-empty rectangle
 * added.
 */
#include "engine/render/DamageRegion.h"

#include <gtest/gtest.h>

#include <vector>

namespace nv {
namespace {

bool Covers(const DamageRegion& region, Rect r)
{
    // One rectangle has to contain `r` whole, shared edges included; being covered by two together
    // does not count.
    for (const Rect& d : region.Rects())
        if (d.x <= r.x && d.y <= r.y && d.xMax() >= r.xMax() && d.yMax() >= r.yMax())
            return true;
    return false;
}

bool Disjoint(const DamageRegion& region)
{
    const auto& rects = region.Rects();
    // The comparisons are strict, so rectangles that only share an edge count as disjoint. Each
    // pair is looked at once.
    for (size_t a = 0; a < rects.size(); ++a)
        for (size_t b = a + 1; b < rects.size(); ++b)
            if (rects[a].x < rects[b].xMax() && rects[b].x < rects[a].xMax() && rects[a].y < rects[b].yMax()
                && rects[b].y < rects[a].yMax())
                return false;
    return true;
}

struct RegionCase {
    const char* what;
    std::vector<Rect> added;
    size_t rects;
    // The area after merging, which may exceed what was added, since a merged pair becomes its
    // bounding box.
    float area;
};

TEST(DamageRegionTest, KeepsApartWhatIsApartAndMergesWhatMeets)
{
    // The overlapping pair spans 0 to 150 both ways, giving 22500, though the squares themselves
    // cover only 17500. The bridge runs from 5 to 105 and meets both ends, so all three become one
    // box 110 by 10, or 1100.
    const RegionCase cases[] = {
        { "three separate cards", { { 10, 10, 100, 50 }, { 10, 200, 100, 50 }, { 10, 400, 100, 50 } }, 3, 15000 },
        { "overlapping pair", { { 0, 0, 100, 100 }, { 50, 50, 100, 100 } }, 1, 150 * 150 },
        { "touching edges", { { 0, 0, 10, 10 }, { 10, 0, 10, 10 } }, 1, 200 },
        { "a bridge joins two", { { 0, 0, 10, 10 }, { 100, 0, 10, 10 }, { 5, 0, 100, 10 } }, 1, 1100 },
        { "empty rectangles add nothing", { { 5, 5, 0, 10 }, { 5, 5, 10, -1 } }, 0, 0 },
        { "the same twice", { { 20, 20, 30, 30 }, { 20, 20, 30, 30 } }, 1, 900 },
    };
    for (const RegionCase& c : cases) {
        DamageRegion region;
        for (const Rect& r : c.added)
            region.Add(r);
        EXPECT_EQ(region.Rects().size(), c.rects) << c.what;
        EXPECT_FLOAT_EQ(region.Area(), c.area) << c.what;
        EXPECT_TRUE(Disjoint(region)) << c.what;
        for (const Rect& r : c.added) {
            // Empty rectangles add nothing to the region, so there is nothing that has to cover
            // them.
            if (r.width > 0 && r.height > 0) {
                EXPECT_TRUE(Covers(region, r)) << c.what;
            }
        }
    }
}

TEST(DamageRegionTest, ManyRectanglesAreMergedDownToTheLimitAndStillCoverEverything)
{
    DamageRegion region;
    std::vector<Rect> added;
    // A grid of small separate squares, and a few far apart.
    for (int i = 0; i < 30; ++i)
        added.push_back({ static_cast<float>(i % 6) * 40, static_cast<float>(i / 6) * 40, 10, 10 });
    added.push_back({ 500, 900, 20, 20 });
    for (const Rect& r : added)
        region.Add(r);
    EXPECT_LE(region.Rects().size(), DamageRegion::MAX_RECTS);
    EXPECT_TRUE(Disjoint(region));
    for (const Rect& r : added)
        EXPECT_TRUE(Covers(region, r));
    // The far square is not swallowed into the grid's box.
    EXPECT_TRUE(Covers(region, { 500, 900, 20, 20 }));
    // The bounds run to 520 by 920, so half is 239200. The grid's own box is 210 by 170, which
    // with the far square makes 36100 at most; one box around both would be 478400 and fail.
    EXPECT_LT(region.Area(), region.Bounds().width * region.Bounds().height / 2);
}

} // namespace
} // namespace nv

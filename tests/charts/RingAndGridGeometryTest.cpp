/*
 * Checks the ring and the grid as plain arithmetic, without a scene or a frame loop. The ring
 * tests draw into a CustomMeshBuffer and read back its background rectangle and fan of triangles,
 * comparing them with OnCircle, a separate calculation of the same circle in 0 to 1 coordinates.
 * The grid tests compare the margins, end points and labels from GridLineLayout::Compute with
 * literal numbers. They look lines up by index, so the order of the lines is part of what is
 * tested.
 */
#include "charts/GridLineLayout.h"
#include "charts/RingGraphGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace nv;

namespace {

const Color RING = Color::FromRgb(0x019CDF);
const Color BG = Color::FromRgb(0xD7D7D7);

// Sine goes to x and cosine to y, so zero degrees is the top of the circle and angles grow
// clockwise with y pointing up: 90 degrees gives (0.99, 0.5). The radius of 0.49 makes the circle
// touch the edges of the 0.01 to 0.99 background.
Vector2 OnCircle(float degrees)
{
    float a = degrees * RingGraphGeometry::PI / 180.0f;
    return { 0.5f + 0.49f * std::sin(a), 0.5f + 0.49f * std::cos(a) };
}

void ExpectNear(Vector2 a, Vector2 b)
{
    EXPECT_NEAR(a.x, b.x, 1e-5f);
    EXPECT_NEAR(a.y, b.y, 1e-5f);
}

} // namespace

TEST(RingGraphGeometryTest, PartValueHasFullStepsAndARemainder)
{
    CustomMeshBuffer r;
    RingGraphGeometry::Draw(r, 0.3f, 1, RING, BG);
    ASSERT_EQ(r.RectList().size(), 1u);
    EXPECT_EQ(r.RectList()[0].mLU, (Vector2 { 0.01f, 0.99f }));
    EXPECT_EQ(r.RectList()[0].mRD, (Vector2 { 0.99f, 0.01f }));
    EXPECT_EQ(r.RectList()[0].mColor, Color32::FromColor(BG));

    const auto& tris = r.TriangleList();
    // 0.3 of a turn is 108 degrees, which holds four full steps of 22.5 and leaves 18 degrees for
    // a fifth, narrower triangle.
    ASSERT_EQ(tris.size(), 5u);
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(tris[i].mP0, (Vector2 { 0.5f, 0.5f }));
        ExpectNear(tris[i].mP1, OnCircle(22.5f * i));
        ExpectNear(tris[i].mP2, OnCircle(22.5f * (i + 1)));
        EXPECT_EQ(tris[i].mColor, Color32::FromColor(RING));
    }
    // 90 to 108 degrees: clockwise from twelve o'clock, so right of the centre and going down.
    ExpectNear(tris[4].mP1, OnCircle(90));
    ExpectNear(tris[4].mP2, OnCircle(108));
    EXPECT_GT(tris[1].mP1.x, 0.5f);
    EXPECT_LT(tris[4].mP2.y, 0.5f);
    // The whole drawing counts as one update, not one for each shape added.
    EXPECT_EQ(r.UpdateCount(), 1u);
}

TEST(RingGraphGeometryTest, ValueIsClampedToTheCircle)
{
    CustomMeshBuffer full, over, under, none;
    RingGraphGeometry::Draw(full, 1, 1, RING, BG);
    RingGraphGeometry::Draw(over, 1.5f, 1, RING, BG);
    RingGraphGeometry::Draw(under, -1, 1, RING, BG);
    RingGraphGeometry::Draw(none, 0.8f, 0, RING, BG);

    // Sixteen steps and an empty remainder.
    ASSERT_EQ(full.TriangleList().size(), 17u);
    ExpectNear(full.TriangleList()[15].mP2, OnCircle(360));
    const auto& last = full.TriangleList()[16];
    ExpectNear(last.mP1, last.mP2);
    ASSERT_EQ(over.TriangleList().size(), full.TriangleList().size());
    for (std::size_t i = 0; i < full.TriangleList().size(); ++i)
        EXPECT_EQ(over.TriangleList()[i].mP2, full.TriangleList()[i].mP2);

    // Nothing but the background is visible: one degenerate remainder.
    for (const CustomMeshBuffer* b : { &under, &none }) {
        ASSERT_EQ(b->TriangleList().size(), 1u);
        const auto& t = b->TriangleList()[0];
        ExpectNear(t.mP1, t.mP2);
        EXPECT_EQ(b->RectList().size(), 1u);
    }
}

TEST(RingGraphGeometryTest, GrowthScalesTheEndAngle)
{
    // The angle is value times growth times a full turn: 0.5 * 0.5 * 2 PI is PI / 2.
    EXPECT_FLOAT_EQ(RingGraphGeometry::EndAngle(0.5f, 0.5f), RingGraphGeometry::PI / 2);
    EXPECT_FLOAT_EQ(RingGraphGeometry::EndAngle(0.3f, 1), 0.6f * RingGraphGeometry::PI);
    EXPECT_EQ(RingGraphGeometry::EndAngle(-2, 1), 0.0f);
}

TEST(GridLineLayoutTest, LinesSitAtTheFifthsOfTheHeight)
{
    auto g = GridLineLayout::Compute(1200, 500, 50, 70);
    // Half of 1200 less the margin of 100 gives 500 on either side of the centre, and half of 500
    // less 50 gives 200.
    EXPECT_FLOAT_EQ(g.graphHorizontalMargin, 100);
    EXPECT_FLOAT_EQ(g.graphVerticalMargin, 50);
    EXPECT_FLOAT_EQ(g.graphX0, -500);
    EXPECT_FLOAT_EQ(g.graphXmax, 500);
    EXPECT_FLOAT_EQ(g.graphY0, -200);
    EXPECT_FLOAT_EQ(g.graphYmax, 200);

    // The axis runs from the top line to the bottom line at the left end.
    EXPECT_EQ(g.lines[0].p1, (Vector2 { -500, 200 }));
    EXPECT_EQ(g.lines[0].p2, (Vector2 { -500, -200 }));
    EXPECT_EQ(g.lines[0].label, "");
    const float ys[] = { 0, 100, -100, 200, -200 }; // 0, 0.2 h, -0.2 h, 0.4 h, -0.4 h
    for (std::size_t i = 1; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(g.lines[i].p1, (Vector2 { -500, ys[i - 1] }));
        EXPECT_EQ(g.lines[i].p2, (Vector2 { 500, ys[i - 1] }));
    }
}

TEST(GridLineLayoutTest, LabelsUseTruncatedQuarters)
{
    struct Case {
        int min, max;
        std::vector<std::string> topToBottom;
    };
    // For 60 to 83 the quarter step 23 / 4 is cut to 5 before it is multiplied, so the upper
    // quarter is 60 + 3 * 5 = 75, where an exact quarter would give 77. The middle is 60 + 23 / 2
    // = 71. An empty range repeats its one value.
    const Case cases[] = {
        { 50, 70, { "70", "65", "60", "55", "50" } },
        { 60, 83, { "83", "75", "71", "65", "60" } },
        { 60, 60, { "60", "60", "60", "60", "60" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.min);
        auto g = GridLineLayout::Compute(100, 100, c.min, c.max);
        // Lines in drawing order are middle, upper quarter, lower quarter, top, bottom.
        std::vector<std::string> byHeight = { g.lines[4].label, g.lines[2].label, g.lines[1].label,
            g.lines[3].label, g.lines[5].label };
        EXPECT_EQ(byHeight, c.topToBottom);
    }
}

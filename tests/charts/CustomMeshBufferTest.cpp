/*
 * Checks the geometry that the chart mesh buffer produces, vertex by vertex and index by index.
 * Shapes are added in normalised coordinates, placed by the element's origin and size, and turned
 * into one mesh by BuildCustomMesh, whose first argument says whether texture coordinates are
 * wanted. The added shapes stay in the buffer until the next BeginBufferUpdate, so the same
 * content can be built repeatedly. Most expected numbers follow from one placement of 200 x 100
 * units, while the line tests also use an identity placement to keep the offsets readable.
 */
#include "charts/CustomMeshBuffer.h"

#include <gtest/gtest.h>

#include <vector>

using namespace nv;

namespace {

// The two colours differ in red, blue and alpha, so a shape that picks up its neighbour's colour
// or loses its alpha shows up.
constexpr Color32 RED { 255, 0, 0, 255 };
constexpr Color32 BLUE { 0, 0, 255, 128 };

void ExpectVertex(const CustomVertex& v, float x, float y, float u, float uvv, const char* what)
{
    SCOPED_TRACE(what);
    // Positions go through float arithmetic and get a tolerance, while depth and texture
    // coordinates are constants and must match exactly.
    EXPECT_NEAR(v.position.x, x, 1e-4f);
    EXPECT_NEAR(v.position.y, y, 1e-4f);
    EXPECT_EQ(v.position.z, 0.0f);
    EXPECT_EQ(v.uv.x, u);
    EXPECT_EQ(v.uv.y, uvv);
}

// The layout of the examples: a 200 x 100 element whose normalised origin is its lower-left corner.
CustomMeshBuffer Scaled()
{
    CustomMeshBuffer b;
    b.SetPositionAndSize({ -100, -50 }, 200, 100);
    return b;
}

} // namespace

TEST(CustomMeshBufferTest, CoordinateRuleScalesThenOffsets)
{
    CustomMeshBuffer b = Scaled();
    // Each axis is value times size plus origin: 0.5 * 200 - 100 = 0 and 0.5 * 100 - 50 = 0.
    EXPECT_EQ(b.Place({ 0.5f, 0.5f }), (Vector2 { 0, 0 }));
    EXPECT_EQ(b.Place({ 1, 1 }), (Vector2 { 100, 50 }));
    EXPECT_EQ(b.Place({ 0, 0 }), (Vector2 { -100, -50 }));
}

TEST(CustomMeshBufferTest, QuadKeepsItsLocalSizeAndWindsTwoTriangles)
{
    CustomMeshBuffer b = Scaled();
    b.BeginBufferUpdate();
    // Only the centre is placed, here at (0, 0). The size of 10 is already in local units, which
    // puts the corners at -5 and 5.
    b.AddQuad({ 0.5f, 0.5f }, { 10, 10 }, RED);
    CustomMesh m = b.BuildCustomMesh(true);
    ASSERT_EQ(m.vertices.size(), 4u);
    ExpectVertex(m.vertices[0], -5, -5, 0, 0, "A");
    ExpectVertex(m.vertices[1], 5, -5, 1, 0, "B.x, A.y");
    ExpectVertex(m.vertices[2], 5, 5, 1, 1, "B");
    ExpectVertex(m.vertices[3], -5, 5, 0, 1, "A.x, B.y");
    // The two triangles share the diagonal from 0 to 2, and both run clockwise with y pointing up.
    EXPECT_EQ(m.indices, (std::vector<int> { 0, 2, 1, 0, 3, 2 }));
    for (const auto& v : m.vertices)
        EXPECT_EQ(v.color, RED);
}

TEST(CustomMeshBufferTest, RectCoversTheScaledArea)
{
    CustomMeshBuffer b = Scaled();
    // Unlike a quad, both corners go through the placement, so (0, 0) to (1, 1) covers the whole
    // element. A new buffer starts empty, so no Begin is needed first.
    b.AddRect({ 0, 0 }, { 1, 1 }, BLUE);
    CustomMesh m = b.BuildCustomMesh(true);
    ASSERT_EQ(m.vertices.size(), 4u);
    ExpectVertex(m.vertices[0], -100, -50, 0, 0, "L");
    ExpectVertex(m.vertices[1], 100, -50, 1, 0, "R.x, L.y");
    ExpectVertex(m.vertices[2], 100, 50, 1, 1, "R");
    ExpectVertex(m.vertices[3], -100, 50, 0, 1, "L.x, R.y");
    EXPECT_EQ(m.indices, (std::vector<int> { 0, 2, 1, 0, 3, 2 }));
    EXPECT_EQ(m.vertices[2].color, BLUE);
}

TEST(CustomMeshBufferTest, TriangleKeepsCornerOrder)
{
    CustomMeshBuffer b = Scaled();
    b.AddTriangle({ 0, 0 }, { 1, 0 }, { 0.5f, 1 }, RED);
    CustomMesh m = b.BuildCustomMesh(true);
    ASSERT_EQ(m.vertices.size(), 3u);
    ExpectVertex(m.vertices[0], -100, -50, 0, 0, "p0");
    ExpectVertex(m.vertices[1], 100, -50, 1, 0, "p1");
    ExpectVertex(m.vertices[2], 0, 50, 1, 1, "p2");
    // The caller's order is kept as it is. These corners run counter-clockwise, opposite to quads
    // and rectangles, and the buffer does not turn them round.
    EXPECT_EQ(m.indices, (std::vector<int> { 0, 1, 2 }));
}

TEST(CustomMeshBufferTest, LineOffsetsAcrossTheSegment)
{
    struct Case {
        const char* name;
        Vector2 st, ed; // local units (identity placement)
        float width;
        Vector2 offset;
    };
    // The offset is half the width along the segment's normal. For (3, 4) the length is 5 and the
    // normal (4, -3) / 5, so width 2 gives (0.8, -0.6). The sign is chosen so that x is not
    // negative, which is why reversing a segment leaves its offset unchanged. An exactly
    // horizontal line uses positive y, whereas the nearly horizontal one counts as slanted and
    // gets y = -1. Its dx / dy is 1e36, which fits a float, but the square of that would overflow.
    const Case cases[] = {
        { "vertical", { 0, 0 }, { 0, 1 }, 4, { 2, 0 } },
        { "vertical downwards", { 0, 1 }, { 0, 0 }, 4, { 2, 0 } },
        { "horizontal", { 0, 0 }, { 1, 0 }, 4, { 0, 2 } },
        { "slanted up", { 0, 0 }, { 3, 4 }, 2, { 0.8f, -0.6f } },
        { "slanted down", { 0, 0 }, { 3, -4 }, 2, { 0.8f, 0.6f } },
        { "slanted leftwards", { 3, 4 }, { 0, 0 }, 2, { 0.8f, -0.6f } },
        { "nearly horizontal", { 0, 0 }, { 1e6f, 1e-30f }, 2, { 1e-36f, -1 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CustomMeshBuffer b;
        // With origin zero and size one, normalised points are also local points, so the expected
        // values need no conversion.
        b.SetPositionAndSize({ 0, 0 }, 1, 1);
        b.AddLine(c.st, c.ed, RED, c.width);
        CustomMesh m = b.BuildCustomMesh(true);
        ASSERT_EQ(m.vertices.size(), 4u);
        const Vector2 o = c.offset;
        ExpectVertex(m.vertices[0], c.st.x + o.x, c.st.y + o.y, 1, 0, "S + o");
        ExpectVertex(m.vertices[1], c.st.x - o.x, c.st.y - o.y, 0, 0, "S - o");
        ExpectVertex(m.vertices[2], c.ed.x + o.x, c.ed.y + o.y, 1, 1, "E + o");
        ExpectVertex(m.vertices[3], c.ed.x - o.x, c.ed.y - o.y, 0, 1, "E - o");
        // Vertices come as a pair at the start and a pair at the end, so the shared edge is 1 to 2
        // and the second triangle differs from that of a quad.
        EXPECT_EQ(m.indices, (std::vector<int> { 0, 2, 1, 1, 2, 3 }));
    }
}

TEST(CustomMeshBufferTest, LineWidthIsNotScaled)
{
    // From (0, 0) to (0, 1) normalised on the 200 x 100 element: x = -100 +- 2.
    CustomMeshBuffer b = Scaled();
    b.AddLine({ 0, 0 }, { 0, 1 }, RED, 4);
    CustomMesh m = b.BuildCustomMesh(false);
    ASSERT_EQ(m.vertices.size(), 4u);
    // The start lands at (-100, -50), and half of width 4 moves it to -98 and -102. Scaling the
    // width by the element as well would push the edges far outside.
    ExpectVertex(m.vertices[0], -98, -50, 0, 0, "S + o");
    ExpectVertex(m.vertices[1], -102, -50, 0, 0, "S - o");
    ExpectVertex(m.vertices[2], -98, 50, 0, 0, "E + o");
    ExpectVertex(m.vertices[3], -102, 50, 0, 0, "E - o");
}

TEST(CustomMeshBufferTest, ZeroLengthLineAddsNothingAndKeepsNumbering)
{
    CustomMeshBuffer b = Scaled();
    // A segment without length has no direction to take a normal from. It must also use up no
    // vertex numbers, or the indices of the next line would point past its own vertices.
    b.AddLine({ 0.3f, 0.3f }, { 0.3f, 0.3f }, RED, 4);
    b.AddLine({ 0, 0 }, { 1, 0 }, BLUE, 4);
    CustomMesh m = b.BuildCustomMesh(true);
    ASSERT_EQ(m.vertices.size(), 4u);
    EXPECT_EQ(m.vertices[0].color, BLUE);
    EXPECT_EQ(m.indices, (std::vector<int> { 0, 2, 1, 1, 2, 3 }));
}

TEST(CustomMeshBufferTest, EndsThatMeetAfterPlacementAreSkipped)
{
    // Distinct normalised points, but the element has no height yet.
    CustomMeshBuffer b;
    // Both ends land on (50, 0), so the test for zero length has to look at placed points, not at
    // the ones passed in.
    b.SetPositionAndSize({ 0, 0 }, 100, 0);
    b.AddLine({ 0.5f, 0 }, { 0.5f, 1 }, RED, 4);
    EXPECT_TRUE(b.BuildCustomMesh(true).vertices.empty());
}

TEST(CustomMeshBufferTest, KindsAreEmittedQuadsRectsTrianglesLines)
{
    CustomMeshBuffer b = Scaled();
    // Added out of order on purpose: the build order is by kind.
    b.AddLine({ 0, 0 }, { 1, 1 }, BLUE, 3);
    b.AddTriangle({ 0, 0 }, { 1, 0 }, { 1, 1 }, RED);
    b.AddQuad({ 0.1f, 0.1f }, { 4, 4 }, RED);
    b.AddRect({ 0, 0 }, { 1, 1 }, RED);
    b.AddQuad({ 0.2f, 0.2f }, { 4, 4 }, RED);
    b.AddTriangle({ 0, 0 }, { 0, 1 }, { 1, 1 }, RED);
    b.AddQuad({ 0.3f, 0.3f }, { 4, 4 }, RED);
    CustomMesh m = b.BuildCustomMesh(true);
    // Three quads, one rectangle, two triangles and one line give 12 + 4 + 6 + 4 = 26 vertices and
    // 18 + 6 + 6 + 6 = 36 indices.
    ASSERT_EQ(m.vertices.size(), 26u);
    ASSERT_EQ(m.indices.size(), 36u);
    // Quads in their own order.
    EXPECT_NEAR(m.vertices[0].position.x, 0.1f * 200 - 100 - 2, 1e-4f);
    // The final 2 is half the quad's side of 4, so the left edge is at 40 - 100 - 2 = -62.
    EXPECT_NEAR(m.vertices[4].position.x, 0.2f * 200 - 100 - 2, 1e-4f);
    EXPECT_NEAR(m.vertices[8].position.x, 0.3f * 200 - 100 - 2, 1e-4f);
    // Rectangle at 12, triangles at 16 and 19, the line last at 22.
    EXPECT_EQ((std::vector<int>(m.indices.begin() + 18, m.indices.begin() + 24)), (std::vector<int> { 12, 14, 13, 12, 15, 14 }));
    EXPECT_EQ((std::vector<int>(m.indices.begin() + 24, m.indices.begin() + 30)), (std::vector<int> { 16, 17, 18, 19, 20, 21 }));
    EXPECT_EQ((std::vector<int>(m.indices.begin() + 30, m.indices.end())), (std::vector<int> { 22, 24, 23, 23, 24, 25 }));
    EXPECT_EQ(m.vertices[22].color, BLUE);
}

TEST(CustomMeshBufferTest, WithoutPictureEveryTextureCoordinateIsZero)
{
    CustomMeshBuffer b = Scaled();
    b.AddQuad({ 0.5f, 0.5f }, { 10, 10 }, RED);
    b.AddRect({ 0, 0 }, { 1, 1 }, RED);
    b.AddTriangle({ 0, 0 }, { 1, 0 }, { 1, 1 }, RED);
    b.AddLine({ 0, 0 }, { 1, 1 }, RED, 2);
    for (const auto& v : b.BuildCustomMesh(false).vertices)
        EXPECT_EQ(v.uv, (Vector2 { 0, 0 }));
}

TEST(CustomMeshBufferTest, BeforeSizingEverythingCollapsesOntoTheOrigin)
{
    CustomMeshBuffer b;
    b.AddRect({ 0, 0 }, { 1, 1 }, RED);
    b.AddTriangle({ 0, 0 }, { 1, 0 }, { 1, 1 }, RED);
    b.AddLine({ 0, 0 }, { 1, 1 }, RED, 4); // both ends at the origin: skipped
    b.AddQuad({ 0.7f, 0.2f }, { 10, 6 }, RED);
    CustomMesh m = b.BuildCustomMesh(true);
    // The quad was added last but comes first, followed by the rectangle's four vertices and the
    // triangle's three. The line adds none.
    ASSERT_EQ(m.vertices.size(), 4u + 4u + 3u);
    // The quad keeps its own size around the origin.
    ExpectVertex(m.vertices[0], -5, -3, 0, 0, "quad A");
    ExpectVertex(m.vertices[2], 5, 3, 1, 1, "quad B");
    // Rectangle and triangle are still emitted with all their corners on one point; only lines are
    // dropped when they collapse.
    for (std::size_t i = 4; i < m.vertices.size(); ++i)
        EXPECT_EQ(m.vertices[i].position, (Vector3 { 0, 0, 0 }));
}

TEST(CustomMeshBufferTest, ListsPersistUntilTheNextBegin)
{
    CustomMeshBuffer b = Scaled();
    b.BeginBufferUpdate();
    b.AddQuad({ 0.5f, 0.5f }, { 10, 10 }, RED);
    b.AddLine({ 0, 0 }, { 1, 0 }, RED, 2);
    b.EndBufferUpdate();
    CustomMesh first = b.BuildCustomMesh(true);
    b.EndBufferUpdate(); // nothing changed: the same mesh again
    // Building does not use up the lists, so a second build without a new Begin returns the same
    // geometry.
    CustomMesh again = b.BuildCustomMesh(true);
    EXPECT_EQ(again.indices, first.indices);
    ASSERT_EQ(again.vertices.size(), first.vertices.size());
    for (std::size_t i = 0; i < first.vertices.size(); ++i)
        EXPECT_EQ(again.vertices[i].position, first.vertices[i].position);
    // The count reaches two after a single Begin, so it is not Begin that is being counted.
    EXPECT_EQ(b.UpdateCount(), 2u);

    // Begin empties the lists, and with nothing added afterwards the mesh has neither vertices nor
    // indices.
    b.BeginBufferUpdate();
    b.EndBufferUpdate();
    CustomMesh empty = b.BuildCustomMesh(true);
    EXPECT_TRUE(empty.vertices.empty());
    EXPECT_TRUE(empty.indices.empty());
}

TEST(CustomMeshBufferTest, FloatColoursBecomeEightBitChannels)
{
    // 0.5 * 255 is 127.5 and becomes 128, so channels are rounded, not cut off.
    EXPECT_EQ(Color32::FromColor({ 1, 0, 0.5f, 0.5f }), (Color32 { 255, 0, 128, 128 }));
    // Values outside 0 to 1 are clamped, so 2 gives 255 and -1 gives 0 instead of wrapping round.
    EXPECT_EQ(Color32::FromColor({ 2, -1, 1, 1 }), (Color32 { 255, 0, 255, 255 }));
    EXPECT_EQ(Color32::FromColor(Color::FromRgb(0x6953FF)), (Color32 { 0x69, 0x53, 0xFF, 255 }));
}

TEST(CustomMeshBufferTest, HairlinesCanBeWidenedToAMinimum)
{
    CustomMeshBuffer b;
    b.SetPositionAndSize({ 0, 0 }, 1, 1);
    b.AddLine({ 0, 0 }, { 10, 0 }, RED, 1);
    b.AddLine({ 0, 5 }, { 10, 5 }, RED, 6);
    // The second argument is a minimum width in local units and applies to each line separately.
    CustomMesh m = b.BuildCustomMesh(false, 2);
    ASSERT_EQ(m.vertices.size(), 8u);
    EXPECT_FLOAT_EQ(m.vertices[0].position.y, 1);  // 1 widened to 2
    EXPECT_FLOAT_EQ(m.vertices[4].position.y, 8);  // 6 stays 6
    // Without the minimum the line is back to half of 1, so the widening belongs to one build and
    // does not alter the stored line.
    EXPECT_FLOAT_EQ(b.BuildCustomMesh(false).vertices[0].position.y, 0.5f);
}

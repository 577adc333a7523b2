#include "tests/support/scene/UiTestScene.h"

#include "engine/core/DrawTraversal.h"
#include "engine/render/DrawContext.h"
#include "engine/ui/Image.h"
#include "engine/ui/MeshElement.h"
#include "engine/ui/Polyline.h"

#include <gtest/gtest.h>

#include <cmath>

namespace nv {
namespace {

    float Area(const DrawCommand& cmd)
    {
        float area = 0;
        for (size_t t = 0; t + 2 < cmd.indices.size(); t += 3) {
            Vector2 a = cmd.vertices[cmd.indices[t]].position, b = cmd.vertices[cmd.indices[t + 1]].position,
                    c = cmd.vertices[cmd.indices[t + 2]].position;
            area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
        }
        return area;
    }

    class ShapeTest : public ::testing::Test {
    protected:
        // Draws the scene at one pixel per unit and returns the commands.
        const std::vector<DrawCommand>& DrawScene()
        {
            list.Clear();
            DrawContext context { list };
            context.pixelsPerUnit = 1;
            DrawTree(scene.Root(), context);
            return list.Commands();
        }
        test::UiTestScene scene;
        DrawList list;
    };

    // The image covers x 100..300 and y 100..300 in the world: in drawing space x 100..300 and
    // y 1620..1820, with its centre at (200, 1720).
    TEST_F(ShapeTest, RadialFillGrowsClockwiseFromTwelve)
    {
        GameObject& o = scene.Add("Wedge", 100, 100, 200, 200);
        auto& image = o.AddComponent<Image>();
        image.SetFillMethod(Image::FILL_METHOD::RADIAL_360);

        struct Case {
            float amount;
            float area;
        };
        for (Case c : { Case { 0.25f, 10000 }, Case { 0.125f, 5000 }, Case { 0.5f, 20000 }, Case { 0.75f, 30000 }, Case { 1, 40000 } }) {
            image.SetFillAmount(c.amount);
            const auto& cmds = DrawScene();
            ASSERT_EQ(cmds.size(), 1u) << c.amount;
            EXPECT_NEAR(Area(cmds[0]), c.area, 1) << c.amount;
        }

        // A quarter is the top-right quarter: right of the centre and above it (smaller y when
        // drawn).
        image.SetFillAmount(0.25f);
        const auto& cmd = DrawScene()[0];
        for (const DrawVertex& v : cmd.vertices) {
            EXPECT_GE(v.position.x, 200 - 1e-3f);
            EXPECT_LE(v.position.y, 1720 + 1e-3f);
        }
        // An eighth ends at the top-right corner: the triangle centre, top middle, corner.
        image.SetFillAmount(0.125f);
        const auto& eighth = DrawScene()[0];
        bool corner = false;
        for (const DrawVertex& v : eighth.vertices)
            corner = corner || (std::abs(v.position.x - 300) < 1e-3f && std::abs(v.position.y - 1620) < 1e-3f);
        EXPECT_TRUE(corner);

        image.SetFillAmount(0);
        EXPECT_TRUE(DrawScene().empty());
    }

    TEST_F(ShapeTest, HorizontalFillAndPictureCoordinates)
    {
        GameObject& o = scene.Add("Bar", 100, 100, 400, 50);
        auto& image = o.AddComponent<Image>();
        image.SetFillMethod(Image::FILL_METHOD::HORIZONTAL);
        image.SetFillAmount(0.25f);
        const auto& cmd = DrawScene()[0];
        EXPECT_NEAR(Area(cmd), 100 * 50, 0.5);
        for (const DrawVertex& v : cmd.vertices) {
            EXPECT_LE(v.position.x, 200 + 1e-3f);
            // The picture is cut, not squeezed: u follows x.
            EXPECT_NEAR(v.uv.x, (v.position.x - 100) / 400, 1e-4);
        }
    }

    TEST_F(ShapeTest, RoundCornersHaveSoftEdgesWithinOnePixel)
    {
        GameObject& o = scene.Add("Card", 100, 100, 400, 200);
        auto& image = o.AddComponent<Image>();
        image.SetCornerRadius(36);
        const auto& cmd = DrawScene()[0];
        bool soft = false, solid = false;
        for (const DrawVertex& v : cmd.vertices) {
            EXPECT_GE(v.position.x, 100 - 0.5f - 1e-3f);
            EXPECT_LE(v.position.x, 500 + 0.5f + 1e-3f);
            soft = soft || v.color.a == 0;
            solid = solid || v.color.a == 1;
            // Nothing solid reaches into the cut-off corner.
            if (v.color.a > 0 && v.position.x < 110) {
                EXPECT_GT(v.position.y, 1620 + 5);
            }
        }
        EXPECT_TRUE(soft);
        EXPECT_TRUE(solid);
        // Close to the full area less the four corners.
        float expected = 400 * 200 - (4 - 3.14159265f) * 36 * 36;
        EXPECT_NEAR(Area(cmd), expected, 400 * 2 + 200 * 2);
    }

    TEST_F(ShapeTest, DotIsAnEllipseOfTheRect)
    {
        GameObject& o = scene.Add("Dot", 100, 100, 40, 40);
        o.AddComponent<Image>().SetShape(Image::SHAPE::ELLIPSE);
        const auto& cmd = DrawScene()[0];
        EXPECT_NEAR(Area(cmd), 3.14159265f * 20 * 20, 2 * 3.14159f * 20 * 0.6f);
    }

    TEST_F(ShapeTest, ProgressRingIsABandFilledClockwise)
    {
        GameObject& o = scene.Add("Ring", 100, 100, 200, 200);
        auto& image = o.AddComponent<Image>();
        image.SetShape(Image::SHAPE::RING);
        image.SetRingThickness(20);
        const float pi = 3.14159265f;
        // The band with its half-pixel soft edges on both sides.
        float band = pi * (100.5f * 100.5f - 79.5f * 79.5f);
        EXPECT_NEAR(Area(DrawScene()[0]), band, band * 0.02f);
        for (const DrawVertex& v : DrawScene()[0].vertices) {
            float d = std::hypot(v.position.x - 200, v.position.y - 1720);
            EXPECT_GE(d, 80 - 0.5f - 1e-2f);
            EXPECT_LE(d, 100 + 0.5f + 1e-2f);
        }
        image.SetFillMethod(Image::FILL_METHOD::RADIAL_360);
        image.SetFillAmount(0.25f);
        EXPECT_NEAR(Area(DrawScene()[0]), band / 4, band * 0.01f);
    }

    TEST_F(ShapeTest, PolylineIsAsThickAsAsked)
    {
        GameObject& o = scene.Add("Line", 100, 100, 200, 200);
        auto& line = o.AddComponent<Polyline>();
        line.SetThickness(4);
        line.SetPoints({ { -100, 0 }, { 100, 0 } }); // through the centre, local to the pivot (lower-left)
        const auto& cmd = DrawScene()[0];
        for (const DrawVertex& v : cmd.vertices) {
            EXPECT_NEAR(std::abs(v.position.y - 1820), v.color.a == 0 ? 2.5f : 1.5f, 1e-3) << v.position.y;
            EXPECT_GE(v.position.x, 0 - 1e-3f);
            EXPECT_LE(v.position.x, 200 + 1e-3f);
        }
        // A corner: a mitre keeps the outer edge continuous, no gap.
        line.SetPoints({ { 0, 0 }, { 100, 0 }, { 100, 100 } });
        EXPECT_NEAR(Area(DrawScene()[0]), 5 * 200, 5 * 6); // the body and the two soft edges
    }

    TEST_F(ShapeTest, MeshElementDrawsItsListsInLocalSpace)
    {
        GameObject& o = scene.Add("Mesh", 100, 100, 200, 100);
        o.GetRectTransform().SetPivot({ 0.5f, 0.5f }); // the pivot stays at (100, 100): the rectangle is centred there
        auto& mesh = o.AddComponent<MeshElement>();
        Color red { 1, 0, 0, 1 };
        mesh.SetMesh({ { { -100, -50 }, red, {} }, { { 100, -50 }, red, {} }, { { 100, 50 }, red, {} } }, { 0, 2, 1, 0, 1, 7 });
        const auto& cmd = DrawScene()[0];
        ASSERT_EQ(cmd.indices.size(), 3u); // the triangle with an index past the list is dropped
        EXPECT_EQ(cmd.vertices[0].position, (Vector2 { 0, 1870 }));
        EXPECT_EQ(cmd.vertices[2].position, (Vector2 { 200, 1770 }));
        EXPECT_EQ(cmd.vertices[0].color, red);

        mesh.SetColor({ 1, 1, 1, 0.5f }); // the element's colour tints the vertices
        EXPECT_FLOAT_EQ(DrawScene()[0].vertices[0].color.a, 0.5f);
        mesh.SetMesh({}, {});
        EXPECT_TRUE(DrawScene().empty());
    }


TEST(FeatherOuterEdgesTest, SoftensOnlyTheEdgesNoNeighbourShares)
{
    // feather 1: the outline is pulled half a unit in and fades half a unit out; a shape too
    // thin for that keeps its size and fades outside only, from half its opacity.
    const auto quad = [](float w, float h) {
        UiMesh m;
        m.AddQuad({ 0, 0, w, h }, Color::White());
        return m;
    };
    const auto fan = [] {
        UiMesh m;
        const int c = m.Add({ { 0, 0 }, Color::White(), {} });
        for (int i = 0; i < 8; ++i) {
            const float a = 2 * 3.14159265f * static_cast<float>(i) / 8;
            m.Add({ { 10 * std::sin(a), 10 * std::cos(a) }, Color::White(), {} });
        }
        for (int i = 0; i < 8; ++i)
            m.AddTriangle(c, 1 + i, 1 + (i + 1) % 8);
        return m;
    };
    const struct {
        const char* name;
        UiMesh mesh;
        size_t outerEdges;
        float insideArea; // of the original triangles, afterwards
        float reach;      // how far the mesh reaches right of x = 0 at most
        float innerAlpha; // of the soft edge where it meets the shape
    } cases[] = {
        { "square", quad(10, 10), 4, 81, 10.5f, 1 },
        { "fan", fan(), 8, 0, 10.5f, 1 },
        { "bar thinner than a pixel", quad(0.6f, 10), 4, 6, 1.1f, 0.5f },
    };
    for (const auto& c : cases) {
        UiMesh mesh = c.mesh;
        const size_t triangles = mesh.indices.size();
        UiShapes::FeatherOuterEdges(mesh, 1, triangles);
        EXPECT_EQ(mesh.indices.size(), triangles + c.outerEdges * 6) << c.name;
        float inside = 0, reach = 0;
        for (size_t t = 0; t < triangles; t += 3) {
            const Vector2 a = mesh.vertices[mesh.indices[t]].position, b = mesh.vertices[mesh.indices[t + 1]].position,
                          d = mesh.vertices[mesh.indices[t + 2]].position;
            inside += std::abs((b.x - a.x) * (d.y - a.y) - (d.x - a.x) * (b.y - a.y)) / 2;
        }
        float innerAlpha = 0;
        for (size_t i = triangles; i < mesh.indices.size(); ++i) {
            const UiVertex& v = mesh.vertices[mesh.indices[i]];
            reach = std::max(reach, v.position.x);
            innerAlpha = std::max(innerAlpha, v.color.a);
            // The soft edge never reaches the fan's centre: the edges there are shared.
            EXPECT_GT(v.position.Length(), c.outerEdges == 8 ? 8.5f : -1.0f) << c.name;
        }
        if (c.insideArea > 0) {
            EXPECT_NEAR(inside, c.insideArea, 0.01f) << c.name;
        }
        EXPECT_NEAR(reach, c.reach, 0.06f) << c.name;
        EXPECT_FLOAT_EQ(innerAlpha, c.innerAlpha) << c.name;
    }
}
} // namespace
} // namespace nv

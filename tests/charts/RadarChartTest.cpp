/*
 * Checks the radar chart's meshes, first as free geometry functions and then through the polygon
 * component. The functions place corners inside a Frame, and a unit frame makes the results
 * directly comparable with normalised values. A full value of 1 lies at radius 0.5 around the
 * centre (0.5, 0.5). The component tests set volumes, step the growth by hand and read the corners
 * back from a newly built mesh.
 */
#include "charts/RadarChartGeometry.h"
#include "charts/RadarChartLineUGUI.h"
#include "charts/RadarChartPolygonUGUI.h"
#include "engine/core/GameObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

using namespace nv;
namespace R = nv::RadarChartGeometry;

namespace {

// A unit rectangle with its pivot at the lower-left: placed points equal normalised ones.
const R::Frame UNIT { { 0, 0 }, { 1, 1 } };

float RadiusOf(Vector2 p) { return (p - Vector2 { 0.5f, 0.5f }).Length(); }

TEST(RadarChartGeometryTest, FullValuesGiveARegularPentagonTouchingTheTopEdge)
{
    UiMesh mesh;
    const std::vector<float> values(5, 1.0f);
    R::AddPolygon(mesh, UNIT, values, Color::White());
    ASSERT_EQ(mesh.vertices.size(), 6u);
    EXPECT_EQ(mesh.vertices[0].position, (Vector2 { 0.5f, 0.5f }));
    EXPECT_NEAR(mesh.vertices[1].position.x, 0.5f, 1e-6);
    EXPECT_NEAR(mesh.vertices[1].position.y, 1.0f, 1e-6);
    // Clockwise from the top: the second corner lies to the right.
    EXPECT_NEAR(mesh.vertices[2].position.x, 0.5f + 0.5f * std::cos(18 * std::numbers::pi / 180), 1e-6);
    for (int k = 1; k <= 5; ++k)
        EXPECT_NEAR(RadiusOf(mesh.vertices[static_cast<std::size_t>(k)].position), 0.5f, 1e-6);
    // A fan around vertex 0, the centre. The last triangle returns to corner 1 and closes the
    // polygon.
    EXPECT_EQ(mesh.indices, (std::vector<int> { 0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 5, 0, 5, 1 }));
}

TEST(RadarChartGeometryTest, OutlineCornersLieAcrossTheBandWidthAndWrapAround)
{
    UiMesh mesh;
    R::AddFrame(mesh, UNIT, std::vector<float>(5, 1.0f), 0.02f, Color::White());
    ASSERT_EQ(mesh.vertices.size(), 10u);
    // A corner lies further out than half the band width, because the band is measured across its
    // sides: 0.01 / cos 36° = 0.0124. That puts the inner corner at 0.4876.
    const float d = 0.01f / static_cast<float>(std::cos(std::numbers::pi / 5));
    EXPECT_NEAR(RadiusOf(mesh.vertices[0].position), 0.5f - d, 1e-6);
    EXPECT_NEAR(RadiusOf(mesh.vertices[0].position), 0.4876f, 1e-4);
    EXPECT_NEAR(RadiusOf(mesh.vertices[1].position), 0.5f + d, 1e-6);
    ASSERT_EQ(mesh.indices.size(), 30u);
    // Even vertices are inner corners and odd ones outer. The last side joins the pair 8, 9 to the
    // pair 0, 1, not to a pair 10, 11 that doesn't exist.
    EXPECT_EQ(std::vector<int>(mesh.indices.end() - 6, mesh.indices.end()), (std::vector<int> { 8, 9, 0, 0, 9, 1 }));
}

TEST(RadarChartGeometryTest, SpokesAndGridPolygonsOfTheBackground)
{
    UiMesh spokes;
    R::AddAxis(spokes, UNIT, 5, 1.0f, 0.01f, Color::White());
    ASSERT_EQ(spokes.vertices.size(), 20u);
    // The first spoke points up: inner corners at the centre, outer ones about 0.01 apart at the top.
    EXPECT_NEAR(spokes.vertices[0].position.y, 0.5f, 1e-6);
    // The two x values add up to 1 when they lie evenly on both sides of the centre at 0.5.
    EXPECT_NEAR(spokes.vertices[0].position.x + spokes.vertices[1].position.x, 1.0f, 1e-6);
    EXPECT_NEAR(spokes.vertices[2].position.y, 1.0f, 1e-4);
    EXPECT_NEAR(spokes.vertices[2].position.x - spokes.vertices[3].position.x, 0.01f, 1e-4) << "P1 clockwise of P2";
    EXPECT_EQ(std::vector<int>(spokes.indices.begin(), spokes.indices.begin() + 6), (std::vector<int> { 0, 3, 2, 0, 1, 3 }));

    const struct {
        float interval;
        std::vector<float> grid;
    } cases[] = { { 0.25f, { 0.25f, 0.5f, 0.75f } }, { 0.3f, { 0.3f, 0.6f } }, { 0.6f, {} }, { 1.0f, {} } };
    for (const auto& c : cases) {
        const auto grid = R::GridValues({ 5, 1.0f, 0.02f, true, c.interval });
        ASSERT_EQ(grid.size(), c.grid.size()) << c.interval;
        for (std::size_t i = 0; i < grid.size(); ++i)
            EXPECT_NEAR(grid[i], c.grid[i], 1e-6);
    }
    UiMesh bg;
    R::AddBackground(bg, UNIT, {});
    EXPECT_EQ(bg.vertices.size(), 20u + 10u + 3 * 10u) << "spokes, outer polygon, three grid polygons";
    UiMesh none;
    // With a maximum of 0 even the spokes are left out.
    R::AddBackground(none, UNIT, { 5, 0.0f, 0.02f, true, 0.25f });
    EXPECT_TRUE(none.vertices.empty());
}

class RadarPolygonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        object.GetRectTransform().SetPivot({ 0, 0 });
        object.GetRectTransform().SetSizeDelta({ 1, 1 });
        polygon = &object.AddComponent<RadarChartPolygonUGUI>();
        // The object belongs to no scene, so the test has to call Awake, and later Update, itself.
        polygon->Awake();
    }
    // Vertex 0 is the centre, hence k + 1. The mesh is built anew on each call, so changes to
    // Volumes show at once.
    Vector2 Corner(int k) { return polygon->BuildMesh().vertices[static_cast<std::size_t>(k + 1)].position; }

    GameObject object { "RadarChartPolygonUGUI" };
    RadarChartPolygonUGUI* polygon = nullptr;
};

TEST_F(RadarPolygonTest, ValuesAreCappedAtTheMaximumAndShortVolumesGrow)
{
    polygon->Volumes = { 1.3f, -0.5f };
    EXPECT_FLOAT_EQ(polygon->GetVolume(0), 1.0f);
    EXPECT_FLOAT_EQ(polygon->GetVolume(1), -0.5f);
    EXPECT_FLOAT_EQ(polygon->GetVolume(4), 0.0f) << "beyond Volumes";
    EXPECT_NEAR(Corner(0).y, 1.0f, 1e-6);
    EXPECT_LT(Corner(1).x, 0.5f) << "a negative value lies opposite its spoke";
    // Volumes has two entries, so corner 3 counts as 0 and falls on the centre.
    EXPECT_EQ(Corner(3), (Vector2 { 0.5f, 0.5f }));
    polygon->UpdateVolume(4, 0.5f);
    EXPECT_EQ(polygon->Volumes.size(), 5u);
}

TEST_F(RadarPolygonTest, GrowthTakesAbout0_4SecondsAndRestartsOnNewValues)
{
    polygon->SetShowPolygonMode(RadarChartPolygonUGUI::Show_Polygon_Mode_Anim);
    const std::vector<float> target { 1.0f, 0.75f, 0.5f, 0.25f, 1.0f };
    polygon->SetAllVolume(target);
    int frames = 0;
    // The frame limit ends the loop if the rate doesn't reach 1.
    while (polygon->GetAnimRate() < 1 && frames < 1000) {
        polygon->Update(1.0f / 60);
        ++frames;
    }
    // 0.4 s is 24 frames of 1/60 s, and the tolerance allows about one frame more or less.
    EXPECT_NEAR(frames / 60.0f, 0.4f, 0.02f);
    for (int i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ(polygon->Volumes[static_cast<std::size_t>(i)], target[static_cast<std::size_t>(i)]);
    // The same values are set again on purpose: the growth has to restart even though nothing
    // differs.
    polygon->SetAllVolume(target);
    polygon->Update(1.0f / 60);
    EXPECT_LT(polygon->Volumes[0], 0.05f) << "a new set grows again from the centre";
}

} // namespace

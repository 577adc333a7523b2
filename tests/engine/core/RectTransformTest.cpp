/*
 * Checks how anchors, pivot, anchored position and size delta turn into world rectangles on a
 * canvas of 1080 by 1920 units. Tests add objects below the scene root, set their layout values
 * and read the corners or positions back without running any frame. World coordinates start at the
 * lower left with y pointing up, while drawing coordinates start at the top left with y pointing
 * down. The last test checks through version numbers that a result changes only when the object or
 * something above it does.
 */
#include "engine/core/Canvas.h"
#include "engine/core/Scene.h"

#include <gtest/gtest.h>

namespace nv {
namespace {

    ::testing::AssertionResult Near(Vector2 a, Vector2 b)
    {
        // Positions go through float arithmetic, so they are compared with a tolerance per axis; a
        // NaN fails the comparison.
        if (std::abs(a.x - b.x) < 1e-3f && std::abs(a.y - b.y) < 1e-3f)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ") != (" << b.x << ", " << b.y << ")";
    }

    class RectTransformTest : public ::testing::Test {
    protected:
        Scene scene { "Rects", nullptr };
        // Inside the fixture this function hides the class of the same name, which is why the
        // tests write nv::Canvas for the type.
        GameObject& Canvas() { return scene.Root(); }
    };

    TEST_F(RectTransformTest, TheSceneRootIsTheCanvas)
    {
        // Corners run clockwise from the lower left: 0 is lower left, 1 upper left and 2 upper
        // right.
        auto corners = Canvas().GetRectTransform().GetWorldCorners();
        EXPECT_TRUE(Near(corners[0], { 0, 0 }));
        EXPECT_TRUE(Near(corners[2], { nv::Canvas::WIDTH, nv::Canvas::HEIGHT }));
    }

    // The size is the anchor span plus sizeDelta, and the pivot point sits at the anchor reference
    // plus anchoredPosition. In the stretched case the width is 1080 - 20 = 1060, centred, so x
    // runs from 10 to 1070. In the moved right column the pivot is at x = 1080 - 30 = 1050 on the
    // right edge, so x runs from 850 to 1050.
    TEST_F(RectTransformTest, AnchorAndPivotCases)
    {
        struct Case {
            const char* name;
            Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
            Vector2 lowerLeft, upperRight; // world
        };
        const Case cases[] = {
            { "centred", { 0.5f, 0.5f }, { 0.5f, 0.5f }, { 0.5f, 0.5f }, { 0, 0 }, { 200, 100 }, { 440, 910 }, { 640, 1010 } },
            { "stretched with margins", { 0, 0 }, { 1, 1 }, { 0.5f, 0.5f }, { 0, 0 }, { -20, -40 }, { 10, 20 }, { 1070, 1900 } },
            { "top-left corner", { 0, 1 }, { 0, 1 }, { 0, 1 }, { 10, -20 }, { 100, 50 }, { 10, 1850 }, { 110, 1900 } },
            { "bottom bar", { 0, 0 }, { 1, 0 }, { 0.5f, 0 }, { 0, 0 }, { 0, 150 }, { 0, 0 }, { 1080, 150 } },
            { "pivot right-bottom", { 0.5f, 0.5f }, { 0.5f, 0.5f }, { 1, 0 }, { 0, 0 }, { 100, 100 }, { 440, 960 }, { 540, 1060 } },
            { "right column moved", { 1, 0 }, { 1, 1 }, { 1, 0.5f }, { -30, 0 }, { 200, 0 }, { 850, 0 }, { 1050, 1920 } },
        };
        for (const auto& c : cases) {
            GameObject& o = Canvas().AddChild(c.name);
            RectTransform& r = o.GetRectTransform();
            r.SetAnchors(c.anchorMin, c.anchorMax);
            r.SetPivot(c.pivot);
            r.SetAnchoredPosition(c.anchoredPosition);
            r.SetSizeDelta(c.sizeDelta);
            auto corners = r.GetWorldCorners();
            EXPECT_TRUE(Near(corners[0], c.lowerLeft)) << c.name;
            EXPECT_TRUE(Near(corners[2], c.upperRight)) << c.name;
            EXPECT_TRUE(Near(corners[1], { c.lowerLeft.x, c.upperRight.y })) << c.name;
            // The local rectangle has its origin at the pivot: with size 200 by 100 and a centred
            // pivot it starts at (-100, -50).
            Rect local = r.GetRect();
            EXPECT_TRUE(Near({ local.x, local.y }, { -c.pivot.x * local.width, -c.pivot.y * local.height })) << c.name;
        }
    }

    TEST_F(RectTransformTest, OffsetsAndSizeWithCurrentAnchors)
    {
        RectTransform& r = Canvas().AddChild("Panel").GetRectTransform();
        r.SetAnchors({ 0, 0 }, { 1, 1 });
        // An off-centre pivot makes the two axes behave differently, so mixing up pivot shares in
        // the offset setters would show.
        r.SetPivot({ 0.25f, 0.75f });
        r.SetOffsetMin({ 10, 20 });
        r.SetOffsetMax({ -30, -40 });
        // Both offsets are read after both were set, so moving the upper right corner must have
        // left the lower left one in place.
        EXPECT_TRUE(Near(r.OffsetMin(), { 10, 20 }));
        EXPECT_TRUE(Near(r.OffsetMax(), { -30, -40 }));
        Rect w = r.WorldRect();
        EXPECT_TRUE(Near({ w.x, w.y }, { 10, 20 }));
        EXPECT_TRUE(Near({ w.xMax(), w.yMax() }, { 1050, 1880 }));

        // The given size is the final one, so the anchor span is taken off to get sizeDelta: 500 -
        // 1080 = -580.
        r.SetSizeWithCurrentAnchors(RectTransform::AXIS::HORIZONTAL, 500);
        EXPECT_FLOAT_EQ(r.GetRect().width, 500);
        EXPECT_FLOAT_EQ(r.SizeDelta().x, 500 - 1080);
        r.SetSizeWithCurrentAnchors(RectTransform::AXIS::VERTICAL, 300);
        EXPECT_FLOAT_EQ(r.GetRect().height, 300);
    }

    // A child's anchors refer to the parent's rectangle, and the parent's rotation and scale apply
    // on top. The parent is centred at (540, 960), so its right edge starts at 540 + 200 = 740.
    TEST_F(RectTransformTest, ChildrenFollowTheirParentsRectangleRotationAndScale)
    {
        GameObject& parent = Canvas().AddChild("Parent");
        RectTransform& p = parent.GetRectTransform();
        p.SetSizeDelta({ 400, 400 });
        RectTransform& c = parent.AddChild("Child").GetRectTransform();
        c.SetAnchors({ 1, 0.5f }, { 1, 0.5f }); // right edge of the parent
        c.SetSizeDelta({ 10, 10 });
        EXPECT_TRUE(Near({ c.Position().x, c.Position().y }, { 740, 960 }));

        p.SetSizeDelta({ 600, 400 }); // the child keeps its anchored position against the new edge
        EXPECT_TRUE(Near({ c.Position().x, c.Position().y }, { 840, 960 }));

        // The child sits 300 to the right of the parent's centre. A quarter turn counter-clockwise
        // puts it 300 above, and the scale of 2 makes that 600.
        p.SetLocalRotation(90);
        p.SetLocalScale(Vector2 { 2, 2 });
        EXPECT_TRUE(Near({ c.Position().x, c.Position().y }, { 540, 960 + 600 }));
        EXPECT_TRUE(Near(c.LossyScale(), { 2, 2 }));
        EXPECT_TRUE(c.ContainsWorldPoint({ 540, 1560 }));
        // The child's square of 10 is doubled to 20, so it reaches 10 from its centre; this point
        // is 20 and 30 away.
        EXPECT_FALSE(c.ContainsWorldPoint({ 560, 1560 + 30 }));
    }

    TEST_F(RectTransformTest, LocalAndWorldPositionRoundTrip)
    {
        RectTransform& r = Canvas().AddChild("A").GetRectTransform();
        r.SetAnchors({ 0, 0 }, { 0, 0 });
        r.SetPivot({ 0, 0 });
        // Local space is the canvas's, whose origin is its centre.
        r.SetAnchoredPosition({ 100, 200 });
        EXPECT_TRUE(Near({ r.LocalPosition().x, r.LocalPosition().y }, { 100 - 540, 200 - 960 }));
        // The local origin is the canvas centre, so the anchored position measured from the lower
        // left becomes (540, 960). The z value is kept beside the layout.
        r.SetLocalPosition(Vector3 { 0, 0, 7 });
        EXPECT_TRUE(Near(r.AnchoredPosition(), { 540, 960 }));
        EXPECT_FLOAT_EQ(r.LocalPosition().z, 7);
        r.SetPosition(Vector2 { 300, 400 });
        EXPECT_TRUE(Near(r.AnchoredPosition(), { 300, 400 }));
        EXPECT_TRUE(Near({ r.Position().x, r.Position().y }, { 300, 400 }));
    }

    // Conversion flips y against the canvas height: the top edge at world y 1900 becomes 1920 -
    // 1900 = 20.
    TEST_F(RectTransformTest, DrawingSpaceIsTopLeftYDown)
    {
        RectTransform& r = Canvas().AddChild("A").GetRectTransform();
        r.SetAnchors({ 0, 1 }, { 0, 1 });
        r.SetPivot({ 0, 1 });
        r.SetAnchoredPosition({ 10, -20 });
        r.SetSizeDelta({ 100, 50 });
        EXPECT_EQ(r.DrawRect(), (Rect { 10, 20, 100, 50 }));
        EXPECT_TRUE(Near(nv::Canvas::WorldToDraw(Vector2 { 10, 1900 }), { 10, 20 }));
        EXPECT_TRUE(Near(nv::Canvas::DrawToWorld(Vector2 { 10, 20 }), { 10, 1900 }));
    }

    // The version shows whether computed values were invalidated. Comparisons are for equality
    // alone, so the tests do not depend on how far it advances.
    TEST_F(RectTransformTest, ComputedValuesAreCachedUntilSomethingAboveChanges)
    {
        GameObject& parent = Canvas().AddChild("Parent");
        RectTransform& c = parent.AddChild("Child").GetRectTransform();
        std::uint64_t v = c.Version();
        (void)c.GetWorldCorners();
        EXPECT_EQ(c.Version(), v) << "reading does not recompute";
        c.SetSizeDelta(c.SizeDelta()); // same value: nothing changed
        EXPECT_EQ(c.Version(), v);
        parent.GetRectTransform().SetAnchoredPosition({ 1, 2 });
        EXPECT_NE(c.Version(), v) << "a parent's change reaches the child";
        // Taken before the sibling is added, so adding it must not touch the version either.
        std::uint64_t v2 = c.Version();
        GameObject& other = Canvas().AddChild("Other");
        other.GetRectTransform().SetAnchoredPosition({ 1, 2 });
        EXPECT_EQ(c.Version(), v2) << "a sibling's change does not";
    }

} // namespace
} // namespace nv

/*
 * Checks the two walks over an object tree: DrawTree, which fills a draw list, and CollectVisible,
 * which lists objects with their inherited state. Small components feed the walk one thing each: a
 * drawn rectangle, an opacity factor, a clip or a claim to be opaque. State passes from parent to
 * child and is restored for the next sibling. DrawTree may leave out siblings beneath an opaque
 * cover, while CollectVisible still reports them. Tests place boxes in world space, with y up, and
 * compare commands in drawing space, with y down.
 */
#include "engine/core/DrawTraversal.h"

#include "engine/core/Canvas.h"
#include "engine/core/Scene.h"
#include "engine/render/DrawContext.h"

#include <gtest/gtest.h>

namespace nv {
namespace {

    // Draws its rectangle as one triangle whose vertex colour carries the inherited state.
    struct Box : ComponentT<Box> {
        Color color = Color::White();
        // The first vertex is the rectangle's top-left corner in drawing space. DrawnNames
        // recognises a command by it, so the vertex order matters.
        void Draw(DrawContext& context, const DrawState& state) const override
        {
            auto& cmd = context.list.Add();
            Rect r = GetRectTransform().DrawRect();
            Color c = state.Apply(color);
            cmd.vertices = { { { r.x, r.y }, c, {} }, { { r.xMax(), r.y }, c, {} }, { { r.x, r.yMax() }, c, {} } };
            cmd.indices = { 0, 1, 2 };
        }
    };

    struct Group : ComponentT<Group> {
        float alpha = 1;
        // Multiplying rather than assigning lets nested groups combine with what they inherit.
        void ModifyDrawState(DrawState& state) const override { state.opacity *= alpha; }
    };

    struct ClipToSelf : ComponentT<ClipToSelf> {
        std::optional<Rect> ClipChildren() const override { return GetRectTransform().DrawRect(); }
    };

    // Claims its rectangle opaque, as a page's plain background does.
    struct Cover : ComponentT<Cover> {
        // A see-through object hides nothing, so it makes no claim once the inherited opacity
        // falls below 1.
        std::optional<Rect> OpaqueCover(const DrawState& state) const override
        {
            if (state.opacity < 1)
                return std::nullopt;
            return GetRectTransform().DrawRect();
        }
    };

    class DrawTraversalTest : public ::testing::Test {
    protected:
        Scene scene { "Draw", nullptr };
        DrawList list;
        DrawContext context { list };
        // Adds a child at a rectangle given in world coordinates, whatever its parent, so tests
        // can state expected positions directly. The method hides the component type of the same
        // name, hence "struct Box" where the type is meant.
        GameObject& Box(GameObject& parent, const char* name, Rect world, Color color = Color::White())
        {
            GameObject& o = parent.AddChild(name);
            auto& r = o.GetRectTransform();
            // With anchors and pivot at the lower-left corner, the anchored position is simply the
            // offset between the two lower-left corners.
            r.SetAnchors({ 0, 0 }, { 0, 0 });
            r.SetPivot({ 0, 0 });
            // Children of non-root parents are placed relative to the parent's lower-left corner.
            Rect parentWorld = parent.GetRectTransform().WorldRect();
            // For example, a child at world (100, 0) in a parent at (100, 100) gets the offset (0,
            // -100).
            r.SetAnchoredPosition({ world.x - parentWorld.x, world.y - parentWorld.y });
            r.SetSizeDelta({ world.width, world.height });
            o.AddComponent<struct Box>().color = color;
            return o;
        }
    };

    TEST_F(DrawTraversalTest, TreeOrderOpacityMultipliesAndInactiveOrDisabledAreSkipped)
    {
        GameObject& a = Box(scene.Root(), "A", { 0, 0, 100, 100 }, Color::FromRgb(0xFF0000));
        a.AddComponent<Group>().alpha = 0.5f;
        GameObject& a1 = Box(a, "A1", { 10, 10, 10, 10 });
        a1.AddComponent<Group>().alpha = 0.5f;
        GameObject& hidden = Box(a, "Hidden", { 0, 0, 5, 5 });
        hidden.SetActive(false);
        GameObject& disabled = Box(scene.Root(), "Disabled", { 0, 0, 5, 5 });
        disabled.GetComponent<struct Box>()->SetEnabled(false);
        // B comes after the half-transparent branch, so its full opacity shows the state was
        // restored. It spans world y 200 to 210, which puts its top edge at HEIGHT - 210 in
        // drawing space.
        Box(scene.Root(), "B", { 200, 200, 10, 10 });

        DrawTree(scene.Root(), context);
        const auto& cmds = list.Commands();
        ASSERT_EQ(cmds.size(), 3u); // A, A1, B
        EXPECT_FLOAT_EQ(cmds[0].vertices[0].color.a, 0.5f);
        EXPECT_FLOAT_EQ(cmds[0].vertices[0].color.r, 1.0f);
        // A contributes 0.5 and A1 another 0.5, giving 0.25.
        EXPECT_FLOAT_EQ(cmds[1].vertices[0].color.a, 0.25f) << "opacity multiplies down the tree";
        EXPECT_FLOAT_EQ(cmds[2].vertices[0].color.a, 1.0f);
        // Drawing space: top-left origin, y down.
        EXPECT_FLOAT_EQ(cmds[2].vertices[0].position.y, nv::Canvas::HEIGHT - 210);

        // This walk lists active objects rather than drawing components, so the root appears
        // although it draws nothing, and so does the object whose Box is disabled.
        auto visible = CollectVisible(scene.Root());
        std::vector<std::string> names;
        for (const auto& v : visible)
            names.push_back(v.object->Name());
        EXPECT_EQ(names, (std::vector<std::string> { "Draw", "A", "A1", "Disabled", "B" }));
        EXPECT_FLOAT_EQ(visible[2].state.opacity, 0.25f);
    }

    TEST_F(DrawTraversalTest, ClipAppliesToDescendantsOnlyAndZeroOpacitySkipsASubtree)
    {
        GameObject& view = Box(scene.Root(), "View", { 100, 100, 200, 200 });
        view.AddComponent<ClipToSelf>();
        // Content spans world y 0 to 600 and Row 250 to 350, both reaching beyond the View's 100
        // to 300. They are still drawn, with the clip attached to their commands.
        GameObject& content = Box(view, "Content", { 100, 0, 200, 600 });
        Box(content, "Row", { 100, 250, 200, 100 });
        Box(scene.Root(), "After", { 0, 0, 10, 10 });
        GameObject& faded = Box(scene.Root(), "Faded", { 0, 0, 10, 10 });
        // Zero opacity drops the object itself as well as its child, so neither appears in the
        // four commands or the five visible objects.
        faded.AddComponent<Group>().alpha = 0;
        Box(faded, "FadedChild", { 0, 0, 5, 5 });

        DrawTree(scene.Root(), context);
        const auto& cmds = list.Commands();
        ASSERT_EQ(cmds.size(), 4u); // View, Content, Row, After
        // The clip is stored in drawing space, so the world rectangle has to be converted before
        // comparing.
        Rect expected = nv::Canvas::WorldToDraw(Rect { 100, 100, 200, 200 });
        EXPECT_FALSE(cmds[0].clip.has_value()) << "the clipping object itself is not clipped";
        ASSERT_TRUE(cmds[1].clip.has_value());
        EXPECT_EQ(*cmds[1].clip, expected);
        EXPECT_EQ(*cmds[2].clip, expected);
        EXPECT_FALSE(cmds[3].clip.has_value()) << "popped after the subtree";

        auto visible = CollectVisible(scene.Root());
        ASSERT_EQ(visible.size(), 5u); // root, View, Content, Row, After
        EXPECT_EQ(visible[3].object->Name(), "Row");
        ASSERT_TRUE(visible[3].state.clip.has_value());
        EXPECT_EQ(*visible[3].state.clip, expected);
    }

    // Turns draw commands back into names, in drawing order, by matching each first vertex with
    // the top-left corner of the listed boxes. A command matching no box adds nothing, and one
    // whose corner belongs to two boxes adds both names, so callers also check the command count.
    std::vector<std::string> DrawnNames(const DrawList& list, const std::vector<std::pair<std::string, Rect>>& boxes)
    {
        std::vector<std::string> names;
        for (const DrawCommand& cmd : list.Commands())
            for (const auto& [name, world] : boxes)
                if (const Rect r = nv::Canvas::WorldToDraw(world); cmd.vertices[0].position == Vector2 { r.x, r.y })
                    names.push_back(name);
        return names;
    }

    TEST_F(DrawTraversalTest, SiblingsHiddenBeneathAnOpaquePageAreNotDrawnButStayVisibleToInput)
    {
        const Rect page { 0, 0, nv::Canvas::WIDTH, nv::Canvas::HEIGHT };
        const Rect below { 10, 20, 30, 40 }, button { 50, 60, 70, 80 }, toast { 90, 100, 20, 20 };
        GameObject& under = Box(scene.Root(), "Under", below);
        Box(under, "UnderChild", { 12, 22, 5, 5 });
        GameObject& front = Box(scene.Root(), "Front", page);
        front.AddComponent<Cover>();
        Box(front, "FrontButton", button);
        // Toast is a later sibling than the page, so it lies above it and must still be drawn.
        Box(scene.Root(), "Toast", toast);

        DrawTree(scene.Root(), context);
        const std::vector<std::pair<std::string, Rect>> boxes { { "Under", below }, { "Front", page },
            { "FrontButton", button }, { "Toast", toast } };
        EXPECT_EQ(DrawnNames(list, boxes), (std::vector<std::string> { "Front", "FrontButton", "Toast" }));
        // UnderChild is not in the name table, so this count is what would reveal that it had been
        // drawn.
        EXPECT_EQ(list.Commands().size(), 3u);

        std::vector<std::string> visible;
        for (const auto& v : CollectVisible(scene.Root()))
            visible.push_back(v.object->Name());
        EXPECT_EQ(visible, (std::vector<std::string> { "Draw", "Under", "UnderChild", "Front", "FrontButton", "Toast" }));
    }

    TEST_F(DrawTraversalTest, APageThatLeavesAnyOfTheCanvasOrIsSeeThroughHidesNothing)
    {
        const Rect below { 10, 20, 30, 40 };
        Box(scene.Root(), "Under", below);
        GameObject& front = Box(scene.Root(), "Front", { 0, 0, nv::Canvas::WIDTH, nv::Canvas::HEIGHT });
        front.AddComponent<Cover>();
        RectTransform& rect = front.GetRectTransform();
        const Vector2 rest = rect.AnchoredPosition();
        // Two commands mean Under and Front were both drawn; one means Under was hidden. The list
        // is cleared first because DrawTree adds to what is there.
        const auto underDrawn = [&] {
            list.Clear();
            DrawTree(scene.Root(), context);
            return list.Commands().size() == 2;
        };
        EXPECT_FALSE(underDrawn());
        // One unit into its slide away, the page beneath shows at the edge.
        rect.SetAnchoredPosition({ rest.x, rest.y - 1 });
        EXPECT_TRUE(underDrawn());
        rect.SetAnchoredPosition(rest);
        auto& group = front.AddComponent<Group>();
        // The group sits on the covering object itself, so its factor must already be in the state
        // handed to OpaqueCover.
        group.alpha = 0.99f;
        EXPECT_TRUE(underDrawn()) << "a fading page shows what is beneath";
        group.alpha = 1;
        EXPECT_FALSE(underDrawn());
        // The page still draws its full rectangle at full opacity; only the claim is gone, and
        // that alone brings Under back.
        front.GetComponent<Cover>()->SetEnabled(false);
        EXPECT_TRUE(underDrawn());
    }

    TEST_F(DrawTraversalTest, ACoverNeedsToFillOnlyTheClipItIsDrawnIn)
    {
        GameObject& view = Box(scene.Root(), "View", { 100, 100, 200, 200 });
        view.AddComponent<ClipToSelf>();
        Box(view, "Row", { 100, 100, 50, 50 });
        // Panel is far smaller than the canvas but fills the View's clip exactly, which is enough
        // to hide Row, its earlier sibling. View itself is drawn before its children and stays.
        Box(view, "Panel", { 100, 100, 200, 200 }).AddComponent<Cover>();
        Box(scene.Root(), "Outside", { 0, 0, 50, 50 });

        DrawTree(scene.Root(), context);
        // Panel has no entry and shows up as a second "View": both have their top at HEIGHT - 300.
        // Row's top is at HEIGHT - 150, so it could not be mistaken for them.
        const std::vector<std::pair<std::string, Rect>> boxes { { "View", { 100, 100, 200, 200 } },
            { "Row", { 100, 100, 50, 50 } }, { "Outside", { 0, 0, 50, 50 } } };
        // View and Panel share a corner; Row does not draw.
        EXPECT_EQ(DrawnNames(list, boxes), (std::vector<std::string> { "View", "View", "Outside" }));
        EXPECT_EQ(list.Commands().size(), 3u);
    }

} // namespace
} // namespace nv

#pragma once

#include "engine/core/Canvas.h"
#include "engine/core/RectTransform.h"
#include "tests/support/scene/SceneHarness.h"

#include <string>

namespace nv::test {

// A loaded, empty scene with helpers to place objects and press on them by position.
class UiTestScene : public SceneHarness {
public:
    UiTestScene() { Load("ui-test", [](GameObject&) { }); }

    using SceneHarness::Click;

    // An object whose lower-left corner is (x, y) within its parent's rectangle, w x h units.
    GameObject& Add(GameObject& parent, std::string name, float x, float y, float w, float h)
    {
        GameObject& o = parent.AddChild(std::move(name));
        RectTransform& rt = o.GetRectTransform();
        rt.SetAnchors({ 0, 0 }, { 0, 0 });
        rt.SetPivot({ 0, 0 });
        rt.SetAnchoredPosition({ x, y });
        rt.SetSizeDelta({ w, h });
        return o;
    }
    GameObject& Add(std::string name, float x, float y, float w, float h) { return Add(Root(), std::move(name), x, y, w, h); }

    // World position to the drawing space the host feeds in.
    static Vector2 Draw(Vector2 world) { return Canvas::WorldToDraw(world); }

    void Press(Vector2 world) { input.PointerDown(Draw(world)); }
    void Move(Vector2 world) { input.PointerMove(Draw(world)); }
    void Release(Vector2 world) { input.PointerUp(Draw(world)); }
    void Click(Vector2 world)
    {
        Press(world);
        Release(world);
        Frame();
    }
    // A drag over several frames, as a finger moves.
    void Drag(Vector2 from, Vector2 by, int steps = 6, float dt = DT)
    {
        Press(from);
        Frame(dt);
        for (int i = 1; i <= steps; ++i) {
            Move(from + by * (static_cast<float>(i) / steps));
            Frame(dt);
        }
        Release(from + by);
        Frame(dt);
    }
};

} // namespace nv::test

#pragma once

#include "engine/math/Geometry.h"

#include <optional>
#include <vector>

namespace nv {

class GameObject;
class SceneManager;
struct DrawContext;

// What an element inherits from its ancestors while a frame is drawn.
struct DrawState {
    float opacity = 1;           // product of the canvas groups above (and on) the object
    Color tint = Color::White(); // multiplies the element's colour
    std::optional<Rect> clip;    // drawing space; already intersected with every enclosing clip

    // An element's final colour: its own colour times the tint, its alpha times the opacity.
    Color Apply(Color color) const
    {
        Color c = color * tint;
        c.a *= opacity;
        return c;
    }
};

// One object reached by the walk, with the state its components see.
struct VisibleObject {
    GameObject* object;
    DrawState state;
};

// Walks `root` and its active descendants in tree order. For each object: every enabled component
// may ModifyDrawState, then every enabled component Draws, then the children are drawn inside the
// clip rectangles the object's components give (DrawList::PushClip / PopClip around them). A
// subtree whose opacity reaches 0 is skipped, and so is one clipped to an empty rectangle, and so
// are the children drawn before a sibling that paints all the visible area opaque (OpaqueCover).
void DrawTree(GameObject& root, DrawContext& context, const DrawState& initial = {});
// The loaded scene, then the persistent objects on top.
void DrawScenes(SceneManager& scenes, DrawContext& context);

// The same walk without drawing: the visible objects in drawing order, each with its inherited
// state. The input dispatcher hit-tests this list from the back (front-most first).
std::vector<VisibleObject> CollectVisible(GameObject& root, const DrawState& initial = {});
std::vector<VisibleObject> CollectVisible(SceneManager& scenes);

} // namespace nv

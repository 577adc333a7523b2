#pragma once

namespace nv {

class SceneManager;

// The input widgets on one screen (date wheels, repeat buttons, a list of clickable rows), for
// looking at them and for driving them from scripts.
inline constexpr const char* WIDGET_DEMO_SCENE = "Widgets";

// Registers the "Widgets" scene and the component types its layout uses.
void RegisterWidgetDemoScene(SceneManager& scenes);

} // namespace nv

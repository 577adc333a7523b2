#pragma once

namespace nv {

class SceneManager;

// Every dialog and the toast on one screen, each opened with sample content from a button, its
// polled result shown once it closes: for looking at them and for driving them from scripts.
inline constexpr const char* DIALOGS_DEMO_SCENE = "dialogs";

// Registers the "dialogs" scene and the component types its layout uses.
void RegisterDialogsDemoScene(SceneManager& scenes);

} // namespace nv

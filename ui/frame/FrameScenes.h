#pragma once

namespace nv {

class SceneManager;

// The application's two scenes: the start-up scene with the permission check, and the main
// scene with Main, the screen stack and every page.
inline constexpr const char* STARTUP_SCENE_NAME = "Startup";
inline constexpr const char* MAIN_SCENE_NAME = "MainScene";

// Registers the frame's components (Main, ScreenStack, ScreenCtrl pages, RectSizeSync,
// HideMeOnPlay, Splash) with the layout loader. Calling it again is harmless.
void RegisterFrameComponentTypes();

// Registers both scenes with `scenes`, and every component type their layouts use.
void RegisterFrameScenes(SceneManager& scenes);

} // namespace nv

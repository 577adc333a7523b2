#pragma once

namespace nv {

class SceneManager;

// The initial setting, profile, privacy policy, information and licence pages on a screen stack
// with the dialogs, the toast and the sign-in and registration pages, above the top screen,
// which leads a fresh data folder through the first run; a launcher on it opens each page.
inline constexpr const char* PROFILE_DEV_SCENE = "profile";

// Registers the "profile" scene and the component types it uses.
void RegisterProfileDevScene(SceneManager& scenes);

} // namespace nv

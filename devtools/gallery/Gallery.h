#pragma once

namespace nv {

class SceneManager;

// The development gallery: every element of the UI toolkit on one phone screen with Japanese
// text, for looking at the toolkit and for driving it from scripts.
inline constexpr const char* GALLERY_SCENE = "Gallery";

// Registers the "Gallery" scene.
void RegisterGalleryScene(SceneManager& scenes);

} // namespace nv

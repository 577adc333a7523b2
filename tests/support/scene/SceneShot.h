#pragma once

#include "engine/render/DrawList.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/text/TtfTextRasterizer.h"

#include <filesystem>
#include <string>

namespace nv {
class SceneManager;
}

namespace nv::test {

// Draws the loaded scenes offscreen, at the window's size, and writes the picture to
// "screenshots/FILE" under the test's working folder (the build folder) for people to look at.
class SceneShot {
public:
    SceneShot(int width = 540, int height = 960) : renderer(width, height) { }

    // Returns the file written.
    std::filesystem::path Save(SceneManager& scenes, const std::string& file, const std::string& language);

    OffscreenRenderer renderer;
    TtfTextRasterizer text;
    DrawList list;
};

} // namespace nv::test

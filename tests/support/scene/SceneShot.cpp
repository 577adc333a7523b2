/*
 * Records the scenes into a draw list, renders that list and saves it as a PNG.
 */
#include "tests/support/scene/SceneShot.h"

#include "engine/core/DrawTraversal.h"
#include "engine/render/DrawContext.h"

namespace nv::test {

std::filesystem::path SceneShot::Save(SceneManager& scenes, const std::string& file, const std::string& language)
{
    // The list is kept between calls, so the previous picture's commands have to go first.
    list.Clear();
    DrawContext context { list, &text, renderer.PixelsPerUnit(), language };
    DrawScenes(scenes, context);
    renderer.Draw(list, Color::White(), Color::Black());
    const std::filesystem::path folder = "screenshots";
    std::filesystem::create_directories(folder);
    renderer.SavePng(folder / file);
    return folder / file;
}

} // namespace nv::test

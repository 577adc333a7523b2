#pragma once

#include <filesystem>
#include <memory>

namespace nv {

class Texture;

// Pictures shared by the elements: files below the asset folder, loaded once, and generated
// shapes.
class UiTextures {
public:
    // Throws std::runtime_error naming the file when it cannot be read.
    static std::shared_ptr<Texture> Load(const std::filesystem::path& file);
    // A white disc with an anti-aliased edge, `pixelDiameter` output pixels across (clamped to
    // 4 .. 512), for dots drawn as textured quads: pick the size at which the dot is shown.
    static std::shared_ptr<Texture> Circle(int pixelDiameter = 64);
    static void Clear();
};

} // namespace nv

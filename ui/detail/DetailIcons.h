#pragma once

#include <memory>
#include <string_view>
#include <vector>

namespace nv {

class Texture;

// The pictures of the detail pages, drawn once in code: the five activity classes of the
// heart-rate list ("@activity_0" … "@activity_4", white, tinted by their image) and the lit and
// unlit stars of the sleep quality ("@star_lit", "@star_dark", in their own colours).
class DetailIcons {
public:
    static constexpr int ACTIVITY_CLASSES = 5;
    static constexpr int ACTIVITY_SIZE = 64; // pixels, one per canvas unit
    static constexpr int STAR_SIZE = 64;

    // The picture of a name above (with or without the "@"); nullptr for an unknown name.
    static std::shared_ptr<Texture> Find(std::string_view name);
    // A new picture of a name above, not cached (for measuring the drawing); nullptr for others.
    static std::shared_ptr<Texture> Draw(std::string_view name);
    // Every name above, without the "@".
    static std::vector<std::string_view> Names();

    // Class 0 (rest) to 4; others are clamped.
    static std::shared_ptr<Texture> Activity(int sportType);
    static std::shared_ptr<Texture> Star(bool lit);
};

} // namespace nv

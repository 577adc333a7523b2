#pragma once

#include <memory>
#include <string_view>
#include <vector>

namespace nv {

class Texture;

// The small white pictures of the top screen's header and of the battery row, drawn once in code
// (anti-aliased, on a transparent ground) so that they stay sharp and need no files. Images tint
// them. Layouts name them "@connect_disconnected", "@connect_scan", "@connect_connected",
// "@connect_loading", "@question", "@setting" and "@battery_0" … "@battery_4".
class TopIcons {
public:
    static constexpr int ICON_SIZE = 72;       // pixels, one per canvas unit
    static constexpr int BATTERY_LEVELS = 5;   // the simulated band answers 0 to 4
    static constexpr int BATTERY_WIDTH = 96;
    static constexpr int BATTERY_HEIGHT = 54;

    // The picture of a name above (with or without the "@"); nullptr for an unknown name.
    static std::shared_ptr<Texture> Find(std::string_view name);
    // A new picture of a name above, not cached (for measuring the drawing); nullptr for others.
    static std::shared_ptr<Texture> Draw(std::string_view name);
    // Every name above, without the "@".
    static std::vector<std::string_view> Names();

    static std::shared_ptr<Texture> Disconnected();
    static std::shared_ptr<Texture> Scan();
    static std::shared_ptr<Texture> Connected();
    static std::shared_ptr<Texture> Loading();
    static std::shared_ptr<Texture> Question();
    static std::shared_ptr<Texture> Setting();
    // Level 0 to BATTERY_LEVELS - 1; others are clamped.
    static std::shared_ptr<Texture> Battery(int level);
};

} // namespace nv

/*
 * Draws small icons from geometry instead of image files. Each picture is a test that tells
 * whether a sample point lies inside the shape; Rasterize turns the test into a texture and Cached
 * keeps that texture under a key, so repeated requests share it. Find maps layout names to these
 * functions. The tests may run later on a worker thread, so they use only constants and values
 * captured by copy.
 */
#include "ui/top/TopIcons.h"

#include "engine/render/Texture.h"
#include "ui/top/IconRaster.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace nv {
namespace {

    using namespace IconRaster;

    // The wireless rune, centred at (cx, 0.5), `h` tall.
    bool Rune(P p, float cx, float h, float stroke)
    {
        const float top = 0.5f - h / 2, bottom = 0.5f + h / 2, w = h * 0.27f;
        // Built for every sample: no allocation.
        const std::array<P, 6> line = {{
            { cx - w, top + h * 0.27f },
            { cx + w, bottom - h * 0.27f },
            { cx, bottom },
            { cx, top },
            { cx + w, top + h * 0.27f },
            { cx - w, bottom - h * 0.27f },
        }};
        // The six points form one unbroken path of five segments: down through the centre, to the
        // foot, up the spine and down through the centre again. The stroke is the full width, so
        // half of it is the allowed distance.
        return NearPolyline(p, line, stroke / 2);
    }

    constexpr float STROKE = 0.085f;

} // namespace

std::shared_ptr<Texture> TopIcons::Disconnected()
{
    return Cached("disconnected", [] {
        return Rasterize(ICON_SIZE, ICON_SIZE, [](P p) {
            // The rune with a bar across it; the bar's margin keeps the two apart.
            const P a { 0.14f, 0.14f }, b { 0.86f, 0.86f };
            if (SegmentDistance(p, a, b) <= STROKE / 2)
                return true;
            // Tested after the bar and before the rune: between 0.0425 and 0.119 from the bar's
            // axis nothing is drawn, which cuts the rune there.
            if (SegmentDistance(p, a, b) <= STROKE * 1.4f)
                return false;
            return Rune(p, 0.5f, 0.72f, STROKE);
        });
    });
}

std::shared_ptr<Texture> TopIcons::Scan()
{
    return Cached("scan", [] {
        return Rasterize(ICON_SIZE, ICON_SIZE, [](P p) {
            const P c { 0.5f, 0.5f };
            // Angles run clockwise from the right, so 320 to 40 wraps past 360 into an 80 degree
            // arc around the right side, mirrored by 140 to 220 on the left.
            return Rune(p, 0.5f, 0.6f, STROKE) || Arc(p, c, 0.34f, STROKE * 0.8f, 320, 40)
                || Arc(p, c, 0.34f, STROKE * 0.8f, 140, 220) || Arc(p, c, 0.46f, STROKE * 0.8f, 325, 35)
                || Arc(p, c, 0.46f, STROKE * 0.8f, 145, 215);
        });
    });
}

std::shared_ptr<Texture> TopIcons::Connected()
{
    return Cached("connected", [] {
        return Rasterize(ICON_SIZE, ICON_SIZE, [](P p) { return Rune(p, 0.5f, 0.78f, STROKE); });
    });
}

std::shared_ptr<Texture> TopIcons::Loading()
{
    return Cached("loading", [] {
        return Rasterize(ICON_SIZE, ICON_SIZE, [](P p) {
            // Two arrows chasing each other round a circle: data on its way.
            const P c { 0.5f, 0.5f };
            const float r = 0.32f;
            if (Arc(p, c, r, STROKE, 200, 340) || Arc(p, c, r, STROKE, 20, 160))
                return true;
            const auto head = [&](float deg) {
                const float a = deg * std::numbers::pi_v<float> / 180;
                const P tip { c.x + r * std::cos(a), c.y + r * std::sin(a) };
                const P dir { -std::sin(a), std::cos(a) }; // along the arc, clockwise on screen
                const P out { std::cos(a), std::sin(a) };
                const float s = 0.15f;
                // The point lies s ahead of the arc's end and the base spans s to either side of
                // the ring, so a head reaches about 25 degrees into the 40 degree gap between the
                // arcs.
                return Triangle(p, { tip.x + dir.x * s, tip.y + dir.y * s }, { tip.x + out.x * s, tip.y + out.y * s },
                    { tip.x - out.x * s, tip.y - out.y * s });
            };
            return head(340) || head(160);
        });
    });
}

std::shared_ptr<Texture> TopIcons::Question()
{
    return Cached("question", [] {
        return Rasterize(ICON_SIZE, ICON_SIZE, [](P p) {
            const P c { 0.5f, 0.5f };
            if (Arc(p, c, 0.42f, STROKE * 0.8f, 0, 360))
                return true;
            // The question mark: a hook and a dot.
            if (Arc(p, { 0.5f, 0.4f }, 0.13f, STROKE, 160, 90))
                return true;
            // The hook ends at 90 degrees, its lowest point, y 0.4 + 0.13 = 0.53, where this stem
            // starts.
            if (SegmentDistance(p, { 0.5f, 0.53f }, { 0.5f, 0.6f }) <= STROKE / 2)
                return true;
            // Both ends are equal, so the distance is to one point and the shape is a disc.
            return SegmentDistance(p, { 0.5f, 0.73f }, { 0.5f, 0.73f }) <= STROKE * 0.65f;
        });
    });
}

std::shared_ptr<Texture> TopIcons::Setting()
{
    return Cached("setting", [] {
        return Rasterize(ICON_SIZE, ICON_SIZE, [](P p) {
            // A gear: a ring with eight teeth and a hole.
            const float dx = p.x - 0.5f, dy = p.y - 0.5f;
            const float d = std::sqrt(dx * dx + dy * dy);
            if (d < 0.13f)
                return false;
            if (d <= 0.3f)
                return true;
            if (d > 0.43f)
                return false;
            // The angle in eighths of a turn; its fraction is the position within one tooth's 45
            // degree share. The middle 0.4 is solid, so 22.5 degrees gives 0.5 and is tooth, while
            // 0 degrees is gap.
            float a = std::atan2(dy, dx) / (2 * std::numbers::pi_v<float>) * 8;
            a -= std::floor(a);
            return a > 0.3f && a < 0.7f;
        });
    });
}

std::shared_ptr<Texture> TopIcons::Battery(int level)
{
    // Clamped before the key is built, so out-of-range levels share the entry of the nearest valid
    // one.
    level = std::clamp(level, 0, BATTERY_LEVELS - 1);
    return Cached("battery" + std::to_string(level), [level] {
        return Rasterize(BATTERY_WIDTH, BATTERY_HEIGHT, [level](P p) {
            // Unit coordinates run over the width; the body is 0.9 wide, the tip on the right.
            const float h = static_cast<float>(BATTERY_HEIGHT) / BATTERY_WIDTH;
            const float s = 0.05f;
            const bool body = RoundRect(p, 0.02f, 0.04f, 0.88f, h - 0.04f, 0.08f);
            const bool hollow = RoundRect(p, 0.02f + s, 0.04f + s, 0.88f - s, h - 0.04f - s, 0.04f);
            if (body && !hollow)
                return true;
            if (RoundRect(p, 0.9f, h / 2 - 0.09f, 0.97f, h / 2 + 0.09f, 0.03f))
                return true;
            // One bar per level above 0, four at most.
            const float left = 0.02f + 2 * s, right = 0.88f - 2 * s, gap = 0.025f;
            // Four bars and three gaps fill 0.12 to 0.78: each bar is (0.66 - 0.075) / 4 = 0.14625
            // wide.
            const float w = (right - left - 3 * gap) / 4;
            for (int i = 0; i < level && i < 4; ++i) {
                const float x0 = left + i * (w + gap);
                if (RoundRect(p, x0, 0.04f + 2 * s, x0 + w, h - 0.04f - 2 * s, 0.015f))
                    return true;
            }
            return false;
        });
    });
}

std::shared_ptr<Texture> TopIcons::Find(std::string_view name)
{
    if (!name.empty() && name.front() == '@')
        name.remove_prefix(1);
    if (name == "connect_disconnected")
        return Disconnected();
    if (name == "connect_scan")
        return Scan();
    if (name == "connect_connected")
        return Connected();
    if (name == "connect_loading")
        return Loading();
    if (name == "question")
        return Question();
    if (name == "setting")
        return Setting();
    constexpr std::string_view BATTERY = "battery_";
    // Exactly one character may follow the prefix: battery_3 reads as level 3, battery_10 is
    // refused.
    if (name.starts_with(BATTERY) && name.size() == BATTERY.size() + 1) {
        const int level = name.back() - '0';
        if (level >= 0 && level < BATTERY_LEVELS)
            return Battery(level);
    }
    return nullptr;
}

} // namespace nv

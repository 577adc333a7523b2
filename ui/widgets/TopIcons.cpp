/*
 * Draws the icons from code: each drawing function passes Rasterize a test that tells whether a
 * point lies in the white figure, and gets a texture back. Points use unit coordinates with y
 * growing downwards. The ICONS table ties names to drawing functions and serves every lookup,
 * including the named accessors and Battery, which picks its entry by position.
 */
#include "ui/widgets/TopIcons.h"

#include "ui/widgets/IconRaster.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <numbers>
#include <vector>

namespace nv {
namespace {

    using namespace IconRaster;

    // The wireless rune, centred at (cx, 0.5), `h` tall.
    bool Rune(P p, float cx, float h, float stroke)
    {
        // All measures scale with the height: for h = 0.78 the top is at 0.11, the bottom at 0.89
        // and each side about 0.21 from the centre.
        const float top = 0.5f - h / 2, bottom = 0.5f + h / 2, w = h * 0.27f;
        // Outside the box of all the segments' boxes, near none of them.
        const float reach = Reach(stroke / 2);
        if (p.x < cx - w - reach || p.x > cx + w + reach || p.y < top - reach || p.y > bottom + reach)
            return false;
        // Built for every sample: no allocation.
        const std::array<P, 6> line = {{
            { cx - w, top + h * 0.27f },
            { cx + w, bottom - h * 0.27f },
            { cx, bottom },
            { cx, top },
            { cx + w, top + h * 0.27f },
            { cx - w, bottom - h * 0.27f },
        }};
        // The points form one unbroken path: upper left to lower right, to the bottom, up the
        // spine to the top, then to upper right and across to lower left.
        return NearPolyline(p, line, stroke / 2);
    }

    constexpr float STROKE = 0.085f;
    constexpr int ICON_SIZE = TopIcons::ICON_SIZE;
    constexpr int BATTERY_WIDTH = TopIcons::BATTERY_WIDTH, BATTERY_HEIGHT = TopIcons::BATTERY_HEIGHT;

    std::shared_ptr<Texture> DrawDisconnected()
    {
        return Rasterize(ICON_SIZE, ICON_SIZE, [](P p) {
            // The rune with a bar across it; the bar's margin keeps the two apart.
            const P a { 0.14f, 0.14f }, b { 0.86f, 0.86f };
            if (SegmentDistance(p, a, b) <= STROKE / 2)
                return true;
            // Tested after the bar and before the rune, so it blanks the rune between 0.0425 and
            // 0.119 from the bar's centre line. In another order the rune would run into the bar.
            if (SegmentDistance(p, a, b) <= STROKE * 1.4f)
                return false;
            return Rune(p, 0.5f, 0.72f, STROKE);
        });
    }

    std::shared_ptr<Texture> DrawScan()
    {
        return Rasterize(ICON_SIZE, ICON_SIZE, [](P p) {
            const P c { 0.5f, 0.5f };
            if (Rune(p, 0.5f, 0.6f, STROKE))
                return true;
            // Off both rings, on no arc: one distance instead of four.
            const float dx = p.x - c.x, dy = p.y - c.y;
            const float d = std::sqrt(dx * dx + dy * dy);
            // The arcs' stroke is 0.068, so only distances within 0.034 of either radius can hit
            // one. The outer ring ends at 0.494, just inside the picture's edge at 0.5.
            if (std::abs(d - 0.34f) > STROKE * 0.8f / 2 && std::abs(d - 0.46f) > STROKE * 0.8f / 2)
                return false;
            // The arcs around 180 degrees mirror those around 0, giving waves to the left and
            // right of the rune.
            return Arc(p, c, 0.34f, STROKE * 0.8f, 320, 40)
                || Arc(p, c, 0.34f, STROKE * 0.8f, 140, 220) || Arc(p, c, 0.46f, STROKE * 0.8f, 325, 35)
                || Arc(p, c, 0.46f, STROKE * 0.8f, 145, 215);
        });
    }

    std::shared_ptr<Texture> DrawConnected()
    {
        return Rasterize(ICON_SIZE, ICON_SIZE, [](P p) { return Rune(p, 0.5f, 0.78f, STROKE); });
    }

    std::shared_ptr<Texture> DrawLoading()
    {
        return Rasterize(ICON_SIZE, ICON_SIZE, [](P p) {
            // Two arrows chasing each other round a circle: data on its way.
            const P c { 0.5f, 0.5f };
            const float r = 0.32f;
            if (Arc(p, c, r, STROKE, 200, 340) || Arc(p, c, r, STROKE, 20, 160))
                return true;
            // An arrowhead at an angle on the circle: its base, 0.3 wide, lies across the stroke
            // and its point reaches 0.15 ahead along the tangent.
            const auto head = [&](float deg) {
                const float a = deg * std::numbers::pi_v<float> / 180;
                const P tip { c.x + r * std::cos(a), c.y + r * std::sin(a) };
                const P dir { -std::sin(a), std::cos(a) }; // along the arc, clockwise on screen
                const P out { std::cos(a), std::sin(a) };
                const float s = 0.15f;
                return Triangle(p, { tip.x + dir.x * s, tip.y + dir.y * s }, { tip.x + out.x * s, tip.y + out.y * s },
                    { tip.x - out.x * s, tip.y - out.y * s });
            };
            // The heads sit where the two arcs end. Each point covers about 25 degrees of the 40
            // degree gap, so it stays short of the next arc.
            return head(340) || head(160);
        });
    }

    std::shared_ptr<Texture> DrawQuestion()
    {
        return Rasterize(ICON_SIZE, ICON_SIZE, [](P p) {
            const P c { 0.5f, 0.5f };
            if (Arc(p, c, 0.42f, STROKE * 0.8f, 0, 360))
                return true;
            // The question mark: a hook and a dot.
            if (Arc(p, { 0.5f, 0.4f }, 0.13f, STROKE, 160, 90))
                return true;
            // The stem starts at 0.53, the lowest point of the hook's circle (0.4 + 0.13), so the
            // two join.
            if (SegmentDistance(p, { 0.5f, 0.53f }, { 0.5f, 0.6f }) <= STROKE / 2)
                return true;
            // A segment of no length measures the distance to a single point, which makes a round
            // dot.
            return SegmentDistance(p, { 0.5f, 0.73f }, { 0.5f, 0.73f }) <= STROKE * 0.65f;
        });
    }

    std::shared_ptr<Texture> DrawSetting()
    {
        return Rasterize(ICON_SIZE, ICON_SIZE, [](P p) {
            // A gear: a ring with eight teeth and a hole.
            const float dx = p.x - 0.5f, dy = p.y - 0.5f;
            const float d = std::sqrt(dx * dx + dy * dy);
            // From the centre outwards: the hole, the solid ring up to 0.3, then the teeth up to
            // 0.43. Only points in the tooth band need the angle.
            if (d < 0.13f)
                return false;
            if (d <= 0.3f)
                return true;
            if (d > 0.43f)
                return false;
            // Turns the angle into eighths of a circle and keeps the fraction. Subtracting the
            // floor also works for atan2's negative angles: -0.25 becomes 0.75.
            float a = std::atan2(dy, dx) / (2 * std::numbers::pi_v<float>) * 8;
            a -= std::floor(a);
            // A tooth fills the middle 0.4 of its 45 degrees, which is 18 degrees. At 22.5 degrees
            // the fraction is 0.5, a tooth; at 0 it is a gap.
            return a > 0.3f && a < 0.7f;
        });
    }

    std::shared_ptr<Texture> DrawBattery(int level)
    {
        return Rasterize(BATTERY_WIDTH, BATTERY_HEIGHT, [level](P p) {
            // Unit coordinates run over the width; the body is 0.9 wide, the tip on the right.
            const float h = static_cast<float>(BATTERY_HEIGHT) / BATTERY_WIDTH;
            const float s = 0.05f;
            // The tip lies right of the body; the bars lie inside the hollow, clear of its corners.
            if (p.x > 0.88f)
                return RoundRect(p, 0.9f, h / 2 - 0.09f, 0.97f, h / 2 + 0.09f, 0.03f);
            if (!RoundRect(p, 0.02f, 0.04f, 0.88f, h - 0.04f, 0.08f))
                return false;
            // In the body but not in the hollow means the wall, 0.05 thick.
            if (!RoundRect(p, 0.02f + s, 0.04f + s, 0.88f - s, h - 0.04f - s, 0.04f))
                return true;
            // One bar per level above 0, four at most.
            const float left = 0.02f + 2 * s, right = 0.88f - 2 * s, gap = 0.025f;
            // Four bars and three gaps fill the width from 0.12 to 0.78: (0.66 - 0.075) / 4 gives
            // bars about 0.146 wide.
            const float w = (right - left - 3 * gap) / 4;
            for (int i = 0; i < level && i < 4; ++i) {
                const float x0 = left + i * (w + gap);
                if (RoundRect(p, x0, 0.04f + 2 * s, x0 + w, h - 0.04f - 2 * s, 0.015f))
                    return true;
            }
            return false;
        });
    }

    // The battery entries must stay last and in level order, because Battery finds them by index.
    constexpr Named ICONS[] = {
        { "connect_disconnected", DrawDisconnected },
        { "connect_scan", DrawScan },
        { "connect_connected", DrawConnected },
        { "connect_loading", DrawLoading },
        { "question", DrawQuestion },
        { "setting", DrawSetting },
        { "battery_0", [] { return DrawBattery(0); } },
        { "battery_1", [] { return DrawBattery(1); } },
        { "battery_2", [] { return DrawBattery(2); } },
        { "battery_3", [] { return DrawBattery(3); } },
        { "battery_4", [] { return DrawBattery(4); } },
    };
    constexpr int BATTERY_FIRST = 6;
    // Catches an entry added or removed without adjusting BATTERY_FIRST (6 + 5 = 11 entries), but
    // not a changed order.
    static_assert(std::size(ICONS) == BATTERY_FIRST + TopIcons::BATTERY_LEVELS);

} // namespace

std::shared_ptr<Texture> TopIcons::Find(std::string_view name) { return IconRaster::Find(ICONS, name); }

std::shared_ptr<Texture> TopIcons::Draw(std::string_view name) { return IconRaster::Draw(ICONS, name); }

std::vector<std::string_view> TopIcons::Names() { return IconRaster::Names(ICONS); }

std::shared_ptr<Texture> TopIcons::Disconnected() { return Find("connect_disconnected"); }
std::shared_ptr<Texture> TopIcons::Scan() { return Find("connect_scan"); }
std::shared_ptr<Texture> TopIcons::Connected() { return Find("connect_connected"); }
std::shared_ptr<Texture> TopIcons::Loading() { return Find("connect_loading"); }
std::shared_ptr<Texture> TopIcons::Question() { return Find("question"); }
std::shared_ptr<Texture> TopIcons::Setting() { return Find("setting"); }

std::shared_ptr<Texture> TopIcons::Battery(int level)
{
    // Level 7 is clamped to 4 and picks entry 10, battery_4; a negative level picks battery_0. The
    // index therefore stays within the table.
    return Find(ICONS[BATTERY_FIRST + std::clamp(level, 0, BATTERY_LEVELS - 1)].name);
}

} // namespace nv

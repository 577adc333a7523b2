/*
 * Draws the icons as shapes in a unit square: each shape function tells whether a point belongs to
 * the picture, and Rasterize turns it into a texture of the wanted size. The ICONS table ties each
 * name to its drawing function, and the public lookups go through that table. Coordinates grow to
 * the right and downwards.
 */
#include "ui/detail/DetailIcons.h"

#include "engine/layout/Theme.h"

#include "ui/widgets/IconRaster.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>
#include <vector>

namespace nv {
namespace {

    using namespace IconRaster;

    constexpr unsigned STAR_LIT_RGB = 0xFFB300;
    constexpr unsigned STAR_DARK_RGB = 0xD5DCE2;
    constexpr unsigned STAR_DARK_ON_DARK_RGB = 0x45535E; // as faint on the dark cards

    // Rest: a crescent moon.
    bool Moon(P p)
    {
        // A disc with a second disc, shifted up and to the right, cut out of it. The point (0.2,
        // 0.6) lies only in the first and is drawn; the centre (0.5, 0.5) lies in both and is not.
        const auto in = [p](P c, float r) { return (p.x - c.x) * (p.x - c.x) + (p.y - c.y) * (p.y - c.y) <= r * r; };
        return in({ 0.5f, 0.5f }, 0.36f) && !in({ 0.66f, 0.38f }, 0.3f);
    }

    // Effort: four rising bars, the first `filled` solid and the others outlined.
    bool Bars(P p, int filled)
    {
        constexpr float W = 0.16f, GAP = 0.08f, BOTTOM = 0.88f, STROKE = 0.05f;
        for (int i = 0; i < 4; ++i) {
            // The bars do not overlap, so the first one that holds the point settles the answer.
            // Bar 0 spans x 0.10 to 0.26 with its top at 0.66; bar 3 spans 0.82 to 0.98 with its
            // top at 0.18.
            const float x0 = 0.1f + static_cast<float>(i) * (W + GAP), x1 = x0 + W;
            const float top = BOTTOM - 0.22f - static_cast<float>(i) * 0.16f;
            if (!RoundRect(p, x0, top, x1, BOTTOM, 0.04f))
                continue;
            if (i < filled)
                return true;
            return !RoundRect(p, x0 + STROKE, top + STROKE, x1 - STROKE, BOTTOM - STROKE, 0.01f);
        }
        return false;
    }

    std::vector<P> StarCorners()
    {
        std::vector<P> corners;
        for (int i = 0; i < 10; ++i) {
            // Even corners are the tips, odd ones the notches between them, 36 degrees apart. The
            // first tip points straight up, at (0.5, 0.05).
            const float r = i % 2 == 0 ? 0.48f : 0.2f;
            const float a = -std::numbers::pi_v<float> / 2 + static_cast<float>(i) * std::numbers::pi_v<float> / 5;
            corners.push_back({ 0.5f + r * std::cos(a), 0.53f + r * std::sin(a) });
        }
        return corners;
    }

    std::shared_ptr<Texture> DrawActivity(int k)
    {
        return Rasterize(
            DetailIcons::ACTIVITY_SIZE, DetailIcons::ACTIVITY_SIZE, [k](P p) { return k == 0 ? Moon(p) : Bars(p, k); });
    }

    std::shared_ptr<Texture> DrawStar(bool lit)
    {
        // Worked out once and copied into the callback, not again for each point.
        const std::vector<P> corners = StarCorners();
        const Box box = BoundsOf(corners);
        return Rasterize(DetailIcons::STAR_SIZE, DetailIcons::STAR_SIZE,
            [corners, box](P p) { return BoxedPolygon(p, corners, box); }, lit ? STAR_LIT_RGB : CurrentTheme::IsDark() ? STAR_DARK_ON_DARK_RGB : STAR_DARK_RGB);
    }

    constexpr Named ICONS[] = {
        { "star_lit", [] { return DrawStar(true); } },
        { "star_dark", [] { return DrawStar(false); } },
        { "activity_0", [] { return DrawActivity(0); } },
        { "activity_1", [] { return DrawActivity(1); } },
        { "activity_2", [] { return DrawActivity(2); } },
        { "activity_3", [] { return DrawActivity(3); } },
        { "activity_4", [] { return DrawActivity(4); } },
    };
    // Index of "activity_0" in ICONS: class 3 is entry 5. The activity entries must stay together
    // in class order at the end of the table; the assertion below checks only the total.
    constexpr int ACTIVITY_FIRST = 2;
    static_assert(std::size(ICONS) == ACTIVITY_FIRST + DetailIcons::ACTIVITY_CLASSES);

} // namespace

std::shared_ptr<Texture> DetailIcons::Find(std::string_view name) { return IconRaster::Find(ICONS, name); }

std::shared_ptr<Texture> DetailIcons::Draw(std::string_view name) { return IconRaster::Draw(ICONS, name); }

std::vector<std::string_view> DetailIcons::Names() { return IconRaster::Names(ICONS); }

std::shared_ptr<Texture> DetailIcons::Activity(int sportType)
{
    // Clamped before indexing, so -1 gives "activity_0" and 9 gives "activity_4".
    return Find(ICONS[ACTIVITY_FIRST + std::clamp(sportType, 0, ACTIVITY_CLASSES - 1)].name);
}

std::shared_ptr<Texture> DetailIcons::Star(bool lit) { return Find(lit ? "star_lit" : "star_dark"); }

} // namespace nv

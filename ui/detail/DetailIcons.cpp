#include "ui/detail/DetailIcons.h"

#include "engine/render/Texture.h"
#include "ui/top/IconRaster.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace nv {
namespace {

    using namespace IconRaster;

    constexpr unsigned STAR_LIT_RGB = 0xFFB300;
    constexpr unsigned STAR_DARK_RGB = 0xD5DCE2;

    // Rest: a crescent moon.
    bool Moon(P p)
    {
        const auto in = [p](P c, float r) { return (p.x - c.x) * (p.x - c.x) + (p.y - c.y) * (p.y - c.y) <= r * r; };
        return in({ 0.5f, 0.5f }, 0.36f) && !in({ 0.66f, 0.38f }, 0.3f);
    }

    // Effort: four rising bars, the first `filled` solid and the others outlined.
    bool Bars(P p, int filled)
    {
        constexpr float W = 0.16f, GAP = 0.08f, BOTTOM = 0.88f, STROKE = 0.05f;
        for (int i = 0; i < 4; ++i) {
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
            const float r = i % 2 == 0 ? 0.48f : 0.2f;
            const float a = -std::numbers::pi_v<float> / 2 + static_cast<float>(i) * std::numbers::pi_v<float> / 5;
            corners.push_back({ 0.5f + r * std::cos(a), 0.53f + r * std::sin(a) });
        }
        return corners;
    }

} // namespace

std::shared_ptr<Texture> DetailIcons::Activity(int sportType)
{
    const int k = std::clamp(sportType, 0, ACTIVITY_CLASSES - 1);
    return Cached("activity" + std::to_string(k), [k] {
        return Rasterize(ACTIVITY_SIZE, ACTIVITY_SIZE, [k](P p) { return k == 0 ? Moon(p) : Bars(p, k); });
    });
}

std::shared_ptr<Texture> DetailIcons::Star(bool lit)
{
    return Cached(lit ? "star_lit" : "star_dark", [lit] {
        const std::vector<P> corners = StarCorners();
        return Rasterize(STAR_SIZE, STAR_SIZE, [corners](P p) { return Polygon(p, corners); }, lit ? STAR_LIT_RGB : STAR_DARK_RGB);
    });
}

std::shared_ptr<Texture> DetailIcons::Find(std::string_view name)
{
    if (!name.empty() && name.front() == '@')
        name.remove_prefix(1);
    if (name == "star_lit")
        return Star(true);
    if (name == "star_dark")
        return Star(false);
    constexpr std::string_view ACTIVITY = "activity_";
    if (name.starts_with(ACTIVITY) && name.size() == ACTIVITY.size() + 1) {
        const int k = name.back() - '0';
        if (k >= 0 && k < ACTIVITY_CLASSES)
            return Activity(k);
    }
    return nullptr;
}

} // namespace nv

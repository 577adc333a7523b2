#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace nv {

class Texture;

// Drawing of the small generated pictures: shapes given as "is this point inside" in unit
// coordinates (0..1 over the longer side, y down), rasterised with 4 x 4 samples a pixel.
namespace IconRaster {

    struct P {
        float x, y;
    };
    using Shape = std::function<bool(P)>;

    // A picture in one colour (0xRRGGBB, white by default so that images can tint it) on a
    // transparent ground.
    std::shared_ptr<Texture> Rasterize(int width, int height, const Shape& inside, unsigned rgb = 0xFFFFFF);
    // The picture made once per key.
    std::shared_ptr<Texture> Cached(const std::string& key, const std::function<std::shared_ptr<Texture>()>& make);

    float SegmentDistance(P p, P a, P b);
    bool NearPolyline(P p, std::span<const P> points, float halfWidth);
    // A ring segment from fromDeg to toDeg (clockwise on screen, wrapping past 360).
    bool Arc(P p, P c, float r, float stroke, float fromDeg, float toDeg);
    bool Triangle(P p, P a, P b, P c);
    bool RoundRect(P p, float x0, float y0, float x1, float y1, float r);
    // Inside a simple polygon (even-odd rule).
    bool Polygon(P p, const std::vector<P>& corners);

} // namespace IconRaster
} // namespace nv

#pragma once

#include "engine/math/Geometry.h"

#include <memory>
#include <string>
#include <utility>

namespace nv {

class Texture;

enum class TextAlign { UPPER_LEFT, UPPER_CENTER, UPPER_RIGHT, MIDDLE_LEFT, MIDDLE_CENTER, MIDDLE_RIGHT, LOWER_LEFT, LOWER_CENTER, LOWER_RIGHT };

struct TextRequest {
    std::string text;      // UTF-8, may hold "\n"
    std::string language;  // "japanese", "english", ... (the localization column names)
    int pixelSize = 32;    // font size in output pixels
    int wrapWidth = 0;     // output pixels; 0 = no wrapping
    TextAlign align = TextAlign::UPPER_LEFT; // horizontal part aligns lines within the block
    bool bold = false;
};

struct RasterizedText {
    std::shared_ptr<Texture> texture; // white glyphs with alpha coverage; tint with vertex colours
    int width = 0;                    // output pixels
    int height = 0;
};

// Turns a text into a texture in output pixels. Implementations cache by request.
class TextRasterizer {
public:
    virtual ~TextRasterizer() = default;
    virtual RasterizedText Rasterize(const TextRequest& request) = 0;
    // Width and height in pixels that Rasterize would give; implementations may skip rendering.
    virtual std::pair<int, int> Measure(const TextRequest& request)
    {
        const RasterizedText raster = Rasterize(request);
        return { raster.width, raster.height };
    }
    // Whether wrapping the request to its width cuts a word between characters, as it must for
    // a word wider than the line.
    virtual bool SplitsWord(const TextRequest& request)
    {
        (void)request;
        return false;
    }
};

} // namespace nv

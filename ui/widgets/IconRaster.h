#pragma once

#include "engine/render/Texture.h"
#include "ui/widgets/IconShapes.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace nv {

// Drawing of the small generated pictures: shapes given as "is this point inside" in unit
// coordinates (0..1 over the longer side, y down), rasterised with 4 x 4 samples a pixel.
namespace IconRaster {

    // The pixels (RGBA) of a picture in one colour (0xRRGGBB) on a transparent ground: each alpha
    // the share of the pixel's samples inside. `inside` is called directly (no std::function
    // per sample), so a shape lambda inlines into the loop.
    template <class Inside>
    std::vector<unsigned char> Pixels(int width, int height, const Inside& inside, unsigned rgb)
    {
        constexpr int SS = 4;
        const float unit = static_cast<float>(std::max(width, height));
        // The same coordinates as one division a sample, made once.
        std::vector<float> xs(static_cast<size_t>(width) * SS);
        for (int x = 0; x < width; ++x)
            for (int s = 0; s < SS; ++s)
                xs[static_cast<size_t>(x) * SS + s] = (x + (s + 0.5f) / SS) / unit;
        std::vector<unsigned char> rgba(static_cast<size_t>(width) * height * 4);
        const unsigned char r = static_cast<unsigned char>(rgb >> 16), g = static_cast<unsigned char>(rgb >> 8),
                            b = static_cast<unsigned char>(rgb);
        unsigned char* px = rgba.data();
        for (int y = 0; y < height; ++y) {
            float ys[SS];
            for (int s = 0; s < SS; ++s)
                ys[s] = (y + (s + 0.5f) / SS) / unit;
            const float* sx = xs.data();
            for (int x = 0; x < width; ++x, sx += SS, px += 4) {
                int hits = 0;
                for (float sy : ys)
                    for (int s = 0; s < SS; ++s)
                        hits += inside(P { sx[s], sy }) ? 1 : 0;
                px[0] = r;
                px[1] = g;
                px[2] = b;
                px[3] = static_cast<unsigned char>(hits * 255 / (SS * SS));
            }
        }
        return rgba;
    }

    // The picture as a texture (white by default so that images can tint it), its pixels made in
    // the background from now on. `inside` must be pure: it runs on the worker thread.
    template <class Inside>
    std::shared_ptr<Texture> Rasterize(int width, int height, Inside inside, unsigned rgb = 0xFFFFFF)
    {
        return Texture::Deferred(
            width, height, [width, height, inside = std::move(inside), rgb] { return Pixels(width, height, inside, rgb); });
    }

    // The picture made once per key.
    std::shared_ptr<Texture> Cached(const std::string& key, const std::function<std::shared_ptr<Texture>()>& make);

    // A generated picture by the name layouts give it (without the "@").
    struct Named {
        std::string_view name;
        std::shared_ptr<Texture> (*draw)();
    };
    // The entry of `name` (with or without the "@"), or nullptr.
    const Named* Lookup(std::span<const Named> icons, std::string_view name);
    // The cached picture of `name`; nullptr for a name not in `icons`.
    std::shared_ptr<Texture> Find(std::span<const Named> icons, std::string_view name);
    // A new picture of `name`, not cached (for measuring the drawing); nullptr for others.
    std::shared_ptr<Texture> Draw(std::span<const Named> icons, std::string_view name);
    std::vector<std::string_view> Names(std::span<const Named> icons);

} // namespace IconRaster
} // namespace nv

/*
 * Keeps two process-wide caches of shared textures, one for files by path and one for generated
 * discs by diameter. Both lookups return the cached pointer on a hit, otherwise build the texture,
 * store it and return it. The caches hold references of their own, so an entry stays until both
 * maps are emptied together.
 */
#include "engine/ui/UiTextures.h"

#include "engine/render/Texture.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace nv {

namespace {

    std::map<std::filesystem::path, std::shared_ptr<Texture>>& Files()
    {
        static std::map<std::filesystem::path, std::shared_ptr<Texture>> files;
        return files;
    }
    std::map<int, std::shared_ptr<Texture>>& Circles()
    {
        static std::map<int, std::shared_ptr<Texture>> circles;
        return circles;
    }

} // namespace

std::shared_ptr<Texture> UiTextures::Load(const std::filesystem::path& file)
{
    auto& files = Files();
    // Purely lexical, so "a/./b.png" and "a/b.png" share one entry without touching the disk.
    auto key = file.lexically_normal();
    if (auto it = files.find(key); it != files.end())
        return it->second;
    auto texture = Texture::Load(key);
    // Stored only after loading returns, so a load that throws leaves no entry and the next call
    // tries again.
    files.emplace(key, texture);
    return texture;
}

std::shared_ptr<Texture> UiTextures::Circle(int pixelDiameter)
{
    // Clamped before the lookup, so requests for 1 and 4 share one entry.
    int d = std::clamp(pixelDiameter, 4, 512);
    auto& circles = Circles();
    if (auto it = circles.find(d); it != circles.end())
        return it->second;
    // Coverage from 4 x 4 samples per pixel: the edge is as smooth as the size allows.
    std::vector<unsigned char> rgba(static_cast<size_t>(d) * d * 4, 255);
    float r = d / 2.0f;
    for (int y = 0; y < d; ++y) {
        for (int x = 0; x < d; ++x) {
            int inside = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx) {
                    float px = x + (sx + 0.5f) / 4 - r, py = y + (sy + 0.5f) / 4 - r;
                    if (px * px + py * py <= r * r)
                        ++inside;
                }
            // Only alpha changes; colour stays white. For d = 4 the corner pixel has 6 of 16
            // samples inside, giving 6 * 255 / 16 = 95.
            rgba[(static_cast<size_t>(y) * d + x) * 4 + 3] = static_cast<unsigned char>(inside * 255 / 16);
        }
    }
    auto texture = Texture::FromRgba(d, d, rgba.data());
    circles.emplace(d, texture);
    return texture;
}

void UiTextures::Clear()
{
    // Textures still held by callers live on; a later request builds a new one.
    Files().clear();
    Circles().clear();
}

} // namespace nv

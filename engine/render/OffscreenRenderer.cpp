/*
 * Provides the in-memory surface that the base Renderer draws into through SDL's software
 * renderer, and reads single pixels back from it. The public constructor makes the surface first
 * and delegates to the private one, which stores it and creates the renderer on it.
 */
#include "engine/render/OffscreenRenderer.h"

#include <SDL.h>

#include <stdexcept>

namespace nv {

SdlSurfacePtr OffscreenRenderer::CreateSurface(int width, int height)
{
    if (width <= 0 || height <= 0)
        throw std::invalid_argument("offscreen size must be positive");
    // ARGB8888 is the format SDL's software blitters have fast paths for.
    SdlSurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!surface)
        throw std::runtime_error(std::string("cannot create an offscreen surface: ") + SDL_GetError());
    return surface;
}

OffscreenRenderer::OffscreenRenderer(int width, int height)
    : OffscreenRenderer(CreateSurface(width, height))
{
}

// The surface's base is initialised first, so mOwnedSurface is already filled when the renderer is
// created from it.
OffscreenRenderer::OffscreenRenderer(SdlSurfacePtr surface)
    : OffscreenRendererOutput { std::move(surface) }
    , Renderer(SdlRendererPtr(SDL_CreateSoftwareRenderer(mOwnedSurface.get())))
{
}

OffscreenRenderer::~OffscreenRenderer() = default;

Color OffscreenRenderer::PixelAt(int x, int y)
{
    // SDL may still hold queued draw commands; without the flush the surface could show older
    // pixels.
    SDL_RenderFlush(Handle());
    if (x < 0 || y < 0 || x >= Surface()->w || y >= Surface()->h)
        return Color::Clear();
    // Rows are stepped by pitch, which may be larger than width times 4.
    const auto* row = static_cast<const unsigned char*>(Surface()->pixels) + y * Surface()->pitch;
    Uint32 pixel = 0;
    SDL_memcpy(&pixel, row + x * 4, 4);
    Uint8 r = 0, g = 0, b = 0, a = 0;
    SDL_GetRGBA(pixel, Surface()->format, &r, &g, &b, &a);
    return { r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f };
}

} // namespace nv

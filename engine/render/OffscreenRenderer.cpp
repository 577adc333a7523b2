#include "engine/render/OffscreenRenderer.h"

#include <SDL.h>

#include <stdexcept>

namespace nv {

SDL_Surface* OffscreenRenderer::CreateSurface(int width, int height)
{
    if (width <= 0 || height <= 0)
        throw std::invalid_argument("offscreen size must be positive");
    // ARGB8888 is the format SDL's software blitters have fast paths for.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface)
        throw std::runtime_error(std::string("cannot create an offscreen surface: ") + SDL_GetError());
    return surface;
}

OffscreenRenderer::OffscreenRenderer(int width, int height)
    : OffscreenRenderer(CreateSurface(width, height))
{
}

OffscreenRenderer::OffscreenRenderer(SDL_Surface* surface)
    : Renderer(SDL_CreateSoftwareRenderer(surface))
    , mSurface(surface)
{
}

OffscreenRenderer::~OffscreenRenderer()
{
    DestroyRenderer();
    SDL_FreeSurface(mSurface);
}

Color OffscreenRenderer::PixelAt(int x, int y)
{
    SDL_RenderFlush(Handle());
    if (x < 0 || y < 0 || x >= mSurface->w || y >= mSurface->h)
        return Color::Clear();
    const auto* row = static_cast<const unsigned char*>(mSurface->pixels) + y * mSurface->pitch;
    Uint32 pixel = 0;
    SDL_memcpy(&pixel, row + x * 4, 4);
    Uint8 r = 0, g = 0, b = 0, a = 0;
    SDL_GetRGBA(pixel, mSurface->format, &r, &g, &b, &a);
    return { r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f };
}

} // namespace nv

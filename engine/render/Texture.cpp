#include "engine/render/Texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <stdexcept>

namespace nv {

Texture::Texture(SdlSurfacePtr surface)
{
    if (!surface)
        throw std::runtime_error("texture from an absent surface");
    if (surface->format->format == SDL_PIXELFORMAT_RGBA32) {
        mSurface = std::move(surface);
    } else {
        mSurface.reset(SDL_ConvertSurfaceFormat(surface.get(), SDL_PIXELFORMAT_RGBA32, 0));
        if (!mSurface)
            throw std::runtime_error(std::string("cannot convert surface: ") + SDL_GetError());
    }
}

std::shared_ptr<Texture> Texture::Load(const std::filesystem::path& file)
{
    SdlSurfacePtr surface(IMG_Load(file.string().c_str()));
    if (!surface)
        throw std::runtime_error("cannot read picture " + file.string() + ": " + IMG_GetError());
    return std::make_shared<Texture>(std::move(surface));
}

std::shared_ptr<Texture> Texture::FromRgba(int width, int height, const unsigned char* rgba)
{
    SdlSurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32));
    if (!surface)
        throw std::runtime_error(std::string("cannot create surface: ") + SDL_GetError());
    for (int y = 0; y < height; ++y)
        SDL_memcpy(static_cast<unsigned char*>(surface->pixels) + y * surface->pitch, rgba + y * width * 4,
            static_cast<size_t>(width) * 4);
    return std::make_shared<Texture>(std::move(surface));
}

int Texture::Width() const { return mSurface->w; }
int Texture::Height() const { return mSurface->h; }

} // namespace nv

/*
 * Holds pictures as RGBA32 surfaces, built from a file, from raw bytes or from a background job.
 * Loaded and raw pictures own their surface from construction. A deferred one holds only its size
 * and a PixelJob until the first Surface() call takes the bytes, builds the surface and drops the
 * job, so that call can block or throw.
 */
#include "engine/render/Texture.h"

#include "engine/render/PixelJob.h"

#include <SDL.h>
#include "engine/render/ImageFiles.h"

#include <stdexcept>

namespace nv {

Texture::Texture(SdlSurfacePtr surface)
{
    if (!surface)
        throw std::runtime_error("texture from an absent surface");
    if (surface->format->format == SDL_PIXELFORMAT_RGBA32) {
        mSurface = std::move(surface);
    } else {
        // Conversion makes a new surface; the one passed in is still owned by the parameter and is
        // freed with it.
        mSurface.reset(SDL_ConvertSurfaceFormat(surface.get(), SDL_PIXELFORMAT_RGBA32, 0));
        if (!mSurface)
            throw std::runtime_error(std::string("cannot convert surface: ") + SDL_GetError());
    }
    mWidth = mSurface->w;
    mHeight = mSurface->h;
}

Texture::Texture(int width, int height, std::shared_ptr<PixelJob> job)
    : mJob(std::move(job))
    , mWidth(width)
    , mHeight(height)
{
}

std::shared_ptr<Texture> Texture::Load(const std::filesystem::path& file)
{
    SdlSurfacePtr surface(ImageFiles::Load(file));
    if (!surface)
        throw std::runtime_error("cannot read picture " + file.string() + ": " + SDL_GetError());
    return std::make_shared<Texture>(std::move(surface));
}

namespace {

SdlSurfacePtr SurfaceFromRgba(int width, int height, const unsigned char* rgba)
{
    SdlSurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32));
    if (!surface)
        throw std::runtime_error(std::string("cannot create surface: ") + SDL_GetError());
    // Copied row by row because SDL may pad rows: pitch is the surface's bytes per row, while the
    // source rows are packed at width * 4.
    for (int y = 0; y < height; ++y)
        SDL_memcpy(static_cast<unsigned char*>(surface->pixels) + y * surface->pitch, rgba + y * width * 4,
            static_cast<size_t>(width) * 4);
    return surface;
}

} // namespace

std::shared_ptr<Texture> Texture::FromRgba(int width, int height, const unsigned char* rgba)
{
    return std::make_shared<Texture>(SurfaceFromRgba(width, height, rgba));
}

std::shared_ptr<Texture> Texture::Deferred(int width, int height, std::function<std::vector<unsigned char>()> makeRgba)
{
    auto job = std::make_shared<PixelJob>(std::move(makeRgba));
    PixelWorker::Post(job);
    // make_shared cannot reach the private constructor, hence the plain new.
    return std::shared_ptr<Texture>(new Texture(width, height, std::move(job)));
}

SDL_Surface* Texture::Surface() const
{
    if (!mSurface && mJob) {
        const std::vector<unsigned char> rgba = mJob->Take();
        // The size was fixed before the pixels existed. A 10 by 4 picture must yield 160 bytes;
        // with fewer, the row copy would read past the end.
        if (rgba.size() != static_cast<size_t>(mWidth) * static_cast<size_t>(mHeight) * 4)
            throw std::runtime_error("deferred texture made pixels of the wrong size");
        mSurface = SurfaceFromRgba(mWidth, mHeight, rgba.data());
        mJob.reset();
    }
    return mSurface.get();
}

int Texture::Width() const { return mWidth; }
int Texture::Height() const { return mHeight; }

} // namespace nv

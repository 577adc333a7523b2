#pragma once

#include "engine/render/SdlHandles.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

struct SDL_Surface;

namespace nv {

class PixelJob;

// A picture in CPU memory (RGBA32), shared by the elements that show it. Each renderer uploads it
// to its own GPU or software texture on first use and keeps that upload alongside.
class Texture {
public:
    // Takes ownership of `surface`, converting it to RGBA32.
    explicit Texture(SdlSurfacePtr surface);
    explicit Texture(SDL_Surface* surface) : Texture(SdlSurfacePtr(surface)) { }
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // Throws std::runtime_error naming the file when it cannot be read.
    static std::shared_ptr<Texture> Load(const std::filesystem::path& file);
    // A solid white texture, for anti-aliased shapes tinted through vertex colours.
    static std::shared_ptr<Texture> FromRgba(int width, int height, const unsigned char* rgba);
    // A picture of known size whose pixels are made on the background worker from now on, so that
    // the frame that first shows it does not pay for them; the first Surface() call waits for them,
    // or makes them itself if the worker has not begun. `makeRgba` must be pure (see PixelJob).
    static std::shared_ptr<Texture> Deferred(int width, int height, std::function<std::vector<unsigned char>()> makeRgba);

    int Width() const;
    int Height() const;
    SDL_Surface* Surface() const;
    // Bumped when the pixels change, so renderers re-upload.
    unsigned Version() const { return mVersion; }
    void MarkChanged() { ++mVersion; }

private:
    Texture(int width, int height, std::shared_ptr<PixelJob> job);

    mutable SdlSurfacePtr mSurface;
    mutable std::shared_ptr<PixelJob> mJob; // until the pixels are taken
    int mWidth = 0;
    int mHeight = 0;
    unsigned mVersion = 0;
};

} // namespace nv

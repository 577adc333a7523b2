#pragma once

#include "engine/render/SdlHandles.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

struct SDL_Surface;

namespace nv {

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
    // A picture of known size whose pixels are made on first use (the first Surface() call), so
    // that a page built at start-up but shown later does not pay for them in the first frame.
    static std::shared_ptr<Texture> Deferred(int width, int height, std::function<std::vector<unsigned char>()> makeRgba);

    int Width() const;
    int Height() const;
    SDL_Surface* Surface() const;
    // Bumped when the pixels change, so renderers re-upload.
    unsigned Version() const { return mVersion; }
    void MarkChanged() { ++mVersion; }

private:
    Texture(int width, int height, std::function<std::vector<unsigned char>()> makeRgba);

    mutable SdlSurfacePtr mSurface;
    mutable std::function<std::vector<unsigned char>()> mMake; // until the pixels are made
    int mWidth = 0;
    int mHeight = 0;
    unsigned mVersion = 0;
};

} // namespace nv

/*
 * Forwards picture loading and saving to SDL_image through function pointers bound from the shared
 * library at run time.
 */
#include "engine/render/ImageFiles.h"

#include "platform/dynlib/SharedLibrary.h"

#include <SDL_image.h>

namespace nv::ImageFiles {

namespace {
    struct Calls {
        // The types come from the SDL_image header, so the signatures follow its declarations;
        // decltype does not call or link the function.
        decltype(&IMG_Load) load = nullptr;
        decltype(&IMG_SavePNG) savePng = nullptr;
    };

    std::unique_ptr<Calls> Bind()
    {
        const SharedLibrary library("libSDL2_image-2.0.so.0", "libsdl2-image-2.0-0");
        auto calls = std::make_unique<Calls>();
        library.Bind(calls->load, "IMG_Load");
        library.Bind(calls->savePng, "IMG_SavePNG");
        return calls;
    }

    const Calls& Library() { return BoundOnce(&Bind); }
} // namespace

// The temporary string lives until the call returns, which keeps the C string valid.
SDL_Surface* Load(const std::filesystem::path& file) { return Library().load(file.string().c_str()); }

int SavePng(SDL_Surface* surface, const std::filesystem::path& file) { return Library().savePng(surface, file.string().c_str()); }

} // namespace nv::ImageFiles

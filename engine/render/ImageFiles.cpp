#include "engine/render/ImageFiles.h"

#include "platform/SharedLibrary.h"

#include <SDL_image.h>

#include <mutex>

namespace nv::ImageFiles {

namespace {
    struct Calls {
        decltype(&IMG_Load) load = nullptr;
        decltype(&IMG_SavePNG) savePng = nullptr;
    };

    // Loaded once, never freed; a failure is tried again by the next picture.
    const Calls& Library()
    {
        static std::mutex mutex;
        static Calls* calls = nullptr;
        std::lock_guard lock(mutex);
        if (!calls) {
            const SharedLibrary library("libSDL2_image-2.0.so.0", "libsdl2-image-2.0-0");
            Calls bound;
            library.Bind(bound.load, "IMG_Load");
            library.Bind(bound.savePng, "IMG_SavePNG");
            calls = new Calls(bound);
        }
        return *calls;
    }
} // namespace

SDL_Surface* Load(const std::filesystem::path& file) { return Library().load(file.string().c_str()); }

int SavePng(SDL_Surface* surface, const std::filesystem::path& file) { return Library().savePng(surface, file.string().c_str()); }

} // namespace nv::ImageFiles

#pragma once

#include "engine/render/Renderer.h"

namespace nv {

// The surface of an OffscreenRenderer, held in a base that is built before and destroyed after
// the renderer drawing into it.
struct OffscreenRendererOutput {
    SdlSurfacePtr mOwnedSurface;
};

// Draws into a surface in memory with SDL's software renderer: screenshots, tests and headless
// runs. Needs no display and no SDL video subsystem.
class OffscreenRenderer : private OffscreenRendererOutput, public Renderer {
public:
    explicit OffscreenRenderer(int width = 540, int height = 960);
    ~OffscreenRenderer() override;

    // The colour of one output pixel of the last drawn frame.
    Color PixelAt(int x, int y);
    SDL_Surface* Surface() const { return mOwnedSurface.get(); }

protected:
    bool RetainsFrame() const override { return true; }
    SDL_Surface* PixelSurface() const override { return mOwnedSurface.get(); }

private:
    static SdlSurfacePtr CreateSurface(int width, int height);
    explicit OffscreenRenderer(SdlSurfacePtr surface);
};

} // namespace nv

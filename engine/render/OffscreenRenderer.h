#pragma once

#include "engine/render/Renderer.h"

namespace nv {

// Draws into a surface in memory with SDL's software renderer: screenshots, tests and headless
// runs. Needs no display and no SDL video subsystem.
class OffscreenRenderer : public Renderer {
public:
    explicit OffscreenRenderer(int width = 540, int height = 960);
    ~OffscreenRenderer() override;

    // The colour of one output pixel of the last drawn frame.
    Color PixelAt(int x, int y);
    SDL_Surface* Surface() const { return mSurface; }

protected:
    bool RetainsFrame() const override { return true; }

private:
    static SDL_Surface* CreateSurface(int width, int height);
    explicit OffscreenRenderer(SDL_Surface* surface);

    SDL_Surface* mSurface = nullptr;
};

} // namespace nv

/*
 * Opens the desktop window, creates the SDL renderer that draws into it and converts points
 * between window coordinates and the canvas. The window is made first, moved into the base, and
 * only then handed to CreateRenderer. Point conversion goes through output pixels in both
 * directions and reads the window size at each call, so it follows a resized window.
 */
#include "engine/render/WindowRenderer.h"

#include "platform/DebugLog.h"

#include <SDL.h>

#include <stdexcept>

namespace nv {

SdlWindowPtr WindowRenderer::CreateWindow(const Options& options)
{
    SdlWindowPtr window(SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
        options.width, options.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
    if (!window)
        throw std::runtime_error(std::string("cannot open a window: ") + SDL_GetError());
    return window;
}

SdlRendererPtr WindowRenderer::CreateRenderer(SDL_Window* window, MODE mode)
{
    SdlRendererPtr renderer;
    if (mode == MODE::ACCELERATED)
        renderer.reset(SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED));
    // Reached in SOFTWARE mode and also after a failed accelerated attempt; only a failure here
    // throws.
    if (!renderer)
        renderer.reset(SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE));
    if (!renderer)
        throw std::runtime_error(std::string("cannot create a renderer for the window: ") + SDL_GetError());
    return renderer;
}

WindowRenderer::WindowRenderer(const Options& options)
    : WindowRenderer(CreateWindow(options), options.mode)
{
}

WindowRenderer::WindowRenderer(SdlWindowPtr window, MODE mode)
    : WindowRendererOutput { std::move(window) }
    , Renderer(CreateRenderer(mOwnedWindow.get(), mode))
{
    SDL_SetWindowMinimumSize(Window(), 180, 320);
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(Handle(), &info) == 0)
        DebugLog::Log(std::string("window renderer: ") + info.name);
}

WindowRenderer::~WindowRenderer() = default;

void WindowRenderer::Present() { SDL_RenderPresent(Handle()); }

Vector2 WindowRenderer::WindowToCanvas(Vector2 windowPoint) const
{
    int ww = 0, wh = 0;
    SDL_GetWindowSize(Window(), &ww, &wh);
    // With a 540 wide window and 1080 output pixels sx is 2, so window x 100 becomes pixel 200. A
    // window size of zero falls back to a scale of 1 instead of dividing by it.
    const float sx = ww > 0 ? static_cast<float>(OutputWidth()) / ww : 1.0f;
    const float sy = wh > 0 ? static_cast<float>(OutputHeight()) / wh : 1.0f;
    return PixelsToCanvas({ windowPoint.x * sx, windowPoint.y * sy });
}

Vector2 WindowRenderer::CanvasToWindow(Vector2 canvas) const
{
    int ww = 0, wh = 0;
    SDL_GetWindowSize(Window(), &ww, &wh);
    const Vector2 px = CanvasToPixels(canvas);
    // The inverse scale: pixel 200 of 1080 in a 540 wide window gives 100.
    return { OutputWidth() > 0 ? px.x * ww / OutputWidth() : px.x, OutputHeight() > 0 ? px.y * wh / OutputHeight() : px.y };
}

void WindowRenderer::Minimize() { SDL_MinimizeWindow(Window()); }

} // namespace nv

#pragma once

#include "engine/render/Renderer.h"

#include <string>

struct SDL_Window;

namespace nv {

// The window of a WindowRenderer, held in a base that is built before and destroyed after the
// renderer drawing into it.
struct WindowRendererOutput {
    SdlWindowPtr mOwnedWindow;
};

// A resizable desktop window showing the canvas letterboxed to its 9:16 shape.
class WindowRenderer : private WindowRendererOutput, public Renderer {
public:
    enum class MODE { ACCELERATED, SOFTWARE };

    struct Options {
        int width = 540;
        int height = 960;
        std::string title = "Norvane Companion";
        MODE mode = MODE::ACCELERATED; // falls back to software when no accelerated driver exists
    };

    // Needs SDL_Init(SDL_INIT_VIDEO). Throws std::runtime_error with SDL's reason on failure.
    explicit WindowRenderer(const Options& options);
    ~WindowRenderer() override;

    void Present() override;
    SDL_Window* Window() const { return mOwnedWindow.get(); }
    // Mouse and touch positions come in window coordinates, which differ from output pixels on
    // high-density displays.
    Vector2 WindowToCanvas(Vector2 windowPoint) const;
    Vector2 CanvasToWindow(Vector2 canvas) const;
    void Minimize();

protected:
    // The software renderer draws into the window's surface, which keeps its pixels between
    // presents; a GPU back buffer does not.
    bool RetainsFrame() const override { return IsSoftware(); }

private:
    static SdlWindowPtr CreateWindow(const Options& options);
    static SdlRendererPtr CreateRenderer(SDL_Window* window, MODE mode);
    WindowRenderer(SdlWindowPtr window, MODE mode);
};

} // namespace nv

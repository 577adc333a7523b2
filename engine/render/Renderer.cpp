/*
 * Turns a draw list into one frame, redrawing as little of the output as it can. Draw first has
 * the compositor swap cached layers for tiles, then asks the damage tracker what changed, and from
 * that draws the whole output, draws only some rectangles, or skips the frame. The tracker's
 * memory of the last frame drives that choice, so each frame is compared before it is remembered.
 * Reading back or saving works on whatever the renderer currently holds.
 */
#include "engine/render/Renderer.h"

#include "engine/render/ImageFiles.h"

#include <SDL.h>

#include <stdexcept>
#include <string>

namespace nv {

SDL_Renderer* Renderer::Checked(const SdlRendererPtr& renderer)
{
    // Runs while mRaster is being initialized, so an empty handle throws before any other member
    // gets the pointer.
    if (!renderer)
        throw std::runtime_error(std::string("cannot create a renderer: ") + SDL_GetError());
    return renderer.get();
}

Renderer::Renderer(SdlRendererPtr renderer)
    : mRenderer(std::move(renderer))
    , mRaster(Checked(mRenderer), mGeometry)
    , mTracker(mGeometry)
    , mLayers(mRenderer.get(), mGeometry, mRaster, mTracker)
{
    UpdateOutputSize();
}

Renderer::~Renderer() = default;

void Renderer::UpdateOutputSize()
{
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(Handle(), &w, &h);
    mGeometry.SetOutputSize(w, h);
}

void Renderer::Draw(const DrawList& raw, Color background, Color letterbox)
{
    // Read anew each frame and before composing, since layer tiles and damage rectangles are
    // measured in output pixels.
    UpdateOutputSize();
    ++mFrameNumber;
    mLayers.SetRetainsFrame(RetainsFrame());
    mRaster.SetSurface(PixelSurface());
    const DrawList& list = mLayers.ComposeLayers(raw, background, letterbox, mFrameNumber);
    // An output that keeps its pixels between frames only needs the parts that changed.
    std::optional<DamageRegion> damage;
    const bool retained = RetainsFrame() && mTracker.ShowsLastFrame(background, letterbox);
    // If the inexact region is unknown, damage stays unset and the frame is drawn whole; if it is
    // known but empty, only the changed commands count.
    if (mTracker.LastComposed() && raw.Layers().empty()) {
        // The layers just came off: the output shows the last frame's commands, drawn directly
        // except where their composite may have differed.
        if (retained && mTracker.LastComposedInexact()) {
            damage = mTracker.DamageSinceRaw(raw);
            if (damage)
                damage->Add(*mTracker.LastComposedInexact());
            damage = mTracker.WithinLimit(std::move(damage));
        }
    } else if (retained) {
        damage = mTracker.Damage(list);
    }
    // Must follow the damage queries above, which compare against the previous frame's records.
    mTracker.RememberRaw(raw);
    mTracker.RememberAsked(!raw.Layers().empty(), background, letterbox);
    mTracker.SetLastComposed(!raw.Layers().empty(), mLayers.ComposedInexact());
    mLastDrawn.clear();
    // An empty region means nothing changed, while no region at all means the change is unknown
    // and everything is drawn.
    if (damage && damage->Empty()) {
        ++mSkippedFrames;
        if (RetainsFrame())
            mTracker.Remember(list, background, letterbox);
        mRaster.EndFrame();
        return;
    }
    if (!damage) {
        ++mFullFrames;
        mLastDrawn.push_back({ 0, 0, static_cast<float>(OutputWidth()), static_cast<float>(OutputHeight()) });
        // The bounds may be left over from an earlier frame here; without an area DrawArea never
        // reads them.
        DrawArea(list, std::nullopt, background, letterbox, mBoundsBuffer);
    } else {
        ++mPartialFrames;
        // Each rectangle is cleared and drawn over on its own; the commands' bounds are found
        // once for all of them.
        const auto& commands = list.Commands();
        mBoundsBuffer.resize(commands.size());
        for (size_t i = 0; i < commands.size(); ++i)
            mBoundsBuffer[i] = mGeometry.PixelBounds(commands[i]);
        for (const Rect& area : damage->Rects()) {
            mLastDrawn.push_back(area);
            DrawArea(list, area, background, letterbox, mBoundsBuffer);
        }
    }
    EndFrame(list, background, letterbox);
}

void Renderer::DrawArea(const DrawList& list, const std::optional<Rect>& area, Color background, Color letterbox,
    const std::vector<Rect>& bounds)
{
    mRaster.SetArea(area);
    mRaster.ClearOutput(background, letterbox);
    const auto& commands = list.Commands();
    for (size_t i = 0; i < commands.size(); ++i) {
        // Unchanged commands that reach into the area are drawn too, because the clear has just
        // erased them there.
        if (area && !CanvasGeometry::Overlaps(bounds[i], *area))
            continue;
        mRaster.DrawOne(commands[i]);
    }
}

void Renderer::EndFrame(const DrawList& list, Color background, Color letterbox)
{
    SDL_RenderSetClipRect(Handle(), nullptr);
    // The clip was reset through SDL directly, so the rasterizer's remembered one no longer holds.
    mRaster.ForgetClip();
    mRaster.SetArea(std::nullopt);
    if (RetainsFrame())
        mTracker.Remember(list, background, letterbox);
    mRaster.DropUnusedTextures();
    mRaster.EndFrame();
}

void Renderer::Invalidate() { mTracker.Invalidate(); }

void Renderer::Present() { SDL_RenderFlush(Handle()); }

SdlSurfacePtr Renderer::ReadFrame()
{
    // RGBA32 fixes the byte order as R, G, B, A on any endianness.
    SdlSurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, OutputWidth(), OutputHeight(), 32, SDL_PIXELFORMAT_RGBA32));
    if (!surface)
        throw std::runtime_error(std::string("cannot create a surface: ") + SDL_GetError());
    // For a window, read before Present, as a buffer swap may leave the back buffer undefined.
    if (SDL_RenderReadPixels(Handle(), nullptr, SDL_PIXELFORMAT_RGBA32, surface->pixels, surface->pitch) != 0)
        throw std::runtime_error(std::string("cannot read the frame: ") + SDL_GetError());
    return surface;
}

void Renderer::SavePng(const std::filesystem::path& file)
{
    const SdlSurfacePtr surface = ReadFrame();
    if (ImageFiles::SavePng(surface.get(), file) != 0)
        throw std::runtime_error("cannot write " + file.string() + ": " + SDL_GetError());
}

} // namespace nv

#pragma once

#include "engine/render/CanvasGeometry.h"
#include "engine/render/DamageRegion.h"
#include "engine/render/DrawList.h"

#include <optional>
#include <vector>

namespace nv {

// Remembers what the output shows and finds the output pixels where the next frame differs:
// command by command, as a few rectangles.
class DamageTracker {
public:
    explicit DamageTracker(const CanvasGeometry& geometry)
        : mGeometry(geometry)
    {
    }

    static bool SameCommand(const DrawCommand& before, unsigned beforeVersion, const DrawCommand& now);
    static std::vector<unsigned> VersionsOf(const std::vector<DrawCommand>& commands);

    // Whether the output still shows the last frame drawn, at this size and in these colours.
    bool ShowsLastFrame(Color background, Color letterbox) const;
    // Output pixels to redraw for `list` (drawn directly, after the last frame): an empty region
    // when nothing changed, none for everything.
    std::optional<DamageRegion> Damage(const DrawList& list) const;
    // The same for the last raw list, before its layers were composed.
    std::optional<DamageRegion> DamageSinceRaw(const DrawList& raw) const;
    // Output pixels where `now` differs from `before`, command by command.
    DamageRegion ChangedArea(const DrawCommand* before, const unsigned* beforeVersions, const DrawCommand* now, size_t count) const;
    // None (everything) past about half the output.
    std::optional<DamageRegion> WithinLimit(std::optional<DamageRegion> damage) const;

    // The frame drawn (as composed), kept when the output keeps its pixels.
    void Remember(const DrawList& list, Color background, Color letterbox);
    // The frame as asked for, kept every frame: the first frame with a layer compares with the
    // one before it.
    void RememberRaw(const DrawList& list);
    // What else the last Draw was asked for, for Shows.
    void RememberAsked(bool layers, Color background, Color letterbox) { mShown = { true, layers, background, letterbox }; }
    // Whether the output already shows `list` as the last Draw left it; false after Invalidate.
    bool Shows(const DrawList& list, Color background, Color letterbox) const;
    // The next frame is drawn whole.
    void Invalidate();

    bool LastValid() const { return mLastValid; }
    const std::vector<DrawCommand>& LastRaw() const { return mLastRaw; }
    const std::vector<unsigned>& LastRawVersions() const { return mLastRawVersions; }

    // Whether the last frame was composed from layers, and the output pixels where it may differ
    // from the last raw list drawn directly (an empty region when nowhere, none when unknown).
    bool LastComposed() const { return mLastComposed; }
    const std::optional<DamageRegion>& LastComposedInexact() const { return mLastComposedInexact; }
    void SetLastComposed(bool composed, std::optional<DamageRegion> inexact)
    {
        mLastComposed = composed;
        mLastComposedInexact = std::move(inexact);
    }

private:
    const CanvasGeometry& mGeometry;
    std::vector<DrawCommand> mLast; // the last frame drawn, for finding what changed
    std::vector<unsigned> mLastVersions;
    std::vector<DrawCommand> mLastRaw; // the last frame as asked for, before layers were composed
    std::vector<unsigned> mLastRawVersions;
    int mLastWidth = 0;
    int mLastHeight = 0;
    Color mLastBackground;
    Color mLastLetterbox;
    bool mLastValid = false;
    bool mLastComposed = false;
    std::optional<DamageRegion> mLastComposedInexact;
    struct Shown {
        bool valid = false;
        bool layers = false;
        Color background;
        Color letterbox;
    } mShown;
};

} // namespace nv

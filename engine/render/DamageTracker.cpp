/*
 * Finds what to redraw by pairing the commands of two frames by index and collecting the pixel
 * bounds of the pairs that differ. Two snapshots feed this: the frame as drawn, for Damage, and
 * the frame as asked for, for DamageSinceRaw and Shows. Damage does not look at output size or
 * colours, which ShowsLastFrame compares separately.
 */
#include "engine/render/DamageTracker.h"

#include "engine/render/Texture.h"

#include <cstring>

namespace nv {

bool DamageTracker::SameCommand(const DrawCommand& before, unsigned beforeVersion, const DrawCommand& now)
{
    // Both commands may share one texture object, so its earlier version has to come from outside.
    // Sizes are compared before memcmp, which reads that many vertices from both.
    return before.texture == now.texture && before.replace == now.replace && (!now.texture || now.texture->Version() == beforeVersion) && before.clip == now.clip
        && before.vertices.size() == now.vertices.size() && before.indices == now.indices
        && std::memcmp(before.vertices.data(), now.vertices.data(), now.vertices.size() * sizeof(DrawVertex)) == 0;
}

std::vector<unsigned> DamageTracker::VersionsOf(const std::vector<DrawCommand>& commands)
{
    std::vector<unsigned> versions(commands.size());
    for (size_t i = 0; i < commands.size(); ++i)
        versions[i] = commands[i].texture ? commands[i].texture->Version() : 0;
    return versions;
}

bool DamageTracker::ShowsLastFrame(Color background, Color letterbox) const
{
    return mLastValid && mLastWidth == mGeometry.OutputWidth() && mLastHeight == mGeometry.OutputHeight()
        && mLastBackground == background && mLastLetterbox == letterbox;
}

std::optional<DamageRegion> DamageTracker::Damage(const DrawList& list) const
{
    const auto& now = list.Commands();
    if (now.size() != mLast.size())
        return std::nullopt;
    // Unlike DamageSinceRaw, gives up on a partial redraw when too much changed.
    return WithinLimit(ChangedArea(mLast.data(), mLastVersions.data(), now.data(), now.size()));
}

std::optional<DamageRegion> DamageTracker::DamageSinceRaw(const DrawList& raw) const
{
    const auto& now = raw.Commands();
    if (now.size() != mLastRaw.size())
        return std::nullopt;
    return ChangedArea(mLastRaw.data(), mLastRawVersions.data(), now.data(), now.size());
}

DamageRegion DamageTracker::ChangedArea(const DrawCommand* before, const unsigned* beforeVersions, const DrawCommand* now, size_t count) const
{
    DamageRegion area;
    for (size_t i = 0; i < count; ++i) {
        if (!SameCommand(before[i], beforeVersions[i], now[i])) {
            // Old and new places both count: a quad moving from x 0-10 to 50-60 must also be
            // erased at 0-10.
            area.Add(mGeometry.PixelBounds(before[i]));
            area.Add(mGeometry.PixelBounds(now[i]));
        }
    }
    return area;
}

std::optional<DamageRegion> DamageTracker::WithinLimit(std::optional<DamageRegion> damage) const
{
    // Past about half the output a partial redraw saves little and culls nothing.
    if (damage && damage->Area() > 0.5f * static_cast<float>(mGeometry.OutputWidth()) * static_cast<float>(mGeometry.OutputHeight()))
        return std::nullopt;
    return damage;
}

void DamageTracker::Remember(const DrawList& list, Color background, Color letterbox)
{
    // The copy shares ownership of the textures, so a new texture cannot take the address of a
    // remembered one and pass for it.
    mLast = list.Commands();
    mLastVersions = VersionsOf(mLast);
    mLastWidth = mGeometry.OutputWidth();
    mLastHeight = mGeometry.OutputHeight();
    mLastBackground = background;
    mLastLetterbox = letterbox;
    mLastValid = true;
}

void DamageTracker::RememberRaw(const DrawList& list)
{
    mLastRaw = list.Commands();
    mLastRawVersions = VersionsOf(mLastRaw);
}

void DamageTracker::Invalidate()
{
    mLastValid = false;
    // The raw snapshot stays for its other readers; Shows is held back by mShown.valid instead.
    mLast.clear();
    mShown.valid = false;
}

bool DamageTracker::Shows(const DrawList& list, Color background, Color letterbox) const
{
    // A cached layer may be drawn differently from one frame to the next while its list stays
    // the same (a layer that stopped is then drawn directly): it is never taken as shown.
    if (!mShown.valid || !list.Layers().empty() || mShown.layers || !(mShown.background == background)
        || !(mShown.letterbox == letterbox))
        return false;
    // An unknown difference counts as not shown. A changed command with empty bounds adds no
    // damage, so the list may still count as shown.
    const std::optional<DamageRegion> damage = DamageSinceRaw(list);
    return damage && damage->Empty();
}

} // namespace nv

/*
 * Keeps a set of rectangles apart: a new one is fused with whatever it touches, and while there
 * are too many, the pair whose joint box wastes least area is fused as well. Both steps end in
 * Insert, since a fused box can reach further neighbours. The queries then read the set directly.
 */
#include "engine/render/DamageRegion.h"

#include <algorithm>
#include <limits>

namespace nv {

bool DamageRegion::Touch(Rect a, Rect b) { return a.x <= b.xMax() && b.x <= a.xMax() && a.y <= b.yMax() && b.y <= a.yMax(); }

Rect DamageRegion::Union(Rect a, Rect b)
{
    const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const float x1 = std::max(a.xMax(), b.xMax()), y1 = std::max(a.yMax(), b.yMax());
    return { x0, y0, x1 - x0, y1 - y0 };
}

void DamageRegion::Insert(Rect r)
{
    // A merged rectangle may reach others it did not touch before; merge until it touches none.
    for (size_t i = 0; i < mRects.size();) {
        if (Touch(mRects[i], r)) {
            r = Union(mRects[i], r);
            mRects.erase(mRects.begin() + static_cast<std::ptrdiff_t>(i));
            // Rectangles already passed were tested against the smaller `r`; each restart follows
            // an erase, so the loop ends.
            i = 0;
        } else {
            ++i;
        }
    }
    mRects.push_back(r);
}

void DamageRegion::Add(Rect r)
{
    if (r.width <= 0 || r.height <= 0)
        return;
    Insert(r);
    while (mRects.size() > MAX_RECTS) {
        size_t bestA = 0, bestB = 1;
        float bestGrowth = std::numeric_limits<float>::max();
        for (size_t a = 0; a < mRects.size(); ++a) {
            for (size_t b = a + 1; b < mRects.size(); ++b) {
                // Area the joint box adds: 10x10 boxes at x 0 and 20 in one row give 300 - 200 =
                // 100.
                const float growth = AreaOf(Union(mRects[a], mRects[b])) - AreaOf(mRects[a]) - AreaOf(mRects[b]);
                if (growth < bestGrowth) {
                    bestGrowth = growth;
                    bestA = a;
                    bestB = b;
                }
            }
        }
        const Rect merged = Union(mRects[bestA], mRects[bestB]);
        // bestB is the larger index, so erasing it first keeps bestA valid.
        mRects.erase(mRects.begin() + static_cast<std::ptrdiff_t>(bestB));
        mRects.erase(mRects.begin() + static_cast<std::ptrdiff_t>(bestA));
        Insert(merged);
    }
}

void DamageRegion::Add(const DamageRegion& other)
{
    for (const Rect& r : other.mRects)
        Add(r);
}

float DamageRegion::Area() const
{
    float area = 0;
    for (const Rect& r : mRects)
        area += AreaOf(r);
    return area;
}

Rect DamageRegion::Bounds() const
{
    if (mRects.empty())
        return {};
    // Union does not skip empty rectangles: starting from a zero one would stretch the box to the
    // origin.
    Rect bounds = mRects.front();
    for (const Rect& r : mRects)
        bounds = Union(bounds, r);
    return bounds;
}

bool DamageRegion::Overlaps(Rect r) const
{
    if (r.width <= 0 || r.height <= 0)
        return false;
    return std::any_of(mRects.begin(), mRects.end(), [&](const Rect& d) {
        // Strict, unlike Touch: sharing only an edge is no overlap.
        return r.x < d.xMax() && d.x < r.xMax() && r.y < d.yMax() && d.y < r.yMax();
    });
}

} // namespace nv

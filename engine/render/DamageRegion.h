#pragma once

#include "engine/math/Geometry.h"

#include <cstddef>
#include <vector>

namespace nv {

// Output pixels to redraw, as a few rectangles that do not overlap: charts changing in three
// cards redraw three areas, not the box around all three.
class DamageRegion {
public:
    // More rectangles than this are merged, the pair that grows least first: every rectangle is
    // one more walk over the frame's commands.
    static constexpr size_t MAX_RECTS = 8;

    DamageRegion() = default;
    explicit DamageRegion(Rect r) { Add(r); }

    // Adds `r`, merged with every rectangle it overlaps or touches.
    void Add(Rect r);
    void Add(const DamageRegion& other);

    const std::vector<Rect>& Rects() const { return mRects; }
    bool Empty() const { return mRects.empty(); }
    // Pixels covered (the rectangles never overlap).
    float Area() const;
    // The smallest rectangle holding every one (empty when the region is).
    Rect Bounds() const;
    bool Overlaps(Rect r) const;

private:
    static bool Touch(Rect a, Rect b);
    static Rect Union(Rect a, Rect b);
    static float AreaOf(Rect r) { return r.width * r.height; }
    // Folds `r` into the rectangles, merging with those it touches until none does.
    void Insert(Rect r);

    std::vector<Rect> mRects;
};

} // namespace nv

#pragma once

#include "engine/math/Geometry.h"
#include "engine/render/DrawList.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace nv {

// Untextured commands that come back unchanged frame after frame (the cards' rounded, soft-edged
// backgrounds) kept as textures of their own pixels, so that the software renderer blits them
// instead of running its triangle filler over them every time the area is drawn. Which commands
// are worth it and how long they are kept is decided here; the rasterizer makes the textures.
class CommandCache {
public:
    // How a cached pixel reaches the output, as drawing the command would put it there.
    enum class KIND : uint8_t {
        NONE,  // the command leaves it as it is
        COPY,  // its opaque triangles decide it whatever lies beneath
        BLEND, // a soft edge's own colour blends over what lies beneath, as the triangle filler blends
        FILL,  // a translucent rectangle's colour blends, as SDL's rectangle fill blends
    };
    // A run of one row of the cached pixels.
    struct Span {
        int y = 0, x0 = 0, x1 = 0; // cached pixels
        KIND kind = KIND::NONE;
    };
    struct Entry {
        std::vector<DrawVertex> vertices;
        std::vector<int> indices;
        std::vector<uint32_t> texels; // ARGB8888, pixels.width a row; empty until made
        Rect pixels;                  // the output pixels they stand for
        std::vector<Span> spans;
        unsigned firstSeen = 0;
        unsigned lastUsed = 0;
        // Made and found to blend exactly as drawing the triangles directly does; a command
        // that does not (triangles overlapping within it, translucent rectangles) is drawn
        // directly for as long as it is remembered.
        bool exact = false;
        bool rejected = false;
    };

    // At most this many entries are made in one frame: each costs a few draws of its command.
    static constexpr int MADE_PER_FRAME = 4;

    // Whether the command is worth caching at all: enough triangles to cost the filler more
    // than a blit.
    static bool Worth(const DrawCommand& cmd);
    // The command's entry, new on first sight.
    Entry& Find(const DrawCommand& cmd, unsigned frame);
    // Whether an entry may still be made this frame; counts it when so.
    bool TakeMaking(unsigned frame);
    // Entries not used for a while go, and the oldest ones while the textures hold too many
    // pixels; everything goes when the output changes size.
    void EndFrame(unsigned frame, int outputWidth, int outputHeight);
    size_t Size() const { return mEntries.size(); }

    // The runs of each row of `kinds` (`width` a row), pixels the command leaves alone left out.
    static std::vector<Span> FindSpans(const std::vector<KIND>& kinds, int width, int height);
    // Blends `s` over `d` exactly as SDL's software blitter and triangle filler do (ARGB8888).
    static uint32_t Blend(uint32_t s, uint32_t d)
    {
        const uint32_t a = s >> 24;
        if (a == 0)
            return d;
        if (a == 255)
            return s;
        const auto channel = [a](uint32_t sc, uint32_t dc) { return (((sc * a) >> 8) + ((dc * (255 - a)) >> 8)) & 255; };
        return (channel(255, d >> 24) << 24) | (channel((s >> 16) & 255, (d >> 16) & 255) << 16)
            | (channel((s >> 8) & 255, (d >> 8) & 255) << 8) | channel(s & 255, d & 255);
    }
    // Blends `s` over `d` exactly as SDL's software rectangle fill does (ARGB8888).
    static uint32_t Fill(uint32_t s, uint32_t d)
    {
        const uint32_t a = s >> 24, inverse = 255 - a;
        const auto mul = [](uint32_t x, uint32_t y) { return (x * y) / 255; };
        const auto channel = [&](int shift) { return (mul((s >> shift) & 255, a) + mul(inverse, (d >> shift) & 255)) & 255; };
        return (((a + mul(inverse, d >> 24)) & 255) << 24) | (channel(16) << 16) | (channel(8) << 8) | channel(0);
    }
    // The entry's pixels over `out` (ARGB8888, `pitch` bytes a row, its top-left at output pixel
    // `origin`), within `clip` (output pixels).
    static void Composite(const Entry& entry, uint32_t* out, int pitch, int originX, int originY, Rect clip);

private:
    static uint64_t Key(const DrawCommand& cmd);
    // Fill over a run of pixels.
    static void FillRun(const uint32_t* s, uint32_t* d, int count);
    static bool Same(const Entry& entry, const DrawCommand& cmd);

    std::unordered_map<uint64_t, Entry> mEntries;
    unsigned mMakingFrame = 0;
    int mMade = 0;
    int mOutputWidth = 0;
    int mOutputHeight = 0;
};

} // namespace nv

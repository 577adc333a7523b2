#pragma once

#include "engine/math/Geometry.h"
#include "engine/render/DrawList.h"
#include "engine/render/SdlHandles.h"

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
    // A part of the texture: copied as it is where every texel is opaque, blended elsewhere.
    struct Piece {
        int x = 0, y = 0, width = 0, height = 0; // texture pixels
        bool replace = false;
    };
    struct Entry {
        std::vector<DrawVertex> vertices;
        std::vector<int> indices;
        SdlTexturePtr texture; // none until made
        Rect pixels;           // the output pixels the texture stands for
        std::vector<Piece> pieces;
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

    // The pieces of a texture (ARGB8888 texels, `width` a row): clear texels left out, opaque
    // spans wide enough to matter copied, the soft edges beside them blended. Rows are taken
    // together while they share most of their opaque span.
    static std::vector<Piece> FindPieces(const std::vector<uint32_t>& texels, int width, int height);

private:
    static uint64_t Key(const DrawCommand& cmd);
    static bool Same(const Entry& entry, const DrawCommand& cmd);

    std::unordered_map<uint64_t, Entry> mEntries;
    unsigned mMakingFrame = 0;
    int mMade = 0;
    int mOutputWidth = 0;
    int mOutputHeight = 0;
};

} // namespace nv

#include "engine/render/CommandCache.h"

#include <algorithm>
#include <cstring>

namespace nv {
namespace {

// Frames an entry stays without being drawn (hidden cards come back).
constexpr unsigned KEEP_FRAMES = 600;
// Entries remembered at most: commands that change every frame leave one each.
constexpr size_t MAX_ENTRIES = 256;
// Texture pixels kept at most, in outputs' worth.
constexpr float MAX_OUTPUTS = 3;

// Opaque spans narrower than this are blended with their row: a blit more costs more.
constexpr int MIN_COPY = 24;

uint64_t Mix(uint64_t hash, const void* data, size_t size)
{
    // Eight bytes at a time: the key is taken for every cacheable command of every frame.
    const auto* bytes = static_cast<const unsigned char*>(data);
    size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        uint64_t word;
        std::memcpy(&word, bytes + i, 8);
        hash = (hash ^ word) * 0x9E3779B97F4A7C15ull;
        hash ^= hash >> 29;
    }
    for (; i < size; ++i)
        hash = (hash ^ bytes[i]) * 1099511628211ull;
    return hash;
}

} // namespace

bool CommandCache::Worth(const DrawCommand& cmd)
{
    const size_t triangles = (cmd.indices.empty() ? cmd.vertices.size() : cmd.indices.size()) / 3;
    return !cmd.texture && triangles >= 8;
}

uint64_t CommandCache::Key(const DrawCommand& cmd)
{
    uint64_t hash = 14695981039346656037ull;
    hash = Mix(hash, cmd.vertices.data(), cmd.vertices.size() * sizeof(DrawVertex));
    hash = Mix(hash, cmd.indices.data(), cmd.indices.size() * sizeof(int));
    return hash;
}

bool CommandCache::Same(const Entry& entry, const DrawCommand& cmd)
{
    return entry.indices == cmd.indices && entry.vertices.size() == cmd.vertices.size()
        && std::memcmp(entry.vertices.data(), cmd.vertices.data(), cmd.vertices.size() * sizeof(DrawVertex)) == 0;
}

CommandCache::Entry& CommandCache::Find(const DrawCommand& cmd, unsigned frame)
{
    Entry& entry = mEntries[Key(cmd)];
    if (entry.vertices.empty() || !Same(entry, cmd)) {
        entry = {};
        entry.vertices = cmd.vertices;
        entry.indices = cmd.indices;
        entry.firstSeen = frame;
    }
    entry.lastUsed = frame;
    return entry;
}

bool CommandCache::TakeMaking(unsigned frame)
{
    if (mMakingFrame != frame) {
        mMakingFrame = frame;
        mMade = 0;
    }
    if (mMade >= MADE_PER_FRAME)
        return false;
    ++mMade;
    return true;
}

std::vector<CommandCache::Piece> CommandCache::FindPieces(const std::vector<uint32_t>& texels, int width, int height)
{
    struct Row {
        int first = 0, end = 0;     // texels not clear, [first, end)
        int copy0 = 0, copy1 = 0;   // the widest opaque span; empty when narrower than MIN_COPY
    };
    std::vector<Row> rows(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        const uint32_t* p = texels.data() + static_cast<size_t>(y) * width;
        Row& row = rows[static_cast<size_t>(y)];
        int first = 0, last = width;
        while (first < width && (p[first] >> 24) == 0)
            ++first;
        while (last > first && (p[last - 1] >> 24) == 0)
            --last;
        row.first = first;
        row.end = last;
        for (int x = first; x < last;) {
            if ((p[x] >> 24) != 255) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < last && (p[x] >> 24) == 255)
                ++x;
            if (x - start > row.copy1 - row.copy0) {
                row.copy0 = start;
                row.copy1 = x;
            }
        }
        if (row.copy1 - row.copy0 < MIN_COPY)
            row.copy0 = row.copy1 = 0;
    }
    std::vector<Piece> pieces;
    const auto blend = [&](int x0, int x1, int y0, int y1) {
        if (x1 > x0 && y1 > y0)
            pieces.push_back({ x0, y0, x1 - x0, y1 - y0, false });
    };
    for (int y = 0; y < height;) {
        // A band of rows: its texels [first, end) and the opaque span all of them share.
        int first = rows[static_cast<size_t>(y)].first, end = rows[static_cast<size_t>(y)].end;
        int copy0 = rows[static_cast<size_t>(y)].copy0, copy1 = rows[static_cast<size_t>(y)].copy1;
        int next = y + 1;
        for (; next < height; ++next) {
            const Row& row = rows[static_cast<size_t>(next)];
            const bool copying = copy1 > copy0, rowCopying = row.copy1 > row.copy0;
            if (copying != rowCopying)
                break;
            const int c0 = std::max(copy0, row.copy0), c1 = std::min(copy1, row.copy1);
            // Rows join while most of the band is still copied.
            if (copying && (c1 - c0 < MIN_COPY || (c1 - c0) * 4 < (copy1 - copy0) * 3))
                break;
            first = std::min(first, row.first);
            end = std::max(end, row.end);
            if (copying) {
                copy0 = c0;
                copy1 = c1;
            }
        }
        if (copy1 > copy0) {
            blend(first, copy0, y, next);
            pieces.push_back({ copy0, y, copy1 - copy0, next - y, true });
            blend(copy1, end, y, next);
        } else {
            blend(first, end, y, next);
        }
        y = next;
    }
    return pieces;
}

void CommandCache::EndFrame(unsigned frame, int outputWidth, int outputHeight)
{
    if (outputWidth != mOutputWidth || outputHeight != mOutputHeight) {
        mEntries.clear();
        mOutputWidth = outputWidth;
        mOutputHeight = outputHeight;
        return;
    }
    std::erase_if(mEntries, [&](const auto& e) { return frame - e.second.lastUsed > KEEP_FRAMES; });
    const auto pixels = [&] {
        float sum = 0;
        for (const auto& [key, e] : mEntries)
            if (e.texture)
                sum += e.pixels.width * e.pixels.height;
        return sum;
    };
    const float limit = MAX_OUTPUTS * static_cast<float>(outputWidth) * static_cast<float>(outputHeight);
    while (!mEntries.empty() && (mEntries.size() > MAX_ENTRIES || pixels() > limit)) {
        const auto oldest = std::min_element(mEntries.begin(), mEntries.end(),
            [](const auto& a, const auto& b) { return a.second.lastUsed < b.second.lastUsed; });
        mEntries.erase(oldest);
    }
}

} // namespace nv

/*
 * Remembers draw commands by the content of their geometry and blends the pixels made from them
 * into an output buffer. Find returns the entry, the caller fills its texels and spans (FindSpans)
 * once TakeMaking agrees, Composite draws it, and EndFrame evicts. Find, TakeMaking and EndFrame
 * must be given the same frame counter. A reference from Find may dangle after EndFrame, and
 * another command with the same key overwrites its entry.
 */
#include "engine/render/CommandCache.h"

#include <algorithm>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <cstring>

namespace nv {
namespace {

// Frames an entry stays without being drawn (hidden cards come back).
constexpr unsigned KEEP_FRAMES = 600;
// Entries remembered at most: commands that change every frame leave one each.
constexpr size_t MAX_ENTRIES = 256;
// Texture pixels kept at most, in outputs' worth.
constexpr float MAX_OUTPUTS = 3;

uint64_t Mix(uint64_t hash, const void* data, size_t size)
{
    // Eight bytes at a time: the key is taken for every cacheable command of every frame.
    const auto* bytes = static_cast<const unsigned char*>(data);
    // The tail goes byte by byte: 20 bytes are two words and four single bytes. The copy through
    // memcpy allows data of any alignment.
    size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        uint64_t word;
        std::memcpy(&word, bytes + i, 8);
        hash = (hash ^ word) * 0x9E3779B97F4A7C15ull;
        // Multiplication carries differences only towards the high bits; the shift brings them
        // back down.
        hash ^= hash >> 29;
    }
    for (; i < size; ++i)
        hash = (hash ^ bytes[i]) * 1099511628211ull;
    return hash;
}

} // namespace

bool CommandCache::Worth(const DrawCommand& cmd)
{
    // Without indices, every three vertices form a triangle. A plain quad has 6 indices, so 2
    // triangles, and is not cached; 24 indices are just enough.
    const size_t triangles = (cmd.indices.empty() ? cmd.vertices.size() : cmd.indices.size()) / 3;
    return !cmd.texture && triangles >= 8;
}

uint64_t CommandCache::Key(const DrawCommand& cmd)
{
    // The clip is left out of the key because Composite applies it at draw time, so a card keeps
    // its entry while its clip changes.
    uint64_t hash = 14695981039346656037ull;
    hash = Mix(hash, cmd.vertices.data(), cmd.vertices.size() * sizeof(DrawVertex));
    hash = Mix(hash, cmd.indices.data(), cmd.indices.size() * sizeof(int));
    return hash;
}

// Guards against two commands sharing a hash. The sizes are compared first so that memcmp stays
// within both arrays; the comparison is bitwise, so 0.0 and -0.0 count as different.
bool CommandCache::Same(const Entry& entry, const DrawCommand& cmd)
{
    return entry.indices == cmd.indices && entry.vertices.size() == cmd.vertices.size()
        && std::memcmp(entry.vertices.data(), cmd.vertices.data(), cmd.vertices.size() * sizeof(DrawVertex)) == 0;
}

CommandCache::Entry& CommandCache::Find(const DrawCommand& cmd, unsigned frame)
{
    Entry& entry = mEntries[Key(cmd)];
    // Empty vertices mark an entry the map has just inserted. On a hash collision the newcomer
    // takes the slot, and the texels and the rejected flag of the old command go with it.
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
    // The first call with a new frame number restarts the count; the fifth call within one frame
    // is refused.
    if (mMakingFrame != frame) {
        mMakingFrame = frame;
        mMade = 0;
    }
    if (mMade >= MADE_PER_FRAME)
        return false;
    ++mMade;
    return true;
}

// Spans stay within a row and x1 is exclusive: NONE NONE COPY COPY BLEND gives 2 to 4 COPY and 4
// to 5 BLEND. `kinds` must hold width * height values.
std::vector<CommandCache::Span> CommandCache::FindSpans(const std::vector<KIND>& kinds, int width, int height)
{
    std::vector<Span> spans;
    for (int y = 0; y < height; ++y) {
        const KIND* row = kinds.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
        for (int x = 0; x < width;) {
            const KIND kind = row[x];
            const int start = x;
            while (x < width && row[x] == kind)
                ++x;
            if (kind != KIND::NONE)
                spans.push_back({ y, start, x, kind });
        }
    }
    return spans;
}

void CommandCache::FillRun(const uint32_t* s, uint32_t* d, int count)
{
    // A translucent rectangle is one colour over many pixels: its terms are worked out once.
    // Each byte becomes term + floor(byte * inverse / 255); floor(v / 255) is
    // (v + 1 + (v >> 8)) >> 8 for every v a product of two bytes can be.
    int x = 0;
    while (x < count) {
        const uint32_t texel = s[x];
        const uint32_t a = texel >> 24, inverse = 255 - a;
        // For alpha 128 and red 200 the term is 200 * 128 / 255 = 100. Over red 50 the inverse 127
        // adds 6350 / 255 = 24, so 124 is stored.
        const uint32_t terms = (a << 24) | ((((texel >> 16) & 255) * a / 255) << 16) | ((((texel >> 8) & 255) * a / 255) << 8)
            | ((texel & 255) * a / 255);
        int end = x;
        while (end < count && s[end] == texel)
            ++end;
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi16(1);
        const __m128i scale = _mm_set1_epi16(static_cast<short>(inverse));
        const __m128i add = _mm_set1_epi32(static_cast<int>(terms));
        // The largest product, 255 * 255 = 65025, becomes 65280 after both additions, so the
        // unsigned 16-bit lanes do not overflow.
        const auto divide = [&](__m128i v) { return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(v, one), _mm_srli_epi16(v, 8)), 8); };
        const auto blend4 = [&](__m128i p) {
            const __m128i lo = divide(_mm_mullo_epi16(_mm_unpacklo_epi8(p, zero), scale));
            const __m128i hi = divide(_mm_mullo_epi16(_mm_unpackhi_epi8(p, zero), scale));
            // A term is at most a and the scaled pixel at most 255 - a, so the byte sums cannot
            // wrap.
            return _mm_add_epi8(_mm_packus_epi16(lo, hi), add);
        };
        // A card over the plain background meets the same pixel again and again: four of
        // those are a store of the result worked out once.
        __m128i same = _mm_set1_epi32(static_cast<int>(x < end ? d[x] : 0));
        __m128i sameOut = blend4(same);
        for (; x + 4 <= end; x += 4) {
            const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + x));
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(p, same)) == 0xFFFF) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), sameOut);
                continue;
            }
            const __m128i out = blend4(p);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), out);
            // The next run of equal pixels is most likely this one's last pixel.
            same = _mm_shuffle_epi32(p, _MM_SHUFFLE(3, 3, 3, 3));
            sameOut = _mm_shuffle_epi32(out, _MM_SHUFFLE(3, 3, 3, 3));
        }
#endif
        // Takes the last pixels of the run, fewer than four with SSE2 and the whole run without
        // it, by the same formula, so both builds give equal pixels.
        for (; x < end; ++x) {
            const uint32_t p = d[x];
            uint32_t out = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                const uint32_t v = ((p >> shift) & 255) * inverse;
                out |= ((((terms >> shift) & 255) + ((v + 1 + (v >> 8)) >> 8)) & 255) << shift;
            }
            d[x] = out;
        }
    }
}

// Writes are bounded by `clip` alone, so it must lie within the buffer behind `out`.
void CommandCache::Composite(const Entry& entry, uint32_t* out, int pitch, int originX, int originY, Rect clip)
{
    const int width = static_cast<int>(entry.pixels.width);
    const int left = static_cast<int>(entry.pixels.x), top = static_cast<int>(entry.pixels.y);
    const int cx0 = static_cast<int>(clip.x), cy0 = static_cast<int>(clip.y);
    const int cx1 = static_cast<int>(clip.xMax()), cy1 = static_cast<int>(clip.yMax());
    for (const Span& span : entry.spans) {
        const int y = top + span.y;
        if (y < cy0 || y >= cy1)
            continue;
        // With left 10, a span from 2 to 8 covers 12 to 18; a clip starting at 14 cuts it to 14 to
        // 18, and reading starts at cached column 4.
        const int x0 = std::max(left + span.x0, cx0), x1 = std::min(left + span.x1, cx1);
        if (x1 <= x0)
            continue;
        const uint32_t* s = entry.texels.data() + static_cast<size_t>(span.y) * width + (x0 - left);
        // The pitch counts bytes, so the row is stepped on a byte pointer before the column is
        // added in pixels.
        uint32_t* d = reinterpret_cast<uint32_t*>(reinterpret_cast<unsigned char*>(out) + static_cast<ptrdiff_t>(y - originY) * pitch)
            + (x0 - originX);
        switch (span.kind) {
        case KIND::COPY:
            std::memcpy(d, s, static_cast<size_t>(x1 - x0) * sizeof(uint32_t));
            break;
        case KIND::BLEND:
            for (int x = 0; x < x1 - x0; ++x)
                d[x] = Blend(s[x], d[x]);
            break;
        case KIND::FILL:
            FillRun(s, d, x1 - x0);
            break;
        case KIND::NONE:
            break;
        }
    }
}

void CommandCache::EndFrame(unsigned frame, int outputWidth, int outputHeight)
{
    // Keys are made from canvas positions and would still match after a resize, but the texels are
    // output pixels at the old scale.
    if (outputWidth != mOutputWidth || outputHeight != mOutputHeight) {
        mEntries.clear();
        mOutputWidth = outputWidth;
        mOutputHeight = outputHeight;
        return;
    }
    // The unsigned difference stays right when the frame counter wraps. An entry last used in
    // frame 100 survives frame 700 and goes in frame 701.
    std::erase_if(mEntries, [&](const auto& e) { return frame - e.second.lastUsed > KEEP_FRAMES; });
    const auto pixels = [&] {
        float sum = 0;
        for (const auto& [key, e] : mEntries)
            if (!e.texels.empty())
                sum += e.pixels.width * e.pixels.height;
        return sum;
    };
    const float limit = MAX_OUTPUTS * static_cast<float>(outputWidth) * static_cast<float>(outputHeight);
    // The sum is taken again after each removal, because the oldest entry may hold no texels and
    // free no pixels. Entries used this frame can go too once nothing older is left.
    while (!mEntries.empty() && (mEntries.size() > MAX_ENTRIES || pixels() > limit)) {
        const auto oldest = std::min_element(mEntries.begin(), mEntries.end(),
            [](const auto& a, const auto& b) { return a.second.lastUsed < b.second.lastUsed; });
        mEntries.erase(oldest);
    }
}

} // namespace nv

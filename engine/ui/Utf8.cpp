/*
 * Steps through, counts and filters UTF-8 text by byte offset. One strict check of the sequence at
 * an offset underlies everything: forward steps, backward steps and filtering all use it, and
 * counting and indexing repeat the forward step. A malformed byte is stepped over singly, while
 * filtering drops it.
 */
#include "engine/ui/Utf8.h"

namespace nv::Utf8 {

namespace {

    // Length of the well-formed sequence starting at `offset`, or 0 when it is malformed.
    size_t SequenceLength(std::string_view text, size_t offset)
    {
        // Reads without a bounds check, so offset must be below text.size().
        auto b0 = static_cast<unsigned char>(text[offset]);
        size_t len = 0;
        if (b0 < 0x80)
            return 1;
        // 0xC0 and 0xC1 could only begin overlong forms of ASCII, so they are refused here.
        if ((b0 & 0xE0) == 0xC0 && b0 >= 0xC2)
            len = 2;
        else if ((b0 & 0xF0) == 0xE0)
            len = 3;
        else if ((b0 & 0xF8) == 0xF0 && b0 <= 0xF4)
            len = 4;
        else
            return 0;
        // Must precede the loop below, which reads every continuation byte.
        if (offset + len > text.size())
            return 0;
        for (size_t i = 1; i < len; ++i)
            if ((static_cast<unsigned char>(text[offset + i]) & 0xC0) != 0x80)
                return 0;
        auto b1 = static_cast<unsigned char>(text[offset + 1]);
        // Overlong forms, surrogates and code points above U+10FFFF.
        if (len == 3 && ((b0 == 0xE0 && b1 < 0xA0) || (b0 == 0xED && b1 >= 0xA0)))
            return 0;
        // F0 needs a second byte of at least 0x90 to reach U+10000; F4 90 would already be
        // U+110000.
        if (len == 4 && ((b0 == 0xF0 && b1 < 0x90) || (b0 == 0xF4 && b1 >= 0x90)))
            return 0;
        return len;
    }

} // namespace

size_t NextBoundary(std::string_view text, size_t offset)
{
    if (offset >= text.size())
        return text.size();
    size_t len = SequenceLength(text, offset);
    // Advances at least one byte, which is what lets the loops over a text end.
    return offset + (len == 0 ? 1 : len);
}

size_t PrevBoundary(std::string_view text, size_t offset)
{
    if (offset == 0)
        return 0;
    if (offset > text.size())
        offset = text.size();
    // Walk back over at most three continuation bytes and accept the lead only when its sequence
    // ends exactly here.
    for (size_t back = 1; back <= 4 && back <= offset; ++back) {
        size_t start = offset - back;
        auto b = static_cast<unsigned char>(text[start]);
        if ((b & 0xC0) != 0x80) {
            size_t len = SequenceLength(text, start);
            if (len == back)
                return start;
            // The lead does not reach the offset, so the last byte is a stray. For C3 A9 A9 at
            // offset 3, the lead C3 is three back but its length is 2, so the answer is 2.
            break;
        }
    }
    return offset - 1;
}

size_t CountCodePoints(std::string_view text)
{
    size_t count = 0;
    for (size_t i = 0; i < text.size(); i = NextBoundary(text, i))
        ++count;
    return count;
}

size_t OffsetOfCodePoint(std::string_view text, size_t index)
{
    size_t offset = 0;
    for (size_t i = 0; i < index && offset < text.size(); ++i)
        offset = NextBoundary(text, offset);
    return offset;
}

std::string Sanitize(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        size_t len = SequenceLength(text, i);
        if (len == 0) {
            // Skips one byte only, so in E2 41 the "A" after the broken lead is kept.
            ++i;
            continue;
        }
        auto b0 = static_cast<unsigned char>(text[i]);
        if (len == 1 && (b0 < 0x20 || b0 == 0x7F)) {
            ++i;
            continue;
        }
        out.append(text.substr(i, len));
        i += len;
    }
    return out;
}

} // namespace nv::Utf8

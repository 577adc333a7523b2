#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace nv::Utf8 {

// Byte offsets are always kept on code point boundaries; malformed bytes count as one code point
// each so that editing never loops or splits a sequence.
size_t NextBoundary(std::string_view text, size_t offset);
size_t PrevBoundary(std::string_view text, size_t offset);
size_t CountCodePoints(std::string_view text);
// Byte offset of the code point with the given index (text.size() past the end).
size_t OffsetOfCodePoint(std::string_view text, size_t index);
// Drops malformed sequences and control characters (line breaks included): what a one-line
// field accepts from typed or pasted input.
std::string Sanitize(std::string_view text);

} // namespace nv::Utf8

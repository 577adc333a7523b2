/*
 * Does the work behind the record templates that needs no template: appending single JSON values
 * to an output string and parsing text into a value tree. The append functions write straight to
 * the caller's string, so a record is written front to back in one pass. Reading goes the other
 * way: the text is first scanned for nesting depth, and then handed to the library with exceptions
 * turned off. Nothing here keeps state between calls.
 */
#include "platform/json/JsonRecord.h"

#include <charconv>
#include <cmath>

namespace nv {
namespace {

// Our records nest three levels at most; anything far deeper is hostile input.
constexpr int MAX_DEPTH = 64;

// Counts brackets outside strings and checks nothing else: 64 open brackets pass, and the 65th
// ends the scan. Mismatched brackets are left to the parser, which rejects the text at a stray
// closing one.
bool WithinDepth(std::string_view text)
{
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (char c : text) {
        if (inString) {
            // The byte after a backslash is skipped whatever it is, so an escaped quote does not
            // end the string, and a quote after an escaped backslash does.
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > MAX_DEPTH)
                return false;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

// Length of the valid UTF-8 sequence at the start of `text`, or 0.
size_t Utf8Length(std::string_view text)
{
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    size_t length = 0;
    uint32_t min = 0;
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        min = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        min = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        min = 0x10000;
    } else {
        return 0;
    }
    if (text.size() < length)
        return 0;
    // Keeps the payload bits of the lead byte: five for length 2, four for 3, three for 4. E2 82
    // AC starts as 0x2, becomes 0x82, then 0x20AC.
    uint32_t code = lead & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (byte(i) & 0x3F);
    }
    // Refuses overlong forms, such as E0 80 80 (0, below 0x800), and the surrogate range.
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

} // namespace

namespace json_detail {

void AppendString(std::string& out, std::string_view text)
{
    static constexpr char HEX[] = "0123456789abcdef";
    out += '"';
    size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            const size_t length = Utf8Length(text.substr(i));
            if (length == 0) {
                out += "\xEF\xBF\xBD";
                // Moves on by a single byte, so a valid character right after a broken one is
                // still kept.
                ++i;
            } else {
                out.append(text.data() + i, length);
                i += length;
            }
            continue;
        }
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                out += "\\u00";
                out += HEX[c >> 4];
                out += HEX[c & 0xF];
            } else {
                out += static_cast<char>(c);
            }
        }
        ++i;
    }
    out += '"';
}

void AppendInteger(std::string& out, int64_t value)
{
    // The longest value, -9223372036854775808, takes 20 characters, so the conversion cannot run
    // out of room and its error code needs no check.
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

void AppendUnsigned(std::string& out, uint64_t value)
{
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

void AppendFloat(std::string& out, double value)
{
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    // nlohmann's own formatter, so that both writers give the same text.
    nlohmann::ordered_json number(value);
    out += number.dump();
}

} // namespace json_detail

nlohmann::ordered_json Json::Parse(std::string_view text)
{
    if (text.empty() || !WithinDepth(text))
        return nlohmann::ordered_json(nlohmann::ordered_json::value_t::discarded);
    return nlohmann::ordered_json::parse(text.begin(), text.end(), nullptr, false);
}

} // namespace nv

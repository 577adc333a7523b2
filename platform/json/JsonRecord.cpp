#include "platform/json/JsonRecord.h"

namespace nv {
namespace {

// Our records nest three levels at most; anything far deeper is hostile input.
constexpr int MAX_DEPTH = 64;

bool WithinDepth(std::string_view text)
{
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (char c : text) {
        if (inString) {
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

} // namespace

nlohmann::ordered_json Json::Parse(std::string_view text)
{
    if (text.empty() || !WithinDepth(text))
        return nlohmann::ordered_json(nlohmann::ordered_json::value_t::discarded);
    return nlohmann::ordered_json::parse(text.begin(), text.end(), nullptr, false);
}

} // namespace nv

/*
 * Turns record vectors into compact JSON array text without keeping any state. Origin records hold
 * only numbers and are appended by hand to one string, while sleep records go through the JSON
 * library, which escapes their text.
 */
#include "tools/account-server/StoreText.h"

#include <nlohmann/json.hpp>

#include <charconv>

namespace nv::account::StoreText {
namespace {

// The buffer outsizes the longest 64-bit integer (20 characters) and shortest-form double (24), so
// the error code is not checked.
template <class T>
void Append(std::string& out, T value)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

} // namespace

std::string OriginJson(const std::vector<OriginData>& records)
{
    std::string out;
    // Only a size hint: keys and punctuation take about 69 bytes a record, leaving some 41 for
    // digits.
    out.reserve(records.size() * 110 + 2);
    out += '[';
    for (const OriginData& r : records) {
        // A length above 1 means a record already follows the bracket.
        if (out.size() > 1)
            out += ',';
        out += "{\"date_time\":";
        Append(out, r.date_time);
        out += ",\"rate\":";
        Append(out, r.rate);
        out += ",\"step\":";
        Append(out, r.step);
        out += ",\"sport\":";
        Append(out, r.sport);
        out += ",\"high\":";
        Append(out, r.high);
        out += ",\"low\":";
        Append(out, r.low);
        // Written as the double the float widens to, so the stored value is the one bound before.
        out += ",\"cal\":";
        // Without the cast, 0.1f would print as 0.1 instead of 0.10000000149011612.
        Append(out, static_cast<double>(r.cal));
        out += ",\"dis\":";
        Append(out, static_cast<double>(r.dis));
        out += '}';
    }
    out += ']';
    return out;
}

std::string SleepJson(const std::vector<SleepData>& records)
{
    // Starting from an explicit array makes empty input give [] rather than null.
    nlohmann::json array = nlohmann::json::array();
    for (const SleepData& r : records)
        array.push_back({ { "date", r.date }, { "sleep_down", r.sleep_down }, { "sleep_quality", r.sleep_quality },
            { "wake_count", r.wake_count }, { "deep_sleep_time", r.deep_sleep_time },
            { "low_sleep_time", r.low_sleep_time }, { "all_sleep_time", r.all_sleep_time },
            { "sleep_line", r.sleep_line }, { "sleep_up", r.sleep_up } });
    // Invalid UTF-8 in a sleep line is kept as replacement characters rather than refused.
    return array.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

} // namespace nv::account::StoreText

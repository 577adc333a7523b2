#include "stress/screens/HeartDataWithTimeStamp.h"

#include <cctype>
#include <charconv>
#include <string>

namespace nv {

namespace {
    // A float in the general form with up to seven significant digits, whatever the locale.
    std::string GeneralNumber(float value)
    {
        char buffer[32];
        auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 7);
        if (ec != std::errc())
            return "0";
        std::string text(buffer, end);
        for (char& c : text)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return text;
    }
} // namespace

std::string HeartDataWithTimeStamp::ToCSV() const
{
    return GeneralNumber(time) + " ," + std::to_string(data) + " ," + band::ToString(status);
}

} // namespace nv

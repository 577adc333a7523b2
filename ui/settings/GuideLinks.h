#pragma once

#include <string>
#include <string_view>

namespace nv {

// The guide addresses of the deployment settings ("guide_video_urls", keys "1" to "4"). A value
// with a scheme (https://…) is used as it is. Any other value is a page among the assets, where
// "{lang}" stands for the phone's localization column ("japanese", "english", …): the page in
// that language when the assets have it, else the English one; it becomes a file: address.
class GuideLinks {
public:
    static constexpr const char* FALLBACK_LANGUAGE = "english";

    // Empty when the number has no address or its page is missing.
    static std::string Resolve(int number);
    // The same for one configured value and language column.
    static std::string ResolveValue(std::string_view value, std::string_view languageColumn);
};

} // namespace nv

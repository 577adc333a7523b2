/*
 * Checks how a locale code is turned into the name of a language column, and which source of the
 * code wins when several are set.
 */
#include "platform/services/AppLanguage.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace nv {
namespace {

TEST(AppLanguageTest, LocaleCodesMapToColumns)
{
    // The encoding after the dot and the modifier after @ do not matter. For Chinese the region or
    // script decides: TW, HK and Hant give traditional, while CN, SG and a bare zh give
    // simplified. Anything without a column, such as pt_BR, C or an empty code, falls back to
    // english.
    const std::pair<const char*, const char*> table[] = {
        { "ja_JP.UTF-8", "japanese" },
        { "en_US.UTF-8", "english" },
        { "zh_CN.UTF-8", "chinesesimplified" },
        { "zh_SG", "chinesesimplified" },
        { "zh", "chinesesimplified" },
        { "zh_TW.UTF-8", "chinesetraditional" },
        { "zh_HK", "chinesetraditional" },
        { "zh-Hant", "chinesetraditional" },
        { "ko_KR.UTF-8", "korean" },
        { "fr_FR.UTF-8", "french" },
        { "de_DE@euro", "german" },
        { "it_IT", "italian" },
        { "es_MX.UTF-8", "spanish" },
        { "ru_RU.UTF-8", "russian" },
        { "id_ID", "indonesian" },
        { "vi_VN", "vietnamese" },
        { "ms_MY.UTF-8", "malay" },
        { "th_TH.UTF-8", "thai" },
        { "THAI", "thai" }, // a column name, as --lang takes it
        { "japanese", "japanese" },
        { "pt_BR.UTF-8", "english" },
        { "C", "english" },
        { "POSIX", "english" },
        { "", "english" },
    };
    for (const auto& [code, column] : table)
        EXPECT_EQ(AppLanguage::ColumnFromCode(code), column) << code;
}

TEST(AppLanguageTest, FlagWinsOverTheEnvironment)
{
    // Empty variables count as unset, so LANG decides first. Each later step sets a stronger one:
    // LC_MESSAGES beats LANG, and LC_ALL beats both.
    setenv("LC_ALL", "", 1);
    setenv("LC_MESSAGES", "", 1);
    setenv("LANG", "th_TH.UTF-8", 1);
    EXPECT_EQ(AppLanguage::Column(), "thai");
    setenv("LC_MESSAGES", "ko_KR.UTF-8", 1);
    EXPECT_EQ(AppLanguage::Column(), "korean");
    setenv("LC_ALL", "fr_FR.UTF-8", 1);
    EXPECT_EQ(AppLanguage::Column(), "french");
    AppLanguage::SetOverride("ja");
    EXPECT_EQ(AppLanguage::Code(), "ja");
    EXPECT_EQ(AppLanguage::Column(), "japanese");
    // An empty override removes the flag, and LC_ALL decides again.
    AppLanguage::SetOverride("");
    EXPECT_EQ(AppLanguage::Column(), "french");
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    unsetenv("LANG");
    EXPECT_EQ(AppLanguage::Code(), "C");
    EXPECT_EQ(AppLanguage::Column(), "english");
}

} // namespace
} // namespace nv

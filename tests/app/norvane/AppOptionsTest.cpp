/*
 * Checks how command-line arguments become an AppOptions, without starting the application. The
 * argument lists go straight to Parse, beginning at the first flag with no program name, and its
 * result pairs the options with an error text that is empty on success. Bad input is therefore
 * judged by that text, and good input by the fields. The usage text is checked separately for its
 * language names.
 */
#include "app/norvane/AppOptions.h"

#include <gtest/gtest.h>

namespace nv {
namespace {

TEST(AppOptionsTest, ReadsEveryFlag)
{
    // Both ways of giving a value are mixed here: --ca-file joins it with an equals sign, the
    // other flags take it from the next argument.
    const auto r = AppOptions::Parse({ "--size", "720x1280", "--data-dir", "/tmp/d", "--lang", "thai", "--server",
        "https://127.0.0.1:9443", "--ca-file=/tmp/ca.pem", "--headless", "--frames", "5", "--screenshot", "s.png", "--log",
        "--log-health", "--frame-stats", "--scene", "Gallery", "--script", "demo.txt", "--assets", "/tmp/a", "--theme", "dark" });
    ASSERT_EQ(r.error, "");
    const AppOptions& o = r.options;
    EXPECT_EQ(o.width, 720);
    EXPECT_EQ(o.height, 1280);
    EXPECT_EQ(o.dataDir, "/tmp/d");
    EXPECT_EQ(o.lang, "thai");
    EXPECT_EQ(o.server, "https://127.0.0.1:9443");
    EXPECT_EQ(o.caFile, "/tmp/ca.pem");
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 5);
    EXPECT_EQ(o.screenshot, "s.png");
    EXPECT_TRUE(o.log);
    EXPECT_TRUE(o.logHealth);
    EXPECT_TRUE(o.frameStats);
    EXPECT_EQ(o.scene, "Gallery");
    EXPECT_EQ(o.script, "demo.txt");
    EXPECT_EQ(o.assetDir, "/tmp/a");
    EXPECT_EQ(o.theme, ThemeChoice::DARK);
}

TEST(AppOptionsTest, DefaultsToAPhoneSizedWindow)
{
    const auto r = AppOptions::Parse({});
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(r.options.width, 540);
    EXPECT_EQ(r.options.height, 960);
    EXPECT_FALSE(r.options.headless);
    // An absent --frames must stay distinguishable from a count; a typed 0 is refused, as the
    // cases below show.
    EXPECT_FALSE(r.options.frames);
    EXPECT_FALSE(r.options.frameStats);
    EXPECT_FALSE(r.options.logHealth);
    EXPECT_FALSE(r.options.theme) << "the settings menu's choice";
}

TEST(AppOptionsTest, BadCommandLinesSayWhy)
{
    // Each message is only a fragment that must occur somewhere in the error, so the wording
    // around it may change freely. The three permission cases fail for different reasons: a name
    // that is not accepted, no state at all, and a state other than missing or refused.
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        { { "--size", "big" }, "--size wants" },
        { { "--size", "10x10" }, "--size wants" },
        { { "--frames", "0" }, "--frames wants" },
        { { "--frames", "x" }, "--frames wants" },
        { { "--frames" }, "--frames needs a value" },
        { { "--headless=yes" }, "takes no value" },
        { { "--fullscreen" }, "unknown option \"--fullscreen\"" },
        { { "--permission", "CAMERA=missing" }, "--permission wants" },
        { { "--permission", "RECEIVE_SMS" }, "--permission wants" },
        { { "--permission", "RECEIVE_SMS=denied" }, "--permission wants" },
        // An unknown language is refused with the ones there are, not shown in English.
        { { "--lang", "xx" }, "--lang wants one of japanese, english," },
        { { "--lang=klingon" }, "not \"klingon\"" },
        { { "--theme", "night" }, "--theme wants light, dark or system, not \"night\"" },
        { { "--theme" }, "--theme needs a value" },
    };
    for (const auto& [args, message] : cases) {
        const auto r = AppOptions::Parse(args);
        EXPECT_NE(r.error.find(message), std::string::npos) << r.error;
    }
    // A repeated --permission adds an entry instead of replacing the last one, in command-line
    // order. The flag in each entry is false for missing and true for refused.
    const auto withheld = AppOptions::Parse({ "--permission", "RECEIVE_SMS=missing", "--permission", "NOTIFICATION_LISTENER=refused" });
    EXPECT_EQ(withheld.error, "");
    EXPECT_EQ(withheld.options.permissions, (std::vector<AppOptions::WithheldPermission> { { "RECEIVE_SMS", false }, { "NOTIFICATION_LISTENER", true } }));
    // Locale names, a bare code, a column name and C all pass; pt_BR alone must give an error, so
    // the two sides of the comparison are both false just for it.
    for (const char* lang : { "ja_JP.UTF-8", "en", "zh_TW", "german", "C", "pt_BR" }) {
        const auto r = AppOptions::Parse({ "--lang", lang });
        EXPECT_EQ(r.error.empty(), std::string(lang) != "pt_BR") << lang << ": " << r.error;
    }
    EXPECT_TRUE(AppOptions::Parse({ "--help" }).options.help);
    EXPECT_TRUE(AppOptions::Parse({ "--version" }).options.version);
}

TEST(AppOptionsTest, HelpNamesEveryLanguage)
{
    const std::string usage = AppOptions::Usage();
    for (const char* column : { "japanese", "english", "chinesesimplified", "chinesetraditional", "korean", "french", "german",
             "italian", "spanish", "russian", "indonesian", "vietnamese", "malay", "thai" })
        EXPECT_NE(usage.find(column), std::string::npos) << column;
}

} // namespace
} // namespace nv

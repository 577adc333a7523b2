/*
 * Checks the way from a theme choice to a theme: the words a choice is written as, how a choice
 * and the platform's preference combine, and where that preference is read from. The last part
 * depends on environment variables and settings files, so its fixture clears GTK_THEME and points
 * XDG_CONFIG_HOME at a temporary folder, which keeps the settings of the machine running the test
 * out of the result.
 */
#include "engine/layout/Theme.h"
#include "platform/ThemeChoice.h"
#include "tests/support/TempDataDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace nv {
namespace {

    TEST(ThemeChoiceTest, ParsesItsThreeWordsOnlyAndResolvesSystemByThePlatform)
    {
        for (const ThemeChoice choice : { ThemeChoice::LIGHT, ThemeChoice::DARK, ThemeChoice::SYSTEM })
            EXPECT_EQ(ParseThemeChoice(ToString(choice)), choice);
        // The match is exact: capitals, a trailing space and digits are all refused.
        for (const char* bad : { "", "Dark", "night", "light ", "1" })
            EXPECT_FALSE(ParseThemeChoice(bad)) << '"' << bad << '"';
        // LIGHT and DARK are paired with the opposite platform setting, so a result that followed
        // the platform would fail; SYSTEM is tried with both.
        const struct {
            ThemeChoice choice;
            bool systemDark;
            Theme theme;
        } cases[] = {
            { ThemeChoice::LIGHT, true, Theme::LIGHT },
            { ThemeChoice::DARK, false, Theme::DARK },
            { ThemeChoice::SYSTEM, false, Theme::LIGHT },
            { ThemeChoice::SYSTEM, true, Theme::DARK },
        };
        for (const auto& c : cases)
            EXPECT_EQ(ResolveTheme(c.choice, c.systemDark), c.theme) << ToString(c.choice) << " " << c.systemDark;
    }

    // The desktop's word: GTK_THEME's variant first, then the user's GTK settings, newest
    // toolkit first; light when nothing says.
    class SystemThemeTest : public ::testing::Test {
    protected:
        void SetUp() override
        {
            // The value is copied because later setenv calls may invalidate getenv's pointer. An
            // empty optional marks a variable that was not set, so that TearDown unsets it instead
            // of leaving it empty.
            for (const char* name : { "GTK_THEME", "XDG_CONFIG_HOME" })
                if (const char* v = std::getenv(name))
                    mSaved.emplace_back(name, std::string(v));
                else
                    mSaved.emplace_back(name, std::nullopt);
            unsetenv("GTK_THEME");
            setenv("XDG_CONFIG_HOME", mConfig.Path().c_str(), 1);
        }
        void TearDown() override
        {
            for (const auto& [name, value] : mSaved)
                if (value)
                    setenv(name, value->c_str(), 1);
                else
                    unsetenv(name);
        }
        void Settings(const char* folder, const std::string& text)
        {
            std::filesystem::create_directories(mConfig.Path() / folder);
            std::ofstream(mConfig.Path() / folder / "settings.ini") << text;
        }

        test::TempDataDir mConfig;
        std::vector<std::pair<const char*, std::optional<std::string>>> mSaved;
    };

    TEST_F(SystemThemeTest, ReadsGtkThemeThenTheSettingsFiles)
    {
        EXPECT_FALSE(SystemPrefersDark()) << "nothing says";
        // Spaces around the equals sign and 1 for true must be understood; the GTK 4 file below
        // has no spaces and a written-out false.
        Settings("gtk-3.0", "[Settings]\ngtk-theme-name=Adwaita\ngtk-application-prefer-dark-theme = 1\n");
        EXPECT_TRUE(SystemPrefersDark());
        // The GTK 3 file still asks for dark, so false can only come from reading gtk-4.0 first.
        Settings("gtk-4.0", "[Settings]\ngtk-application-prefer-dark-theme=false\n");
        EXPECT_FALSE(SystemPrefersDark()) << "GTK 4's settings come first";
        // Both files stay in place; the variable has to outrank the false in gtk-4.0.
        setenv("GTK_THEME", "Adwaita:dark", 1);
        EXPECT_TRUE(SystemPrefersDark());
        setenv("GTK_THEME", "Adwaita", 1);
        EXPECT_FALSE(SystemPrefersDark()) << "a theme without the dark variant";
    }

} // namespace
} // namespace nv

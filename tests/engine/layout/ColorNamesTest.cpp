/*
 * Checks how colour names in a layout become colours: a one-component layout goes through
 * LayoutLoader, and the test looks either at the values that land in the component or at the text
 * of the error. The fixture can point the process at a temporary asset folder with a style file of
 * its own. The asset folder and the loaded style are shared by the whole process, so every change
 * of folder is followed by ColorNames::ReloadStyle, and TearDown puts the real folder back before
 * the next test.
 */
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/layout/ColorNames.h"
#include "engine/layout/ComponentTypes.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/layout/Theme.h"
#include "platform/AppPaths.h"
#include "tests/support/ProcessState.h"
#include "tests/support/TempDataDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>

namespace nv {
namespace {

    // Two fields, so that a single load can check two names side by side.
    class Swatch : public ComponentT<Swatch> {
    public:
        Color color;
        Color other;
    };

    void ExpectColor(Color actual, Color expected)
    {
        // EXPECT_FLOAT_EQ allows a few units in the last place, so a channel written as 0x50 /
        // 255.0f matches one computed along another path.
        EXPECT_FLOAT_EQ(actual.r, expected.r);
        EXPECT_FLOAT_EQ(actual.g, expected.g);
        EXPECT_FLOAT_EQ(actual.b, expected.b);
        EXPECT_FLOAT_EQ(actual.a, expected.a);
    }

    class ColorNamesTest : public ::testing::Test {
    protected:
        void SetUp() override
        {
            // Registration has to come before any Load, and "Swatch" must match the type written
            // in Load's JSON. The empty scene gives Root() an active scene to return.
            ComponentTypes::Register<Swatch>("Swatch").Field("color", &Swatch::color).Field("other", &Swatch::other);
            loop.Scenes().Register("Empty", [](GameObject&) { });
            loop.Scenes().LoadSceneNow("Empty");
        }
        void TearDown() override
        {
            // The order matters: the process state goes back first, then the temporary folder is
            // dropped, and the reload comes last so that it no longer sees the test's styles.
            // Resetting an empty optional does nothing, so this may run twice or without any
            // folder set.
            mAssetDir.reset();
            mAssets.reset();
            ColorNames::ReloadStyle();
        }

        // The styles of another asset folder, until TearDown gives the real one back.
        void UseAssetDir(const std::filesystem::path& dir)
        {
            // Taken before SetAssetDir, so that the state it holds is the one from before the
            // change.
            mAssetDir.emplace();
            AppPaths::SetAssetDir(dir);
            ColorNames::ReloadStyle();
        }
        // An asset folder of its own whose style file is `style`.
        void UseStyleFile(const std::string& style)
        {
            mAssets.emplace();
            std::filesystem::create_directories(*mAssets / "style");
            // The stream is a temporary that closes at the end of this statement, so the text is
            // on disk before UseAssetDir reloads the style.
            std::ofstream(*mAssets / "style" / "style.json") << style;
            UseAssetDir(mAssets->Path());
        }

        Swatch& Load(const std::string& components)
        {
            // `components` is spliced in as raw JSON members: "color": "SHADOW" gives { "type":
            // "Swatch", "color": "SHADOW" }. The object name C and the file name swatch.json come
            // back in the error texts that the tests expect. The returned reference belongs to an
            // object under Root(), and each further call builds another one there.
            GameObject& built = LayoutLoader::LoadFromString(
                R"({ "root": { "name": "C", "components": [ { "type": "Swatch", )" + components + " } ] } }", "swatch.json", Root());
            return *built.GetComponent<Swatch>();
        }
        // The message of the error that loading the components gives; nothing may be left.
        std::string ErrorOf(const std::string& components)
        {
            try {
                Load(components);
            } catch (const std::runtime_error& e) {
                // Holds only if no earlier Load in the same test succeeded, since built objects
                // stay under Root().
                EXPECT_EQ(Root().ChildCount(), 0u) << "nothing is left behind";
                return e.what();
            }
            // A load that wrongly succeeds gives this text, which no expected message matches, so
            // the caller's check fails and can print it.
            return "(no error)";
        }
        GameObject& Root() { return loop.Scenes().ActiveScene().Root(); }

        FrameLoop loop;
        std::optional<test::TempDataDir> mAssets;
        std::optional<test::ProcessState> mAssetDir;
    };

    TEST_F(ColorNamesTest, LayoutsNameTheStyleFilesColoursAndRegisteredOnes)
    {
        ColorNames::Register("TEST_SWATCH", { 0.25f, 0.5f, 0.75f, 1 });
        Swatch& swatch = Load(R"("color": "TEXT_SECONDARY", "other": "TEST_SWATCH")");
        // No asset folder is set in this test, so this value and the SHADOW one below must agree
        // with the real style file.
        ExpectColor(swatch.color, Color::FromRgb(0x50636E));
        ExpectColor(swatch.other, { 0.25f, 0.5f, 0.75f, 1 });
        // The style file's alpha comes along.
        ExpectColor(Load(R"("color": "SHADOW")").color, { 0x1A / 255.0f, 0x29 / 255.0f, 0x38 / 255.0f, 0x12 / 255.0f });
        // Written-out colours still read as before.
        ExpectColor(Load(R"("color": "#50636E80")").color, { 0x50 / 255.0f, 0x63 / 255.0f, 0x6E / 255.0f, 0x80 / 255.0f });
    }

    TEST_F(ColorNamesTest, UnknownOrMiscasedNameFailsTheLoad)
    {
        // In turn: a misspelling, the wrong case, an empty name and a name nobody registers. Each
        // must be quoted in the message after the file, object, component and property.
        for (const char* name : { "TEXT_SECONDRY", "text_secondary", "", "TEST_NEVER_REGISTERED" }) {
            const std::string message = ErrorOf(std::string(R"("color": ")") + name + "\"");
            EXPECT_NE(message.find(std::string("swatch.json: C: component Swatch: property \"color\": unknown colour \"") + name + "\""),
                std::string::npos)
                << message;
        }
    }

    TEST_F(ColorNamesTest, RegisteredNameWinsOverTheStyleFile)
    {
        UseStyleFile(R"({ "color": { "TEST_BOTH": "#FF0000", "TEST_STYLE_ONLY": "#00FF00" } })");
        ColorNames::Register("TEST_BOTH", { 0, 0, 1, 1 });
        ColorNames::Register("TEST_SWATCH", { 0.25f, 0.5f, 0.75f, 1 });
        // The file says red and the registration says blue; blue must come out.
        ExpectColor(*ColorNames::Find("TEST_BOTH"), { 0, 0, 1, 1 });
        ExpectColor(*ColorNames::Find("TEST_STYLE_ONLY"), { 0, 1, 0, 1 });
        EXPECT_FALSE(ColorNames::Find("ACCENT")) << "the other asset folder's style file is not read";
        const auto names = ColorNames::Names();
        EXPECT_NE(std::find(names.begin(), names.end(), "TEST_STYLE_ONLY"), names.end());
        EXPECT_NE(std::find(names.begin(), names.end(), "TEST_SWATCH"), names.end());
    }

    // A layout built in the dark set takes each name's dark colour; a name the dark section
    // lacks keeps its light one, and a name registered with one colour has it in both.
    TEST_F(ColorNamesTest, LayoutsBuiltInTheDarkSetTakeTheDarkColours)
    {
        // TEST_LIGHT_ONLY is left out of colorDark on purpose, so the dark pass of the loop has to
        // fall back to its light green.
        UseStyleFile(R"({ "color": { "TEST_PAGE": "#FFFFFF", "TEST_LIGHT_ONLY": "#00FF00" },
                          "colorDark": { "TEST_PAGE": "#102030" } })");
        ColorNames::Register("TEST_LABEL", Color::FromRgb(0x019CDF), Color::FromRgb(0x0B6A96));
        ColorNames::Register("TEST_ONE", { 0.25f, 0.5f, 0.75f, 1 });
        // A local of the test body, so it is destroyed before TearDown runs.
        test::ProcessState restoresTheTheme;
        for (const Theme theme : { Theme::LIGHT, Theme::DARK }) {
            CurrentTheme::Set(theme);
            const bool dark = theme == Theme::DARK;
            SCOPED_TRACE(dark ? "dark" : "light");
            // Each pass loads a new layout after the theme is set, because the colour is looked up
            // while the layout is being built.
            Swatch& page = Load(R"("color": "TEST_PAGE", "other": "TEST_LABEL")");
            ExpectColor(page.color, Color::FromRgb(dark ? 0x102030 : 0xFFFFFF));
            ExpectColor(page.other, Color::FromRgb(dark ? 0x0B6A96 : 0x019CDF));
            ExpectColor(Load(R"("color": "TEST_LIGHT_ONLY", "other": "TEST_ONE")").color, { 0, 1, 0, 1 });
            ExpectColor(*ColorNames::Find("TEST_ONE"), { 0.25f, 0.5f, 0.75f, 1 });
        }
        CurrentTheme::Set(Theme::LIGHT);
        // The theme given as an argument decides, not the current one: LIGHT is set here, yet
        // 0x102030 is expected.
        ExpectColor(*ColorNames::Find("TEST_PAGE", Theme::DARK), Color::FromRgb(0x102030));
    }

    TEST_F(ColorNamesTest, BrokenStyleFileIsNamedInTheLoadError)
    {
        struct Case {
            const char* style;
            const char* reason;
        };
        // One case per way the file can be wrong: cut-off JSON, no colour object, a bad light
        // value, a dark section of the wrong type and a bad dark value.
        for (const Case& c : { Case { "{ \"color\": ", "style/style.json: malformed JSON" },
                 Case { R"({ "font": {} })", "style/style.json: no \"color\" object" },
                 Case { R"({ "color": { "ACCENT": "blue" } })", "style/style.json: colour \"ACCENT\": expected \"#RRGGBB\"" },
                 Case { R"({ "color": { "ACCENT": "#019CDF" }, "colorDark": [] })", "style/style.json: \"colorDark\" is not an object" },
                 Case { R"({ "color": { "ACCENT": "#019CDF" }, "colorDark": { "ACCENT": "dark" } })",
                     "style/style.json: colour \"ACCENT\": expected \"#RRGGBB\"" } }) {
            // Reloading a broken file must not throw here, as only ErrorOf catches; the error has
            // to come out of the load that needs the colour.
            UseStyleFile(c.style);
            const std::string message = ErrorOf(R"("color": "ACCENT")");
            EXPECT_NE(message.find("swatch.json: C: component Swatch: property \"color\""), std::string::npos) << message;
            EXPECT_NE(message.find(c.reason), std::string::npos) << message;
            // Called by hand so that each case starts again from the real folder; the fixture's
            // own call after the test then finds nothing left to reset.
            TearDown();
        }
        const test::TempDataDir none;
        // This subfolder is never created, so the style file cannot be opened at all, unlike the
        // malformed ones above.
        UseAssetDir(none / "no-assets");
        EXPECT_NE(ErrorOf(R"("color": "ACCENT")").find("style/style.json: cannot be read"), std::string::npos);
    }

} // namespace
} // namespace nv

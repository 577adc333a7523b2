/*
 * Checks the colour names that layouts use against those the program can resolve. One test walks
 * the JSON of each layout in the asset directory and looks up the string values under colour keys;
 * the other goes through the colour set's own definitions and compares the two ways of resolving a
 * label. Both register the localization component types before their first lookup.
 */
#include "engine/layout/ColorNames.h"
#include "platform/AppPaths.h"
#include "ui/localization/ColorSet.h"
#include "ui/localization/scene/LocalizationComponentTypes.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <string>

namespace nv {
namespace {

    // Every colour of every shipped layout is a name the style file or the colour set knows,
    // never a written-out value; a misspelt name is found here even in a layout no test loads.
    TEST(LayoutColorNamesTest, ShippedLayoutsNameKnownColours)
    {
        RegisterLocalizationComponentTypes();
        // regex_match has to cover the whole key, so "color" and "textColor" count while
        // "colorName" does not.
        const std::regex colourKey(".*[cC]olor");
        int checked = 0;
        // A std::function, because the lambda calls itself by name to go down through nested
        // arrays and objects.
        std::function<void(const nlohmann::json&, const std::string&)> walk = [&](const nlohmann::json& j, const std::string& file) {
            if (j.is_array()) {
                for (const auto& child : j)
                    walk(child, file);
                return;
            }
            if (!j.is_object())
                return;
            for (const auto& [key, value] : j.items()) {
                if (std::regex_match(key, colourKey) && value.is_string()) {
                    const std::string name = value.get<std::string>();
                    // Searching backwards from position 0 can match only at the very start, so the
                    // result is 0 exactly when the name begins with '#'.
                    EXPECT_NE(name.rfind('#', 0), 0u) << file << ": \"" << key << "\": \"" << name << "\" is written out";
                    EXPECT_TRUE(ColorNames::Find(name)) << file << ": \"" << key << "\": unknown colour \"" << name << '"';
                    ++checked;
                }
                walk(value, file);
            }
        };
        for (const auto& entry : std::filesystem::directory_iterator(AppPaths::AssetDir() / "layouts")) {
            if (entry.path().extension() != ".json")
                continue;
            std::ifstream in(entry.path());
            walk(nlohmann::json::parse(in), entry.path().filename().string());
        }
        // Without a lower bound the test would also pass if the walk found no colours at all, for
        // instance after the keys were renamed.
        EXPECT_GT(checked, 300);
    }

    TEST(LayoutColorNamesTest, ColourSetLabelsNameTheirNormalColours)
    {
        RegisterLocalizationComponentTypes();
        for (const ColorSet::ColorDef& def : ColorSet::Definitions()) {
            const std::optional<Color> color = ColorNames::Find(def.Label);
            // This has to stop the test on failure, since the next line dereferences the optional.
            ASSERT_TRUE(color) << def.Label;
            EXPECT_EQ(*color, ColorSet::GetColor(def.Label)) << def.Label;
        }
    }

} // namespace
} // namespace nv

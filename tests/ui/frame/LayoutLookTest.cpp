/*
 * Checks the look of the shipped pages on their JSON layouts, without building a scene. EachObject
 * parses each file of the layouts folder and hands every object that has a name to a visitor,
 * together with the file name for the failure texts. The tests pick objects by name in that
 * visitor and use ImageOf and Child to reach the parts they compare. Each test also counts its
 * matches and ends with a minimum, so a renamed object cannot leave it passing on nothing.
 */
#include "platform/AppPaths.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace nv {
namespace {

    using Json = nlohmann::json;

    // Every shipped layout's objects, with the file they come from.
    void EachObject(const std::function<void(const Json&, const std::string&)>& visit)
    {
        for (const auto& entry : std::filesystem::directory_iterator(AppPaths::AssetDir() / "layouts")) {
            std::ifstream in(entry.path());
            const Json layout = Json::parse(in);
            const std::string file = entry.path().filename().string();
            // The lambda calls itself through this std::function, captured by reference. Arrays
            // and plain values end at the object check; an object without a name is not visited
            // but still descended into. A parent is visited before what it contains.
            std::function<void(const Json&)> walk = [&](const Json& j) {
                if (j.is_array())
                    for (const Json& item : j)
                        walk(item);
                if (!j.is_object())
                    return;
                if (j.contains("name"))
                    visit(j, file);
                for (const auto& [key, value] : j.items())
                    walk(value);
            };
            walk(layout);
        }
    }

    // Gives the first Image component or null. The pointer leads into the caller's JSON, so it
    // must not be kept after the visit, when EachObject drops the layout.
    const Json* ImageOf(const Json& object)
    {
        if (object.contains("components"))
            for (const Json& c : object["components"])
                if (c.value("type", "") == "Image")
                    return &c;
        return nullptr;
    }

    // Looks at direct children only and gives null when none has the name.
    const Json* Child(const Json& object, const std::string& name)
    {
        if (object.contains("children"))
            for (const Json& c : object["children"])
                if (c.value("name", "") == name)
                    return &c;
        return nullptr;
    }

    // One header on every page: one height, the round back button in one place, the title left
    // beside it.
    TEST(LayoutLookTest, EveryPageHeaderLooksTheSame)
    {
        int headers = 0;
        EachObject([&](const Json& o, const std::string& file) {
            if (o["name"] != "Header_NVC_TOP_BG2")
                return;
            ++headers;
            EXPECT_EQ(o["rect"]["size"][1], 200) << file;
            // A header may have either button or neither; only those present are compared.
            for (const char* name : { "BackButton", "CloseButton" }) {
                if (const Json* back = Child(o, name)) {
                    EXPECT_EQ(back->at("rect").at("position"), Json::parse("[108, 0]")) << file << " " << name;
                    EXPECT_EQ(back->at("rect").at("size"), Json::parse("[120, 120]")) << file << " " << name;
                    const Json* image = ImageOf(*back);
                    // A failed ASSERT returns from this lambda alone: the rest of this header is
                    // skipped and the walk goes on.
                    ASSERT_NE(image, nullptr) << file;
                    EXPECT_EQ(image->value("shape", ""), "ELLIPSE") << file << " " << name;
                }
            }
            for (const Json& child : o["children"]) {
                // Text is held to the left alignment only on children that fill the header.
                if (child["rect"].value("anchors", "") != "fill")
                    continue;
                for (const Json& c : child.value("components", Json::array())) {
                    if (c.value("type", "") == "Text") {
                        EXPECT_EQ(c.value("alignment", ""), "MIDDLE_LEFT") << file << " " << child["name"];
                    }
                }
            }
        });
        EXPECT_GE(headers, 20);
    }

    // A card's rounded corners stay visible: no row across it paints an opaque square over them,
    // and every card casts a shadow.
    TEST(LayoutLookTest, CardsKeepTheirCornersAndCastAShadow)
    {
        int cards = 0;
        EachObject([&](const Json& parent, const std::string& file) {
            // Cards are looked up from their parent because the shadow is a sibling, not a child.
            for (const Json& o : parent.value("children", Json::array())) {
                const std::string name = o.value("name", "");
                const Json* image = ImageOf(o);
                if (name.find("Card_NVC_TOP_BG0") == std::string::npos || !image)
                    continue;
                ++cards;
                EXPECT_GT(image->value("cornerRadius", 0), 0) << file << " " << name;
                // The shadow's name is the part before "_NVC" plus "Shadow":
                // "ProfileCard_NVC_TOP_BG0" needs a "ProfileCardShadow" beside it.
                EXPECT_NE(Child(parent, name.substr(0, name.find("_NVC")) + "Shadow"), nullptr) << file << " " << name;
                std::function<void(const Json&, int)> rows = [&](const Json& p, int depth) {
                    for (const Json& row : p.value("children", Json::array())) {
                        const Json* fill = ImageOf(row);
                        const std::string anchors = row["rect"].value("anchors", "");
                        // Only an image that spans the card and has neither a corner radius nor a
                        // shape of its own can cover the corners.
                        if (fill && (anchors == "top-stretch" || anchors == "fill" || anchors == "bottom-stretch")
                            && !fill->contains("cornerRadius") && !fill->contains("shape")) {
                            EXPECT_NE(fill->value("color", ""), "BACKGROUND") << file << " " << name << "/" << row["name"];
                        }
                        // Depth 0 checks the card's children and depth 1 its grandchildren;
                        // nothing deeper is looked at.
                        if (depth < 1)
                            rows(row, depth + 1);
                    }
                };
                rows(o, 0);
            }
        });
        EXPECT_GE(cards, 30);
    }

} // namespace
} // namespace nv

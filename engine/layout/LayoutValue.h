#pragma once

#include "engine/math/Geometry.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace nv {

class GameObject;
class LayoutBuild;

// The value of one component property in a layout file, handed to the property's setter. Each
// reader throws std::runtime_error when the value has another type; the loader adds the file, the
// element and the property to the message.
class LayoutValue {
public:
    LayoutValue(const nlohmann::ordered_json& json, LayoutBuild* build, GameObject* object)
        : mJson(json), mBuild(build), mObject(object) { }

    const nlohmann::ordered_json& Json() const { return mJson; }

    float AsFloat() const;
    int AsInt() const;       // a whole number
    bool AsBool() const;
    std::string AsString() const;
    Vector2 AsVector2() const;          // [x, y]
    Vector3 AsVector3() const;          // [x, y] or [x, y, z]
    // A name of the style file or the colour set ("TEXT_SECONDARY", see ColorNames), "#RRGGBB",
    // "#RRGGBBAA" or [r, g, b(, a)] from 0 to 1.
    Color AsColor() const;
    std::vector<float> AsFloatList() const;
    std::vector<std::string> AsStringList() const;
    // A file below the asset folder ("images/icon.png"); the path must stay inside it.
    std::filesystem::path AsAssetPath() const;
    // One of the listed names.
    template <class E> E AsEnum(std::initializer_list<std::pair<const char*, E>> names) const
    {
        std::string s = AsString();
        for (const auto& [name, value] : names)
            if (s == name)
                return value;
        FailEnum(s, names.size(), [&](std::size_t i) { return (names.begin() + i)->first; });
    }

    // A reference to another object of the layout by path ("." for the component's own object).
    // The path is looked up among the component object's descendants, then in the whole layout, once
    // the whole layout has been built; `onResolved` then receives the object. A path that matches
    // nothing is a load error.
    void AsObject(std::function<void(GameObject&)> onResolved) const;
    // A list of such references (["Panel", "DebugText"]); `onResolved` receives them all, in order.
    void AsObjects(std::function<void(const std::vector<GameObject*>&)> onResolved) const;

    [[noreturn]] void Fail(std::string_view message) const;

private:
    [[noreturn]] void FailEnum(const std::string& value, std::size_t count,
        const std::function<const char*(std::size_t)>& nameAt) const;

    const nlohmann::ordered_json& mJson;
    LayoutBuild* mBuild;
    GameObject* mObject;
};

} // namespace nv

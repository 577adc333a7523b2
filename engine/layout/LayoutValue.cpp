/*
 * Turns one JSON value of a layout file into the C++ type that a property setter asks for. Each
 * reader checks the JSON type before converting, so that a mismatch ends in Fail with a message
 * about the layout instead of an exception from the JSON library. References to other objects
 * cannot be answered while the tree is still being built, so AsObject and AsObjects append fixups
 * to the shared LayoutBuild, and their callbacks run when those are resolved.
 */
#include "engine/layout/LayoutValue.h"

#include "engine/layout/ColorNames.h"
#include "engine/layout/LayoutBuild.h"
#include "platform/AppPaths.h"

#include <cmath>
#include <stdexcept>

namespace nv {

namespace {
    // The article is part of the text because callers append it directly to "found ". The three
    // number kinds share one wording, since a layout author sees no difference between them.
    const char* TypeOf(const nlohmann::ordered_json& j)
    {
        switch (j.type()) {
        case nlohmann::ordered_json::value_t::null:
            return "null";
        case nlohmann::ordered_json::value_t::object:
            return "an object";
        case nlohmann::ordered_json::value_t::array:
            return "an array";
        case nlohmann::ordered_json::value_t::string:
            return "a string";
        case nlohmann::ordered_json::value_t::boolean:
            return "a boolean";
        case nlohmann::ordered_json::value_t::number_integer:
        case nlohmann::ordered_json::value_t::number_unsigned:
        case nlohmann::ordered_json::value_t::number_float:
            return "a number";
        case nlohmann::ordered_json::value_t::binary:
            return "binary data";
        case nlohmann::ordered_json::value_t::discarded:
            return "nothing";
        }
        return "something else";
    }
} // namespace

void LayoutValue::Fail(std::string_view message) const
{
    throw std::runtime_error(std::string(message));
}

// Names come through a callback so that this one function serves every enum type AsEnum is used
// with. For the value "Top" and the names "Left" and "Right" the message is: "Top" is not one of
// "Left", "Right".
void LayoutValue::FailEnum(const std::string& value, std::size_t count,
    const std::function<const char*(std::size_t)>& nameAt) const
{
    std::string names;
    for (std::size_t i = 0; i < count; ++i) {
        if (i)
            names += ", ";
        names += std::string("\"") + nameAt(i) + "\"";
    }
    Fail("\"" + value + "\" is not one of " + names);
}

// Whole numbers are accepted too, so 3 reads as 3.0f.
float LayoutValue::AsFloat() const
{
    if (!mJson.is_number())
        Fail(std::string("expected a number, found ") + TypeOf(mJson));
    return mJson.get<float>();
}

int LayoutValue::AsInt() const
{
    if (!mJson.is_number())
        Fail(std::string("expected a whole number, found ") + TypeOf(mJson));
    double d = mJson.get<double>();
    // The test is on the value, not on how it is written: 3.0 passes, 3.5 fails. The range must be
    // checked before the cast, because converting a double outside int's range is undefined; both
    // limits are exact in a double.
    if (d != std::floor(d) || d < -2147483648.0 || d > 2147483647.0)
        Fail("expected a whole number, found " + mJson.dump());
    return static_cast<int>(d);
}

bool LayoutValue::AsBool() const
{
    if (!mJson.is_boolean())
        Fail(std::string("expected true or false, found ") + TypeOf(mJson));
    return mJson.get<bool>();
}

std::string LayoutValue::AsString() const
{
    if (!mJson.is_string())
        Fail(std::string("expected a string, found ") + TypeOf(mJson));
    return mJson.get<std::string>();
}

Vector2 LayoutValue::AsVector2() const
{
    // The order matters: the elements may be indexed only once the value is known to be an array
    // of two.
    if (!mJson.is_array() || mJson.size() != 2 || !mJson[0].is_number() || !mJson[1].is_number())
        Fail("expected [x, y], found " + mJson.dump());
    return { mJson[0].get<float>(), mJson[1].get<float>() };
}

Vector3 LayoutValue::AsVector3() const
{
    bool ok = mJson.is_array() && (mJson.size() == 2 || mJson.size() == 3);
    if (ok)
        for (const auto& v : mJson)
            ok = ok && v.is_number();
    if (!ok)
        Fail("expected [x, y] or [x, y, z], found " + mJson.dump());
    // With two elements z becomes 0, so [3, 4] gives (3, 4, 0).
    return { mJson[0].get<float>(), mJson[1].get<float>(), mJson.size() == 3 ? mJson[2].get<float>() : 0.0f };
}

Color LayoutValue::AsColor() const
{
    if (mJson.is_string()) {
        const std::string s = mJson.get<std::string>();
        // A leading # settles that the text is a hex colour; a bad one fails here and is never
        // looked up as a name. An empty string goes on to the name lookup.
        if (!s.empty() && s[0] == '#') {
            if (const std::optional<Color> color = ParseHexColor(s))
                return *color;
            Fail("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", found \"" + s + "\"");
        }
        if (const std::optional<Color> color = ColorNames::Find(s))
            return *color;
        Fail("unknown colour \"" + s + "\" (neither the style file nor the colour set names it)");
    }
    bool ok = mJson.is_array() && (mJson.size() == 3 || mJson.size() == 4);
    // Components outside 0 to 1 are refused rather than clamped, so [255, 0, 0] fails instead of
    // turning into plain red.
    if (ok)
        for (const auto& v : mJson)
            ok = ok && v.is_number() && v.get<double>() >= 0 && v.get<double>() <= 1;
    if (!ok)
        Fail("expected a colour name, \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b, a] from 0 to 1, found " + mJson.dump());
    // Three components mean an opaque colour.
    return { mJson[0].get<float>(), mJson[1].get<float>(), mJson[2].get<float>(),
        mJson.size() == 4 ? mJson[3].get<float>() : 1.0f };
}

// An empty array gives an empty list; one element of another type fails the whole value.
std::vector<float> LayoutValue::AsFloatList() const
{
    if (!mJson.is_array())
        Fail(std::string("expected a list of numbers, found ") + TypeOf(mJson));
    std::vector<float> out;
    for (const auto& v : mJson) {
        if (!v.is_number())
            Fail("expected a list of numbers, found " + mJson.dump());
        out.push_back(v.get<float>());
    }
    return out;
}

std::vector<std::string> LayoutValue::AsStringList() const
{
    if (!mJson.is_array())
        Fail(std::string("expected a list of strings, found ") + TypeOf(mJson));
    std::vector<std::string> out;
    for (const auto& v : mJson) {
        if (!v.is_string())
            Fail("expected a list of strings, found " + mJson.dump());
        out.push_back(v.get<std::string>());
    }
    return out;
}

std::filesystem::path LayoutValue::AsAssetPath() const
{
    std::filesystem::path rel(AsString());
    // An absolute path must be refused before the join below, because operator/ would let it
    // replace the asset folder.
    if (rel.empty() || rel.is_absolute())
        Fail("expected a file below the asset folder, found \"" + rel.string() + "\"");
    // Compares whole path components, so "a..b.png" passes, while "images/../x.png" fails even
    // though it would end up inside the folder.
    for (const auto& part : rel)
        if (part == "..")
            Fail("a file below the asset folder may not climb out of it: \"" + rel.string() + "\"");
    return AppPaths::AssetDir() / rel;
}

void LayoutValue::AsObject(std::function<void(GameObject&)> onResolved) const
{
    std::string path = AsString();
    // A value made without a build or an object can still use the other readers, but a reference
    // has nowhere to queue its lookup and no object to start from.
    if (!mBuild || !mObject) {
        Fail("an object reference cannot be resolved here");
    }
    mBuild->fixups.push_back({ mObject, path, mBuild->currentWhere, std::move(onResolved) });
}

void LayoutValue::AsObjects(std::function<void(const std::vector<GameObject*>&)> onResolved) const
{
    std::vector<std::string> paths = AsStringList();
    if (!mBuild || !mObject)
        Fail("an object reference cannot be resolved here");
    // Without paths there is no fixup to count down, so the callback would never run. It is called
    // at once instead, before the rest of the tree is built.
    if (paths.empty()) {
        onResolved({});
        return;
    }
    // Each path is one fixup; the last one to resolve hands over the whole list.
    struct Pending {
        // One slot per path, null until its fixup has run.
        std::vector<GameObject*> objects;
        // Fixups still to run; the callback fires when it reaches 0.
        std::size_t left;
        std::function<void(const std::vector<GameObject*>&)> done;
    };
    // Shared by all the fixups, because they run after this call has returned and each needs the
    // same list and counter.
    auto pending = std::make_shared<Pending>(Pending { std::vector<GameObject*>(paths.size()), paths.size(), std::move(onResolved) });
    for (std::size_t i = 0; i < paths.size(); ++i)
        mBuild->fixups.push_back({ mObject, paths[i], mBuild->currentWhere, [pending, i](GameObject& o) {
                                      // The slot follows the position in the file, not the order
                                      // of resolving. For ["Panel", "DebugText"], resolving
                                      // DebugText first fills slot 1 and leaves 1 to go; Panel
                                      // then fills slot 0 and the callback gets both in file
                                      // order. A path listed twice fills two slots.
                                      pending->objects[i] = &o;
                                      if (--pending->left == 0)
                                          pending->done(pending->objects);
                                  } });
}

} // namespace nv

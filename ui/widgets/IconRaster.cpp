/*
 * Serves generated pictures out of tables of names and draw functions. Find and Draw both resolve
 * the name with Lookup; Find then shares one texture through Cached, while Draw makes a new one
 * per call.
 */
#include "ui/widgets/IconRaster.h"

#include "engine/layout/Theme.h"

#include <algorithm>
#include <map>

namespace nv::IconRaster {

std::shared_ptr<Texture> Cached(const std::string& key, const std::function<std::shared_ptr<Texture>()>& make)
{
    // One map for the whole process, never emptied, so different pictures need different keys.
    static std::map<std::string, std::shared_ptr<Texture>> cache;
    auto it = cache.find(key);
    if (it == cache.end())
        it = cache.emplace(key, make()).first;
    return it->second;
}

const Named* Lookup(std::span<const Named> icons, std::string_view name)
{
    if (!name.empty() && name.front() == '@')
        name.remove_prefix(1);
    const auto it = std::find_if(icons.begin(), icons.end(), [name](const Named& icon) { return icon.name == name; });
    // The pointer refers into the caller's table and is good only as long as that lives.
    return it == icons.end() ? nullptr : &*it;
}

std::shared_ptr<Texture> Find(std::span<const Named> icons, std::string_view name)
{
    const Named* icon = Lookup(icons, name);
    // A picture in its own colours may differ in the dark colour set.
    return icon ? Cached(std::string(icon->name) + (CurrentTheme::IsDark() ? ":dark" : ""), icon->draw) : nullptr;
}

std::shared_ptr<Texture> Draw(std::span<const Named> icons, std::string_view name)
{
    const Named* icon = Lookup(icons, name);
    return icon ? icon->draw() : nullptr;
}

std::vector<std::string_view> Names(std::span<const Named> icons)
{
    std::vector<std::string_view> names;
    for (const Named& icon : icons)
        names.push_back(icon.name);
    return names;
}

} // namespace nv::IconRaster

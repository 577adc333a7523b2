/*
 * Keeps the registry of component types in one process-wide map that the registration templates
 * fill through Put and the layout loader reads through Find.
 */
#include "engine/layout/ComponentTypes.h"

#include <stdexcept>

namespace nv {

namespace {
    std::map<std::string, ComponentTypes::Entry, std::less<>>& Registry()
    {
        // Built on first use, so registration may run at any point of start-up.
        static std::map<std::string, ComponentTypes::Entry, std::less<>> registry;
        return registry;
    }
} // namespace

ComponentTypes::Entry& ComponentTypes::Put(std::string name)
{
    auto& registry = Registry();
    Entry& e = registry[name];
    e.name = std::move(name);
    e.create = nullptr;
    // Emptied in place: registering a name again starts from no properties, and pointers to the
    // entry stay valid.
    e.properties.clear();
    return e;
}

const ComponentTypes::Entry* ComponentTypes::Find(std::string_view name)
{
    auto& registry = Registry();
    auto it = registry.find(name);
    return it == registry.end() ? nullptr : &it->second;
}

const ComponentTypes::Entry& ComponentTypes::Get(std::string_view name)
{
    if (const Entry* e = Find(name))
        return *e;
    throw std::invalid_argument("unknown component type \"" + std::string(name) + "\"");
}

std::vector<std::string> ComponentTypes::Names()
{
    std::vector<std::string> names;
    for (const auto& [name, entry] : Registry())
        names.push_back(name);
    return names;
}

} // namespace nv

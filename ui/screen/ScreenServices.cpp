/*
 * Walks an object tree depth first and hands the services to each component that takes them, a
 * parent's components before its children's. The two throwing functions turn a missing service or
 * reference into a std::runtime_error whose text starts with the user's layout source and object
 * path.
 */
#include "ui/screen/ScreenServices.h"

#include "engine/core/GameObject.h"

#include <cxxabi.h>
#include <cstdlib>
#include <memory>
#include <stdexcept>

namespace nv {

namespace {
    std::string Where(const Component& user) { return user.Owner().LayoutSource() + ": " + user.Owner().Path(); }

    void Collect(GameObject& object, const ScreenServices& services)
    {
        // ConnectsToServices does not derive from Component, so it takes a dynamic_cast to find it
        // on the object.
        for (Component* component : object.GetComponents<Component>())
            if (auto* user = dynamic_cast<ConnectsToServices*>(component))
                user->Connect(services);
        for (const auto& child : object.Children())
            Collect(*child, services);
    }
} // namespace

void ScreenServices::ThrowMissing(const Component& user, const std::type_info& type)
{
    // __cxa_demangle returns a malloc'ed buffer, hence std::free, or null on failure; the message
    // then shows the raw type name.
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
    throw std::runtime_error(Where(user) + ": no " + (name ? name.get() : type.name()) + " in the scene's services");
}

void ConnectAll(GameObject& root, const ScreenServices& services) { Collect(root, services); }

void RequireConnected(const Component& user, const void* reference, const char* what)
{
    if (!reference)
        throw std::runtime_error(Where(user) + ": no " + what + " was handed over by the scene's root");
}

} // namespace nv

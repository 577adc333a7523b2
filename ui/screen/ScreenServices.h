#pragma once

#include "engine/core/Component.h"

#include <string>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

namespace nv {

class ScreenHost;

// The services a scene's root hands to its pages and controllers when the scene is built: the
// screen host and the application's shared objects (stores, the account client, the band
// controller, ...), looked up by type. The screen base knows none of those types; each page asks
// for what it needs in its Connect.
class ScreenServices {
public:
    explicit ScreenServices(ScreenHost& host) : mHost(host) { }

    ScreenHost& Host() const { return mHost; }

    template <class T> void Provide(T& service) { mServices[typeid(T)] = &service; }

    // The service of type T; throws std::runtime_error naming the layout file and element of
    // `user` when the scene's root provides none.
    template <class T> T& Require(const Component& user) const
    {
        auto it = mServices.find(typeid(T));
        if (it == mServices.end())
            ThrowMissing(user, typeid(T));
        return *static_cast<T*>(it->second);
    }

    // The service of type T, or null: only for collaborators that are optional by design.
    template <class T> T* Find() const
    {
        auto it = mServices.find(typeid(T));
        return it == mServices.end() ? nullptr : static_cast<T*>(it->second);
    }

private:
    [[noreturn]] static void ThrowMissing(const Component& user, const std::type_info& type);

    ScreenHost& mHost;
    std::unordered_map<std::type_index, void*> mServices;
};

// A component that takes its collaborators from the scene's root. Connect is called once, after
// the scene's objects are built and before any of them wakes.
class ConnectsToServices {
public:
    virtual void Connect(const ScreenServices& services) = 0;

protected:
    ConnectsToServices() = default;
    ConnectsToServices(const ConnectsToServices&) = default;
    ConnectsToServices& operator=(const ConnectsToServices&) = default;
    ~ConnectsToServices() = default;
};

// Calls Connect on every component below `root` (inactive ones included) that takes services.
void ConnectAll(GameObject& root, const ScreenServices& services);

// Throws, naming the layout file and element of `user`, when `reference` was not handed over
// (the scene was built without its root's wiring).
void RequireConnected(const Component& user, const void* reference, const char* what);

} // namespace nv

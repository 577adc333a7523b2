#pragma once

// Taking scene references by name. Included by GameObject.h.
//
// A controller takes the references it needs once, when it is created (in Awake), and keeps them
// in members:
//     void Awake() override {
//         StepText = Bind<Text>("StepText");              // among this object's descendants
//         OKButton = TryBind<Button>("OKButton");         // optional: nullptr when absent
//         Main = BindInScene<nv::Main>("Main");           // anywhere in the scene
//     }
// `path` follows GameObject::FindAny (inactive objects included). T is a component type, or
// GameObject / RectTransform for the object itself or its rectangle. A missing element or a
// missing component throws std::runtime_error naming the layout file the searched object was built
// from and the element, e.g.
//     layouts/top.json: Canvas/TopCtrl: no element "StepText" for a Text
//     layouts/top.json: Canvas/TopCtrl/StepText has no component Text

#include "engine/core/GameObject.h"

#include <string_view>
#include <typeinfo>

namespace nv {

namespace detail {
    [[noreturn]] void ThrowBindError(const GameObject& root, std::string_view path, const std::type_info& type,
        const GameObject* found);
    GameObject* FindInSceneOf(const GameObject& object, std::string_view path);

    template <class T> T* Extract(GameObject& object)
    {
        if constexpr (std::is_same_v<T, GameObject>)
            return &object;
        else if constexpr (std::is_same_v<T, RectTransform>)
            return &object.GetRectTransform();
        else
            return object.GetComponent<T>();
    }
} // namespace detail

template <class T>
T* TryBind(const GameObject& root, std::string_view path)
{
    GameObject* found = root.FindAny(path);
    return found ? detail::Extract<T>(*found) : nullptr;
}

template <class T>
T* Bind(const GameObject& root, std::string_view path)
{
    GameObject* found = root.FindAny(path);
    T* result = found ? detail::Extract<T>(*found) : nullptr;
    if (!result)
        detail::ThrowBindError(root, path, typeid(T), found);
    return result;
}

// Searches the scene of `anchor` (the loaded scene, then the persistent objects).
template <class T>
T* BindInSceneOf(const GameObject& anchor, std::string_view path)
{
    GameObject* found = detail::FindInSceneOf(anchor, path);
    T* result = found ? detail::Extract<T>(*found) : nullptr;
    if (!result)
        detail::ThrowBindError(anchor, path, typeid(T), found);
    return result;
}

template <class T>
T* Component::Bind(std::string_view path) const
{
    return nv::Bind<T>(Owner(), path);
}

template <class T>
T* Component::TryBind(std::string_view path) const
{
    return nv::TryBind<T>(Owner(), path);
}

template <class T>
T* Component::BindInScene(std::string_view path) const
{
    return nv::BindInSceneOf<T>(Owner(), path);
}

} // namespace nv

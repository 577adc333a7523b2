#pragma once

#include "engine/core/GameObject.h"
#include "engine/layout/LayoutValue.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace nv {

// The component types a layout file may name, with the properties it may set on them.
//
//     ComponentTypes::Register<Text>("Text")
//         .Extends("Graphic")                                   // properties of a registered base
//         .Property("text", [](Text& t, const LayoutValue& v) { t.SetText(v.AsString()); })
//         .Field("fontSize", &Text::fontSize);                   // a public data member
//     ComponentTypes::RegisterBase<Graphic>("Graphic").Field("color", &Graphic::color);
//
// Each library with components offers one registration function (RegisterUiComponentTypes(), ...)
// that the executables call at start-up; registering a name again replaces the entry, so calling
// such a function twice is harmless. Static self-registering objects are not used: the linker drops
// them from static libraries.
class ComponentTypes {
public:
    using Setter = std::function<void(Component&, const LayoutValue&)>;

    struct Entry {
        std::string name;
        std::function<Component&(GameObject&)> create; // empty for a base that is not created itself
        std::map<std::string, Setter, std::less<>> properties;
    };

    template <class T> class Builder {
    public:
        explicit Builder(Entry& entry) : mEntry(&entry) { }

        Builder& Property(std::string name, std::function<void(T&, const LayoutValue&)> set)
        {
            mEntry->properties[std::move(name)] = [set = std::move(set)](Component& c, const LayoutValue& v) {
                set(dynamic_cast<T&>(c), v);
            };
            return *this;
        }
        // A data member of type float, int, bool, std::string, Vector2, Vector3, Color,
        // std::vector<float> or std::vector<std::string>.
        template <class Owner, class M> Builder& Field(std::string name, M Owner::*member)
        {
            return Property(std::move(name), [member](T& t, const LayoutValue& v) { t.*member = Read<M>(v); });
        }
        // Copies the properties of an already registered type (a base class of T).
        Builder& Extends(std::string_view baseName)
        {
            const Entry& base = ComponentTypes::Get(baseName);
            for (const auto& [key, setter] : base.properties)
                mEntry->properties.try_emplace(key, setter);
            return *this;
        }

    private:
        template <class M> static M Read(const LayoutValue& v)
        {
            if constexpr (std::is_same_v<M, float>)
                return v.AsFloat();
            else if constexpr (std::is_same_v<M, int>)
                return v.AsInt();
            else if constexpr (std::is_same_v<M, bool>)
                return v.AsBool();
            else if constexpr (std::is_same_v<M, std::string>)
                return v.AsString();
            else if constexpr (std::is_same_v<M, Vector2>)
                return v.AsVector2();
            else if constexpr (std::is_same_v<M, Vector3>)
                return v.AsVector3();
            else if constexpr (std::is_same_v<M, Color>)
                return v.AsColor();
            else if constexpr (std::is_same_v<M, std::vector<float>>)
                return v.AsFloatList();
            else if constexpr (std::is_same_v<M, std::vector<std::string>>)
                return v.AsStringList();
            else
                static_assert(sizeof(M) == 0, "no layout reader for this member type; use Property()");
        }

        Entry* mEntry;
    };

    template <class T> static Builder<T> Register(std::string name)
    {
        Entry& e = Put(std::move(name));
        e.create = [](GameObject& object) -> Component& { return object.AddComponent<T>(); };
        return Builder<T>(e);
    }
    template <class T> static Builder<T> RegisterBase(std::string name)
    {
        Entry& e = Put(std::move(name));
        e.create = nullptr;
        return Builder<T>(e);
    }

    static const Entry* Find(std::string_view name);
    // Throws std::invalid_argument for an unknown name.
    static const Entry& Get(std::string_view name);
    static std::vector<std::string> Names();

private:
    static Entry& Put(std::string name);
};

} // namespace nv

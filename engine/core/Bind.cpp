#include "engine/core/Bind.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"

#include <cxxabi.h>

#include <cstdlib>
#include <stdexcept>

namespace nv::detail {

namespace {
    std::string ReadableType(const std::type_info& type)
    {
        int status = 0;
        char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
        std::string out = (status == 0 && name) ? name : type.name();
        std::free(name);
        if (out.rfind("nv::", 0) == 0)
            out.erase(0, 4);
        return out;
    }
} // namespace

void ThrowBindError(const GameObject& root, std::string_view path, const std::type_info& type, const GameObject* found)
{
    const std::string& source = root.LayoutSource();
    std::string prefix = source.empty() ? std::string() : source + ": ";
    if (!found) {
        std::string where = root.Path();
        if (where.empty())
            where = root.GetScene() ? "scene \"" + root.GetScene()->Name() + "\"" : root.Name();
        throw std::runtime_error(
            prefix + where + ": no element \"" + std::string(path) + "\" for a " + ReadableType(type));
    }
    throw std::runtime_error(prefix + found->Path() + " has no component " + ReadableType(type));
}

GameObject* FindInSceneOf(const GameObject& object, std::string_view path)
{
    if (Scene* scene = object.GetScene()) {
        if (scene->Manager())
            return scene->Manager()->FindAny(path);
        return scene->FindAny(path);
    }
    const GameObject* top = &object;
    while (top->Parent())
        top = top->Parent();
    return top->FindAny(path);
}

} // namespace nv::detail

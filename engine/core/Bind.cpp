/*
 * Supplies the parts of binding that need no template: a name search that widens from one object
 * to everything around it, and the error text for a failed lookup.
 */
#include "engine/core/Bind.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"

#include <stdexcept>

namespace nv::detail {

void ThrowBindError(const GameObject& root, std::string_view path, const std::type_info& type, const GameObject* found)
{
    const std::string& source = root.LayoutSource();
    std::string prefix = source.empty() ? std::string() : source + ": ";
    if (!found) {
        std::string where = root.Path();
        // Path() can come back empty, so the message names the scene, or the object itself when it
        // is in no scene.
        if (where.empty())
            where = root.GetScene() ? "scene \"" + root.GetScene()->Name() + "\"" : root.Name();
        throw std::runtime_error(
            prefix + where + ": no element \"" + std::string(path) + "\" for a " + ReadableTypeName(type));
    }
    throw std::runtime_error(prefix + found->Path() + " has no component " + ReadableTypeName(type));
}

GameObject* FindInSceneOf(const GameObject& object, std::string_view path)
{
    if (Scene* scene = object.GetScene()) {
        if (scene->Manager())
            return scene->Manager()->FindAny(path);
        return scene->FindAny(path);
    }
    // Without a scene, the topmost ancestor takes its place as the start of the search.
    const GameObject* top = &object;
    while (top->Parent())
        top = top->Parent();
    return top->FindAny(path);
}

} // namespace nv::detail

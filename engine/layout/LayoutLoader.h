#pragma once

#include "engine/core/GameObject.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace nv {

// Builds object trees from layout files (assets/layouts/*.json; the schema is in
// engine/layout/README.md). A file name that is not absolute is taken below the asset folder
// ("layouts/top.json"). Parsed files are cached (and re-read when they change on disk).
//
// Everything malformed or missing fails with std::runtime_error naming the file and the element
// path, e.g.
//     layouts/top.json: TopCtrl/StepText: component "Txt": unknown component type
// and leaves nothing behind under the parent. The tree is built completely before it is attached,
// so the Awake of every component can bind references by name; an exception thrown by an Awake
// undoes the load the same way.
class LayoutLoader {
public:
    // Builds the file's root object as the last child of `parent` and returns it.
    static GameObject& Load(std::string_view file, GameObject& parent);
    // Builds the named template of the file as the last child of `parent`, named like the template
    // unless `name` is given.
    static GameObject& Instantiate(std::string_view file, std::string_view templateName, GameObject& parent,
        std::string name = {});
    // Builds from text, for tests and tools; `sourceName` stands for the file in messages.
    static GameObject& LoadFromString(std::string_view json, std::string_view sourceName, GameObject& parent);

    // Checks a whole file (root and every template) without keeping anything; throws as Load.
    static void Validate(std::string_view file);

    static std::filesystem::path Resolve(std::string_view file);
    static void ClearCache();
    // Starts parsing the file and every file it includes on background threads, for a load that
    // comes later (a scene's layout while the one before it shows).
    static void Prefetch(std::string_view file);
};

} // namespace nv

#pragma once

// Internal to the layout loader: the state of one build, shared with LayoutValue.

#include "engine/core/GameObject.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace nv {

class LayoutBuild {
public:
    struct Fixup {
        GameObject* from;         // the object whose component asked
        std::string path;         // as written
        std::string where;        // "element path: component X: property y", for messages
        std::function<void(GameObject&)> apply;
    };

    std::shared_ptr<const std::string> source; // the file, as named in messages
    GameObject* top = nullptr;                 // root of what this build makes
    std::vector<Fixup> fixups;
    std::string currentWhere;                  // set by the loader around each property
};

} // namespace nv

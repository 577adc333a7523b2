#pragma once

#include "engine/core/Component.h"

#include <string>

namespace nv {

// Puts one of the generated pictures of TopIcons ("@question", …) into the image on the same
// object when it is created, for layouts whose image property takes files only.
class TopIconImage : public ComponentT<TopIconImage> {
public:
    std::string icon;

    void Awake() override;
};

} // namespace nv

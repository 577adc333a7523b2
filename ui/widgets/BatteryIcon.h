#pragma once

#include "engine/core/Component.h"

#include <memory>
#include <vector>

namespace nv {

class Image;
class Texture;

// The band's battery level as one of a row of pictures, level 0 (empty) first.
class BatteryIcon : public ComponentT<BatteryIcon> {
public:
    std::vector<std::shared_ptr<Texture>> BatteryIcons;

    // Shows BatteryIcons[level]; a level outside the pictures leaves the picture as it is.
    void SetBatteryLevel(int level);

    void Awake() override;
    void RemapReferences(const CloneMap& map) override;

private:
    Image* mIconImage = nullptr;
};

} // namespace nv

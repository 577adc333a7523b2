#pragma once

#include "engine/core/Component.h"

#include <memory>
#include <vector>

namespace nv {

class Image;
class Texture;

// The sleep quality as five stars, the first `num` lit.
class SleepStars : public ComponentT<SleepStars> {
public:
    static constexpr int STAR_NUM = 5;

    // The five star images, in order (the children "Star0" … "Star4" when the layout names none).
    std::vector<Image*> Stars;
    std::shared_ptr<Texture> BlinkStar; // lit
    std::shared_ptr<Texture> DarkStar;  // unlit

    // Shows all five: star i lit when i < num.
    void SetStartNum(int num);
    void Hide();

    void Awake() override;
    void RemapReferences(const CloneMap& map) override;
};

} // namespace nv

#pragma once

#include "ui/localization/ColorSet.h"

namespace nv {

class Image;
class Text;

// The colour set applied to the UI toolkit's elements: a label or an image whose object name
// carries a colour label takes the edition's colour; others keep theirs.
namespace ColorSetRecolor {
    void ChangeTextColor(Text& text, UIType::VERSION versionType);
    // False, and nothing changes, when the name carries no known label.
    bool ChangeImageColor(Image& image, UIType::VERSION versionType);
} // namespace ColorSetRecolor

} // namespace nv

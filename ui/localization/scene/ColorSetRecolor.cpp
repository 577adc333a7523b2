/*
 * Joins the name lookup in ColorSet to the toolkit's elements: the owner object's name selects the
 * definition, and the caller's edition selects the colour. ChangeImageColor also reports whether a
 * definition was found.
 */
#include "ui/localization/scene/ColorSetRecolor.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace nv::ColorSetRecolor {

void ChangeTextColor(Text& text, UIType::VERSION versionType)
{
    if (auto def = ColorSet::FindColorDef(text.Owner().Name()))
        text.SetColor(ColorSet::GetColor(*def, versionType));
}

bool ChangeImageColor(Image& image, UIType::VERSION versionType)
{
    auto def = ColorSet::FindColorDef(image.Owner().Name());
    if (!def)
        return false;
    image.SetColor(ColorSet::GetColor(*def, versionType));
    return true;
}

} // namespace nv::ColorSetRecolor

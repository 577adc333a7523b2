/*
 * Applies the colour table to UI objects: the owner's name selects a definition and the edition
 * selects its colour.
 */
#include "ui/localization/ColorSet.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace nv {

void ColorSet::ChangeTextColor(Text& text, UIType::VERSION versionType)
{
    if (auto def = FindColorDef(text.Owner().Name()))
        text.SetColor(GetColor(*def, versionType));
}

// Returns true when a label was found, even if the colour stays the same.
bool ColorSet::ChangeImageColor(Image& image, UIType::VERSION versionType)
{
    auto def = FindColorDef(image.Owner().Name());
    if (!def)
        return false;
    image.SetColor(GetColor(*def, versionType));
    return true;
}

} // namespace nv

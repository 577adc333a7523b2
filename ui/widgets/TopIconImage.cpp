/*
 * Looks up the picture named by icon on waking, throws if there is none, and gives it to the
 * object's Image, if present.
 */
#include "ui/widgets/TopIconImage.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "ui/widgets/TopIcons.h"

#include <stdexcept>

namespace nv {

void TopIconImage::Awake()
{
    auto picture = TopIcons::Find(icon);
    if (!picture)
        throw std::runtime_error(Owner().LayoutSource() + ": " + Owner().Path() + ": no generated picture \"" + icon + "\"");
    if (auto* image = GetComponent<Image>())
        image->SetPicture(std::move(picture));
}

} // namespace nv

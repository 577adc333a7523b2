/*
 * Shows a battery level by swapping the picture of the Image on the same object; Awake fetches
 * that Image, and until then SetBatteryLevel has no effect.
 */
#include "ui/widgets/BatteryIcon.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"

namespace nv {

void BatteryIcon::Awake() { mIconImage = GetComponent<Image>(); }

void BatteryIcon::RemapReferences(const CloneMap& map)
{
    (void)map;
    mIconImage = nullptr; // taken again by Awake on the copy
}

void BatteryIcon::SetBatteryLevel(int level)
{
    if (level < 0 || level >= static_cast<int>(BatteryIcons.size()) || !mIconImage)
        return;
    mIconImage->SetPicture(BatteryIcons[static_cast<size_t>(level)]);
}

} // namespace nv

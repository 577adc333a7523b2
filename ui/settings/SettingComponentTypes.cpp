/*
 * Ties two component names to their C++ classes, so that layouts built afterwards can use them.
 */
#include "ui/settings/SettingComponentTypes.h"

#include "engine/layout/ComponentTypes.h"
#include "ui/settings/MovieGuideCtrl.h"
#include "ui/settings/SettingCtrl.h"

namespace nv {

void RegisterSettingComponentTypes()
{
    ComponentTypes::Register<SettingCtrl>("SettingCtrl");
    ComponentTypes::Register<MovieGuideCtrl>("MovieGuideCtrl");
}

} // namespace nv

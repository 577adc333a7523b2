/*
 * Ties the layout names of the two connection settings pages, device and notification, to their
 * classes, one registration for each page.
 */
#include "connection/settings/ConnectionSettingComponentTypes.h"

#include "connection/settings/DeviceSettingCtrl.h"
#include "connection/settings/NotificationSettingCtrl.h"
#include "engine/layout/ComponentTypes.h"

namespace nv {

void RegisterConnectionSettingComponentTypes()
{
    ComponentTypes::Register<DeviceSettingCtrl>("DeviceSettingCtrl");
    ComponentTypes::Register<NotificationSettingCtrl>("NotificationSettingCtrl");
}

} // namespace nv

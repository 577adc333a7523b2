#pragma once

namespace nv {

// Makes "DeviceSettingCtrl" and "NotificationSettingCtrl" known to layout files. Calling it again
// is harmless.
void RegisterConnectionSettingComponentTypes();

} // namespace nv

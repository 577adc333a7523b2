#pragma once

namespace nv {

// Makes "DeviceSelectCtrl" known to layout files. Calling it again is harmless.
void RegisterDeviceSelectComponentTypes();

} // namespace nv

#pragma once

namespace nv {

// Registers WeightDetailCtrl and WeightDeviceSelectCtrl for layouts.
void RegisterScaleScreenComponentTypes();

} // namespace nv

/*
 * Ties the layout name of the band selection page to its class.
 */
#include "connection/select/DeviceSelectComponentTypes.h"

#include "connection/select/DeviceSelectCtrl.h"
#include "engine/layout/ComponentTypes.h"

namespace nv {

void RegisterDeviceSelectComponentTypes() { ComponentTypes::Register<DeviceSelectCtrl>("DeviceSelectCtrl"); }

} // namespace nv

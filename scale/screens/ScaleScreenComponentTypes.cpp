/*
 * Binds the two weight screen classes to the text names under which the component registry then
 * knows them.
 */
#include "scale/screens/ScaleScreenComponentTypes.h"

#include "engine/layout/ComponentTypes.h"
#include "scale/screens/WeightDetailCtrl.h"
#include "scale/screens/WeightDeviceSelectCtrl.h"

namespace nv {

void RegisterScaleScreenComponentTypes()
{
    ComponentTypes::Register<WeightDetailCtrl>("WeightDetailCtrl");
    ComponentTypes::Register<WeightDeviceSelectCtrl>("WeightDeviceSelectCtrl");
}

} // namespace nv

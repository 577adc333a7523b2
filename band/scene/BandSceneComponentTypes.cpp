/*
 * Links the type name used in layouts to the NorvaneGenerator component class.
 */
#include "band/scene/BandSceneComponentTypes.h"

#include "band/scene/NorvaneGenerator.h"
#include "engine/layout/ComponentTypes.h"

namespace nv {

void RegisterBandSceneComponentTypes() { ComponentTypes::Register<NorvaneGenerator>("NorvaneGenerator"); }

} // namespace nv

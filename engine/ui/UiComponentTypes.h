#pragma once

namespace nv {

// Registers every element of the toolkit with the layout loader (engine/layout/ComponentTypes.h),
// under its class name, with the properties a layout may set (engine/ui/README.md lists them).
// Calling it again is harmless.
void RegisterUiComponentTypes();

} // namespace nv

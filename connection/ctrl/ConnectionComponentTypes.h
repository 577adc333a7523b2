#pragma once

namespace nv {

// Registers NorvaneCtrl (and the DataUploader it starts) with the layout loader. Called by the executables at start-up; calling it
// again is harmless.
void RegisterConnectionComponentTypes();

} // namespace nv

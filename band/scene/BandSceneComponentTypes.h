#pragma once

namespace nv {

// Registers NorvaneGenerator with the layout loader. Called by the executables at start-up;
// calling it again is harmless.
void RegisterBandSceneComponentTypes();

} // namespace nv

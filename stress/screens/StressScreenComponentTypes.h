#pragma once

namespace nv {

// Makes the stress-check screens' component types known to layout files. Calling it again is harmless.
void RegisterStressScreenComponentTypes();

} // namespace nv

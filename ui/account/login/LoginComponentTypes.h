#pragma once

namespace nv {

// Registers LoginCtrl and AccountRegisterCtrl with the layout loader. Calling it again is harmless.
void RegisterLoginComponentTypes();

} // namespace nv

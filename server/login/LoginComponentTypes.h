#pragma once

namespace nv {

// Registers LoginCtrl, AccountRegisterCtrl and the account client NetworkMng with the layout
// loader. Calling it again is harmless.
void RegisterLoginComponentTypes();

} // namespace nv

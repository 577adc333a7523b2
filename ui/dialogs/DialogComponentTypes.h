#pragma once

namespace nv {

// Registers DialogAnim, the six dialogs and ToastCtrl with the layout loader (and the widgets
// and UI elements their layouts use). Calling it again is harmless.
void RegisterDialogComponentTypes();

} // namespace nv

#pragma once

namespace nv {

// Registers ValueFlickInput, RepeatButtonOption, ScrollbarReset and ScrollAndClick with the
// layout loader. Calling it again is harmless.
void RegisterWidgetComponentTypes();

} // namespace nv

#pragma once

namespace nv {

// Makes "TopCtrl", "TopDaySelect", "ConnectIcon", "BatteryIcon" and "BandButtonPanel" known to
// layout files. Pictures are files below the assets or the generated icons of TopIcons ("@…").
// Calling it again is harmless.
void RegisterTopComponentTypes();

} // namespace nv

#pragma once

namespace nv {

// Makes "SettingCtrl" and "MovieGuideCtrl" known to layout files. Calling it again is harmless.
void RegisterSettingComponentTypes();

} // namespace nv

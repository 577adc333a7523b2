#pragma once

namespace nv {

// Registers InitialSettingCtrl, ProfileSettingCtrl and PrivacyPolicyCtrl with the layout loader.
// Calling it again is harmless.
void RegisterProfileComponentTypes();

} // namespace nv
